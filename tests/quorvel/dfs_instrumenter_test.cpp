// The depth-first-search base: end points, the variables an assignment may
// write (through scripted value sets), refusing writes that cannot be
// saved and restored, and the target function.
#include "instrumenter_test_util.h"

#include <quorvel/dfs_instrumenter.h>

#include <util/arith_tools.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>

#include <gtest/gtest.h>

namespace
{
using namespace quorvel_test;

// Stands in for a full instrumenter: instrument does nothing and returns false, which means
// success, so the tests call the inherited steps one at a time and look at what each leaves
// behind.
class test_instrumentert : public dfs_instrumentert
{
public:
  using dfs_instrumentert::dfs_instrumentert;
  bool instrument(rationalt &) override { return false; }
};

typet int_type()
{
  typet t("signedbv");
  t.set("width", 32);
  return t;
}

// Members are initialised in the order they are declared, and that order matters: the instrumenter
// is built from the four members above it, and `at` comes from an instruction added to `program`.
// Each test gets a new fixture, so changes to `value_sets` or `at` do not reach the next test.
struct fixturet : public ::testing::Test
{
  cmdlinet cmdline = command_line();
  contextt context;
  collecting_handlert handler;
  goto_functionst functions;
  test_instrumentert instrumenter{cmdline, context, handler, functions};
  scripted_value_setst value_sets;
  goto_programt program;
  goto_programt::targett at = program.add_instruction(ASSIGN);

  // The identifiers in the order they were found, with repeats kept. Each call starts from a new
  // list, because find_written_symbols appends to the one it is given.
  std::vector<std::string> written(const exprt &lvalue)
  {
    std::list<exprt> list;
    instrumenter.find_written_symbols(at, lvalue, value_sets, list);
    std::vector<std::string> names;
    for(const auto &e : list)
    {
      EXPECT_EQ(e.id(), "symbol");
      names.push_back(e.get("identifier").as_string());
    }
    return names;
  }

  // The failure text of an assignment to `lvalue`, or "" when it passes.
  std::string refusal(const exprt &lvalue)
  {
    // Only instrumentation_errort counts as a refusal; any other exception leaves this method and
    // fails the test.
    std::list<exprt> list;
    try
    {
      instrumenter.find_written_symbols(at, lvalue, value_sets, list);
    }
    catch(const instrumentation_errort &e)
    {
      return e.what();
    }
    return "";
  }
};

using find_written_symbols = fixturet;
using dfs_base = fixturet;

TEST_F(find_written_symbols, follows_lvalues_and_pointers)
{
  const typet i = int_type();
  typet array("array");
  array.subtype() = i;
  const exprt a = symbol_exprt("a", array);
  const exprt x = symbol_exprt("x", i);
  const exprt y = symbol_exprt("y", i);
  const exprt p = symbol_exprt("p", pointer_to(i));
  const exprt q = symbol_exprt("q", pointer_to(i));

  value_sets.table["p"] = {scripted_value_setst::descriptor(x),
                           scripted_value_setst::descriptor(y)};
  // Neither object behind q is a variable that can be assigned, so a write through q is expected
  // to list nothing and not to be refused.
  exprt null_object("NULL-object", i);
  exprt string_constant("string-constant", i);
  value_sets.table["q"] = {scripted_value_setst::descriptor(null_object),
                           scripted_value_setst::descriptor(string_constant)};

  // The element is a[2] and the member is a[2].f. Both are traced down to the symbol they are part
  // of, so a write to a[2].f lists the whole array a, not the one element.
  exprt element("index", i);
  element.copy_to_operands(a, from_integer(mp_integer(2), i));
  exprt member("member", i);
  member.set("component_name", "f");
  member.copy_to_operands(element);
  // Which branch is written depends on c at run time, so x and y are both listed; c is only read
  // and stays out.
  exprt choose("if", i);
  choose.copy_to_operands(symbol_exprt("c", typet("bool")), x, y);
  exprt cast_element("typecast", i);
  cast_element.copy_to_operands(element);
  // Unlike a typecast, which is looked through to its operand, a pointer_cast contributes nothing,
  // even with the plain variable x below it.
  exprt cast_pointer("pointer_cast", i);
  cast_pointer.copy_to_operands(x);

  struct caset
  {
    exprt lvalue;
    std::vector<std::string> expected;
  };
  const std::vector<caset> cases{
    {x, {"x"}},
    {member, {"a"}},
    {deref(p), {"x", "y"}},
    {choose, {"x", "y"}},
    {deref(q), {}},
    {cast_element, {"a"}},
    {exprt("NULL-object", i), {}},
    {exprt("string-constant", i), {}},
    {exprt("zero_string", i), {}},
    {cast_pointer, {}},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(text(c.lvalue));
    EXPECT_EQ(written(c.lvalue), c.expected);
  }

  // Objects behind a pointer are examined like lvalues; duplicates stay.
  value_sets.table["p"].push_back(scripted_value_setst::descriptor(element));
  // Added only after the table of cases has run, since the case for p there expects just x and y.
  // The set is now x, y, a[2], x, which gives x, y, a, x.
  value_sets.table["p"].push_back(scripted_value_setst::descriptor(x));
  EXPECT_EQ(written(deref(p)), (std::vector<std::string>{"x", "y", "a", "x"}));

  // The list is appended to.
  std::list<exprt> list{symbol_exprt("before", i)};
  instrumenter.find_written_symbols(at, x, value_sets, list);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.front(), symbol_exprt("before", i));
}

