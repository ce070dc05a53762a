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
  action_checkert(ansi_c_parse_treet &_parse_tree, contextt &_context, message_handlert &handler)
    : ansi_c_typecheckt(_parse_tree, _context, "m", handler)
  {
  }

  std::function<void(action_checkert &)> action;

  void typecheck() override { action(*this); }

  using c_typecheck_baset::id_rename_map;
  using c_typecheck_baset::saved_location;
};

class c_typecheck_testt : public c_conversion_testt
{
protected:
  ansi_c_parse_treet parse_tree;
  recording_handlert handler;
  action_checkert checker{parse_tree, context, handler};

  // Runs the action as a whole check; "level: text @line" per message.
  std::string run(std::function<void(action_checkert &)> action)
  {
    handler.messages.clear();
    checker.action = action;
    const bool failed = checker.typecheck_main();
    std::string texts;
    for(const recording_handlert::messaget &m : handler.messages)
    {
      texts += (texts.empty() ? "" : "\n") + std::to_string(m.level) + ": " + m.text + " @" +
               m.location.get("line").as_string();
    }
    EXPECT_EQ(failed, checker.error_flag);
    return texts;
  }
};

}

TEST_F(c_typecheck_testt, every_kind_of_thrown_error_is_reported_once)
{
  exprt where = located(sym("x"), "7");

  EXPECT_EQ(run([&](action_checkert &c) {
              c.err_location(where);
              c.message_text << "integer error";
              throw 0;
            }),
            "1: integer error @7");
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
              c.message_text << "a warning";
              c.warning();
            }),
            "1: goes on @7\n2: a warning @");
}

TEST_F(c_typecheck_testt, symbols_are_moved_with_mode_and_module_and_renamed)
{
  symbolt s;
  s.name = "c::x";
  s.base_name = "x";
  s.pretty_name = "x";
  s.type = int_type();
  symbolt *entered = nullptr;
  EXPECT_FALSE(checker.move_symbol(s, entered));
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->mode, "C");
  EXPECT_EQ(entered->module, "m");

  symbolt again;
  again.name = "c::x";
  symbolt *existing = nullptr;
  EXPECT_TRUE(checker.move_symbol(again, existing));
  EXPECT_EQ(existing, entered);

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
  const std::string bool_text = checker.to_string(typet("bool"));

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
        throw;
      }
    });
    EXPECT_EQ(messages, c.messages) << c.name;
    EXPECT_EQ(thrown, c.messages.rfind("1: ", 0) == 0) << c.name;
    EXPECT_EQ(checker.error_flag, thrown) << c.name;
    EXPECT_EQ(expr.id(), c.result_id) << c.name;
  }

  // The arithmetic conversions report nothing, whatever the operands.
  exprt a = sym("v", s), b = sym("x");
  EXPECT_EQ(run([&](action_checkert &c) { c.implicit_typecast_arithmetic(a, b); }), "");
  EXPECT_EQ(a.type(), s);
  exprt promoted = sym("c", bv_type("signedbv", 8));
  EXPECT_EQ(run([&](action_checkert &c) { c.implicit_typecast_arithmetic(promoted); }), "");
  EXPECT_EQ(promoted.type(), int_type());
}
