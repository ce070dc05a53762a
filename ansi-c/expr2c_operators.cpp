// Operators, casts, member access and indexing, the verification forms and
// the pseudo-calls of the framework's own primitives.
#include <ansi-c/expr2c_class.h>

#include <util/c_escape.h>
#include <util/std_types.h>

// Converts the operand and brackets it when the precedence it reports through p is lower than the
// one the context asks for. A tie is bracketed only on request: with 12 asked for, an operand of
// 11 gets brackets, one of 13 gets none, and one of 12 gets them only if parenthesise_equal is
// set.
std::string expr2ct::operand_text(const exprt &operand, unsigned precedence,
                                  bool parenthesise_equal)
{
  unsigned p;
  const std::string text = convert(operand, p);
  if(p < precedence || (parenthesise_equal && p == precedence))
    return "(" + text + ")";
  return text;
}

// Separates the operands with ", " and asks for no brackets, so it suits places that are already
// delimited, such as argument lists. No operands give an empty string.
std::string expr2ct::join_operands(const exprt &src)
{
  std::string text;
  bool first = true;
  for(const exprt &op : src.operands())
  {
    if(!first)
      text += ", ";
    first = false;
    text += convert(op);
  }
  return text;
}

// Takes two or more operands, so a flat sum of three prints as "a + b + c". full_parentheses
// brackets ties in every position, the first included; without it a nested operand of equal
// precedence merges into the chain. As in the other converters here, an unexpected operand count
// goes to convert_norep instead of reading operands that may not exist.
std::string expr2ct::convert_binary(const exprt &src, const std::string &symbol,
                                    unsigned precedence, bool full_parentheses)
{
  if(src.operands().size() < 2)
    return convert_norep(src);

  // The comma carries its own blank; every other symbol stands between two.
  const std::string separator = symbol == ", " ? symbol : " " + symbol + " ";
  std::string text;
  bool first = true;
  for(const exprt &op : src.operands())
  {
    if(!first)
      text += separator;
    first = false;
    text += operand_text(op, precedence, full_parentheses);
  }
  return text;
}

// Ties are bracketed here because two prefix symbols could run together: a minus over another
// minus of the same precedence prints "-(-x)", whereas "--x" would read as a decrement.
std::string expr2ct::convert_unary(const exprt &src, const std::string &symbol,
                                   unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(src);
  return symbol + operand_text(src.op0(), precedence, true);
}

// A tie needs no brackets, since postfix forms are read from left to right and cannot merge with
// the text before them.
std::string expr2ct::convert_unary_post(const exprt &src, const std::string &symbol,
                                        unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(src);
  return operand_text(src.op0(), precedence, false) + symbol;
}

// The two symbols go between the three operands, as in "a ? b : c"; operands that bind more
// loosely than the given precedence are bracketed.
std::string expr2ct::convert_trinary(const exprt &src, const std::string &symbol1,
                                     const std::string &symbol2, unsigned precedence)
{
  if(src.operands().size() != 3)
    return convert_norep(src);
  return operand_text(src.op0(), precedence, false) + " " + symbol1 + " " +
         operand_text(src.op1(), precedence, false) + " " + symbol2 + " " +
         operand_text(src.op2(), precedence, false);
}

std::string expr2ct::convert_typecast(const exprt &src, unsigned &precedence)
{
  // Set before any return, so the caller brackets the result as a cast even when the text is just
  // "NULL".
  precedence = 14;
  if(src.operands().size() != 1)
    return convert_norep(src, precedence);

  const typet &type = follow(src.type());
  const exprt &op = src.op0();
  // Both the pointer type and the type it points to are followed, so a zero cast to a named type
  // that resolves to void pointer also prints as "NULL".
  if(type.id() == "pointer" && follow(type.subtype()).id() == "empty" &&
     is_zero_constant(op))
    return "NULL";

  std::string text = "(" + convert(type) + ")";
  const std::string op_text = convert(op);
  // The choice goes by the kind of operand and not by its precedence: these three stay bare, as in
  // "(int)x", and everything else is bracketed, as in "(int)(a + b)".
  if(op.id() == "member" || op.id() == "constant" || op.id() == "symbol")
    return text + op_text;
  return text + "(" + op_text + ")";
}

