#include <gtest/gtest.h>

#include "pass_test_util.h"
#include <goto-programs/basic_blocks.h>

using pass_test::at;
using pass_test::build;
using pass_test::shape;

TEST(BasicBlocks, Table)
{
  struct casest
  {
    const char *before;
    unsigned limit;
    const char *after;
  };
  const casest cases[] = {
    {"", 0, ""},
    {"A Oe A E", 0, "A{3} E"},
    // limit 1: every statement wrapped alone, nothing erased
    {"A Oe A E", 1, "A{1} O{1} A{1} E"},
    {"A A A A A E", 2, "A{2} A{2} A{1} E"},
    // a jump target starts the second block
    {"G3 A A A A E", 0, "G2 A{2} A{2} E"},
    // a block may start at a target, which keeps its labels
    {"G1 l:A A E", 0, "G1 l:A{2} E"},
    // statements without code are absorbed, but start no block
    {"A O A E", 0, "A{2} E"},
    {"O A E", 0, "O A{1} E"},
    // other kinds end a block
    {"A D A C A L A E", 0, "A{1} D A{1} C A{1} L A{1} E"},
    // a start_thread target is kept as well
    {"T2 A A E", 0, "T2 A{1} A{1} E"},
    // a block may run to the end of the program
    {"A A", 0, "A{2}"},
  };

  for(const auto &c : cases)
  {
    goto_programt p;
    build(p, c.before);
    basic_blocks(p, c.limit);
    EXPECT_EQ(shape(p), c.after) << c.before << " / " << c.limit;
  }
}

TEST(BasicBlocks, StatementsMoveInOrderAndTheFirstInstructionStays)
{
  goto_programt p;
  build(p, "G1 A Oe A E");
  at(p, 2)->code = code_expressiont(goto_test::symbol("second"));
  at(p, 3)->code = goto_test::assign(goto_test::symbol("third"), goto_test::symbol("one"));
  const auto first = at(p, 1);
  const codet first_code = first->code;
  first->location = goto_test::location("b.c", "2");
  const codet second_code = at(p, 2)->code;
  const codet third_code = at(p, 3)->code;

  basic_blocks(p, 0);

  ASSERT_EQ(shape(p), "G1 A{3} E");
  EXPECT_EQ(at(p, 1), first);
  EXPECT_EQ(first->type, ASSIGN);
  EXPECT_EQ(first->location.get_line(), "2");
  EXPECT_EQ(first->code.get_statement(), "block");
  EXPECT_EQ(first->code.operands(), (exprt::operandst{first_code, second_code, third_code}));
  // No instruction names a merged one any more.
  EXPECT_EQ(at(p, 2)->incoming_edges, (goto_programt::incoming_edgest{first}));
}

TEST(BasicBlocksDeathTest, InstructionWithoutKind)
{
  goto_programt p;
  build(p, "A E");
  p.add_instruction();
  EXPECT_DEATH(basic_blocks(p, 0), "assertion failed: false");
}
