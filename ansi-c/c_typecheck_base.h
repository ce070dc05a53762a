// c_typecheck_baset: the C type checker. It turns the converted declarations
// of one translation unit into symbols of a symbol table, checking types,
// initializers, statements and expressions on the way, and checks single
// expressions for the language object. It is its own namespace: lookups
// search the checker's table first, then the second table given at
// construction.
//
// Error convention: a check that finds an error sets the saved location and
// either writes the text into `message_text` and throws 0, or throws the
// whole text as a C string or std::string; the entry functions report any of
// the three once, at level 1, at the saved location, and return true. Errors
// that do not stop the check go through `error()`, warnings are reported at
// level 2 through `warning()`.
//
// Every check is a virtual operation in a fixed slot order, and all
// recursion between them goes through these slots, so a derived checker can
// change any step.
//
// Cost: linear in the size of the trees checked, plus one symbol lookup per
// name and type symbol met.
#ifndef QUORVEL_ANSI_C_C_TYPECHECK_BASE_H
#define QUORVEL_ANSI_C_C_TYPECHECK_BASE_H

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include <ansi-c/c_qualifiers.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/std_code.h>
#include <util/std_types.h>
#include <util/typecheck.h>

class c_typecheck_baset : public typecheckt, public namespacet
{
public:
  c_typecheck_baset(contextt &_context, const std::string &_module,
                    message_handlert &_message_handler)
    : typecheckt(_message_handler), namespacet(_context), context(_context), module(_module),
      mode("C")
  {
  }

  c_typecheck_baset(contextt &_context1, const contextt &_context2, const std::string &_module,
                    message_handlert &_message_handler)
    : typecheckt(_message_handler), namespacet(_context1, _context2), context(_context1),
      module(_module), mode("C")
  {
  }

  ~c_typecheck_baset() override {}

  // The C text of a type or expression, for messages.
  std::string to_string(const exprt &expr) override;
  std::string to_string(const typet &type) override;

  // A cursor over a brace list: the elements are taken in order, so one
  // flat list fills nested aggregates (brace elision). Copies share the
  // list and only read it, so copying a cursor costs constant time.
  class init_statet
  {
  public:
    explicit init_statet(const exprt &_array) : array(_array), pos(0) {}
    bool has_next() const { return pos < array.operands().size(); }
    const exprt &next() { return std::as_const(array).operands()[pos++]; }

  protected:
    exprt array;
    std::uint32_t pos;
  };

  // Expressions.
  virtual void typecheck_expr(exprt &expr);

  // Initializers.
  virtual void do_initializer(exprt &value, const typet &type, bool force_constant);
  virtual exprt do_initializer_rec(init_statet &state, const typet &type, bool force_constant,
                                   bool go_down);
  virtual exprt do_initializer_rec(const exprt &value, const typet &type, bool force_constant);
  virtual exprt do_initializer_union(init_statet &state, const union_typet &type,
                                     bool force_constant);
  virtual exprt do_initializer_struct(init_statet &state, const struct_typet &type,
                                      bool force_constant);
  virtual exprt do_initializer_array(init_statet &state, const array_typet &type,
                                     bool force_constant);
  virtual exprt do_initializer_incomplete_array(init_statet &state, const typet &type,
                                                bool force_constant);
  virtual exprt do_designated_initializer(const exprt &value, const struct_typet &type,
                                          bool force_constant);
  // `{ [i] = v, ... }` for an array with or without size (`type` followed);
  // an array without size takes the largest index plus one.
  exprt do_designated_array_initializer(const exprt &value, const typet &type,
                                        bool force_constant);

  // Implicit conversions: `implicit_typecast` reports every refusal and
  // then throws 0, and reports doubtful conversions as warnings.
  virtual void implicit_typecast(exprt &expr, const typet &type);
  virtual void implicit_typecast_arithmetic(exprt &expr);
  virtual void implicit_typecast_arithmetic(exprt &expr1, exprt &expr2);
  virtual void implicit_typecast_bool(exprt &expr);

