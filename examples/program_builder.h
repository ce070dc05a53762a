// Builds small goto programs through the goto-program interface, the way a
// C front end would produce them (but with symbols of no language mode, so
// that messages print them in whatever language the tool has registered):
// a symbol table with the variables and functions, and one goto program per
// function with probabilistic choices ("prob_coin", "prob_uniform"),
// nondeterministic choices and user assertions. Serves the tests of the
// tool and the checker and the benchmarks, with shapes written directly as
// goto programs; the shipped examples are the C files beside it.
#ifndef QUORVEL_EXAMPLES_PROGRAM_BUILDER_H
#define QUORVEL_EXAMPLES_PROGRAM_BUILDER_H

#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/rational.h>
#include <util/std_expr.h>

#include <map>
#include <string>
#include <vector>

class program_buildert
{
public:
  contextt context;
  goto_functionst functions;

  static typet bool_type();
  static typet int_type(unsigned width = 32, bool is_signed = true);
  static typet rational_type();

  // A static variable, zero-initialised unless `value` is given.
  symbol_exprt global(const std::string &name, const typet &type,
                      const exprt &value = exprt());
  // A variable of `function`, declared by a DECL where the caller puts one.
  symbol_exprt local(const std::string &function, const std::string &name,
                     const typet &type);

  // Expression helpers.
  static exprt binary(const char *id, const exprt &a, const exprt &b,
                      const typet &type);
  static exprt relation(const char *id, const exprt &a, const exprt &b);
  static exprt negation(const exprt &a);
  static exprt true_expr();
  static typet pointer_type(const typet &subtype);
  static exprt address_of(const exprt &object);
  static exprt dereference(const exprt &pointer);
  // c ? a : b, of a's type.
  static exprt conditional(const exprt &c, const exprt &a, const exprt &b);

  exprt integer(long value, const typet &type) const;
  exprt rational(const rationalt &r) const;

  // Starts (or continues) the body of a function without parameters that
  // returns nothing.
  void begin_function(const std::string &name);
  goto_programt &body() { return functions.function_map[current].body; }

  goto_programt::targett decl(const symbol_exprt &s);
  // A declaration with its initial value.
  goto_programt::targett decl(const symbol_exprt &s, const exprt &value);
  goto_programt::targett assign(const exprt &lhs, const exprt &rhs);
  goto_programt::targett coin(const exprt &lhs, const rationalt &p);
  goto_programt::targett uniform(const exprt &lhs, long lower, long upper);
  goto_programt::targett nondet(const exprt &lhs);
  goto_programt::targett assume(const exprt &cond);
  goto_programt::targett user_assert(const exprt &cond);
  goto_programt::targett plain_assert(const exprt &cond);
  goto_programt::targett call(const std::string &function);
  // Gives a function its parameters (made with `local`) and its return
  // type; returns its code type. Call it before calls of the function.
  typet signature(const std::string &function, const std::vector<symbol_exprt> &parameters,
                  const typet &return_type);
  // A call with arguments; the result goes to `lhs` unless lhs is empty.
  goto_programt::targett call(const exprt &lhs, const std::string &function,
                              const std::vector<exprt> &arguments);
  goto_programt::targett return_value(const exprt &value);
  // A jump to a label placed (before or after) with `label`.
  goto_programt::targett jump(const std::string &label, const exprt &cond);
  goto_programt::targett label(const std::string &label);
  // Ends the current function: END_FUNCTION, jump targets linked, numbers
  // computed.
  void end_function();

private:
  irep_idt current;
  std::map<std::string, goto_programt::targett> labels;
  std::multimap<std::string, goto_programt::targett> pending;
  unsigned line = 0;

  goto_programt::targett add(goto_program_instruction_typet type);
};

// The named example programs of the tests, built by hand (the shipped C
// examples say the same programs in C).
// Each comes with the exact maximum probability of reaching a failing user
// assertion.
struct example_programt
{
  std::string name;
  rationalt maximum;
  void (*build)(program_buildert &);
};

const std::vector<example_programt> &example_programs();

// k independent fair coins; the assertion fails only when all show heads,
// which has probability 2^-k.
void build_independent_coins(program_buildert &b, unsigned k);

// Programs with pointers whose every run fails the user assertion:
//   int g0 = -1, g1 = 0;
//   int h0(int *a0, int a1) { int t0 = 0; _Bool c0 = 0;
//     c0 = nondet; *a0 = a1; *a0 = (c0 ? *a0 : a1) - (g1 + t0);
//     c0 = nondet; return g0 * (int)c0; }
//   main: int x0 = 1; _Bool b0 = 0; g1 = h0(&g1, x0);
//     g0 = uniform(2, 4); g0 = uniform(1, 3); user assert(b0 && b0);
// and
//   int g0 = 0; _Bool gb0 = 0; int *gp = &g0;
//   void h0(_Bool a0, _Bool a1) { g0 = nondet; assume(g0 >= 2 && g0 <= 2); }
//   main: int x0 = 1; _Bool b0 = 0;
//     if((b0 ? *gp : *gp) > (*gp - *gp)) h0(g0 < 2 && !b0, gb0);
//     else b0 = nondet;
//     *gp = uniform(1, 1); gp = &g0;
//     h0(0 == (b0 ? 3 : x0), (*gp + *gp) != (1 - x0)); user assert(*gp < 1);
// Without `probabilistic` the uniform choices are nondeterministic draws
// in the first and the assignment *gp = 1 in the second, for running the
// checker on them directly.
void build_pointer_parameter(program_buildert &b, bool probabilistic);
void build_global_pointer(program_buildert &b, bool probabilistic);

#endif
