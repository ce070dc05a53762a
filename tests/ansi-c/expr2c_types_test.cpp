/*
 * Checks the C names printed for types: numbers by kind and width, then qualifiers, pointers,
 * functions, arrays, tags and named types. Small builders make the types, and names are resolved
 * through the fixture's symbol table, so a symbol has to be added before a type that refers to it
 * is printed. The last tests cover names that cannot be resolved to a type: an unknown name
 * throws, while a name that leads back to itself or to a variable gives fallback text.
 */
#include "expr2c_test_util.h"

namespace
{
// Works on a copy, so calls can be nested to set several qualifiers while the type passed in stays
// unqualified for other rows.
typet qualified(typet type, const char *attribute)
{
  type.set(attribute, "1");
  return type;
}

// The argument list is added even when there are no arguments, so code_type(typet("empty"), {})
// carries an empty list, unlike a bare "code" type.
typet code_type(const typet &return_type, const std::vector<typet> &arguments)
{
  typet t("code");
  static_cast<typet &>(t.add("return_type")) = return_type;
  irept &list = t.add("arguments");
  for(const typet &argument : arguments)
  {
    // Each list entry is a node of its own that holds the argument's type under "type"; the type
    // is not put in the list directly.
    irept a("argument");
    static_cast<typet &>(a.add("type")) = argument;
    list.get_sub().push_back(a);
  }
  return t;
}

// The size is stored as an expression and not as a plain number, which is why callers pass
// int_constant(10).
typet array_of(const typet &subtype, const exprt &size)
{
  typet t("array");
  t.subtype() = subtype;
  static_cast<exprt &>(t.add("size")) = size;
  return t;
}
}

TEST_F(printer_testt, integer_and_floating_names_in_both_data_models)
{
  // The same width can have different names in the two models. A signed width of 64 is "long long
  // int" in the 32-bit model but "long int" in the 64-bit one, where "long long int" stands for
  // 128 bits.
  struct caset
  {
    const char *id;
    unsigned width;
    const char *text32;
    const char *text64; // nullptr: the fallback form
  } cases[] = {
    {"signedbv", 32, "int", "int"},
    {"unsignedbv", 32, "unsigned int", "unsigned int"},
    {"signedbv", 8, "signed char", "signed char"},
    {"unsignedbv", 8, "unsigned char", "unsigned char"},
    {"signedbv", 16, "short int", "short int"},
    {"unsignedbv", 16, "unsigned short int", "unsigned short int"},
    {"signedbv", 64, "long long int", "long int"},
    {"unsignedbv", 64, "unsigned long long int", "unsigned long int"},
    {"signedbv", 128, nullptr, "long long int"},
    {"unsignedbv", 128, nullptr, "unsigned long long int"},
    {"signedbv", 1, nullptr, nullptr},
    {"floatbv", 32, "float", "float"},
    {"floatbv", 64, "double", "double"},
    {"fixedbv", 64, "double", "double"},
    {"floatbv", 80, nullptr, nullptr},
  };
  // The 32-bit model has to come first: SetUp has already chosen it, and the loop switches to 64
  // bits without switching back.
  for(const bool model64 : {false, true})
  {
    if(model64)
      config.ansi_c.set_64();
    for(const caset &t : cases)
    {
      const typet type = bv_type(t.id, t.width);
      const char *expected = model64 ? t.text64 : t.text32;
      const std::string text = c(type);
      // A null expectation stands for the raw tree with its quotes escaped. For floatbv of width
      // 80 the text is irep("(\"floatbv\" \"width\" (\"80\"))").
      if(expected != nullptr)
        EXPECT_EQ(text, expected) << t.id << t.width;
      else
        EXPECT_EQ(text, "irep(\"(\\\"" + std::string(t.id) + "\\\" \\\"width\\\" (\\\"" +
                          std::to_string(t.width) + "\\\"))\")")
          << t.id << t.width;
    }
  }
}

