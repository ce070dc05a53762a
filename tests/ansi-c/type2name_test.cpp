/*
 * Builds type trees by hand and compares the text type2name derives from them, letter for letter.
 * Two helpers assemble function and compound types and plant attributes that must not show up in
 * the name. The second test checks the two refusals, which are thrown as different C++ types and
 * therefore need different handlers.
 */
#include <ansi-c/type2name.h>

#include "c_conversion_test_util.h"

#include <string>

namespace
{
// The return type is a 64-bit float, so a name that took it in would show a stray F64.
typet code_of(const std::vector<std::pair<typet, const char *>> &parameters)
{
  typet t("code");
  t.add("return_type") = bv_type("floatbv", 64);
  irept &arguments = t.add("arguments");
  for(const auto &[type, identifier] : parameters)
  {
    irept argument("argument");
    argument.add("type") = type;
    argument.set("#identifier", identifier);
    arguments.get_sub().push_back(argument);
  }
  return t;
}

// The tag and the pretty names are set to "ignored", so either one leaking into the result would
// be visible.
typet compound(const char *id, const std::vector<std::pair<typet, const char *>> &members)
{
  typet t(id);
  t.set("tag", "ignored");
  irept &components = t.add("components");
  for(const auto &[type, name] : members)
  {
    irept component("component");
    component.add("type") = type;
    component.set("name", name);
    component.set("pretty_name", "ignored");
    components.get_sub().push_back(component);
  }
  return t;
}
}

TEST(type2name, names_follow_the_structure_of_the_type)
{
  const typet s32 = bv_type("signedbv", 32);
  const typet s8 = bv_type("signedbv", 8);
  typet symbol("symbol");
  symbol.set("identifier", "c::tag-s");
  typet bitfield("c_bitfield");
  // The size is a bare tree whose id is the number itself, which gives BF3.
  bitfield.add("size").id("3");
  typet merged("bool");
  // Subtypes on a type that is otherwise a plain B show the general form: they follow between
  // dollar signs, separated by a bar.
  merged.subtypes().push_back(s32);
  merged.subtypes().push_back(bv_type("unsignedbv", 16));
  typet without_size("array");
  without_size.subtype() = s32;
  // A size that is an expression but no constant; the name then has no size at all, ARR{S32}.
  static_cast<exprt &>(without_size.add("size")) = sym("n");
  typet incomplete_array("incomplete_array");
  incomplete_array.subtype() = s8;

  // A constant array size enters the name as its stored bit string: 10 in 32 bits ends in 1010,
  // after 28 zeros.
  const std::pair<typet, const char *> cases[] = {
    {s32, "S32"},
    {bv_type("unsignedbv", 16), "U16"},
    {typet("empty"), "V"},
    {typet("bool"), "B"},
    {typet("integer"), "I"},
    {typet("real"), "R"},
    {typet("complex"), "C"},
    {typet("float"), "F"},
    {bv_type("floatbv", 64), "F64"},
    {typet("fixed"), "X"},
    {bv_type("fixedbv", 32), "X32"},
    {typet("natural"), "N"},
    {pointer_to(s32), "*{S32}"},
    {pointer_to(pointer_to(typet("empty"))), "*{*{V}}"},
    {array_of(s32, from_integer(10, s32)), "ARR00000000000000000000000000001010{S32}"},
    {without_size, "ARR{S32}"},
    {incomplete_array, "ARR?{S8}"},
    {symbol, "SYM#c::tag-s#"},
    {compound("struct", {{s32, "a"}, {pointer_to(s8), "p"}}), "ST[S32'a'|*{S8}'p']"},
    {compound("union", {{s32, "a"}, {pointer_to(s8), "p"}}), "UN[S32'a'|*{S8}'p']"},
    {compound("struct", {}), "ST[]"},
    {compound("union", {}), "UN[]"},
    {typet("incomplete_struct"), "ST?"},
    {typet("incomplete_union"), "UN?"},
    {bv_type("c_enum", 32), "EN32"},
    {typet("incomplete_c_enum"), "EN?"},
    {bitfield, "BF3"},
    // The return type plays no part; parameter names do.
    {code_of({{s32, "x"}, {s32, "y"}}), "P(S32'x'|S32'y')"},
    {code_of({{pointer_to(s32), ""}}), "P(*{S32}'')"},
    {code_of({}), "P()"},
    {merged, "B$S32|U16$"},
  };
  for(const auto &[type, expected] : cases)
    EXPECT_EQ(type2name(type), expected) << type.pretty();

  // Comments other than a parameter's identifier play no part.
  typet constant = pointer_to(s32);
  constant.set("#constant", "1");
  constant.set("#location", "here");
  EXPECT_EQ(type2name(constant), "*{S32}");
}

TEST(type2name, unknown_types_are_refused)
{
  try
  {
    // The unknown type sits below a pointer, so the refusal has to come out of the nested call
    // unchanged.
    type2name(pointer_to(typet("verilogbv")));
    // Reached only if the call returns. An exception of another type passes the handler below and
    // is reported by the test framework.
    ADD_FAILURE() << "nothing thrown";
  }
  catch(const std::string &text)
  {
    EXPECT_EQ(text, "Unknown type 'verilogbv' encountered.");
  }

  try
  {
    // A default-made type has an empty id; this refusal is a plain C string, not a std::string.
    type2name(array_of(typet(), 1));
    ADD_FAILURE() << "nothing thrown";
  }
  catch(const char *text)
  {
    EXPECT_STREQ(text, "Empty type encountered.");
  }
}
