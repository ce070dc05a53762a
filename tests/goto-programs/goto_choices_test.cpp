// Probabilistic choices as the bound search's instrumenters read them: one
// ASSIGN of a "prob_coin" side effect carrying the reduced probability, or
// of a "prob_uniform" side effect carrying two constant bounds of the left
// side's type; every refusal is reported at the call before anything is
// appended.
#include "goto_calls_test_util.h"

#include <util/c_types.h>

using namespace convert_test;

namespace
{
class goto_choicest : public goto_callst
{
protected:
  // The one instruction must be an ASSIGN of lhs from a choice of the
  // statement kind; returns the choice.
  exprt single_choice(const exprt &lhs, const char *statement)
  {
    EXPECT_EQ(program.instructions.size(), 1u);
    if(program.instructions.size() != 1)
      return nil();
    const auto &i = program.instructions.front();
    EXPECT_EQ(i.type, ASSIGN);
    EXPECT_EQ(i.location.get_line(), "9");
    EXPECT_EQ(i.code.get("statement"), "assign");
    EXPECT_EQ(i.code.location().get_line(), "9");
    if(i.code.operands().size() != 2)
      return nil();
    EXPECT_EQ(i.code.op0(), lhs);
    const exprt &choice = i.code.op1();
    EXPECT_EQ(choice.id(), "sideeffect");
    EXPECT_EQ(choice.get("statement"), statement);
    EXPECT_EQ(choice.type(), lhs.type());
    EXPECT_EQ(choice.location().get_line(), "9");
    return choice;
  }

