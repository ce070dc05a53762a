// Evaluation against one state: value sets, reference sets, members of
// struct values, and the failures of malformed expressions.

#include <gtest/gtest.h>

#include "value_set_test_util.h"

namespace
{
using namespace vs_test;

// One state over a handful of variables:
//   p -> x@0          q -> x@0, y@4      u -> unknown      n -> NULL@0
//   pp -> p@0         dp -> dyn7@0       dyn7 -> y@0       st.ptr -> y@0
//   arr_p[] -> x@0    sp -> x@0 (a struct pointer to an int)
//   ap -> b@0 (a pointer to int[10] that points to an int[5])
class value_set_evaluation_test : public ::testing::Test, public symbols_fixturet
{
protected:
  value_sett v;
  // The types come before the variables because the initialisers below use them in declaration
  // order.
  typet int_ptr = pointer_to(int32());
  typet st_type = struct_of({{"a", int32()}, {"ptr", int_ptr}});

  symbol_exprt x = variable("x", int32());
  symbol_exprt y = variable("y", int32());
  symbol_exprt i = variable("i", int32());
  symbol_exprt a = variable("a", array_of(int32(), 10));
  symbol_exprt b = variable("b", array_of(int32(), 5));
  symbol_exprt s2 = variable("s2", array_of(int16(), 5));
  symbol_exprt m = variable("m", array_of(array_of(int32(), 4), 3));
  symbol_exprt p = variable("p", int_ptr);
  symbol_exprt q = variable("q", int_ptr);
  symbol_exprt u = variable("u", int_ptr);
  // Points to a pointer, so that *n has the type of p and both can be branches of one conditional.
  symbol_exprt n = variable("n", pointer_to(int_ptr));
  symbol_exprt pp = variable("pp", pointer_to(int_ptr));
  symbol_exprt dp = variable("dp", pointer_to(int_ptr));
  symbol_exprt st = variable("st", st_type);
  symbol_exprt arr_p = variable("arr_p", array_of(int_ptr, 4));
  symbol_exprt sp = variable("sp", pointer_to(st_type));
  symbol_exprt ap = variable("ap", pointer_to(array_of(int32(), 10)));

  // Takes the variable and the suffix apart, such as "st" and ".ptr". It adds to the entry without
  // clearing it, so seeding the same key twice would accumulate objects. A negative number inserts
  // the object without an offset.
  void set(const std::string &identifier, const std::string &suffix,
           const std::vector<std::pair<exprt, long>> &objects)
  {
    value_sett::entryt &e = v.get_entry(identifier, suffix);
    for(const auto &o : objects)
    {
      if(o.second < 0)
        v.insert(e.object_map, o.first);
      else
        v.insert(e.object_map, o.first, mp_integer(o.second));
    }
  }

  // The allocation object itself is of type int *, so reading through dp yields a pointer whose
  // targets can be looked up.
  exprt dynamic_object(unsigned instance)
  {
    dynamic_object_exprt d(int_ptr);
    d.instance() = from_integer(mp_integer(instance), typet("natural"));
    d.valid() = true_exprt();
    return d;
  }

  void SetUp() override
  {
    // Allocations evaluated in this state take their number from here, which is why malloc and
    // cpp_new are expected to give dyn7.
    v.location_number = 7;
    set("p", "", {{x, 0}});
    set("q", "", {{x, 0}, {y, 4}});
    set("u", "", {{exprt("unknown", int_ptr), -1}});
    set("n", "", {{exprt("NULL-object", int_ptr), 0}});
    set("pp", "", {{p, 0}});
    set("dp", "", {{dynamic_object(7), 0}});
    set("value_set::dynamic_object7", "", {{y, 0}});
    set("st", ".ptr", {{y, 0}});
    set("arr_p", "[]", {{x, 0}});
    set("sp", "", {{x, 0}});
    set("ap", "", {{b, 0}});
  }

  // Asks which objects the value of `e` may point to, through the public query, and prints the
  // answers as text.
  std::string values(const exprt &e)
  {
    std::list<exprt> answers;
    v.get_value_set(e, answers, ns);
    return describe(answers);
  }

