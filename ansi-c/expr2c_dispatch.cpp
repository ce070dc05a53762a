// The dispatch: an expression's id picks its printer and the precedence its
// text reports. The rows are tested in a fixed order; only the three prefix
// rows (byte_extract, byte_update, overflow-) depend on it.
#include <ansi-c/expr2c_class.h>

namespace
{
bool begins_with(const std::string &text, const char *prefix)
{
  return text.rfind(prefix, 0) == 0;
}
}

std::string expr2ct::convert(const exprt &src, unsigned &precedence)
{
  precedence = 16;
  const std::string &id = src.id_string();
  const std::size_t operand_count = src.operands().size();

  if(id == "+")
    return convert_binary(src, "+", precedence = 12, false);
  if(id == "-")
  {
    precedence = 12;
    if(operand_count == 1)
      return convert_norep(src);
    return convert_binary(src, "-", precedence, true);
  }
  if(id == "unary-" || id == "unary+")
  {
    precedence = 15;
    if(operand_count != 1)
      return convert_norep(src);
    return convert_unary(src, id == "unary-" ? "-" : "+", precedence);
  }
  if(id == "invalid-pointer")
    return convert_function(src, "INVALID-POINTER", precedence = 15);
  if(id == "pointer_arithmetic")
    return convert_pointer_arithmetic(src, precedence = 15);
  if(id == "pointer_difference")
    return convert_pointer_difference(src, precedence = 15);
  if(id == "NULL-object")
    return "NULL-object";
  if(id == "infinity")
    return convert_function(src, "INFINITY", precedence = 15);
  if(id == "builtin-function")
    return src.get(QUORVEL_ID("identifier")).as_string();
  if(id == "pointer_object")
    return convert_function(src, "POINTER_OBJECT", precedence = 15);
  if(id == "object_value")
    return convert_function(src, "OBJECT_VALUE", precedence = 15);
  if(id == "pointer_object_has_type")
    return convert_pointer_object_has_type(src, precedence = 15);
  if(id == "array_of")
    return convert_array_of(src, precedence = 15);
  if(id == "pointer_offset")
    return convert_function(src, "POINTER_OFFSET", precedence = 15);
  if(id == "pointer_base")
    return convert_function(src, "POINTER_BASE", precedence = 15);
  if(id == "pointer_cons")
    return convert_function(src, "POINTER_CONS", precedence = 15);
  if(id == "same-object")
    return convert_function(src, "SAME-OBJECT", precedence = 15);
  if(id == "dynamic_object")
    return convert_function(src, "DYNAMIC_OBJECT", precedence = 15);
  if(id == "is_dynamic_object")
    return convert_function(src, "IS_DYNAMIC_OBJECT", precedence = 15);
  if(id == "is_zero_string")
    return convert_function(src, "IS_ZERO_STRING", precedence = 15);
  if(id == "zero_string")
    return convert_function(src, "ZERO_STRING", precedence = 15);
  if(id == "zero_string_length")
    return convert_function(src, "ZERO_STRING_LENGTH", precedence = 15);
  if(id == "buffer_size")
    return convert_function(src, "BUFFER_SIZE", precedence = 15);
  if(id == "isnan" || id == "isfinite" || id == "isinf" || id == "isnormal")
    return convert_function(src, id, precedence = 15);
  if(begins_with(id, "byte_extract"))
    return convert_byte_extract(src, precedence = 15);
  if(begins_with(id, "byte_update"))
    return convert_byte_update(src, precedence = 15);
  if(id == "address_of" || id == "dereference")
  {
    precedence = 15;
    if(operand_count != 1)
      return convert_norep(src);
    return convert_unary(src, id == "address_of" ? "&" : "*", precedence);
  }
  if(id == "index")
    return convert_index(src, precedence = 16);
  if(id == "member")
    return convert_member(src, precedence = 16);
  if(id == "array-member-value")
    return convert_array_member_value(src, precedence = 16);
  if(id == "struct-member-value")
    return convert_struct_member_value(src, precedence = 16);
  if(id == "sideeffect")
    return convert_side_effect(src, precedence);
  if(id == "not")
    return convert_unary(src, "!", precedence = 15);
  if(id == "bitnot")
    return convert_unary(src, "~", precedence = 15);
  if(id == "*")
    return convert_binary(src, "*", precedence = 13, false);
  if(id == "/")
    return convert_binary(src, "/", precedence = 13, true);
  if(id == "mod")
    return convert_binary(src, "%", precedence = 13, true);
  if(id == "shl")
    return convert_binary(src, "<<", precedence = 11, true);
  if(id == "ashr" || id == "lshr")
    return convert_binary(src, ">>", precedence = 11, true);
  if(id == "<" || id == ">" || id == "<=" || id == ">=")
    return convert_binary(src, id, precedence = 10, true);
  if(id == "notequal")
    return convert_binary(src, "!=", precedence = 9, true);
  if(id == "=")
    return convert_binary(src, "==", precedence = 9, true);
  if(id == "ieee_float_equal")
    return convert_function(src, "IEEE_FLOAT_EQUAL", precedence = 15);
  if(id == "width")
    return convert_function(src, "WIDTH", precedence = 15);
  if(id == "ieee_float_notequal")
    return convert_function(src, "IEEE_FLOAT_NOTEQUAL", precedence = 15);
  if(id == "abs")
    return convert_function(src, "abs", precedence = 15);
  if(id == "bitand")
    return convert_binary(src, "&", precedence = 8, false);
  if(id == "bitxor")
    return convert_binary(src, "^", precedence = 7, false);
  if(id == "bitor")
    return convert_binary(src, "|", precedence = 6, false);
  if(id == "and")
    return convert_binary(src, "&&", precedence = 5, false);
  if(id == "or")
    return convert_binary(src, "||", precedence = 4, false);
  if(id == "=>")
    return convert_binary(src, "=>", precedence = 3, true);
  if(id == "if")
    return convert_trinary(src, "?", ":", precedence = 3);
  if(id == "forall")
    return convert_quantifier(src, "FORALL", precedence = 2);
  if(id == "exists")
    return convert_quantifier(src, "EXISTS", precedence = 2);
  if(id == "summation")
    return convert_quantifier(src, "SUM", precedence = 2);
  if(id == "product")
    return convert_quantifier(src, "PROD", precedence = 2);
  if(id == "lambda")
    return convert_quantifier(src, "LAMBDA", precedence = 2);
  if(id == "pow")
    return convert_function(src, "POW", precedence = 2);
  if(id == "with")
    return convert_with(src, precedence = 2);
  if(id == "symbol" || id == "next_symbol")
    return convert_symbol(src, precedence);
  if(id == "nondet_symbol")
    return convert_nondet_symbol(src, precedence);
  if(id == "predicate_symbol")
    return convert_predicate_symbol(src, precedence);
  if(id == "predicate_next_symbol")
    return convert_predicate_next_symbol(src, precedence);
  if(id == "quantified_symbol")
    return convert_quantified_symbol(src, precedence);
  if(id == "nondet_bool")
    return convert_nondet_bool(src, precedence);
  if(id == "object_descriptor")
    return convert_object_descriptor(src, precedence);
  if(id == "Hoare")
    return convert_Hoare(src);
  if(id == "code")
    return convert_code(to_code(src), 2);
  if(id == "constant" || id == "string-constant")
    return convert_constant(src, precedence);
  if(id == "struct")
    return convert_struct(src, precedence);
  if(id == "union")
    return convert_union(src, precedence);
  if(id == "array")
    return convert_array(src, precedence);
  if(id == "array-list")
    return convert_array_list(src, precedence);
  if(id == "typecast")
    return convert_typecast(src, precedence);
  if(id == "implicit_address_of")
    return convert_implicit_address_of(src, precedence);
  if(id == "implicit_dereference")
    return convert_function(src, "IMPLICIT_DEREFERENCE", precedence = 15);
  if(id == "comma")
    return convert_binary(src, ", ", precedence = 1, false);
  if(id == "cond")
    return convert_cond(src, 16);
  if(begins_with(id, "overflow-"))
    return convert_overflow(src, precedence);
  if(id == "unknown")
    return "*";
  if(id == "invalid")
    return "#";
  if(id == "extractbit")
    return convert_extractbit(src, 16);

  return convert_norep(src, precedence);
}

