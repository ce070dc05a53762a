// The update of the path probability at a choice: the inserted code, its
// factors and their reciprocals, the single conditional assignment of
// "--do-ifs", and exact restoration for every outcome.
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

// The tests call the building methods themselves, so instrument() is stubbed to do nothing.
class test_instrumentert : public quorvel_instrumentert
{
public:
  using quorvel_instrumentert::quorvel_instrumentert;
  bool instrument(rationalt &) override { return false; }
};

typet int_type(const char *kind = "signedbv")
{
  typet t(kind);
  t.set("width", 32);
  return t;
}

// Holds a program with a choice between two SKIPs. Members are initialised in the order declared,
// and the instrumenter is built from cmdline, context, handler and functions, so it must stay
// below them.
struct fixturet
{
  cmdlinet cmdline;
  contextt context;
  collecting_handlert handler;
  goto_functionst functions;
  test_instrumentert instrumenter;
  goto_programt program;
  // Set by set_choice(), which has to run before update() and inserted(): code is inserted after
  // before and ends at choice.
  goto_programt::targett choice, before, after;

  explicit fixturet(const std::vector<std::string> &options = {})
    : cmdline(command_line(options)), instrumenter(cmdline, context, handler, functions)
  {
    // The update code assigns to the probability symbol, whose name and type are filled in here,
    // so this must come before update().
    instrumenter.add_symbols();
  }

  // before; choice; after
  void set_choice(const exprt &lhs, const exprt &rhs)
  {
    before = program.add_instruction(SKIP);
    choice = program.add_instruction(ASSIGN);
    choice->code = code_assignt(lhs, rhs);
    after = program.add_instruction(SKIP);
  }

  void coin(const rationalt &p)
  {
    exprt rhs("sideeffect", typet("bool"));
    rhs.set("statement", "prob_coin");
    rhs.copy_to_operands(from_rational(p));
    set_choice(symbol_exprt("v", typet("bool")), rhs);
  }

  // Both bounds can be drawn: 2 and 5 stand for the four outcomes 2, 3, 4 and 5.
  void uniform(const typet &type, long lower, long upper)
  {
    exprt rhs("sideeffect", type);
    rhs.set("statement", "prob_uniform");
    rhs.copy_to_operands(from_integer(mp_integer(lower), type),
                         from_integer(mp_integer(upper), type));
    set_choice(symbol_exprt("v", type), rhs);
  }

  // Returns true on refusal and false on success, as the instrumenter does. The default outcome is
  // the boolean v of coin(); tests of a uniform choice pass v with its own type.
  bool update(bool inverse, const exprt &outcome = symbol_exprt("v", typet("bool")))
  {
    return instrumenter.make_prob_update_code(choice, outcome, inverse, program, before);
  }

  // The inserted instructions: everything between `before` and the choice.
  std::string inserted() const
  {
    // The copied jumps still point into program, while the printed text numbers targets by their
    // position in the copy. Instruction k of the original and of the copy therefore get the same
    // index in from and to.
    goto_programt copy;
    for(auto it = std::next(before); it != choice; ++it)
      copy.instructions.push_back(*it);
    // Re-point targets into the copy by position.
    std::vector<goto_programt::targett> from, to;
    for(auto it = std::next(before); it != choice; ++it)
      from.push_back(it);
    for(auto it = copy.instructions.begin(); it != copy.instructions.end(); ++it)
      to.push_back(it);
    // A target that names original instruction k is turned to copy k, so the jump over the first
    // assignment prints as GOTO 3.
    for(auto &i : copy.instructions)
      for(auto &t : i.targets)
        for(std::size_t k = 0; k < from.size(); k++)
          if(t == from[k])
            t = to[k];
    return text(copy);
  }
};