  // Asks which objects `e` itself denotes, not what they hold: for the variable x this gives x@0,
  // whereas its value set is unknown.
  std::string references(const exprt &e)
  {
    std::list<exprt> answers;
    v.get_reference_set(e, answers, ns);
    return describe(answers);
  }
};

TEST_F(value_set_evaluation_test, value_sets)
{
  exprt with_array("with", arr_p.type());
  with_array.copy_to_operands(arr_p, i, address_of(y));

  exprt array_value("array", arr_p.type());
  array_value.copy_to_operands(address_of(x));

  exprt array_of_value("array_of", arr_p.type());
  array_of_value.copy_to_operands(address_of(x));

  // The operands follow the component order of st_type: a, then ptr.
  exprt struct_value("struct", st_type);
  struct_value.copy_to_operands(constant(1), address_of(y));

  exprt cast(p);
  cast.make_typecast(pointer_to(int16()));

  // Stands for the side effects that are neither an allocation nor a call; the expected result is
  // the unknown object.
  exprt other_side_effect("sideeffect", int_ptr);
  other_side_effect.set("statement", "nondet");

  exprt cpp_new("sideeffect", pointer_to(st_type));
  cpp_new.set("statement", "cpp_new");

  // Offsets are in bytes. p + 2 moves by 2 * 4 to x@8, and a variable index gives "@*". For q + 1,
  // x moves from 0 to 4, but y, already at 4, loses its offset instead of reaching 8. Element
  // addresses scale by the element size: index 3 gives 12 in the int32 array and 6 in the int16
  // array.
  const std::vector<std::pair<exprt, const char *>> cases = {
    {p, "x@0"},
    {q, "x@0, y@4"},
    // no entry: the unknown object
    {x, "unknown"},
    {u, "unknown"},
    // offsets of pointer arithmetic
    {binary("+", p, constant(2), int_ptr), "x@8"},
    {binary("-", p, constant(2), int_ptr), "x@-8"},
    {binary("+", p, i, int_ptr), "x@*"},
    {binary("+", q, constant(1), int_ptr), "x@4, y@*"},
    {binary("+", i, constant(1), int32()), "unknown"},
    // addresses
    {address_of(x), "x@0"},
    {address_of(index(a, constant(3))), "a[]@12"},
    {address_of(index(s2, constant(3))), "s2[]@6"},
    {address_of(index(a, i)), "a[]@*"},
    {address_of(index(a, constant(0))), "a[]@0"},
    {address_of(m), "m@*"},
    {address_of(member(st, "ptr", int_ptr)), "st.ptr@0"},
    // constants
    {null_pointer(int_ptr), "NULL@0"},
    {constant(5), "unknown"},
    // reading through pointers
    {dereference(pp), "x@0"},
    {dereference(dp), "y@0"},
    {dereference(n), "unknown"},
    {dereference(dereference(pp)), "unknown"},
    // parts of variables
    {member(st, "ptr", int_ptr), "y@0"},
    {index(arr_p, i), "x@0"},
    {if_expr(p, dereference(n)), "unknown, x@0"},
    {if_expr(p, null_pointer(int_ptr)), "NULL@0, x@0"},
    {cast, "x@0"},
    // values the sets do not take apart
    {array_value, "unknown"},
    {array_of_value, "unknown"},
    {struct_value, "&struct@0"},
    {malloc_of(int32()), "dyn7@0"},
    {cpp_new, "dyn7@0"},
    {other_side_effect, "unknown"},
  };

  for(const auto &c : cases)
  {
    // Names the failing expression, since the cases share one check.
    SCOPED_TRACE(c.first.pretty());
    // Each dereference reads one more entry: *pp goes from p to x, and **pp goes on to x, which
    // has no entry and so gives unknown. Reading through null also gives unknown. A conditional
    // joins both branches, so one unknown branch leaves the other's objects in the answer.
    EXPECT_EQ(values(c.first), c.second);
  }
}

// Without the simplifier, which would resolve the read when it can.
TEST_F(value_set_evaluation_test, with_of_an_array_joins_old_and_new_elements)
{
  // a struct too: both sides, whichever component the suffix reaches
  exprt designator("member_designator");
  designator.set("component_name", "ptr");
  exprt with_struct("with", st_type);
  with_struct.copy_to_operands(st, designator, address_of(x));
  value_sett::object_mapt struct_dest;
  // The component read is the very one replaced, yet the old y stays beside the new x.
  // make_member, tested further down, is more exact and returns only the new value.
  v.get_value_set_rec(member(with_struct, "ptr", int_ptr), struct_dest, "", int_ptr, ns);
  EXPECT_EQ(describe(v, struct_dest), "x@0, y@0");

  exprt with("with", arr_p.type());
  with.copy_to_operands(arr_p, constant(1), address_of(x));
  value_sett::object_mapt dest;
  v.get_value_set_rec(index(with, i), dest, "", int_ptr, ns);
  // The old elements and the new value both contribute x at offset 0, which collapses into one
  // object.
  EXPECT_EQ(describe(v, dest), "x@0");

  exprt with2("with", arr_p.type());
  with2.copy_to_operands(arr_p, constant(1), address_of(y));
  // A map of its own makes sure that the x expected below comes from this query and not from the
  // previous one.
  value_sett::object_mapt dest2;
  v.get_value_set_rec(index(with2, i), dest2, "", int_ptr, ns);
  EXPECT_EQ(describe(v, dest2), "x@0, y@0");
}

TEST_F(value_set_evaluation_test, allocations_are_numbered_by_the_instruction)
{
  std::list<exprt> answers;
  // Overrides the 7 set up by the fixture, so the 9 below proves that the number is read when the
  // query runs.
  v.location_number = 9;
  v.get_value_set(malloc_of(int32()), answers, ns);

  ASSERT_EQ(answers.size(), 1u);
  // An answer wraps the object together with its offset; the first operand is the object.
  const exprt &object = answers.front().op0();
  ASSERT_EQ(object.id(), "dynamic_object");
  // The object has the allocated type, not the type of the pointer that malloc returns.
  EXPECT_EQ(object.type(), int32());
  EXPECT_EQ(object.op0(), from_integer(mp_integer(9), typet("natural")));
  // The second operand is the validity flag; a new allocation starts out valid.
  EXPECT_TRUE(object.op1().is_true());
}

TEST_F(value_set_evaluation_test, reference_sets)
{
  // Here a dereference gives the pointer's targets without reading them, so *q is x@0, y@4. a[2]
  // lies at 2 * 4 = 8. sp really points to an int, so there is no component to select and the
  // result is unknown. ap expects int[10] but points to the int[5] b: the element is still found
  // at 8, with the parentheses showing the cast. A constant denotes no object.
  const std::vector<std::pair<exprt, const char *>> cases = {
    {x, "x@0"},
    {m, "m@*"},
    {dereference(p), "x@0"},
    {dereference(q), "x@0, y@4"},
    {index(a, constant(2)), "a[]@8"},
    {index(a, i), "a[]@*"},
    {member(st, "ptr", int_ptr), "st.ptr@0"},
    {if_expr(x, y), "x@0, y@0"},
    {constant(1), "unknown"},
    // the object is no struct
    {member(dereference(sp), "ptr", int_ptr), "unknown"},
    // an object of another array type is reached through a cast
    {index(dereference(ap), constant(2)), "(b[])@8"},
    {dereference(u), "unknown"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.first.pretty());
    EXPECT_EQ(references(c.first), c.second);
  }
}

TEST_F(value_set_evaluation_test, index_into_unknown_and_member_of_unknown)
{
  // an "unknown" array object gives the unknown object of the element type
  typet array_ptr = pointer_to(array_of(int32(), 3));
  // The unknown object seeded for w has the array type, so an answer of type int32 must come from
  // the index step.
  symbol_exprt w = variable("w", array_ptr);
  set("w", "", {{exprt("unknown", array_ptr.subtype()), -1}});

  std::list<exprt> answers;
  v.get_reference_set(index(dereference(w), constant(1)), answers, ns);
  ASSERT_EQ(answers.size(), 1u);
  // The whole expression is compared because the type is the point: printed text would show only
  // "unknown".
  EXPECT_EQ(answers.front(), exprt("unknown", int32()));

  typet struct_ptr = pointer_to(st_type);
  symbol_exprt w2 = variable("w2", struct_ptr);
  set("w2", "", {{exprt("unknown", st_type), -1}});

  answers.clear();
  v.get_reference_set(member(dereference(w2), "ptr", int_ptr), answers, ns);
  ASSERT_EQ(answers.size(), 1u);
  // The unknown struct object is likewise retyped to the component's type, here a pointer to
  // int32.
  EXPECT_EQ(answers.front(), exprt("unknown", int_ptr));
}

TEST_F(value_set_evaluation_test, query_answers_are_appended)
{
  // Queries do not clear the list they are given. The marker stays in front and q adds its two
  // objects, which makes three; a caller that wants only new answers has to pass an empty list.
  std::list<exprt> answers = {exprt("marker")};
  v.get_value_set(q, answers, ns);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers.front().id(), "marker");
}

