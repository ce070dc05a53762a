// The object store (identities, numbering, constants) and the facts
// of an invariant set: equalities, relations, bounds, constants,
// forgetting, the join and the text.

#include "invariant_set_test_util.h"

#include <language/language_util.h>

using namespace inv_test;

namespace
{
// Each test gets a newly built fixture, so the store starts empty and object numbers count up from
// 0 in the order in which a test first names its objects. A test numbers its variables with var,
// turns expressions into numbers with number, and feeds pairs of numbers into a set as facts. It
// then checks the set through its queries or its printed text. Variables must go through var
// first, because looking up an unknown variable fails, while constants are numbered when they are
// first looked up. Sets from fresh share the store, so one number means the same object in each of
// them.
class invariant_set_test : public fixturet
{
};

// Prints through the stream operator, so the tests pin the exact notation. A missing end shows as
// an infinity with an outward bracket, as in ")-INF,7]".
std::string interval_text(const invariant_sett::boundst &b)
{
  std::ostringstream out;
  out << b;
  return out.str();
}
}

TEST(interval_test, text_of_present_and_missing_bounds)
{
  typedef invariant_sett::boundst boundst;
  // lower_interval sets only the lower end. The upper end needs its flag as well as its value,
  // since a value without upper_set would not count as a bound.
  boundst both = boundst::lower_interval(mp_integer(0));
  both.upper_set = true;
  both.upper = 255;

  EXPECT_EQ(interval_text(both), "[0,255]");
  EXPECT_EQ(interval_text(boundst::upper_interval(mp_integer(7))), ")-INF,7]");
  EXPECT_EQ(interval_text(boundst::lower_interval(mp_integer(1))), "[1,+INF(");
  EXPECT_EQ(interval_text(boundst()), ")-INF,+INF(");
  EXPECT_EQ(interval_text(boundst(mp_integer(-4))), "[-4,-4]");
}

// The objects of expressions and their text in messages.
TEST_F(invariant_set_test, objects_and_their_text)
{
  const symbol_exprt x("c::x", int_type()), c("c::c", uchar_type()), sc("c::sc", schar_type()),
    u("c::u", uint_type()), b("c::b", bool_type());

  // A cast keeps the object only if the target type holds each value of the source type. An
  // unsigned char, 0 to 255, fits a 32-bit int, so the cast is still c::c. A signed char of -1
  // becomes 4294967295 as a 32-bit unsigned, so that cast is no object.
  const struct
  {
    exprt expr;
    std::string text; // "" when the expression is no object
  } cases[] = {
    {x, "c::x"},
    {member(symbol_exprt("c::s", typet("struct")), "f", int_type()), "c::s.f"},
    {member(member(symbol_exprt("c::s", typet("struct")), "g", typet("struct")), "h", int_type()),
     "c::s.g.h"},
    // casts that keep every value are the operand's object
    {cast(c, int_type()), "c::c"},
    {cast(c, uchar_type()), "c::c"},
    {cast(sc, int_type()), "c::sc"},
    {cast(u, bv("unsignedbv", 64)), "c::u"},
    {cast(b, int_type()), "c::b"},
    {cast(b, uchar_type()), "c::b"},
    // casts that may change a value are no object
    {cast(x, schar_type()), ""},
    {cast(x, uint_type()), ""},
    {cast(sc, uint_type()), ""},
    {cast(c, schar_type()), ""},
    {cast(u, int_type()), ""},
    {cast(x, pointer_type(int_type())), ""},
    {cast(x, typet("floatbv")), ""},
    // constants by value, whatever their type
    {constant(5), "5"},
    {constant(-3), "-3"},
    {null_pointer(pointer_type(int_type())), "0"},
    {true_exprt(), ""},
    {binary("+", x, constant(1), int_type()), ""},
    {unary("dereference", symbol_exprt("c::p", pointer_type(int_type())), int_type()), ""},
  };

  // The row variable c hides the symbol c declared above, which the table has already copied into
  // its rows.
  for(const auto &c : cases)
  {
    // Rows without a text stop at build_string, whose empty result means "no object". The others
    // go through add and to_string, because the printed name is not the identity: member f of c::s
    // prints as c::s.f, yet must not share its identity with a variable of that name.
    if(c.text.empty())
      EXPECT_EQ(store.build_string(c.expr), "") << show(c.expr);
    else
      EXPECT_EQ(store.to_string(store.add(c.expr), irep_idt()), c.text) << show(c.expr);
  }
}

