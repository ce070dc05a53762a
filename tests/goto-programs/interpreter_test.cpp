/*
 * Runs small programs through the interpreter's text dialogue and checks what it prints and which
 * text ends the run. Each test builds a program with the programt builder, feeds it scripted
 * lines, and compares either the whole output or the lines with a given prefix: "** " for a stored
 * cell, "!! " for an evaluation that failed while the run went on. Errors that stop the run arrive
 * as the thrown text instead. Scripts often hold more lines than the program has steps, because
 * the run stops by itself at the end of main.
 */
#include "interpreter_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <util/mp_arith.h>

using namespace interpreter_test;

namespace
{
// The fixture classes add nothing to interpreter_testt; they exist because TEST_F takes the suite
// name from the class, and so the tests can be grouped and selected by topic.
class interpreter_dialogue : public interpreter_testt
{
};
class interpreter_evaluation : public interpreter_testt
{
};
class interpreter_memory : public interpreter_testt
{
};
class interpreter_calls : public interpreter_testt
{
};
class interpreter_failures : public interpreter_testt
{
};

std::string state(const std::string &shown)
{
  // The shown text normally ends with a line end already, so a state closes with an empty line.
  // Whole outputs are built by joining such blocks with the trace lines between them.
  return "\n" + std::string(52, '-') + "\n" + shown + "\n";
}

// A statement as the instruction printer shows it: the C printer ends the
// statement's text with a line end of its own.
std::string instruction(unsigned number, const std::string &c_text)
{
  return "        // " + std::to_string(number) + " no location\n          " + c_text + "\n\n";
}

// main: x = 5; x = x + 1;
programt two_assignments()
{
  // The builder numbers the instructions from 0, so the assignments are 0 and 1 and END_FUNCTION
  // is 2, the numbers that appear in the expected states.
  programt p;
  auto x = p.global("x", int_type());
  p.function("main");
  p.assign(x, constant(5));
  p.assign(x, op("+", int_type(), {x, constant(1)}));
  p.end();
  return p;
}

TEST_F(interpreter_dialogue, commands_steps_and_end)
{
  // s0 to s2 are the states before each instruction, and t0 and t1 the traces of the two
  // assignments. A state is printed before a command is read, which is why even empty input yields
  // s0.
  const std::string s0 = state(instruction(0, "x = 5;"));
  const std::string s1 = state(instruction(1, "x = x + 1;"));
  const std::string s2 = state("        // 2 no location\n        END_FUNCTION\n");
  const std::string end = state("End of function `main'\n");
  const std::string t0 = "** assigning x[0]:=5\n";
  const std::string t1 = "** assigning x[0]:=6\n";

  struct caset
  {
    const char *name;
    std::string input;
    std::string output;
  };
  // A line that begins with q or Q quits and an empty or any other line makes one step, so "quit
  // later" ends the run after s1. With six empty lines, three steps reach the end of main and the
  // remaining lines have no effect.
  const std::vector<caset> cases = {
    {"two steps, then q", "\n\nq\n", s0 + t0 + s1 + t1 + s2},
    {"end of input ends the run", "\n", s0 + t0 + s1},
    {"no input at all", "", s0},
    {"a capital Q", "Q\n", s0},
    {"any other line steps", "x\nquit later\n", s0 + t0 + s1},
    {"a long line is one command", std::string(200, 'x') + "\n", s0 + t0 + s1},
    {"past the end of main", "\n\n\n\n\n\n", s0 + t0 + s1 + t1 + s2 + end},
  };

  for(const auto &c : cases)
  {
    // The program is built anew for each case, so that no case depends on what an earlier run left
    // behind.
    programt p = two_assignments();
    const resultt r = p.run(c.input);
    EXPECT_EQ(r.thrown, "") << c.name;
    EXPECT_EQ(r.output, c.output) << c.name;
  }
}

TEST_F(interpreter_dialogue, main_missing_or_without_body)
{
  // The program has a function, but not main. The empty output shows that the check comes before
  // the first state is printed.
  programt none;
  none.function("f");
  none.end();
  resultt r = none.run("\n");
  EXPECT_EQ(r.thrown, "main not found");
  EXPECT_EQ(r.output, "");

  programt declared;
  // Here main is in the function map but has no body, which gives a text of its own.
  declared.declare("main");
  r = declared.run("\n");
  EXPECT_EQ(r.thrown, "main has no body");
  EXPECT_EQ(r.output, "");
}

// The trace and failure lines of one assignment r = rhs in main.
std::vector<std::string> assign_lines(const exprt &rhs, const typet &r_type,
                                      const std::function<void(programt &)> &setup = nullptr)
{
  programt p;
  auto r = p.global("r", r_type);
  // The setup runs before main is started, so it can add the further globals that rhs mentions.
  if(setup)
    setup(p);
  p.function("main");
  p.assign(r, rhs);
  p.end();
  // One input line executes just the assignment.
  const resultt result = p.run("\n");
  EXPECT_EQ(result.thrown, "");
  // Trace lines are put before failure lines, whatever their order in the output. An empty result
  // means that the assignment neither stored a cell nor reported a failure.
  std::vector<std::string> lines = lines_with(result.output, "** ");
  for(const auto &line : lines_with(result.output, "!! "))
    lines.push_back(line);
  return lines;
}

exprt cast(const exprt &e, const typet &type)
{
  return op("typecast", type, {e});
}

// Builds a constant from its raw bit pattern, written as binary digits, for types whose values
// cannot be given as plain integers.
exprt bits_constant(const typet &type, const mp_integer &bits, unsigned width)
{
  exprt e("constant", type);
  e.set("value", integer2binary(bits, width));
  return e;
}

TEST_F(interpreter_evaluation, values_of_operators)
{
  // The symbol is never added to a program, so looking up its address fails and shows whether an
  // operand was evaluated at all.
  const exprt ghost = symbol_exprt("ghost", int_type());
  const std::string ghost_line = "!! failed to evaluate address: ghost";
  const exprt one = constant(1);
  const exprt zero = constant(0);

  typet fixed("fixedbv");
  fixed.set("width", 32);
  // With 16 integer bits out of 32, the stored number is the value times 65536. 3 << 15 is 98304,
  // or 1.5, and 2 << 16 is 131072, or 2.0; their product 3.0 is stored as 196608.
  fixed.set("integer_bits", 16);
  typet single("floatbv");
  single.set("width", 32);
  // 23 fraction bits in 32 give IEEE single precision. The patterns 0x3fc00000 and 0x40000000 are
  // 1.5 and 2.0, and the expected 1077936128 is 0x40400000, which is 3.0. The trace prints the bit
  // pattern as an integer, not the number it stands for.
  single.set("f", 23);
  typet unbounded("integer");
  const std::string big = integer2string(power(2, 40000));

  struct caset
  {
    const char *name;
    exprt rhs;
    typet r_type;
    std::vector<std::string> lines;
  };
  // Results are reduced to the width of the type: 300 - 256 = 44 and 200 - 256 = -56 for signed
  // char, and 65536 * 65537 = 4295032832, less 2^32, is 65536 for int. Operands of "and" and "or"
  // are evaluated from left to right until the result is decided, so a missing operand matters
  // just when it is reached.
  const std::vector<caset> cases = {
    {"300 as signed char", cast(constant(300), schar_type()), schar_type(),
     {"** assigning r[0]:=44"}},
    {"200 as signed char", cast(constant(200), schar_type()), schar_type(),
     {"** assigning r[0]:=-56"}},
    {"-1 as unsigned char", cast(constant(-1), uchar_type()), uchar_type(),
     {"** assigning r[0]:=255"}},
    {"quotient truncates toward zero", op("/", int_type(), {constant(-7), constant(2)}),
     int_type(), {"** assigning r[0]:=-3"}},
    {"arithmetic shift", op("ashr", int_type(), {constant(-7), one}), int_type(),
     {"** assigning r[0]:=-3"}},
    {"shift far beyond the value", op("ashr", int_type(), {constant(-7), constant(100000)}),
     int_type(), {"** assigning r[0]:=0"}},
    {"negative shift", op("ashr", int_type(), {constant(5), constant(-1)}), int_type(),
     {"!! failed to evaluate expression: 5 >> -1"}},
    {"unsigned sum wraps",
     op("+", uint_type(), {constant(4294967295L, uint_type()), constant(2, uint_type())}),
     uint_type(), {"** assigning r[0]:=1"}},
    {"signed sum wraps", op("+", int_type(), {constant(2147483647L), one}), int_type(),
     {"** assigning r[0]:=-2147483648"}},
    {"signed product wraps", op("*", int_type(), {constant(65536), constant(65537)}), int_type(),
     {"** assigning r[0]:=65536"}},
    {"unsigned difference wraps", op("-", uint_type(), {constant(0, uint_type()), constant(1, uint_type())}),
     uint_type(), {"** assigning r[0]:=4294967295"}},
    {"division by zero", op("/", int_type(), {one, zero}), int_type(),
     {"!! failed to evaluate expression: 1 / 0"}},
    {"sum with a missing operand", op("+", int_type(), {one, ghost}), int_type(), {ghost_line}},
    {"and with a missing operand", op("and", bool_type(), {one, ghost}), bool_type(),
     {ghost_line}},
    {"or with a missing operand first", op("or", bool_type(), {ghost, one}), bool_type(),
     {ghost_line}},
    {"or decided before a missing operand", op("or", bool_type(), {one, ghost}), bool_type(),
     {"** assigning r[0]:=1"}},
    {"and decided before a missing operand", op("and", bool_type(), {zero, ghost}), bool_type(),
     {"** assigning r[0]:=0"}},
    {"conditional", op("if", int_type(), {zero, constant(2), constant(3)}), int_type(),
     {"** assigning r[0]:=3"}},
    {"cast to floating point", cast(one, single), single,
     {"!! failed to evaluate expression: (float)1"}},
    {"fixed-point product", op("*", fixed, {bits_constant(fixed, 3 << 15, 32), bits_constant(fixed, 2 << 16, 32)}),
     fixed, {"** assigning r[0]:=196608"}},
    {"floating-point product",
     op("*", single, {bits_constant(single, 0x3fc00000, 32), bits_constant(single, 0x40000000, 32)}),
     single, {"** assigning r[0]:=1077936128"}},
    {"unbounded product beyond the value limit",
     op("*", unbounded, {constant(0, unbounded), constant(0, unbounded)}), unbounded, {}},
    {"null pointer", null_pointer(pointer_type(int_type())), pointer_type(int_type()),
     {"** assigning r[0]:=0"}},
    {"read outside memory", dereference(cast(constant(1000000), pointer_type(int_type()))),
     int_type(), {"!! failed to evaluate expression: *((int *)1000000)"}},
  };

  // The loop copies each case because the branch below changes the operands of rhs.
  for(auto c : cases)
  {
    // The case is recognised by its name, so the text here and in the table must stay equal. The
    // table holds zeros as placeholders for its operands.
    if(std::string(c.name) == "unbounded product beyond the value limit")
    {
      // 2^40000 squared has more bits than a value may hold
      c.rhs.op0().set("value", big);
      c.rhs.op1().set("value", big);
      const auto lines = assign_lines(c.rhs, c.r_type);
      // ASSERT_EQ leaves the test at once on a wrong count, before lines[0] is read. Just the
      // start of the line is compared, since the table gives no full text for this case.
      ASSERT_EQ(lines.size(), 1u) << c.name;
      EXPECT_EQ(lines[0].rfind("!! failed to evaluate expression: ", 0), 0u) << c.name;
      continue;
    }
    EXPECT_EQ(assign_lines(c.rhs, c.r_type), c.lines) << c.name;
  }
}

TEST_F(interpreter_evaluation, structures_compare_with_nothing_and_constants_fail)
{
  const typet pair = compound_type("struct", {{"a", int_type()}, {"b", int_type()}});
  // a comparison of a structure with a scalar has no value and says nothing
  EXPECT_EQ(assign_lines(op("=", bool_type(), {symbol_exprt("s", pair), constant(1)}),
                         bool_type(), [&](programt &p) { p.global("s", pair); }),
            std::vector<std::string>{});

  // The constant has a structure type but no value set, so there is nothing to read the members
  // from. It must give one failure line and no trace line.
  exprt constant_struct("constant", pair);
  const auto lines = assign_lines(constant_struct, pair);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("!! failed to evaluate expression: ", 0), 0u);
}

