// The leaves of C expressions in the type checker: integer literals get
// the C type of the data model that first holds their value, names become
// references to their symbols (or the values of enumeration constants, an
// infinity, the enclosing function's name, a function's implicit address),
// and constant expressions are folded or refused.
#include <ansi-c/c_typecheck_base.h>

#include <ansi-c/string_constant.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/string_utils.h>

namespace
{
// Whether value < 2^bits, without building the power for the values that
// a machine word holds (every literal of a usual program).
bool below_power_of_two(const mp_integer &value, unsigned bits)
{
  if(value.is_long() && bits < 63)
    return static_cast<unsigned long long>(value.to_long()) < (1ull << bits);
  return value < power(2, bits);
}
}

void c_typecheck_baset::typecheck_expr_constant(exprt &expr)
{
  // Called for every literal: names are interned once, not per call.
  if(expr.type().id() != QUORVEL_ID("integer"))
    return;

  const irept location = expr.find(QUORVEL_ID("#location"));
  const mp_integer value = string2integer(expr.get(QUORVEL_ID("value")).as_string(), 10);
  const typet &literal_type = expr.type();
  const std::string &width_text = literal_type.get(QUORVEL_ID("#width")).as_string();
  const bool is_unsigned = literal_type.get_bool(QUORVEL_ID("#unsigned"));
  const bool hex_or_oct = expr.get_bool(QUORVEL_ID("#hex_or_oct"));
  const irep_idt cformat = expr.get(QUORVEL_ID("#cformat"));

  if(value < 0)
    throw "unexpected value";

  const configt::ansi_ct &c = config.ansi_c;
  unsigned minimum;
  if(width_text.empty())
    minimum = c.int_width;
  else if(width_text == "long")
    minimum = c.long_int_width;
  else if(width_text == "longlong")
    minimum = c.long_long_int_width;
  else if(width_text == "8" || width_text == "16" || width_text == "32" || width_text == "64" ||
          width_text == "128")
    minimum = std::stoul(width_text);
  else
  {
    err_location(expr);
    message_text << "unknown width: " << width_text;
    throw 0;
  }

  const unsigned widths[] = {c.int_width, c.long_int_width, c.long_long_int_width};
  // The configured types are shared trees: a literal takes a share.
  typet (*const signed_types[])() = {int_type, long_int_type, long_long_int_type};
  typet (*const unsigned_types[])() = {uint_type, long_uint_type, long_long_uint_type};
  for(std::size_t i = 0; i < 3; i++)
  {
    const unsigned width = widths[i];
    if(width < minimum)
      continue;

    // The signed candidate first, then the unsigned one of the same width.
    for(const bool candidate_unsigned : {false, true})
    {
      if(candidate_unsigned ? !(is_unsigned || hex_or_oct) : is_unsigned)
        continue;
      if(!below_power_of_two(value, candidate_unsigned ? width : width - 1))
        continue;

      const typet type = candidate_unsigned ? unsigned_types[i]() : signed_types[i]();
      exprt result = from_integer(value, type);
      if(location.is_not_nil())
        result.add(QUORVEL_ID("#location")) = location;
      if(!cformat.empty())
        result.set(QUORVEL_ID("#cformat"), cformat);
      expr.swap(result);
      return;
    }
  }

  err_location(expr);
  message_text << "constant " << shortened(integer2string(value), 40)
               << " does not fit any scalar type";
  throw 0;
}

void c_typecheck_baset::make_constant(exprt &expr)
{
  make_constant_rec(expr);
  simplify(expr, *this);

  if(expr.is_constant() || expr.id() == "infinity")
    return;

  err_location(expr);
  message_text << "expected constant expression, but got `" << to_string(expr) << "'";
  throw 0;
}

void c_typecheck_baset::make_constant_rec(exprt &)
{
  // Nothing of this checker's own to fold.
}

void c_typecheck_baset::typecheck_expr_symbol(exprt &expr)
{
  replace_symbol(expr);

  const irep_idt identifier = expr.get("identifier");
  const symbolt *symbol;
  if(lookup(identifier, symbol))
  {
    // The user's undeclared name is reported where it is written.
    err_location(expr);
    throw "identifier " + identifier.as_string() + " not found";
  }

  if(symbol->is_type)
  {
    err_location(expr);
    message_text << "did not expect a type symbol here, but got `"
                 << (symbol->pretty_name.empty() ? symbol->name : symbol->pretty_name) << "'";
    throw 0;
  }

  const locationt location = static_cast<const locationt &>(expr.find("#location"));
  auto put_location = [&location](exprt &e) {
    if(location.is_not_nil())
      e.add("#location") = location;
  };

  if(symbol->is_macro)
  {
    // An enumeration constant: its value, at the place of use.
    exprt value = symbol->value;
    put_location(value);
    expr.swap(value);
    return;
  }

  if(identifier.as_string().rfind("c::__ZANTHEK_constant_infinity", 0) == 0)
  {
    exprt infinity("infinity", symbol->type);
    put_location(infinity);
    expr.swap(infinity);
    return;
  }

  if(identifier == "c::__func__")
  {
    string_constantt name;
    name.set_value(location.get("function"));
    put_location(name);
    expr.swap(name);
    return;
  }

  exprt result = symbol_expr(*symbol);
  put_location(result);
  if(symbol->lvalue)
    result.set("#lvalue", 1L);
  expr.swap(result);

  typecheck_expr_function_identifier(expr);
}

void c_typecheck_baset::typecheck_expr_function_identifier(exprt &expr)
{
  if(expr.type().id() != "code")
    return;

  const irept location = expr.find("#location");
  exprt address("address_of", gen_pointer_type(expr.type()));
  address.set("#implicit", 1L);
  if(location.is_not_nil())
    address.add("#location") = location;
  address.move_to_operands(expr);
  expr.swap(address);
}