// An object's identity is what it is: not its type annotations, comments
// or locations, and never shared by two different objects.
TEST_F(invariant_set_test, identities_of_objects)
{
  const typet ptr = pointer_type(int_type());
  const symbol_exprt x("c::x", int_type()), s("c::s", typet("struct")), a("c::a", typet("array"));

  // The location sits on the address_of node itself, so this expression differs from the plain
  // address only in an annotation that the identity has to ignore.
  exprt located_x = unary("address_of", x, ptr);
  located_x.location().set_file("example.c");
  located_x.location().set_line(4);
  exprt commented_x = unary("address_of", x, ptr);
  commented_x.set("#comment", "a copy");
  // The index is again 1 but has a 64-bit type, which shows that an index enters the identity by
  // value and not by type.
  exprt long_index = binary("index", a, constant(1, bv("signedbv", 64)), int_type());

  const struct
  {
    exprt first, second;
    bool same;
  } cases[] = {
    {unary("address_of", x, ptr), located_x, true},
    {unary("address_of", x, ptr), commented_x, true},
    {unary("address_of", x, ptr), unary("address_of", x, pointer_type(uchar_type())), true},
    {unary("address_of", binary("index", a, constant(1), int_type()), ptr),
     unary("address_of", long_index, ptr), true},
    {constant(5), constant(5, uchar_type()), true},
    {null_pointer(ptr), constant(0, uchar_type()), true},
    {x, cast(x, bv("signedbv", 64)), true},
    // member f of c::s and a variable named "c::s.f"
    {member(s, "f", int_type()), symbol_exprt("c::s.f", int_type()), false},
    // member f of member g, and member "g.f"
    {member(member(s, "g", typet("struct")), "f", int_type()), member(s, "g.f", int_type()), false},
    {symbol_exprt("5", int_type()), constant(5), false},
    {x, unary("address_of", x, ptr), false},
    {unary("address_of", member(s, "f", int_type()), ptr), unary("address_of", s, ptr), false},
    {unary("address_of", binary("index", a, constant(1), int_type()), ptr),
     unary("address_of", binary("index", a, constant(2), int_type()), ptr), false},
  };

  for(const auto &c : cases)
  {
    const std::string first = store.build_string(c.first), second = store.build_string(c.second);
    // Both identities must be non-empty before they are compared. Two expressions that are no
    // objects would both give "" and pass as the same object.
    ASSERT_NE(first, "") << show(c.first);
    ASSERT_NE(second, "") << show(c.second);
    EXPECT_EQ(first == second, c.same) << show(c.first) << " and " << show(c.second);
  }
}

TEST_F(invariant_set_test, malformed_cast_and_member_fail_without_stopping)
{
  // The cast has no operand at all, so there is nothing whose identity it could take. The error
  // arrives as a thrown std::string, which a caller can catch.
  exprt bad_cast("typecast", int_type());
  EXPECT_THROW(store.build_string(bad_cast), std::string);

  // A member expression takes exactly one operand, the structure; this one has two.
  exprt bad_member("member", int_type());
  bad_member.copy_to_operands(constant(1), constant(2));
  EXPECT_THROW(store.build_string(bad_member), std::string);

  // The index has an array but no index operand. is_constant_address has to look inside the
  // address_of to decide, and so meets the malformed node there.
  exprt bad_index("index", int_type());
  bad_index.copy_to_operands(symbol_exprt("c::a", typet("array")));
  EXPECT_THROW(inv_object_storet::is_constant_address(unary("address_of", bad_index, typet("pointer"))),
               std::string);
}