// Which dynamic object a pointer reaches is known only while the program
// runs: a write that may reach one lists all of them, as one variable.
TEST_F(find_written_symbols, dynamic_objects_are_written_as_one)
{
  const typet i = int_type();
  const exprt x = symbol_exprt("x", i);
  const exprt p = symbol_exprt("p", pointer_to(i));
  exprt dynamic("dynamic_object", i);
  dynamic.copy_to_operands(from_integer(mp_integer(3), typet("natural")), true_exprt());
  value_sets.table["p"] = {scripted_value_setst::descriptor(dynamic),
                           scripted_value_setst::descriptor(x)};

  std::list<exprt> list;
  instrumenter.find_written_symbols(at, deref(p), value_sets, list);
  ASSERT_EQ(list.size(), 2u);
  // The object number 3 is gone from the entry: gen_dynamic_objects takes no argument, so writes
  // to different dynamic objects give the same entry. The ordinary variable x keeps its own entry,
  // in value set order.
  EXPECT_EQ(list.front(), gen_dynamic_objects());
  EXPECT_EQ(list.back(), x);

  // The result is optional because not every expression has a variable to save, as the last check
  // shows. It has to be tested before it is dereferenced, hence the ASSERT.
  const std::optional<symbolt> saved = instrumenter.saved_variable(list.front());
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->name, "dynamic_objects");
  EXPECT_EQ(saved->type, typet("dynamic_objects"));
  EXPECT_FALSE(instrumenter.saved_variable(exprt("unknown", i)).has_value());
}

