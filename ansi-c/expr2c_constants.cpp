// Constants and aggregate literals: struct, union, array and array-list
// literals, with their line breaks after about 40 characters.
#include <ansi-c/expr2c_class.h>

#include <util/arith_tools.h>
#include <util/c_escape.h>
#include <util/c_types.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

#include <cctype>

namespace
{
// Formats wider than the widest C floating type (128 bits, at most 15
// exponent bits) are not read: their exact decimal texts could take
// unbounded time and memory for a width that no C type has.
const long widest_format = 128;

bool printable_float_format(const typet &type)
{
  if(type.get(QUORVEL_ID("f")).empty())
    return false;
  const long width = type.get_int(QUORVEL_ID("width"));
  const long f = type.get_int(QUORVEL_ID("f"));
  const long e = width - f - 1;
  return f >= 1 && e >= 1 && e <= 15 && width <= widest_format;
}

bool printable_fixed_format(const typet &type)
{
  if(type.get(QUORVEL_ID("integer_bits")).empty())
    return false;
  const long width = type.get_int(QUORVEL_ID("width"));
  return width >= 0 && width <= widest_format;
}

// The constant with its own type replaced by the followed one, which the
// number readers expect.
exprt with_type(const exprt &src, const typet &type)
{
  exprt copy = src;
  copy.type() = type;
  return copy;
}
}

bool expr2ct::is_zero_constant(const exprt &expr)
{
  const irep_idt &type_id = expr.type().id();
  if(type_id == "floatbv" && !printable_float_format(expr.type()))
    return false;
  if(type_id == "fixedbv" && !printable_fixed_format(expr.type()))
    return false;
  return expr.is_zero();
}

std::string expr2ct::convert_constant(const exprt &src, unsigned &precedence)
{
  const typet &type = follow(src.type());

  const irep_idt &cformat = src.get(QUORVEL_ID("#cformat"));
  if(!cformat.empty())
    return cformat.as_string();

  const std::string &value = src.get(QUORVEL_ID("value")).as_string();

  if(src.id() == "string-constant")
  {
    std::string text = "\"";
    MetaString(text, value);
    return text + "\"";
  }

  const irep_idt &type_id = type.id();
  if(type_id == "integer" || type_id == "natural" || type_id == "rational" || type_id == "bv")
    return value;
  if(type_id == "c_enum" || type_id == "incomplete_c_enum")
    return convert_enum_constant(src, type);
  if(type_id == "bool")
    return src.is_true() ? "TRUE" : "FALSE";
  if(type_id == "unsignedbv" || type_id == "signedbv")
    return integer2string(binary2integer(value, type_id == "signedbv"), 10);
  if(type_id == "floatbv" || type_id == "fixedbv")
  {
    if(type_id == "floatbv" ? !printable_float_format(type) : !printable_fixed_format(type))
      return convert_norep(src, precedence);
    return convert_floating_constant(src, type);
  }
  if(type_id == "array" || type_id == "incomplete_array")
    return convert_elements(src, false);
  if(type_id == "pointer")
  {
    if(value == "NULL" || value == "INVALID" || value == "NULL+offset" ||
       value.rfind("INVALID-", 0) == 0)
      return value;
    return convert_norep(src, precedence);
  }

  return convert_norep(src, precedence);
}

std::string expr2ct::convert_enum_constant(const exprt &src, const typet &type)
{
  const irep_idt &value = src.get(QUORVEL_ID("value"));
  const mp_integer number = string2integer(value.as_string(), 10);

  mp_integer counter = 0;
  for(const irept &element : type.find(QUORVEL_ID("body")).get_sub())
  {
    const exprt &element_value = static_cast<const exprt &>(element.find(QUORVEL_ID("value")));
    // An element whose value is no integer is no member; it leaves the
    // count of the others alone.
    if(element_value.is_not_nil() && to_integer(element_value, counter))
      continue;
    if(counter == number)
      return element.get(QUORVEL_ID("name")).as_string();
    ++counter;
  }
  return "enum(" + value.as_string() + ")";
}

std::string expr2ct::convert_floating_constant(const exprt &src, const typet &type)
{
  const format_spect spec(0, 6, false);
  std::string text;
  if(type.id() == "floatbv")
  {
    ieee_floatt number;
    number.from_expr(with_type(src, type));
    text = number.format(spec);
  }
  else
    text = fixedbvt(with_type(src, type)).format(spec);

  // Only float constants carry a suffix: "l" would mean long double, and a
  // double needs none.
  if(!text.empty() && std::isdigit(static_cast<unsigned char>(text.back())) &&
     src.type() == float_type())
    text += "f";
  return text;
}

std::string expr2ct::convert_elements(const exprt &src, bool nil_is_empty)
{
  std::string text = "{ ";
  const exprt::operandst &ops = src.operands();
  for(std::size_t i = 0; i < ops.size(); i++)
    append_element(text, nil_is_empty && ops[i].is_nil() ? "" : convert(ops[i]),
                   i + 1 == ops.size());
  return text + " }";
}

// An element and, unless it is the last, its separator; a long element ends
// its line.
void expr2ct::append_element(std::string &text, std::string element, bool last)
{
  if(!last)
  {
    element += ", ";
    if(element.size() > 40)
      element += "\n    ";
  }
  text += element;
}

std::string expr2ct::convert_struct(const exprt &src, unsigned &precedence)
{
  const typet &type = follow(src.type());
  if(type.id() != "struct")
    return convert_norep(src, precedence);

  const struct_typet::componentst &components = to_struct_type(type).components();
  const exprt::operandst &ops = src.operands();
  // One operand per component, or the literal has no C text.
  if(ops.size() != components.size())
    return convert_norep(src, precedence);

  std::string text = "{ ";
  std::size_t last_break = 0;
  bool break_next = false;
  bool first = true;
  for(std::size_t i = 0; i < ops.size(); i++)
  {
    if(ops[i].type().id() == "code")
      continue;
    if(!first)
      text += break_next ? ",\n    " : ", ";
    first = false;

    const std::string value = convert(ops[i]);
    const std::size_t length = text.size();
    break_next = length > last_break + 40;
    if(break_next)
      last_break = length;
    text += "." + components[i].get_name().as_string() + "=" + value;
  }
  return text + " }";
}

std::string expr2ct::convert_union(const exprt &src, unsigned &precedence)
{
  if(src.operands().size() != 1)
    return convert_norep(src, precedence);
  return "{ ." + src.get(QUORVEL_ID("component_name")).as_string() + "=" +
         convert(src.op0()) + " }";
}

std::string expr2ct::convert_array(const exprt &src, unsigned &)
{
  return convert_elements(src, true);
}

std::string expr2ct::convert_array_list(const exprt &src, unsigned &precedence)
{
  const exprt::operandst &ops = src.operands();
  if(ops.size() % 2 != 0)
    return convert_norep(src, precedence);

  std::string text = "{ ";
  for(std::size_t i = 0; i < ops.size(); i += 2)
    append_element(text, "[" + convert(ops[i]) + "]=" + convert(ops[i + 1]), i + 2 == ops.size());
  return text + " }";
}
