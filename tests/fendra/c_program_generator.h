// A generator of deterministic C programs for differential runs of the
// checker against the host's C compiler, with what it takes to run them on
// both sides.
//
// A program is made from a seed and a set of families: integers of the
// eight C widths (always), `float` and `double` (arithmetic, comparisons,
// conversions to and from the integers), aggregates (structs with nested
// structs and arrays inside, multi-dimensional arrays, struct assignment,
// indices computed from the program's values), pointers within one object
// (arithmetic, comparison, subtraction, writes through them, pointers to
// structs), and calls (functions taking and returning structs, recursion
// of a depth fixed by a constant argument), and bytes (the bytes of numbers
// read and written through character pointers), and short circuits (values
// of `&&', `||' and `?:' whose later operands would divide by zero or write
// a variable if they ran where C skips them). The same seed and families
// give the same program.
//
// The programs have no undefined behaviour, by construction: every index is
// reduced modulo its bound, pointers move only by amounts that keep them
// inside their array, integer arithmetic is done in unsigned types and
// converted back (a wrap the data model defines), divisors are forced
// non-zero, shift counts below 16, a floating-point value is converted to
// an integer type only behind a test that it is in range (a NaN fails the
// test), every variable is initialised where it is declared, and functions
// write nothing but their own parameters and locals, so the order in which
// C evaluates operands does not matter. Floating-point arithmetic is IEEE
// with rounding to nearest (the host's SSE arithmetic; overflow gives
// infinities, 0/0 a NaN).
//
// Every scalar the program leaves in main's scope (variables, each array
// element, each struct member, each pointer's offset in its array) is an
// observable: the native run prints them, and the checked program asserts
// the printed values. The data model differences between the host and the
// checker's 32-bit model (pointer and `long` widths, struct padding) are
// never observed: there is no `long`, no `sizeof`, and pointer differences
// are widened to `long long`.
//
// Costs: generation is linear in the program; a native run is one gcc
// invocation.
#ifndef QUORVEL_TESTS_FENDRA_C_PROGRAM_GENERATOR_H
#define QUORVEL_TESTS_FENDRA_C_PROGRAM_GENERATOR_H