// struct S { int a, b, c; } s, t, arr[2]; union U { int i; int j; } u;
TEST_F(interpreter_memory, structures_arrays_and_unions_by_cells)
{
  programt p;
  // Each int member takes one cell, so S covers three cells with a at 0, b at 1 and c at 2. Thus
  // t.b is t[1], and arr[1].c is cell 1 * 3 + 2 = 5 of arr.
  const typet S = compound_type("struct", {{"a", int_type()}, {"b", int_type()}, {"c", int_type()}});
  // Union members share their cells: writing 3 to u.j stores u[0], and reading u.i gives the 3
  // back.
  const typet U = compound_type("union", {{"i", int_type()}, {"j", int_type()}});
  auto s = p.global("s", S);
  auto t = p.global("t", S);
  auto arr = p.global("arr", array_type(S, 2));
  auto u = p.global("u", U);
  auto x = p.global("x", int_type());
  p.function("main");
  p.assign(member(t, "b", int_type()), constant(7));
  p.assign(s, t);
  p.assign(member(index(arr, constant(1)), "c", int_type()), constant(9));
  p.assign(x, member(index(arr, constant(1)), "c", int_type()));
  p.assign(member(u, "j", int_type()), constant(3));
  p.assign(x, member(u, "i", int_type()));
  p.end();

  const resultt r = p.run(std::string(8, '\n'));
  EXPECT_EQ(r.thrown, "");
  // Assigning a whole structure prints one line per cell. The zeros in s[0] and s[2] come from
  // cells of t that were never assigned, which shows that globals start at zero.
  EXPECT_EQ(lines_with(r.output, "** "),
            (std::vector<std::string>{"** assigning t[1]:=7", "** assigning s[0]:=0",
                                      "** assigning s[1]:=7", "** assigning s[2]:=0",
                                      "** assigning arr[5]:=9", "** assigning x[0]:=9",
                                      "** assigning u[0]:=3", "** assigning x[0]:=3"}));
}

