// The instrumenter base: recognising choices and targets, the bookkeeping
// symbols, the outcomes of a choice, replacing a choice, stamping bodies,
// and refusing malformed choices.
#include "instrumenter_test_util.h"

#include <quorvel/quorvel_instrumenter.h>

#include <util/arith_tools.h>
#include <util/rational_tools.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

#include <gtest/gtest.h>

namespace
{
using namespace quorvel_test;

// instrument() is a stub; the tests drive the recognisers and builders one by one.
class test_instrumentert : public quorvel_instrumentert
{
public:
  using quorvel_instrumentert::quorvel_instrumentert;
  bool instrument(rationalt &) override { return false; }
};

typet int_type(unsigned width = 32, const char *kind = "signedbv")
{
  typet t(kind);
  t.set("width", static_cast<long>(width));
  return t;
}

// Takes any statement and operand list without checks, so the tests can also build malformed
// choices.
exprt side_effect(const char *statement, const typet &type, const std::vector<exprt> &ops)
{
  exprt e("sideeffect", type);
  e.set("statement", statement);
  for(const auto &o : ops)
    e.copy_to_operands(o);
  return e;
}

exprt coin_rhs(const rationalt &p)
{
  return side_effect("prob_coin", typet("bool"), {from_rational(p)});
}

exprt uniform_rhs(const typet &type, long lower, long upper)
{
  return side_effect("prob_uniform", type,
                     {from_integer(mp_integer(lower), type), from_integer(mp_integer(upper), type)});
}

// Each test gets its own empty program and context. The instrumenter is built from the members
// above it, so their order counts.
struct fixturet : public ::testing::Test
{
  cmdlinet cmdline = command_line();
  contextt context;
  collecting_handlert handler;
  goto_functionst functions;
  test_instrumentert instrumenter{cmdline, context, handler, functions};
  goto_programt program;