TEST(prob_update, coin_without_do_ifs)
{
  struct caset
  {
    bool inverse;
    const char *expected;
  };
  // With p = 1/3 the branch for true multiplies by 1/3 and the one for false by 1 - 1/3 = 2/3; the
  // inverse takes the reciprocals 3 and 3/2. The jump at 2 keeps a true outcome from running the
  // second assignment as well.
  for(const auto &c : std::vector<caset>{
        {false, "0 IF !v GOTO 3\n"
                "1 probability := (probability * 1/3)\n"
                "2 GOTO 4\n"
                "3 probability := (probability * 2/3)\n"
                "4 LOCATION\n"},
        {true, "0 IF !v GOTO 3\n"
               "1 probability := (probability * 3)\n"
               "2 GOTO 4\n"
               "3 probability := (probability * 3/2)\n"
               "4 LOCATION\n"}})
  {
    SCOPED_TRACE(c.inverse);
    fixturet f;
    f.coin(rationalt(1, 3));
    EXPECT_FALSE(f.update(c.inverse));
    EXPECT_EQ(f.inserted(), c.expected);
    // The code stands between the position and what followed it.
    EXPECT_EQ(std::next(f.before, 6), f.choice);
    // The LOCATION is the target of the jump at 2, so both branches meet inside the inserted code
    // and fall through to the choice.
    EXPECT_TRUE(std::next(f.before, 5)->is_location());
    for(auto it = std::next(f.before); it != f.choice; ++it)
    {
      EXPECT_EQ(it->location, f.instrumenter.instrumenter_location);
      EXPECT_TRUE(it->event.empty());
      if(it->is_goto())
      {
        EXPECT_TRUE(it->code.is_nil());
      }
      if(it->is_assign())
      {
        EXPECT_TRUE(it->guard.is_nil());
      }
      if(it->is_location())
      {
        EXPECT_TRUE(it->guard.is_true());
      }
    }
    // The product is typed with the probability symbol's type.
    EXPECT_EQ(std::next(f.before, 2)->code.op1().type(), typet("rational"));
  }
}

TEST(prob_update, coin_with_do_ifs)
{
  for(bool inverse : {false, true})
  {
    fixturet f({"--do-ifs"});
    f.coin(rationalt(1, 3));
    EXPECT_FALSE(f.update(inverse));
    EXPECT_EQ(f.inserted(), inverse ? "0 probability := (probability * (v ? 3 : 3/2))\n"
                                    : "0 probability := (probability * (v ? 1/3 : 2/3))\n");
    // op1 of the assignment is the product, and op1 of the product is the factor.
    const exprt &c = std::next(f.before)->code.op1().op1();
    EXPECT_EQ(c.id(), "if");
    EXPECT_EQ(c.type(), typet("rational"));
  }
}

// Every outcome has the same factor, one over the number of outcomes upper - lower + 1, so a
// single assignment without a test of v is enough: -2..2 has 2 + 2 + 1 = 5 outcomes and an inverse
// factor of 5, and 7..7 has one.
TEST(prob_update, uniform_choices)
{
  struct caset
  {
    const char *kind;
    long lower, upper;
    bool inverse;
    const char *expected;
  };
  for(const auto &c : std::vector<caset>{
        {"signedbv", 2, 5, false, "0 probability := (probability * 1/4)\n"},
        {"signedbv", 2, 5, true, "0 probability := (probability * 4)\n"},
        {"signedbv", 7, 7, false, "0 probability := (probability * 1)\n"},
        {"signedbv", 7, 7, true, "0 probability := (probability * 1)\n"},
        {"unsignedbv", 0, 9, false, "0 probability := (probability * 1/10)\n"},
        {"signedbv", -2, 2, true, "0 probability := (probability * 5)\n"}})
  {
    SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper));
    // --do-ifs changes nothing for uniform choices.
    for(bool do_ifs : {false, true})
    {
      fixturet f(do_ifs ? std::vector<std::string>{"--do-ifs"} : std::vector<std::string>{});
      f.uniform(int_type(c.kind), c.lower, c.upper);
      EXPECT_FALSE(f.update(c.inverse, symbol_exprt("v", int_type(c.kind))));
      EXPECT_EQ(f.inserted(), c.expected);
    }
  }
}

