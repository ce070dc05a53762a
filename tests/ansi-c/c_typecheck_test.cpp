/*
 * Tests the C type checker by running small actions inside its full error handling and comparing
 * the reported messages with expected text. The fixture hands a lambda to a checker subclass,
 * calls typecheck_main and turns what the handler recorded into one string. The lambda works on an
 * expression in the test's own scope, so after the run the test inspects how that expression was
 * rewritten. Checker, context and handler are shared by the runs of one test, so entered symbols,
 * renames and configuration changes carry over from one run to the next.
 */
#include <ansi-c/ansi_c_typecheck.h>

#include "c_conversion_test_util.h"
#include "recording_handler.h"

#include <functional>
#include <string>

namespace
{
// A checker that runs one action inside the error handling of a whole
// check.
class action_checkert : public ansi_c_typecheckt
{
public:
  // The module name is fixed to "m"; symbols moved through this checker get it as their module.
  action_checkert(ansi_c_parse_treet &_parse_tree, contextt &_context, message_handlert &handler)
    : ansi_c_typecheckt(_parse_tree, _context, "m", handler)
  {
  }

  // Has to be set before typecheck_main is called, because calling an empty std::function throws
  // std::bad_function_call.
  std::function<void(action_checkert &)> action;

  void typecheck() override { action(*this); }

  using c_typecheck_baset::id_rename_map;
  using c_typecheck_baset::saved_location;
};

class c_typecheck_testt : public c_conversion_testt
{
protected:
  // parse_tree and handler are declared before checker because members are constructed in
  // declaration order and checker's initializer takes both.
  ansi_c_parse_treet parse_tree;
  recording_handlert handler;
  action_checkert checker{parse_tree, context, handler};

  // Runs the action as a whole check; "level: text @line" per message.
  std::string run(std::function<void(action_checkert &)> action)
  {
    // Dropping the messages of an earlier run makes the returned text belong to this action alone.
    // The checker's error_flag is not touched here, so a test that reads it per case clears it
    // itself.
    handler.messages.clear();
    checker.action = action;
    const bool failed = checker.typecheck_main();
    std::string texts;
    for(const recording_handlert::messaget &m : handler.messages)
    {
      texts += (texts.empty() ? "" : "\n") + std::to_string(m.level) + ": " + m.text + " @" +
               m.location.get("line").as_string();
    }
    // Checked on each run: the result of typecheck_main and the checker's flag must tell the same
    // story.
    EXPECT_EQ(failed, checker.error_flag);
    return texts;
  }
};

}

TEST_F(c_typecheck_testt, every_kind_of_thrown_error_is_reported_once)
{
  exprt where = located(sym("x"), "7");

  // A thrown int carries no text, so what was streamed into message_text beforehand has to be
  // reported. The two string throws below bring their own text and leave message_text alone.
  EXPECT_EQ(run([&](action_checkert &c) {
              c.err_location(where);
              c.message_text << "integer error";
              throw 0;
            }),
            "1: integer error @7");
  // The location must not outlive the failed check, or it would turn up in a later, unrelated
  // message.
  EXPECT_TRUE(checker.saved_location.is_nil());

  EXPECT_EQ(run([&](action_checkert &c) {
              c.err_location(where);
              throw "C string error";
            }),
            "1: C string error @7");

  EXPECT_EQ(run([&](action_checkert &c) {
              c.err_location(where);
              throw std::string("standard string error");
            }),
            "1: standard string error @7");

  // An error that does not stop and a warning, then the end of the check.
  EXPECT_EQ(run([&](action_checkert &c) {
              c.err_location(where);
              c.message_text << "goes on";
              c.error();
              // The location set above is used up by the first message, so the warning is expected
              // without a line: "2: a warning @".
              c.message_text << "a warning";
              c.warning();
            }),
            "1: goes on @7\n2: a warning @");
}

