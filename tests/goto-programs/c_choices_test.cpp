// Probabilistic choices and allocations written in C: each program goes
// through the front end and the whole-program conversion, so that the
// checker's conversions of the arguments (casts to the declared parameter
// types, negated literals, a choice inside an initializer) reach the
// built-ins as they do in users' programs.
#include <tests/c_program_test_util.h>

#include <goto-programs/dynamic_memory.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/namespace.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The reference points into the program, so it is good only while the program lives. An unknown
// function name makes at() throw instead of yielding an empty body.
const goto_programt &body_of(const c_programt &program, const char *function)
{
  return program.functions.function_map.at(function).body;
}

// The ASSIGNs of main whose right side is a side effect of the statement.
std::vector<const goto_programt::instructiont *> choices(const c_programt &program,
                                                         const char *statement)
{
  // The results are addresses of instructions inside main's list, not copies. The malloc test
  // relies on this to find its place in the list again by comparing addresses.
  std::vector<const goto_programt::instructiont *> result;
  for(const auto &i : body_of(program, "c::main").instructions)
    if(i.type == ASSIGN && i.code.op1().id() == "sideeffect" &&
       i.code.op1().get("statement") == statement)
      result.push_back(&i);
  return result;
}

// Depth-first search that follows operands only, so a symbol that occurs just inside a type or
// another named attribute is not found.
bool mentions(const exprt &expr, const irep_idt &identifier)
{
  if(expr.id() == "symbol" && expr.get("identifier") == identifier)
    return true;
  for(const exprt &op : expr.operands())
    if(mentions(op, identifier))
      return true;
  return false;
}

// The error messages, each followed by " @ line" when it has a location.
std::string errors(const c_programt &program)
{
  std::string text;
  // Messages of other levels are passed over. The reports are joined without a separator, so a
  // second error changes the text and fails a case that expects one. A located report reads
  // "denominator may not be zero @ 5".
  for(const recording_handlert::messaget &m : program.handler.messages)
    if(m.level == 1)
    {
      text += m.text;
      if(!m.location.is_nil() && !m.location.get_line().empty())
        text += " @ " + m.location.get_line().as_string();
    }
  return text;
}

// One row of a case table. The prototype belongs to the row because its parameter types decide
// which conversions the arguments go through before the built-in sees them; the name only labels a
// failure.
struct choice_caset
{
  const char *name;
  const char *declaration; // the prototype of the built-in
  const char *statement;   // on line 4 of main, after `_Bool c; int x; unsigned long n = 1;`
  std::string expected;    // the choice's constants, or "error: " + the report
};

// main with the prototype first, so that the statement is on line 5.
std::string program_text(const choice_caset &k)
{
  return std::string(k.declaration) +
         "\nint main(void)\n{\n  _Bool c; int x; unsigned long n = 1;\n  " + k.statement +
         "\n  return 0;\n}\n";
}

// The constants of the single choice as "a" or "a..b", or the errors.
std::string outcome(const choice_caset &k, const char *statement)
{
  c_programt program;
  // compile() returns true on failure, so a refused program ends here with its reports and its
  // instructions are never looked at.
  if(program.compile(program_text(k)))
    return "error: " + errors(program);
  const auto found = choices(program, statement);
  // A count other than one is returned as text that no table row expects, so the caller's
  // comparison fails and shows the number. It also guards the front() calls below.
  if(found.size() != 1)
    return "choices: " + std::to_string(found.size());
  const exprt &lhs = found.front()->code.op0();
  const exprt &choice = found.front()->code.op1();
  EXPECT_EQ(choice.type(), lhs.type());
  std::string text;
  for(const exprt &operand : choice.operands())
  {
    EXPECT_EQ(operand.id(), "constant");
    std::string value = operand.get("value").as_string();
    // A rational constant already holds readable text such as "3/4". Other constants must have the
    // type of the left side, whatever the prototype declared, and are turned into decimal through
    // to_integer, which returns true when it fails.
    if(operand.type().id() != "rational")
    {
      EXPECT_EQ(operand.type(), lhs.type()) << k.name;
      mp_integer number;
      EXPECT_FALSE(to_integer(operand, number));
      value = integer2string(number);
    }
    // The separator goes in only once there is text: bounds -3 and 2 give "-3" and then "-3..2",
    // while a coin's single operand stays bare.
    text += (text.empty() ? "" : "..") + value;
  }
  return text;
}

const char *const coin = "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);";
const std::string coin_name = "`c::__ZANTHEK_prob_biased_coin'";

