/*
 * Checks that goto programs survive conversion to irept trees and back, and that a function's tree
 * can be written to a stream and read again. Tests build a program with add(), convert it and
 * compare the tree or the program read from it. Jump targets are stored as location numbers, so
 * the numbers must be set before a program is converted; sample_program does this and also fills
 * in the derived edges and target numbers. two_gotos writes trees by hand to control the target
 * text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <goto-programs/goto_program_irep.h>
#include <goto-programs/goto_program_serialization.h>

#include "goto_test_util.h"

using namespace goto_test;

namespace
{
// Sorted, so that a comparison does not depend on the order in which the named children are
// stored.
std::vector<std::string> keys(const irept &irep)
{
  std::vector<std::string> result;
  for(const auto &n : irep.get_named_sub())
    result.push_back(n.first.as_string());
  std::sort(result.begin(), result.end());
  return result;
}

// A program numbered 0, 1, 2, ...: a backward and a forward jump, labels,
// an event, locations and a function name.
void sample_program(goto_programt &p)
{
  goto_programt::targett head = add(p, ASSIGN);
  head->code = assign(symbol("x"), symbol("y"));
  head->location = location("a.c", "1");
  head->function = "c::main";
  head->labels.push_back("L1");
  head->labels.push_back("L2");
  goto_programt::targett sync = add(p, SYNC);
  sync->event = "ev";
  goto_programt::targett jump = add(p, GOTO, condition("c"));
  goto_programt::targett fwd = add(p, START_THREAD);
  goto_programt::targett end = add(p, END_FUNCTION);
  // Targets are iterators, so the jumps are wired only after the instructions they lead to exist.
  jump->targets.push_back(head);
  jump->targets.push_back(end);
  fwd->targets.push_back(end);

  unsigned n = 0;
  for(auto &i : p.instructions)
    i.location_number = n++;
  p.compute_incoming_edges();
  p.compute_target_numbers();
}
} // namespace

TEST(goto_program_irep, minimal_instruction_keys)
{
  goto_programt p;
  goto_programt::targett it = add(p, SKIP);
  irept tree;
  convert(p, it, tree);

  EXPECT_EQ(tree.id(), "");
  // Fields at their default leave no key, so reading has to reset them: the stale function name
  // below must come back empty.
  EXPECT_EQ(keys(tree), (std::vector<std::string>{"code", "guard", "type"}));
  EXPECT_EQ(tree.get("type"), "6");

  goto_programt q;
  goto_programt::targett back = q.add_instruction();
  back->function = "stale";
  convert(tree, *back);
  EXPECT_EQ(back->type, SKIP);
  EXPECT_TRUE(back->function.empty());
  EXPECT_TRUE(back->event.empty());
  EXPECT_TRUE(back->location.is_nil());
  EXPECT_TRUE(back->guard.is_true());
}

TEST(goto_program_irep, targets_by_location_number)
{
  goto_programt p;
  for(int i = 0; i < 6; i++)
    add(p, SKIP);
  auto pos = positions(p);
  // Only the target's number is used in the tree, so the other instructions can stay at 0.
  pos[5]->location_number = 5;
  pos[0]->make_goto(pos[5], true_guard());

  irept tree;
  convert(p, pos[0], tree);
  ASSERT_EQ(tree.find("targets").get_sub().size(), 1u);
  EXPECT_EQ(tree.find("targets").get_sub()[0].id(), "5");
  EXPECT_EQ(tree.get("type"), "1");
}

TEST(goto_program_irep, program_round_trip)
{
  goto_programt p;
  sample_program(p);

  irept tree;
  convert(p, tree);
  EXPECT_EQ(tree.id(), "goto-program");
  EXPECT_EQ(tree.get_sub().size(), 5u);

  goto_programt q;
  add(q, SKIP); // replaced
  convert(tree, q);

  ASSERT_EQ(q.instructions.size(), 5u);
  auto a = positions(p), b = positions(q);
  for(std::size_t i = 0; i < a.size(); i++)
  {
    EXPECT_EQ(a[i]->type, b[i]->type);
    EXPECT_TRUE(full_eq(a[i]->code, b[i]->code));
    EXPECT_TRUE(full_eq(a[i]->guard, b[i]->guard));
    EXPECT_TRUE(full_eq(a[i]->location, b[i]->location));
    EXPECT_EQ(a[i]->function, b[i]->function);
    EXPECT_EQ(a[i]->event, b[i]->event);
    EXPECT_EQ(a[i]->labels, b[i]->labels);
    EXPECT_EQ(a[i]->target_number, b[i]->target_number);
    EXPECT_EQ(b[i]->location_number, i);
    // The iterators belong to different lists and cannot be compared directly, so positions are
    // compared instead.
    EXPECT_EQ(indices(p, a[i]->targets), indices(q, b[i]->targets));
    EXPECT_EQ(a[i]->incoming_edges.size(), b[i]->incoming_edges.size());
  }
  EXPECT_EQ(indices(q, b[2]->targets), (std::vector<int>{0, 4}));
  EXPECT_EQ(b[0]->target_number, 1u);
  EXPECT_EQ(b[0]->incoming_edges.count(b[2]), 1u);

  irept empty("goto-program");
  convert(empty, q);
  EXPECT_TRUE(q.instructions.empty());
}

namespace
{
// Two GOTO trees; the second jumps to the given target text.
irept two_gotos(const char *target)
{
  irept tree("goto-program");
  for(int i = 0; i < 2; i++)
  {
    irept instruction;
    instruction.set("type", "1");
    instruction.set("guard", true_guard());
    tree.get_sub().push_back(instruction);
  }
  tree.get_sub()[1].add("targets").get_sub().push_back(irept(target));
  return tree;
}
} // namespace

TEST(goto_program_irep, unresolved_target)
{
  goto_programt p;
  testing::internal::CaptureStdout();
  bool thrown = false;
  try
  {
    // With two instructions the valid numbers are 0 and 1, so 7 matches none. The int is caught by
    // hand to check that its value is 0.
    convert(two_gotos("7"), p);
  }
  catch(int e)
  {
    thrown = e == 0;
  }
  std::string out = testing::internal::GetCapturedStdout();

  EXPECT_TRUE(thrown);
  EXPECT_EQ(out, "Warning: could not resolve target link during irep->goto_program translation.\n");
  EXPECT_EQ(p.instructions.size(), 2u);

  // numbers are read from their leading digits: no digits read as 0
  goto_programt q;
  convert(two_gotos("x"), q);
  EXPECT_EQ(std::next(q.instructions.begin())->targets.front(), q.instructions.begin());
}

TEST(goto_program_irep, end_target_is_not_resolved)
{
  goto_programt p;
  goto_programt::targett g = add(p, GOTO);
  g->targets.push_back(p.instructions.end());

  irept tree;
  convert(p, tree);
  // g has number 0 and is the last instruction, so the end is stored as the next number, 1. On
  // reading, no instruction has that number and the conversion throws.
  EXPECT_EQ(tree.get_sub()[0].find("targets").get_sub()[0].id(), "1");
  // One instruction on its own stores the same, without reading the end.
  irept single;
  convert(p, g, single);
  EXPECT_EQ(single, tree.get_sub()[0]);

  goto_programt q;
  testing::internal::CaptureStdout();
  EXPECT_THROW(convert(tree, q), int);
  testing::internal::GetCapturedStdout();
}

TEST(goto_program_irep_death, wrong_program_id)
{
  goto_programt p;
  // The pattern is a regular expression matched against the failed assertion's text, hence the
  // escaped parentheses.
  EXPECT_DEATH(convert(irept("program"), p), "irep.id\\(\\)==\"goto-program\"");
}

TEST(goto_program_irep, serialization)
{
  goto_function_templatet<goto_programt> with_body, without_body;
  sample_program(with_body.body);
  with_body.body_available = true;
  // This function has instructions but leaves body_available false: the flag, not the instruction
  // list, decides whether anything is written.
  sample_program(without_body.body);

  std::ostringstream out;
  {
    // The writer's container ends with this block. The reader starts from an empty one and must
    // meet the full tree before the number that refers to it.
    irep_serializationt::ireps_containert container;
    goto_function_serializationt writer(container);
    writer.convert(without_body, out);
    EXPECT_TRUE(out.str().empty()); // a function without body writes nothing
    writer.convert(with_body, out);
    writer.convert(with_body, out); // the second time: its number only
  }

  std::istringstream in(out.str());
  irep_serializationt::ireps_containert container;
  goto_function_serializationt reader(container);
  irept first, second;
  reader.convert(in, first);
  reader.convert(in, second);
  EXPECT_EQ(in.peek(), EOF);
  // Both reads share one node, so the second was taken from the container and not built again.
  EXPECT_EQ(first.node(), second.node());

  goto_programt q;
  convert(first, q);
  EXPECT_EQ(q.instructions.size(), 5u);
  EXPECT_EQ(std::next(q.instructions.begin(), 2)->targets.size(), 2u);
}