TEST_F(invariant_set_test, constant_addresses)
{
  const symbol_exprt a("c::a", typet("array")), s("c::s", typet("struct")),
    p("c::p", pointer_type(int_type()));
  const typet ptr = pointer_type(int_type());

  const exprt address_x = unary("address_of", symbol_exprt("c::x", int_type()), ptr);
  const exprt address_member = unary("address_of", member(s, "f", int_type()), ptr);
  exprt element = binary("index", a, constant(1), int_type());
  const exprt address_element = unary("address_of", element, ptr);
  // The address of this element changes with c::i, so it can't be treated as a constant, unlike
  // the element at the fixed index 1.
  exprt variable_element = binary("index", a, symbol_exprt("c::i", int_type()), int_type());
  const exprt address_variable = unary("address_of", variable_element, ptr);
  // The address of *p is just the value of p, which varies, so it is not constant either.
  const exprt address_deref = unary("address_of", unary("dereference", p, int_type()), ptr);

  EXPECT_TRUE(inv_object_storet::is_constant_address(address_x));
  EXPECT_TRUE(inv_object_storet::is_constant_address(address_member));
  EXPECT_TRUE(inv_object_storet::is_constant_address(address_element));
  EXPECT_TRUE(inv_object_storet::is_constant_address(unary("reference_to", a, ptr)));
  EXPECT_FALSE(inv_object_storet::is_constant_address(address_variable));
  EXPECT_FALSE(inv_object_storet::is_constant_address(address_deref));
  EXPECT_FALSE(inv_object_storet::is_constant_address(symbol_exprt("c::x", int_type())));

  // a constant object on first use, printed in the default language
  unsigned n;
  // get returns false on success, so ASSERT_FALSE demands that the lookup worked. It must stop the
  // test otherwise, as n has no value yet.
  ASSERT_FALSE(store.get(address_x, n));
  EXPECT_TRUE(store.is_constant(n));
  EXPECT_EQ(store.to_string(n, irep_idt()), from_expr(ns, irep_idt(), address_x));
  // An address that is not constant is treated like an unknown variable: get reports failure
  // instead of numbering it.
  EXPECT_TRUE(store.get(address_variable, n));
}

TEST_F(invariant_set_test, numbering_and_lookup)
{
  const symbol_exprt x = var("c::x");
  // var has already added x, so adding it again must return the existing number 0 and not a new
  // one.
  EXPECT_EQ(store.add(x), 0u);
  // a widening cast of x is x
  EXPECT_EQ(store.add(cast(x, bv("signedbv", 64))), 0u);
  EXPECT_FALSE(store.is_constant(0u));

  // a variable that was never added is no object, and is not numbered
  unsigned n = 99;
  // n starts at 99 to show that a failed lookup leaves the caller's variable untouched.
  EXPECT_TRUE(store.get(symbol_exprt("c::y", int_type()), n));
  EXPECT_EQ(n, 99u);

  // constants are numbered on first use
  ASSERT_FALSE(store.get(constant(7), n));
  // The number is 1 and not 2, which confirms that the failed lookup of c::y used up no number.
  EXPECT_EQ(n, 1u);
  EXPECT_TRUE(store.is_constant(1u));

  // the null pointer and the integer 0 are one object; the first one stays
  const exprt null = null_pointer(pointer_type(int_type()));
  unsigned null_n, zero_n;
  ASSERT_FALSE(store.get(null, null_n));
  ASSERT_FALSE(store.get(constant(0, uchar_type()), zero_n));
  EXPECT_EQ(null_n, zero_n);
  // The stored expression is still NULL with its pointer type, although the last lookup was for an
  // unsigned char 0. Code that reads a constant back from the store can't rely on its type
  // matching the one it looked up.
  EXPECT_EQ(store.get_expr(zero_n), null);

  std::ostringstream out;
  store.output(out);
  EXPECT_EQ(out.str(), "STORE 0: c::x\nSTORE 1: 7\nSTORE 2: 0\n");
  // A plain number prints the same whatever identifier is passed.
  EXPECT_EQ(store.to_string(1, "anything"), "7");
}

TEST_F(invariant_set_test, equality_of_two_constants_is_a_contradiction)
{
  const symbol_exprt x = var("c::x"), y = var("c::y");
  s.add_eq({number(x), number(constant(3))});
  s.add_eq({number(y), number(constant(4))});
  EXPECT_FALSE(s.is_false);

  // Joining the classes {x, 3} and {y, 4} puts 3 and 4 into one class, which no state can satisfy.
  // The set turns false, and its text is then only "FALSE".
  s.add_eq({number(x), number(y)});
  EXPECT_TRUE(s.is_false);
  EXPECT_EQ(text(), "FALSE\n");
}