  // Converts the call; on failure checks that nothing was appended and
  // returns the error, else "".
  std::string run(const codet &code)
  {
    handler.messages.clear();
    program.instructions.clear();
    if(convert(code))
      return "";
    EXPECT_TRUE(program.instructions.empty()) << text();
    return error();
  }
};

exprt unsigned_long(long value)
{
  return from_integer(value, long_uint_type());
}

TEST_F(goto_choicest, coin_carries_the_reduced_probability_or_is_refused)
{
  const std::string coin = "c::__ZANTHEK_prob_biased_coin";
  const exprt f = function(coin, bool_type());
  const exprt n = local("n", long_uint_type());
  const exprt flag = c;

  struct caset
  {
    exprt lhs;
    std::vector<exprt> arguments;
    std::string expected; // value text, or "error: " + the report
  };
  const std::vector<caset> cases = {
    {flag, {unsigned_long(1), unsigned_long(3)}, "1/3"},
    {flag, {unsigned_long(6), unsigned_long(8)}, "3/4"},
    {flag, {unsigned_long(0), unsigned_long(5)}, "0"},
    {flag, {unsigned_long(7), unsigned_long(7)}, "1"},
    {flag, {unsigned_long(5), unsigned_long(4)}, "error: probability has to be smaller than 1 @ 9"},
    {flag, {unsigned_long(0), unsigned_long(0)}, "error: denominator may not be zero @ 9"},
    // Through a signed parameter the denominator stays negative.
    {flag, {unsigned_long(1), num(-3)}, "error: probability has to be smaller than 1 @ 9"},
    {x, {unsigned_long(1), unsigned_long(3)}, "error: `" + coin + "' expected bool @ 9"},
    {flag, {n, unsigned_long(3)},
     "error: `" + coin +
       "' expected first operand to be a constant literal of type unsigned long @ 9"},
    // A signed numerator is refused although its value is fine.
    {flag, {num(1), unsigned_long(3)},
     "error: `" + coin +
       "' expected first operand to be a constant literal of type unsigned long @ 9"},
    {flag, {unsigned_long(1), n}, "error: error converting operands @ 9"},
    {flag, {unsigned_long(1)}, "error: `" + coin + "' expected to have two arguments @ 9"},
    {nil(), {unsigned_long(1), unsigned_long(3)},
     "error: `" + coin + "' expected to have LHS @ 9"},
    // The argument count is checked before the left side's type.
    {x, {}, "error: `" + coin + "' expected to have two arguments @ 9"},
  };

  for(const caset &k : cases)
  {
    SCOPED_TRACE(k.expected);
    const std::string failure = run(call(k.lhs, f, k.arguments));
    if(k.expected.rfind("error: ", 0) == 0)
    {
      EXPECT_EQ("error: " + failure, k.expected);
      continue;
    }
    ASSERT_EQ(failure, "");
    const exprt choice = single_choice(k.lhs, "prob_coin");
    ASSERT_EQ(choice.operands().size(), 1u);
    EXPECT_EQ(choice.op0().id(), "constant");
    EXPECT_EQ(choice.op0().type(), typet("rational"));
    EXPECT_EQ(choice.op0().get("value"), k.expected);
  }
}

TEST_F(goto_choicest, uniform_bounds_become_constants_of_the_left_side_type)
{
  const std::string uniform = "c::__ZANTHEK_prob_uniform_int";
  const exprt f = function(uniform);
  const exprt y = local("y", convert_test::int_type());
  const exprt u = local("u", uint_type());
  const exprt flag = c;

  typet short_type("signedbv");
  short_type.set("width", "16");
  typet long_long_type("signedbv");
  long_long_type.set("width", "64");
  exprt minus_three("unary-", convert_test::int_type());
  minus_three.copy_to_operands(num(3));

  struct caset
  {
    exprt lhs;
    std::vector<exprt> arguments;
    std::string expected; // "lower..upper", or "error: " + the report
  };
  const std::vector<caset> cases = {
    {x, {num(3), num(3)}, "3..3"},
    {x, {minus_three, num(2)}, "-3..2"},
    {x, {from_integer(-7, short_type), num(9)}, "-7..9"},
    {x, {num(0), from_integer(1000, long_long_type)}, "0..1000"},
    {u, {from_integer(2, uint_type()), from_integer(5, uint_type())}, "2..5"},
    {x, {num(4), num(3)},
     "error: expected lower bound to be smaller or equal to the upper bound @ 9"},
    {x, {num(0), from_integer(mp_integer(1099511627776LL), long_long_type)},
     "error: `" + uniform + "' expected operands to fit the type of LHS @ 9"},
    {x, {from_integer(1, uint_type()), from_integer(2, uint_type())},
     "error: `" + uniform + "' expected operands to be of same type as LHS @ 9"},
    {x, {num(1), y}, "error: `" + uniform + "' expected operands to be constant literals @ 9"},
    {flag, {num(1), num(2)}, "error: `" + uniform + "' expected other type @ 9"},
    {x, {num(1)}, "error: `" + uniform + "' expected to have two arguments @ 9"},
    {nil(), {num(1), num(2)}, "error: `" + uniform + "' expected to have LHS @ 9"},
  };

  for(const caset &k : cases)
  {
    SCOPED_TRACE(k.expected);
    const std::string failure = run(call(k.lhs, f, k.arguments));
    if(k.expected.rfind("error: ", 0) == 0)
    {
      EXPECT_EQ("error: " + failure, k.expected);
      continue;
    }
    ASSERT_EQ(failure, "");
    const exprt choice = single_choice(k.lhs, "prob_uniform");
    ASSERT_EQ(choice.operands().size(), 2u);
    std::string bounds;
    for(const exprt &bound : choice.operands())
    {
      EXPECT_EQ(bound.id(), "constant");
      EXPECT_EQ(bound.type(), k.lhs.type());
      mp_integer value;
      ASSERT_FALSE(to_integer(bound, value));
      bounds += (bounds.empty() ? "" : "..") + integer2string(value);
    }
    EXPECT_EQ(bounds, k.expected);
  }
}

TEST_F(goto_choicest, a_choice_in_an_initializer_lands_on_its_temporary)
{
  // _Bool b = coin(1, 3); as a declaration with its value
  const exprt f = function("c::__ZANTHEK_prob_biased_coin", bool_type());
  exprt b = local("b", bool_type());
  exprt coin_call("sideeffect", bool_type());
  coin_call.set("statement", "function_call");
  exprt arguments("arguments");
  arguments.copy_to_operands(unsigned_long(1), unsigned_long(3));
  coin_call.copy_to_operands(f, arguments);
  coin_call.location() = line(9);

  ASSERT_TRUE(convert(statement("decl", {b, coin_call}, 9))) << error();

  // The choice is an ASSIGN of its own that the instrumenters recognise;
  // the variable then takes the temporary's value.
  unsigned choices = 0;
  for(const auto &i : program.instructions)
  {
    if(i.type != ASSIGN || i.code.op1().get("statement") != "prob_coin")
      continue;
    choices++;
    EXPECT_EQ(i.code.op0().type(), bool_type());
    EXPECT_EQ(i.code.op1().type(), bool_type());
  }
  EXPECT_EQ(choices, 1u) << text();
  EXPECT_NE(text().find("b = "), std::string::npos) << text();
}
}