// Only the indexed operand may need brackets; the index is already enclosed by the square ones.
std::string expr2ct::convert_index(const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 2)
    return convert_norep(src);
  return operand_text(src.op0(), precedence, false) + "[" + convert(src.op1()) + "]";
}

std::string expr2ct::convert_member(const exprt &src, unsigned precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(src);

  const exprt &op = src.op0();
  std::string text;
  // Member access through a dereference is written with the arrow on the pointer itself, so the
  // member x of *p prints as "p->x" and not "(*p).x".
  if(op.id() == "dereference" && op.operands().size() == 1)
    text = operand_text(op.op0(), precedence, false) + "->";
  else
    text = operand_text(op, precedence, false) + ".";

  // This is the type of the object that holds the member, after the dereference if there is one.
  // If it is neither struct nor union, the text built so far is dropped.
  const typet &type = follow(op.type());
  if(type.id() != "struct" && type.id() != "union")
    return convert_norep(src);
  const struct_union_typet &struct_type = to_struct_union_type(type);

  const irep_idt &component_name = src.get(QUORVEL_ID("component_name"));
  // The name takes priority over the number. An unknown name goes to convert_norep and does not
  // fall through to the number, which might select a different member.
  if(!component_name.empty())
  {
    const irept &component = struct_type.get_component(component_name);
    if(component.is_nil())
      return convert_norep(src);
    return text + component.get(QUORVEL_ID("pretty_name")).as_string();
  }

  const long number = src.get_int(QUORVEL_ID("component_number"));
  const struct_union_typet::componentst &components = struct_type.components();
  // The sign is tested before the cast to unsigned. With three components, the numbers 0 to 2 are
  // accepted, and -1 or 3 go to convert_norep.
  if(number < 0 || static_cast<unsigned long>(number) >= components.size())
    return convert_norep(src);
  return text + components[static_cast<std::size_t>(number)]
                  .get(QUORVEL_ID("pretty_name"))
                  .as_string();
}

// The address-of leaves no trace in the text. Passing precedence on lets the caller see the
// operand's own value and bracket it as if it stood alone.
std::string expr2ct::convert_implicit_address_of(const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(src, precedence);
  return convert(src.op0(), precedence);
}

std::string expr2ct::convert_with(const exprt &src, unsigned precedence)
{
  // A designator without its value (an even count) has no text.
  const exprt::operandst &ops = src.operands();
  if(ops.size() < 3 || ops.size() % 2 == 0)
    return convert_norep(src);

  // Operand 0 is the value being updated, and designator and new value follow in pairs. Five
  // operands make the loop run with i at 1 and 3, giving "s WITH [a:=1, b:=2]".
  std::string text = operand_text(ops[0], precedence, false) + " WITH [";
  for(std::size_t i = 1; i + 1 < ops.size(); i += 2)
  {
    if(i != 1)
      text += ", ";
    // A member designator carries just a component name, so its printed name has to be looked up
    // in the type of operand 0. Other designators are expressions and are converted directly. One
    // name that can't be resolved discards the whole text, not just its pair.
    if(ops[i].id() == "member_name")
    {
      const typet &type = follow(ops[0].type());
      if(type.id() != "struct" && type.id() != "union" && type.id() != "class")
        return convert_norep(src);
      const irept &component =
        to_struct_union_type(type).get_component(ops[i].get(QUORVEL_ID("component_name")));
      if(component.is_nil())
        return convert_norep(src);
      text += component.get(QUORVEL_ID("pretty_name")).as_string();
    }
    else
      text += convert(ops[i]);
    text += ":=" + convert(ops[i + 1]);
  }
  return text + "]";
}

