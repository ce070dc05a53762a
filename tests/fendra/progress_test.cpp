// Progress lines of a long exploration.
#include <examples/program_builder.h>
#include <fendra/checker.h>
#include <fendra/progress.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace
{
using B = program_buildert;

// The test code uses this with regex_match, so a line must fit it from end to end; group 1 is the
// state count.
const std::regex progress_line("fendra: ([0-9]+) states explored, ([0-9]+) MB in use");

TEST(progress, lines_come_only_when_due)
{
  std::ostringstream out;
  fendra::progresst quiet(out, std::chrono::hours(1));
  // 100000 calls pass 1024, the count at which the eager case below first writes, many times over,
  // so only the one-hour interval can keep this silent.
  for(int i = 0; i < 100000; i++)
    quiet.tick(i);
  EXPECT_EQ(out.str(), "");

  fendra::progresst eager(out, std::chrono::milliseconds(0));
  // Even with a zero interval the first 1023 calls write nothing; the 1024th brings the line.
  for(int i = 0; i < 1023; i++)
    eager.tick(7);
  EXPECT_EQ(out.str(), "");
  eager.tick(7);
  std::string line = out.str();
  // Stops here on empty output, since back() and pop_back() need at least one character.
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  line.pop_back();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(line, m, progress_line)) << line;
  // The number shown is the argument of tick, 7, not the 1024 calls made.
  EXPECT_EQ(m[1], "7");
  EXPECT_GT(fendra::memory_in_use(), 0u);
}

// A loop that counts to 5000 with a choice per round, whose outcomes meet
// again: the exploration reports its growing number of states, and the
// report itself is unchanged.
TEST(progress, an_exploration_reports_the_states_it_has_explored)
{
  B b;
  const typet i = B::int_type(32);
  const auto n = b.global("n", i);
  const auto c = b.global("c", B::bool_type());
  b.begin_function("main");
  b.label("loop");
  b.nondet(c);
  b.jump("next", c);
  b.label("next");
  // Both outcomes leave c true, so the two ways through a round end in the same state.
  b.assign(c, B::true_expr());
  b.assign(n, B::binary("+", n, b.integer(1, i), i));
  b.jump("loop", B::relation("<", n, b.integer(5000, i)));
  b.plain_assert(B::relation("=", n, b.integer(5000, i)));
  b.end_function();

  std::ostringstream report, err;
  // With a zero interval, the lines don't depend on how fast the machine is.
  fendra::progresst progress(err, std::chrono::milliseconds(0));
  EXPECT_EQ(fendra::check_program(b.context, b.functions, fendra::limitst(), report, &progress),
            0);
  EXPECT_NE(report.str().find("VERIFICATION SUCCESSFUL"), std::string::npos) << report.str();
  EXPECT_EQ(report.str().find("states explored,"), std::string::npos);

  std::istringstream lines(err.str());
  std::string line;
  unsigned long last = 0;
  int count = 0;
  while(std::getline(lines, line))
  {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, progress_line)) << line;
    const unsigned long states = std::stoul(m[1]);
    EXPECT_GE(states, last);
    last = states;
    count++;
  }
  // With a single line, the order check above would only have compared it with the initial 0.
  EXPECT_GE(count, 2) << err.str();
  EXPECT_GT(last, 1000u);
}
}