// Both ends of the range are accepted: 0 of 5 gives "0" and 1 of 1 gives "1", while 5 of 4 is
// refused. 6 of 8 comes out as "3/4". The negative denominator needs a prototype with a signed
// second parameter, since converting -3 to unsigned long would make it a huge positive number.
TEST(c_choices, coins_carry_the_reduced_probability_or_are_refused)
{
  const std::vector<choice_caset> cases = {
    {"third", coin, "c = __ZANTHEK_prob_biased_coin(1, 3);", "1/3"},
    {"reduced", coin, "c = __ZANTHEK_prob_biased_coin(6, 8);", "3/4"},
    {"never", coin, "c = __ZANTHEK_prob_biased_coin(0, 5);", "0"},
    {"always", coin, "c = __ZANTHEK_prob_biased_coin(1, 1);", "1"},
    {"above one", coin, "c = __ZANTHEK_prob_biased_coin(5, 4);",
     "error: probability has to be smaller than 1 @ 5"},
    {"zero denominator", coin, "c = __ZANTHEK_prob_biased_coin(0, 0);",
     "error: denominator may not be zero @ 5"},
    {"negative denominator", "_Bool __ZANTHEK_prob_biased_coin(unsigned long, long);",
     "c = __ZANTHEK_prob_biased_coin(1, -3);", "error: probability has to be smaller than 1 @ 5"},
    {"int left side", "int __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);",
     "x = __ZANTHEK_prob_biased_coin(1, 3);", "error: " + coin_name + " expected bool @ 5"},
    {"variable numerator", coin, "c = __ZANTHEK_prob_biased_coin(n, 3);",
     "error: " + coin_name +
       " expected first operand to be a constant literal of type unsigned long @ 5"},
    {"variable denominator", coin, "c = __ZANTHEK_prob_biased_coin(1, n);",
     "error: error converting operands @ 5"},
  };
  for(const choice_caset &k : cases)
    EXPECT_EQ(outcome(k, "prob_coin"), k.expected) << k.name;
}

// Equal bounds are a valid range of one value, and 4 to 3 is refused. Signed bounds of another
// width are accepted when their values fit the int on the left: 1000 does, 1099511627776 (2 to the
// power 40) does not. Unsigned bounds are refused even though 1 and 2 would fit.
TEST(c_choices, uniform_bounds_become_constants_of_the_left_side_type)
{
  const std::string uniform_name = "`c::__ZANTHEK_prob_uniform_int'";
  const char *const uniform = "int __ZANTHEK_prob_uniform_int(int, int);";
  const std::vector<choice_caset> cases = {
    {"one value", uniform, "x = __ZANTHEK_prob_uniform_int(3, 3);", "3..3"},
    {"negated literal", uniform, "x = __ZANTHEK_prob_uniform_int(-3, 2);", "-3..2"},
    {"empty range", uniform, "x = __ZANTHEK_prob_uniform_int(4, 3);",
     "error: expected lower bound to be smaller or equal to the upper bound @ 5"},
    {"unsigned bounds", "int __ZANTHEK_prob_uniform_int(unsigned, unsigned);",
     "x = __ZANTHEK_prob_uniform_int(1, 2);",
     "error: " + uniform_name + " expected operands to be of same type as LHS @ 5"},
    {"narrower bounds", "int __ZANTHEK_prob_uniform_int(short, short);",
     "x = __ZANTHEK_prob_uniform_int(-7, 9);", "-7..9"},
    {"wider bounds in range", "int __ZANTHEK_prob_uniform_int(long long, long long);",
     "x = __ZANTHEK_prob_uniform_int(0, 1000);", "0..1000"},
    {"wider bounds out of range", "int __ZANTHEK_prob_uniform_int(long long, long long);",
     "x = __ZANTHEK_prob_uniform_int(0, 1099511627776LL);",
     "error: " + uniform_name + " expected operands to fit the type of LHS @ 5"},
    {"variable bound", uniform, "x = __ZANTHEK_prob_uniform_int(1, x);",
     "error: " + uniform_name + " expected operands to be constant literals @ 5"},
  };
  for(const choice_caset &k : cases)
    EXPECT_EQ(outcome(k, "prob_uniform"), k.expected) << k.name;
}