std::string expr2ct::convert_quantifier(const exprt &src, const std::string &name,
                                        unsigned precedence)
{
  if(src.operands().size() != 3)
    return convert_norep(src);

  std::string text = name + " " + operand_text(src.op0(), precedence, false);
  // The second operand must be present but may be nil, which leaves out the bracketed list.
  // Otherwise its own operands are listed, giving the shape "name x (a, b): body".
  if(src.op1().is_not_nil())
    text += " (" + join_operands(src.op1()) + ")";
  return text + ": " + operand_text(src.op2(), precedence, false);
}

std::string expr2ct::convert_cond(const exprt &src, unsigned)
{
  if(src.operands().size() < 2)
    return convert_norep(src);

  std::string text = "cond {\n";
  // The operands alternate between condition and value, and this flag tells which comes next. Four
  // operands give two lines, each "condition: value;".
  bool condition = true;
  for(const exprt &op : src.operands())
  {
    if(condition)
      text += "  " + convert(op) + ": ";
    else
      text += convert(op) + ";\n";
    condition = !condition;
  }
  return text + "} ";
}

// Prints in the style of a designated initialiser, for instance ".x=1", with the name taken from
// the node itself.
std::string expr2ct::convert_struct_member_value(const exprt &src, unsigned)
{
  if(src.operands().size() != 1)
    return convert_norep(src);
  return "." + src.get(QUORVEL_ID("name")).as_string() + "=" + convert(src.op0());
}

std::string expr2ct::convert_array_member_value(const exprt &src, unsigned)
{
  if(src.operands().size() != 1)
    return convert_norep(src);
  return "[]=" + convert(src.op0());
}

// Accepts any number of operands; none at all gives "name()".
std::string expr2ct::convert_function(const exprt &src, const std::string &name, unsigned)
{
  return name + "(" + join_operands(src) + ")";
}

std::string expr2ct::convert_pointer_difference(const exprt &src, unsigned &precedence)
{
  return convert_pointer_form(src, "POINTER_DIFFERENCE", precedence);
}

std::string expr2ct::convert_pointer_arithmetic(const exprt &src, unsigned &precedence)
{
  return convert_pointer_form(src, "POINTER_ARITHMETIC", precedence);
}

// Shared by the two pointer converters above, which differ just in the name. The type of the first
// operand is printed ahead of both operands. Asking for 15 brackets a cast, which reports 14, so
// it appears as "((int)x)".
std::string expr2ct::convert_pointer_form(const exprt &src, const std::string &name,
                                          unsigned &precedence)
{
  if(src.operands().size() != 2)
    return convert_norep(src, precedence);
  return name + "(" + convert(src.op0().type()) + ", " + operand_text(src.op0(), 15, false) +
         ", " + operand_text(src.op1(), 15, false) + ")";
}

std::string expr2ct::convert_array_of(const exprt &src, unsigned)
{
  if(src.operands().size() != 1)
    return convert_norep(src);
  return "ARRAY_OF(" + convert(src.op0()) + ")";
}

std::string expr2ct::convert_byte_extract(const exprt &src, unsigned)
{
  if(src.operands().size() != 2)
    return convert_norep(src);
  // The node's id serves as the function name, so operations that differ in id stay
  // distinguishable in the output.
  return src.id_string() + "(" + convert(src.op0()) + ", " + convert(src.op1()) + ")";
}

std::string expr2ct::convert_byte_update(const exprt &src, unsigned)
{
  if(src.operands().size() != 3)
    return convert_norep(src);
  return src.id_string() + "(" + convert(src.op0()) + ", " + convert(src.op1()) + ", " +
         convert(src.op2()) + ")";
}

std::string expr2ct::convert_pointer_object_has_type(const exprt &src, unsigned)
{
  if(src.operands().size() != 1)
    return convert_norep(src);
  // The type is a named child of the node and not an operand, so the operand count above does not
  // cover it.
  const typet &object_type = static_cast<const typet &>(src.find(QUORVEL_ID("object_type")));
  return "POINTER_OBJECT_HAS_TYPE(" + convert(src.op0()) + ", " + convert(object_type) + ")";
}

