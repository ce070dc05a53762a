// The dereferencer over fixed points-to targets: the case split, the
// failures it reports and their guards, the memory models, the array
// bounds and validity checks, and the refusal of malformed targets.

#include <gtest/gtest.h>

#include <pointer-analysis/dereference.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/std_expr.h>

#include <functional>

#include "dereference_test_util.h"
#include "value_set_test_util.h"

namespace
{
using namespace deref_test;
using namespace vs_test;

// Builds a dynamic object with instance number 1. Unless it is surely valid, its validity is left
// open, and the dereferencer then adds a check that the object has not been freed.
exprt dynamic(const typet &type, bool surely_valid)
{
  dynamic_object_exprt d(type);
  d.instance() = from_integer(mp_integer(1), int32());
  if(surely_valid)
    d.valid().make_true();
  return d;
}

// As wide as int32, so reading one as the other is a case of equal widths.
typet float32()
{
  typet t("floatbv");
  t.set("width", "32");
  t.set("f", "23");
  return t;
}

typet bits(const char *id, int width)
{
  typet t(id);
  t.set("width", width);
  return t;
}

// The dereferencer is built once per test from the options and the callback, and both are changed
// afterwards: tests set options and targets just before a call and read the reported failures from
// the callback. Both members must be declared before the dereferencer, because members are
// initialized in the order of declaration.
class dereference_test : public ::testing::Test, public symbols_fixturet
{
protected:
  fake_callbackt callback;
  optionst options;
  dereferencet dereferencer{ns, context, options, callback};

  symbol_exprt x = variable("c::x", int32());
  symbol_exprt y = variable("c::y", int32());
  symbol_exprt p = variable("c::p", pointer_to(int32()));

  dereference_test()
  {
    // The allocation arrays that the checks of dynamic objects read.
    variable("c::__ZANTHEK_alloc", array_of(typet("bool"), 4));
    variable("c::__ZANTHEK_alloc_size", array_of(size_type(), 4));
  }

  // Sets both options each time, so that no case inherits one from the case before.
  void set_options(bool pointer_check, bool bounds_check)
  {
    options.set_option("pointer-check", pointer_check);
    options.set_option("bounds-check", bounds_check);
  }