TEST_F(interpreter_memory, value_counts_must_match_cells)
{
  programt p;
  const typet pair = compound_type("struct", {{"p", int_type()}, {"q", int_type()}});
  // A structure value of two cells, offered in turn to an array of three cells, an int parameter
  // and an int result.
  exprt two("struct", pair);
  two.copy_to_operands(constant(1), constant(2));

  auto a = p.global("a", array_type(int_type(), 3));
  auto x = p.global("x", int_type());
  auto n = p.local("n", int_type());
  p.function("takes", {n});
  p.end();
  p.function("gives", {}, int_type());
  p.ret(two);
  p.end();
  p.function("main");
  p.assign(a, two);
  p.call(exprt(), p.function_symbol("takes"), {two});
  p.call(x, p.function_symbol("gives"), {});
  p.end();

  const resultt r = p.run(std::string(10, '\n'));
  EXPECT_EQ(r.thrown, "");
  // The numbers are the cells of the value against the cells of the destination. The three lines
  // follow program order: the assignment, the argument of takes, the result of gives. The run goes
  // on after each of them.
  EXPECT_EQ(lines_with(r.output, "!! "),
            (std::vector<std::string>{"!! failed to obtain rhs (2 vs. 3)",
                                      "!! failed to obtain rhs (2 vs. 1)",
                                      "!! failed to obtain rhs (2 vs. 1)"}));
  // On a mismatch nothing is stored, not even the cells that would fit.
  EXPECT_EQ(lines_with(r.output, "** "), std::vector<std::string>{});
}

