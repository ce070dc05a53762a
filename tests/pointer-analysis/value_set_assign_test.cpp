// Transfer functions of value sets: strong and weak updates, declarations,
// struct and array values, returns, calls, free, and the statement kinds.

#include <gtest/gtest.h>

#include <functional>

#include "value_set_test_util.h"

namespace
{
using namespace vs_test;

// Checks how a value_sett changes as assignments and statements are applied to it. The tests seed
// entries of the shared state `v` through `set`, run a transfer function through `assign` or a
// statement built by `code`, and compare the printed entry from `at`, where "x@0" is object x at
// offset 0. Expected errors go through `failure`, which turns a throw into text. Each test gets a
// fresh fixture, but the steps inside one test build on the entries left by earlier steps, so
// their order matters.
class value_set_assign_test : public ::testing::Test, public symbols_fixturet
{
protected:
  value_sett v;
  // Members are initialised in declaration order, so these types must stay above the variables
  // built from them.
  typet int_ptr = pointer_to(int32());
  typet inner_type = struct_of({{"q", int_ptr}});
  // Holds one component of each kind the assignment code tells apart: integer, pointer, method,
  // nested struct and array. Struct values in the tests must list their operands in this order.
  typet st_type = struct_of({{"a", int32()},
                             {"ptr", int_ptr},
                             {"method", typet("code")},
                             {"inner", inner_type},
                             {"arr", array_of(int_ptr, 2)}});

  symbol_exprt x = variable("x", int32());
  symbol_exprt y = variable("y", int32());
  symbol_exprt z = variable("z", int32());
  symbol_exprt i = variable("i", int32());
  symbol_exprt p = variable("p", int_ptr);
  symbol_exprt q = variable("q", int_ptr);
  symbol_exprt r = variable("r", int_ptr);
  symbol_exprt pp = variable("pp", pointer_to(int_ptr));
  symbol_exprt arr = variable("arr", array_of(int_ptr, 4));
  symbol_exprt arr2 = variable("arr2", array_of(int_ptr, 4));
  symbol_exprt s1 = variable("s1", st_type);
  symbol_exprt s2 = variable("s2", st_type);
  symbol_exprt sp = variable("sp", pointer_to(st_type));

  // Replaces the objects of one entry. The key carries the whole name including its suffix, such
  // as "arr2[]", because the separate suffix argument is empty. A negative number selects the
  // insert without an offset.
  void set(const std::string &key, const std::vector<std::pair<exprt, long>> &objects)
  {
    value_sett::entryt &e = v.get_entry(key, "");
    // Without the clear, seeding a key a second time would add to its old objects, and the loop
    // over pointer targets would see leftovers of the previous case.
    e.object_map.clear();
    for(const auto &o : objects)
    {
      if(o.second < 0)
        v.insert(e.object_map, o.first);
      else
        v.insert(e.object_map, o.first, mp_integer(o.second));
    }
  }

  // With false as the last argument, an assignment to a plain variable replaces its old objects.
  void assign(const exprt &lhs, const exprt &rhs) { v.assign(lhs, rhs, ns, false); }

  std::string at(const std::string &key) { return entry(v, key); }

  // Builds the object for allocation number `instance`. A valid one prints as "dyn7", one whose
  // validity is unknown as "dyn7?".
  exprt dynamic_object(unsigned instance, bool valid = true)
  {
    dynamic_object_exprt d(int32());
    d.instance() = from_integer(mp_integer(instance), typet("natural"));
    if(valid)
      d.valid() = true_exprt();
    else
      d.valid() = exprt("unknown");
    return d;
  }

  // Copies the operands in order and does not check their number, which lets tests build malformed
  // statements too.
  codet code(const char *statement, const std::vector<exprt> &operands)
  {
    codet c(statement);
    for(const exprt &op : operands)
      c.copy_to_operands(op);
    return c;
  }