// Freeing, allocating, and converting a pointer that may reach memory
// allocated as bytes (which takes the type of the first pointer it becomes)
// change the dynamic objects without assigning to them.
TEST_F(find_written_symbols, dynamic_objects_change_without_an_assignment)
{
  const typet i = int_type();
  typet byte("signedbv");
  byte.set("width", 8);
  const exprt x = symbol_exprt("x", i);
  const exprt p = symbol_exprt("p", pointer_to(i));
  const exprt v = symbol_exprt("v", pointer_to(byte));
  const exprt w = symbol_exprt("w", pointer_to(byte));
  const exprt u = symbol_exprt("u", pointer_to(byte));
  exprt dynamic("dynamic_object", byte);
  dynamic.copy_to_operands(from_integer(mp_integer(3), typet("natural")), true_exprt());
  // The three byte pointers differ only in what they may reach: v a dynamic object, w the variable
  // x, u something unknown. The same cast therefore counts as a change for v and u but not for w.
  // An unknown object is assumed to be dynamic here, whereas assigning through one is refused.
  value_sets.table["v"] = {scripted_value_setst::descriptor(dynamic)};
  value_sets.table["w"] = {scripted_value_setst::descriptor(x)};
  value_sets.table["u"] = {exprt("unknown", byte)};

  auto cast = [&](const exprt &pointer) {
    exprt c("typecast", pointer_to(i));
    c.copy_to_operands(pointer);
    return c;
  };
  exprt allocation("sideeffect", pointer_to(i));
  allocation.set("statement", "malloc");
  // This is *(int *)v + x. The cast lies below a dereference inside a sum, so looking only at the
  // top of the right side would miss it.
  exprt sum("+", i);
  sum.copy_to_operands(deref(cast(v)), x);
  codet release("free");
  release.copy_to_operands(p);
  // Used as the guard of a GOTO whose code is empty, so the change can be found only by searching
  // the guard.
  exprt read_element("=", typet("bool"));
  read_element.copy_to_operands(deref(cast(u)), x);

  struct caset
  {
    const char *what;
    goto_program_instruction_typet type;
    codet code;
    exprt guard;
    bool changes;
  };
  const std::vector<caset> cases{
    {"free", OTHER, release, true_exprt(), true},
    {"allocation", ASSIGN, code_assignt(p, allocation), true_exprt(), true},
    {"cast deep in the right side", ASSIGN, code_assignt(x, sum), true_exprt(), true},
    {"cast of an unknown pointer in a guard", GOTO, codet(), read_element, true},
    {"cast of a pointer to a variable", ASSIGN, code_assignt(p, cast(w)), true_exprt(), false},
    {"plain assignment", ASSIGN, code_assignt(x, deref(p)), true_exprt(), false},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    // All cases share one instruction, so type, code and guard are all set each time; otherwise a
    // cast left from the previous case could be found again.
    at->type = c.type;
    at->code = c.code;
    at->guard = c.guard;
    // The list starts with x to show that entries already there are kept and that a change adds
    // exactly one entry after them.
    std::list<exprt> list{x};
    instrumenter.find_dynamic_changes(at, value_sets, list);
    std::list<exprt> expected{x};
    if(c.changes)
      expected.push_back(gen_dynamic_objects());
    EXPECT_EQ(list, expected);
  }
}