  // Appends to the one program; the iterators returned earlier stay in use while more instructions
  // are added.
  goto_programt::targett assign(const exprt &lhs, const exprt &rhs)
  {
    auto it = program.add_instruction(ASSIGN);
    it->code = code_assignt(lhs, rhs);
    return it;
  }
};

using instrumenter_base = fixturet;

TEST_F(instrumenter_base, construction)
{
  EXPECT_EQ(instrumenter.instrumenter_location.id(), "");
  EXPECT_EQ(instrumenter.instrumenter_location.get_file(), "<quorvel-instrumenter>");
  // The file name is the one attribute set, so no line or function is claimed for inserted code.
  EXPECT_EQ(instrumenter.instrumenter_location.get_named_sub().size(), 1u);
  EXPECT_TRUE(instrumenter.target_function_id.empty());
  // The probability symbol is filled in by add_symbols(), not by the constructor.
  EXPECT_TRUE(instrumenter.probability_symbol.name.empty());
  EXPECT_EQ(instrumenter.get_verbosity(), 10u);
}

// Runs every recogniser on every instruction, so each one is shown to accept its own kind and to
// refuse the others.
TEST_F(instrumenter_base, recognisers)
{
  const typet b("bool");
  const typet i = int_type();
  const exprt x = symbol_exprt("x", b);
  const exprt n = symbol_exprt("n", i);

  auto coin = assign(x, coin_rhs(rationalt(1, 3)));
  auto uniform = assign(n, uniform_rhs(i, 2, 5));
  auto nondet = assign(n, side_effect("nondet", i, {}));
  // "nondet" counts even on something that is not a side effect.
  exprt odd("weird", i);
  odd.set("statement", "nondet");
  auto nondet_odd = assign(n, odd);
  auto plain = assign(n, from_integer(mp_integer(1), i));
  // The recognisers have to cope with an ASSIGN that has no code at all.
  auto nil_code = program.add_instruction(ASSIGN);
  nil_code->code.make_nil();
  // One letter more than the real statement: names are compared whole, not by prefix.
  auto other_statement = assign(x, side_effect("prob_coins", b, {from_rational(rationalt(1, 2))}));

  // A declaration without an initial value leaves the variable undetermined and counts as a
  // nondeterministic choice; with a second operand, the initial value 5, it does not.
  auto decl1 = program.add_instruction(DECL);
  decl1->code = code_declt(n);
  auto decl2 = program.add_instruction(DECL);
  decl2->code = code_declt(n);
  decl2->code.copy_to_operands(from_integer(mp_integer(5), i));

  // A fresh instruction's location is nil; these are located.
  auto located = [&](goto_program_instruction_typet kind, const char *user_provided) {
    // A nil location would keep an assertion from counting as a target, so it is first replaced by
    // a real one.
    auto it = program.add_instruction(kind);
    it->location = locationt();
    it->location.set_file("a.c");
    if(user_provided)
      it->location.set("user-provided", user_provided);
    return it;
  };
  // A target has to be an ASSERT with a location that is not nil and user-provided set to 1; each
  // of the four that follow misses one of these.
  auto user = located(ASSERT, "1");
  auto user_false = located(ASSERT, "0");
  auto plain_assert = located(ASSERT, nullptr);
  auto nil_location = program.add_instruction(ASSERT);
  nil_location->location.set("user-provided", "1"); // still nil
  auto user_assume = located(ASSUME, "1");

  // type is what the matching recogniser has to report; it stays empty where none matches.
  struct caset
  {
    goto_programt::targett it;
    bool coin, uniform, ndet, target;
    typet type;
  };
  const std::vector<caset> cases{
    {coin, true, false, false, false, b},
    {uniform, false, true, false, false, i},
    {nondet, false, false, true, false, i},
    {nondet_odd, false, false, true, false, i},
    {plain, false, false, false, false, {}},
    {nil_code, false, false, false, false, {}},
    {other_statement, false, false, false, false, {}},
    {decl1, false, false, true, false, i},
    {decl2, false, false, false, false, {}},
    {user, false, false, false, true, {}},
    {user_false, false, false, false, false, {}},
    {plain_assert, false, false, false, false, {}},
    {nil_location, false, false, false, false, {}},
    {user_assume, false, false, false, false, {}},
  };

  int n_case = 0;
  for(const auto &c : cases)
  {
    SCOPED_TRACE(n_case++);
    // The type is an output written only on a match, which this marker shows: it is put back
    // before each call.
    const typet untouched("untouched");
    typet t = untouched;
    EXPECT_EQ(instrumenter.is_prob_coin(c.it, t), c.coin);
    EXPECT_EQ(t, c.coin ? c.type : untouched);
    t = untouched;
    EXPECT_EQ(instrumenter.is_prob_uniform(c.it, t), c.uniform);
    EXPECT_EQ(t, c.uniform ? c.type : untouched);
    t = untouched;
    EXPECT_EQ(instrumenter.is_prob(c.it, t), c.coin || c.uniform);
    EXPECT_EQ(t, c.coin || c.uniform ? c.type : untouched);
    t = untouched;
    EXPECT_EQ(instrumenter.is_ndet(c.it, t), c.ndet);
    EXPECT_EQ(t, c.ndet ? c.type : untouched);
    EXPECT_EQ(instrumenter.is_target(c.it), c.target);
  }
}

// Both instances share one context. The second must cope with the symbols already there and still
// fill in its own members, with three symbols in the table and not six.
TEST_F(instrumenter_base, add_symbols_twice_keeps_one_of_each)
{
  instrumenter.add_symbols();
  test_instrumentert second(cmdline, context, handler, functions);
  second.add_symbols();

  EXPECT_EQ(context.symbols.size(), 3u);
  EXPECT_EQ(second.probability_symbol.name, "__quorvel::probability");
  EXPECT_EQ(second.mass_symbol.name, "__quorvel::mass");

  struct expectedt
  {
    // i differs from the other two: it is an integer and no lvalue.
    const char *name, *base, *type;
    bool lvalue;
  };
  for(const auto &e : std::vector<expectedt>{{"__quorvel::probability", "probability", "rational", true},
                                             {"__quorvel::mass", "mass", "rational", true},
                                             {"__quorvel::i", "i", "integer", false}})
  {
    SCOPED_TRACE(e.name);
    auto it = context.symbols.find(e.name);
    // Stops here when the name is absent, since the next line reads through the iterator.
    ASSERT_NE(it, context.symbols.end());
    const symbolt &s = it->second;
    EXPECT_EQ(s.base_name, e.base);
    EXPECT_EQ(s.type, typet(e.type));
    EXPECT_TRUE(s.static_lifetime);
    EXPECT_EQ(s.lvalue, e.lvalue);
    EXPECT_TRUE(s.value.is_nil());
    EXPECT_TRUE(s.location.is_nil());
    EXPECT_TRUE(s.module.empty());
    EXPECT_TRUE(s.mode.empty());
    EXPECT_FALSE(s.is_type || s.theorem || s.file_local || s.is_extern);
  }
}

// Steps a variable through the outcomes with the next-assignment and the
// simplifier, as the enumeration does.
std::vector<std::string> enumerate(quorvel_instrumentert &instrumenter,
                                   goto_programt::targett choice)
{
  exprt current, last;
  EXPECT_FALSE(instrumenter.make_first_expr(choice, current));
  EXPECT_FALSE(instrumenter.make_last_expr(choice, last));
  // The first outcome is listed before the loop, so a choice with a single outcome gives one entry
  // and takes no step.
  std::vector<std::string> outcomes{text(current)};
  // The bound of 100 steps ends the loop if the last outcome is never hit.
  for(int guard = 0; guard < 100 && !(current == last); guard++)
  {
    const exprt variable = symbol_exprt("v", current.type());
    code_assignt next;
    EXPECT_FALSE(instrumenter.make_next_assignment(choice, variable, next));
    EXPECT_EQ(next.lhs(), variable);
    exprt value = next.rhs();
    // Two shapes come back. For a uniform choice it is v + 1, where v is replaced by the current
    // outcome, so 2 becomes 2 + 1 and simplifies to 3. For a coin the right side is already the
    // outcome true and is taken as it stands.
    if(static_cast<const exprt &>(value).operands().size() == 2)
    {
      EXPECT_EQ(value.id(), "+");
      EXPECT_EQ(value.type(), variable.type());
      EXPECT_EQ(value.op0(), variable);
      value.op0() = current;
    }
    simplify(value, instrumenter.ns);
    current = value;
    outcomes.push_back(text(current));
  }
  return outcomes;
}

TEST_F(instrumenter_base, outcomes_of_a_coin_and_a_uniform_choice)
{
  const typet i = int_type();
  auto coin = assign(symbol_exprt("x", typet("bool")), coin_rhs(rationalt(1, 3)));
  auto uniform = assign(symbol_exprt("n", i), uniform_rhs(i, 2, 5));
  auto unsigned_uniform = assign(symbol_exprt("u", int_type(8, "unsignedbv")),
                                 uniform_rhs(int_type(8, "unsignedbv"), 0, 2));

  EXPECT_EQ(enumerate(instrumenter, coin), (std::vector<std::string>{"false", "true"}));
  EXPECT_EQ(enumerate(instrumenter, uniform), (std::vector<std::string>{"2", "3", "4", "5"}));
  EXPECT_EQ(enumerate(instrumenter, unsigned_uniform),
            (std::vector<std::string>{"0", "1", "2"}));

  // A coin starts at false and ends at true, so it takes one step.
  exprt first;
  instrumenter.make_first_expr(coin, first);
  EXPECT_EQ(first, false_exprt());
}

TEST_F(instrumenter_base, outcome_builders_refuse_other_instructions)
{
  const typet i = int_type();
  auto plain = assign(symbol_exprt("n", i), from_integer(mp_integer(1), i));
  // The lower bound is there and only the upper one is missing, yet the first outcome is refused
  // too: the choice is checked as a whole.
  auto short_uniform =
    assign(symbol_exprt("n", i), side_effect("prob_uniform", i, {from_integer(mp_integer(1), i)}));

  for(auto it : {plain, short_uniform})
  {
    // A refusal must not write a half-built result.
    const exprt untouched("untouched");
    exprt e = untouched;
    EXPECT_TRUE(instrumenter.make_first_expr(it, e));
    EXPECT_TRUE(instrumenter.make_last_expr(it, e));
    EXPECT_EQ(e, untouched);
  }
  code_assignt next;
  EXPECT_TRUE(instrumenter.make_next_assignment(plain, symbol_exprt("n", i), next));
}

TEST_F(instrumenter_base, replace_prob)
{
  const typet i = int_type();
  exprt rhs = uniform_rhs(i, 1, 3);
  const exprt outcome = symbol_exprt("prres", i);
  // The whole right side is exchanged for the outcome variable, whose type has to match.
  EXPECT_FALSE(instrumenter.replace_prob(rhs, outcome));
  EXPECT_EQ(rhs, outcome);

  // A right side that is no side effect, or whose type differs from the
  // outcome's, is refused and left alone.
  exprt not_side_effect = from_integer(mp_integer(1), i);
  EXPECT_TRUE(instrumenter.replace_prob(not_side_effect, outcome));
  EXPECT_EQ(not_side_effect, from_integer(mp_integer(1), i));
  // A coin yields bool while the outcome is a 32-bit integer.
  exprt other_type = coin_rhs(rationalt(1, 2));
  EXPECT_TRUE(instrumenter.replace_prob(other_type, outcome));
  EXPECT_EQ(other_type, coin_rhs(rationalt(1, 2)));
}

// Stamps the function name on every instruction; the END_FUNCTION also gets it as the identifier
// in its code, the RETURN does not.
TEST_F(instrumenter_base, fix_function_body)
{
  auto ret = program.add_instruction(RETURN);
  ret->code = code_returnt();
  auto end = program.add_instruction(END_FUNCTION);
  instrumenter.fix_function_body(program, "f");
  EXPECT_EQ(ret->function, "f");
  EXPECT_EQ(end->function, "f");
  EXPECT_EQ(end->code.get("identifier"), "f");
  EXPECT_TRUE(ret->code.get("identifier").empty());

  // An empty body has no last instruction to stamp.
  goto_programt empty;
  instrumenter.fix_function_body(empty, "f");
  EXPECT_TRUE(empty.instructions.empty());
}

// check_prob_choice() returns true for a malformed choice and puts the reason in problem; for a
// well-formed one it returns false and problem stays empty.
TEST_F(instrumenter_base, malformed_choices_are_named)
{
  const typet i = int_type();
  const typet b("bool");
  const exprt n = symbol_exprt("n", i);
  const exprt x = symbol_exprt("x", b);

  struct caset
  {
    exprt lhs, rhs;
    std::string problem; // empty: well-formed
  };
  // The limits are inclusive. Coins of probability 0 and 1 are allowed. A uniform choice has upper
  // - lower + 1 outcomes: 1..65536 has exactly the 65536 permitted, 0..65536 one more. The full
  // 32-bit range counts 4294967296, which a 32-bit integer cannot hold, so the count must be taken
  // in a wider type.
  const std::vector<caset> cases{
    {x, coin_rhs(rationalt(1, 3)), ""},
    {x, coin_rhs(rationalt(0)), ""},
    {x, coin_rhs(rationalt(1)), ""},
    {n, uniform_rhs(i, 2, 5), ""},
    {n, uniform_rhs(i, 7, 7), ""},
    {n, uniform_rhs(i, -3, -1), ""},
    {x, side_effect("prob_coin", b, {}), "a coin needs exactly one operand, its probability, but has 0"},
    {x, side_effect("prob_coin", b, {from_rational(rationalt(1, 2)), from_rational(rationalt(1, 2))}),
     "a coin needs exactly one operand, its probability, but has 2"},
    {x, coin_rhs(rationalt(3, 2)), "the probability 3/2 of the coin is not between 0 and 1"},
    {x, coin_rhs(rationalt(-1, 2)), "the probability -1/2 of the coin is not between 0 and 1"},
    {n, coin_rhs(rationalt(1, 2)), "the type of the choice differs from the type of its left side"},
    {n, side_effect("prob_uniform", i, {from_integer(mp_integer(1), i)}),
     "a uniform choice needs exactly two operands, its bounds, but has 1"},
    {n, uniform_rhs(i, 5, 2), "the lower bound 5 of the uniform choice is above its upper bound 2"},
    // Too many outcomes to explore: refused at once rather than enumerated.
    {n, uniform_rhs(i, 1, 65536), ""},
    {n, uniform_rhs(i, 0, 65536),
     "the uniform choice has 65537 outcomes, too many to explore (at most 65536)"},
    {n, uniform_rhs(i, -2147483648L, 2147483647L),
     "the uniform choice has 4294967296 outcomes, too many to explore (at most 65536)"},
    {n,
     side_effect("prob_uniform", i,
                 {from_integer(mp_integer(1), int_type(8)), from_integer(mp_integer(2), i)}),
     "the bounds of a uniform choice must be constants of the type of its left side"},
    {n, side_effect("prob_uniform", i, {from_integer(mp_integer(1), i), n}),
     "the bounds of a uniform choice must be constants of the type of its left side"},
    {symbol_exprt("r", typet("rational")),
     side_effect("prob_uniform", typet("rational"),
                 {from_rational(rationalt(1)), from_rational(rationalt(2))}),
     "the left side of a uniform choice must be of an integer type"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.rhs.pretty());
    // Every case is a new instruction at the end of the same program, and problem starts out empty
    // each time.
    auto it = assign(c.lhs, c.rhs);
    std::string problem;
    EXPECT_EQ(instrumenter.check_prob_choice(it, problem), !c.problem.empty());
    EXPECT_EQ(problem, c.problem);
  }

  // A plain assignment is no choice, so there is nothing malformed to report.
  auto plain = assign(n, n);
  std::string problem;
  EXPECT_FALSE(instrumenter.check_prob_choice(plain, problem));
}
}