  // Returns the thrown text, or "no failure" so that a missing throw shows up as a plain string
  // mismatch. Both catch clauses are needed because a literal arrives as const char * and a
  // composed message as std::string; other exceptions escape to the test framework.
  std::string failure(const std::function<void()> &work)
  {
    try
    {
      work();
    }
    catch(const char *s)
    {
      return s;
    }
    catch(const std::string &s)
    {
      return s;
    }
    return "no failure";
  }
};

TEST_F(value_set_assign_test, assignments_to_variables_are_strong)
{
  assign(p, address_of(x));
  EXPECT_EQ(at("p"), "x@0");
  assign(p, address_of(y));
  EXPECT_EQ(at("p"), "y@0");

  // a copy shares the source's map
  assign(q, p);
  EXPECT_EQ(at("q"), "y@0");
  // Equal text would also result from two separate maps; same_node demands that both entries refer
  // to one shared node.
  EXPECT_TRUE(v.entry_map.find("q")->second.object_map.same_node(
    v.entry_map.find("p")->second.object_map));

  // a conditional assigns both branches, the second weakly
  assign(p, if_expr(address_of(x), address_of(z)));
  // The first branch replaces y and the second adds z, so y is gone while both new objects remain.
  EXPECT_EQ(at("p"), "x@0, z@0");

  // an integer gets the unknown object
  assign(i, constant(5));
  EXPECT_EQ(at("i"), "unknown");
}

// A write through a pointer: strong only when the pointer denotes exactly
// one object.
TEST_F(value_set_assign_test, assignments_through_pointers)
{
  // `targets` is what pp holds before the write; the other two strings are p and q after it.
  struct caset
  {
    const char *name;
    std::vector<std::pair<exprt, long>> targets;
    const char *p_after;
    const char *q_after;
  };

  // p starts with x and q with y. With one target, z replaces x. With two, either may be the one
  // written, so both keep their old object and gain z. An unknown target beside p also makes the
  // write to p weak. Unknown or null alone names no entry to write, so nothing changes.
  const std::vector<caset> cases = {
    {"one object", {{p, 0}}, "z@0", "y@0"},
    {"two objects", {{p, 0}, {q, 0}}, "x@0, z@0", "y@0, z@0"},
    {"unknown", {{exprt("unknown", int_ptr), -1}}, "x@0", "y@0"},
    {"unknown and one object", {{p, 0}, {exprt("unknown", int_ptr), -1}}, "x@0, z@0", "y@0"},
    {"null", {{exprt("NULL-object", int_ptr), 0}}, "x@0", "y@0"},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.name);
    set("p", {{x, 0}});
    set("q", {{y, 0}});
    set("pp", c.targets);
    // The write goes to whatever pp points to, so the effect is looked for in p and q, not in pp.
    assign(dereference(pp), address_of(z));
    EXPECT_EQ(at("p"), c.p_after);
    EXPECT_EQ(at("q"), c.q_after);
  }
}

TEST_F(value_set_assign_test, writes_that_are_always_weak)
{
  // array elements share one entry and never lose objects
  assign(index(arr, i), address_of(x));
  assign(index(arr, constant(2)), address_of(y));
  // A constant index gets no entry of its own: the write at i and the one at 2 both end up in
  // "arr[]".
  EXPECT_EQ(at("arr[]"), "x@0, y@0");

  // dynamic objects, even through a pointer with one object
  set("value_set::dynamic_object7", {{y, 0}});
  set("pp", {{dynamic_object(7), 0}});
  // One allocation number can stand for several run-time objects, so overwriting its entry could
  // lose what the others still hold.
  assign(dereference(pp), address_of(x));
  EXPECT_EQ(at("value_set::dynamic_object7"), "x@0, y@0");

  // byte extracts
  set("p", {{y, 0}});
  exprt extract("byte_extract_little_endian", int_ptr);
  extract.copy_to_operands(p, constant(0));
  // Only some bytes of p may be replaced, so its old object y has to survive.
  assign(extract, address_of(x));
  EXPECT_EQ(at("p"), "x@0, y@0");

  // a typecast on the left passes the update's kind on
  exprt cast(p);
  cast.make_typecast(pointer_to(int16()));
  assign(cast, address_of(z));
  // p held x and y before; only z is left, so the update through the cast was strong.
  EXPECT_EQ(at("p"), "z@0");
}

