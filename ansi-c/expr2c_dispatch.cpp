// The dispatch: an expression's id picks its printer and the precedence its
// text reports. Operators of one shape (infix, call-like, quantifier) are
// table rows; the operators of their own shape and the values (symbols,
// constants, aggregates) each have a function. Ids are tested whole, except
// the three prefix rows (byte_extract, byte_update, overflow-), which no
// other id begins with.
#include <ansi-c/expr2c_class.h>

#include <util/choice_statements.h>

namespace
{
bool begins_with(const std::string &text, const char *prefix)
{
  return text.rfind(prefix, 0) == 0;
}

// Operators that print between their operands.
struct infixt
{
  const char *id;
  const char *symbol;
  // Higher binds tighter, on the same scale as the values convert_operator and convert_side_effect
  // set by hand.
  unsigned precedence;
  // Passed on to convert_binary. It is false for operators that may be regrouped, such as + and
  // &&, and true where grouping changes the result: 8/(4/2) is 4 but (8/4)/2 is 1.
  bool full_parentheses;
};

// Minus is absent because its one-operand form needs a case of its own in convert_operator. Both
// right shifts print as >>, so the text does not tell them apart. Equality has the id "=" but
// prints "==", since a bare "=" is the assignment.
const infixt infix_operators[] = {
  {"+", "+", 12, false},       {"*", "*", 13, false},     {"/", "/", 13, true},
  {"mod", "%", 13, true},      {"shl", "<<", 11, true},   {"ashr", ">>", 11, true},
  {"lshr", ">>", 11, true},    {"<", "<", 10, true},      {">", ">", 10, true},
  {"<=", "<=", 10, true},      {">=", ">=", 10, true},    {"notequal", "!=", 9, true},
  {"=", "==", 9, true},        {"bitand", "&", 8, false}, {"bitxor", "^", 7, false},
  {"bitor", "|", 6, false},    {"and", "&&", 5, false},   {"or", "||", 4, false},
  {"=>", "=>", 3, true},       {"comma", ", ", 1, false},
};

// Forms that print under a name of their own: as a call of it, or as a
// quantifier binding a variable.
struct namedt
{
  const char *id;
  const char *name;
  // Nearly all call forms report 15, like the unary operators. The quantifiers and POW report 2,
  // the level of assignments, so they count as weakly binding operands.
  unsigned precedence;
};

const namedt call_forms[] = {
  {"invalid-pointer", "INVALID-POINTER", 15},
  {"infinity", "INFINITY", 15},
  {"pointer_object", "POINTER_OBJECT", 15},
  {"object_value", "OBJECT_VALUE", 15},
  {"pointer_offset", "POINTER_OFFSET", 15},
  {"pointer_base", "POINTER_BASE", 15},
  {"pointer_cons", "POINTER_CONS", 15},
  {"same-object", "SAME-OBJECT", 15},
  {"dynamic_object", "DYNAMIC_OBJECT", 15},
  {"is_dynamic_object", "IS_DYNAMIC_OBJECT", 15},
  {"is_zero_string", "IS_ZERO_STRING", 15},
  {"zero_string", "ZERO_STRING", 15},
  {"zero_string_length", "ZERO_STRING_LENGTH", 15},
  {"buffer_size", "BUFFER_SIZE", 15},
  {"isnan", "isnan", 15},
  {"isfinite", "isfinite", 15},
  {"isinf", "isinf", 15},
  {"isnormal", "isnormal", 15},
  {"ieee_float_equal", "IEEE_FLOAT_EQUAL", 15},
  {"ieee_float_notequal", "IEEE_FLOAT_NOTEQUAL", 15},
  {"width", "WIDTH", 15},
  {"abs", "abs", 15},
  {"implicit_dereference", "IMPLICIT_DEREFERENCE", 15},
  {"pow", "POW", 2},
};

const namedt quantifiers[] = {
  {"forall", "FORALL", 2},   {"exists", "EXISTS", 2}, {"summation", "SUM", 2},
  {"product", "PROD", 2},    {"lambda", "LAMBDA", 2},
};

// The row of the id, or null.
template <typename rowt, std::size_t n>
const rowt *find_row(const rowt (&rows)[n], const std::string &id)
{
  // The comparison is by content, as id is a std::string. The first match wins, so an id must
  // appear once per table; a second row would never be reached.
  for(const rowt &row : rows)
    if(id == row.id)
      return &row;
  return nullptr;
}
}

// The tables are asked first, then the operators, then the values, and the fallback form takes
// what is left. An id listed in a table therefore never reaches the later functions.
std::string expr2ct::convert(const exprt &src, unsigned &precedence)
{
  // This default is relied on below: printers that do not touch the precedence, such as those of
  // most constants, report 16 through it.
  precedence = 16;
  const std::string &id = src.id_string();

  // The assignment inside the argument list does two jobs: it reports the precedence to the caller
  // of convert and hands the same value to the printer.
  if(const infixt *row = find_row(infix_operators, id))
    return convert_binary(src, row->symbol, precedence = row->precedence, row->full_parentheses);
  if(const namedt *row = find_row(call_forms, id))
    return convert_function(src, row->name, precedence = row->precedence);
  if(const namedt *row = find_row(quantifiers, id))
    return convert_quantifier(src, row->name, precedence = row->precedence);
  // An empty optional means that the id is unknown, not that the text is empty. A known id with
  // unusable operands returns the fallback text itself and so ends the search here.
  if(std::optional<std::string> text = convert_operator(src, precedence))
    return *text;
  if(std::optional<std::string> text = convert_value(src, precedence))
    return *text;
  return convert_norep(src, precedence);
}

