// Renders arbitrary bytes as a printf format text with a fixed argument
// list (an int, a string literal's address, a double, a variable). Every
// text must render without a crash, a read past the text, a hang or a
// thrown exception, and rendering twice must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>

#include <ansi-c/printf_formatter.h>
#include <ansi-c/string_constant.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/context.h>
#include <util/ieee_float.h>
#include <util/namespace.h>

namespace
{
std::list<exprt> arguments()
{
  string_constantt literal;
  literal.set_value("text");
  exprt element("index", char_type());
  element.copy_to_operands(literal, from_integer(0, int_type()));
  typet pointer("pointer");
  pointer.subtype() = char_type();
  exprt address("address_of", pointer);
  address.move_to_operands(element);

  ieee_floatt half(ieee_float_spect(52, 11));
  half.from_double(-0.5);

  exprt variable("symbol", int_type());
  variable.set("identifier", "c::x");

  return {from_integer(-7, int_type()), address, half.to_expr(), variable};
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static const bool configured = (config.ansi_c.set_32(), true);
  (void)configured;
  static const std::list<exprt> list = arguments();

  contextt context;
  const namespacet ns(context);
  printf_formattert formatter(ns);
  formatter(std::string(reinterpret_cast<const char *>(data), size), list);
  try
  {
    if(formatter.as_string() != formatter.as_string())
      std::abort();
  }
  catch(...)
  {
    std::abort();
  }
  return 0;
}