TEST_F(value_set_assign_test, members_and_struct_values)
{
  assign(member(s1, "ptr", int_ptr), address_of(x));
  EXPECT_EQ(at("s1.ptr"), "x@0");
  assign(member(s1, "ptr", int_ptr), address_of(y));
  EXPECT_EQ(at("s1.ptr"), "y@0");

  // through a pointer to one struct: strong
  set("sp", {{s1, 0}});
  // sp denotes s1 alone, so the member of the dereference resolves to "s1.ptr" and y is replaced.
  assign(member(dereference(sp), "ptr", int_ptr), address_of(z));
  EXPECT_EQ(at("s1.ptr"), "z@0");

  // a struct value assigns every component but methods
  exprt inner_value("struct", inner_type);
  inner_value.copy_to_operands(address_of(y));
  exprt arr_value("array", array_of(int_ptr, 2));
  arr_value.copy_to_operands(address_of(x), address_of(z));
  exprt value("struct", st_type);
  // Operands are matched to components by position, so nil has to fill the method's place;
  // otherwise the inner struct and the array would shift to the wrong components.
  value.copy_to_operands(constant(1), address_of(x), exprt("nil"));
  value.copy_to_operands(inner_value, arr_value);
  assign(s2, value);
  EXPECT_EQ(at("s2.a"), "unknown");
  EXPECT_EQ(at("s2.ptr"), "x@0");
  EXPECT_EQ(at("s2.method"), "-");
  EXPECT_EQ(at("s2.inner.q"), "y@0");
  // Both elements of the array value, x and z, are collected in the single element entry.
  EXPECT_EQ(at("s2.arr[]"), "x@0, z@0");

  // a struct variable: component by component
  assign(s1, s2);
  // "s1.ptr" held z until here, so this also shows that copying a struct replaces the old
  // component.
  EXPECT_EQ(at("s1.ptr"), "x@0");
  EXPECT_EQ(at("s1.inner.q"), "y@0");
  EXPECT_EQ(at("s1.arr[]"), "x@0, z@0");
}

TEST_F(value_set_assign_test, array_values)
{
  set("arr2[]", {{x, 0}});

  // a with keeps the old elements and adds the new one
  exprt with("with", arr.type());
  with.copy_to_operands(arr2, i, address_of(y));
  v.assign(arr, with, ns, false);
  // x comes from arr2, the array being updated, and y from the new element.
  EXPECT_EQ(at("arr[]"), "x@0, y@0");

  exprt array_of_value("array_of", arr.type());
  array_of_value.copy_to_operands(address_of(z));
  assign(arr2, array_of_value);
  // Even a value that fills the whole array leaves the earlier x in place.
  EXPECT_EQ(at("arr2[]"), "x@0, z@0");

  // another array variable: its elements
  assign(arr2, arr);
  // The union of arr2's own x and z with arr's x and y; the shared x appears once.
  EXPECT_EQ(at("arr2[]"), "x@0, y@0, z@0");
}

TEST_F(value_set_assign_test, declarations_point_anywhere)
{
  set("p", {{x, 0}});
  v.apply_code(code("decl", {p}), ns);
  // The declaration replaces x instead of adding the unknown object to it.
  EXPECT_EQ(at("p"), "unknown");

  v.apply_code(code("decl", {s1}), ns);
  EXPECT_EQ(at("s1.ptr"), "unknown");
  EXPECT_EQ(at("s1.inner.q"), "unknown");
  EXPECT_EQ(at("s1.arr[]"), "unknown");
  EXPECT_EQ(at("s1.a"), "unknown");
  EXPECT_EQ(at("s1.method"), "-");

  // the unknown object has the component's type
  const value_sett::entryt &e = v.entry_map.find("s1.ptr")->second;
  // Object maps are keyed by number, so the expression has to be looked up in object_numbering.
  // The printed text is just "unknown" and would not reveal a wrong type.
  EXPECT_EQ(value_sett::object_numbering[e.object_map.read().begin()->first],
            exprt("unknown", int_ptr));
}

TEST_F(value_set_assign_test, returns_reach_the_callers_lhs)
{
  v.apply_code(code("return", {address_of(x)}), ns);
  EXPECT_EQ(at("value_set::return_value"), "x@0");

  set("p", {{y, 0}});
  // A nil left-hand side stands for a call whose result is dropped, so p keeps y.
  v.do_end_function(static_cast<const exprt &>(get_nil_irep()), ns);
  EXPECT_EQ(at("p"), "y@0");

  v.do_end_function(p, ns);
  // The stored return value replaces y in p.
  EXPECT_EQ(at("p"), "x@0");
  // the return value stays
  EXPECT_EQ(at("value_set::return_value"), "x@0");

  // a return without a value changes nothing
  v.apply_code(code("return", {}), ns);
  EXPECT_EQ(at("value_set::return_value"), "x@0");

  // a struct comes back component by component
  exprt value("struct", inner_type);
  value.copy_to_operands(address_of(z));
  v.apply_code(code("return", {value}), ns);
  symbol_exprt s3 = variable("s3", inner_type);
  v.do_end_function(s3, ns);
  EXPECT_EQ(at("s3.q"), "z@0");
}

