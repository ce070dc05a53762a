// Differential test of invariant propagation against concrete runs: small
// random loop-free programs over 8-bit signed and unsigned variables (with
// C's promotion to 32-bit int, wrap-around and narrowing casts) are run for
// every value of their two inputs; no assertion that the propagation
// discharges may fail on any run. A run goes on past a failed assertion and
// stops at a false assumption.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <examples/program_builder.h>
#include <pointer-analysis/invariant_propagation.h>
#include <pointer-analysis/value_sets.h>
#include <util/arith_tools.h>
#include <util/namespace.h>

namespace
{
class no_value_setst : public value_setst
{
public:
  void get_values(goto_programt::const_targett, const exprt &, std::list<exprt> &) override {}
};

struct typeinfot
{
  unsigned width = 0; // 0: bool
  bool is_signed = false;
};

const typeinfot s8{8, true}, u8{8, false}, s32{32, true}, boolean{0, false};

bool same(const typeinfot &a, const typeinfot &b)
{
  return a.width == b.width && a.is_signed == b.is_signed;
}

typet to_type(const typeinfot &t)
{
  return t.width == 0 ? program_buildert::bool_type()
                      : program_buildert::int_type(t.width, t.is_signed);
}

// The value of v in type t: wrapped into the type's range.
int64_t normalise(int64_t v, const typeinfot &t)
{
  if(t.width == 0)
    return v != 0;
  const uint64_t mask = t.width == 64 ? ~uint64_t(0) : (uint64_t(1) << t.width) - 1;
  uint64_t bits = uint64_t(v) & mask;
  if(t.is_signed && (bits >> (t.width - 1)) != 0)
    return int64_t(bits | ~mask);
  return int64_t(bits);
}

std::string type_text(const typeinfot &t)
{
  if(t.width == 0)
    return "bool";
  return (t.is_signed ? "s" : "u") + std::to_string(t.width);
}

// Variables: a (s8) and b (u8) are the inputs; c (s8), d (u8) and e (s32)
// are set from them at the start.
const std::vector<typeinfot> var_types{s8, u8, s8, u8, s32};
const char *const var_names[] = {"a", "b", "c", "d", "e"};

struct termt
{
  // "var", "const", "unary-", "typecast", a binary operator, a comparison,
  // "not", "and", "or"
  std::string id;
  typeinfot type;
  int var = 0;
  int64_t value = 0;
  std::vector<termt> ops;
  mutable int code = -1; // id as an index into `ids`, found on first use

  static int code_of(const std::string &id)
  {
    static const char *const ids[] = {"var",    "const", "unary-", "typecast", "not",      "and",
                                      "or",     "+",     "-",      "*",        "bitand",   "bitor",
                                      "bitxor", "<=",    "<",      ">=",       ">",        "=",
                                      "notequal"};
    for(int i = 0; i < 19; i++)
      if(id == ids[i])
        return i;
    ADD_FAILURE() << "unknown term " << id;
    return 18;
  }

  int64_t eval(const std::vector<int64_t> &vars) const
  {
    if(code < 0)
      code = code_of(id);

    switch(code)
    {
    case 0:
      return vars[var];
    case 1:
      return value;
    case 2:
      return normalise(-ops[0].eval(vars), type);
    case 3:
      return normalise(ops[0].eval(vars), type);
    case 4:
      return !ops[0].eval(vars);
    case 5:
      return ops[0].eval(vars) && ops[1].eval(vars);
    case 6:
      return ops[0].eval(vars) || ops[1].eval(vars);
    }

    const int64_t x = ops[0].eval(vars), y = ops[1].eval(vars);
    switch(code)
    {
    case 7:
      return normalise(x + y, type);
    case 8:
      return normalise(x - y, type);
    case 9:
      return normalise(x * y, type);
    case 10:
      return normalise(x & y, type);
    case 11:
      return normalise(x | y, type);
    case 12:
      return normalise(x ^ y, type);
    case 13:
      return x <= y;
    case 14:
      return x < y;
    case 15:
      return x >= y;
    case 16:
      return x > y;
    case 17:
      return x == y;
    default:
      return x != y;
    }
  }