TEST_F(c_typecheck_testt, symbols_are_moved_with_mode_and_module_and_renamed)
{
  // Mode and module are left unset on purpose: the assertions below show that move_symbol fills
  // them in.
  symbolt s;
  s.name = "c::x";
  s.base_name = "x";
  s.pretty_name = "x";
  s.type = int_type();
  symbolt *entered = nullptr;
  // False means success here, and entered then points to the symbol in the table.
  EXPECT_FALSE(checker.move_symbol(s, entered));
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->mode, "C");
  EXPECT_EQ(entered->module, "m");

  // A second symbol of the same name is refused with true, and the pointer leads to the entry
  // already in the table instead of a new one.
  symbolt again;
  again.name = "c::x";
  symbolt *existing = nullptr;
  EXPECT_TRUE(checker.move_symbol(again, existing));
  EXPECT_EQ(existing, entered);

  // Maps an old identifier to its new one. replace_symbol rewrites c::g in place, while c::h has
  // no entry in the map and stays as it is.
  checker.id_rename_map["c::g"] = "c::m::g";
  irept tree("symbol");
  tree.set("identifier", "c::g");
  checker.replace_symbol(tree);
  EXPECT_EQ(tree.get("identifier"), "c::m::g");
  tree.set("identifier", "c::h");
  checker.replace_symbol(tree);
  EXPECT_EQ(tree.get("identifier"), "c::h");

  // Types and expressions in messages print as C.
  EXPECT_EQ(checker.to_string(pointer_to(uint_type())), "unsigned int *");
  EXPECT_EQ(checker.to_string(sym("c::x")), "x");
}

TEST_F(c_typecheck_testt, implicit_conversions_report_their_texts)
{
  const typet s = type_symbol("c::tag-S", struct_type("S", {"m"}));
  const typet char_ptr = pointer_to(bv_type("signedbv", 8));
  const typet const_char_ptr = pointer_to(qualified(bv_type("signedbv", 8), "#constant"));
  const typet const_struct_ptr = pointer_to(qualified(s, "#constant"));
  // Taken from the checker itself, so the expected message does not depend on how the bool type is
  // printed.
  const std::string bool_text = checker.to_string(typet("bool"));

  // With use_bool set, target is ignored and implicit_typecast_bool is called. result_id is the id
  // of the expression afterwards: "typecast" means it was wrapped, "symbol" that it was left
  // unwrapped. Losing only a const warns but adds no cast, whereas the incompatible struct pointer
  // gives two warnings and a cast.
  struct caset
  {
    const char *name;
    exprt expr;
    typet target;
    bool use_bool;
    std::string messages;
    const char *result_id;
  } cases[] = {
    {"struct to int", located(sym("v", s), "3"), int_type(), false,
     "1: conversion from `struct S' to `int': implicit conversion not permitted @3", "symbol"},
    {"const lost", located(sym("p", const_char_ptr), "4"), char_ptr, false,
     "2: warning: conversion from `const signed char *' to `signed char *': disregarding const @4",
     "symbol"},
    {"two warnings", located(sym("q", const_struct_ptr), "5"), char_ptr, false,
     "2: warning: conversion from `const struct S *' to `signed char *': incompatible pointer "
     "types @5\n2: warning: conversion from `const struct S *' to `signed char *': disregarding "
     "const @5",
     "typecast"},
    {"pointer to bool", located(sym("p", char_ptr), "6"), typet(), true, "", "typecast"},
    {"struct to bool", located(sym("v", s), "7"), typet(), true,
     "1: conversion from `struct S' to `" + bool_text + "': implicit conversion not permitted @7",
     "symbol"},
  };

  for(caset &c : cases)
  {
    // Cleared so that the comparison of error_flag below speaks for this case alone and not for an
    // earlier error.
    checker.error_flag = false;
    exprt expr = c.expr;
    bool thrown = false;
    const std::string messages = run([&](action_checkert &checker) {
      try
      {
        if(c.use_bool)
          checker.implicit_typecast_bool(expr);
        else
          checker.implicit_typecast(expr, c.target);
      }
      catch(int)
      {
        thrown = true;
        // Passed on so that typecheck_main still sees the failure and its result agrees with
        // error_flag in run.
        throw;
      }
    });
    EXPECT_EQ(messages, c.messages) << c.name;
    // rfind with position 0 is a prefix test. Level 1 messages come with a throw; the rows with
    // level 2 warnings must run through to the end.
    EXPECT_EQ(thrown, c.messages.rfind("1: ", 0) == 0) << c.name;
    EXPECT_EQ(checker.error_flag, thrown) << c.name;
    EXPECT_EQ(expr.id(), c.result_id) << c.name;
  }

  // The arithmetic conversions report nothing, whatever the operands.
  exprt a = sym("v", s), b = sym("x");
  // A struct and an int have no common type, yet this step stays silent and leaves the struct
  // operand's type alone. The refusal comes from the operator check, as the "-" row in the
  // operators test shows.
  EXPECT_EQ(run([&](action_checkert &c) { c.implicit_typecast_arithmetic(a, b); }), "");
  EXPECT_EQ(a.type(), s);
  exprt promoted = sym("c", bv_type("signedbv", 8));
  // The one-operand form does the integer promotion: 8-bit signed becomes int.
  EXPECT_EQ(run([&](action_checkert &c) { c.implicit_typecast_arithmetic(promoted); }), "");
  EXPECT_EQ(promoted.type(), int_type());
}

