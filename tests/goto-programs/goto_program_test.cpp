/*
 * Exercises the goto program container: the defaults of new instructions, control flow, derived
 * numbers, editing, copying and the printed kind names. Tests build a list with add(), take its
 * iterators with positions() and connect jumps by pushing those iterators into targets. Incoming
 * edges and target numbers are derived data and become stale after an edit until they are computed
 * again. Results are turned back into indices with indices(), where -1 is the end of the list, so
 * expectations read like the numbered programs in the comments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "goto_test_util.h"

using namespace goto_test;

namespace
{
typedef std::vector<int> idx;

// Incoming edges as sorted indices (the set itself is in address order).
std::vector<int> incoming(goto_programt &p, goto_programt::targett t)
{
  std::vector<int> result = indices(p, t->incoming_edges);
  std::sort(result.begin(), result.end());
  return result;
}
} // namespace

TEST(goto_program, new_instruction_defaults)
{
  goto_programt p;
  goto_programt::targett it = p.add_instruction();

  EXPECT_EQ(it->type, NO_INSTRUCTION_TYPE);
  EXPECT_EQ(it->code.id(), "code");
  EXPECT_EQ(it->code.type().id(), "code");
  EXPECT_EQ(it->code.get("statement"), "");
  EXPECT_TRUE(it->function.empty());
  EXPECT_TRUE(it->location.is_nil());
  EXPECT_TRUE(it->guard.is_true());
  EXPECT_TRUE(it->event.empty());
  EXPECT_TRUE(it->targets.empty());
  EXPECT_TRUE(it->labels.empty());
  EXPECT_EQ(it->location_number, 0u);
  EXPECT_EQ(it->loop_number, 0u);
  // All bits set marks an instruction that no jump targets; compute_target_numbers() hands out
  // numbers from 1.
  EXPECT_EQ(it->target_number, 0xFFFFFFFFu);

  goto_programt::targett a = p.add_instruction(ASSIGN);
  EXPECT_EQ(a->type, ASSIGN);
  EXPECT_TRUE(a->is_assign());
  EXPECT_FALSE(a->is_goto());
  EXPECT_EQ(std::prev(p.instructions.end()), a);
}

TEST(goto_program, successors_table)
{
  // Program: 0 GOTO(c)->3, 1 GOTO(true)->0, 2 ASSUME(false), 3 ASSUME(c),
  // 4 START_THREAD->2, 5 END_THREAD, 6 RETURN, 7 ASSERT(c), 8 GOTO(true),
  // 9 GOTO(c), 10 END_FUNCTION
  goto_programt p;
  add(p, GOTO, condition("c"));
  add(p, GOTO);
  add(p, ASSUME, false_guard());
  add(p, ASSUME, condition("c"));
  add(p, START_THREAD);
  add(p, END_THREAD);
  add(p, RETURN);
  add(p, ASSERT, condition("c"));
  add(p, GOTO);
  add(p, GOTO, condition("c"));
  add(p, END_FUNCTION);

  auto pos = positions(p);
  pos[0]->targets.push_back(pos[3]);
  pos[1]->targets.push_back(pos[0]);
  pos[4]->targets.push_back(pos[2]);

  // The order in expected counts: the targets come before the following instruction, as in {3, 1}
  // for row 0.
  struct rowt
  {
    int at;
    idx expected;
  } table[] = {
    {0, {3, 1}},  // conditional goto: targets, then next
    {1, {0}},     // unconditional goto: only targets
    {2, {}},      // assume false: none
    {3, {4}},     // assume c: next
    {4, {2, 5}},  // thread start: targets and next
    {5, {}},      // end thread: none
    {6, {10}},    // return: the last instruction
    {7, {8}},     // assert: next
    {8, {}},      // unconditional goto without targets
    {9, {10}},    // conditional goto without targets: next
    {10, {-1}},   // end function: next, which is the end
  };

  std::list<goto_programt::targett> successors;
  for(const auto &row : table)
  {
    successors.push_back(pos[0]); // must be replaced, not appended to
    p.get_successors(pos[row.at], successors);
    EXPECT_EQ(indices(p, successors), row.expected) << "instruction " << row.at;
  }

  p.get_successors(p.instructions.end(), successors);
  EXPECT_TRUE(successors.empty());

  // the constant form agrees
  const goto_programt &cp = p;
  std::list<goto_programt::const_targett> const_successors;
  cp.get_successors(goto_programt::const_targett(pos[4]), const_successors);
  ASSERT_EQ(const_successors.size(), 2u);
  EXPECT_EQ(const_successors.front(), goto_programt::const_targett(pos[2]));
}

TEST(goto_program, incoming_edges)
{
  goto_programt p;
  add(p, GOTO, condition("c")); // 0 -> 1 (target and next coincide), 1
  add(p, ASSIGN);               // 1
  add(p, GOTO);                 // 2 -> 0 and -> end: no edge for the end
  add(p, RETURN);               // 3: last instruction, its own successor
  auto pos = positions(p);
  pos[0]->targets.push_back(pos[1]);
  pos[2]->targets.push_back(pos[0]);
  pos[2]->targets.push_back(p.instructions.end());

  pos[1]->incoming_edges.insert(pos[3]); // stale data is dropped
  p.compute_incoming_edges();

  EXPECT_EQ(incoming(p, pos[0]), (idx{2}));
  // Instruction 0 reaches 1 both by its jump and by falling through, but the edges form a set and
  // it counts once. The stale edge from 3 is gone.
  EXPECT_EQ(incoming(p, pos[1]), (idx{0}));
  EXPECT_EQ(incoming(p, pos[2]), (idx{1}));
  // A return leads to the last instruction, which here is the return itself. Instruction 2 jumps
  // unconditionally and so adds no edge to 3.
  EXPECT_EQ(incoming(p, pos[3]), (idx{3}));

  // With no instructions there is no last one to look up, so both computations must cope with an
  // empty list.
  goto_programt empty;
  empty.compute_incoming_edges();
  empty.compute_target_numbers();
  EXPECT_TRUE(empty.instructions.empty());
}

TEST(goto_program, target_numbers)
{
  goto_programt p;
  for(int i = 0; i < 6; i++)
    add(p, SKIP);
  auto pos = positions(p);
  pos[0]->make_goto(pos[4], condition("c"));
  pos[1]->make_goto(pos[4], true_guard());
  pos[2]->type = START_THREAD;
  pos[2]->targets.push_back(pos[3]);
  pos[5]->make_goto(p.instructions.end(), true_guard());
  pos[5]->target_number = 17; // stale

  p.compute_target_numbers();

  EXPECT_EQ(pos[0]->target_number, 0xFFFFFFFFu);
  // Numbers follow the position of the targets, not of the jumps: 3 gets 1 and 4 gets 2, although
  // the gotos to 4 come first.
  EXPECT_EQ(pos[3]->target_number, 1u); // target of a thread start only
  EXPECT_EQ(pos[4]->target_number, 2u); // two gotos, one number
  // Nothing jumps to 5, and its own jump to the end has no instruction to number, so the stale 17
  // falls back to the marker.
  EXPECT_EQ(pos[5]->target_number, 0xFFFFFFFFu);
}

// After an edit, renumber brings every derived number up to date: a jump
// inserted in front of the program and a stale edge and number are all
// corrected, and a function map is numbered with one running counter.
TEST(goto_program, renumber_after_an_edit)
{
  goto_programt p;
  add(p, ASSIGN);
  add(p, SKIP);
  add(p, END_FUNCTION);
  auto pos = positions(p);
  pos[1]->target_number = 9;             // stale
  pos[1]->incoming_edges.insert(pos[2]); // stale
  // pos keeps its iterators through the insertion, but their indices move up by one: pos[0] is now
  // instruction 1.
  goto_programt::targett jump = p.insert_before(pos[0]);
  jump->make_goto(pos[2], condition("c"));

  // Numbering starts at the argument and the result is the next free number: four instructions
  // from 5 take 5 to 8, and 9 is returned.
  EXPECT_EQ(p.renumber(5), 9u);

  std::vector<unsigned> numbers;
  for(const auto &i : p.instructions)
    numbers.push_back(i.location_number);
  EXPECT_EQ(numbers, (std::vector<unsigned>{5, 6, 7, 8}));
  EXPECT_EQ(pos[2]->target_number, 1u);
  EXPECT_EQ(pos[1]->target_number, 0xFFFFFFFFu);
  EXPECT_EQ(incoming(p, pos[0]), (idx{0}));
  EXPECT_EQ(incoming(p, pos[1]), (idx{1}));

  goto_functionst functions;
  goto_programt &f = functions.function_map["f"].body;
  goto_programt &g = functions.function_map["g"].body;
  add(f, SKIP);
  add(f, END_FUNCTION);
  add(g, END_FUNCTION);
  functions.renumber();
  std::vector<unsigned> all;
  for(const auto &entry : functions.function_map)
    for(const auto &i : entry.second.body.instructions)
      all.push_back(i.location_number);
  // The counter is not reset between functions: f takes 0 and 1, and g goes on with 2.
  EXPECT_EQ(all, (std::vector<unsigned>{0, 1, 2}));
}

TEST(goto_program, insert_before_and_after)
{
  goto_programt p;
  goto_programt::targett a = add(p, ASSIGN);
  goto_programt::targett b = p.insert_before(a);
  EXPECT_EQ(p.instructions.begin(), b);
  EXPECT_EQ(b->type, NO_INSTRUCTION_TYPE);

  // Inserting before the end amounts to an append; after the next insertion the order is b, d, a,
  // c.
  goto_programt::targett c = p.insert_before(p.instructions.end());
  EXPECT_EQ(std::prev(p.instructions.end()), c);

  goto_programt::targett d = p.insert_after(b);
  EXPECT_EQ(std::next(b), d);
  EXPECT_EQ(std::next(d), a);
  EXPECT_EQ(p.instructions.size(), 4u);

  // positions survive the edits
  EXPECT_EQ(a->type, ASSIGN);
}

TEST(goto_program, make_operations)
{
  goto_programt p;
  goto_programt::targett t1 = add(p, SKIP);
  goto_programt::targett t2 = add(p, SKIP);
  goto_programt::targett it = add(p, START_THREAD, condition("c"));
  it->targets.push_back(t1);
  it->targets.push_back(t2);
  it->event = "e";
  it->function = "f";
  it->location = location("a.c", "3");
  it->labels.push_back("L");
  it->location_number = 7;
  it->loop_number = 2;
  it->target_number = 5;
  it->incoming_edges.insert(t1);
  it->code = assign(symbol("x"), symbol("y"));

  // Run after each make_ call. It checks the fields that must survive and also the two that must
  // be cleared, event and code; guard and targets differ by call and are checked there.
  auto unchanged = [&]() {
    EXPECT_EQ(it->function, "f");
    EXPECT_EQ(it->location.get("line"), "3");
    EXPECT_EQ(it->labels.size(), 1u);
    EXPECT_EQ(it->location_number, 7u);
    EXPECT_EQ(it->loop_number, 2u);
    EXPECT_EQ(it->target_number, 5u);
    EXPECT_EQ(it->incoming_edges.size(), 1u);
    EXPECT_TRUE(it->event.empty());
    EXPECT_TRUE(it->code.is_nil());
  };

  it->make_goto(t2, condition("d"));
  EXPECT_EQ(it->type, GOTO);
  ASSERT_EQ(it->targets.size(), 1u); // one target, although there were two
  EXPECT_EQ(it->targets.front(), t2);
  EXPECT_EQ(it->guard, condition("d"));
  unchanged();

  it->make_assertion(condition("e"));
  EXPECT_EQ(it->type, ASSERT);
  EXPECT_TRUE(it->targets.empty());
  EXPECT_EQ(it->guard, condition("e"));
  unchanged();

  it->make_assignment();
  EXPECT_EQ(it->type, ASSIGN);
  EXPECT_TRUE(it->guard.is_nil()); // nil, not true
  unchanged();

  it->make_assumption(condition("g"));
  EXPECT_EQ(it->type, ASSUME);
  EXPECT_EQ(it->guard, condition("g"));
  unchanged();

  it->make_skip();
  EXPECT_EQ(it->type, SKIP);
  // The earlier condition g is replaced by true, the default guard of a new instruction.
  EXPECT_TRUE(it->guard.is_true());
  unchanged();
}

TEST(goto_program, copy_from_repoints_targets)
{
  goto_programt src;
  goto_programt::targett head = add(src, ASSIGN);
  head->code = assign(symbol("x"), symbol("y"));
  // These numbers do not match the position of head, so finding them in the copy shows that they
  // were copied and not computed again.
  head->location_number = 4;
  head->loop_number = 9;
  add(src, SKIP);
  goto_programt::targett back = add(src, GOTO, condition("c"));
  back->targets.push_back(head);
  add(src, END_FUNCTION);
  src.compute_incoming_edges();
  src.compute_target_numbers();

  goto_programt dest;
  add(dest, SKIP); // replaced
  dest.copy_from(src);

  ASSERT_EQ(dest.instructions.size(), 4u);
  auto pos = positions(dest);
  ASSERT_EQ(pos[2]->targets.size(), 1u);
  EXPECT_EQ(pos[2]->targets.front(), pos[0]); // the copy's own instruction
  EXPECT_EQ(pos[0]->code, head->code);
  EXPECT_EQ(pos[0]->location_number, 4u);
  EXPECT_EQ(pos[0]->loop_number, 9u);
  EXPECT_EQ(pos[0]->target_number, 1u);
  // The edges name instructions of dest, as indices() looks them up there. The conditional jump at
  // 2 reaches 0 by its target and 3 by falling through.
  EXPECT_EQ(incoming(dest, pos[0]), (idx{2}));
  EXPECT_EQ(incoming(dest, pos[3]), (idx{2}));

  // the source is untouched
  EXPECT_EQ(back->targets.front(), head);
  EXPECT_EQ(head->incoming_edges.count(back), 1u);
}

TEST(goto_program, copy_from_target_not_found)
{
  goto_programt other;
  goto_programt::targett elsewhere = add(other, SKIP);

  struct caset
  {
    const char *name;
    bool to_end;
  } cases[] = {{"target in another program", false}, {"target at the end", true}};

  for(const auto &c : cases)
  {
    goto_programt src;
    goto_programt::targett g = add(src, GOTO);
    // Neither target is an instruction of src, so copy_from() has no counterpart to point the copy
    // at.
    g->targets.push_back(c.to_end ? src.instructions.end() : elsewhere);

    goto_programt dest;
    try
    {
      dest.copy_from(src);
      ADD_FAILURE() << c.name << ": no exception";
    }
    catch(const char *e)
    {
      EXPECT_STREQ(e, "copy_from: target not found") << c.name;
    }
    // The exception comes after the instructions were copied: dest is left holding the one goto
    // and must not be taken for empty.
    EXPECT_EQ(dest.instructions.size(), 1u) << c.name;
  }
}

TEST(goto_program, positions_order_by_address)
{
  goto_programt p;
  for(int i = 0; i < 20; i++)
    add(p, SKIP);
  // reorder the list: program order no longer follows allocation order
  p.instructions.reverse();

  // The set orders iterators by operator<, which compares the addresses of the instructions and
  // not their place in the list.
  std::set<goto_programt::targett> s;
  for(auto it = p.instructions.begin(); it != p.instructions.end(); ++it)
    s.insert(it);

  std::vector<const void *> addresses;
  for(const auto &t : s)
    addresses.push_back(&*t);
  EXPECT_EQ(addresses.size(), 20u);
  // std::less gives a total order over pointers into separate allocations, which the built-in <
  // does not guarantee.
  EXPECT_TRUE(std::is_sorted(addresses.begin(), addresses.end(), std::less<const void *>()));

  goto_programt::const_targett a = p.instructions.begin(), b = std::next(a);
  // For two different positions one comparison holds and the other does not, and no position is
  // below itself; std::set needs such a strict order.
  EXPECT_NE(a < b, b < a);
  EXPECT_FALSE(a < a);
}

TEST(goto_program, decl_and_local_identifiers)
{
  goto_function_templatet<goto_programt> f;
  add(f.body, DECL)->code = decl(symbol("c::f::x"));
  add(f.body, ASSIGN)->code = assign(symbol("c::f::y"), symbol("c::f::x"));
  add(f.body, DECL)->code = decl(symbol("c::f::z"));
  // a declaration with its initial value declares its first operand
  codet initialised = decl(symbol("c::f::w"));
  initialised.copy_to_operands(symbol("c::f::x"));
  add(f.body, DECL)->code = initialised;

  std::set<irep_idt> ids;
  f.body.get_decl_identifiers(ids);
  EXPECT_EQ(ids, (std::set<irep_idt>{"c::f::x", "c::f::z", "c::f::w"}));

  // a function without body: only its named parameters
  goto_function_templatet<goto_programt> g;
  EXPECT_EQ(g.type.id(), "code");
  EXPECT_FALSE(g.body_available);
  irept &arguments = g.type.add("arguments");
  // The middle parameter has an empty #identifier and must be skipped.
  for(const char *name : {"c::g::a", "", "c::g::b"})
  {
    irept argument;
    argument.set("type", int_type());
    argument.set("#identifier", name);
    arguments.get_sub().push_back(argument);
  }

  // The result is added to the set, not put in its place: kept stays. get_successors() by contrast
  // replaces its list.
  std::set<irep_idt> locals{"kept"};
  get_local_identifiers(g, locals);
  EXPECT_EQ(locals, (std::set<irep_idt>{"kept", "c::g::a", "c::g::b"}));
}

TEST(goto_program_death, decl_without_symbol)
{
  goto_programt p;
  add(p, DECL)->code = decl(binary("+", symbol("x"), symbol("y")));
  std::set<irep_idt> ids;
  EXPECT_DEATH(p.get_decl_identifiers(ids), "expr.id\\(\\)==\"symbol\"");

  goto_programt q;
  // The instruction kind and the statement in its code must agree: DECL with an assign statement
  // stops at an assertion.
  add(q, DECL)->code = assign(symbol("x"), symbol("y"));
  EXPECT_DEATH(q.get_decl_identifiers(ids), "it->code.get_statement\\(\\)==\"decl\"");
}

TEST(goto_program, destructive_append_keeps_positions)
{
  goto_programt a, b;
  add(a, SKIP);
  goto_programt::targett t = add(b, ASSIGN);
  goto_programt::targett g = add(b, GOTO);
  g->targets.push_back(t);

  // The instructions are moved, not copied, so t and g stay valid and now belong to a. The jump
  // needs no repointing, unlike in copy_from().
  a.destructive_append(b);
  EXPECT_TRUE(b.instructions.empty());
  EXPECT_EQ(a.instructions.size(), 3u);
  EXPECT_EQ(std::next(a.instructions.begin()), t);
  EXPECT_EQ(g->targets.front(), t);
}

TEST(goto_program, kind_names)
{
  struct rowt
  {
    // Held as a plain number so that 17 and 0xFFFFFFFF, which name no kind, can be tried too. The
    // order of the kinds matters beyond printing: the irept form of an instruction stores the kind
    // as this number, 1 for GOTO and 6 for SKIP.
    unsigned kind;
    const char *name;
  } table[] = {{0, "NO_INSTRUCTION_TYPE"}, {1, "GOTO"},         {2, "ASSUME"},
               {3, "ASSERT"},              {4, "OTHER"},        {5, "SYNC"},
               {6, "SKIP"},                {7, "START_THREAD"}, {8, "END_THREAD"},
               {9, "LOCATION"},            {10, "END_FUNCTION"}, {11, "ATOMIC_BEGIN"},
               {12, "ATOMIC_END"},         {13, "RETURN"},      {14, "ASSIGN"},
               {15, "DECL"},               {16, "FUNCTION_CALL"}, {17, "?"},
               {0xFFFFFFFF, "?"}};

  for(const auto &row : table)
  {
    std::ostringstream out;
    out << static_cast<goto_program_instruction_typet>(row.kind);
    EXPECT_EQ(out.str(), row.name);
  }
}
