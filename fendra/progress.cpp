/*
 * Prints a progress line when one is due: every 1024th tick reaches report_if_due, which compares
 * the clock with `next` and asks memory_in_use for the figure.
 */
#include <fendra/progress.h>

#include <fstream>
#include <ostream>
#include <unistd.h>

namespace fendra
{
std::size_t memory_in_use()
{
  // The second field of statm is the resident set in pages.
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0, resident = 0;
  if(!(statm >> total >> resident))
    return 0;
  const long page = sysconf(_SC_PAGESIZE);
  return resident * static_cast<std::size_t>(page > 0 ? page : 4096);
}

progresst::progresst(std::ostream &out, std::chrono::milliseconds interval)
  : out(out), interval(interval), next(std::chrono::steady_clock::now() + interval)
{
}

void progresst::report_if_due(std::size_t states)
{
  const auto now = std::chrono::steady_clock::now();
  if(now < next)
    return;
  // Counted from now, not from the old deadline, so a long gap brings one line and no burst.
  next = now + interval;
  out << "fendra: " << states << " states explored, " << memory_in_use() / (1024 * 1024)
      << " MB in use" << std::endl;
}
}
