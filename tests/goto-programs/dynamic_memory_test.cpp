// The dynamic-memory predicates: the shape of the element expressions, the
// element type under both data models, and the errors for missing or
// ill-typed allocation arrays.
#include <goto-programs/dynamic_memory.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <tests/util/config_scope.h>
#include <util/config.h>
#include <util/context.h>
#include <util/expr_util.h>
#include <util/namespace.h>
#include <util/std_types.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
typet array_of(const typet &element)
{
  typet array("array");
  array.subtype() = element;
  return array;
}

void add_array(contextt &context, const std::string &name, const typet &element)
{
  symbolt s;
  s.name = name;
  s.base_name = name.substr(3);
  s.mode = "C";
  s.type = array_of(element);
  s.lvalue = true;
  s.static_lifetime = true;
  context.add(s);
}

exprt pointer_symbol(const char *name)
{
  exprt p("symbol", gen_pointer_type(typet("signedbv")));
  p.set("identifier", name);
  return p;
}

std::string thrown_text(const std::function<void()> &f)
{
  try
  {
    f();
  }
  catch(const std::string &text)
  {
    return text;
  }
  return "nothing thrown";
}

class dynamic_memoryt : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  contextt context;

  void SetUp() override { config.ansi_c.set_32(); }
  void TearDown() override { config.ansi_c.set_32(); }

  // The arrays as the prelude declares them: bool flags, unsigned sizes.
  void add_prelude_arrays()
  {
    add_array(context, "c::__ZANTHEK_alloc", typet("bool"));
    add_array(context, "c::__ZANTHEK_alloc_size", uint_type());
  }
};
}

TEST_F(dynamic_memoryt, elements_index_the_arrays_at_the_pointer_object)
{
  add_prelude_arrays();
  namespacet ns(context);

  // Any pointer form is copied unchanged, not simplified.
  exprt p("+", gen_pointer_type(typet("signedbv")));
  p.copy_to_operands(pointer_symbol("c::p"), from_integer(1, int_type()));

  for(bool size : {false, true})
  {
    SCOPED_TRACE(size ? "dynamic_size" : "valid_object");
    const exprt e = size ? dynamic_size(ns, p) : valid_object(ns, p);
    ASSERT_EQ(e.id(), "index");
    ASSERT_EQ(e.operands().size(), 2u);
    EXPECT_EQ(e.type(), size ? uint_type() : typet("bool"));
    EXPECT_EQ(e.op0().id(), "symbol");
    EXPECT_EQ(e.op0().get("identifier"),
              size ? "c::__ZANTHEK_alloc_size" : "c::__ZANTHEK_alloc");
    EXPECT_EQ(e.op0().type(), array_of(size ? uint_type() : typet("bool")));
    const exprt &object = e.op1();
    EXPECT_EQ(object.id(), "pointer_object");
    EXPECT_EQ(object.type(), uint_type());
    ASSERT_EQ(object.operands().size(), 1u);
    EXPECT_EQ(object.op0(), p);
    // The same pointer reaches the same element.
    EXPECT_EQ(e, size ? dynamic_size(ns, p) : valid_object(ns, p));
  }
}

TEST_F(dynamic_memoryt, size_element_keeps_the_array_element_type_under_64_bits)
{
  config.ansi_c.set_64();
  add_prelude_arrays(); // unsigned: narrower than a pointer here
  namespacet ns(context);

  const exprt size = dynamic_size(ns, pointer_symbol("c::p"));
  EXPECT_EQ(size.type(), uint_type());
  EXPECT_EQ(size.type(), static_cast<const typet &>(size.op0().type().subtype()));
  EXPECT_NE(size.type(), size_type());
}

TEST_F(dynamic_memoryt, missing_or_ill_typed_arrays_throw_texts)
{
  namespacet ns(context);
  const exprt p = pointer_symbol("c::p");

  // Nothing that needs the arrays fails without them.
  EXPECT_EQ(is_dynamic_object(p).id(), "is_dynamic_object");
  EXPECT_TRUE(pointer_object_has_type(p, typet("signedbv")).is_false());

  EXPECT_EQ(thrown_text([&] { valid_object(ns, p); }),
            "identifier c::__ZANTHEK_alloc not found");
  EXPECT_EQ(thrown_text([&] { dynamic_size(ns, p); }),
            "identifier c::__ZANTHEK_alloc_size not found");

  // Swapped element types, as a hand-made goto binary may hold them.
  add_array(context, "c::__ZANTHEK_alloc", uint_type());
  add_array(context, "c::__ZANTHEK_alloc_size", typet("bool"));
  EXPECT_EQ(thrown_text([&] { valid_object(ns, p); }),
            "allocation array c::__ZANTHEK_alloc is expected to be an array of bool");
  EXPECT_EQ(thrown_text([&] { dynamic_size(ns, p); }),
            "allocation array c::__ZANTHEK_alloc_size is expected to be an array of an "
            "unsigned integer type");
}

TEST_F(dynamic_memoryt, predicates_over_a_pointer)
{
  const exprt p = pointer_symbol("c::p");
  const exprt dynamic = is_dynamic_object(p);
  EXPECT_EQ(dynamic.type(), typet("bool"));
  ASSERT_EQ(dynamic.operands().size(), 1u);
  EXPECT_EQ(dynamic.op0(), p);

  // Even a pointer to exactly that type is not claimed to point to it.
  const exprt has_type = pointer_object_has_type(p, typet("signedbv"));
  EXPECT_TRUE(has_type.is_false());
  EXPECT_EQ(has_type.type(), typet("bool"));
}