namespace
{
// An operand that the check takes as it is.
exprt typed(const exprt &operand)
{
  // The checker replaces this wrapper by its operand without looking inside. That lets the tests
  // use symbols which were not entered in the context.
  exprt wrapper("already_typechecked");
  wrapper.copy_to_operands(operand);
  return wrapper;
}

exprt op(const char *id, const std::vector<exprt> &operands)
{
  exprt e(id);
  for(const exprt &o : operands)
    e.copy_to_operands(typed(o));
  // The operator tables expect their errors at "@9", so this line number and those expectations
  // must change together.
  e.location().set("line", "9");
  return e;
}

exprt lvalue(exprt e)
{
  e.set("#lvalue", 1L);
  return e;
}

// A quantifier over "int k" as the conversion leaves it.
exprt quantifier(const char *id, const exprt &body)
{
  // The type given here is that of the bound variable; after the check the quantifier itself has
  // type bool.
  exprt e(id, int_type());
  e.set("name", "c::1::k");
  e.set("base_name", "k");
  exprt variable = sym("c::k");
  // The variable's symbol arrives without a type, so the check cannot take it from there.
  variable.remove("type");
  e.copy_to_operands(variable, body);
  e.location().set("line", "9");
  return e;
}

// "id: type [operand ids]" of a checked expression.
std::string shape(const exprt &e)
{
  // For int + unsigned this gives "+: unsignedbv 32 [typecast symbol]", which shows the common
  // type and also that just the left operand was converted.
  std::string text = e.id_string() + ": " + describe(e.type()) + " [";
  std::string ops;
  forall_operands(it, e)
    ops += (ops.empty() ? "" : " ") + it->id_string();
  return text + ops + "]";
}
}