#include <tests/fendra/c_verdict_util.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace c_generation
{
struct scalart
{
  const char *name;
  bool is_float;
  // Exclusive bounds of the values whose conversion to this integer type is
  // defined (truncation toward zero lands inside the type).
  const char *low, *high;
};

inline const std::vector<scalart> &scalars()
{
  static const std::vector<scalart> table{
    {"signed char", false, "-129.0", "128.0"},
    {"unsigned char", false, "-1.0", "256.0"},
    {"short", false, "-32769.0", "32768.0"},
    {"unsigned short", false, "-1.0", "65536.0"},
    {"int", false, "-2147483649.0", "2147483648.0"},
    {"unsigned int", false, "-1.0", "4294967296.0"},
    // -2^63 itself is left out: the literal one below it is not a double.
    {"long long", false, "-9223372036854775808.0", "9223372036854775808.0"},
    {"unsigned long long", false, "-1.0", "18446744073709551616.0"},
    {"float", true, "", ""},
    {"double", true, "", ""},
  };
  return table;
}
constexpr std::size_t integer_scalars = 8;
constexpr std::size_t long_long_scalar = 6;

struct familiest
{
  bool floats = false;
  bool aggregates = false;
  bool pointers = false;
  bool calls = false;
  // The bytes of numbers read and written through character pointers.
  bool bytes = false;
  // Values of `&&', `||' and `?:' whose later operands divide by what may
  // be zero and write a variable.
  bool short_circuits = false;
};

struct observablet
{
  std::string expression;
  std::size_t scalar;
};

struct programt
{
  std::string definitions; // types, globals and functions
  std::string body;        // main's statements
  std::vector<observablet> observables;

  // The program that prints every observable, one per line: integers as
  // unsigned long long, floating-point values by printf's "%.17g" (which
  // reads back exactly).
  std::string native_text() const
  {
    std::string text = "#include <stdio.h>\n" + definitions + "int main(void)\n{\n" + body;
    for(const observablet &o : observables)
      text += scalars()[o.scalar].is_float
                ? "  printf(\"%.17g\\n\", (double)(" + o.expression + "));\n"
                : "  printf(\"%llu\\n\", (unsigned long long)(" + o.expression + "));\n";
    return text + "  return 0;\n}\n";
  }

  // The program that asserts every observable has the value the native run
  // printed; the assertion of observable `changed` (when given) is made
  // false: an integer is off by one, a floating-point test is negated.
  std::string checked_text(const std::vector<std::string> &printed,
                           std::optional<std::size_t> changed) const
  {
    std::string text = definitions + "int main(void)\n{\n" + body;
    for(std::size_t i = 0; i < observables.size(); i++)
    {
      const observablet &o = observables[i];
      const bool change = changed && *changed == i;
      std::string condition;
      if(scalars()[o.scalar].is_float)
      {
        condition = float_condition(o.expression, printed[i]);
        if(change)
          condition = "!(" + condition + ")";
      }
      else
      {
        unsigned long long v = std::stoull(printed[i]);
        if(change)
          v++;
        condition = o.expression + " == (" + scalars()[o.scalar].name + ")" + std::to_string(v) +
                    "ULL";
      }
      text += "  assert(" + condition + ");\n";
    }
    return text + "  return 0;\n}\n";
  }

private:
  // A test that `x` is exactly the value printed by "%.17g": NaNs by their
  // inequality, infinities beyond the largest double, zeros by their sign.
  static std::string float_condition(const std::string &x, const std::string &printed)
  {
    if(printed == "nan" || printed == "-nan")
      return x + " != " + x;
    if(printed == "inf")
      return x + " > 1.7976931348623157e308";
    if(printed == "-inf")
      return x + " < -1.7976931348623157e308";
    if(printed == "0")
      return x + " == 0 && 1.0 / " + x + " > 0";
    if(printed == "-0")
      return x + " == 0 && 1.0 / " + x + " < 0";
    std::string literal = printed;
    if(literal.find_first_of(".e") == std::string::npos)
      literal += ".0";
    return x + " == " + literal;
  }
};

class generatort
{
public:
  generatort(unsigned seed, familiest families) : random(seed), families(families) {}

  // A program of about `statements` statements in main.
  programt generate(std::size_t statements)
  {
    programt p;
    scopet globals;
    if(families.aggregates)
    {
      for(std::size_t n = 1 + pick(3), i = 0; i < n; i++)
        p.definitions += make_struct();
    }
    for(std::size_t n = pick(3), i = 0; i < n; i++)
    {
      const ctypet t = random_type();
      const std::string name = "g" + std::to_string(i);
      p.definitions += declaration(t, name) + (pick(3) == 0 ? "" : " = " + initializer(t)) + ";\n";
      globals.variables.push_back({name, t, true});
    }
    if(families.calls)
    {
      for(std::size_t n = 1 + pick(3), i = 0; i < n; i++)
        p.definitions += make_function(globals);
    }

    scopet main_scope = globals;
    // An object of every struct type the functions take or return, so that
    // main can call them.
    std::vector<bool> needed(structs.size());
    for(const functiont &f : functions)
    {
      for(const ctypet &t : f.parameters)
        if(t.structure)
          needed[*t.structure] = true;
      if(f.result.structure)
        needed[*f.result.structure] = true;
    }
    for(std::size_t k = 0; k < structs.size(); k++)
    {
      if(!needed[k])
        continue;
      ctypet t;
      t.structure = k;
      const std::string name = fresh("v");
      p.body += "  " + declaration(t, name) + " = " + initializer(t) + ";\n";
      main_scope.variables.push_back({name, t, true});
    }
    for(std::size_t i = 0; i < statements; i++)
      p.body += statement(main_scope, "  ", true);

    for(const variablet &v : main_scope.variables)
      observe(v.name, v.type, p.observables);
    for(const pointert &q : main_scope.pointers)
    {
      if(!q.is_struct)
        p.observables.push_back({"(long long)(" + q.name + " - " + q.base + ")", long_long_scalar});
    }
    return p;
  }

private:
  // A scalar, a struct, or an array of either (dims non-empty).
  struct ctypet
  {
    std::size_t scalar = 0;
    std::optional<std::size_t> structure;
    std::vector<unsigned> dims;
    ctypet element() const
    {
      ctypet e = *this;
      e.dims.clear();
      return e;
    }
    ctypet inner() const
    {
      ctypet e = *this;
      e.dims.erase(e.dims.begin());
      return e;
    }
  };
  struct structuret
  {
    std::vector<ctypet> members;
  };
  struct variablet
  {
    std::string name;
    ctypet type;
    bool writable;
  };
  // A pointer into a one-dimensional array of scalars (`base`, `length`
  // elements), or to one struct object.
  struct pointert
  {
    std::string name;
    bool is_struct;
    ctypet target; // the element or struct type
    std::string base;
    unsigned length = 0;
  };
  struct functiont
  {
    std::string name;
    std::vector<ctypet> parameters; // the last is always the depth, unsigned
    ctypet result;
  };
  struct scopet
  {
    std::vector<variablet> variables;
    std::vector<pointert> pointers;
    // Inside function `self` (while it is generated), the recursive call
    // is allowed where `recursion` is set.
    std::optional<std::size_t> self;
    bool recursion = false;
  };

  std::mt19937 random;
  familiest families;
  std::vector<structuret> structs;
  std::vector<functiont> functions;
  std::size_t names = 0;

  std::size_t pick(std::size_t n)
  {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  }

  // The parts joined in order: the parts of a braced list are evaluated
  // left to right, unlike the operands of `+`, so a seed gives the same
  // program whatever the compiler.
  static std::string cat(std::initializer_list<std::string> parts)
  {
    std::string text;
    for(const std::string &p : parts)
      text += p;
    return text;
  }
  // An index drawn with the given weights.
  std::size_t pick_weighted(std::initializer_list<std::size_t> weights)
  {
    std::size_t total = 0;
    for(std::size_t w : weights)
      total += w;
    std::size_t r = pick(total), i = 0;
    for(std::size_t w : weights)
    {
      if(r < w)
        return i;
      r -= w;
      i++;
    }
    return i;
  }
  std::string fresh(const char *prefix) { return prefix + std::to_string(names++); }

  bool is_scalar(const ctypet &t) const { return t.dims.empty() && !t.structure; }
  bool is_float(const ctypet &t) const { return is_scalar(t) && scalars()[t.scalar].is_float; }

  // Whether t holds a scalar of the kind asked for.
  bool has_leaf(const ctypet &t, bool floating) const
  {
    if(!t.dims.empty())
      return has_leaf(t.element(), floating);
    if(t.structure)
    {
      for(const ctypet &m : structs[*t.structure].members)
        if(has_leaf(m, floating))
          return true;
      return false;
    }
    return scalars()[t.scalar].is_float == floating;
  }

  ctypet random_scalar()
  {
    ctypet t;
    t.scalar = pick(families.floats ? scalars().size() : integer_scalars);
    if(families.floats && pick(3) == 0)
      t.scalar = integer_scalars + pick(2); // floating point more often
    return t;
  }

  std::size_t leaves(const ctypet &t) const
  {
    std::size_t n = 1;
    for(unsigned d : t.dims)
      n *= d;
    if(!t.structure)
      return n;
    std::size_t m = 0;
    for(const ctypet &member : structs[*t.structure].members)
      m += leaves(member);
    return n * m;
  }

  // At most 24 scalars in an object, so observing all of them stays small.
  ctypet random_type(bool allow_structs = true)
  {
    for(;;)
    {
      ctypet t = random_type_once(allow_structs);
      if(leaves(t) <= 24)
        return t;
    }
  }

  ctypet random_type_once(bool allow_structs)
  {
    ctypet t = random_scalar();
    if(families.aggregates && allow_structs && !structs.empty() && pick(3) == 0)
      t.structure = pick(structs.size());
    if(families.aggregates && pick(3) == 0)
    {
      t.dims.push_back(2 + static_cast<unsigned>(pick(3)));
      if(pick(2) == 0 && !t.structure)
        t.dims.push_back(2 + static_cast<unsigned>(pick(3)));
    }
    return t;
  }

  std::string type_name(const ctypet &t) const
  {
    return t.structure ? "struct S" + std::to_string(*t.structure) : scalars()[t.scalar].name;
  }

  std::string declaration(const ctypet &t, const std::string &name) const
  {
    std::string text = type_name(t) + " " + name;
    for(unsigned d : t.dims)
    {
      text += '[';
      text += std::to_string(d);
      text += ']';
    }
    return text;
  }

  std::string make_struct()
  {
    structuret s;
    for(std::size_t n = 2 + pick(3), i = 0; i < n; i++)
      s.members.push_back(random_type());
    std::string text = "struct S" + std::to_string(structs.size()) + "\n{\n";
    for(std::size_t i = 0; i < s.members.size(); i++)
      text += "  " + declaration(s.members[i], "m" + std::to_string(i)) + ";\n";
    structs.push_back(s);
    return text + "};\n";
  }

  std::string constant(bool floating)
  {
    if(floating)
    {
      static const char *values[] = {
        "0.0",   "-0.0",  "1.0",       "0.5",        "-2.25",  "0.1",          "3e10",
        "-1e-5", "1e300", "1.5f",      "0.1f",       "-7.0f",  "16777217.0",   "1e38f",
        "-1e-310", "3.14159", "-123.456", "6.02e23", "1e-40f", "4294967295.5", "-0.75f"};
      return std::string("(") + values[pick(std::size(values))] + ")";
    }
    static const char *values[] = {
      "0",     "1",          "-1",         "3",           "7",          "-9",
      "200",   "-128",       "255",        "12345",       "65535",      "-100000",
      "1000003", "2147483647", "-2147483647 - 1", "4294967295u", "0xdeadbeefu", "123456789012LL",
      "-98765432109876LL", "0x8000000000000000ULL", "0xfedcba9876543210ULL"};
    return std::string("(") + values[pick(std::size(values))] + ")";
  }

  // A brace initializer; arrays and structs are sometimes left short, so
  // the rest is zero.
  std::string initializer(const ctypet &t)
  {
    if(is_scalar(t))
      return "(" + type_name(t) + ")" + constant(is_float(t) && pick(3) != 0);
    if(pick(6) == 0)
      return "{0}";
    std::vector<std::string> parts;
    if(!t.dims.empty())
    {
      for(unsigned i = 0; i < t.dims[0]; i++)
        parts.push_back(initializer(t.inner()));
    }
    else
    {
      for(const ctypet &m : structs[*t.structure].members)
        parts.push_back(initializer(m));
    }
    parts.resize(parts.size() - pick(parts.size()));
    std::string text = "{";
    for(std::size_t i = 0; i < parts.size(); i++)
      text += (i ? ", " : "") + parts[i];
    return text + "}";
  }

  // Every scalar inside an object, by constant paths.
  void observe(const std::string &path, const ctypet &t, std::vector<observablet> &out) const
  {
    if(!t.dims.empty())
    {
      for(unsigned i = 0; i < t.dims[0]; i++)
        observe(path + "[" + std::to_string(i) + "]", t.inner(), out);
    }
    else if(t.structure)
    {
      const auto &members = structs[*t.structure].members;
      for(std::size_t i = 0; i < members.size(); i++)
        observe(path + ".m" + std::to_string(i), members[i], out);
    }
    else
      out.push_back({path, t.scalar});
  }

  // An index below n: a constant, or a value of the program reduced.
  std::string index(unsigned n, scopet &scope, unsigned depth)
  {
    if(depth == 0 || pick(3) == 0)
      return "[" + std::to_string(pick(n)) + "]";
    return "[(unsigned)(" + integer(scope, depth - 1) + ") % " + std::to_string(n) + "u]";
  }

  // A path from `prefix` (an object of type t) to one of its scalars of
  // the kind asked for; t must hold one. Sets `scalar` to its type.
  std::string leaf(std::string prefix, ctypet t, bool floating, scopet &scope, unsigned depth,
                   std::size_t &scalar)
  {
    while(!is_scalar(t))
    {
      if(!t.dims.empty())
      {
        prefix += index(t.dims[0], scope, depth);
        t = t.inner();
        continue;
      }
      const auto &members = structs[*t.structure].members;
      std::vector<std::size_t> fit;
      for(std::size_t i = 0; i < members.size(); i++)
        if(has_leaf(members[i], floating))
          fit.push_back(i);
      const std::size_t m = fit[pick(fit.size())];
      prefix += ".m" + std::to_string(m);
      t = members[m];
    }
    scalar = t.scalar;
    return prefix;
  }

  // A scalar object of the kind asked for (writable ones only when
  // `writing`), or nothing when the scope has none.
  std::optional<std::string> object(scopet &scope, bool floating, bool writing, unsigned depth,
                                    std::size_t &scalar)
  {
    std::vector<std::size_t> candidates;
    for(std::size_t i = 0; i < scope.variables.size(); i++)
    {
      const variablet &v = scope.variables[i];
      if((v.writable || !writing) && has_leaf(v.type, floating))
        candidates.push_back(i);
    }
    for(std::size_t i = 0; i < scope.pointers.size(); i++)
    {
      if(has_leaf(scope.pointers[i].target, floating))
        candidates.push_back(scope.variables.size() + i);
    }
    if(candidates.empty())
      return std::nullopt;
    const std::size_t c = candidates[pick(candidates.size())];
    if(c < scope.variables.size())
    {
      const variablet v = scope.variables[c];
      return leaf(v.name, v.type, floating, scope, depth, scalar);
    }
    const pointert q = scope.pointers[c - scope.variables.size()];
    if(q.is_struct)
    {
      // `(*p).m...` written as `p->m...`.
      const std::string star = "(*" + q.name + ").";
      return q.name + "->" + leaf(star.substr(0, star.size() - 1), q.target, floating, scope,
                                  depth, scalar)
                               .substr(star.size());
    }
    scalar = q.target.scalar;
    switch(depth == 0 ? 0 : pick(3))
    {
    case 0:
      return "*" + q.name;
    case 1:
      return q.name + "[0]";
    default:
      // Any element from the pointer to the end of the array.
      return q.name + "[(unsigned)(" + integer(scope, depth - 1) + ") % (unsigned)(" +
             std::to_string(q.length) + " - (" + q.name + " - " + q.base + "))]";
    }
  }

  // Pointers of the scope into the same array as `q`, `q` included.
  std::vector<std::string> siblings(const scopet &scope, const pointert &q) const
  {
    std::vector<std::string> out;
    for(const pointert &r : scope.pointers)
      if(!r.is_struct && r.base == q.base)
        out.push_back(r.name);
    return out;
  }

  // A call of a scalar function returning the kind asked for, or nothing.
  std::optional<std::string> call(scopet &scope, bool floating, unsigned depth)
  {
    std::vector<std::size_t> candidates;
    for(std::size_t i = 0; i < functions.size(); i++)
      if(!functions[i].result.structure && is_float(functions[i].result) == floating &&
         (i != scope.self || scope.recursion) && suppliable(functions[i], scope))
        candidates.push_back(i);
    if(candidates.empty())
      return std::nullopt;
    const std::size_t f = candidates[pick(candidates.size())];
    return arguments(f, scope, depth);
  }

  bool contains(const ctypet &t, std::size_t k) const
  {
    if(!t.structure)
      return false;
    if(*t.structure == k)
      return true;
    for(const ctypet &m : structs[*t.structure].members)
      if(contains(m, k))
        return true;
    return false;
  }

  // Whether the scope holds an object for every struct parameter of f.
  bool suppliable(const functiont &f, const scopet &scope) const
  {
    for(const ctypet &t : f.parameters)
    {
      if(!t.structure)
        continue;
      bool found = false;
      for(const variablet &v : scope.variables)
        found = found || contains(v.type, *t.structure);
      for(const pointert &q : scope.pointers)
        found = found || (q.is_struct && *q.target.structure == *t.structure);
      if(!found)
        return false;
    }
    return true;
  }

  // `name(arguments)`; the depth argument is one less in a recursive call
  // and a small constant otherwise.
  std::string arguments(std::size_t f, scopet &scope, unsigned depth)
  {
    const functiont &fn = functions[f];
    std::string text = fn.name + "(";
    for(std::size_t i = 0; i + 1 < fn.parameters.size(); i++)
      text += (i ? ", " : "") + value(fn.parameters[i], scope, depth);
    text += std::string(fn.parameters.size() > 1 ? ", " : "") +
            (scope.self == f ? "n - 1u" : std::to_string(pick(3)) + "u");
    return text + ")";
  }

  // An expression of type t (a scalar or a struct).
  std::string value(const ctypet &t, scopet &scope, unsigned depth)
  {
    if(t.structure)
      return struct_value(*t.structure, scope, depth);
    const std::string e =
      is_float(t) && pick(4) != 0 ? floating(scope, depth) : integer(scope, depth);
    return "(" + type_name(t) + ")(" + e + ")";
  }

  // Objects of struct type k inside the scope's variables, by paths with
  // indices drawn now; pointers to structs give `*p`.
  std::vector<std::string> struct_objects(std::size_t k, scopet &scope, bool writing,
                                          unsigned depth)
  {
    std::vector<std::string> out;
    for(std::size_t i = 0; i < scope.variables.size(); i++)
    {
      const variablet v = scope.variables[i];
      if(writing && !v.writable)
        continue;
      struct_paths(v.name, v.type, k, scope, depth, out);
    }
    for(const pointert &q : scope.pointers)
      if(q.is_struct && *q.target.structure == k)
        out.push_back("(*" + q.name + ")");
    return out;
  }

  void struct_paths(const std::string &prefix, const ctypet &t, std::size_t k, scopet &scope,
                    unsigned depth, std::vector<std::string> &out)
  {
    if(!t.dims.empty())
      struct_paths(prefix + index(t.dims[0], scope, depth), t.inner(), k, scope, depth, out);
    else if(t.structure)
    {
      if(*t.structure == k)
        out.push_back(prefix);
      const auto &members = structs[*t.structure].members;
      for(std::size_t i = 0; i < members.size(); i++)
        struct_paths(prefix + ".m" + std::to_string(i), members[i], k, scope, depth, out);
    }
  }

  std::string struct_value(std::size_t k, scopet &scope, unsigned depth)
  {
    std::vector<std::string> options = struct_objects(k, scope, false, depth);
    for(std::size_t i = 0; i < functions.size(); i++)
      if(functions[i].result.structure == k && (i != scope.self || scope.recursion) &&
         depth > 0 && suppliable(functions[i], scope))
        options.push_back(arguments(i, scope, depth - 1));
    if(options.empty())
      throw std::logic_error("no struct value where one was promised");
    return options[pick(options.size())];
  }

  // A leaf of an expression: an object of the scope, a call, or a constant.
  std::string operand(scopet &scope, bool floating, unsigned depth)
  {
    std::size_t scalar;
    if(pick(2) != 0)
      if(auto o = object(scope, floating, false, depth == 0 ? 0 : depth - 1, scalar))
        return *o;
    if(families.calls && depth > 0 && pick(3) == 0)
      if(auto c = call(scope, floating, depth - 1))
        return *c;
    return constant(floating);
  }

  // An integer expression free of undefined behaviour: arithmetic in
  // unsigned types, non-zero divisors, shift counts below 16.
  std::string integer(scopet &scope, unsigned depth)
  {
    if(depth == 0 || pick(4) == 0)
      return operand(scope, false, depth);
    auto sub = [&] { return integer(scope, depth - 1); };
    auto fsub = [&] { return floating(scope, depth - 1); };
    const char *wide = pick(2) ? "(unsigned long long)" : "(unsigned int)";
    // Operations that keep information are drawn more often than those
    // that tend to give 0 or 1.
    switch(pick_weighted({4, 3, 4, 1, 1, 2, 1, 1, 1, 1, families.floats ? 2u : 1u,
                          families.floats ? 3u : 1u, families.pointers ? 2u : 1u,
                          families.bytes ? 2u : 0u}))
    {
    case 0:
      return cat({"(", wide, sub(), " + ", wide, sub(), ")"});
    case 1:
      return cat({"(", wide, sub(), " - ", wide, sub(), ")"});
    case 2:
      return cat({"(", wide, sub(), " * ", wide, sub(), ")"});
    case 3:
      return cat({"(", wide, sub(), " / (", wide, sub(), " | 1u))"});
    case 4:
      return cat({"(", wide, sub(), " % (", wide, sub(), " | 2u))"});
    case 5:
    {
      static const char *operators[] = {" & ", " ^ ", " | ", " ^ "};
      return cat({"(", sub(), operators[pick(4)], sub(), ")"});
    }
    case 6:
      return cat({"(", wide, sub(), " << (", sub(), " & 15))"});
    case 7:
      // Right shifts of negative values are arithmetic on both sides.
      return cat({"((int)", sub(), " >> (", sub(), " & 15))"});
    case 8:
      return cat({"(", sub(), pick(2) ? " < " : " == ", sub(), ")"});
    case 9:
      return cat({"(", sub(), " ? ", sub(), " : ", sub(), ")"});
    case 10:
      if(families.floats)
      {
        static const char *relations[] = {" < ", " <= ", " == ", " != ", " > ", " >= "};
        return cat({"(", fsub(), relations[pick(6)], fsub(), ")"});
      }
      return "(!" + integer(scope, depth - 1) + ")";
    case 11:
      if(families.floats)
      {
        // Converted only when in range; a NaN takes the other branch.
        std::size_t scalar;
        const std::optional<std::string> x = object(scope, true, false, 0, scalar);
        const scalart &to = scalars()[pick(integer_scalars)];
        if(x)
          return "(" + *x + " > " + to.low + " && " + *x + " < " + to.high + " ? (" + to.name +
                 ")" + *x + " : (" + to.name + ")0)";
      }
      return "(~" + std::string(wide) + integer(scope, depth - 1) + ")";
    case 13:
      if(const auto byte = byte_of(scope, families.floats && pick(2) == 0, false, depth - 1))
        return *byte;
      return "(~" + std::string(wide) + integer(scope, depth - 1) + ")";
    default:
      if(families.pointers)
      {
        std::vector<const pointert *> arrays;
        for(const pointert &q : scope.pointers)
          if(!q.is_struct)
            arrays.push_back(&q);
        if(!arrays.empty())
        {
          const pointert &q = *arrays[pick(arrays.size())];
          const std::vector<std::string> same = siblings(scope, q);
          const std::string &r = same[pick(same.size())];
          static const char *relations[] = {" < ", " <= ", " == ", " != ", " > ", " >= "};
          switch(pick(3))
          {
          case 0:
            return "(long long)(" + q.name + " - " + q.base + ")";
          case 1:
            return "(long long)(" + q.name + " - " + r + ")";
          default:
            return "(" + q.name + relations[pick(6)] + r + ")";
          }
        }
      }
      return "(-" + std::string(wide) + integer(scope, depth - 1) + ")";
    }
  }

  // A floating-point expression: IEEE arithmetic, where infinities and NaNs
  // are values like any other.
  std::string floating(scopet &scope, unsigned depth)
  {
    if(depth == 0 || pick(4) == 0)
      return operand(scope, true, depth);
    auto sub = [&] { return integer(scope, depth - 1); };
    auto fsub = [&] { return floating(scope, depth - 1); };
    static const char *operators[] = {" + ", " - ", " * ", " / "};
    switch(pick(7))
    {
    case 0:
    case 1:
    case 2:
      return cat({"(", fsub(), operators[pick(4)], fsub(), ")"});
    case 3:
      return cat({pick(2) ? "(double)(" : "(float)(", sub(), ")"});
    case 4:
      return "(float)(" + floating(scope, depth - 1) + ")";
    case 5:
      return cat({"(", sub(), " ? ", fsub(), " : ", fsub(), ")"});
    default:
      return "(-" + floating(scope, depth - 1) + ")";
    }
  }

  // An assignment of a fresh value to one scalar object; a declaration
  // (at the top level) or an empty statement where there is none.
  // A byte of a number, low bytes first on both sides, as signed or
  // unsigned char: `((unsigned char *)&(x))[k]`.
  std::optional<std::string> byte_of(scopet &scope, bool floating, bool writing, unsigned depth)
  {
    static const unsigned sizes[] = {1, 1, 2, 2, 4, 4, 8, 8, 4, 8};
    std::size_t scalar = 0;
    const std::optional<std::string> x = object(scope, floating, writing, depth, scalar);
    if(!x)
      return std::nullopt;
    const char *character = pick(2) ? "(unsigned char *)" : "(signed char *)";
    return cat({"(", character, "&(", *x, "))[", std::to_string(pick(sizes[scalar])), "]"});
  }

  // A byte of a number written with the low byte of an integer.
  std::string byte_assignment(scopet &scope, const std::string &indent, bool top)
  {
    if(const auto target = byte_of(scope, false, true, 1))
      return cat({indent, *target, " = (unsigned char)", integer(scope, 2), ";\n"});
    return assignment(scope, indent, top);
  }

  std::string assignment(scopet &scope, const std::string &indent, bool top)
  {
    const bool floating_target = families.floats && pick(3) == 0;
    std::size_t scalar = 0;
    std::optional<std::string> target = object(scope, floating_target, true, 1, scalar);
    if(!target)
      target = object(scope, !floating_target, true, 1, scalar);
    if(!target)
      return top ? declare_scalar(scope, indent) : indent + ";\n";
    ctypet t;
    t.scalar = scalar;
    return indent + *target + " = " + value(t, scope, 3) + ";\n";
  }

  std::string declare_scalar(scopet &scope, const std::string &indent)
  {
    ctypet t = random_scalar();
    const std::string name = fresh("v");
    const std::string text = indent + declaration(t, name) + " = " + value(t, scope, 3) + ";\n";
    scope.variables.push_back({name, t, true});
    return text;
  }

  // One statement; `top` at the top level of main, where declarations of
  // objects and pointers stay in scope until the observations.
  std::string statement(scopet &scope, const std::string &indent, bool top)
  {
    for(;;)
    {
      switch(pick(families.bytes || families.short_circuits ? 12 : 11))
      {
      case 0:
      case 1:
        if(top)
          return declare_scalar(scope, indent);
        break;
      case 2:
        if(top && families.aggregates)
        {
          ctypet t = random_type();
          if(t.dims.empty() && !t.structure)
            break;
          const std::string name = fresh("v");
          const std::string text = indent + declaration(t, name) + " = " + initializer(t) + ";\n";
          scope.variables.push_back({name, t, true});
          return text;
        }
        break;
      case 3:
        if(families.aggregates && !structs.empty())
        {
          const std::size_t k = pick(structs.size());
          std::vector<std::string> targets = struct_objects(k, scope, true, 1);
          if(!targets.empty())
            return cat({indent, targets[pick(targets.size())], " = ", struct_value(k, scope, 2),
                        ";\n"});
        }
        break;
      case 4:
        if(!top)
          break;
        return cat({indent, "if(", integer(scope, 2), ")\n", indent, "{\n",
                    statement(scope, indent + "  ", false), indent, "}\n", indent, "else\n", indent,
                    "{\n", statement(scope, indent + "  ", false), indent, "}\n"});
      case 5:
        if(top)
        {
          // The loop counter is read-only inside the loop and gone after it.
          const std::string i = fresh("i");
          const std::string bound = std::to_string(2 + pick(3));
          std::string text = indent + "for(unsigned " + i + " = 0; " + i + " < " + bound + "u; " +
                             i + "++)\n" + indent + "{\n";
          ctypet u;
          u.scalar = 5;
          scope.variables.push_back({i, u, false});
          text += statement(scope, indent + "  ", false);
          if(pick(2))
            text += statement(scope, indent + "  ", false);
          scope.variables.erase(scope.variables.begin() +
                                static_cast<std::ptrdiff_t>(find(scope, i)));
          return text + indent + "}\n";
        }
        break;
      case 6:
        if(families.pointers)
          if(auto s = pointer_statement(scope, indent, top))
            return *s;
        break;
      case 7:
        if(families.calls)
          if(auto s = call_statement(scope, indent))
            return *s;
        break;
      case 11:
        if(families.short_circuits && (!families.bytes || pick(2) == 0))
        {
          if(top)
            if(auto s = short_circuit_declaration(scope, indent))
              return *s;
          break;
        }
        return byte_assignment(scope, indent, top);
      default:
        return assignment(scope, indent, top);
      }
    }
  }

  // A fresh int holding a short-circuit value: a divisor that is zero one
  // time in four, decided by the first operand, and a write of a variable
  // of the scope in a later operand. The operands are sequenced, so the
  // program stays defined; the fresh variable is not the one written.
  std::optional<std::string> short_circuit_declaration(scopet &scope, const std::string &indent)
  {
    std::size_t scalar;
    const std::optional<std::string> w = object(scope, false, true, 0, scalar);
    if(!w)
      return std::nullopt;
    const std::string wide = "(unsigned long long)";
    const std::string divisor = "(" + wide + "(" + integer(scope, 1) + ") & 3u)";
    const std::string dividend = wide + "(" + integer(scope, 1) + ")";
    const std::string write =
      cat({"(", *w, " = (", scalars()[scalar].name, ")(", wide, *w, " + 1u))"});
    std::string value;
    switch(pick(4))
    {
    case 0:
      value = cat({divisor, " == 0u || (", dividend, " / ", divisor, " > 1u && ", write, " != 0)"});
      break;
    case 1:
      value = cat({divisor, " != 0u && (", dividend, " / ", divisor, " > 1u || ", write, " != 0)"});
      break;
    case 2:
      value = cat({integer(scope, 1), " || (", write, " > 0 || ", write, " > 0)"});
      break;
    default:
      value = cat({divisor, " == 0u ? ", write, " != 0 : (", dividend, " / ", divisor,
                   " > 1u && ", write, " == 0)"});
      break;
    }
    const std::string name = fresh("v");
    ctypet t;
    t.scalar = 4; // int
    scope.variables.push_back({name, t, true});
    return indent + "int " + name + " = (int)(" + value + ");\n";
  }

  // The result of a call stored into an object of its type.
  std::optional<std::string> call_statement(scopet &scope, const std::string &indent)
  {
    if(functions.empty())
      return std::nullopt;
    const std::size_t f = pick(functions.size());
    if(!suppliable(functions[f], scope))
      return std::nullopt;
    const ctypet result = functions[f].result;
    if(result.structure)
    {
      const std::vector<std::string> targets = struct_objects(*result.structure, scope, true, 1);
      if(targets.empty())
        return std::nullopt;
      return cat({indent, targets[pick(targets.size())], " = ", arguments(f, scope, 2), ";\n"});
    }
    std::size_t scalar;
    const std::optional<std::string> target = object(scope, is_float(result), true, 1, scalar);
    if(!target)
      return std::nullopt;
    return indent + *target + " = (" + scalars()[scalar].name + ")" + arguments(f, scope, 2) +
           ";\n";
  }

  static std::size_t find(const scopet &scope, const std::string &name)
  {
    for(std::size_t i = 0; i < scope.variables.size(); i++)
      if(scope.variables[i].name == name)
        return i;
    return scope.variables.size();
  }

  // One-dimensional arrays of scalars inside the scope's variables (with
  // constant indices for the outer dimensions), and struct objects.
  void targets(const std::string &prefix, const ctypet &t, std::vector<pointert> &out)
  {
    if(t.dims.size() == 1 && !t.structure)
    {
      out.push_back({"", false, t.element(), prefix, t.dims[0]});
      return;
    }
    if(!t.dims.empty())
    {
      targets(prefix + "[" + std::to_string(pick(t.dims[0])) + "]", t.inner(), out);
      return;
    }
    if(t.structure)
    {
      out.push_back({"", true, t, "&" + prefix, 0});
      const auto &members = structs[*t.structure].members;
      for(std::size_t i = 0; i < members.size(); i++)
        targets(prefix + ".m" + std::to_string(i), members[i], out);
    }
  }

  std::optional<std::string> pointer_statement(scopet &scope, const std::string &indent, bool top)
  {
    if(top && (scope.pointers.empty() || pick(3) == 0))
    {
      std::vector<pointert> options;
      for(const variablet &v : scope.variables)
        targets(v.name, v.type, options);
      if(options.empty())
        return std::nullopt;
      pointert q = options[pick(options.size())];
      q.name = fresh("p");
      std::string text;
      if(q.is_struct)
      {
        text = indent + "struct S" + std::to_string(*q.target.structure) + " *" + q.name + " = " +
               q.base + ";\n";
        q.base.clear();
      }
      else
        text = indent + type_name(q.target) + " *" + q.name + " = " + q.base + " + (unsigned)(" +
               integer(scope, 2) + ") % " + std::to_string(q.length) + "u;\n";
      scope.pointers.push_back(q);
      return text;
    }
    std::vector<pointert> arrays;
    for(const pointert &q : scope.pointers)
      if(!q.is_struct)
        arrays.push_back(q);
    if(arrays.empty())
      return std::nullopt;
    const pointert q = arrays[pick(arrays.size())];
    const std::string n = std::to_string(q.length);
    switch(pick(4))
    {
    case 0:
      return indent + q.name + " = " + q.base + " + (unsigned)(" + integer(scope, 2) + ") % " + n +
             "u;\n";
    case 1:
      // Forward by less than what is left of the array.
      return indent + q.name + " += (unsigned)(" + integer(scope, 2) + ") % (unsigned)(" + n +
             " - (" + q.name + " - " + q.base + "));\n";
    case 2:
      // Back by at most the pointer's index.
      return indent + q.name + " -= (unsigned)(" + integer(scope, 2) + ") % (unsigned)(" + q.name +
             " - " + q.base + " + 1);\n";
    default:
    {
      const std::vector<std::string> same = siblings(scope, q);
      return indent + q.name + " = " + same[pick(same.size())] + ";\n";
    }
    }
  }

  // A function of its parameters alone: it reads globals but writes only
  // its own objects. Its last parameter `n` bounds its recursion.
  std::string make_function(const scopet &globals)
  {
    functiont f;
    f.name = fresh("f");
    const bool returns_struct = families.aggregates && !structs.empty() && pick(2) == 0;
    if(returns_struct)
    {
      f.result.structure = pick(structs.size());
      f.parameters.push_back(f.result);
    }
    else
      f.result = random_scalar();
    for(std::size_t n = 1 + pick(2), i = 0; i < n; i++)
      f.parameters.push_back(random_type(true).element());
    ctypet depth;
    depth.scalar = 5;
    f.parameters.push_back(depth);

    scopet scope;
    for(variablet v : globals.variables)
    {
      v.writable = false;
      scope.variables.push_back(v);
    }
    std::string text = type_name(f.result) + " " + f.name + "(";
    for(std::size_t i = 0; i < f.parameters.size(); i++)
    {
      const std::string name = i + 1 == f.parameters.size() ? "n" : "a" + std::to_string(i);
      text += (i ? ", " : "") + declaration(f.parameters[i], name);
      scope.variables.push_back({name, f.parameters[i], i + 1 != f.parameters.size()});
    }
    text += ")\n{\n";
    const std::size_t self = functions.size();
    functions.push_back(f);
    scope.self = self;
    for(std::size_t n = 1 + pick(2), i = 0; i < n; i++)
      text += assignment(scope, "  ", true);
    scope.recursion = true;
    text += "  if(n > 0u)\n  {\n" + assignment(scope, "    ", false);
    if(returns_struct)
      text += "    a0 = " + arguments(self, scope, 2) + ";\n";
    text += "  }\n";
    scope.recursion = false;
    text += "  return " + (returns_struct ? std::string("a0") : value(f.result, scope, 3)) + ";\n";
    return text + "}\n";
  }
};

// The values the native run printed, one per observable, or nothing when it
// could not be compiled or run (the reason in `error`). The host compiles
// with SSE arithmetic and without contraction, so each floating-point
// operation rounds once, as IEEE says.
inline std::optional<std::vector<std::string>>
run_natively(const std::filesystem::path &dir, const programt &p, std::string &error)
{
  std::ofstream(dir / "native.c") << p.native_text();
  const std::string command = "gcc -O0 -w -msse2 -mfpmath=sse -ffp-contract=off -o '" +
                              (dir / "native").string() + "' '" + (dir / "native.c").string() +
                              "' 2> '" + (dir / "native.err").string() + "' && '" +
                              (dir / "native").string() + "' > '" + (dir / "native.out").string() +
                              "'";
  if(std::system(command.c_str()) != 0)
  {
    std::ifstream in(dir / "native.err");
    error = std::string(std::istreambuf_iterator<char>(in), {});
    return std::nullopt;
  }
  std::ifstream in(dir / "native.out");
  std::vector<std::string> values;
  for(std::string v; in >> v;)
    values.push_back(v);
  if(values.size() != p.observables.size())
  {
    error = "the native run printed " + std::to_string(values.size()) + " values for " +
            std::to_string(p.observables.size()) + " observables";
    return std::nullopt;
  }
  return values;
}

}

#endif