// Addresses in different variables differ, and no address is null; two
// places in one variable may share an address (members of a union, a
// struct and its first member), so equating them is no contradiction.
TEST_F(invariant_set_test, equal_addresses_contradict_only_when_they_differ)
{
  const typet ptr = pointer_type(int_type());
  const symbol_exprt u("c::u", typet("union")), v("c::v", int_type()), w("c::w", int_type());
  const exprt u_a = unary("address_of", member(u, "a", int_type()), ptr),
              u_b = unary("address_of", member(u, "b", int_type()), ptr),
              address_v = unary("address_of", v, ptr), address_w = unary("address_of", w, ptr);

  const struct
  {
    exprt first, second;
    bool contradiction;
  } cases[] = {
    {u_a, u_b, false},
    {u_a, unary("address_of", u, ptr), false},
    {address_v, address_w, true},
    {address_v, u_a, true},
    {address_v, null_pointer(ptr), true},
    {address_v, constant(0), true},
  };

  for(const auto &c : cases)
  {
    // Each row needs its own set, since a contradiction would stay in a shared one. The store is
    // shared, so p keeps its number from row to row.
    invariant_sett t = fresh();
    const symbol_exprt p = var("c::p", ptr);
    // The two addresses are never equated directly. Both are set equal to p, so a contradiction
    // has to be found through the merged class.
    t.add_eq({number(p), number(c.first)});
    t.add_eq({number(p), number(c.second)});
    EXPECT_EQ(t.is_false, c.contradiction) << show(c.first) << " and " << show(c.second);
  }
}

TEST_F(invariant_set_test, equality_carries_relations_over)
{
  const symbol_exprt x = var("c::x"), y = var("c::y"), z = var("c::z"), w = var("c::w");
  s.add({number(x), number(y)}, s.le_set);
  s.add({number(w), number(x)}, s.ne_set);

  // The relations were stored before this equality, so add_eq has to extend them to the new
  // member: x <= y must also give x <= z.
  s.add_eq({number(y), number(z)});
  EXPECT_TRUE(s.is_le({number(x), number(z)}).is_true());
  EXPECT_TRUE(s.is_eq({number(y), number(z)}).is_true());

  s.add_eq({number(x), number(constant(1))});
  // w != x now also reads w != 1, and 1 <= y
  EXPECT_TRUE(s.is_eq({number(w), number(constant(1))}).is_false());
  EXPECT_TRUE(s.is_le({number(constant(1)), number(y)}).is_true());
}

TEST_F(invariant_set_test, relation_is_stored_for_every_member_pair)
{
  const symbol_exprt a = var("c::a"), b = var("c::b"), c = var("c::c"), d = var("c::d"),
                    e = var("c::e");
  s.add_eq({number(a), number(b)});
  s.add_eq({number(c), number(d)});
  s.add_eq({number(d), number(e)});

  s.add({number(a), number(c)}, s.le_set);
  // The classes are {a, b} and {c, d, e}, so one relation between a and c is stored as 2 * 3 = 6
  // pairs. A lookup can then test a pair directly, but each later merge has to keep the pairs
  // complete.
  EXPECT_EQ(s.le_set.size(), 6u);
  for(unsigned i : {number(a), number(b)})
    for(unsigned j : {number(c), number(d), number(e)})
      EXPECT_EQ(s.le_set.count({i, j}), 1u);
  EXPECT_TRUE(s.ne_set.empty());
}

TEST_F(invariant_set_test, queries_of_equality_and_order)
{
  const symbol_exprt a = var("c::a"), b = var("c::b"), c = var("c::c");
  const unsigned na = number(a), nb = number(b), nc = number(c);

  EXPECT_TRUE(s.is_eq({na, nb}).is_unknown());
  EXPECT_TRUE(s.is_le({na, nb}).is_unknown());

  // Inserting straight into le_set bypasses add, so just this one pair is stored and the query is
  // tested on its own.
  s.le_set.insert({nb, na});
  EXPECT_TRUE(s.is_le({na, nb}).is_unknown()); // b <= a alone says nothing
  EXPECT_TRUE(s.is_le({nb, na}).is_true());

  // With b <= a already known, a != b makes it b < a, so a <= b turns from unknown to false. The
  // inequality is stored in one order only, yet is_eq must find it in both.
  s.ne_set.insert({na, nb});
  EXPECT_TRUE(s.is_le({na, nb}).is_false()); // b < a
  EXPECT_TRUE(s.is_eq({na, nb}).is_false());
  EXPECT_TRUE(s.is_eq({nb, na}).is_false());

  s.add_eq({na, nc});
  EXPECT_TRUE(s.is_eq({nc, na}).is_true());
  // No pair for c and a was inserted by hand; equality alone is enough to make <= true.
  EXPECT_TRUE(s.is_le({nc, na}).is_true());
}