TEST_F(c_typecheck_testt, operators)
{
  const typet dbl = float_bits(64, 52);
  const typet flt = float_bits(32, 23);
  const typet character = bv_type("signedbv", 8);
  const typet int_ptr = pointer_to(int_type());
  const typet char_ptr = pointer_to(character);
  const typet s = type_symbol("c::tag-S", struct_type("S", {"m"}));
  const exprt d = sym("d", dbl), i = sym("i"), u = sym("u", uint_type()), p = sym("p", int_ptr);

  // Some ids change with the operand types. "shr" becomes "lshr" for an unsigned left operand and
  // "ashr" for a signed one, and equality on floating-point operands becomes "ieee_float_equal",
  // after a cast if one side is an int. A char shifted by a long long stays at 32 bits, since the
  // right operand has no say in the result type. Arrays compare through address_of. A pointer
  // compared with 0 keeps a constant, but with 1 it gets a typecast.
  struct caset
  {
    exprt expr;
    std::string result; // the shape, or "error: " + the message at line 9
  } cases[] = {
    // shifts take the promoted left operand's type
    {op("shr", {u, int_constant(1)}), "lshr: unsignedbv 32 [symbol constant]"},
    {op("shr", {i, int_constant(1)}), "ashr: signedbv 32 [symbol constant]"},
    {op("shl", {sym("c", character), sym("l", long_long_int_type())}),
     "shl: signedbv 32 [typecast symbol]"},
    {op("shl", {d, i}), "error: operator `shl' not defined for types `double' and `int'"},
    {op("shr", {i, d}), "error: operator `shr' not defined for types `int' and `double'"},
    // arithmetic in the common type
    {op("+", {i, u}), "+: unsignedbv 32 [typecast symbol]"},
    {op("*", {d, i}), "*: floatbv 64 [symbol typecast]"},
    {op("mod", {d, i}), "error: operator `mod' not defined for types `double' and `int'"},
    {op("mod", {u, i}), "mod: unsignedbv 32 [symbol typecast]"},
    {op("-", {sym("v", s), i}),
     "error: operator `-' not defined for types `struct S' and `int'"},
    // bit operators need bits
    {op("bitand", {u, i}), "bitand: unsignedbv 32 [symbol typecast]"},
    {op("bitor", {d, i}), "error: operator `bitor' not defined for types `double' and `int'"},
    {op("bitxor", {sym("x", bv_type("fixedbv", 32)), i}),
     "error: operator `bitxor' not defined for types `float' and `int'"},
    {op("bitnot", {d}), "error: operator `bitnot' not defined for type `double'"},
    {op("bitnot", {sym("c", character)}), "bitnot: signedbv 32 [typecast]"},
    {op("unary-", {d}), "unary-: floatbv 64 [symbol]"},
    {op("unary-", {p}), "error: operator `unary-' not defined for type `int *'"},
    {op("unary+", {i, i}), "error: operator `unary+' expects one operand"},
    // relations
    {op("=", {d, d}), "ieee_float_equal: bool [symbol symbol]"},
    {op("notequal", {sym("f", flt), sym("f", flt)}),
     "ieee_float_notequal: bool [symbol symbol]"},
    {op("<", {d, d}), "<: bool [symbol symbol]"},
    {op("=", {i, i}), "=: bool [symbol symbol]"},
    {op("=", {i, d}), "ieee_float_equal: bool [typecast symbol]"},
    {op("=", {sym("v", s), sym("w", s)}), "=: bool [symbol symbol]"},
    {op("=", {sym("a", array_of(int_type(), 2)), sym("b", array_of(int_type(), 2))}),
     "=: bool [address_of address_of]"},
    {op("=", {p, int_constant(0)}), "=: bool [symbol constant]"},
    {op("notequal", {int_constant(0), p}), "notequal: bool [constant symbol]"},
    {op("=", {p, int_constant(1)}), "=: bool [symbol typecast]"},
    {op("<", {p, sym("q", char_ptr)}), "<: bool [symbol typecast]"},
    {op("<", {p, p}), "<: bool [symbol symbol]"},
    {op("<", {sym("v", s), i}), "error: operator `<' not defined for types `struct S' and `int'"},
    {op("=", {i}), "error: operator `=' expects two operands"},
    // logic and comma
    {op("not", {i}), "not: bool [typecast]"},
    {op("not", {i, i}), "error: operator `not' expects one operand"},
    {op("and", {i, p}), "and: bool [typecast typecast]"},
    {op("or", {located(sym("v", s), "9"), i}),
     "error: conversion from `struct S' to `" + checker.to_string(typet("bool")) +
       "': implicit conversion not permitted"},
    {op("comma", {i, lvalue(d)}), "comma: floatbv 64 [symbol symbol]"},
    // the rest of the dispatch
    {op("designated_initializer_list", {}), "designated_initializer_list: empty []"},
    {op("string-constant", {}), "string-constant: nil []"},
    {op("infinity", {}), "infinity: nil []"},
    {quantifier("forall", op("=", {i, i})), "forall: bool [symbol =]"},
  };

  for(caset &c : cases)
  {
    // Copied because typecheck_expr rewrites the expression in place.
    exprt e = c.expr;
    const std::string messages = run([&](action_checkert &checker) { checker.typecheck_expr(e); });
    std::string expected = c.result;
    // The prefix "error: " is 7 characters long, so substr(7) leaves the bare message text. The
    // shape is compared for accepted rows only.
    if(expected.rfind("error: ", 0) == 0)
      EXPECT_EQ(messages, "1: " + expected.substr(7) + " @9") << c.result;
    else
    {
      EXPECT_EQ(messages, "") << c.result;
      EXPECT_EQ(shape(e), expected);
    }
  }
}