TEST_F(value_set_evaluation_test, the_unknown_object_takes_the_outermost_type)
{
  std::list<exprt> answers;
  // Both branches yield unknown, which merges into a single answer. It is typed int32 like the
  // conditional, although the object stored for u is typed as a pointer.
  exprt e = if_expr(dereference(u), dereference(u));
  v.get_value_set(e, answers, ns);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers.front(), exprt("unknown", int32()));

  answers.clear();
  v.get_value_set(p, answers, ns);
  // The list still holds the answer for p, so the unknown object for x is looked for at the back.
  v.get_value_set(x, answers, ns);
  EXPECT_EQ(answers.back(), exprt("unknown", int32()));
}

TEST_F(value_set_evaluation_test, malformed_expressions)
{
  // Calls the recursive step directly, so the malformed expression arrives as built. The suffix
  // imitates a read that has already passed a member or an index. Returns the thrown text, or "no
  // failure".
  auto value_failure = [&](const exprt &e, const std::string &suffix = "") -> std::string {
    value_sett::object_mapt dest;
    try
    {
      v.get_value_set_rec(e, dest, suffix, e.type(), ns);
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
  };
  // The same for reference sets, where the recursion takes no suffix and no original type.
  auto reference_failure = [&](const exprt &e) -> std::string {
    value_sett::object_mapt dest;
    try
    {
      v.get_reference_set_rec(e, dest, ns);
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
  };

  // A trailing digit in these names is the operand count, chosen to be wrong for the kind of
  // expression.
  exprt if2("if", int_ptr);
  if2.copy_to_operands(p, q);
  exprt address2("address_of", int_ptr);
  address2.copy_to_operands(x, y);
  exprt typecast2("typecast", int_ptr);
  typecast2.copy_to_operands(p, q);
  exprt plus1("+", int_ptr);
  plus1.copy_to_operands(p);
  exprt minus1("-", int_ptr);
  minus1.copy_to_operands(p);
  exprt call("sideeffect", int_ptr);
  call.set("statement", "function_call");
  exprt index1("index", int32());
  index1.copy_to_operands(a);
  exprt member2("member", int32());
  member2.copy_to_operands(st, st);
  exprt deref2("dereference", int32());
  deref2.copy_to_operands(p, p);
  exprt implicit0("implicit_dereference", int32());
  implicit0.operands();
  // The operand count is right here; what fails is the type, as p is a pointer and not an array.
  exprt index_of_pointer("index", int32());
  index_of_pointer.copy_to_operands(p, i);
  exprt member_of_int("member", int32());
  member_of_int.copy_to_operands(i);
  member_of_int.set("component_name", "a");
  exprt malloc("sideeffect", int_ptr);
  malloc.set("statement", "malloc");
  // Its type is int32 and not a pointer, so there is no pointed-to type to give the new object.
  exprt new_int("sideeffect", int32());
  new_int.set("statement", "cpp_new");
  exprt with2("with", a.type());
  with2.copy_to_operands(a, constant(0));

  // The helpers run and catch while the table is built, so each pair already holds the actual and
  // the expected text. The sum p + q fails because two pointers leave the base open, and i + i
  // because a result of pointer type needs a pointer operand; the same kind of sum typed int32 is
  // merely unknown.
  const std::vector<std::pair<std::string, std::string>> cases = {
    {value_failure(if2), "if takes three operands"},
    {value_failure(address2), "address_of expected to have one operand"},
    {value_failure(typecast2), "typecast takes one operand"},
    {value_failure(plus1), "+ expected to have at least two operands"},
    {value_failure(minus1), "- expected to have at least two operands"},
    {value_failure(binary("+", p, q, int_ptr)),
     "more than one pointer operand in pointer arithmetic"},
    {value_failure(binary("+", i, i, int_ptr)), "pointer type sum expected to have pointer operand"},
    {value_failure(call), "unexpected function_call sideeffect"},
    {reference_failure(index1), "index expected to have two operands"},
    {reference_failure(member2), "member expected to have one operand"},
    {reference_failure(deref2), "dereference expected to have one operand"},
    {reference_failure(implicit0), "implicit_dereference expected to have one operand"},
    {reference_failure(if2), "if takes three operands"},
    {value_failure(index_of_pointer), "index of a value of type `pointer', not of an array"},
    {value_failure(member_of_int), "member of a value of type `signedbv', not of a struct or union"},
    {value_failure(malloc, ".a"), "malloc sideeffect read through a member or an index"},
    {value_failure(new_int), "cpp_new sideeffect expected to have pointer type"},
    {value_failure(with2), "with expected to have three operands"},
    {reference_failure(index_of_pointer), "index of a value of type `pointer', not of an array"},
  };

  for(const auto &c : cases)
    EXPECT_EQ(c.first, c.second);
}

TEST_F(value_set_evaluation_test, members_of_struct_values)
{
  exprt struct_value("struct", st_type);
  struct_value.copy_to_operands(constant(1), address_of(y));
  // The component's position picks the operand: ptr is second in st_type, so the second operand is
  // returned unchanged.
  EXPECT_EQ(v.make_member(struct_value, "ptr", ns), address_of(y));

  // a with: the replaced component, otherwise the old value's
  exprt designator("member_designator");
  designator.set("component_name", "ptr");
  exprt with("with", st_type);
  with.copy_to_operands(st, designator, address_of(x));
  EXPECT_EQ(v.make_member(with, "ptr", ns), address_of(x));
  // The designator names ptr, so a request for a passes the update by and selects from the old
  // value st.
  EXPECT_EQ(v.make_member(with, "a", ns), member(st, "a", int32()));

  exprt cast(struct_value);
  cast.make_typecast(st_type);
  // The cast is looked through, so the first operand of the struct value underneath is found.
  EXPECT_EQ(v.make_member(cast, "a", ns), constant(1));

  // anything else: a member expression of the component's type
  EXPECT_EQ(v.make_member(st, "ptr", ns), member(st, "ptr", int_ptr));
}

TEST_F(value_set_evaluation_test, malformed_struct_values_are_refused)
{
  // Only the thrown text matters here; the member that make_member returns on success is dropped.
  auto member_failure = [&](const exprt &src, const char *component) -> std::string {
    try
    {
      v.make_member(src, component, ns);
    }
    catch(const std::string &s)
    {
      return s;
    }
    catch(const char *s)
    {
      return s;
    }
    return "no failure";
  };

  // One operand for two components: a could still be read, but ptr at the second position has
  // nothing to return.
  exprt short_value("struct", st_type);
  short_value.copy_to_operands(constant(1));
  exprt with2("with", st_type);
  with2.copy_to_operands(st, st);
  exprt cast2("typecast", st_type);
  cast2.copy_to_operands(st, st);
  // The cast claims the struct type, but its operand x is an integer. Looking through the cast
  // reaches x, so the error names signedbv and not the struct type.
  exprt cast_of_int(x);
  cast_of_int.make_typecast(st_type);

  // An unknown component name is reported differently from a known one whose operand is absent, so
  // the first two messages must stay distinct.
  const std::vector<std::pair<std::string, std::string>> cases = {
    {member_failure(short_value, "ptr"), "struct value without its component `ptr'"},
    {member_failure(st, "missing"), "no component `missing' in a value of its struct type"},
    {member_failure(x, "a"), "member of a value of type `signedbv', not of a struct or union"},
    {member_failure(with2, "a"), "with expected to have three operands"},
    {member_failure(cast2, "a"), "typecast takes one operand"},
    {member_failure(cast_of_int, "a"),
     "member of a value of type `signedbv', not of a struct or union"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(c.first, c.second);
}

TEST_F(value_set_evaluation_test, pointer_typecasts_are_stripped)
{
  exprt cast(p);
  cast.make_typecast(pointer_to(int16()));
  cast.make_typecast(pointer_to(int32()));

  exprt result;
  // Both nested casts have to be removed, the outer to int32 and the inner to int16, to arrive at
  // p itself.
  v.dereference_rec(cast, result);
  EXPECT_EQ(result, p);

  // Two operands leave it open which one the cast applies to, so the call must throw instead of
  // picking one.
  exprt bad("typecast", int_ptr);
  bad.copy_to_operands(p, q);
  try
  {
    v.dereference_rec(bad, result);
    // Reached only when nothing was thrown; without it a silent success would pass the test.
    FAIL() << "no exception";
  }
  catch(const char *s)
  {
    // Compares characters, since comparing the two const char * values would compare addresses.
    EXPECT_STREQ(s, "typecast expects one operand");
  }

  // a cast to something that is no pointer cannot lead to an object
  exprt to_int("typecast", int32());
  // The operand is a valid pointer, so it is the integer target type alone that must be refused.
  to_int.copy_to_operands(p);
  try
  {
    v.dereference_rec(to_int, result);
    FAIL() << "no exception";
  }
  catch(const char *s)
  {
    EXPECT_STREQ(s, "typecast of a pointer expected to have pointer type");
  }
}
} // namespace