TEST(c_choices, a_coin_in_an_initializer_lands_on_a_bool_temporary)
{
  c_programt program;
  ASSERT_FALSE(program.compile(std::string(coin) +
                               "\nint main(void)\n{\n"
                               "  _Bool c = __ZANTHEK_prob_biased_coin(1, 3);\n"
                               "  assert(c);\n"
                               "  return 0;\n}\n"))
    << program.messages();
  const auto found = choices(program, "prob_coin");
  // This has to stop the test on failure, because front() below needs an element.
  ASSERT_EQ(found.size(), 1u);
  const exprt &target = found.front()->code.op0();
  EXPECT_EQ(target.type(), typet("bool"));
  EXPECT_EQ(found.front()->code.op1().op0().get("value"), "1/3");
  // The variable then takes the temporary's value.
  const irep_idt temporary = target.get("identifier");
  bool copied = false;
  // The copy must be direct: a cast around the temporary on the right side would have no
  // identifier of its own to match.
  for(const auto &i : body_of(program, "c::main").instructions)
    if(i.type == ASSIGN && i.code.op0().get("identifier") == "c::program::main::1::c" &&
       i.code.op1().get("identifier") == temporary)
      copied = true;
  EXPECT_TRUE(copied) << temporary;
}

TEST(c_choices, malloc_keeps_the_size_in_the_size_array_element_type_under_both_models)
{
  for(const bool wide : {false, true})
  {
    SCOPED_TRACE(wide ? "64 bits" : "32 bits");
    c_programt program;
    // The data model is global configuration and must be chosen before compile(), which converts
    // the program under it.
    if(wide)
      config.ansi_c.set_64();
    ASSERT_FALSE(program.compile("void *malloc(unsigned long);\n"
                                 "struct s { int a; char b; };\n"
                                 "int main(int argc, char **argv)\n{\n"
                                 "  int *p = malloc(sizeof(int) * argc);\n"
                                 "  struct s *q = malloc(sizeof(struct s));\n"
                                 "  assert(p != q);\n"
                                 "  return 0;\n}\n"))
      << program.messages();
    const namespacet ns(program.context);
    const symbolt &sizes = ns.lookup("c::__ZANTHEK_alloc_size");
    // The expected type is read from the compiled program's own size array, so the same checks
    // hold under both models without naming a width.
    const typet &element = ns.follow(sizes.type).subtype();

    const auto found = choices(program, "malloc");
    // The loop below indexes element_types with k, so more than two allocations would run past its
    // end.
    ASSERT_EQ(found.size(), 2u);
    // The count of the first is argc's value, of the second the constant 1.
    const char *const element_types[] = {"signedbv", "struct"};
    for(std::size_t k = 0; k < found.size(); k++)
    {
      // The allocation, the freshness assumption, the size, the flag.
      auto i = body_of(program, "c::main").instructions.begin();
      // Finds the allocation by address; found[k] lies in this same list, so the search ends. An
      // iterator is needed because the checks go on to the three instructions after it.
      while(&*i != found[k])
        ++i;
      const exprt &allocation = i->code.op1();
      EXPECT_EQ(ns.follow(static_cast<const typet &>(allocation.find("#type"))).id(),
                element_types[k]);
      // The size is kept as a number of elements, not bytes: sizeof(int) * argc becomes a count
      // built on argc, and sizeof(struct s) becomes 1. Its type is unsigned int although malloc is
      // declared with unsigned long.
      const exprt &count = static_cast<const exprt &>(allocation.find("#size"));
      EXPECT_EQ(count.type(), uint_type());
      mp_integer one;
      // argc is an int and the count is unsigned, so argc is searched for inside the expression
      // instead of being compared with it. In the other branch, one is read only after the
      // conversion has succeeded.
      if(k == 0)
        EXPECT_TRUE(mentions(count, "c::program::main::argc")) << count.pretty();
      else
        EXPECT_TRUE(!to_integer(count, one) && one == 1) << count.pretty();

      ++i;
      EXPECT_EQ(i->type, ASSUME);
      ++i;
      // Stops the test unless this is an assignment, since its two operands are read next. The
      // assumption before it needs no such stop, as only its type is checked.
      ASSERT_EQ(i->type, ASSIGN);
      const exprt &size_entry = i->code.op0();
      EXPECT_EQ(size_entry, dynamic_size(ns, found[k]->code.op0()));
      EXPECT_EQ(size_entry.type(), element);
      // The value stored must match the array's element type as well, even though the count inside
      // the allocation is an unsigned int.
      EXPECT_EQ(i->code.op1().type(), element) << i->code.op1().pretty();
      ++i;
      ASSERT_EQ(i->type, ASSIGN);
      // The flag is the entry for the very pointer the allocation was assigned to, and setting it
      // to true marks that object as valid.
      EXPECT_EQ(i->code.op0(), valid_object(ns, found[k]->code.op0()));
      EXPECT_TRUE(i->code.op1().is_true());
    }
  }
}
}