// int f(int n) { int l; l = n; if(n != 0) f(n - 1); assert(l == n); return l; }
// main: r = f(2); assert(r == 2);
TEST_F(interpreter_calls, recursion_keeps_the_callers_locals_and_returns_values)
{
  programt p;
  auto n = p.local("n", int_type());
  auto l = p.local("l", int_type());
  auto r = p.global("r", int_type());
  p.function("f", {n}, int_type());
  p.decl(l);
  p.assign(l, n);
  // The jump skips the recursive call when n is 0. Its target does not exist yet and is filled in
  // below, before end computes the target numbers.
  auto skip = p.guarded(GOTO, op("=", bool_type(), {n, constant(0)}));
  p.call(exprt(), p.function_symbol("f"), {op("-", int_type(), {n, constant(1)})});
  auto check = p.guarded(ASSERT, op("=", bool_type(), {l, n}));
  skip->targets.push_back(check);
  p.ret(l);
  p.end();
  p.function("main");
  p.call(r, p.function_symbol("f"), {constant(2)});
  // This check tells separate frames from shared ones. If the calls shared n and l, both would be
  // 0 after the recursion and l == n would still hold in f, but f(2) would return 0.
  p.guarded(ASSERT, op("=", bool_type(), {r, constant(2)}));
  p.end();

  const resultt result = p.run(std::string(100, '\n'));
  EXPECT_EQ(result.thrown, "");
  // Passing an argument is traced like an assignment, so each call shows n and then l. Results of
  // the inner calls have no destination and leave no line.
  EXPECT_EQ(lines_with(result.output, "** "),
            (std::vector<std::string>{"** assigning n[0]:=2", "** assigning l[0]:=2",
                                      "** assigning n[0]:=1", "** assigning l[0]:=1",
                                      "** assigning n[0]:=0", "** assigning l[0]:=0",
                                      "** assigning r[0]:=2"}));
  EXPECT_EQ(lines_with(result.output, "End of function"),
            (std::vector<std::string>{"End of function `f'", "End of function `f'",
                                      "End of function `f'", "End of function `main'"}));
}