TEST_F(c_typecheck_testt, operator_details)
{
  const typet int_ptr = pointer_to(int_type());
  auto check = [&](exprt &e) {
    return run([&](action_checkert &checker) { checker.typecheck_expr(e); });
  };

  // The null pointer constant replaces the zero, on either side.
  exprt eq = op("=", {sym("p", int_ptr), located(int_constant(0), "4")});
  EXPECT_EQ(check(eq), "");
  EXPECT_EQ(eq.op1().get("value"), "NULL");
  EXPECT_EQ(eq.op1().type(), int_ptr);
  EXPECT_TRUE(eq.op1().find("#location").is_nil());

  // A comma is an lvalue when its second operand is.
  exprt comma = op("comma", {sym("i"), lvalue(sym("j"))});
  EXPECT_EQ(check(comma), "");
  EXPECT_TRUE(comma.get_bool("#lvalue"));
  exprt rvalue_comma = op("comma", {sym("i"), int_constant(1)});
  EXPECT_EQ(check(rvalue_comma), "");
  EXPECT_FALSE(rvalue_comma.get_bool("#lvalue"));

  // A refused relation carries its type all the same.
  exprt refused = op("<", {sym("v", struct_type("S", {})), sym("i")});
  EXPECT_NE(check(refused), "");
  EXPECT_EQ(refused.type(), typet("bool"));

  // A checked operand is taken as it is, even without a type.
  exprt untyped("whatever");
  exprt wrapped = typed(untyped);
  EXPECT_EQ(check(wrapped), "");
  // full_eq is the strict comparison: the wrapper must vanish and leave nothing behind on the
  // operand.
  EXPECT_TRUE(wrapped.full_eq(untyped));

  // An unknown id shows the whole tree.
  exprt unknown = op("frobnicate", {});
  // Printed before the check, because the message has to show the tree as it was handed in.
  const std::string text = unknown.pretty();
  EXPECT_EQ(check(unknown), "1: unexpected expression: " + text + " @9");
}

namespace
{
// An integer literal as the scanner leaves it.
exprt literal(const char *value, const char *width = "", bool is_unsigned = false,
              bool hex_or_oct = false)
{
  // Not a real C type: it carries the suffix as attributes until the check picks a type that fits.
  typet type("integer");
  type.set("#width", width);
  if(is_unsigned)
    type.set("#unsigned", 1L);
  exprt e("constant", type);
  e.set("value", value);
  if(hex_or_oct)
    e.set("#hex_or_oct", 1L);
  // Differs from the value, for example "1/text", so the test can tell that the source text is
  // carried over and not rebuilt from the number.
  e.set("#cformat", std::string(value) + "/text");
  e.location().set("line", "9");
  return e;
}
}

