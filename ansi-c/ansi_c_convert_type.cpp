/*
 * Works in two steps: read flattens the specifier tree into counters, storage and qualifier flags
 * and a list of other trees, and write picks one type from them. The order of the words does not
 * matter, so `long unsigned long` and `unsigned long long` give the same counts. write tries
 * defined types first, then floating types, bool, the pointer words and last the integers.
 */
#include <ansi-c/ansi_c_convert_type.h>

#include <util/c_types.h>
#include <util/config.h>

void ansi_c_convert_typet::clear()
{
  unsigned_count = signed_count = char_count = int_count = short_count = long_count = 0;
  double_count = float_count = bool_count = 0;
  int8_count = int16_count = int32_count = int64_count = ptr32_count = ptr64_count = 0;
  c_storage_spec.clear();
  c_qualifiers = c_qualifierst();
  defined_types.clear();
}

void ansi_c_convert_typet::read(const typet &type)
{
  clear();
  location = static_cast<const locationt &>(type.find("#location"));
  read_rec(type);
}

void ansi_c_convert_typet::read_rec(const typet &type)
{
  // An id that matches no word falls through to defined_types at the end. Of the counters, only
  // long_count is later compared with numbers above zero.
  const irep_idt &id = type.id();

  if(id == "merged_type")
  {
    if(type.has_subtypes())
    {
      for(const typet &sub : type.subtypes())
        read_rec(sub);
    }
  }
  else if(id == "signed")
    signed_count++;
  else if(id == "unsigned")
    unsigned_count++;
  else if(id == "volatile")
    c_qualifiers.is_volatile = true;
  else if(id == "const")
    c_qualifiers.is_constant = true;
  else if(id == "restricted")
    c_qualifiers.is_restricted = true;
  else if(id == "char")
    char_count++;
  else if(id == "int")
    int_count++;
  else if(id == "int8")
    int8_count++;
  else if(id == "int16")
    int16_count++;
  else if(id == "int32")
    int32_count++;
  else if(id == "int64")
    int64_count++;
  else if(id == "ptr32")
    ptr32_count++;
  else if(id == "ptr64")
    ptr64_count++;
  else if(id == "short")
    short_count++;
  else if(id == "long")
    long_count++;
  else if(id == "double")
    double_count++;
  else if(id == "float")
    float_count++;
  else if(id == "bool")
    bool_count++;
  else if(id == "static")
    c_storage_spec.is_static = true;
  else if(id == "inline")
    c_storage_spec.is_inline = true;
  else if(id == "extern")
    c_storage_spec.is_extern = true;
  else if(id == "typedef")
    c_storage_spec.is_typedef = true;
  else if(id == "register")
    c_storage_spec.is_register = true;
  else if(id == "auto")
  {
    // storage as usual: nothing to record
  }
  else
    defined_types.push_back(type);
}

bool ansi_c_convert_typet::any_word() const
{
  // Storage words and qualifiers are not counted, so `static const T` passes the test in write
  // while `unsigned T` fails.
  return unsigned_count || signed_count || char_count || int_count || short_count ||
         long_count || double_count || float_count || bool_count || int8_count ||
         int16_count || int32_count || int64_count || ptr32_count || ptr64_count;
}

void ansi_c_convert_typet::fail(const char *text)
{
  // error sends the text with this location, so it is set first; the message is out before the
  // throw.
  saved_location = location;
  message_text << text;
  error();
  throw 0;
}

void ansi_c_convert_typet::write(typet &type)
{
  // The caller may pass the same tree that read was given, since read has copied what is needed
  // from it.
  type = typet();

  if(!defined_types.empty())
  {
    if(any_word())
      fail("illegal type modifier for defined type");
    if(defined_types.size() != 1)
      fail("illegal combination of defined types");
    // Moves the tree out of the list, so each read serves one write: a second would find nothing
    // and yield a plain int.
    type.swap(defined_types.front());
    defined_types.pop_front();
  }
  else if(double_count || float_count)
    write_float(type);
  else if(bool_count)
  {
    // float and double are not tested here because the branch before has taken them.
    if(signed_count || unsigned_count || int_count || short_count || int8_count ||
       int16_count || int32_count || int64_count || ptr32_count || ptr64_count ||
       char_count || long_count)
      fail("illegal type modifier for boolean type");
    type.id("bool");
  }
  else if(ptr32_count || ptr64_count)
  {
    type.id("pointer");
    type.subtype() = typet("empty");
  }
  else
    write_integer(type);

  // Comes last, because the branches above replace the whole tree or swap in a defined type.
  c_qualifiers.write(type);
}

void ansi_c_convert_typet::write_float(typet &type)
{
  if(signed_count || unsigned_count || int_count || bool_count || int8_count ||
     int16_count || int32_count || int64_count || ptr32_count || ptr64_count ||
     short_count || char_count)
    fail("cannot conbine integer type with float");

  if(double_count && float_count)
    fail("conflicting type modifiers");

  // `double` alone has no long; `long double` and `long long double` both give long_double_type;
  // `long float` and a third long fail.
  if(long_count == 0)
    type = double_count ? double_type() : float_type();
  else if(long_count <= 2)
  {
    // long long double is accepted as a long double
    if(float_count)
      fail("conflicting type modifiers");
    type = long_double_type();
  }
  else
    fail("illegal type modifier for float");
}

void ansi_c_convert_typet::write_integer(typet &type)
{
  // A declaration with no type word lands here too and gives a signed int, while `unsigned` alone
  // gives an unsignedbv of int width. Plain char follows the configuration; `signed char` does
  // not.
  if(signed_count && unsigned_count)
    fail("conflicting type modifiers");
  else if(signed_count)
    type.id("signedbv");
  else if(unsigned_count)
    type.id("unsignedbv");
  else if(char_count)
    type.id(config.ansi_c.char_is_unsigned ? "unsignedbv" : "signedbv");
  else
    type.id("signedbv");

  unsigned width;

  if(int8_count || int16_count || int32_count || int64_count)
  {
    if(long_count || char_count || short_count)
      fail("conflicting type modifiers");
    // These widths come from the word itself, not from the data model: `unsigned` with int16 gives
    // an unsignedbv of width 16.
    width = int8_count ? 8 : int16_count ? 16 : int32_count ? 32 : 64;
  }
  else if(short_count)
  {
    if(long_count || char_count)
      fail("conflicting type modifiers");
    width = config.ansi_c.short_int_width;
  }
  else if(char_count)
  {
    if(long_count)
      fail("illegal type modifier for char type");
    width = config.ansi_c.char_width;
  }
  else if(long_count == 0)
    width = config.ansi_c.int_width;
  else if(long_count == 1)
    width = config.ansi_c.long_int_width;
  else if(long_count == 2)
    width = config.ansi_c.long_long_int_width;
  else
    fail("illegal type modifier for integer type");

  type.set("width", std::to_string(width));
}
