// The instructions of a goto program in the form a step executes: each
// expression is decoded once, when its instruction first runs, into a small
// array of operations (operands as positions in the array, constants already
// decoded, a variable with its name and whether any frame can hold it, a
// type reduced to what arithmetic needs), and every later step runs that
// array instead of walking the tree. Kinds it does not cover keep their
// tree and are evaluated by walking it, so a step gives exactly what the
// tree walk gives, the reasons and the choices it asks for included.
// `decoded_codet` holds the decoded instructions of one machine: a step
// asks it for an instruction and runs its operations, its guard, its
// assignment or its call through it, and nothing else of it.
//
// A chain of one family of binary operators (`x + x + ... + x`, however
// it leans) is one operation over its terms, so neither decoding nor a step
// recurses once per operator of it; any other nesting deeper than
// machinet::max_nesting ends the run with a reason instead of exhausting the
// stack.
//
// Cost: decoding is linear in the size of the instruction, once per
// instruction; the arrays live as long as the machine.
#ifndef QUORVEL_FENDRA_MACHINE_CODE_H
#define QUORVEL_FENDRA_MACHINE_CODE_H

#include <fendra/program.h>
#include <fendra/state.h>
#include <fendra/value.h>

#include <util/expr.h>
#include <util/namespace.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace fendra
{
// What integer arithmetic needs of a type (followed): a bit vector of a
// width and signedness, a truth value, or an integer without bounds.
struct numeric_typet
{
  enum class kindt : std::uint8_t { other, bv, boolean, integer };
  kindt kind = kindt::other;
  bool is_signed = false;
  std::size_t width = 0;
};

// The variable `name` in the topmost frame that holds it, as a symbol is
// found (`holders`: the functions whose frames can hold it); null when no
// frame does. `own`: the function of the instruction that reads it when
// that is a holder (else SIZE_MAX), whose frame, on top while the instruction
// runs, is looked at first. `frame` gets the frame's position. `slot`: the
// variable's position in the frame that last held it, tried first and kept
// up to date (see localst::find).
const valuet *find_topmost_local(const statet &s, const irep_idt &name,
                                 const programt::holderst &holders, std::size_t own,
                                 std::uint32_t &slot, std::size_t *frame);
// Nearly every read finds the variable at its slot in the top frame or in
// the bottom one: that much is inline, the search is not.
inline const valuet *topmost_local(const statet &s, const irep_idt &name,
                                   const programt::holderst &holders, std::size_t own,
                                   std::uint32_t &slot, std::size_t *frame = nullptr)
{
  // The top frame when it is the reader's, else the bottom one, of the
  // entry function, as find_topmost_local looks there next.
  std::size_t at = s.depth() - 1;
  if(s.top().function != own)
    at = holders.bottom && s.frame(0).function == holders.functions[0] ? 0 : SIZE_MAX;
  if(at != SIZE_MAX)
    if(const valuet *v = s.frame(at).locals.at_slot(name, slot))
    {
      if(frame)
        *frame = at;
      return v;
    }
  return find_topmost_local(s, name, holders, own, slot, frame);
}

// One operation of a decoded expression.
struct operationt
{
  enum class opt : std::uint8_t
  {
    tree,       // walks `expr`
    tree_copy,  // walks `expr`, a variable's part copied (it may have no value)
    constant,   // `value`, decoded once
    variable,   // the symbol `name`
    draw,       // a new choice described by `drawn`
    same,       // the value of the operand (unary plus, a conversion to its own type)
    arithmetic, // + - * / mod or negation of integers or truth values
    rational,   // + - * / or negation of rationals
    cast,       // a conversion from a number or a truth value to one
    relation,   // = != < <= > >= of anything but floating-point values
    bitwise,    // bit operators and shifts on bit vectors of up to 64 bits
    logic_not,
    logic_and,
    logic_or,
    choose      // `if`
  };
  enum class operatort : std::uint8_t
  {
    plus, minus, mult, div, mod, negate,
    eq, ne, lt, le, gt, ge,
    bit_and, bit_or, bit_xor, bit_not, shl, ashr, lshr
  };

  opt op = opt::tree;
  operatort what = operatort::plus;
  // Of the result: what normalisation needs, and the type itself (followed)
  // for the rare values that take the general path.
  numeric_typet type;
  const typet *followed = nullptr;
  // A condition of floating-point type is read as one by the tree walk.
  bool float_condition = false;
  // relation: an operand is a sum or difference (see
  // machinet::offset_relation).
  bool offset = false;
  // variable: copied as a whole (it may have no value); read as a number
  // (contents written as bytes are refused); the functions whose frames
  // can hold it (null: a global).
  bool copy = false;
  bool number_type = false;
  const programt::holderst *holders = nullptr;
  std::size_t own = SIZE_MAX; // see topmost_local
  std::uint32_t slot = 0;     // see topmost_local
  statet::global_slott global_slot; // where the global of the name was
  irep_idt name;
  const exprt *expr = nullptr;
  std::vector<std::uint32_t> operands;
  // arithmetic, bitwise: a chain of binary operators of one type decoded as
  // one operation (`x + x + ... + x`): operand i is joined to the result so
  // far by steps[i] (steps[0] unused), and every partial result is made a
  // value of the type, as the nested operators make theirs. Empty for a
  // single operator.
  std::vector<operatort> steps;
  std::shared_ptr<const choicet> drawn;
  // The constant, or the last result; `held` keeps the first operand of a
  // relation while the second is evaluated; `rational` accumulates.
  valuet value;
  valuet held;
};

// One instruction, decoded.
struct compiled_instructiont
{
  static constexpr std::uint32_t none = UINT32_MAX;
  bool ready = false;
  std::vector<operationt> operations;
  // GOTO, ASSERT: the guard, unless it is `true` (guard_true). ASSUME:
  // whether its guard is the constant `true` or `false` (the instrumenters
  // end every run that misses its target with `assume false`).
  std::uint32_t guard = none;
  bool guard_true = false;
  bool guard_false = false;
  // GOTO on a Boolean variable or its negation: the variable (see
  // machinet::pending_choice), and the functions whose frames can hold it.
  bool guard_variable = false;
  irep_idt guard_name;
  const programt::holderst *guard_holders = nullptr;
  std::size_t guard_own = SIZE_MAX; // see topmost_local
  mutable std::uint32_t guard_slot = 0;
  mutable statet::global_slott guard_global_slot;
  // The guard decoded as that variable (negated with `guard_negated`), or
  // as a variable compared with a truth value (`x == true`, with the
  // variable's name and holders above but no guard_variable): a truth value
  // it holds decides the jump without running the guard.
  bool guard_direct = false;
  bool guard_negated = false;
  // ASSIGN of a value to a variable: the variable (also the one a DECL
  // declares and the one a call's result goes to) and what its type needs,
  // and the value (also of a RETURN, unless `none`); `assign_tree` when the
  // tree walk carries the assignment out.
  bool assign_tree = true;
  irep_idt lhs;
  const programt::holderst *lhs_holders = nullptr;
  std::size_t lhs_own = SIZE_MAX; // see topmost_local
  std::uint32_t lhs_slot = 0;
  statet::global_slott lhs_global_slot;
  numeric_typet lhs_type;
  const typet *lhs_followed = nullptr;
  std::uint32_t rhs = none;
  // ASSIGN: the function whose result the value is (`#result_of` of the
  // right-hand side), after which a choice it holds is named.
  irep_idt rhs_result_of;
  // The variable assigned is dead after the assignment.
  bool dead = false;
  // ASSIGN into, or ASSUME on, an element of an environment array
  // (is_environment_array): no run reads one, so it is left out.
  bool unread = false;
  // ASSUME on the number of the program's arguments or environment
  // entries: the entry's own set-up, which some value always passes.
  bool sets_up_environment = false;
  // DECL of a variable of a number or truth type without an initial value:
  // the choice it starts as, the same for every execution of the
  // declaration but for its number.
  std::shared_ptr<const choicet> declared;
  // FUNCTION_CALL of a function with a body by its name: its number
  // (`none` when the tree walk carries the call out), the arguments, and
  // whether the result goes to the variable `lhs`.
  std::size_t callee = none;
  std::vector<std::uint32_t> arguments;
  bool call_result = false;
  // OTHER: a statement that only moves on (skip, dead, output, an expression
  // without a side effect).
  bool does_nothing = false;
  // The number of operands of the instruction's code.
  std::size_t code_operands = 0;
  // The value assigned, when it must be changed or kept apart from the
  // state before it is written.
  valuet scratch;
};

class machinet;

// The decoded instructions of one program, each decoded when it first runs,
// and the running of their operations. What they do not cover goes to the
// machine's tree walk (machinet, whose helpers it shares); the machine asks
// for nothing but what is public here.
class decoded_codet
{
public:
  decoded_codet(machinet &machine, const programt &program, const namespacet &ns)
    : machine(machine), program(program), ns(ns)
  {
  }

  // The instruction `pc` of the function `function`, decoded at its first
  // use.
  compiled_instructiont &at(std::size_t function, std::size_t pc)
  {
    if(function < compiled.size() && pc < compiled[function].size() &&
       compiled[function][pc].ready)
      return compiled[function][pc];
    return decode(function, pc);
  }
  // The same where it is decoded already, else null.
  const compiled_instructiont *find(std::size_t function, std::size_t pc) const
  {
    return function < compiled.size() && pc < compiled[function].size() &&
               compiled[function][pc].ready
             ? &compiled[function][pc]
             : nullptr;
  }

  // The value of the operation `n`, as eval_keep gives it: valid until the
  // state or the operation changes.
  const valuet &run(compiled_instructiont &ci, std::uint32_t n, statet &s);
  // As eval and eval_condition give them.
  const valuet &run_forced(compiled_instructiont &ci, std::uint32_t n, statet &s);
  bool run_condition(compiled_instructiont &ci, std::uint32_t n, statet &s);
  // The variable a GOTO's guard reads (guard_variable), null when no frame
  // and no global has it yet.
  // Asked before every jump and again by it: inline.
  const valuet *guard_value(const compiled_instructiont &ci, const statet &s) const
  {
    // As evaluation finds the variable: the topmost frame that has it, else
    // the globals.
    const valuet *v = ci.guard_holders ? topmost_local(s, ci.guard_name, *ci.guard_holders,
                                                      ci.guard_own, ci.guard_slot)
                                       : nullptr;
    return v ? v : s.find_global(ci.guard_name, ci.guard_global_slot);
  }
  // Carries out a decoded assignment. Gives the top frame when it wrote the
  // variable there: that frame is writable still, and the step moves its pc
  // on without asking for it again.
  framet *run_assign(compiled_instructiont &ci, const exprt &code, statet &s);
  // Carries out a call (the instruction `ins`, decoded as `ci`).
  void run_call(compiled_instructiont &ci, const instructiont &ins, statet &s);
  // The value of `e` as a step evaluates it: decoded, then run (see
  // machinet::eval_decoded).
  valuet eval(const exprt &e, statet &s);
  // The value of `e` as eval_keep gives it (it may be lazy), decoded and
  // run; none when decoding leaves `e` itself to the tree walk.
  std::optional<valuet> eval_decoded_root(const exprt &e, statet &s);

private:
  machinet &machine;
  const programt &program;
  const namespacet &ns;
  // By function and position.
  std::vector<std::vector<compiled_instructiont>> compiled;
  // The arguments of the call being made (see run_call).
  std::vector<valuet> call_arguments;

  compiled_instructiont &decode(std::size_t function, std::size_t pc);
  // Appends the operations of `e` and returns the position of its root;
  // with `copy`, a variable is copied as a whole (see eval_access).
  std::uint32_t compile(const exprt &e, compiled_instructiont &ci, bool copy = false);
  // Sets the operation `at` to what `e` is; leaves it `tree` for the kinds
  // and the shapes that only the tree walk carries out.
  void compile_operation(const exprt &e, compiled_instructiont &ci, std::uint32_t at, bool copy);
  void compile_assignment(const exprt &code, compiled_instructiont &ci, const functiont &f,
                          std::size_t pc);
  void compile_declaration(const exprt &code, compiled_instructiont &ci);
  void compile_call(const exprt &code, compiled_instructiont &ci);
  // `origin`: as machinet::nondet's.
  std::shared_ptr<const choicet> scalar_choice(const typet &type, const irep_idt &variable,
                                               const irep_idt &origin = irep_idt());
  // Replaces the operation `at` by its value when its operands are
  // constant numbers.
  void fold(compiled_instructiont &ci, std::uint32_t at);
  numeric_typet numeric_type(const typet &followed) const;
  const valuet &run_variable(operationt &o, statet &s);
  // What eval_lvalue makes of the symbol `name` (held by `holders`).
  objreft variable_ref(const irep_idt &name, const programt::holderst *holders,
                       std::size_t own, std::uint32_t &slot, const statet &s) const;
  const valuet &run_arithmetic(compiled_instructiont &ci, operationt &o, statet &s);
  // The integer `word`, or `big` when it has one, as a value of the type of
  // `o`, into its value.
  void normalise_result(operationt &o, long long word, const std::optional<mp_integer> &big);
  const valuet &run_rational(compiled_instructiont &ci, operationt &o, statet &s);
  const valuet &run_cast(compiled_instructiont &ci, operationt &o, statet &s);
  const valuet &run_relation(compiled_instructiont &ci, operationt &o, statet &s);
  const valuet &run_plain_relation(compiled_instructiont &ci, operationt &o, statet &s);
  const valuet &run_bitwise(compiled_instructiont &ci, operationt &o, statet &s);
  // The integer `i` of the type `t` (normalise), into `into`.
  void set_normalised(valuet &into, long long i, const numeric_typet &t, const typet &followed);
};
}

#endif