TEST_F(interpreter_calls, through_pointers)
{
  for(bool null : {false, true})
  {
    programt p;
    auto x = p.global("x", int_type());
    p.function("g");
    p.assign(x, constant(1));
    p.end();
    const typet code = p.function_symbol("g").type();
    auto fp = p.global("fp", pointer_type(code));
    p.function("main");
    // Without this assignment fp keeps its initial zero, which is the null case.
    if(!null)
      p.assign(fp, address_of(p.function_symbol("g")));
    p.call(exprt(), dereference(fp), {});
    p.end();

    const resultt r = p.run(std::string(10, '\n'));
    if(null)
    {
      EXPECT_EQ(r.thrown, "function call to NULL");
      EXPECT_EQ(lines_with(r.output, "** "), std::vector<std::string>{});
    }
    else
    {
      EXPECT_EQ(r.thrown, "");
      // The prefix names x, so the trace of the assignment to fp is left out and the number
      // printed for a function's address does not matter.
      EXPECT_EQ(lines_with(r.output, "** assigning x"),
                std::vector<std::string>{"** assigning x[0]:=1"});
    }
  }
}

// Programs of a few instructions in main that end the run with a text.
TEST_F(interpreter_failures, texts_that_end_the_run)
{
  const exprt ghost = symbol_exprt("ghost", bool_type());
  exprt false_expr;
  false_expr.make_false();

  struct caset
  {
    const char *thrown;
    std::function<void(programt &)> body;
  };
  // Every body runs in main, so a return there has no caller. A call to ext finds no body, and a
  // call to one lacks the argument for k; both functions are set up in the loop below.
  const std::vector<caset> cases = {
    {"assertion failed", [&](programt &p) { p.guarded(ASSERT, false_expr); }},
    {"assumption failed", [&](programt &p) { p.guarded(ASSUME, false_expr); }},
    {"invalid boolean value", [&](programt &p) { p.guarded(ASSERT, ghost); }},
    {"taken goto without target", [&](programt &p) { p.add(GOTO); }},
    {"non-deterministic goto encountered",
     [&](programt &p) {
       auto g = p.add(GOTO);
       auto a = p.add(SKIP);
       // Having two targets is enough to count as non-deterministic, even though both are the same
       // instruction.
       g->targets = {a, a};
     }},
    {"RETURN without call", [&](programt &p) { p.ret(); }},
    {"SYNC not yet implemented", [&](programt &p) { p.add(SYNC); }},
    {"ATOMIC_BEGIN not yet implemented", [&](programt &p) { p.add(ATOMIC_BEGIN); }},
    {"no body for ext", [&](programt &p) { p.call(exprt(), symbol_exprt("ext", typet("code")), {}); }},
    {"not enough arguments",
     [&](programt &p) { p.call(exprt(), symbol_exprt("one", typet("code")), {}); }},
    {"unexpected OTHER statement: printf",
     [&](programt &p) { p.add(OTHER)->code = codet("printf"); }},
    {"NULL pointer dereference",
     [&](programt &p) {
       // ptr is never assigned, so it still holds the zero it started with.
       p.assign(dereference(symbol_exprt("ptr", pointer_type(int_type()))), constant(1));
     }},
    {"invalid address",
     [&](programt &p) {
       // Writing outside memory ends the run, whereas reading from the same address in
       // values_of_operators just prints a failure line.
       p.assign(dereference(cast(constant(1000000), pointer_type(int_type()))), constant(1));
     }},
    {"invalid address",
     [&](programt &p) {
       p.assign(dereference(cast(constant(-1), pointer_type(int_type()))), constant(1));
     }},
  };

  for(const auto &c : cases)
  {
    programt p;
    // Each program gets the same surroundings, whether or not its body uses them, so that the
    // cases differ in their bodies alone.
    p.global("ptr", pointer_type(int_type()));
    p.declare("ext");
    auto k = p.local("k", int_type());
    p.function("one", {k});
    p.end();
    p.function("main");
    c.body(p);
    p.end();
    const resultt r = p.run(std::string(5, '\n'));
    EXPECT_EQ(r.thrown, c.thrown);
    // nothing is written before the failing instruction
    EXPECT_EQ(lines_with(r.output, "** "), std::vector<std::string>{}) << c.thrown;
  }
}

