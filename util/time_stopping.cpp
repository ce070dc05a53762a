/*
 * Reads the wall clock and the monotonic clock in whole milliseconds, prints times as seconds, and
 * sums the intervals between start and stop.
 */
#include <util/time_stopping.h>

#include <util/invariant.h>

#include <ostream>
#include <sstream>

#include <sys/time.h>
#include <time.h>

fine_timet current_time()
{
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  // Whole division drops the rest: 1999 microseconds count as 1 millisecond.
  return static_cast<fine_timet>(tv.tv_sec) * 1000 +
         static_cast<fine_timet>(tv.tv_usec) / 1000;
}

fine_timet monotonic_time()
{
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<fine_timet>(ts.tv_sec) * 1000 +
         static_cast<fine_timet>(ts.tv_nsec) / 1000000;
}

void output_time(const fine_timet &ms, std::ostream &out)
{
  out << static_cast<double>(ms) / 1000.0;
}

std::string time2string(const fine_timet &ms)
{
  std::ostringstream out;
  output_time(ms, out);
  return out.str();
}

void timert::start()
{
  // A second start would overwrite started_at and lose the interval under way.
  QUORVEL_ASSERT(!started);
  started = true;
  starts++;
  started_at = monotonic_time();
}

void timert::stop()
{
  QUORVEL_ASSERT(started);
  started = false;
  latest = monotonic_time() - started_at;
  total += latest;
}

void timert::clear()
{
  total = 0;
  started_at = 0;
}

std::ostream &operator<<(std::ostream &out, const timert &timer)
{
  // The total grows only in stop, so an interval still running is not in the printed time.
  return out << time2string(timer.total_time());
}
