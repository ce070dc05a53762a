// Failure symbols of pointer variables: one per level of pointers, the
// annotation on the pointer's type, idempotence, and what gets none.

#include <gtest/gtest.h>

#include <pointer-analysis/add_failed_symbols.h>

#include "value_set_test_util.h"

namespace
{
using namespace vs_test;

// Builds a variable that qualifies for a failure symbol if its type is a pointer: an lvalue that
// is no type. The tests switch off single properties from here. The symbol's name has the prefix
// "c::", the base name has not.
symbolt pointer_variable(const std::string &name, const typet &type)
{
  symbolt s;
  s.name = "c::" + name;
  s.base_name = name;
  s.module = "main";
  s.mode = "C";
  s.type = type;
  s.lvalue = true;
  return s;
}

TEST(add_failed_symbols_test, one_symbol_per_level_of_pointers)
{
  contextt context;
  context.add(pointer_variable("p", pointer_to(int32())));
  context.add(pointer_variable("q", pointer_to(pointer_to(int32()))));
  add_failed_symbols(context);

  const namespacet ns(context);
  EXPECT_EQ(ns.lookup("c::p").type.get("#failed_symbol"), "c::p$object");
  const symbolt &p_object = ns.lookup("c::p$object");
  // The failure symbol has the type pointed to. For p that is an integer, so the chain ends after
  // one step.
  EXPECT_EQ(p_object.type, int32());
  EXPECT_EQ(p_object.base_name, "p$object");
  EXPECT_EQ(p_object.module, "main");
  EXPECT_EQ(p_object.mode, "C");
  EXPECT_TRUE(p_object.lvalue);
  EXPECT_FALSE(p_object.static_lifetime);
  EXPECT_TRUE(p_object.value.is_nil());

  EXPECT_EQ(ns.lookup("c::q").type.get("#failed_symbol"), "c::q$object");
  const symbolt &q_object = ns.lookup("c::q$object");
  EXPECT_EQ(q_object.type, pointer_to(int32()));
  EXPECT_EQ(q_object.type.get("#failed_symbol"), "c::q$object$object");
  EXPECT_EQ(ns.lookup("c::q$object$object").type, int32());
  // Two variables, one object for p and two for q make five.
  EXPECT_EQ(context.symbols.size(), 5u);

  // A second run finds every annotation in place.
  add_failed_symbols(context);
  EXPECT_EQ(context.symbols.size(), 5u);
  const symbolt *none;
  // This form of lookup returns true when the symbol is not found.
  EXPECT_TRUE(ns.lookup("c::p$object$object", none));
}

TEST(add_failed_symbols_test, symbols_that_get_none)
{
  contextt context;
  // Each symbol misses one condition: r is no lvalue, f is code, t is a type, s has a named type
  // and n is an integer.
  symbolt not_lvalue = pointer_variable("r", pointer_to(int32()));
  not_lvalue.lvalue = false;
  symbolt function = pointer_variable("f", typet("code"));
  symbolt type_symbol = pointer_variable("t", pointer_to(int32()));
  type_symbol.is_type = true;
  type_symbol.lvalue = false;
  // The name c::t stands for a pointer type, but the named type is not followed, so s gets
  // nothing.
  symbolt named_pointer = pointer_variable("s", symbol_typet("c::t"));
  symbolt number = pointer_variable("n", int32());
  for(const auto *s : {&not_lvalue, &function, &type_symbol, &named_pointer, &number})
    context.add(*s);

  add_failed_symbols(context);
  // Five symbols went in and five remain, so nothing was created under another name either.
  EXPECT_EQ(context.symbols.size(), 5u);
  for(const auto &entry : context.symbols)
    EXPECT_TRUE(entry.second.type.get("#failed_symbol").empty()) << entry.first;
}

TEST(add_failed_symbols_test, a_taken_name_keeps_its_symbol)
{
  contextt context;
  // Differs from a generated symbol in its type and in being no lvalue, so an overwritten entry
  // would be noticed.
  symbolt taken = pointer_variable("p$object", int16());
  taken.lvalue = false;
  context.add(taken);
  symbolt p = pointer_variable("p", pointer_to(int32()));

  // p itself is never added to the context; the annotation is written to the symbol passed in. The
  // count of one below is therefore the taken symbol alone.
  add_failed_symbol(p, context);
  EXPECT_EQ(p.type.get("#failed_symbol"), "c::p$object");
  EXPECT_EQ(context.symbols.size(), 1u);
  const symbolt &kept = namespacet(context).lookup("c::p$object");
  EXPECT_EQ(kept.type, int16());
  EXPECT_FALSE(kept.lvalue);
}
} // namespace