TEST_F(c_typecheck_testt, integer_literals_take_the_first_type_that_holds_them)
{
  // 2147483647 is 2^31-1 and fits a signed 32-bit type. One more moves a plain decimal on to
  // signed 64 bits, while a hex or octal literal may take unsigned 32 bits first.
  // 18446744073709551615 is 2^64-1: as a plain decimal it fits nothing in the 32-bit model but
  // finds a signed 128-bit type in the 64-bit one.
  struct caset
  {
    exprt literal;
    const char *in32;
    const char *in64; // nullptr: as in32
  } cases[] = {
    {literal("2147483647"), "signedbv 32", nullptr},
    {literal("2147483648"), "signedbv 64", nullptr},
    {literal("2147483648", "", false, true), "unsignedbv 32", nullptr},
    {literal("2147483648", "", true), "unsignedbv 32", nullptr},
    {literal("4294967296", "", false, true), "signedbv 64", nullptr},
    {literal("18446744073709551615"),
     "error: constant 18446744073709551615 does not fit any scalar type", "signedbv 128"},
    {literal("18446744073709551615", "", true), "unsignedbv 64", nullptr},
    {literal("18446744073709551615", "", false, true), "unsignedbv 64", nullptr},
    {literal("1", "long"), "signedbv 32", "signedbv 64"},
    {literal("1", "longlong", true), "unsignedbv 64", "unsignedbv 128"},
    {literal("1", "8"), "signedbv 32", nullptr},
    {literal("1", "64"), "signedbv 64", nullptr},
    {literal("1", "128"), "error: constant 1 does not fit any scalar type", "signedbv 128"},
    {literal("1", "huge"), "error: unknown width: huge", nullptr},
  };

  // The 32-bit round must come first: set_64 is not undone, so the checks after this loop also run
  // in the 64-bit model.
  for(const bool model64 : {false, true})
  {
    if(model64)
      config.ansi_c.set_64();
    for(caset &c : cases)
    {
      exprt e = c.literal;
      const std::string messages =
        run([&](action_checkert &checker) { checker.typecheck_expr(e); });
      // A literal 1 of width "long" is expected as signedbv 32 in the first round and signedbv 64
      // in the second.
      const std::string expected = model64 && c.in64 != nullptr ? c.in64 : c.in32;
      if(expected.rfind("error: ", 0) == 0)
      {
        EXPECT_EQ(messages, "1: " + expected.substr(7) + " @9");
        continue;
      }
      EXPECT_EQ(messages, "");
      EXPECT_EQ(describe(e.type()), expected) << c.literal.get("value");
      mp_integer value;
      // to_integer returns true on failure. Decoding the constant again shows that the value
      // survived its new encoding.
      ASSERT_FALSE(to_integer(e, value));
      EXPECT_EQ(integer2string(value), c.literal.get("value").as_string());
      EXPECT_EQ(e.get("#cformat"), c.literal.get("#cformat"));
      EXPECT_EQ(e.location().get("line"), "9");
      // The flag only helps to choose the type and must be gone from the finished constant.
      EXPECT_TRUE(e.find("#hex_or_oct").is_nil());
    }
  }

  // Literals of one type share its node.
  exprt one = literal("1"), two = literal("2");
  EXPECT_EQ(run([&](action_checkert &c) {
              c.typecheck_expr(one);
              c.typecheck_expr(two);
            }),
            "");
  // Compares node addresses, not contents, so two equal but separately built types would fail
  // here.
  EXPECT_EQ(one.type().node(), two.type().node());

  // A negative value never comes from the scanner.
  exprt negative = literal("-1");
  EXPECT_EQ(run([&](action_checkert &c) { c.typecheck_expr(negative); }),
            "1: unexpected value @");

  // Other constants keep their type.
  exprt d("constant", float_bits(64, 52));
  // One digit per bit of the 64-bit type.
  d.set("value", std::string(64, '0'));
  const exprt before = d;
  EXPECT_EQ(run([&](action_checkert &c) { c.typecheck_expr(d); }), "");
  EXPECT_TRUE(d.full_eq(before));
}