  // Statements.
  virtual void start_typecheck_code();
  virtual void typecheck_code(codet &code);
  virtual void typecheck_assign(codet &code);
  virtual void typecheck_asm(codet &code);
  virtual void typecheck_block(codet &code);
  virtual void typecheck_break(codet &code);
  virtual void typecheck_continue(codet &code);
  virtual void typecheck_decl(codet &code);
  virtual void typecheck_decl_block(codet &code);
  virtual void typecheck_expression(codet &code);
  virtual void typecheck_for(codet &code);
  virtual void typecheck_goto(codet &code);
  virtual void typecheck_ifthenelse(codet &code);
  virtual void typecheck_label(code_labelt &code);
  virtual void typecheck_return(codet &code);
  virtual void typecheck_switch(codet &code);
  virtual void typecheck_while(codet &code);
  virtual void typecheck_start_thread(codet &code);

  virtual void typecheck_expr_builtin_va_arg(exprt &expr);
  virtual void typecheck_expr_builtin_offsetof(exprt &expr);
  virtual void typecheck_expr_main(exprt &expr);
  virtual void typecheck_expr_operands(exprt &expr);
  virtual void typecheck_expr_comma(exprt &expr);
  virtual void typecheck_expr_constant(exprt &expr);
  virtual void typecheck_expr_side_effect(side_effect_exprt &expr);
  virtual void typecheck_expr_unary_arithmetic(exprt &expr);
  virtual void typecheck_expr_unary_boolean(exprt &expr);
  virtual void typecheck_expr_binary_arithmetic(exprt &expr);
  virtual void typecheck_expr_pointer_arithmetic(exprt &expr);
  virtual void typecheck_arithmetic_pointer(const exprt &expr);
  virtual void typecheck_expr_binary_boolean(exprt &expr);
  virtual void typecheck_expr_trinary(exprt &expr);
  virtual void typecheck_expr_address_of(exprt &expr);
  virtual void typecheck_expr_dereference(exprt &expr);
  virtual void typecheck_expr_member(exprt &expr);
  virtual void typecheck_expr_ptrmember(exprt &expr);
  virtual void typecheck_expr_rel(exprt &expr);
  virtual void adjust_float_rel(exprt &expr);
  virtual void typecheck_expr_index(exprt &expr);
  virtual void typecheck_expr_typecast(exprt &expr);
  virtual void typecheck_expr_symbol(exprt &expr);
  virtual void typecheck_expr_sizeof(exprt &expr);
  virtual void typecheck_expr_function_identifier(exprt &expr);
  virtual void typecheck_side_effect_gcc_conditional_expression(side_effect_exprt &expr);
  virtual void typecheck_side_effect_function_call(side_effect_expr_function_callt &expr);
  virtual void typecheck_side_effect_assignment(exprt &expr);
  virtual void typecheck_side_effect_statement_expression(side_effect_exprt &expr);
  virtual void typecheck_function_call_arguments(side_effect_expr_function_callt &expr);
  virtual void make_constant(exprt &expr);
  virtual void make_constant_index(exprt &expr);
  virtual void make_constant_rec(exprt &expr);

  // Types.
  virtual void typecheck_type(typet &type);
  // An array parameter type, also one a typedef name gives, becomes a
  // pointer to its element type.
  virtual void adjust_function_argument(typet &type) const;

  // The initial value of a symbol.
  virtual void do_initializer(symbolt &symbol);

