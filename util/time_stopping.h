// Time in milliseconds, its text in seconds, and a stopwatch. `current_time`
// is the wall-clock time of day; `timert` measures intervals on a monotonic
// clock, so a change of the system clock during a run cannot make a measured
// interval negative or wrong. Texts use the default stream format: at most
// six significant digits, trailing zeros dropped (1234 ms gives "1.234").
#ifndef QUORVEL_UTIL_TIME_STOPPING_H
#define QUORVEL_UTIL_TIME_STOPPING_H

#include <iosfwd>
#include <string>

typedef unsigned long long fine_timet;

// Wall-clock time of day in milliseconds.
fine_timet current_time();

// Milliseconds since an arbitrary fixed point, never going backwards.
fine_timet monotonic_time();

std::string time2string(const fine_timet &ms);
void output_time(const fine_timet &ms, std::ostream &out);

class timert
{
public:
  virtual ~timert() = default;

  // The timer must be stopped.
  virtual void start();
  // The timer must be running.
  virtual void stop();
  // Resets the total and the start time; the latest interval, the number of
  // starts and the running state stay.
  virtual void clear();

  virtual fine_timet total_time() const { return total; }
  virtual fine_timet latest_time() const { return latest; }
  virtual fine_timet number_starts() const { return starts; }

  std::string output_total_time() const { return time2string(total); }
  std::string output_latest_time() const { return time2string(latest); }

protected:
  fine_timet total = 0;
  fine_timet started_at = 0;
  fine_timet latest = 0;
  fine_timet starts = 0;
  bool started = false;
};

std::ostream &operator<<(std::ostream &out, const timert &timer);

#endif