TEST_F(value_set_assign_test, calls_pass_arguments_through_dummies)
{
  // The middle parameter has no name, which tests how arguments are paired with parameters.
  function("f", {{"f::a", int_ptr}, {"", int_ptr}, {"f::b", int_ptr}});
  variable("f::a", int_ptr, true);
  variable("f::b", int_ptr, true);

  set("f::a", {{z, 0}});
  // Two arguments meet three parameters. The first dummy feeds f::a and the second feeds f::b,
  // because the unnamed parameter is passed over without using up a number.
  v.do_function_call("f", {address_of(x), address_of(y)}, ns);

  EXPECT_EQ(at("value_set::dummy_arg_0"), "x@0");
  EXPECT_EQ(at("value_set::dummy_arg_1"), "y@0");
  // weak: the parameter keeps what it had
  EXPECT_EQ(at("f::a"), "x@0, z@0");
  // the unnamed parameter takes no dummy
  EXPECT_EQ(at("f::b"), "y@0");

  // fewer arguments: the later parameter reads the dummy as it stands
  value_sett fresh;
  // An empty state is needed here: in `v`, the second dummy still holds y from the earlier call
  // and f::b would not be unknown.
  fresh.do_function_call("f", {address_of(x)}, ns);
  EXPECT_EQ(entry(fresh, "f::a"), "x@0");
  EXPECT_EQ(entry(fresh, "f::b"), "unknown");

  EXPECT_EQ(failure([&] { v.do_function_call("missing", {}, ns); }),
            "identifier missing not found");
  // x exists, unlike "missing", but has an integer type, so the failure comes from the type check
  // and not from the lookup.
  EXPECT_EQ(failure([&] { v.do_function_call("x", {}, ns); }),
            "function x called without a code type");
}

TEST_F(value_set_assign_test, free_marks_the_allocations_invalid)
{
  set("p", {{dynamic_object(7), 0}});
  set("q", {{dynamic_object(7), 4}, {x, 0}});
  set("r", {{dynamic_object(8), 0}});
  // the same allocation already freed elsewhere, at another offset
  set("pp", {{dynamic_object(7), 0}, {dynamic_object(7, false), 4}});

  // This copy shares the node of r's map, which later reveals whether free rebuilt a map it had no
  // reason to change.
  const value_sett::object_mapt r_before = v.entry_map.find("r")->second.object_map;

  // p only tells which allocation is freed; the marking then reaches every entry that mentions
  // dyn7.
  v.apply_code(code("free", {p}), ns);

  EXPECT_EQ(at("p"), "dyn7?@0");
  // The offset 4 survives the marking, and x, which is no dynamic object, stays as it was.
  EXPECT_EQ(at("q"), "dyn7?@4, x@0");
  EXPECT_EQ(at("r"), "dyn8@0");
  EXPECT_TRUE(v.entry_map.find("r")->second.object_map.same_node(r_before));
  // both forms merge into one with the offsets merged
  EXPECT_EQ(at("pp"), "dyn7?@*");

  // freeing again: nothing is valid any more
  v.apply_code(code("free", {p}), ns);
  EXPECT_EQ(at("p"), "dyn7?@0");

  EXPECT_EQ(failure([&] { v.do_free(x, ns); }), "free expected to have pointer-type operand");
}

TEST_F(value_set_assign_test, statements)
{
  // a block applies its statements in order
  v.apply_code(code("block", {code("assign", {p, address_of(x)}), code("assign", {q, p})}), ns);
  // q can hold x only if the assignment to p ran first.
  EXPECT_EQ(at("q"), "x@0");
  v.apply_code(code("init", {p, address_of(y)}), ns);
  EXPECT_EQ(at("p"), "y@0");

  // Keeps the number of entries from before the loop for comparison.
  const value_sett before = v;
  for(const char *statement : {"block", "expression", "specc_notify", "specc_wait", "cpp_delete",
                               "cpp_delete[]", "lock", "unlock", "asm", "nondet", "printf"})
  {
    SCOPED_TRACE(statement);
    v.apply_code(code(statement, {}), ns);
    EXPECT_EQ(at("p"), "y@0");
    // Catches a statement that creates a new entry, which looking at p alone would miss.
    EXPECT_EQ(v.entry_map.size(), before.entry_map.size());
  }
}