TEST(prob_update, nothing_for_what_cannot_be_expressed)
{
  // Both directions must be refused before anything is inserted: the size is taken first and has
  // to hold after the two calls.
  auto unchanged = [](fixturet &f, const exprt &outcome) {
    const std::size_t size = f.program.instructions.size();
    EXPECT_TRUE(f.update(false, outcome));
    EXPECT_TRUE(f.update(true, outcome));
    EXPECT_EQ(f.program.instructions.size(), size);
  };

  {
    // A uniform choice over a floating-point or pointer left side.
    for(const char *kind : {"floatbv", "pointer"})
    {
      fixturet f;
      typet t(kind);
      t.set("width", 32);
      exprt rhs("sideeffect", t);
      rhs.set("statement", "prob_uniform");
      exprt lb("constant", t), ub("constant", t);
      lb.set("value", "0");
      ub.set("value", "1");
      rhs.copy_to_operands(lb, ub);
      f.set_choice(symbol_exprt("v", t), rhs);
      unchanged(f, symbol_exprt("v", t));
    }
  }
  {
    // A plain assignment and a nondeterministic choice.
    fixturet f;
    f.set_choice(symbol_exprt("v", int_type()), from_integer(mp_integer(1), int_type()));
    unchanged(f, symbol_exprt("v", int_type()));
    exprt nondet("sideeffect", int_type());
    nondet.set("statement", "nondet");
    f.choice->code.op1() = nondet;
    unchanged(f, symbol_exprt("v", int_type()));
  }
  {
    // Malformed choices are refused without stopping the program: bounds
    // out of order, of another type, a coin without its probability.
    fixturet f;
    f.uniform(int_type(), 5, 2);
    unchanged(f, symbol_exprt("v", int_type()));
    // The bounds are now 1 and 2, in order, but the lower one is of type integer while the upper
    // one is still signedbv.
    f.choice->code.op1().op0() = from_integer(mp_integer(1), typet("integer"));
    unchanged(f, symbol_exprt("v", int_type()));
    // This appends a fresh choice and moves the iterators to it, so the broken uniform choice
    // stays in the program but is no longer the one tested.
    f.coin(rationalt(1, 2));
    f.choice->code.op1().operands().clear();
    unchanged(f, symbol_exprt("v", typet("bool")));
  }
}

// The outcome variable v replaced by a constant, then simplified.
exprt evaluate(exprt e, bool outcome, const namespacet &ns)
{
  struct substitutet
  {
    bool outcome;
    void operator()(exprt &e) const
    {
      // A replaced symbol is not searched further; everything else is walked down to its leaves,
      // so !v and v ? 3 : 3/2 are both covered.
      if(e.id() == "symbol" && e.get("identifier") == "v")
        e = outcome ? exprt(true_exprt()) : exprt(false_exprt());
      else if(e.has_operands())
        for(auto &op : e.operands())
          (*this)(op);
    }
  };
  substitutet{outcome}(e);
  simplify(e, ns);
  return e;
}

// The path probability after the inserted code has run from `start` with
// the outcome held in v, by interpreting the inserted instructions.
rationalt apply(fixturet &f, const rationalt &start, bool outcome)
{
  // The running value stands for the probability symbol, so only the factors are evaluated. The
  // loop ends at the choice, which holds only while the jumps lead forward within the inserted
  // code.
  rationalt probability = start;
  for(auto it = std::next(f.before); it != f.choice;)
  {
    if(it->is_goto())
    {
      // With v fixed the guard has to simplify to a constant; for a false outcome !v becomes true
      // and the jump to the second assignment is taken.
      const exprt guard = evaluate(it->guard, outcome, f.instrumenter.ns);
      EXPECT_TRUE(guard.is_true() || guard.is_false()) << guard.pretty();
      if(guard.is_true())
      {
        // The jump sets the iterator itself and has to skip the increment below, or the target
        // instruction would be passed over.
        it = it->targets.front();
        continue;
      }
    }
    else if(it->is_assign())
    {
      // Relies on the shape probability * factor: the second operand of the product is the factor.
      const exprt factor = evaluate(it->code.op1().op1(), outcome, f.instrumenter.ns);
      rationalt value;
      EXPECT_FALSE(to_rational(factor, value)) << factor.pretty();
      probability *= value;
    }
    ++it;
  }
  return probability;
}