  exprt to_expr(const std::vector<symbol_exprt> &symbols) const
  {
    if(id == "var")
      return symbols[var];
    if(id == "const")
    {
      if(type.width == 0)
      {
        exprt c("constant", to_type(type));
        c.set("value", value ? "true" : "false");
        return c;
      }
      return from_integer(mp_integer(value), to_type(type));
    }
    exprt e(id == "unary-" ? std::string("unary-") : id, to_type(type));
    for(const termt &op : ops)
      e.copy_to_operands(op.to_expr(symbols));
    return e;
  }

  std::string text() const
  {
    if(id == "var")
      return var_names[var];
    if(id == "const")
      return std::to_string(value);
    std::string s = "(" + id;
    if(id == "typecast")
      s += " " + type_text(type);
    for(const termt &op : ops)
      s += " " + op.text();
    return s + ")";
  }
};

struct instructiont
{
  std::string kind; // "assign", "assume", "assert", "goto", "label"
  int var = 0;      // assigned variable
  int label = 0;    // jump target, or the label placed
  termt term;       // right side or condition
};

class generatort
{
public:
  explicit generatort(unsigned seed) : random(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  termt var(int v)
  {
    termt t;
    t.id = "var";
    t.var = v;
    t.type = var_types[v];
    return t;
  }

  termt constant(const typeinfot &type)
  {
    static const int64_t interesting[] = {0, 1, 2, 3, 7, 8, -1, -3, -4, 127, -128, 128, 255, 100};
    termt t;
    t.id = "const";
    t.type = type;
    const int64_t v = pick(3) == 0 ? int64_t(pick(512) - 256) : interesting[pick(14)];
    t.value = normalise(v, type);
    return t;
  }

  termt cast(const typeinfot &type, termt op)
  {
    if(same(op.type, type))
      return op;
    termt t;
    t.id = "typecast";
    t.type = type;
    t.ops.push_back(std::move(op));
    return t;
  }

  termt binary(const std::string &id, const typeinfot &type, termt x, termt y)
  {
    termt t;
    t.id = id;
    t.type = type;
    t.ops.push_back(std::move(x));
    t.ops.push_back(std::move(y));
    return t;
  }

  // A value of the type: variables, constants, casts and arithmetic, in the
  // type itself (wrapping at its width) or promoted to s32 as C does.
  termt value(const typeinfot &type, int depth)
  {
    const int choice = depth <= 0 ? pick(2) : pick(7);
    if(choice == 0)
      return cast(type, var(pick(int(var_types.size()))));
    if(choice == 1)
      return constant(type);
    if(choice == 2)
    {
      termt t;
      t.id = "unary-";
      t.type = type;
      t.ops.push_back(value(type, depth - 1));
      return t;
    }
    static const char *const ops[] = {"+", "-", "*", "bitand", "bitor", "bitxor", "bitand"};
    const std::string op = ops[pick(7)];
    if(choice == 3 && type.width == 8)
    {
      // as C computes it: both operands promoted, the result cast back
      termt sum = binary(op, s32, cast(s32, value(type, depth - 1)), cast(s32, value(type, depth - 1)));
      return cast(type, std::move(sum));
    }
    if(choice == 4)
    {
      static const typeinfot others[] = {s8, u8, s32};
      return cast(type, value(others[pick(3)], depth - 1));
    }
    return binary(op, type, value(type, depth - 1), value(type, depth - 1));
  }

  termt comparison(int depth)
  {
    static const typeinfot types[] = {s8, u8, s32, s32};
    static const char *const ids[] = {"<=", "<", ">=", ">", "=", "notequal"};
    const typeinfot type = types[pick(4)];
    return binary(ids[pick(6)], boolean, value(type, depth), value(type, depth));
  }

  termt condition(int depth)
  {
    const int choice = pick(10);
    if(choice == 0)
    {
      termt t;
      t.id = "not";
      t.type = boolean;
      t.ops.push_back(condition(depth));
      return t;
    }
    if(choice == 1)
      return binary(pick(2) ? "and" : "or", boolean, condition(depth), condition(depth));
    if(choice == 2)
    {
      // a number as a condition: true when not zero
      static const typeinfot types[] = {s8, u8, s32};
      return cast(boolean, value(types[pick(3)], depth));
    }
    return comparison(depth);
  }

  std::vector<instructiont> program()
  {
    std::vector<instructiont> result;
    for(int v = 2; v < int(var_types.size()); v++)
      result.push_back(assign(v, 2));

    int labels = 0;
    std::vector<int> open; // jumps whose label is still to be placed
    const int length = 4 + pick(8);
    for(int i = 0; i < length; i++)
    {
      const int kind = pick(10);
      if(kind < 4)
        result.push_back(assign(pick(int(var_types.size())), 2));
      else if(kind < 6)
      {
        instructiont assume;
        assume.kind = "assume";
        assume.term = condition(1);
        result.push_back(assume);
      }
      else if(kind < 9)
      {
        instructiont assertion;
        assertion.kind = "assert";
        assertion.term = condition(pick(2));
        result.push_back(assertion);
      }
      else
      {
        instructiont jump;
        jump.kind = "goto";
        jump.label = labels++;
        jump.term = condition(1);
        result.push_back(jump);
        open.push_back(jump.label);
      }

      if(!open.empty() && pick(3) == 0)
      {
        instructiont label;
        label.kind = "label";
        label.label = open.back();
        open.pop_back();
        result.push_back(label);
      }
    }

    while(!open.empty())
    {
      instructiont label;
      label.kind = "label";
      label.label = open.back();
      open.pop_back();
      result.push_back(label);
    }
    return result;
  }

private:
  std::mt19937 random;

  instructiont assign(int v, int depth)
  {
    instructiont i;
    i.kind = "assign";
    i.var = v;
    i.term = value(var_types[v], depth);
    return i;
  }
};

std::string program_text(const std::vector<instructiont> &program)
{
  std::ostringstream out;
  for(const instructiont &i : program)
  {
    if(i.kind == "assign")
      out << "  " << var_names[i.var] << " := " << i.term.text() << "\n";
    else if(i.kind == "label")
      out << "L" << i.label << ":\n";
    else if(i.kind == "goto")
      out << "  IF " << i.term.text() << " GOTO L" << i.label << "\n";
    else
      out << "  " << i.kind << " " << i.term.text() << "\n";
  }
  return out.str();
}

// Which assertions (by their place in the program) the propagation
// discharges.
std::vector<bool> discharged_assertions(const std::vector<instructiont> &program)
{
  program_buildert b;
  std::vector<symbol_exprt> symbols;
  for(std::size_t v = 0; v < var_types.size(); v++)
    symbols.push_back(b.global(var_names[v], to_type(var_types[v])));

  b.begin_function("main");
  std::vector<goto_programt::targett> assertions(program.size());
  for(std::size_t n = 0; n < program.size(); n++)
  {
    const instructiont &i = program[n];
    const exprt e = i.term.to_expr(symbols);
    if(i.kind == "assign")
      b.assign(symbols[i.var], e);
    else if(i.kind == "assume")
      b.assume(e);
    else if(i.kind == "assert")
      assertions[n] = b.user_assert(e);
    else if(i.kind == "goto")
      b.jump("L" + std::to_string(i.label), e);
    else
      b.label("L" + std::to_string(i.label));
  }
  b.end_function();

  namespacet ns(b.context);
  no_value_setst value_sets;
  invariant_propagationt propagation(ns, value_sets);
  propagation(b.functions);
  propagation.simplify(b.functions);

  std::vector<bool> result(program.size(), false);
  for(std::size_t n = 0; n < program.size(); n++)
    if(program[n].kind == "assert")
      result[n] = assertions[n]->guard.is_true();
  return result;
}

// The first input on which a discharged assertion fails, as a text; empty
// when there is none.
std::string failing_run(const std::vector<instructiont> &program, const std::vector<bool> &discharged)
{
  for(int64_t a = -128; a < 128; a++)
    for(int64_t b = 0; b < 256; b++)
    {
      std::vector<int64_t> vars{a, b, 0, 0, 0};
      for(std::size_t pc = 0; pc < program.size(); pc++)
      {
        const instructiont &i = program[pc];
        if(i.kind == "assign")
          vars[i.var] = i.term.eval(vars);
        else if(i.kind == "assume")
        {
          if(!i.term.eval(vars))
            break;
        }
        else if(i.kind == "assert")
        {
          if(discharged[pc] && !i.term.eval(vars))
            return "a=" + std::to_string(a) + " b=" + std::to_string(b) +
                   ": the discharged assertion at " + std::to_string(pc) + " fails";
        }
        else if(i.kind == "goto" && i.term.eval(vars))
        {
          while(!(program[pc].kind == "label" && program[pc].label == i.label))
            pc++;
        }
      }
    }
  return "";
}
} // namespace

TEST(invariant_propagation_differential, discharged_assertions_hold_on_every_run)
{
  generatort generator(20261214);
  unsigned discharged_reachable = 0;

  for(int n = 0; n < 100; n++)
  {
    const std::vector<instructiont> program = generator.program();
    const std::vector<bool> discharged = discharged_assertions(program);

    bool any = false;
    for(bool d : discharged)
      any = any || d;
    if(!any)
      continue;

    const std::string failure = failing_run(program, discharged);
    EXPECT_EQ(failure, "") << "program " << n << ":\n" << program_text(program);
    discharged_reachable++;
  }

  // The programs must exercise the propagation, not only its misses.
  EXPECT_GT(discharged_reachable, 10u);
}

// The rules that fail under wrap-around or signed values, each on its own
// program; the table holds the assertion's fate as well.
TEST(invariant_propagation_differential, rules_under_signed_values)
{
  generatort g(1);
  auto var = [&g](int v) { return g.var(v); };
  auto num = [&g](int64_t v, const typeinfot &t) {
    termt c = g.constant(t);
    c.value = v;
    return c;
  };
  auto rel = [&g](const char *id, termt x, termt y) { return g.binary(id, boolean, x, y); };
  auto assign = [](int v, termt t) {
    instructiont i;
    i.kind = "assign";
    i.var = v;
    i.term = std::move(t);
    return i;
  };
  auto assume = [](termt t) {
    instructiont i;
    i.kind = "assume";
    i.term = std::move(t);
    return i;
  };
  auto assertion = [](termt t) {
    instructiont i;
    i.kind = "assert";
    i.term = std::move(t);
    return i;
  };

  struct caset
  {
    const char *name;
    std::vector<instructiont> program;
    bool discharged;
  };

  const std::vector<caset> cases{
    // c := a & 7 with a possibly negative: c <= a is false for a = -3
    {"signed bitand",
     {assign(2, g.binary("bitand", s8, var(0), num(7, s8))), assertion(rel("<=", var(2), var(0)))},
     false},
    // with a known non-negative the rule holds
    {"non-negative bitand",
     {assume(rel("<=", num(0, s8), var(0))), assign(2, g.binary("bitand", s8, var(0), num(7, s8))),
      assertion(rel("<=", var(2), var(0)))},
     true},
    // unsigned operands: always
    {"unsigned bitand",
     {assign(3, g.binary("bitand", u8, var(1), num(7, u8))), assertion(rel("<=", var(3), var(1)))},
     true},
    // a failed assertion does not stop the run: a <= 5 may be false after it
    {"an assertion teaches nothing",
     {assertion(rel("<=", var(0), num(5, s8))), assertion(rel("<=", var(0), num(10, s8)))},
     false},
    // 127 + 1 wraps in 8 bits
    {"wrap-around of a known value",
     {assign(0, num(127, s8)), assign(0, g.binary("+", s8, var(0), num(1, s8))),
      assertion(rel("<", var(0), num(0, s8)))},
     true},
  };

  for(const caset &c : cases)
  {
    const std::vector<bool> discharged = discharged_assertions(c.program);
    EXPECT_EQ(discharged.back(), c.discharged) << c.name << "\n" << program_text(c.program);
    EXPECT_EQ(failing_run(c.program, discharged), "") << c.name;
  }
}