TEST_F(printer_testt, qualifiers_pointers_functions_arrays_and_tags)
{
  const typet int_t = int_type();
  const typet char_t = bv_type("signedbv", 8);
  typet incomplete("incomplete_array");
  incomplete.subtype() = int_t;
  typet union_t("union");
  union_t.set("tag", "u");
  typet enum_t("c_enum");
  enum_t.set("tag", "colour");
  // Carries "name" where enum_t carries "tag". The printer shows the tag, so this one comes out as
  // a bare "enum".
  typet enum_name_only("c_enum");
  enum_name_only.set("name", "colour");

  typet symbol_s("symbol");
  symbol_s.set("identifier", "c::tag-s");
  add_symbol("c::tag-s", "s", struct_type("s", {"a"}), true);
  // c::T refers to c::tag-s, which holds the struct. Printing symbol_t therefore follows two names
  // before it reaches "struct s", and a qualifier set on the symbol still appears in front.
  add_symbol("c::T", "T", symbol_s, true);
  typet symbol_t("symbol");
  symbol_t.set("identifier", "c::T");

  // Spacing is part of the expectation, such as the two spaces in "const  (int *)" and the
  // trailing one in "union ".
  struct caset
  {
    typet type;
    const char *text;
  } cases[] = {
    {qualified(qualified(int_t, "#constant"), "#volatile"), "const volatile int"},
    {qualified(qualified(int_t, "#restricted"), "#constant"), "const restricted int"},
    {pointer_to(qualified(int_t, "#constant")), "const int *"},
    {qualified(pointer_to(int_t), "#constant"), "const  (int *)"},
    {pointer_to(pointer_to(char_t)), "signed char * *"},
    {pointer_to(code_type(int_t, {int_t, char_t})), "int (*)(int, signed char)"},
    {code_type(int_t, {int_t, char_t}), "int (int, signed char)"},
    {code_type(typet("empty"), {}), "void ()"},
    {array_of(int_t, int_constant(10)), "int [10]"},
    {qualified(array_of(int_t, int_constant(10)), "#constant"), "int [10]"},
    {incomplete, "int []"},
    {struct_type("point", {}), "struct point"},
    {struct_type("", {}), "struct"},
    {qualified(typet("incomplete_struct"), "#volatile"), "volatile struct"},
    {union_t, "union "},
    {enum_t, "enum colour"},
    {enum_name_only, "enum"},
    {qualified(symbol_s, "#constant"), "const struct s"},
    {qualified(symbol_t, "#volatile"), "volatile struct s"},
    {typet("bool"), "_Bool"},
    {typet("empty"), "void"},
    {typet("integer"), "integer"},
    {qualified(typet("natural"), "#constant"), "const natural"},
    {typet("rational"), "rational"},
  };
  for(const caset &t : cases)
    EXPECT_EQ(c(t.type), t.text) << t.text;
}

// A name absent from the symbol table is an error thrown as a std::string. That differs from a
// name that is present but unusable, which the tests below expect to print.
TEST_F(printer_testt, a_missing_type_symbol_throws_the_namespace_error)
{
  typet missing("symbol");
  missing.set("identifier", "c::nowhere");
  EXPECT_THROW(c(missing), std::string);
}

// c::loop is a pointer to c::loop. The outer name is followed once and gives the " *"; the inner
// one meets the same name again and prints as raw text, which ends the recursion.
TEST_F(printer_testt, a_type_that_names_itself_prints_in_the_fallback_form)
{
  typet self("symbol");
  self.set("identifier", "c::loop");
  add_symbol("c::loop", "loop", pointer_to(self), true);
  EXPECT_EQ(c(self), "irep(\"(\\\"symbol\\\" \\\"identifier\\\" (\\\"c::loop\\\"))\") *");
}

// Goto binaries read from files can name a variable where a type belongs;
// printing them must not stop the program.
TEST_F(printer_testt, a_type_naming_a_variable_prints_in_the_fallback_form)
{
  // add_symbol leaves is_type false by default, so c::v enters the table as an int variable.
  add_symbol("c::v", "v");
  typet not_a_type("symbol");
  not_a_type.set("identifier", "c::v");
  // Written out by hand, so the expectation does not depend on the helper function of the same
  // name, which this local hides.
  const std::string fallback = "irep(\"(\\\"symbol\\\" \\\"identifier\\\" (\\\"c::v\\\"))\")";
  EXPECT_EQ(c(not_a_type), fallback);

  // c::t is a proper type symbol, but its type names the variable. The fallback shows c::t, the
  // name that was to be printed, and not c::v further down the chain.
  typet through("symbol");
  through.set("identifier", "c::t");
  add_symbol("c::t", "t", not_a_type, true);
  EXPECT_EQ(c(pointer_to(through)), "irep(\"(\\\"symbol\\\" \\\"identifier\\\" (\\\"c::t\\\"))\") *");

  // Casts the constant 0 to a pointer whose target is no type. The cast keeps its C form, with the
  // fallback inside the parentheses.
  exprt cast("typecast", pointer_to(not_a_type));
  cast.copy_to_operands(int_constant(0));
  EXPECT_EQ(c(cast), "(" + fallback + " *)0");
}
