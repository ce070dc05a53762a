#include <ansi-c/printf_formatter.h>

#include <sstream>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/format_constant.h>
#include <util/simplify_expr.h>

void printf_formattert::operator()(const std::string &_format, const std::list<exprt> &arguments)
{
  format = _format;
  operands = arguments;
  next_operand = operands.begin();
  format_pos = 0;
}

char printf_formattert::next()
{
  if(format_pos >= format.size())
    throw eol_exception();
  return format[format_pos++];
}

void printf_formattert::print(std::ostream &out)
{
  format_pos = 0;
  next_operand = operands.begin();

  try
  {
    while(format_pos < format.size())
      process_char(out);
  }
  catch(const eol_exception &)
  {
    // A format that ends inside a conversion prints nothing for it.
  }
}

std::string printf_formattert::as_string()
{
  std::ostringstream stream;
  print(stream);
  return stream.str();
}

void printf_formattert::process_char(std::ostream &out)
{
  const char ch = next();
  if(ch == '%')
    process_format(out);
  else
    out << ch;
}

exprt printf_formattert::make_type(const exprt &src, const typet &type) const
{
  if(src.type() == type)
    return src;
  exprt result = src;
  result.make_typecast(type);
  simplify(result, ns);
  return result;
}

// The address of element 0 of a string constant: the only argument form
// whose text %s can know.
static const exprt *string_literal_of(const exprt &argument)
{
  if(argument.id() != "address_of" || argument.operands().size() != 1)
    return nullptr;
  const exprt &index = argument.op0();
  if(index.id() != "index" || index.operands().size() != 2)
    return nullptr;
  if(index.op0().id() != "string-constant")
    return nullptr;
  // A pointer into the middle of the literal does not print the whole text.
  mp_integer offset;
  if(to_integer(index.op1(), offset) || offset != 0)
    return nullptr;
  return &index.op0();
}

namespace
{
// Widths and precisions stop growing at this many characters: the format
// comes from the user's program, and "%4000000000d" must not make the
// formatter wrap around or exhaust memory.
const unsigned max_field = 1u << 16;

unsigned widened(unsigned value, char digit)
{
  const unsigned next = value * 10 + unsigned(digit - '0');
  return next > max_field ? max_field : next;
}
} // namespace

void printf_formattert::process_format(std::ostream &out)
{
  format_constantt format_constant;
  format_constant.min_width = 0;
  format_constant.precision = 6;
  format_constant.zero_fill = false;

  char ch = next();

  if(ch == '0')
  {
    format_constant.zero_fill = true;
    ch = next();
  }

  while(ch >= '0' && ch <= '9')
  {
    format_constant.min_width = widened(format_constant.min_width, ch);
    ch = next();
  }

  if(ch == '.')
  {
    format_constant.precision = 0;
    ch = next();
    while(ch >= '0' && ch <= '9')
    {
      format_constant.precision = widened(format_constant.precision, ch);
      ch = next();
    }
  }

  typet type;
  switch(ch)
  {
  case '%':
    out << ch;
    return;
  case 'd':
    type = int_type();
    break;
  case 'D':
    type = long_int_type();
    break;
  case 'u':
    type = uint_type();
    break;
  case 'U':
    type = long_uint_type();
    break;
  case 'f':
  case 'F':
    type = double_type();
    break;
  case 'g':
  case 'G':
    if(format_constant.precision == 0)
      format_constant.precision = 1;
    type = double_type();
    break;
  case 's':
    break;
  default:
    // Length modifiers and other flags are not understood: the character
    // is printed as it stands and takes no argument.
    out << '%' << ch;
    return;
  }

  if(next_operand == operands.end())
    return;
  const exprt &argument = *next_operand++;

  if(ch == 's')
  {
    if(const exprt *literal = string_literal_of(argument))
      out << format_constant(*literal);
    return;
  }

  out << format_constant(make_type(argument, type));
}
