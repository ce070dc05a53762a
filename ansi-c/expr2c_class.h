// expr2ct: the C printer behind expr2c and type2c. One object prints one
// text and is then dropped; it lives on the caller's stack. Each printed form
// has a member named after it; the printer calls its own virtual members, so
// a derived printer could replace any of them.
//
// Every expression printer reports how strongly its text binds, from 1 (the
// comma) to 16 (symbols, index, member), through an unsigned& out-parameter;
// the caller parenthesises an operand by comparing that with its own
// operator's precedence. Forms that take the precedence by value receive
// their operator's precedence.
//
// Cost: linear in the size of the printed tree; recursion one level per
// level of the tree.
#ifndef QUORVEL_ANSI_C_EXPR2C_CLASS_H
#define QUORVEL_ANSI_C_EXPR2C_CLASS_H

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <ansi-c/c_qualifiers.h>
#include <util/expr.h>
#include <util/namespace.h>
#include <util/std_code.h>
#include <util/type.h>

class expr2ct
{
public:
  explicit expr2ct(const namespacet &_ns) : ns(_ns) {}
  virtual ~expr2ct() {}

  // The type with no qualifiers handed in.
  virtual std::string convert(const typet &src);
  // The expression; its precedence is dropped.
  virtual std::string convert(const exprt &src);
  virtual std::string convert_rec(const typet &src, const c_qualifierst &qualifiers);
  // The statement, indented by `indent` blanks.
  virtual std::string convert_code(const codet &src, unsigned indent);
  // The dispatch on the expression's id.
  virtual std::string convert(const exprt &src, unsigned &precedence);
  virtual std::string convert_symbol(const exprt &src, unsigned &precedence);
  virtual std::string convert_constant(const exprt &src, unsigned &precedence);
  virtual std::string convert_struct(const exprt &src, unsigned &precedence);

  // The statement at indent 2.
  std::string convert_code(const codet &src);

  // Collects the symbols among the operands of `expr` and decides which of
  // them print in full because their shorthands collide.
  void get_shorthands(const exprt &expr);

protected:
  const namespacet &ns;
  // Symbol expressions among the operands, compared as trees.
  std::set<exprt> symbols;
  // Each shorthand to the first symbol expression that claimed it.
  std::map<irep_idt, exprt> shorthands;
  // Identifiers whose shorthand another symbol expression claims too.
  std::set<irep_idt> ns_collision;
  // Type symbols being printed now: a type that names itself again, which
  // no C type can, prints in the fallback form instead of without end.
  std::vector<irep_idt> following;

  // The type a symbol type stands for. Programs read from files may name a
  // symbol that is not a type where a type belongs: such a type is returned
  // unfollowed, so it prints in the fallback form instead of stopping the
  // program. Missing symbols and cycles are reported by the namespace.
  const typet &follow(const typet &type) const;

  void get_symbols(const exprt &expr);
  std::string id_shorthand(const exprt &expr) const;

  // The fallback form; sets the precedence to 15.
  std::string convert_norep(const exprt &src, unsigned &precedence);
  // The fallback form alone, of an expression or a type.
  static std::string convert_norep(const irept &src);

  // Symbol-like forms.
  std::string convert_nondet_symbol(const exprt &src, unsigned &precedence);
  std::string convert_predicate_symbol(const exprt &src, unsigned &precedence);
  std::string convert_predicate_next_symbol(const exprt &src, unsigned &precedence);
  std::string convert_quantified_symbol(const exprt &src, unsigned &precedence);
  std::string convert_nondet_bool(const exprt &src, unsigned &precedence);

  // The two halves of the dispatch below the tables: the operators of a
  // shape of their own, and values; nothing for an id they do not know.
  std::optional<std::string> convert_operator(const exprt &src, unsigned &precedence);
  std::optional<std::string> convert_value(const exprt &src, unsigned &precedence);

  std::string convert_side_effect(const exprt &src, unsigned &precedence);

  // Operators.
  std::string convert_binary(const exprt &src, const std::string &symbol, unsigned precedence,
                             bool full_parentheses);
  std::string convert_unary(const exprt &src, const std::string &symbol, unsigned precedence);
  std::string convert_unary_post(const exprt &src, const std::string &symbol,
                                 unsigned precedence);
  std::string convert_trinary(const exprt &src, const std::string &symbol1,
                              const std::string &symbol2, unsigned precedence);
  std::string convert_typecast(const exprt &src, unsigned &precedence);
  std::string convert_index(const exprt &src, unsigned precedence);
  std::string convert_member(const exprt &src, unsigned precedence);
  std::string convert_implicit_address_of(const exprt &src, unsigned &precedence);
  std::string convert_with(const exprt &src, unsigned precedence);
  std::string convert_quantifier(const exprt &src, const std::string &name, unsigned precedence);
  std::string convert_cond(const exprt &src, unsigned precedence);
  std::string convert_struct_member_value(const exprt &src, unsigned precedence);
  std::string convert_array_member_value(const exprt &src, unsigned precedence);