std::optional<std::string> expr2ct::convert_operator(const exprt &src, unsigned &precedence)
{
  const std::string &id = src.id_string();
  const std::size_t operand_count = src.operands().size();

  if(id == "-")
  {
    precedence = 12;
    // Negation has the id "unary-", so a "-" with one operand is not printed as one. The
    // one-argument convert_norep leaves the precedence at 12, where the two-argument one would set
    // 15.
    if(operand_count == 1)
      return convert_norep(src);
    return convert_binary(src, "-", precedence, true);
  }
  if(id == "unary-" || id == "unary+")
  {
    precedence = 15;
    // The count is tested before a sign is printed, so a node with no operand or several shows all
    // of its content in the fallback form.
    if(operand_count != 1)
      return convert_norep(src);
    return convert_unary(src, id == "unary-" ? "-" : "+", precedence);
  }
  if(id == "address_of" || id == "dereference")
  {
    precedence = 15;
    if(operand_count != 1)
      return convert_norep(src);
    return convert_unary(src, id == "address_of" ? "&" : "*", precedence);
  }
  if(id == "not")
    return convert_unary(src, "!", precedence = 15);
  if(id == "bitnot")
    return convert_unary(src, "~", precedence = 15);
  if(id == "if")
    return convert_trinary(src, "?", ":", precedence = 3);
  // The precedence goes in by reference and still holds 16; convert_typecast can change it to suit
  // the text it produces.
  if(id == "typecast")
    return convert_typecast(src, precedence);
  if(id == "implicit_address_of")
    return convert_implicit_address_of(src, precedence);
  if(id == "sideeffect")
    return convert_side_effect(src, precedence);
  if(id == "index")
    return convert_index(src, precedence = 16);
  if(id == "member")
    return convert_member(src, precedence = 16);
  if(id == "array-member-value")
    return convert_array_member_value(src, precedence = 16);
  if(id == "struct-member-value")
    return convert_struct_member_value(src, precedence = 16);
  if(id == "with")
    return convert_with(src, precedence = 2);
  // The out-parameter is not assigned here or for extractbit, as convert has already set it to 16.
  // Calling convert_operator with another starting value would report that value instead.
  if(id == "cond")
    return convert_cond(src, 16);
  if(id == "extractbit")
    return convert_extractbit(src, 16);
  // convert_pointer_arithmetic takes a reference. The assignment yields precedence itself as an
  // lvalue, so 15 is a starting value that the printer may still replace.
  if(id == "pointer_arithmetic")
    return convert_pointer_arithmetic(src, precedence = 15);
  if(id == "pointer_difference")
    return convert_pointer_difference(src, precedence = 15);
  if(id == "pointer_object_has_type")
    return convert_pointer_object_has_type(src, precedence = 15);
  if(id == "array_of")
    return convert_array_of(src, precedence = 15);
  // Only the beginning is compared, because these ids continue with a variant after the prefix.
  // The printer receives the whole node and can read the rest from its id.
  if(begins_with(id, "byte_extract"))
    return convert_byte_extract(src, precedence = 15);
  if(begins_with(id, "byte_update"))
    return convert_byte_update(src, precedence = 15);
  if(begins_with(id, "overflow-"))
    return convert_overflow(src, precedence);
  // No branch that was passed over has changed the precedence, so convert_value still starts from
  // 16.
  return std::nullopt;
}

std::optional<std::string> expr2ct::convert_value(const exprt &src, unsigned &precedence)
{
  const std::string &id = src.id_string();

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
  // Both ids share a printer, which tells them apart by the id and quotes and escapes the string.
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
  if(id == "object_descriptor")
    return convert_object_descriptor(src, precedence);
  if(id == "builtin-function")
    return src.get(QUORVEL_ID("identifier")).as_string();
  if(id == "NULL-object")
    return std::string("NULL-object");
  // This and the "#" below are marks rather than C expressions; they keep the precedence of 16.
  if(id == "unknown")
    return std::string("*");
  if(id == "invalid")
    return std::string("#");
  if(id == "Hoare")
    return convert_Hoare(src);
  // A statement used as an expression prints at indent 2 however deep it stands, with whatever
  // line ends its own form has.
  if(id == "code")
    return convert_code(to_code(src), 2);
  return std::nullopt;
}

std::string expr2ct::convert_side_effect(const exprt &src, unsigned &precedence)
{
  const irep_idt &statement = src.get(QUORVEL_ID("statement"));

  if(statement == "preincrement")
    return convert_unary(src, "++", precedence = 15);
  if(statement == "predecrement")
    return convert_unary(src, "--", precedence = 15);
  // The postfix forms bind one step tighter than the prefix ones and the dereference at 15. That
  // difference lets *p++ and (*p)++ come out as different texts.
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
  // All assignments share precedence 2, below every infix operator of the table except the comma.
  for(const auto &assignment : assignments)
    if(statement == assignment.statement)
      return convert_binary(src, assignment.symbol, precedence = 2, true);

  // Calls set no precedence here; convert_function_call starts from the 16 that convert put there.
  if(statement == "function_call")
    return convert_function_call(src, precedence);
  if(statement == "malloc")
    return convert_malloc(src, precedence = 15);
  if(statement == "printf")
    return convert_function(src, "PRINTF", precedence = 15);
  if(statement == "nondet")
    return convert_nondet(src, precedence = 15);
  if(statement == prob_coin_statement())
    return convert_prob_coin(src, precedence = 15);
  // Two statement names are accepted for the uniform choice, and both print through the same
  // function.
  if(statement == "prob_unif" || statement == prob_uniform_statement())
    return convert_prob_uniform(src, precedence = 15);

  // An unknown side effect ends in the fallback form with precedence 15, so convert does not go on
  // to try the node as a value.
  return convert_norep(src, precedence);
}