TEST_F(interpreter_failures, objects_beyond_the_cell_limit)
{
  programt global;
  // One cell more than the limit. The empty output shows that globals are laid out before the
  // first state is printed.
  global.global("big", array_type(int_type(), interpretert::max_cells + 1));
  global.function("main");
  global.end();
  resultt r = global.run("\n");
  EXPECT_EQ(r.thrown, "object too large to interpret");
  EXPECT_EQ(r.output, "");

  // void f() { int a[10000]; f(); } runs out of cells, not of memory
  programt deep;
  auto a = deep.local("a", array_type(int_type(), 10000));
  deep.function("f");
  deep.decl(a);
  deep.call(exprt(), deep.function_symbol("f"), {});
  deep.end();
  deep.function("main");
  deep.call(exprt(), deep.function_symbol("f"), {});
  deep.end();
  // Each level takes two steps, the DECL and the call, so 1000 lines allow about 500 levels, or
  // some five million cells for a. The limit has to be reached within that number for this test to
  // see the text.
  r = deep.run(std::string(1000, '\n'));
  EXPECT_EQ(r.thrown, "object too large to interpret");

  // a structure that contains itself
  programt loop;
  symbolt tag;
  tag.name = "tag-s";
  tag.is_type = true;
  // The member next refers to the tag by name, so working out the size of the structure leads back
  // to itself and never ends without a limit.
  typet self("symbol");
  self.set("identifier", "tag-s");
  tag.type = compound_type("struct", {{"a", int_type()}, {"next", self}});
  loop.context.add(tag);
  loop.global("s", self);
  loop.function("main");
  loop.end();
  r = loop.run("\n");
  EXPECT_EQ(r.thrown, "object too large to interpret");
}

// A structure value evaluates every member, also when a member has the
// wrong size: three reads of the largest array are more than a step may
// read, however small the program's text.
TEST_F(interpreter_failures, reads_beyond_the_step_limit)
{
  programt p;
  // The array stays ten cells under the limit, which leaves room for the three cells of x. The
  // objects therefore fit, and it is the reading of a three times in one step that goes too far.
  auto a = p.global("a", array_type(int_type(), interpretert::max_cells - 10));
  std::vector<std::pair<const char *, typet>> members;
  for(const char *name : {"m0", "m1", "m2"})
    members.push_back({name, int_type()});
  const typet seven = compound_type("struct", members);
  auto x = p.global("x", seven);
  exprt value("struct", seven);
  for(std::size_t i = 0; i < members.size(); i++)
    value.copy_to_operands(a);
  p.function("main");
  p.assign(x, value);
  p.end();
  const resultt r = p.run("\n");
  EXPECT_EQ(r.thrown, "object too large to interpret");
}

TEST_F(interpreter_memory, identifiers_are_printed_escaped)
{
  programt p;
  // The name holds a control character and a quote. An octal escape takes at most three digits, so
  // \001 ends before the quote. The expected line shows both characters as backslash sequences.
  auto odd = p.global("a\001\"b", int_type());
  p.function("main");
  p.assign(odd, constant(1));
  p.end();
  const resultt r = p.run("\n");
  EXPECT_EQ(lines_with(r.output, "** "), std::vector<std::string>{"** assigning a\\001\\\"b[0]:=1"});
}
} // namespace
