// A fixture for the tests of specifier conversion, implicit conversions and
// sizes: the printer tests' symbol table and 32-bit data model, with the
// global configuration restored after each test; `describe` gives a short
// text of a type for table expectations.
#ifndef QUORVEL_TESTS_ANSI_C_C_CONVERSION_TEST_UTIL_H
#define QUORVEL_TESTS_ANSI_C_C_CONVERSION_TEST_UTIL_H

#include "expr2c_test_util.h"

#include <string>

// "id", then " w" + width when the type has one, then " -> " and the
// description of the subtype when it has one.
inline std::string describe(const typet &type)
{
  std::string text = type.id_string();
  if(!type.get("width").empty())
    text += " " + type.get("width").as_string();
  if(type.has_subtype())
    text += " -> " + describe(type.subtype());
  return text;
}

inline typet array_of(const typet &subtype, const exprt &size)
{
  typet t("array");
  t.subtype() = subtype;
  static_cast<exprt &>(t.add("size")) = size;
  return t;
}

// An array whose size is a constant of int_type().
inline typet array_of(const typet &subtype, long size)
{
  return array_of(subtype, from_integer(size, int_type()));
}

// An IEEE floating type of the width with `fraction` fraction bits.
inline typet float_bits(unsigned width, unsigned fraction)
{
  typet t = bv_type("floatbv", width);
  t.set("f", static_cast<long>(fraction));
  return t;
}

// The type with the qualifier attribute set.
inline typet qualified(typet type, const char *attribute)
{
  type.set(attribute, "1");
  return type;
}

// The expression at a line.
inline exprt located(exprt expr, const char *line)
{
  expr.location().set("line", line);
  return expr;
}

class c_conversion_testt : public printer_testt
{
protected:
  configt saved_config = config;

  void TearDown() override { config = saved_config; }

  // Declares the type symbol `name` and returns the symbol type naming it.
  typet type_symbol(const char *name, const typet &type)
  {
    add_symbol(name, name, type, true);
    typet t("symbol");
    t.set("identifier", name);
    return t;
  }
};

#endif