  // Symbols.
  void typecheck_symbol(symbolt &symbol);
  void typecheck_new_symbol(symbolt &symbol);
  void typecheck_symbol_redefinition(symbolt &old_symbol, symbolt &new_symbol);
  // The cases of a redefinition: a type symbol declared again; the types of
  // two declarations of an object or function merged (an array completing
  // an incomplete one, prototypes agreeing); a function's body and an
  // object's initial value taken from whichever declaration has one.
  void redefine_type_symbol(symbolt &old_symbol, symbolt &new_symbol, const typet &final_old,
                            const typet &final_new, const std::string &name);
  void merge_redefined_types(symbolt &old_symbol, symbolt &new_symbol, const typet &final_old,
                             const typet &final_new, const std::string &name);
  // Throws "symbol `name' defined twice with different types" with both.
  [[noreturn]] void redefinition_clash(const symbolt &old_symbol, const symbolt &new_symbol,
                                       const std::string &name);
  void complete_redefined_array(symbolt &old_symbol, const symbolt &new_symbol,
                                const typet &final_new);
  void merge_redefined_body(symbolt &old_symbol, symbolt &new_symbol, const std::string &name);
  void merge_redefined_value(symbolt &old_symbol, symbolt &new_symbol, const typet &final_new,
                             const std::string &name);
  void typecheck_function_body(symbolt &symbol);

  // For the body of "c::main": the symbols that stand for the values the
  // environment passes to its parameters, "c::argc'" and "c::argv'" (an
  // array of argc' + 1 elements) for two or three parameters, and
  // "c::envp_size'" and "c::envp'" for three; refuses other parameter
  // counts and types.
  void add_argc_argv(const symbolt &main_symbol);

  // Gives the symbol this checker's mode and module and moves it into the
  // table; true when a symbol of that name existed (then `new_symbol`
  // points to it).
  bool move_symbol(symbolt &symbol, symbolt *&new_symbol);

  // A tree whose "identifier" the checker renamed gets the new one.
  void replace_symbol(irept &tree) const;

  // Reports the collected text at level 2 (no error flag).
  void warning();

protected:
  // Throws the operator's operand-count error unless `expr` has `count`
  // operands (one or two).
  void expect_operands(const exprt &expr, std::size_t count);

  // ++ and -- in both forms.
  void typecheck_increment(exprt &expr);

  // Throws "operator `id' not defined for types `T0' and `T1'".
  [[noreturn]] void operator_types_error(const exprt &expr, const typet &type0,
                                         const typet &type1);

  // Brings an integer operand to the index type: unsigned ones to unsigned
  // int, all others to int; refuses any other type.
  void make_index_type(exprt &expr);

  // A union compound literal: one designated member, looked up, its value
  // converted to the member's type.
  void typecheck_union_literal(exprt &expr, const typet &union_type);

  // Whether two prototypes of one function agree: return and parameter
  // types after following, names ignored.
  bool same_prototype(const typet &old_type, const typet &new_type) const;

  // Enters the bound variable of a "forall" or "exists" as a symbol of
  // its own and makes operand 0 name it.
  void declare_bound_variable(exprt &quantifier);

  // Parts of typecheck_type.
  void typecheck_compound_type(typet &type);
  // Refuses a constant array size that is negative, that `size_type` cannot
  // hold, or that makes an object larger than size_t can count.
  void check_array_size(const exprt &size, const typet &size_type, const typet &element_type);
  // Only an unnamed bit-field may have width 0 (it names no member).
  void typecheck_bitfield_type(typet &type, bool unnamed = false);
  void typecheck_symbol_type(typet &type);
  // Adds `qualifiers` to those `type` carries. An array type, also one a
  // type symbol names, is not qualified itself: its elements are, at every
  // dimension, as C has it, so that a qualifier reaching an array through a
  // typedef name or a qualified struct still guards each element.
  void add_qualifiers(typet &type, const c_qualifierst &qualifiers) const;
  // Whether `type` is an array type; a typedef name of one (a type symbol)
  // is replaced by the array type it names.
  bool expand_array_name(typet &type) const;

  contextt &context;
  // A copy: a reference could outlive a temporary name.
  const std::string module;
  std::string mode;

  // Identifiers as the parse tree has them, to those the symbols got.
  std::unordered_map<irep_idt, std::string, dstring_hash> id_rename_map;

  bool break_is_allowed = false;
  bool continue_is_allowed = false;
  bool case_is_allowed = false;
  typet switch_op_type;
  typet return_type;
};

#endif