  // Dereferences the pointer over the targets; the result's text.
  std::string dereference(exprt pointer, const std::list<exprt> &targets,
                          dereferencet::modet mode = dereferencet::DEREF_READ)
  {
    // The dereferencer asks the callback for the points-to set, so the targets must be in place
    // before the call. It replaces the expression passed to it; the pointer is taken by value here
    // to leave the caller's copy as it was. The new guard is empty, which means true.
    callback.targets = targets;
    dereferencer.dereference(pointer, guardt(), mode);
    return text(pointer);
  }
};

// One row of the case split. The result "invalid" stands for any newly made invalid object, and
// the failures are written as "message | guard". The targets are a function, called when the row
// is run.
struct split_caset
{
  const char *name;
  std::function<std::list<exprt>()> targets;
  bool pointer_check;
  const char *result;
  std::vector<std::string> failures;
};

TEST_F(dereference_test, case_split_over_the_targets)
{
  // The value is built up target by target. With x and then y it starts as x, and y is put around
  // it: if(same-object(p, &y), y, x). The first alternative carries no condition of its own. NULL
  // and unknown targets add no alternative, only a failure, so a set holding nothing else yields
  // an invalid object.
  const split_caset cases[] = {
    {"one target is the object itself",
     [&] { return std::list<exprt>{descriptor(x, 0)}; }, true, "x", {}},
    {"two targets: the last one is tested, the first is the else branch",
     [&] { return std::list<exprt>{descriptor(x, 0), descriptor(y, 0)}; }, false,
     "if(same-object(p, &y), y, x)", {}},
    {"a dynamic object first",
     [&] { return std::list<exprt>{descriptor(dynamic(int32(), true), 0), descriptor(x, 0)}; },
     false, "if(same-object(p, &x), x, dereference(p))", {}},
    {"a dynamic object last is selected when the pointer points to one",
     [&] { return std::list<exprt>{descriptor(x, 0), descriptor(dynamic(int32(), true), 0)}; },
     false, "if(is_dynamic_object(p), dereference(p), x)", {}},
    {"NULL adds no alternative",
     [&] { return std::list<exprt>{descriptor(exprt("NULL-object", int32()), 0), descriptor(y, 0)}; },
     true, "y", {"NULL pointer | =(p, NULL)"}},
    {"NULL plus an offset",
     [&] { return std::list<exprt>{descriptor(exprt("NULL-object", int32()), 4)}; }, true,
     "invalid", {"NULL plus offset pointer | same-object(p, NULL)"}},
    {"an unknown target",
     [&] { return std::list<exprt>{exprt("unknown")}; }, true, "invalid",
     {"invalid pointer | invalid-pointer(p)"}},
    {"an empty set with pointer checks",
     [&] { return std::list<exprt>{}; }, true, "invalid", {"invalid pointer | true"}},
    {"an empty set without pointer checks",
     [&] { return std::list<exprt>{}; }, false, "invalid", {}},
    {"an offset into a plain object fails only where the pointer points to it",
     [&] { return std::list<exprt>{descriptor(x, 4)}; }, true, "x",
     {"offset not zero (non-array-object) | and(same-object(p, &x), not(=(4, 0)))"}},
    {"a dynamic object that may be freed",
     [&] { return std::list<exprt>{descriptor(dynamic(int32(), false), 0)}; }, true,
     "dereference(p)",
     {"invalidated dynamic object | and(is_dynamic_object(p), not(index(__ZANTHEK_alloc, "
      "pointer_object(p))))"}},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    // The callback collects failures over all calls, so the ones of the previous row must go
    // first.
    callback.failures.clear();
    set_options(c.pointer_check, false);
    const std::string result = dereference(p, c.targets());
    // The name ends in a running number that depends on what ran before, so only its beginning is
    // compared.
    if(std::string(c.result) == "invalid")
      EXPECT_EQ(result.rfind("symex::invalid_object", 0), 0u) << result;
    else
      EXPECT_EQ(result, c.result);
    EXPECT_EQ(texts(callback.failures), c.failures);
  }
}

TEST_F(dereference_test, without_a_value_the_failure_symbol_or_a_new_invalid_object)
{
  exprt value = p;
  callback.targets = {exprt("unknown")};
  dereferencer.dereference(value, guardt(), dereferencet::DEREF_READ);
  ASSERT_EQ(value.id(), "symbol");
  EXPECT_TRUE(value.get_bool("#invalid_object"));
  const symbolt &invalid = ns.lookup(value.get("identifier"));
  EXPECT_EQ(invalid.type, int32());
  EXPECT_TRUE(invalid.lvalue);
  EXPECT_EQ(invalid.base_name, "invalid_object");

  // This symbol is not in the context; the dereferencer gets it through the callback and uses it
  // in place of a new invalid object.
  symbolt failed;
  failed.name = "c::p$object";
  failed.type = int32();
  callback.failed_symbol = &failed;
  // The first call replaced the pointer in value, so it has to be set again.
  value = p;
  dereferencer.dereference(value, guardt(), dereferencet::DEREF_READ);
  EXPECT_EQ(text(value), "p$object");
  EXPECT_TRUE(value.get_bool("#invalid_object"));
}

TEST_F(dereference_test, invalid_objects_never_repeat_a_name)
{
  // A name the next number would give is taken already.
  variable("symex::invalid_object" + std::to_string(dereferencet::invalid_counter), int32());
  // Taken after the occupied name was added, so the difference at the end counts just the new
  // objects.
  const std::size_t before = context.symbols.size();

  // The second dereferencer has its own callback but the same context. Neither callback has
  // targets, so all three calls need an invalid object, and their names must differ across the two
  // dereferencers.
  fake_callbackt other_callback;
  dereferencet other(ns, context, options, other_callback);
  exprt first = p, second = p, third = p;
  dereferencer.dereference(first, guardt(), dereferencet::DEREF_READ);
  other.dereference(second, guardt(), dereferencet::DEREF_READ);
  dereferencer.dereference(third, guardt(), dereferencet::DEREF_READ);

  const std::set<irep_idt> names{first.get("identifier"), second.get("identifier"),
                                 third.get("identifier")};
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(context.symbols.size(), before + 3);
}

TEST_F(dereference_test, void_pointers_structure_prefixes_and_array_elements)
{
  // Through a void pointer every object is used as it is.
  symbol_exprt v = variable("c::v", pointer_to(typet("empty")));
  EXPECT_EQ(dereference(v, {descriptor(x, 0)}), "x");

  // A structure that begins with the expected one is cast to it.
  const typet a = struct_of({{"f", int32()}});
  // The first member agrees with the whole of the other structure, which makes s usable through a
  // pointer to the shorter one.
  const typet b = struct_of({{"f", int32()}, {"g", int16()}});
  symbol_exprt s = variable("c::s", b);
  symbol_exprt pa = variable("c::pa", pointer_to(a));
  EXPECT_EQ(dereference(pa, {descriptor(s, 0)}), "typecast:struct(s)");

  // An element: the index is the offset over the element size.
  symbol_exprt ints = variable("c::ints", array_of(int32(), 4));
  symbol_exprt chars = variable("c::chars", array_of(bits("signedbv", 8), 16));
  symbol_exprt pc = variable("c::pc", pointer_to(bits("signedbv", 8)));
  const exprt zero = constant(0);
  // Offsets are in bytes: 8 over elements of 4 bytes is element 2, left as the division /(8, 4).
  // Offset 0 gives index 0 at once, and elements of one byte need no division.
  EXPECT_EQ(dereference(p, {descriptor(index(ints, zero), 8)}), "index(ints, /(8, 4))");
  EXPECT_EQ(dereference(p, {descriptor(index(ints, zero), 0)}), "index(ints, 0)");
  EXPECT_EQ(dereference(pc, {descriptor(index(chars, zero), 8)}), "index(chars, 8)");
}

TEST_F(dereference_test, an_unknown_offset_is_the_distance_of_the_pointers)
{
  // The second operand, the offset, is unknown, so the index must come from the pointers: the
  // offset of p minus the offset of the array's first element, divided by the element size of 4.
  exprt unknown_offset("object_descriptor");
  symbol_exprt ints = variable("c::ints", array_of(int32(), 4));
  unknown_offset.copy_to_operands(index(ints, constant(0)), exprt("unknown"));
  EXPECT_EQ(dereference(p, {unknown_offset}),
            "index(ints, /(-(pointer_offset(p), pointer_offset(&index(ints, 0))), 4))");
}

TEST_F(dereference_test, checks_of_dynamic_objects)
{
  // The object is surely valid, so no check for a freed object mixes with the bounds checks. These
  // use the offset of p itself, not the 8 in the target. The lower bound is tested on the signed
  // offset; the upper one casts it to unsigned and fails when the allocated size times 4 is not
  // above it. With one element, offset 4 fails and offset 0 does not.
  set_options(true, true);
  EXPECT_EQ(dereference(p, {descriptor(dynamic(int32(), true), 8)}), "dereference(p)");
  EXPECT_EQ(texts(callback.failures),
            (std::vector<std::string>{
              "dynamic object lower bound | and(is_dynamic_object(p), <(pointer_offset(p), 0))",
              "dynamic object upper bound | and(is_dynamic_object(p), <=(*(index(__ZANTHEK_alloc_size, "
              "pointer_object(p)), 4), typecast:unsignedbv(pointer_offset(p))))"}));

  // An object of another type.
  callback.failures.clear();
  // Bounds checks are off here, which leaves the check of the object's type as the only failure.
  set_options(true, false);
  dereference(p, {descriptor(dynamic(int16(), true), 0)});
  ASSERT_EQ(callback.failures.size(), 1u);
  // The message gives only the ids of the types, so it reads the same for both although one has 16
  // bits and the other 32.
  EXPECT_EQ(callback.failures[0].message,
            "wrong object type (got `signedbv', expected `signedbv')");
  EXPECT_EQ(text(callback.failures[0].guard),
            "and(is_dynamic_object(p), not(pointer_object_has_type(p)))");
  // The printed guard leaves out the type tested for. It is read from the expression itself and
  // must be the type p points to, not that of the target.
  EXPECT_EQ(callback.failures[0].guard.op1().op0().find("object_type"), int32());
}

TEST_F(dereference_test, failures_keep_the_given_guard_in_front)
{
  set_options(true, false);
  symbol_exprt c = variable("c::c", typet("bool"));
  guardt guard;
  // The guard is the condition under which the dereference is reached. A failure must imply it, so
  // it stays the first operand of the conjunction.
  guard.add(c);
  callback.targets = {descriptor(exprt("NULL-object", int32()), 0)};
  exprt pointer = p;
  dereferencer.dereference(pointer, guard, dereferencet::DEREF_READ);
  ASSERT_EQ(callback.failures.size(), 1u);
  EXPECT_EQ(callback.failures[0].property, "pointer dereference");
  EXPECT_EQ(text(callback.failures[0].guard), "and(c, =(p, NULL))");
}

TEST_F(dereference_test, malformed_targets_and_pointers_are_refused_with_a_text)
{
  // Returns the text of the exception. Refusals are thrown as std::string or as a plain character
  // pointer, and both need a handler, since neither catches the other.
  const auto refusal = [&](exprt pointer, const std::list<exprt> &targets) -> std::string {
    callback.targets = targets;
    try
    {
      dereferencer.dereference(pointer, guardt(), dereferencet::DEREF_READ);
    }
    catch(const std::string &text)
    {
      return text;
    }
    catch(const char *text)
    {
      return text;
    }
    return "no failure";
  };

  // Each of these has fewer operands than its id calls for: a descriptor without an offset, a
  // dynamic object and a member without any, an index without a position. They must be refused
  // before a missing operand is read.
  exprt short_descriptor("object_descriptor");
  short_descriptor.copy_to_operands(x);
  exprt short_dynamic("dynamic_object", int32());
  exprt bare_member("member", int32());
  exprt bare_index("index", int32());
  bare_index.copy_to_operands(symbol_exprt("c::ints", array_of(int32(), 4)));

  EXPECT_EQ(refusal(p, {exprt("pointer_to_nowhere")}), "unknown points-to: pointer_to_nowhere");
  EXPECT_EQ(refusal(p, {short_descriptor}),
            "points-to target object_descriptor expects two operands");
  EXPECT_EQ(refusal(p, {descriptor(short_dynamic, 0)}),
            "points-to object dynamic_object expects two operands");
  EXPECT_EQ(refusal(p, {descriptor(bare_member, 0)}), "points-to object member without operands");
  EXPECT_EQ(refusal(p, {descriptor(bare_index, 4)}), "points-to object index expects two operands");
  // x is an integer, so the pointer is refused here and not the target. The text goes on with the
  // type, so only its beginning is compared.
  EXPECT_EQ(refusal(x, {descriptor(x, 0)}).rfind("dereference expected pointer type, but got ", 0),
            0u);
}

// One conversion of an object of type "from", read as type "to" at a byte offset. When no model
// applies, the value must still be the plain "o" and no failure may be reported.
struct model_caset
{
  const char *name;
  typet from;
  typet to;
  long offset;
  unsigned endianness;
  bool applies;
  const char *value;
  std::vector<std::string> failures;
};

TEST_F(dereference_test, memory_models)
{
  set_options(true, false);
  const unsigned little = configt::ansi_ct::ENDIAN_LITTLE;
  const unsigned big = configt::ansi_ct::ENDIAN_BIG;
  const unsigned none = configt::ansi_ct::ENDIAN_NONE;
  const typet int64 = bits("signedbv", 64);
  const typet code("code");

  // Equal widths give a conversion with a check that the offset is zero, reported even for the
  // constant 0, where not(=(0, 0)) can never hold. Different widths need bytes to be extracted,
  // which takes a known endianness and a target that is not floating-point. There offset 0 adds no
  // check, while offset 4 adds one for each bound.
  const model_caset cases[] = {
    {"same width: a conversion, checked for a zero offset", int32(), bits("unsignedbv", 32), 0,
     none, true, "typecast:unsignedbv(o)", {"offset not zero | not(=(0, 0))"}},
    {"an integer read as a float keeps its bits", int32(), float32(), 0, none, true,
     "typecast:floatbv(typecast:bv(o))", {"offset not zero | not(=(0, 0))"}},
    {"a wider object: bytes extracted, no check at offset zero", int64, int32(), 0, little, true,
     "byte_extract_little_endian(o, 0)", {}},
    {"bytes at an offset are checked against the width", int64, int32(), 4, big, true,
     "byte_extract_big_endian(o, 4)",
     {"word offset upper bound | >=(4, width(o))", "word offset lower bound | <(4, 0)"}},
    {"no endianness, no byte model", int64, int32(), 0, none, false, "o", {}},
    {"no byte model for floating-point targets", int64, float32(), 0, little, false, "o", {}},
    {"no byte model for code", code, int32(), 0, little, false, "o", {}},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    callback.failures.clear();
    // The configuration is global, so each row sets the endianness it needs instead of relying on
    // the row before.
    config.ansi_c.endianness = c.endianness;
    // The call rewrites this expression when a model applies, so each row starts from a new one.
    exprt value = symbol_exprt("o", c.from);
    const exprt offset = constant(c.offset);
    EXPECT_EQ(dereferencer.memory_model(value, c.to, guardt(), offset), c.applies);
    EXPECT_EQ(text(value), c.value);
    if(c.applies)
    {
      EXPECT_EQ(value.type(), c.to);
    }
    EXPECT_EQ(texts(callback.failures), c.failures);
    for(const auto &f : callback.failures)
      EXPECT_EQ(f.property, "word bounds");
  }
}

TEST_F(dereference_test, a_target_without_a_memory_model_is_dropped)
{
  set_options(true, false);
  config.ansi_c.endianness = configt::ansi_ct::ENDIAN_NONE;
  // An object of 64 bits read as 32 needs the byte model, which is not available without
  // endianness. The target then turns into a failure under same-object(p, &wide), and x is left as
  // the only alternative, without a condition.
  symbol_exprt wide = variable("c::wide", bits("signedbv", 64));
  EXPECT_EQ(dereference(p, {descriptor(wide, 0), descriptor(x, 0)}), "x");
  EXPECT_EQ(texts(callback.failures),
            (std::vector<std::string>{"memory model not applicable (got `signedbv', expected "
                                      "`signedbv') | same-object(p, &wide)"}));
}

TEST_F(dereference_test, array_bounds)
{
  set_options(false, true);
  symbol_exprt a = variable("c::a", array_of(int32(), 10));
  symbol_exprt i = variable("c::i", int32());
  // An array of infinite size has no upper bound to exceed, so an index into it is checked from
  // below only.
  typet infinite("array");
  infinite.subtype() = int32();
  infinite.add("size").id("infinity");
  symbol_exprt b = variable("c::b", infinite);

  // A constant index that is not negative drops the lower check, so 2 gives one failure and -1
  // gives two. The upper check is reported even when it cannot fail, as in >=(2, 10).
  const struct
  {
    exprt element;
    std::vector<std::string> failures;
  } cases[] = {
    {index(a, constant(2)), {"array `c::a' upper bound | >=(2, 10)"}},
    {index(a, i), {"array `c::a' lower bound | <(i, 0)", "array `c::a' upper bound | >=(i, 10)"}},
    {index(a, constant(-1)), {"array `c::a' lower bound | <(-1, 0)", "array `c::a' upper bound | >=(-1, 10)"}},
    {index(b, i), {"array `c::b' lower bound | <(i, 0)"}},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(text(c.element));
    callback.failures.clear();
    dereferencer.bounds_check(to_index_expr(c.element), guardt());
    EXPECT_EQ(texts(callback.failures), c.failures);
    for(const auto &f : callback.failures)
      EXPECT_EQ(f.property, "array bounds");
  }

  // An index of another type is converted to the size's type.
  callback.failures.clear();
  // The index has 16 bits and the size 32; both sides of the comparison must have one type. As a
  // constant that is not negative, 2 leaves only the upper check to look at.
  dereferencer.bounds_check(to_index_expr(index(a, constant(2, int16()))), guardt());
  ASSERT_EQ(callback.failures.size(), 1u);
  EXPECT_EQ(callback.failures[0].guard.op0().type(), int32());

  // Without the option nothing is checked.
  callback.failures.clear();
  // The symbolic index gave two failures above, so an empty list now is due to the option.
  set_options(false, false);
  dereferencer.bounds_check(to_index_expr(index(a, i)), guardt());
  EXPECT_TRUE(callback.failures.empty());
}

TEST_F(dereference_test, array_bounds_refuse_what_is_no_array)
{
  set_options(false, true);
  // An array type without a size leaves the upper bound nothing to compare with, so it is refused
  // like an operand that is no array.
  typet sizeless("array");
  sizeless.subtype() = int32();
  exprt no_array("index", int32());
  no_array.copy_to_operands(x, constant(0));
  exprt no_size("index", int32());
  no_size.copy_to_operands(variable("c::n", sizeless), constant(0));

  EXPECT_THROW(dereferencer.bounds_check(to_index_expr(no_array), guardt()), const char *);
  try
  {
    dereferencer.bounds_check(to_index_expr(no_size), guardt());
    // Reached only when nothing was thrown; FAIL ends the test there.
    FAIL();
  }
  catch(const char *text)
  {
    EXPECT_STREQ(text, "index array operand of wrong type");
  }
}

TEST_F(dereference_test, validity_of_plain_objects)
{
  set_options(true, false);
  exprt literal("string-constant", array_of(bits("signedbv", 8), 3));
  // Two characters and the terminating zero fill the array of three.
  literal.set("value", "ab");
  const exprt element = index(literal, constant(0));

  // Reading a literal is allowed and writing to it is not. The guard is "true" in both failures
  // because an empty guard is passed in and these checks add no condition of their own.
  const struct
  {
    exprt object;
    dereferencet::modet mode;
    std::vector<std::string> failures;
  } cases[] = {
    {element, dereferencet::DEREF_READ, {}},
    {element, dereferencet::DEREF_WRITE, {"write access to string constant | true"}},
    {x, dereferencet::DEREF_WRITE, {}},
    {x, dereferencet::DEREF_FREE, {"free() of non-dynamic memory | true"}},
  };
  for(const auto &c : cases)
  {
    callback.failures.clear();
    dereferencer.valid_check(c.object, guardt(), c.mode);
    EXPECT_EQ(texts(callback.failures), c.failures);
  }
  // Two rows pass x but the callback is asked once, and not at all for the string constant.
  EXPECT_EQ(callback.validity_questions, (std::vector<irep_idt>{"c::x"}));
}

TEST_F(dereference_test, add_checks_reports_without_changing_the_pointer)
{
  set_options(true, false);
  // One target fails as NULL, the other because 4 is not zero in a plain object. The failures come
  // in the order of the targets, with the guards that dereferencing would give.
  callback.targets = {descriptor(exprt("NULL-object", int32()), 0), descriptor(x, 4)};
  const std::size_t symbols = context.symbols.size();
  dereferencer.add_checks(p, guardt(), dereferencet::DEREF_READ);
  EXPECT_EQ(texts(callback.failures),
            (std::vector<std::string>{
              "NULL pointer | =(p, NULL)",
              "offset not zero (non-array-object) | and(same-object(p, &x), not(=(4, 0)))"}));
  // Checking alone must not leave new symbols in the context.
  EXPECT_EQ(context.symbols.size(), symbols);
}

TEST_F(dereference_test, has_dereference_looks_at_every_depth)
{
  symbol_exprt a = variable("c::a", array_of(int32(), 10));
  // The qualified name is needed because the fixture's own dereference would hide the helper that
  // builds the expression.
  const exprt sum = binary("+", x, vs_test::dereference(p), int32());
  EXPECT_TRUE(dereferencer.has_dereference(sum));
  // Indexing a pointer reads through it and counts as a dereference; indexing an array, as in the
  // next check, does not.
  EXPECT_TRUE(dereferencer.has_dereference(index(p, constant(1))));
  EXPECT_FALSE(dereferencer.has_dereference(index(a, constant(1))));
  EXPECT_FALSE(dereferencer.has_dereference(binary("+", x, y, int32())));
}
} // namespace