TEST_F(invariant_set_test, bounds_of_objects)
{
  const symbol_exprt u = var("c::u", uint_type()), x = var("c::x"), v = var("c::v", uint_type());

  // Without an entry in the bounds map, an unsigned variable still starts at 0, while a signed one
  // has no limits. A constant is bounded by its own value on both sides.
  EXPECT_EQ(bounds_of(u), "[0,+INF(");
  EXPECT_EQ(bounds_of(x), ")-INF,+INF(");
  EXPECT_EQ(bounds_of(constant(7)), "[7,7]");

  // an entry replaces the unsigned lower bound
  s.add_bounds(number(v), invariant_sett::boundst::upper_interval(mp_integer(5)));
  EXPECT_EQ(bounds_of(v), ")-INF,5]");

  // intersection, kept even when empty
  invariant_sett::boundst b = invariant_sett::boundst::lower_interval(mp_integer(0));
  b.upper_set = true;
  b.upper = 10;
  s.add_bounds(number(x), b);
  // [0,10] cut with [5,+INF( gives [5,10]. The weaker lower bound 2 that follows must not widen it
  // again.
  s.add_bounds(number(x), invariant_sett::boundst::lower_interval(mp_integer(5)));
  s.add_bounds(number(x), invariant_sett::boundst::lower_interval(mp_integer(2)));
  EXPECT_EQ(bounds_of(x), "[5,10]");
  s.add_bounds(number(x), invariant_sett::boundst::upper_interval(mp_integer(3)));
  // The upper bound 3 lies below the lower bound 5. The set stores this empty interval as it is,
  // so code that reads bounds must expect a lower end above the upper one.
  EXPECT_EQ(bounds_of(x), "[5,3]");
}

TEST_F(invariant_set_test, constants_of_expressions)
{
  const typet ptr = pointer_type(int_type());
  const symbol_exprt x = var("c::x"), p = var("c::p", ptr), q = var("c::q", ptr),
                    y = var("c::y"), z = var("c::z"), r = var("c::r", pointer_type(uint_type()));

  // nil means that no constant is known. An expression the store has never seen gives the same
  // answer and not an error.
  EXPECT_TRUE(s.get_constant(x).is_nil());
  EXPECT_TRUE(s.get_constant(symbol_exprt("c::unknown", int_type())).is_nil());

  // the null pointer is the object 0: pointers get NULL, integers 0
  s.add_eq({number(p), number(null_pointer(ptr))});
  // NULL and 0 share one object, so p and x now fall into one class. The form of the result
  // therefore has to follow the type of the expression asked about.
  s.add_eq({number(x), number(constant(0))});
  EXPECT_EQ(s.get_constant(p), null_pointer(ptr));
  EXPECT_EQ(s.get_constant(x), constant(0));

  // a pointer equal to another number is no constant
  s.add_eq({number(q), number(constant(4))});
  EXPECT_TRUE(s.get_constant(q).is_nil());

  // equal bounds
  invariant_sett::boundst three(mp_integer(3));
  s.add_bounds(number(y), three);
  EXPECT_EQ(s.get_constant(y), constant(3));

  // a constant address, cast where the types differ
  const exprt address = unary("address_of", z, ptr);
  s.add_eq({number(r), number(address)});
  // The address has type pointer to int, while r points to unsigned int. The result is wrapped in
  // a cast to the type of r, so that putting it in place of r keeps the surrounding expression
  // well typed.
  exprt expected = address;
  expected.make_typecast(r.type());
  EXPECT_EQ(s.get_constant(r), expected);
}

TEST_F(invariant_set_test, simplification_under_the_facts)
{
  const symbol_exprt x = var("c::x"), y = var("c::y");
  s.add_eq({number(x), number(constant(3))});

  exprt sum = binary("+", x, y, int_type());
  // x is replaced by 3, while y, about which nothing is known, stays as it is.
  s.simplify(sum);
  EXPECT_EQ(show(sum), "+(3,c::y)");

  // Under address_of, x names a place and not a value. Replacing it here would give the address of
  // the number 3.
  exprt address = unary("address_of", x, pointer_type(int_type()));
  s.simplify(address);
  EXPECT_EQ(show(address), "address_of(c::x)");
}