  // Pseudo-calls and the framework's own forms.
  std::string convert_function(const exprt &src, const std::string &name, unsigned precedence);
  std::string convert_pointer_difference(const exprt &src, unsigned &precedence);
  std::string convert_pointer_arithmetic(const exprt &src, unsigned &precedence);
  std::string convert_array_of(const exprt &src, unsigned precedence);
  std::string convert_byte_extract(const exprt &src, unsigned precedence);
  std::string convert_byte_update(const exprt &src, unsigned precedence);
  std::string convert_pointer_object_has_type(const exprt &src, unsigned precedence);
  std::string convert_object_descriptor(const exprt &src, unsigned &precedence);
  std::string convert_extractbit(const exprt &src, unsigned precedence);
  std::string convert_malloc(const exprt &src, unsigned &precedence);
  std::string convert_nondet(const exprt &src, unsigned &precedence);
  std::string convert_prob_coin(const exprt &src, unsigned &precedence);
  std::string convert_prob_uniform(const exprt &src, unsigned &precedence);
  std::string convert_function_call(const exprt &src, unsigned &precedence);
  std::string convert_overflow(const exprt &src, unsigned &precedence);
  std::string convert_Hoare(const exprt &src);

  // Statements.
  static std::string indent_str(unsigned n);
  // A statement where one belongs; anything else in the fallback form.
  std::string convert_nested(const exprt &src, unsigned indent);
  std::string convert_code_expression(const codet &src, unsigned indent);
  std::string convert_code_block(const codet &src, unsigned indent);
  std::string convert_code_switch(const codet &src, unsigned indent);
  std::string convert_code_for(const codet &src, unsigned indent);
  std::string convert_code_while(const codet &src, unsigned indent);
  std::string convert_code_dowhile(const codet &src, unsigned indent);
  std::string convert_code_ifthenelse(const codet &src, unsigned indent);
  std::string convert_code_return(const codet &src, unsigned indent);
  std::string convert_code_goto(const codet &src, unsigned indent);
  std::string convert_code_label(const codet &src, unsigned indent);
  std::string convert_code_decl(const codet &src, unsigned indent);
  std::string convert_code_assign(const codet &src, unsigned indent);
  std::string convert_code_init(const codet &src, unsigned indent);
  std::string convert_code_function_call(const code_function_callt &src, unsigned indent);
  std::string convert_code_printf(const codet &src, unsigned indent);
  std::string convert_code_input(const codet &src, unsigned indent);
  std::string convert_code_assume(const codet &src, unsigned indent);
  std::string convert_code_assert(const codet &src, unsigned indent);
  std::string convert_code_lock(const codet &src, unsigned indent);
  std::string convert_code_unlock(const codet &src, unsigned indent);
  std::string convert_code_free(const codet &src, unsigned indent);
  std::string convert_code_break(const codet &src, unsigned indent);
  std::string convert_code_continue(const codet &src, unsigned indent);
  std::string convert_code_asm(const codet &src, unsigned indent);

  // Aggregate literals.
  std::string convert_union(const exprt &src, unsigned &precedence);
  std::string convert_array(const exprt &src, unsigned &precedence);
  std::string convert_array_list(const exprt &src, unsigned &precedence);

  // Helpers shared by the forms.
  // exprt::is_zero, false for a floating or fixed-point constant whose type
  // has no well-formed format (reading one would stop the program).
  static bool is_zero_constant(const exprt &expr);
  std::string operand_text(const exprt &operand, unsigned precedence, bool parenthesise_equal);
  std::string join_operands(const exprt &src);
  std::string convert_pointer_form(const exprt &src, const std::string &name,
                                   unsigned &precedence);
  std::string convert_elements(const exprt &src, bool nil_is_empty);
  static void append_element(std::string &text, std::string element, bool last);
  std::string convert_floating_constant(const exprt &src, const typet &type);
  std::string convert_enum_constant(const exprt &src, const typet &type);
  std::string convert_integer_type(const typet &src, const std::string &q);
  std::string convert_floating_type(const typet &src, const std::string &q);
  std::string convert_argument_types(const typet &code);
  std::string convert_symbol_type(const typet &src, const c_qualifierst &qualifiers);
};

#endif
