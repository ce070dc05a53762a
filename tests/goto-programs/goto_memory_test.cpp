// malloc, free and new: the allocation side effect with its element type
// and count, the assumptions that the object is fresh, dynamic and pointed
// to at its start, and the allocation flag and size kept up to date.
#include "goto_calls_test_util.h"

#include <goto-programs/dynamic_memory.h>
#include <util/c_types.h>
#include <util/simplify_expr.h>

using namespace convert_test;

namespace
{
class goto_memoryt : public goto_callst
{
protected:
  // Some tests switch config.ansi_c to 64 bits and may leave early through a failed ASSERT.
  // GoogleTest still runs TearDown then, so the 32-bit model is back before the next test.
  void TearDown() override
  {
    config.ansi_c.set_32();
    goto_callst::TearDown();
  }

  // As the prelude declares them: flags of _Bool, sizes of unsigned.
  void add_allocation_arrays(const typet &size_element = uint_type())
  {
    for(const char *name : {"c::__ZANTHEK_alloc", "c::__ZANTHEK_alloc_size"})
    {
      typet array("array");
      // Only the flag array has a fixed element type. The size array takes the caller's, unsigned
      // by default, so that a test can make the stored count need a conversion.
      array.subtype() = std::string(name) == "c::__ZANTHEK_alloc" ? typet("bool") : size_element;
      symbolt s;
      s.name = name;
      s.base_name = std::string(name).substr(3);
      s.mode = "C";
      s.type = array;
      s.lvalue = true;
      s.static_lifetime = true;
      context.add(s);
    }
  }

  // The constant alone is just a number of bytes. The #c_sizeof_type attribute marks it as a
  // sizeof result; without it, as in the plain 100 below, the expected element type is char.
  static exprt sizeof_factor(const typet &type, long bytes)
  {
    exprt e = from_integer(bytes, uint_type());
    e.set("#c_sizeof_type", type);
    return e;
  }

  // The product takes the type of its left operand, so the order matters: sizeof(int) * n is
  // unsigned here, while n * sizeof(int) is long.
  static exprt product(const exprt &a, const exprt &b)
  {
    return binary("*", a, b, a.type());
  }