TEST_F(find_written_symbols, refuses_writes_that_cannot_be_restored)
{
  const typet i = int_type();
  const exprt x = symbol_exprt("x", i);
  const exprt p = symbol_exprt("p", pointer_to(i));
  // The refusal ends with the place of the assignment, so the instruction needs a file and a line
  // for the expected text to match.
  at->location = locationt();
  at->location.set_file("a.c");
  at->location.set_line(7);

  struct caset
  {
    std::list<exprt> values;
    const char *what;
  };
  // In the first case x could be saved, but one unknown object in the set is enough to refuse the
  // whole write.
  const std::vector<caset> cases{
    {{scripted_value_setst::descriptor(x), exprt("unknown", i)}, "an unknown object"},
    {{exprt("invalid", i)}, "an invalid object"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    value_sets.table["p"] = c.values;
    const std::string message = refusal(deref(p));
    // The message is checked in two pieces, its start and the part after the closing quote, which
    // leaves open how the lvalue between them is printed.
    EXPECT_EQ(message.rfind("the assignment to '", 0), 0u) << message;
    EXPECT_NE(message.find(std::string("' may write ") + c.what +
                           ", which cannot be saved and restored between the outcomes of a "
                           "probabilistic choice (file a.c line 7)"),
              std::string::npos)
      << message;
  }

  // A pointer without any object is one that no run dereferences here:
  // the write changes nothing.
  value_sets.table["p"] = {};
  EXPECT_EQ(refusal(deref(p)), "");
  EXPECT_EQ(written(deref(p)), std::vector<std::string>{});

  // Behind a choice between two lvalues, the refusal still comes.
  value_sets.table["p"] = {exprt("unknown", i)};
  exprt choose("if", i);
  choose.copy_to_operands(symbol_exprt("c", typet("bool")), x, deref(p));
  EXPECT_NE(refusal(choose), "");
}

TEST_F(dfs_base, end_points_are_appended_in_program_order)
{
  const typet b("bool");
  // Turns an instruction into an assignment of a coin with probability 1/2 to x, the form
  // get_end_points looks for.
  auto make_coin = [&](goto_programt::targett it) {
    exprt rhs("sideeffect", b);
    rhs.set("statement", "prob_coin");
    rhs.copy_to_operands(from_rational(rationalt(1, 2)));
    it->type = ASSIGN;
    it->code = code_assignt(symbol_exprt("x", b), rhs);
  };
  // An assignment without a coin. It is in the expected list only because the list passed in
  // already holds it; were plain assignments collected too, `at` would appear twice.
  at->code = code_assignt(symbol_exprt("x", b), true_exprt());
  auto first = program.add_instruction();
  make_coin(first);
  program.add_instruction(SKIP);
  auto second = program.add_instruction();
  make_coin(second);
  program.add_instruction(END_FUNCTION);

  std::list<goto_programt::targett> end_points{at};
  instrumenter.get_end_points(program, end_points);
  EXPECT_EQ(end_points, (std::list<goto_programt::targett>{at, first, second}));

  goto_programt none;
  none.add_instruction(END_FUNCTION);
  std::list<goto_programt::targett> empty;
  instrumenter.get_end_points(none, empty);
  EXPECT_TRUE(empty.empty());
}

TEST_F(dfs_base, target_function_per_bound)
{
  instrumenter.add_symbols();
  rationalt first_bound(1, 3);
  instrumenter.add_target_function(first_bound);

  EXPECT_EQ(instrumenter.target_function_id, "__quorvel::target");
  auto symbol_it = context.symbols.find("__quorvel::target");
  ASSERT_NE(symbol_it, context.symbols.end());
  const symbolt &symbol = symbol_it->second;
  EXPECT_EQ(symbol.base_name, "target");
  EXPECT_EQ(symbol.type.id(), "code");
  EXPECT_EQ(symbol.type.find("return_type"), typet("empty"));
  EXPECT_TRUE(symbol.type.find("arguments").is_nil());
  EXPECT_EQ(symbol.location, instrumenter.instrumenter_location);
  EXPECT_TRUE(symbol.value.is_nil());
  EXPECT_FALSE(symbol.static_lifetime || symbol.lvalue);

  const auto &function = functions.function_map["__quorvel::target"];
  EXPECT_TRUE(function.body_available);
  EXPECT_EQ(static_cast<const typet &>(function.type), symbol.type);
  // The probability is added before the assertion, so the outcome just reached counts against the
  // bound. With the bound 1/3, a mass starting at 0 and two outcomes of 1/4, the first leaves 1/4
  // and passes, while the second makes 1/2 and fails.
  EXPECT_EQ(text(function.body), "0 mass := (mass + probability)\n"
                                 "1 ASSERT (mass <= 1/3)\n"
                                 "2 RETURN\n"
                                 "3 END_FUNCTION\n");
  for(const auto &i : function.body.instructions)
  {
    EXPECT_EQ(i.location, instrumenter.instrumenter_location);
    EXPECT_EQ(i.function, "__quorvel::target");
  }
  const auto &assertion = *std::next(function.body.instructions.begin());
  EXPECT_EQ(assertion.guard.type(), typet("bool"));
  EXPECT_EQ(assertion.guard.op1(), from_rational(first_bound));
  // The closing instruction carries the function's identifier in its code, besides the `function`
  // field checked above.
  EXPECT_EQ(function.body.instructions.back().code.get("identifier"), "__quorvel::target");
  EXPECT_FALSE(instrumenter.is_target(std::next(function.body.instructions.begin())));

  // The next bound of the run: a fresh function map, the same table.
  goto_functionst next_functions;
  // Shares the context with the first instrumenter, so the target's symbol already exists when it
  // is added again. That must neither fail nor keep the old bound: the new body asserts 1/7.
  test_instrumentert next(cmdline, context, handler, next_functions);
  next.add_symbols();
  rationalt second_bound(1, 7);
  next.add_target_function(second_bound);
  EXPECT_EQ(text(next_functions.function_map["__quorvel::target"].body),
            "0 mass := (mass + probability)\n"
            "1 ASSERT (mass <= 1/7)\n"
            "2 RETURN\n"
            "3 END_FUNCTION\n");
  // Counts by the name stored in each symbol and not by its key, so a second copy filed under
  // another key would be noticed.
  std::size_t targets = 0;
  for(const auto &entry : context.symbols)
    targets += entry.second.name == "__quorvel::target";
  EXPECT_EQ(targets, 1u);

  // In the base class this step adds no function, so the map still holds only the target.
  rationalt bound(0);
  next.add_check_function(bound);
  EXPECT_EQ(next_functions.function_map.size(), 1u);
}
}