TEST(prob_update, forward_then_inverse_restores_exactly)
{
  const rationalt start(5, 7);
  for(bool do_ifs : {false, true})
  {
    for(const rationalt &p : {rationalt(1, 3), rationalt(2, 5), rationalt(99, 100)})
    {
      for(bool outcome : {false, true})
      {
        // Each direction gets a fixture of its own, as apply() runs everything between before and
        // the choice.
        fixturet forward(do_ifs ? std::vector<std::string>{"--do-ifs"} : std::vector<std::string>{});
        forward.coin(p);
        forward.update(false);
        fixturet back(do_ifs ? std::vector<std::string>{"--do-ifs"} : std::vector<std::string>{});
        back.coin(p);
        back.update(true);
        const rationalt taken = apply(forward, start, outcome);
        // With p = 1/3, 5/7 becomes 5/21 for true and 10/21 for false; the inverse factors 3 and
        // 3/2 bring both back to 5/7.
        EXPECT_EQ(taken, start * (outcome ? p : rationalt(1) - p));
        EXPECT_EQ(apply(back, taken, outcome), start);
      }
    }
  }
}

TEST(prob_update, certain_coins_divide_by_nothing)
{
  // A coin of probability 0 or 1 has an outcome of probability zero, which
  // the enumeration never takes; its reciprocal is written as 1 instead of
  // a division by zero, and the other outcome restores exactly.
  for(bool do_ifs : {false, true})
  {
    for(const rationalt &p : {rationalt(0), rationalt(1)})
    {
      fixturet back(do_ifs ? std::vector<std::string>{"--do-ifs"} : std::vector<std::string>{});
      back.coin(p);
      EXPECT_FALSE(back.update(true));
      for(auto it = std::next(back.before); it != back.choice; ++it)
      {
        if(!it->is_assign())
          continue;
        std::string t = text(it->code);
        EXPECT_EQ(t.find("/ 0"), std::string::npos) << t;
        // Both reciprocals are the whole number 1 here, one exact and one substituted, so no
        // fraction may be printed at all.
        EXPECT_EQ(t.find("/"), std::string::npos) << t;
      }
      // The one outcome that can occur: true for p = 1, false for p = 0. The other is left out, as
      // its forward factor 0 could not be undone.
      const bool possible = p == rationalt(1);
      fixturet forward(do_ifs ? std::vector<std::string>{"--do-ifs"} : std::vector<std::string>{});
      forward.coin(p);
      forward.update(false);
      EXPECT_EQ(apply(back, apply(forward, rationalt(1, 2), possible), possible), rationalt(1, 2));
    }
  }
}

TEST(prob_update, prob_expr)
{
  fixturet f;
  f.coin(rationalt(1, 4));
  symbolt outcome;
  outcome.name = "v";
  outcome.type = typet("bool");
  exprt e;
  EXPECT_FALSE(f.instrumenter.make_prob_expr({"main", f.choice}, outcome, e));
  EXPECT_EQ(text(e), "(v ? 1/4 : 3/4)");

  fixturet g;
  g.uniform(int_type(), 1, 6);
  // The outcome plays no part in a uniform probability, so the boolean v can be reused here, and
  // 1..6 gives 1/6.
  EXPECT_FALSE(g.instrumenter.make_prob_expr({"main", g.choice}, outcome, e));
  EXPECT_EQ(e, from_rational(rationalt(1, 6)));

  // before is a SKIP, so there is no choice to read; the refusal must leave the caller's
  // expression alone.
  const exprt untouched("untouched");
  e = untouched;
  EXPECT_TRUE(g.instrumenter.make_prob_expr({"main", g.before}, outcome, e));
  EXPECT_EQ(e, untouched);
}
}