std::string expr2ct::convert_side_effect(const exprt &src, unsigned &precedence)
{
  const irep_idt &statement = src.get(QUORVEL_ID("statement"));

  if(statement == "preincrement")
    return convert_unary(src, "++", precedence = 15);
  if(statement == "predecrement")
    return convert_unary(src, "--", precedence = 15);
  if(statement == "postincrement")
    return convert_unary_post(src, "++", precedence = 16);
  if(statement == "postdecrement")
    return convert_unary_post(src, "--", precedence = 16);

  // The type checker names the two right shifts apart; both print as >>=.
  static const struct
  {
    const char *statement;
    const char *symbol;
  } assignments[] = {
    {"assign+", "+="},        {"assign-", "-="},          {"assign*", "*="},
    {"assign_div", "/="},     {"assign_mod", "%="},       {"assign_shl", "<<="},
    {"assign_shr", ">>="},    {"assign_lshr", ">>="},     {"assign_ashr", ">>="},
    {"assign_bitand", "&="},  {"assign_bitxor", "^="},    {"assign_bitor", "|="},
    {"assign", "="},
  };
  for(const auto &assignment : assignments)
    if(statement == assignment.statement)
      return convert_binary(src, assignment.symbol, precedence = 2, true);

  if(statement == "function_call")
    return convert_function_call(src, precedence);
  if(statement == "malloc")
    return convert_malloc(src, precedence = 15);
  if(statement == "printf")
    return convert_function(src, "PRINTF", precedence = 15);
  if(statement == "nondet")
    return convert_nondet(src, precedence = 15);
  if(statement == "prob_coin")
    return convert_prob_coin(src, precedence = 15);
  if(statement == "prob_unif" || statement == "prob_uniform")
    return convert_prob_uniform(src, precedence = 15);

  return convert_norep(src, precedence);
}