  // Builds the count the converter should record. An unsigned expression is returned as it is;
  // another is cast and simplified, so the long 100 is expected as an unsigned constant while n
  // keeps its cast.
  exprt uint_cast(const exprt &e)
  {
    exprt cast = e;
    if(cast.type() != uint_type())
    {
      cast.make_typecast(uint_type());
      simplify(cast, namespacet(context));
    }
    return cast;
  }
};

typet struct_s()
{
  typet s("struct");
  s.set("tag", "s");
  return s;
}

TEST_F(goto_memoryt, malloc_records_element_type_and_count_under_both_data_models)
{
  add_allocation_arrays();
  const exprt n = local("n", long_int_type());
  const exprt m = local("m", convert_test::int_type());

  struct caset
  {
    const char *name;
    exprt size;
    typet type;  // "#type"
    exprt count; // "#size" before the cast to unsigned
  };
  // The sizeof factor leaves the product and names the element type; what remains is the count.
  // With n * 4 * m the 4 goes and n * m stays. When two factors are annotated, as in 1 * 8, the
  // struct's type is the one recorded and the count is 1. A plain 100 means 100 elements of char.
  const std::vector<caset> cases = {
    {"sizeof(int) * n", product(sizeof_factor(convert_test::int_type(), 4), n),
     convert_test::int_type(), n},
    {"sizeof(struct s)", sizeof_factor(struct_s(), 8), struct_s(), from_integer(1, uint_type())},
    {"100", from_integer(100, long_int_type()), char_type(), from_integer(100, long_int_type())},
    {"n * sizeof(int) * m", product(product(n, sizeof_factor(convert_test::int_type(), 4)), m),
     convert_test::int_type(), binary("*", n, m, n.type())},
    {"sizeof(char) * sizeof(struct s)",
     product(sizeof_factor(char_type(), 1), sizeof_factor(struct_s(), 8)), struct_s(),
     from_integer(1, uint_type())},
  };

  // The case expressions were built once, before this loop, so both rounds convert the same
  // operands; only the pointer types are built after the switch.
  for(bool wide : {false, true})
    for(const caset &k : cases)
    {
      SCOPED_TRACE(std::string(k.name) + (wide ? " (64 bits)" : " (32 bits)"));
      if(wide)
        config.ansi_c.set_64();
      else
        config.ansi_c.set_32();

      typet int_pointer = gen_pointer_type(convert_test::int_type());
      // The context is kept through both loops, so the width and the case name go into the symbol
      // name to keep each p distinct.
      exprt p = local(std::string("p") + (wide ? "64" : "32") + k.name, int_pointer);
      const exprt f = function("c::malloc", gen_pointer_type(typet("empty")));
      program.instructions.clear();
      ASSERT_TRUE(convert(call(p, f, {k.size}))) << error();
      ASSERT_EQ(program.instructions.size(), 4u) << text();

      auto i = program.instructions.begin();
      // The allocation.
      ASSERT_EQ(i->type, ASSIGN);
      EXPECT_EQ(i->location.get_line(), "9");
      EXPECT_EQ(i->code.op0(), p);
      const exprt &allocation = i->code.op1();
      EXPECT_EQ(allocation.get("statement"), "malloc");
      EXPECT_EQ(allocation.type(), p.type());
      ASSERT_EQ(allocation.operands().size(), 1u);
      // The operand stays the full size in bytes as written in the call; the element type and
      // count are attached beside it as #type and #size.
      EXPECT_EQ(allocation.op0(), k.size);
      EXPECT_EQ(static_cast<const typet &>(allocation.find("#type")), k.type);
      const exprt &count = static_cast<const exprt &>(allocation.find("#size"));
      EXPECT_EQ(count, uint_cast(k.count));
      EXPECT_EQ(count.type(), uint_type());

      // Fresh, dynamic and at offset 0.
      ++i;
      ASSERT_EQ(i->type, ASSUME);
      EXPECT_TRUE(i->location.is_nil());
      const exprt &fresh = i->guard;
      ASSERT_EQ(fresh.id(), "and");
      ASSERT_EQ(fresh.operands().size(), 3u);
      EXPECT_EQ(fresh.op0().id(), "not");
      // The object's flag is assumed false here and set to true only by the fourth instruction.
      // With the order reversed, the assumption would contradict the flag and no execution would
      // get past it.
      EXPECT_EQ(fresh.op0().op0(), valid_object(namespacet(context), p));
      EXPECT_EQ(fresh.op1(), is_dynamic_object(p));
      EXPECT_EQ(fresh.op2().id(), "=");
      EXPECT_EQ(fresh.op2().op0().id(), "pointer_offset");
      EXPECT_EQ(fresh.op2().op0().type(), ::int_type());
      EXPECT_EQ(fresh.op2().op0().op0(), p);
      EXPECT_TRUE(fresh.op2().op1().is_zero());

      // The size, in the size array's element type, then the flag.
      ++i;
      ASSERT_EQ(i->type, ASSIGN);
      EXPECT_EQ(i->code.op0(), dynamic_size(namespacet(context), p));
      EXPECT_EQ(i->code.op1(), count);
      EXPECT_EQ(i->code.op0().type(), i->code.op1().type());
      ++i;
      ASSERT_EQ(i->type, ASSIGN);
      EXPECT_EQ(i->code.op0(), valid_object(namespacet(context), p));
      EXPECT_TRUE(i->code.op1().is_true());
    }
}

TEST_F(goto_memoryt, size_stored_in_a_wider_element_is_converted)
{
  // A table whose size array has pointer-wide elements (64-bit pointers,
  // unsigned int counts): the count is converted, not stored mixed.
  config.ansi_c.set_64();
  // size_type() must be called after set_64(), or the array elements would get the width of the
  // 32-bit model and the count would need no widening.
  add_allocation_arrays(size_type());

  exprt p = local("p", gen_pointer_type(convert_test::int_type()));
  ASSERT_TRUE(convert(call(p, function("c::malloc"), {from_integer(12, uint_type())})))
    << error();
  ASSERT_EQ(program.instructions.size(), 4u);
  const exprt &stored = std::next(program.instructions.begin(), 2)->code.op1();
  EXPECT_EQ(stored, from_integer(12, size_type()));
}

TEST_F(goto_memoryt, unused_malloc_and_free)
{
  add_allocation_arrays();
  const exprt p = local("p", gen_pointer_type(typet("empty")));

  goto_convertt converter(context, options, handler);
  // do_malloc is called directly with a nil left side. With no pointer to receive the object, it
  // appends neither the allocation nor the assumption and updates.
  converter.do_malloc(nil(), function("c::malloc"), {num(4)}, program);
  EXPECT_TRUE(program.instructions.empty()) << text();

  ASSERT_TRUE(convert(call(nil(), function("c::free"), {p}))) << error();
  ASSERT_EQ(program.instructions.size(), 2u);
  const auto &release = program.instructions.front();
  EXPECT_EQ(release.type, OTHER);
  EXPECT_EQ(release.code.get("statement"), "free");
  EXPECT_EQ(release.code.operands(), exprt::operandst{p});
  EXPECT_EQ(release.location.get_line(), "9");
  const auto &invalid = program.instructions.back();
  EXPECT_EQ(invalid.type, ASSIGN);
  EXPECT_EQ(invalid.code.op0(), valid_object(namespacet(context), p));
  EXPECT_TRUE(invalid.code.op1().is_false());
}

TEST_F(goto_memoryt, refusals_append_nothing)
{
  // Without the allocation arrays first.
  const exprt q = local("q", gen_pointer_type(typet("empty")));
  for(const char *f : {"c::malloc", "c::free"})
  {
    handler.messages.clear();
    program.instructions.clear();
    // malloc is given a left side and a number, free the pointer and no left side. Shaping each
    // call correctly leaves the absent array as the reason for the refusal.
    const bool is_free = std::string(f) == "c::free";
    EXPECT_FALSE(convert(call(is_free ? nil() : q, function(f), {is_free ? q : num(4)})));
    EXPECT_EQ(error(), "identifier c::__ZANTHEK_alloc not found");
    EXPECT_TRUE(program.instructions.empty()) << text();
  }

  add_allocation_arrays();
  const exprt p = local("p", gen_pointer_type(typet("empty")));
  const std::vector<std::pair<codet, std::string>> cases = {
    {call(p, function("c::malloc")), "malloc expected to have one argument @ 9"},
    {call(nil(), function("c::free")), "free expected to have one argument @ 9"},
    {call(x, function("c::free"), {p}), "free is expected not to have LHS @ 9"},
  };
  for(const auto &[code, expected] : cases)
  {
    handler.messages.clear();
    program.instructions.clear();
    EXPECT_FALSE(convert(code));
    EXPECT_EQ(error(), expected);
    EXPECT_TRUE(program.instructions.empty()) << text();
  }

}

TEST_F(goto_memoryt, new_marks_the_object_valid_before_constructing_it)
{
  add_allocation_arrays();
  const typet s = struct_s();
  const exprt p = local("p", gen_pointer_type(s));
  const exprt n = local("n", long_int_type());

  // new s(...): the initializer calls a constructor on the new object.
  const exprt constructor = function("c::s::s", typet("empty"));
  // new_object is a placeholder inside the initializer. Conversion puts *p in its place, which the
  // last check of this test looks for.
  exprt object("new_object", s);
  exprt object_address("address_of", gen_pointer_type(s));
  object_address.copy_to_operands(object);
  codet construct = call(nil(), constructor, {object_address});

  exprt single("sideeffect", p.type());
  single.set("statement", "cpp_new");
  single.add("initializer") = construct;
  single.location() = line(7);

  exprt many = single;
  many.set("statement", "cpp_new[]");
  many.add("size") = n;

  for(const exprt &rhs : {single, many})
  {
    const bool is_array = rhs.get("statement") == "cpp_new[]";
    SCOPED_TRACE(is_array ? "new[]" : "new");
    ASSERT_TRUE(convert(assign(p, rhs, 7))) << error();
    // The single form yields the assignment, the assumption, the size, the flag and the
    // constructor call. The array form yields the first four, although it was copied with the same
    // initializer.
    ASSERT_EQ(program.instructions.size(), is_array ? 4u : 5u) << text();

    auto i = program.instructions.begin();
    ASSERT_EQ(i->type, ASSIGN);
    EXPECT_EQ(i->code.op0(), p);
    EXPECT_EQ(i->code.op1().get("statement"), rhs.get("statement"));
    EXPECT_TRUE(i->code.op1().find("initializer").is_nil());
    EXPECT_EQ(i->location.get_line(), "7");
    ++i;
    ASSERT_EQ(i->type, ASSUME);
    EXPECT_EQ(i->guard.id(), "not");
    EXPECT_EQ(i->guard.op0(), valid_object(namespacet(context), p));
    ++i;
    // A plain new counts as one element, unsigned 1; new[] uses its size operand cast from long to
    // unsigned.
    exprt count = is_array ? n : from_integer(1, uint_type());
    if(is_array)
      count.make_typecast(uint_type());
    EXPECT_EQ(i->code.op0(), dynamic_size(namespacet(context), p));
    EXPECT_EQ(i->code.op1(), count);
    ++i;
    EXPECT_EQ(i->code.op0(), valid_object(namespacet(context), p));
    EXPECT_TRUE(i->code.op1().is_true());
    if(is_array)
      continue;

    // The constructor runs last, on the object p points to.
    ++i;
    ASSERT_EQ(i->type, FUNCTION_CALL);
    exprt expected_object("dereference", s);
    expected_object.copy_to_operands(p);
    const exprt &argument = to_code_function_call(to_code(i->code)).arguments().at(0);
    // The argument is the address_of expression, so op0() is the object itself.
    EXPECT_EQ(argument.op0(), expected_object);
  }
}
}