TEST_F(invariant_set_test, forgetting_an_object)
{
  const symbol_exprt x = var("c::x"), y = var("c::y"), z = var("c::z"), w = var("c::w");
  s.add_eq({number(x), number(y)});
  // z is tied to x only through y. Forgetting x must take out that one member and still leave y =
  // z.
  s.add_eq({number(y), number(z)});
  s.add({number(w), number(x)}, s.le_set);
  s.add({number(w), number(z)}, s.ne_set);
  s.add_bounds(number(x), invariant_sett::boundst(mp_integer(1)));
  s.add_bounds(number(w), invariant_sett::boundst(mp_integer(0)));

  // The relations on w were stored for x, y and z alike, so the pairs with y and z survive the
  // loss of x. The bound [1,1] belonged to x alone and vanishes with it; it is not handed on to y
  // or z.
  s.modifies(number(x));
  EXPECT_EQ(text(), "c::y = c::z\nc::w in [0,0]\nc::w <= c::y\nc::w <= c::z\n"
                    "c::w != c::y\nc::w != c::z\n");
  EXPECT_TRUE(s.is_eq({number(x), number(y)}).is_unknown());
}

TEST_F(invariant_set_test, text_of_a_set)
{
  const symbol_exprt x = var("c::x"), y = var("c::y"), z = var("c::z");
  s.add_eq({number(x), number(y)});
  s.add({number(z), number(x)}, s.le_set);
  s.add({number(x), number(z)}, s.ne_set);
  invariant_sett::boundst b = invariant_sett::boundst::lower_interval(mp_integer(0));
  s.add_bounds(number(z), b);

  // The parts come in a fixed order: equalities, bounds, <= pairs, then != pairs. Relations are
  // written out for each member of a class, so z <= x also appears as z <= y.
  EXPECT_EQ(text(), "c::x = c::y\n"
                    "c::z in [0,+INF(\n"
                    "c::z <= c::x\nc::z <= c::y\n"
                    "c::x != c::z\nc::y != c::z\n");

  // This set was never given a store or namespace, so printing an empty set must work without
  // them.
  EXPECT_EQ(text(invariant_sett()), "");
}

TEST_F(invariant_set_test, join_of_bounds)
{
  const symbol_exprt x = var("c::x"), y = var("c::y");
  invariant_sett other = fresh();

  s.add_bounds(number(x), invariant_sett::boundst(mp_integer(0)));
  s.add_bounds(number(y), invariant_sett::boundst(mp_integer(0)));
  other.add_bounds(number(x), invariant_sett::boundst(mp_integer(1)));

  // make_union returns true when the target changed. [0,0] joined with [1,1] becomes [0,1], the
  // smallest interval that holds both.
  EXPECT_TRUE(s.make_union(other));
  EXPECT_EQ(text(), "c::x in [0,1]\n"); // y is not bounded on the other side

  EXPECT_FALSE(s.make_union(other));

  // a side without a lower bound drops it; the entry stays
  invariant_sett unbounded_below = fresh();
  // [0,1] joined with )-INF,0] keeps the larger upper end 1 and loses the lower end, as the other
  // side has none.
  unbounded_below.add_bounds(number(x), invariant_sett::boundst::upper_interval(mp_integer(0)));
  EXPECT_TRUE(s.make_union(unbounded_below));
  EXPECT_EQ(text(), "c::x in )-INF,1]\n");

  invariant_sett unbounded = fresh();
  // Indexing the map creates an entry with neither end set. This differs from having no entry,
  // which would remove x from the result as it did y above.
  unbounded.bounds_map[number(x)];
  EXPECT_TRUE(s.make_union(unbounded));
  EXPECT_EQ(text(), "c::x in )-INF,+INF(\n");
}

TEST_F(invariant_set_test, join_keeps_what_both_sides_agree_on)
{
  const symbol_exprt x = var("c::x"), y = var("c::y"), z = var("c::z");
  invariant_sett other = fresh();

  // x != z and y != z are known on this side only, so the join has to drop them while it keeps x =
  // y and the <= pairs.
  s.add_eq({number(x), number(y)});
  s.add({number(x), number(z)}, s.le_set);
  s.add({number(y), number(z)}, s.ne_set);

  other.add_eq({number(x), number(y)});
  other.add({number(y), number(z)}, other.le_set);

  // same union-find size: the shared class and the shared pair stay
  EXPECT_TRUE(s.make_union(other));
  EXPECT_EQ(text(), "c::x = c::y\nc::x <= c::z\nc::y <= c::z\n");
  EXPECT_FALSE(s.make_union(other));

  // the same facts built apart: no change
  invariant_sett same = fresh();
  // The equality is built in the opposite order and the relation from the other member. The join
  // must compare what the sets say and not how they were built, or it would report a change where
  // there is none.
  same.add_eq({number(y), number(x)});
  same.add({number(x), number(z)}, same.le_set);
  EXPECT_FALSE(s.make_union(same));

  // A set without facts allows any state, so joining it in leaves nothing that holds on both
  // sides.
  invariant_sett none = fresh();
  EXPECT_TRUE(s.make_union(none));
  EXPECT_EQ(text(), "");
}

