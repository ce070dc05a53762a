// Executes goto programs one instruction at a time on a statet.
//
// Evaluation never decides an undecided choice by itself: when it needs the
// value of one it throws need_choicet, and the caller forks the state over
// the choice's possible values and executes the instruction again. An
// instruction therefore either completes on a working copy of the state or
// has no effect. One that needs a choice it drew itself, which executing it
// again would draw afresh, can never complete: it throws undecidedt, as
// does whatever else the checker cannot execute, with the reason.
#ifndef QUORVEL_FENDRA_MACHINE_H
#define QUORVEL_FENDRA_MACHINE_H

#include <fendra/machine_code.h>
#include <fendra/program.h>
#include <fendra/state.h>

#include <util/context.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/namespace.h>
#include <util/numbering.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace fendra
{
// The widest bit vector the checker represents, far beyond any C type.
constexpr std::size_t max_bit_width = 1024;

struct need_choicet
{
  lazyt choice;
};

// What one executed instruction did that the exploration accounts for.
struct eventst
{
  std::optional<rationalt> increment; // the tracked mass grew by this
  std::optional<rationalt> reset;     // the tracked mass was set to this
  std::optional<rationalt> check;     // the bound assertion saw this value
  bool violation = false;             // another assertion failed
};

enum class step_resultt
{
  running,    // the execution goes on
  finished,   // the entry function returned
  blocked     // an assumption was false
};

class machinet
{
public:
  machinet(const programt &program, const namespacet &ns,
           const contextt &context)
    : program(program), ns(ns), context(context)
  {
  }

  // The state before the first instruction of the entry function.
  statet initial_state();

  // Executes the instruction at the top of the stack.
  step_resultt step(statet &state, eventst &events);

  // The undecided choice that the instruction at the top of the stack
  // needs decided first, where that shows without executing it: a jump on
  // a Boolean variable (or its negation) that holds one. `step` would
  // throw need_choicet for the same choice; asking first spares the most
  // common throw of an instrumented program. Null otherwise. Asked before
  // every step, it answers every other instruction inline.
  const lazyt *pending_choice(const statet &state) const
  {
    const framet &frame = state.top();
    const auto &body = program.functions[frame.function].body;
    if(frame.pc >= body.size() || body[frame.pc].type != GOTO)
      return nullptr;
    return pending_jump_choice(state);
  }

  // The values an undecided choice can take, in the order they are explored;
  // throws undecidedt when there are more than `max_width`.
  std::vector<valuet> choice_values(const choicet &c) const;

  mp_integer max_width = 1 << 16;

  // Calls nested deeper than this end the exploration without a verdict.
  std::size_t max_call_depth = 10000;

  // Whether a Boolean choice copied out of a temporary takes the name of
  // the variable it is copied to (see name_after). Only a drawing of the
  // adversary's strategy shows it: a reason names a choice only when it is
  // too wide to enumerate, which a Boolean never is. Renaming rewrites every
  // copy of the choice in the state, so the search for the verdict leaves
  // it off.
  bool names_boolean_choices = true;

  // A symbol as C names it: its base name (`t`, `lookup`), or the
  // identifier when the table has none.
  const std::string &c_name(const irep_idt &id) const;
  // How a reason names the value of a choice: "`t'", "an element of `a'",
  // "the result of `lookup'", or nothing for a temporary of no name.
  std::string value_name(const choicet &c) const;

  // Carries out `lhs := value` (`value` a constant) and moves on, as the
  // program's own assignment of an outcome a caller picked for it; throws
  // need_choicet when `lhs` depends on an undecided choice.
  void assign_outcome(const exprt &lhs, const exprt &value, statet &s);

  // The value of `e` in `s`, forced: throws need_choicet when it depends on
  // an undecided choice, and may draw new choices into `s`.
  valuet eval(const exprt &e, statet &s);
  // The same, as a step evaluates it: decoded into operations, then run.
  // It agrees with eval in every value, reason and choice asked for.
  valuet eval_decoded(const exprt &e, statet &s);

  // The deepest nesting of expressions that decoding and evaluation follow
  // (chains of one family of operators count as one level): deeper ones end
  // the run with a reason, well before the stack runs out.
  static constexpr std::size_t max_nesting = 400;

private:
  const programt &program;
  const namespacet &ns;
  const contextt &context;
  std::size_t type_nesting = 0; // see zero and nondet
  std::size_t expression_nesting = 0; // see max_nesting
  // The variable whose value nondet draws, for naming its choices (see
  // drawing_fort).
  irep_idt drawing_for;
  bool drawing_element = false;

  // Names the choices drawn while it lives after a variable.
  class drawing_fort
  {
  public:
    drawing_fort(machinet &m, const irep_idt &variable, bool element = false)
      : m(m), variable(m.drawing_for), element(m.drawing_element)
    {
      m.drawing_for = variable;
      m.drawing_element = element;
    }
    ~drawing_fort()
    {
      m.drawing_for = variable;
      m.drawing_element = element;
    }
    drawing_fort(const drawing_fort &) = delete;
    drawing_fort &operator=(const drawing_fort &) = delete;

  private:
    machinet &m;
    irep_idt variable;
    bool element;
  };

  // Names the choice after `variable` when it has no C name yet.
  // `origin`: the function whose result the copied value is, when the
  // expression copied says so (see eval_nondet).
  // Whether a symbol is one the instrumenters added, not the program's.
  static bool is_tools(const irep_idt &id);
  void name_after(const lazyt &lazy, const irep_idt &variable, statet &s,
                  const irep_idt &origin = irep_idt());
  // The types of dynamic objects by number (see dynamic_objectt): the same
  // in every state of one program.
  hash_numbering<typet, irep_hash> dynamic_types;
  // The string literals the program took the address of, by the number of
  // their text: their type and their characters. They are never written.
  std::unordered_map<unsigned, std::pair<typet, valuet>> literals;
  // Bit-vector constants decoded once, by the numbers of their text, their
  // type's kind and its width: those three make the value in every state.
  std::unordered_map<std::uint64_t, valuet> bv_constants;
  // Rational constants decoded once, by the number of their text.
  std::unordered_map<unsigned, valuet> rational_constants;
  // The least and the greatest value of the bit vectors of a width, signed
  // (bit 0 of the key) or not: the range of every choice drawn for one.
  std::unordered_map<std::size_t, std::pair<mp_integer, mp_integer>> bv_ranges;
  const std::pair<mp_integer, mp_integer> &bv_range(std::size_t width, bool is_signed);

  // Evaluation, one function per family of expressions.
  // Evaluates without deciding choices: the result may be lazy.
  valuet eval_keep(const exprt &e, statet &s);
  // A comma expression: every operand in order, the value of the last.
  valuet eval_comma(const exprt &e, statet &s);
  // Variables and their parts. With `copy`, a variable that has no value
  // yet gives none instead of ending the run: only copying it, not using it.
  valuet eval_access(const exprt &e, statet &s, bool copy = false);
  valuet eval_nondet(const exprt &e, statet &s);
  valuet eval_address(const exprt &e, statet &s);
  valuet eval_logic(const exprt &e, statet &s); // if, and, or, not, =>, xor
  valuet eval_relation(const exprt &e, statet &s);
  // eval_relation without a choice plus a number kept (see offset_relation).
  valuet eval_plain_relation(const exprt &e, statet &s);
  // The relation `e` between the values of its operands.
  valuet relation_value(const exprt &e, const valuet &a, const valuet &b, statet &s);
  valuet eval_arithmetic(const exprt &e, statet &s);
  valuet eval_typecast(const exprt &e, statet &s);
  // `v` converted to `to` (followed), neither of them floating or fixed
  // point.
  valuet convert_plain(const valuet &v, const typet &to, statet &s);
  valuet eval_bitwise(const exprt &e, statet &s);
  // The type of the arithmetic `e` after checking its shape (operands of
  // its type, one for a negation, two or more otherwise, no remainder);
  // `kind` names the arithmetic in the reasons.
  const typet &arithmetic_type(const exprt &e, const std::string &kind) const;
  valuet eval_float(const exprt &e, statet &s); // arithmetic on floatbv
  // The value `v` (a bit pattern) of the floating-point type `t`, in the
  // rounding mode the program set.
  ieee_floatt to_float(const valuet &v, const typet &t, statet &s);
  ieee_floatt::rounding_modet rounding_mode(statet &s);
  // Fixed point: a value is its scaled value in two's complement of the
  // type's width, computed by the system's fixed-point arithmetic.
  valuet eval_fixed(const exprt &e, statet &s);
  fixedbv_spect fixed_spec(const typet &t) const;
  valuet from_fixed(const fixedbvt &f) const;
  valuet fixed_typecast(const valuet &v, const typet &from, const typet &to);
  valuet eval_aggregate(const exprt &e, statet &s); // struct, union, array, with
  // Member `m` of the union value `u` of type `t` (followed): its own value,
  // or the low bytes of another member's value that holds at least as many.
  valuet union_member(const structt &u, const typet &t, std::size_t m);
  bool eval_condition(const exprt &e, statet &s);
  mp_integer eval_integer(const exprt &e, statet &s);

  objreft eval_lvalue(const exprt &e, statet &s);
  // The type of the object a reference starts from, and of the part it
  // denotes.
  typet root_type(const objreft &r, const statet &s);
  typet type_of(const objreft &r, const statet &s);
  // The offset of the part a reference denotes, in bytes from the start of
  // its object.
  mp_integer byte_offset(const objreft &r, const statet &s);
  // The byte view of objects, for character pointers (machine_bytes.cpp).
  // The size of a type in bytes as objects are laid out (without gaps);
  // undecided for a type whose bytes the checker does not know (a
  // bit-field, an array of unknown size, a type of no size).
  mp_integer byte_size(const typet &t);
  // The member of the struct type `t` that holds byte `at`, and where the
  // member starts.
  std::optional<std::pair<std::size_t, mp_integer>> member_at(const typet &t, const mp_integer &at);
  // The member of a union value that takes a byte written at `at`.
  std::size_t union_holder(const std::vector<valuet> &members, const typet &t, const mp_integer &at);
  // The offset of the byte a reference denotes from the start of its object.
  mp_integer root_offset(const objreft &r, const statet &s);
  // The one reference a character pointer to byte `b` of the object of
  // `r` has: the character there, else that byte of the innermost part
  // that holds it (a number, a pointer, a union), or of the object at its
  // end. Empty when `b` is outside the object.
  std::optional<objreft> byte_ref(const objreft &r, const mp_integer &b, const statet &s);
  // The outermost part of type `to` that starts at the byte `r` denotes.
  std::optional<objreft> from_bytes(const objreft &r, const typet &to, const statet &s);
  // What a pointer of type `to` to the place of `r` is: a byte reference
  // turns back into the part of that type that starts there.
  objreft convert_pointer(const objreft &r, const typet &to, const statet &s);
  // Pointer plus or minus `offset` elements of the pointer's target type.
  objreft move_pointer(const objreft &r, const typet &pointer_type, const mp_integer &offset,
                       const statet &s);
  // Whether two references into one object denote the same place, where
  // C defines it and the layout is known: empty otherwise.
  std::optional<bool> same_place(const objreft &p, const objreft &q, const statet &s);
  // How many bytes `p` lies after `q` when both are into one object and
  // the pointers (of type `pointer_type`) count bytes or one is a byte
  // reference: empty otherwise.
  std::optional<mp_integer> byte_distance(const objreft &p, const objreft &q,
                                          const typet &pointer_type, const statet &s);
  mp_integer read_byte(const objreft &r, statet &s);
  void write_byte(const objreft &r, statet &s, const valuet &v);
  // Byte `at` of the value `v` of type `t`, and `v` with that byte replaced.
  mp_integer byte_of(const valuet &v, const typet &t, const mp_integer &at);
  valuet with_byte(const valuet &v, const typet &t, const mp_integer &at, const mp_integer &byte);
  // The number of type `t` whose bytes, low first, make `bits`.
  valuet number_of_bits(const mp_integer &bits, const typet &t);
  // Dynamic memory: the allocation side effect, `free`, and what the
  // program asks about a pointer (object number, offset, whether dynamic).
  valuet allocate(const exprt &e, statet &s);
  void free_object(const exprt &pointer, statet &s);
  valuet eval_pointer_query(const exprt &e, statet &s);
  // All dynamic objects as one value, the expression `dynamic_objects`:
  // what an instrumented program saves before the outcomes of a choice and
  // puts back after each, so that every outcome starts from the same
  // objects. Putting back drops the objects made since the save.
  valuet save_heap(const statet &s) const;
  void restore_heap(const valuet &saved, statet &s);
  // An output call (statement or side effect): evaluates its arguments.
  void print(const exprt &e, statet &s);
  // An object allocated as bytes takes the type of the first pointer other
  // than to bytes that its start is converted to, while its contents still
  // read the same in that type (all undetermined or all zero).
  void give_type(const objreft &r, const typet &pointer_type, statet &s);
  valuet read(const objreft &r, statet &s, bool copy = false);
  // The reason for an index out of the bounds of the array `depth` steps
  // down the path of `r`.
  std::string out_of_bounds(const objreft &r, std::size_t depth, const mp_integer &index,
                            const std::optional<mp_integer> &size) const;
  void write(const objreft &r, statet &s, const valuet &v);
  // Carries out the assignment `code` (two operands) in `s`.
  void assign(const exprt &code, statet &s);
  const valuet &root_value(const objreft &r, statet &s);
  valuet &root_slot(const objreft &r, statet &s);

  // Decides a lazy value or asks the caller to fork on it. Inline: asked of
  // nearly every operand.
  const valuet &force(const valuet &v) const
  {
    if(v.is_lazy() || v.is_none())
      refuse_unforced(v);
    return v;
  }
  // Throws what force throws for a lazy value or none.
  [[noreturn]] void refuse_unforced(const valuet &v) const;

  // An undetermined value of the type: an undecided choice, aggregates of
  // them, and for a pointer no value at all (undecided when it is read).
  // With `origin`, the result of that function without a body: then a
  // floating-point value is any bit pattern.
  valuet nondet(const typet &type, statet &s, const irep_idt &origin = irep_idt());
  // The reason a pointer result of `function`, which has no body, stops a
  // run: nothing enumerates the addresses it could be.
  undecidedt pointer_result(const irep_idt &function) const;

  valuet zero(const typet &type);
  valuet constant(const exprt &e);
  valuet normalise(const mp_integer &i, const typet &type) const;
  // `v` (an integer or a truth value) as normalise makes it.
  void normalise_in_place(valuet &v, const typet &type) const;

  bool assume(const exprt &cond, statet &s);
  // Whether converting the undecided integer `v` from `from` to `to`
  // (followed) keeps every value it may take: the conversion is then the
  // choice itself, still undecided.
  bool keeps_choice(const valuet &v, const typet &from, const typet &to) const;
  // The relation `e` between `a` and `b`, one of them an undecided choice:
  // its truth value when every value the choices may take gives the same
  // (with the relations `s` keeps between them); otherwise throws
  // need_choicet, with the parts of an integer choice that give each
  // truth value: of the values, when the other operand is a number; of
  // the relations with the other, when both are integers without gaps;
  // else for the choice to enumerate.
  valuet lazy_relation(const exprt &e, const valuet &a, const valuet &b, const statet &s) const;
  // Relates the two undecided integers that `rel` compares, each plus a
  // number at most (x < y + 3), in `s`: `related` says whether `rel` is of
  // that form, the result whether values are left.
  bool relate(const exprt &rel, statet &s, bool &related);
  // An undecided integer plus a number that `e` is, without gaps and
  // without a wrap of its type; nullopt otherwise.
  std::optional<std::pair<lazyt, mp_integer>> offset_choice(const exprt &e, statet &s);
  // Both operands of the integer relation `rel` as offset_choice reads
  // them, of two different choices; nullopt otherwise.
  std::optional<std::pair<std::pair<lazyt, mp_integer>, std::pair<lazyt, mp_integer>>>
  offset_pair(const exprt &rel, statet &s);
  // Whether the relation `rel` has an operand that is a sum or difference
  // (see offset_relation), by its form alone.
  bool may_offset(const exprt &rel) const;
  // The relation `rel` between two undecided integers without gaps, one or
  // both plus a number (x < y + 1), where no value wraps round its type:
  // split by their relation as lazy_relation splits two of them (its truth
  // value, or need_choicet). nullopt when `rel` is not of that form. Asked
  // only once evaluating `rel` as any other needed a choice's value.
  std::optional<valuet> offset_relation(const exprt &rel, statet &s);
  // Narrows the undecided integers that the relations between two of them
  // in `conjuncts` bound (x < y bounds x from above by y's greatest value,
  // and y from below by x's least). False when no values are left.
  bool propagate(const std::vector<const exprt *> &conjuncts, statet &s);
  // An interval that a relation puts on an undecided integer choice.
  struct boundt
  {
    lazyt lazy;
    std::optional<mp_integer> lower, upper;
  };
  std::optional<boundt> bound_of(const exprt &rel, statet &s);
  bool narrow(const exprt &rel, statet &s, bool &holds);
  bool narrow_to_union(const std::vector<const exprt *> &disjuncts, statet &s, bool &holds);
  // Sets what choice `id` may still be: decides it when one value is left.
  void settle(std::uint32_t id, const choicet &c, statet &s);

  // The decoded instructions (machine_code.cpp), which use the tree walk
  // above for what they do not cover.
  friend class decoded_codet;
  decoded_codet decoded{*this, program, ns};
  // pending_choice of the jump at the top of the stack.
  const lazyt *pending_jump_choice(const statet &s) const;

  // `step` without its check of the choices it needs.
  step_resultt step_once(statet &s, eventst &events);
  // One function per kind of instruction that a step carries out beyond
  // moving on (machine_steps.cpp); each moves the pc on as the kind does.
  void step_goto(const instructiont &ins, compiled_instructiont &ci, statet &s);
  step_resultt step_assume(const instructiont &ins, const compiled_instructiont &ci, statet &s);
  void step_assert(const instructiont &ins, compiled_instructiont &ci, statet &s,
                   eventst &events);
  void step_assign(const instructiont &ins, compiled_instructiont &ci, statet &s,
                   eventst &events);
  void step_declaration(const instructiont &ins, compiled_instructiont &ci, statet &s);
  void step_other(const instructiont &ins, const compiled_instructiont &ci, statet &s);

  void call(const instructiont &ins, statet &s);
  // Pushes the frame of a call of the function `index`, which has a body.
  void enter(std::size_t index, std::optional<objreft> return_to,
             const std::vector<valuet> &arguments, statet &s);
  void do_return(statet &s);
  void declare(const exprt &symbol, statet &s);
  // An expression statement: nothing to do unless it has a side effect.
  void expression_statement(const exprt &e) const;
};
}

#endif
