// Progress of a long exploration: a line on a terminal every few seconds
// with the states explored so far and the memory the process uses. Costs a
// clock read per call of `tick` every `stride` calls; nothing otherwise.
#ifndef QUORVEL_FENDRA_PROGRESS_H
#define QUORVEL_FENDRA_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <iosfwd>

namespace fendra
{
// The resident memory of this process in bytes (0 when unknown).
std::size_t memory_in_use();

class progresst
{
public:
  // Writes to `out` at most once per `interval`.
  progresst(std::ostream &out, std::chrono::milliseconds interval);

  // Called often during the exploration with the states explored so far.
  void tick(std::size_t states)
  {
    if(++calls % stride == 0)
      report_if_due(states);
  }

private:
  static constexpr std::size_t stride = 1024;
  std::ostream &out;
  std::chrono::milliseconds interval;
  std::chrono::steady_clock::time_point next;
  std::size_t calls = 0;

  void report_if_due(std::size_t states);
};
}

#endif