TEST_F(c_typecheck_testt, names_become_what_their_symbols_stand_for)
{
  symbolt enum_constant;
  enum_constant.name = "c::m::E";
  enum_constant.base_name = "E";
  enum_constant.type = bv_type("c_enum", 32);
  enum_constant.value = from_integer(2, int_type());
  enum_constant.value.location().set("line", "1");
  enum_constant.is_macro = true;
  context.add(enum_constant);

  symbolt variable;
  variable.name = "c::v";
  variable.base_name = "v";
  variable.type = uint_type();
  variable.lvalue = true;
  context.add(variable);

  symbolt function;
  function.name = "c::f";
  function.base_name = "f";
  function.type = typet("code");
  context.add(function);

  add_symbol("c::__ZANTHEK_constant_infinity_uint", "inf", uint_type());
  add_symbol("c::__func__", "__func__", typet("empty"));
  type_symbol("c::T", int_type());
  // The lookup of c::E below succeeds only through this entry, since the context holds the
  // constant as c::m::E.
  checker.id_rename_map["c::E"] = "c::m::E";

  auto check = [&](const char *identifier, const char *function_name = "") {
    exprt e("symbol");
    e.set("identifier", identifier);
    e.set("#base_name", identifier);
    e.location().set("line", "9");
    e.location().set("function", function_name);
    const std::string messages = run([&](action_checkert &c) { c.typecheck_expr(e); });
    // A refused name must keep its identifier; for an accepted one the first half of the condition
    // already holds.
    EXPECT_TRUE(messages.empty() || e.get("identifier") == identifier) << messages;
    return std::make_pair(e, messages);
  };

  auto [enum_value, m1] = check("c::E");
  EXPECT_EQ(m1, "");
  // The stored value takes the place of the symbol node, so no trace of the name is left.
  EXPECT_EQ(enum_value, from_integer(2, int_type()));
  EXPECT_EQ(enum_value.location().get("line"), "9");

  auto [v, m2] = check("c::v");
  EXPECT_EQ(m2, "");
  EXPECT_EQ(shape(v), "symbol: unsignedbv 32 []");
  EXPECT_TRUE(v.get_bool("#lvalue"));
  EXPECT_TRUE(v.find("#base_name").is_nil());

  auto [f, m3] = check("c::f");
  EXPECT_EQ(m3, "");
  // A function name turns into its address. "#implicit" marks that the source had no "&", and the
  // designator inside is not an lvalue.
  EXPECT_EQ(shape(f), "address_of: pointer -> code [symbol]");
  EXPECT_TRUE(f.get_bool("#implicit"));
  EXPECT_EQ(f.location().get("line"), "9");
  EXPECT_FALSE(f.op0().get_bool("#lvalue"));

  auto [inf, m4] = check("c::__ZANTHEK_constant_infinity_uint");
  EXPECT_EQ(m4, "");
  EXPECT_EQ(shape(inf), "infinity: unsignedbv 32 []");

  // The text comes from the function recorded in the location of the use, not from the symbol
  // entered above.
  auto [in_main, m5] = check("c::__func__", "main");
  EXPECT_EQ(m5, "");
  EXPECT_EQ(in_main.id(), "string-constant");
  EXPECT_EQ(in_main.get("value"), "main");
  auto [at_file_scope, m6] = check("c::__func__");
  EXPECT_EQ(at_file_scope.get("value"), "");

  // An undeclared name is reported where it is written.
  EXPECT_EQ(check("c::nope").second, "1: identifier c::nope not found @9");
  EXPECT_EQ(check("c::T").second, "1: did not expect a type symbol here, but got `c::T' @9");
}

TEST_F(c_typecheck_testt, constant_expressions_fold_or_are_refused)
{
  add_symbol("c::i", "i");
  auto fold = [&](exprt &e) {
    return run([&](action_checkert &c) { c.make_constant(e); });
  };

  exprt sum = op("+", {int_constant(1), int_constant(2)});
  sum.type() = int_type();
  // op wraps its operands and sets no type. Both are put right by hand because make_constant is
  // given an expression that counts as checked.
  sum.operands() = {int_constant(1), int_constant(2)};
  EXPECT_EQ(fold(sum), "");
  EXPECT_EQ(sum, int_constant(3));

  exprt infinity("infinity", int_type());
  // Accepted although it has no digits to fold to, unlike the variable below.
  EXPECT_EQ(fold(infinity), "");

  exprt variable = located(sym("c::i"), "9");
  EXPECT_EQ(fold(variable), "1: expected constant expression, but got `i' @9");

  // Anything but a function designator keeps its form.
  exprt i = sym("c::i");
  // Called outside run, so an error thrown here would reach the test framework directly.
  checker.typecheck_expr_function_identifier(i);
  EXPECT_EQ(i.id(), "symbol");
}