TEST_F(value_set_assign_test, malformed_statements_and_targets)
{
  // A digit at the end of these names is the number of operands given, which is wrong for that
  // kind of expression.
  exprt deref2("dereference", int_ptr);
  deref2.copy_to_operands(pp, pp);
  exprt index1("index", int_ptr);
  index1.copy_to_operands(arr);
  exprt member2("member", int_ptr);
  member2.copy_to_operands(s1, s1);
  exprt if2("if", int_ptr);
  if2.copy_to_operands(p, q);
  // a goto binary can index a pointer or select from an int: no array, no struct
  exprt index_of_pointer("index", int32());
  index_of_pointer.copy_to_operands(p, i);
  exprt member_of_int("member", int_ptr);
  member_of_int.copy_to_operands(x);
  member_of_int.set("component_name", "ptr");
  exprt cast2("typecast", int_ptr);
  cast2.copy_to_operands(p, q);
  exprt array_of0("array_of", arr.type());
  exprt with2("with", arr.type());
  with2.copy_to_operands(arr, constant(0));

  // The actions are stored as lambdas so that they run, and throw, inside `failure` and not while
  // the table is built. They capture the expressions above by reference.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
    {[&] { v.apply_code(code("assign", {p}), ns); }, "assignment expected to have two operands"},
    {[&] { v.apply_code(code("decl", {}), ns); }, "decl expected to have one operand"},
    {[&] { v.apply_code(code("decl", {dereference(pp)}), ns); }, "decl expected to have symbol on lhs"},
    {[&] { v.apply_code(code("free", {p, q}), ns); }, "free expected to have one operand"},
    {[&] { assign(p, if2); }, "if takes three operands"},
    {[&] { assign(address_of(x), address_of(y)); }, "assign NYI: `address_of'"},
    {[&] { assign(deref2, address_of(y)); }, "dereference expected to have one operand"},
    {[&] { assign(index1, address_of(y)); }, "index expected to have two operands"},
    {[&] { assign(member2, address_of(y)); }, "member expected to have one operand"},
    {[&] { assign(index_of_pointer, address_of(y)); },
     "index of a value of type `pointer', not of an array"},
    {[&] { assign(member_of_int, address_of(y)); },
     "member of a value of type `signedbv', not of a struct or union"},
    {[&] { assign(cast2, address_of(y)); }, "typecast expected to have one operand"},
    {[&] { assign(s1, x); }, "assignment of a value of type `signedbv' to a struct"},
    {[&] { assign(arr, x); }, "assignment of a value of type `signedbv' to an array"},
    {[&] { assign(arr, array_of0); }, "array_of expected to have one operand"},
    {[&] { assign(arr, with2); }, "with expected to have three operands"},
  };

  for(const auto &c : cases)
    EXPECT_EQ(failure(c.first), c.second);

  // a struct value reached through a pointer cannot be written
  set("pp", {{address_of(exprt("struct", st_type)), 0}});
  // The object in pp is itself an address_of expression, so the write ends in the same refusal as
  // a direct assignment to an address.
  EXPECT_EQ(failure([&] { assign(dereference(pp), address_of(y)); }), "assign NYI: `address_of'");
}

TEST_F(value_set_assign_test, unexpected_statement_is_printed_and_thrown)
{
  // Capturing has to start before the call, and since `failure` swallows the exception, the line
  // that ends the capture is reached.
  testing::internal::CaptureStderr();
  const std::string text = failure([&] { v.apply_code(code("skip", {}), ns); });
  const std::string printed = testing::internal::GetCapturedStderr();

  EXPECT_EQ(text, "value_sett: unexpected statement: skip");
  EXPECT_EQ(printed, code("skip", {}).pretty() + "\n");
}

TEST_F(value_set_assign_test, function_call_statement_is_a_broken_invariant)
{
  code_function_callt call;
  // An assertion aborts the process, so the call runs in a child process and its error output is
  // matched against the condition's text. This differs from an unexpected statement such as
  // "skip", which throws.
  EXPECT_DEATH(v.apply_code(call, ns), "statement!=\"function_call\"");
}
} // namespace