std::string expr2ct::convert_object_descriptor(const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 2)
    return convert_norep(src, precedence);
  // The third entry is the type of the descriptor expression itself, not of either operand.
  return "<" + convert(src.op0()) + ", " + convert(src.op1()) + ", " + convert(src.type()) +
         ">";
}

std::string expr2ct::convert_extractbit(const exprt &src, unsigned)
{
  if(src.operands().size() != 2)
    return convert_norep(src);
  return convert(src.op0()) + "[" + convert(src.op1()) + "]";
}

std::string expr2ct::convert_malloc(const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(src, precedence);
  // The printed type comes from the "#type" child, not from the type of the expression.
  const typet &type = static_cast<const typet &>(src.find(QUORVEL_ID("#type")));
  return "MALLOC(" + convert(type) + ", " + convert(src.op0()) + ")";
}

std::string expr2ct::convert_nondet(const exprt &src, unsigned &precedence)
{
  // A nondeterministic value is described by its type alone, so having operands is the unexpected
  // case here.
  if(!src.operands().empty())
    return convert_norep(src, precedence);
  return "NONDET(" + convert(src.type()) + ")";
}

std::string expr2ct::convert_prob_coin(const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(src, precedence);
  return "COIN(" + convert(src.op0()) + ")";
}

std::string expr2ct::convert_prob_uniform(const exprt &src, unsigned &precedence)
{
  // "prob_unif" has one operand; "prob_uniform", as goto conversion writes
  // a uniform choice, has the lower and the upper bound.
  const std::size_t expected = src.get(QUORVEL_ID("statement")) == "prob_unif" ? 1 : 2;
  if(src.operands().size() != expected)
    return convert_norep(src, precedence);

  // The commas carry no blank, unlike those of join_operands: bounds 1 and 6 on an int give
  // "PROB_UNIFORM(int,1,6)".
  std::string text = "PROB_UNIFORM(" + convert(src.type());
  for(const exprt &op : src.operands())
    text += "," + convert(op);
  return text + ")";
}

std::string expr2ct::convert_function_call(const exprt &src, unsigned &)
{
  // The fallback keeps the precedence of a call.
  if(src.operands().size() != 2)
    return convert_norep(src);
  // The arguments are the operands of the second operand, not further operands of the call, which
  // is why the count above is two however many are passed.
  return convert(src.op0()) + "(" + join_operands(src.op1()) + ")";
}

std::string expr2ct::convert_overflow(const exprt &src, unsigned &precedence)
{
  precedence = 16;
  std::string text = "overflow(\"";
  // Drops the nine characters of a prefix such as "overflow-", leaving the operator to be quoted:
  // "overflow-+" yields "+". An id shorter than nine characters would make substr throw.
  MetaString(text, src.id_string().substr(9));
  text += "\"";
  for(const exprt &op : src.operands())
    text += ", " + convert(op);
  return text + ")";
}

std::string expr2ct::convert_Hoare(const exprt &src)
{
  // The code is a named child, outside the operands. Its id is checked first because to_code below
  // relies on it being a code node.
  const exprt &code = static_cast<const exprt &>(src.find(QUORVEL_ID("code")));
  if(src.operands().size() != 2 || code.id() != "code")
    return convert_norep(src);

  std::string text = "\n{";
  // Either condition may be nil, which omits its assume or assert line. Without a precondition the
  // line break is still added, so the code starts on a line of its own.
  if(src.op0().is_not_nil())
    text += " assume(" + convert(src.op0()) + ");\n";
  else
    text += "\n";
  text += convert_code(to_code(code), 2);
  if(src.op1().is_not_nil())
    text += "    assert(" + convert(src.op1()) + ");\n";
  return text + "}";
}
