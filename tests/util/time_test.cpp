/*
 * Checks the conversion of millisecond counts to text in seconds, the wall clock reading and the
 * timer that sums start/stop intervals. The timer tests really sleep, so they compare against
 * ranges instead of exact times.
 */
#include <util/time_stopping.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

TEST(time, time2string_six_significant_digits)
{
  // The count is divided by 1000 and printed with six significant digits: 1234567 is 1234.567 and
  // prints as "1234.57", while 999999999 rounds up to a million and switches to exponent form.
  const struct
  {
    fine_timet ms;
    const char *text;
  } cases[] = {
    {0, "0"},
    {1, "0.001"},
    {1234, "1.234"},
    {1500, "1.5"},
    {60000, "60"},
    {1234567, "1234.57"},
    {999999999, "1e+06"},
    {1234567890, "1.23457e+06"},
  };
  for(const auto &c : cases)
  {
    EXPECT_EQ(time2string(c.ms), c.text);
    std::ostringstream out;
    output_time(c.ms, out);
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(time, current_time_is_wall_clock_milliseconds)
{
  using namespace std::chrono;
  const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const fine_timet t = current_time();
  // The two clock readings happen at different moments, so one second of difference either way is
  // accepted.
  EXPECT_LE(static_cast<long long>(t) - now, 1000);
  EXPECT_GE(static_cast<long long>(t) - now, -1000);
}

TEST(time, timer_accumulates_intervals)
{
  timert timer;
  EXPECT_EQ(timer.total_time(), 0u);
  EXPECT_EQ(timer.number_starts(), 0u);
  std::ostringstream never;
  never << timer;
  EXPECT_EQ(never.str(), "0");

  timer.start();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  timer.stop();
  timer.start();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  timer.stop();

  EXPECT_EQ(timer.number_starts(), 2u);
  // A sleep lasts at least the time asked for, which gives the lower bounds: 200 for the last
  // interval, 150 + 200 = 350 for the sum. The upper bounds leave room for a busy machine.
  EXPECT_GE(timer.latest_time(), 200u);
  EXPECT_LT(timer.latest_time(), 1200u);
  EXPECT_GE(timer.total_time(), 350u);
  EXPECT_LT(timer.total_time(), 2000u);
  EXPECT_EQ(timer.total_time(), timer.total_time());
  EXPECT_EQ(timer.output_total_time(), time2string(timer.total_time()));
  EXPECT_EQ(timer.output_latest_time(), time2string(timer.latest_time()));
  std::ostringstream out;
  out << timer;
  EXPECT_EQ(out.str(), time2string(timer.total_time()));

  const fine_timet latest = timer.latest_time();
  // Clearing resets only the sum; the latest interval and the number of starts stay.
  timer.clear();
  EXPECT_EQ(timer.total_time(), 0u);
  EXPECT_EQ(timer.latest_time(), latest);
  EXPECT_EQ(timer.number_starts(), 2u);
}

TEST(timeDeathTest, start_and_stop_must_alternate)
{
  // The block runs in a child process, so the abort does not end the test program, and the pattern
  // is matched against its error output.
  EXPECT_DEATH(
    {
      timert t;
      t.start();
      t.start();
    },
    "!started");
  EXPECT_DEATH(
    {
      timert t;
      t.stop();
    },
    "started");
}
