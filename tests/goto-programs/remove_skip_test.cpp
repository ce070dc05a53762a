#include <gtest/gtest.h>

#include "pass_test_util.h"
#include <goto-programs/remove_skip.h>

using pass_test::at;
using pass_test::build;
using pass_test::shape;

TEST(IsSkip, ByKind)
{
  struct casest
  {
    const char *program;
    int index;
    bool expected;
  };
  const casest cases[] = {
    {"S A", 0, true},
    {"Sx A", 0, false},
    {"O A", 0, true},
    {"Ok A", 0, true},
    {"Oe A", 0, false},
    {"F0 A", 0, true},  // can never jump, wherever it points
    {"G1 A", 0, true},  // jumps where it would fall through
    {"U1 A", 0, true},
    {"G2 A A", 0, false},
    {"G1,1 A", 0, false},  // two targets, even both the next one
    {"A U$", 1, true},     // last: the next position is the end
    {"A G0", 1, false},
    {"A", 0, false},
    {"L", 0, false},
    {"E", 0, false},
  };

  for(const auto &c : cases)
  {
    goto_programt p;
    build(p, c.program);
    EXPECT_EQ(is_skip(at(p, c.index)), c.expected) << c.program << " @" << c.index;
  }
}

TEST(RemoveSkip, Table)
{
  struct casest
  {
    const char *before;
    const char *after;
  };
  const casest cases[] = {
    {"", ""},
    {"S S A E", "A E"},
    // labels of a run go in front of the new target's own
    {"a:S b:Ok c:A E", "a,b,c:A E"},
    // a jump into a run reaches the first instruction after it, guard kept
    {"G2 A S S A E", "G2 A A E"},
    {"A G3 A S E", "A G3 A E"},
    // "explicit" stops a run and becomes the new target
    {"G2 A a:S b:S Sx A E", "G2 A a,b:Sx A E"},
    // a jump to the next instruction goes; with two targets it stays
    {"A G2 A E", "A A E"},
    {"A G2,2 A E", "A G2,2 A E"},
    // a false guard never jumps
    {"F2 A A E", "A A E"},
    // only skips: the last one keeps every label and goes unless targeted
    {"a:S b:S c:S", ""},
    {"U1 a:S", "a:S"},
    // a final skip that only the re-pointing made a target stays
    {"G2 A S S", "G2 A S"},
    {"A S", "A"},
    // the last instruction never belongs to a run; as a target it stays
    {"G2 A S", "G2 A S"},
    // start_thread targets are re-pointed
    {"T2 A S A E", "T2 A A E"},
    // a chain of runs and statements
    {"S A S S a:A Ok E", "A a:A E"},
  };

  for(const auto &c : cases)
  {
    goto_programt p;
    build(p, c.before);
    remove_skip(p);
    EXPECT_EQ(shape(p), c.after) << c.before;
  }
}

TEST(RemoveSkip, IncomingEdgesRebuiltTargetNumbersNot)
{
  goto_programt p;
  build(p, "G2 A S S A E");
  const unsigned old_number = at(p, 2)->target_number;
  remove_skip(p);
  ASSERT_EQ(shape(p), "G2 A A E");

  auto a2 = at(p, 2);
  EXPECT_EQ(a2->incoming_edges, (goto_programt::incoming_edgest{at(p, 0), at(p, 1)}));
  // The new target was not one before and has not been numbered since.
  EXPECT_NE(old_number, NO_TARGET_NUMBER);
  EXPECT_EQ(a2->target_number, NO_TARGET_NUMBER);
}

TEST(RemoveSkip, TargetsOfEveryKindArePointedOnward)
{
  // An assertion carrying a target into a run must not keep a position of a
  // removed instruction.
  goto_programt p;
  build(p, "X A S A E");
  at(p, 0)->targets.push_back(at(p, 2));
  remove_skip(p);
  ASSERT_EQ(shape(p), "X2 A A E");
}

TEST(RemoveSkip, EveryBodyOfAMap)
{
  goto_functionst functions;
  build(functions.function_map["f"].body, "S A E");
  functions.function_map["f"].body_available = true;
  // Bodies that are not marked available are cleaned too.
  build(functions.function_map["g"].body, "A S S E");
  remove_skip(functions);
  EXPECT_EQ(shape(functions.function_map["f"].body), "A E");
  EXPECT_EQ(shape(functions.function_map["g"].body), "A E");
}