TEST_F(invariant_set_test, join_with_unreachable_and_threaded_states)
{
  const symbol_exprt x = var("c::x");
  invariant_sett facts = fresh();
  facts.add_eq({number(x), number(constant(2))});
  facts.add_bounds(number(x), invariant_sett::boundst(mp_integer(2)));

  // false into a state: nothing changes
  invariant_sett unreachable = fresh();
  unreachable.make_false();
  invariant_sett copy = facts;
  // A false state describes no execution, so it can't weaken what the target already knows.
  EXPECT_FALSE(copy.make_union(unreachable));
  EXPECT_EQ(text(copy), text(facts));

  // a state into a false one: copied
  EXPECT_TRUE(unreachable.make_union(facts));
  EXPECT_FALSE(unreachable.is_false);
  EXPECT_EQ(text(unreachable), "c::x = 2\nc::x in [2,2]\n");

  // a threaded state makes the target threaded, without facts or bounds
  invariant_sett threaded = fresh();
  threaded.make_threaded();
  EXPECT_TRUE(copy.make_union(threaded));
  EXPECT_TRUE(copy.threaded);
  EXPECT_EQ(text(copy), "");
  EXPECT_FALSE(copy.make_union(threaded));
  // Being threaded is kept: joining ordinary facts into a threaded set neither restores them nor
  // counts as a change.
  EXPECT_FALSE(copy.make_union(facts));
  EXPECT_EQ(text(copy), "");
}

TEST_F(invariant_set_test, state_changes_keep_or_drop_bounds)
{
  const symbol_exprt x = var("c::x"), y = var("c::y");
  s.add_eq({number(x), number(y)});
  s.add_bounds(number(x), invariant_sett::boundst(mp_integer(2)));

  invariant_sett t = s;
  // make_true drops the equality x = y but keeps the bounds, so it does not leave an empty set.
  // forget_all below is the call that clears both.
  t.make_true();
  EXPECT_EQ(text(t), "c::x in [2,2]\n");

  t = s;
  t.make_false();
  EXPECT_TRUE(t.is_false);
  // Bounds survive make_false too, although the text of a false set does not show them; the map
  // has to be inspected directly.
  EXPECT_EQ(t.bounds_map.size(), 1u);

  t = s;
  t.forget_all();
  EXPECT_FALSE(t.is_false);
  EXPECT_EQ(text(t), "");
}

// Copies share their containers; a change to one never shows in another.
TEST_F(invariant_set_test, copies_change_apart)
{
  const symbol_exprt x = var("c::x"), y = var("c::y"), z = var("c::z");
  s.add_eq({number(x), number(y)});
  s.add_eq({number(x), number(constant(3))});
  s.add({number(z), number(x)}, s.le_set);
  s.add_bounds(number(z), invariant_sett::boundst(mp_integer(2)));
  const std::string before = text();

  invariant_sett copy = s;
  // Forgetting x leaves y = 3, and forgetting z removes its bound and its <= pairs. The new
  // equality of z and y then gives the class y = z = 3. Each step writes to containers that the
  // copy still shares with s at first, so it must separate them before changing anything.
  copy.modifies(number(x));
  copy.modifies(number(z));
  copy.add_eq({number(z), number(y)});
  copy.add_bounds(number(y), invariant_sett::boundst::upper_interval(mp_integer(5)));
  EXPECT_EQ(text(), before);
  EXPECT_EQ(text(copy), "c::y = c::z = 3\nc::y in )-INF,5]\n");

  invariant_sett other = copy;
  // Now the source of the copy changes instead. s loses its relations and keeps the bound of z,
  // while copy must still read the same as other.
  s.make_true();
  EXPECT_EQ(text(copy), text(other));
  EXPECT_EQ(text(), "c::z in [2,2]\n");
}
