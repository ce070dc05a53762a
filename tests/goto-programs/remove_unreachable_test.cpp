#include <gtest/gtest.h>

#include "pass_test_util.h"
#include <goto-programs/remove_unreachable.h>

using pass_test::at;
using pass_test::build;
using pass_test::shape;

TEST(RemoveUnreachable, Table)
{
  struct casest
  {
    const char *before;
    const char *after;
  };
  const casest cases[] = {
    {"", ""},
    {"A A E", "A A E"},
    // an END_FUNCTION inside the skipped block stays
    {"U3 A E A E", "U3 S E A E"},
    // a conditional jump reaches both ways
    {"G2 A A E", "G2 A A E"},
    // a backward jump reaches its target, what follows the loop does not
    {"A U0 A E", "A U0 S E"},
    // a return goes to the last instruction
    {"R A A E", "R S S E"},
    // nothing follows an end of thread
    {"Y A E", "Y S E"},
    // start_thread reaches its targets and the next instruction
    {"T3 U4 A A E", "T3 U4 S A E"},
  };

  for(const auto &c : cases)
  {
    goto_programt p;
    build(p, c.before);
    remove_unreachable(p);
    EXPECT_EQ(shape(p), c.after) << c.before;
  }
}

TEST(RemoveUnreachable, FalseAssumptionStopsThePath)
{
  goto_programt p;
  build(p, "A A E");
  at(p, 0)->type = ASSUME;
  at(p, 0)->guard.make_false();
  remove_unreachable(p);
  EXPECT_EQ(shape(p), "M S E");
}

TEST(RemoveUnreachable, SkippedInstructionKeepsLabelsAndLocation)
{
  goto_programt p;
  build(p, "U3 G0 l:A E");
  auto g = at(p, 1);
  g->location = goto_test::location("f.c", "4");
  g->location_number = 7;

  remove_unreachable(p);

  ASSERT_EQ(shape(p), "U3 S l:S E");
  EXPECT_TRUE(g->targets.empty());
  EXPECT_TRUE(g->guard.is_true());
  EXPECT_TRUE(g->code.is_nil());
  EXPECT_EQ(g->location.get_line(), "4");
  EXPECT_EQ(g->location_number, 7u);
  // Nothing recomputed: the incoming edges still show the old jump.
  EXPECT_EQ(at(p, 0)->incoming_edges.count(g), 1u);
}
