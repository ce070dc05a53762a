// Negation normal form, learning conditions (strengthen), deciding them
// (implies), and the effect of assignments and statements.

#include "invariant_set_test_util.h"

#include <util/std_code.h>

using namespace inv_test;

namespace
{
// Two ways of working are mixed here. Longer tests change the inherited set s step by step, while
// the table tests go through learnt() and ask(), which start from a fresh set so that one row
// cannot influence the next. States are compared as printed text, so the order of the lines
// counts, and an empty string means that nothing is known.
class invariant_set_reasoning_test : public fixturet
{
protected:
  symbol_exprt x, y, z;

  void SetUp() override
  {
    fixturet::SetUp();
    x = var("c::x");
    y = var("c::y");
    z = var("c::z");
  }

  // The text of a fresh set after learning the condition.
  std::string learnt(const exprt &condition)
  {
    invariant_sett t = fresh();
    t.strengthen(condition);
    return text(t);
  }

  // Learns the facts in the given order and then decides the query. With no facts, the answer
  // rests on the query and its types alone. The result has three values, so a query that is merely
  // not proved stays apart from one that is refuted.
  tvt ask(const std::vector<exprt> &facts, const exprt &query)
  {
    invariant_sett t = fresh();
    for(const exprt &f : facts)
      t.strengthen(f);
    return t.implies(query);
  }

  // Adds the struct type symbol "tag-S" { int f; int g[2]; float h; }.
  typet struct_type()
  {
    // This local s is a type and hides the fixture's invariant set of the same name. The reference
    // st below is a view of the same object, so components pushed through it end up in s.
    typet s("struct");
    struct_union_typet &st = static_cast<struct_union_typet &>(s);
    st.components().push_back(struct_union_typet::componentt("f", int_type()));
    typet array("array");
    array.subtype() = int_type();
    st.components().push_back(struct_union_typet::componentt("g", array));
    st.components().push_back(struct_union_typet::componentt("h", typet("floatbv")));

    symbolt tag;
    tag.name = "tag-S";
    tag.is_type = true;
    tag.type = s;
    context.add(tag);

    // The caller gets a reference by name and not the struct itself, so its members can be found
    // only by looking up the tag in the context. The tag must therefore be added before the type
    // is used.
    typet t("symbol");
    t.set("identifier", "tag-S");
    return t;
  }

  // Both handlers are needed because a thrown string literal is not converted to std::string when
  // it is caught. An exception of another type passes through to the test framework.
  std::string thrown_text(const std::function<void()> &f)
  {
    try
    {
      f();
    }
    catch(const char *s)
    {
      return s;
    }
    catch(const std::string &s)
    {
      return s;
    }
    // Differs from the expected messages, so a call that does not throw fails the comparison
    // instead of passing unnoticed.
    return "(nothing thrown)";
  }
};

// The type is Boolean so that type checks pass and the case of zero operands is what gets
// exercised.
exprt no_operands(const char *id)
{
  return exprt(id, bool_type());
}
}

// Negation is pushed inwards until it vanishes or rests on an atom. Negating x <= y && !(x = y)
// turns "and" into "or", x <= y into y < x, and the two negations around x = y cancel. The
// relations > and >= are rewritten by swapping their sides, so x > y becomes y < x.
TEST_F(invariant_set_reasoning_test, negation_normal_form)
{
  const symbol_exprt b("c::b", bool_type()), p("c::p", pointer_type(int_type()));

  const struct
  {
    exprt expr;
    bool negate;
    std::string expected;
  } cases[] = {
    {true_exprt(), false, "true"},
    {true_exprt(), true, "false"},
    {false_exprt(), true, "true"},
    {negation(rel("<", x, y)), false, "<=(c::y,c::x)"},
    {negation(negation(rel("<", x, y))), false, "<(c::x,c::y)"},
    {rel("<=", x, y), true, "<(c::y,c::x)"},
    {rel(">=", x, y), false, "<=(c::y,c::x)"},
    {rel(">=", x, y), true, "<(c::x,c::y)"},
    {rel(">", x, y), false, "<(c::y,c::x)"},
    {rel(">", x, y), true, "<=(c::x,c::y)"},
    {rel("=", x, y), true, "notequal(c::x,c::y)"},
    {rel("notequal", x, y), true, "=(c::x,c::y)"},
    {rel("and", rel("<=", x, y), negation(rel("=", x, y))), false,
     "and(<=(c::x,c::y),notequal(c::x,c::y))"},
    {rel("and", rel("<=", x, y), negation(rel("=", x, y))), true,
     "or(<(c::y,c::x),=(c::x,c::y))"},
    {rel("or", rel("<", x, y), b), true, "and(<=(c::y,c::x),not(c::b))"},
    // a number as a condition is a comparison with zero
    {cast(x, bool_type()), false, "notequal(c::x,0)"},
    {cast(x, bool_type()), true, "=(c::x,0)"},
    {cast(p, bool_type()), false, "typecast(c::p)"},
    {cast(p, bool_type()), true, "not(typecast(c::p))"},
    {b, false, "c::b"},
    {b, true, "not(c::b)"},
  };

  for(const auto &c : cases)
  {
    // nnf rewrites its argument in place, so it works on a copy; the original is still needed for
    // the failure message.
    exprt e = c.expr;
    invariant_sett::nnf(e, c.negate);
    EXPECT_EQ(show(e), c.expected) << show(c.expr) << " negate " << c.negate;
  }

  // an "and" without operands only changes its id
  exprt empty = no_operands("and");
  invariant_sett::nnf(empty, true);
  // An empty conjunction is true and an empty disjunction is false, so changing the id is already
  // the whole negation.
  EXPECT_EQ(empty.id(), "or");
  EXPECT_FALSE(empty.has_operands());
}

// Bounds are over integers, so a strict comparison moves the limit by one: x > 5 gives a lower
// bound of 6 and x < 5 an upper bound of 4. Between two variables there is no number to move, and
// x < y is kept as x <= y together with x != y. An equality with a constant is recorded twice, in
// the class and as the interval [3,3].
TEST_F(invariant_set_reasoning_test, learning_conditions)
{
  const struct
  {
    exprt condition;
    std::string expected;
  } cases[] = {
    {rel(">", x, constant(5)), "c::x in [6,+INF(\n"},
    {negation(rel("<=", x, constant(5))), "c::x in [6,+INF(\n"},
    {rel("<=", constant(5), x), "c::x in [5,+INF(\n"},
    {rel("<", x, constant(5)), "c::x in )-INF,4]\n"},
    {rel(">=", constant(5), x), "c::x in )-INF,5]\n"},
    {rel("<=", x, y), "c::x <= c::y\n"},
    {rel("<", x, y), "c::x <= c::y\nc::x != c::y\n"},
    {rel("=", x, constant(3)), "c::x = 3\nc::x in [3,3]\n"},
    {rel("=", constant(3), x), "c::x = 3\nc::x in [3,3]\n"},
    {rel("notequal", x, y), "c::x != c::y\n"},
    {cast(x, bool_type()), "c::x != 0\n"},
    {rel("and", rel(">=", x, constant(1)), rel("<=", x, constant(9))), "c::x in [1,9]\n"},
    // a disjunction teaches nothing
    {rel("or", rel(">", x, constant(1)), rel(">", y, constant(1))), ""},
    {negation(symbol_exprt("c::b", bool_type())), ""},
    {rel("<", binary("+", x, constant(1), int_type()), y), ""},
    {false_exprt(), "FALSE\n"},
    {true_exprt(), ""},
    // over signed values of unknown sign b & c may exceed b (-4 & 7 is 4)
    {rel("<=", x, binary("bitand", y, constant(7), int_type())), ""},
    {rel("=", x, binary("bitand", y, z, int_type())), ""},
    {rel("=", binary("bitand", y, z, int_type()), x), ""},
  };

  for(const auto &c : cases)
    EXPECT_EQ(learnt(c.condition), c.expected) << show(c.condition);
}

// a <= b & c and a = b & c give a <= b and a <= c only where b & c is at
// most each operand: unsigned values, or signed ones known non-negative.
TEST_F(invariant_set_reasoning_test, bitand_rule_only_below_its_operands)
{
  const symbol_exprt u = var("c::u", uint_type()), v = var("c::v", uint_type());
  const exprt y_and_7 = binary("bitand", y, constant(7), int_type());

  EXPECT_EQ(learnt(rel("=", x, binary("bitand", u, v, uint_type()))),
            "c::x <= c::u\nc::x <= c::v\n");
  // The strict comparison carries over to both operands: x < 7 becomes the upper bound 6, and x <
  // u becomes x <= u with x != u.
  EXPECT_EQ(learnt(rel("<", x, binary("bitand", u, constant(7, uint_type()), uint_type()))),
            "c::x in )-INF,6]\nc::x <= c::u\nc::x != c::u\n");

  invariant_sett t = fresh();
  // The sign of y has to be known before the equality is learnt, since the rule looks at the
  // bounds present at that moment. With y >= 0 and the constant 7, x gets at most 7 and at most y.
  // The equality with y & 7 itself is not kept.
  t.strengthen(rel("<=", constant(0), y));
  t.strengthen(rel("=", x, y_and_7));
  EXPECT_EQ(text(t), "c::x in )-INF,7]\nc::y in [0,+INF(\nc::x <= c::y\n");

  // one operand of unknown sign is enough to learn nothing
  invariant_sett one = fresh();
  one.strengthen(rel("<=", constant(0), y));
  one.strengthen(rel("=", x, binary("bitand", y, z, int_type())));
  EXPECT_EQ(text(one), "c::y in [0,+INF(\n");
}

// The interval comes from the type the cast starts from, here 0 to 255 for an unsigned char. The
// 4-bit x4 holds at most 15, so [0,255] is loose for it but still true. For sx it would be false:
// 200 stored in a signed char reads as -56.
TEST_F(invariant_set_reasoning_test, cast_rule_bounds_by_the_operand_type)
{
  const symbol_exprt c = var("c::c", uchar_type()), w = var("c::w", ushort_type()),
                    b = var("c::b", bool_type()), sx = var("c::sx", schar_type()),
                    x4 = var("c::x4", bv("unsignedbv", 4));

  const struct
  {
    exprt condition;
    std::string expected;
  } cases[] = {
    // a widening cast is the operand itself, and bounds by its type
    {rel("=", x, cast(c, int_type())), "c::x = c::c\nc::x in [0,255]\n"},
    {rel("=", cast(c, int_type()), x), "c::x = c::c\nc::x in [0,255]\n"},
    // 16 bits give no bounds
    {rel("=", x, cast(w, int_type())), "c::x = c::w\n"},
    {rel("=", x, cast(b, int_type())), "c::x = c::b\n"},
    // a narrowing cast is no object: only the bounds remain
    {rel("=", x4, cast(c, x4.type())), "c::x4 in [0,255]\n"},
    // a signed char may hold the cast value as a negative number
    {rel("=", sx, cast(c, schar_type())), ""},
  };

  for(const auto &cs : cases)
    EXPECT_EQ(learnt(cs.condition), cs.expected) << show(cs.condition);
}

TEST_F(invariant_set_reasoning_test, struct_equality_is_learnt_member_by_member)
{
  const typet t = struct_type();
  const symbol_exprt a("c::a", t), b("c::b", t);
  // Called for its effect on the fixture; the returned symbols are not needed. The expected text
  // has a line for f alone, and none for the array g, the float h or the structs as wholes.
  var(member(a, "f", int_type()));
  var(member(b, "f", int_type()));

  EXPECT_EQ(learnt(rel("=", a, b)), "c::a.f = c::b.f\n");
}

TEST_F(invariant_set_reasoning_test, contradictions_make_the_state_false)
{
  // The operands are given in the opposite order to the equality that follows, so the clash is
  // found only if the disequality is treated as symmetric. The second set learns the two facts the
  // other way round.
  s.strengthen(rel("notequal", y, x));
  s.strengthen(rel("=", x, y));
  EXPECT_TRUE(s.is_false);

  invariant_sett t = fresh();
  t.strengthen(rel("=", x, y));
  t.strengthen(rel("notequal", x, y));
  EXPECT_TRUE(t.is_false);

  invariant_sett u = fresh();
  // Here the clash comes from two different constants ending up in one class with x.
  u.strengthen(rel("=", x, constant(1)));
  u.strengthen(rel("=", x, constant(2)));
  EXPECT_TRUE(u.is_false);

  // nothing more is learnt once false
  u.strengthen(rel(">", y, constant(5)));
  EXPECT_EQ(text(u), "FALSE\n");
}

// FALSE means that the negation is proved. From x in [11,20], x <= 10 is refuted because the lower
// bound is above 10, whereas without facts it is UNKNOWN. With y <= 3 and 3 <= x, x < y is FALSE,
// since x would have to be below 3. An "or" is TRUE as soon as one operand is. A false state
// implies every query in the table, even false.
TEST_F(invariant_set_reasoning_test, implication)
{
  // The query 0 <= u is answered without facts, from the unsigned type.
  const symbol_exprt u = var("c::u", uint_type());
  const exprt x_in_0_7 = rel("and", rel("<=", constant(0), x), rel("<=", x, constant(7)));
  const exprt x_in_11_20 = rel("and", rel("<=", constant(11), x), rel("<=", x, constant(20)));

  const struct
  {
    std::vector<exprt> facts;
    exprt query;
    tvt expected;
  } cases[] = {
    {{x_in_0_7}, rel("<=", x, constant(10)), tvt(tvt::TVT_TRUE)},
    {{x_in_11_20}, rel("<=", x, constant(10)), tvt(tvt::TVT_FALSE)},
    {{}, rel("<=", x, constant(10)), tvt(tvt::TVT_UNKNOWN)},
    {{x_in_0_7}, rel(">", x, constant(10)), tvt(tvt::TVT_FALSE)},
    {{rel("<=", y, constant(3)), rel("<=", constant(3), x)}, rel("<", x, y), tvt(tvt::TVT_FALSE)},
    {{rel("<=", x, constant(2)), rel("<=", constant(3), y)}, rel("<", x, y), tvt(tvt::TVT_TRUE)},
    {{rel("<", x, y)}, rel("<", x, y), tvt(tvt::TVT_TRUE)},
    {{rel("<", x, y)}, rel("<=", y, x), tvt(tvt::TVT_FALSE)},
    {{rel("<", x, y)}, rel("notequal", x, y), tvt(tvt::TVT_TRUE)},
    {{rel("<", x, y)}, rel("=", x, y), tvt(tvt::TVT_FALSE)},
    {{rel("=", x, y)}, rel("<", x, y), tvt(tvt::TVT_FALSE)},
    {{rel("=", x, y)}, rel(">=", x, y), tvt(tvt::TVT_TRUE)},
    // a FALSE operand of "and" is only UNKNOWN
    {{rel("<", x, y)}, rel("and", rel("=", x, y), true_exprt()), tvt(tvt::TVT_UNKNOWN)},
    {{x_in_0_7}, rel("or", rel(">", x, constant(100)), rel("<=", x, constant(10))),
     tvt(tvt::TVT_TRUE)},
    {{x_in_0_7}, rel("or", rel(">", x, constant(100)), rel("<", x, y)), tvt(tvt::TVT_UNKNOWN)},
    {{}, negation(symbol_exprt("c::b", bool_type())), tvt(tvt::TVT_UNKNOWN)},
    {{}, rel("<=", binary("+", x, constant(1), int_type()), constant(3)), tvt(tvt::TVT_UNKNOWN)},
    {{}, rel("<=", constant(0), u), tvt(tvt::TVT_TRUE)},
    {{}, true_exprt(), tvt(tvt::TVT_TRUE)},
    {{false_exprt()}, rel("=", x, constant(3)), tvt(tvt::TVT_TRUE)},
    {{false_exprt()}, false_exprt(), tvt(tvt::TVT_TRUE)},
  };

  for(const auto &c : cases)
    EXPECT_EQ(ask(c.facts, c.query), c.expected) << show(c.query);

  invariant_sett t = fresh();
  // implies_rec is called directly to reach the empty operand lists without the rewriting that
  // implies does first. No operand of the "and" can fail, so it is TRUE; the empty "or" has no
  // operand that holds and gives UNKNOWN, not FALSE.
  EXPECT_TRUE(t.implies_rec(no_operands("and")).is_true());
  EXPECT_TRUE(t.implies_rec(no_operands("or")).is_unknown());
}

TEST_F(invariant_set_reasoning_test, non_boolean_and_malformed_conditions_throw)
{
  // The text shows which check stopped the call. strengthen and implies rewrite the condition
  // first, so the complaint comes from nnf, while implies_rec has a check of its own.
  EXPECT_EQ(thrown_text([&] { s.strengthen(x); }), "nnf: non-Boolean expression");
  EXPECT_EQ(thrown_text([&] { s.implies(x); }), "nnf: non-Boolean expression");
  EXPECT_EQ(thrown_text([&] { s.implies_rec(x); }), "implies: non-Boolean expression");

  // the type test comes first, also in a false state
  invariant_sett f = fresh();
  f.make_false();
  EXPECT_EQ(thrown_text([&] { f.strengthen_rec(x); }), "non-Boolean argument to strengthen()");

  // Boolean by type, so it gets past the type test and reaches the count of operands.
  exprt one_operand("<", bool_type());
  one_operand.copy_to_operands(x);
  EXPECT_EQ(thrown_text([&] { s.strengthen(one_operand); }), "expr.operands().size()==2");
  EXPECT_EQ(thrown_text([&] { s.implies(one_operand); }), "expr.operands().size()==2");

  exprt bad_not("not", bool_type());
  EXPECT_EQ(thrown_text([&] { s.strengthen(bad_not); }), "expr.operands().size()==1");

  // The equality around it is well formed; the missing operand is noticed only when the cast on
  // the right side is looked into, hence op1 in the message.
  exprt bad_cast("typecast", int_type());
  EXPECT_EQ(thrown_text([&] { s.strengthen(rel("=", x, bad_cast)); }),
            "expr.op1().operands().size()==1");
}

TEST_F(invariant_set_reasoning_test, assignment_learns_from_the_state_before)
{
  // The right side has to be evaluated while x = 4 still holds, which gives 4 + 1 = 5. Forgetting
  // x first would lose the value, and keeping the old fact would put 4 and 5 into one class and
  // make the state false.
  s.strengthen(rel("=", x, constant(4)));
  s.assignment(x, binary("+", x, constant(1), int_type()));
  EXPECT_EQ(text(), "c::x = 5\nc::x in [5,5]\n");

  // y := x joins y to x's class
  s.assignment(y, x);
  EXPECT_EQ(text(), "c::x = c::y = 5\nc::x in [5,5]\nc::y in [5,5]\n");
}

TEST_F(invariant_set_reasoning_test, assignment_of_an_unknown_value_forgets)
{
  // x has a range but no single value, so x + 1 teaches nothing about the new x. The relation to z
  // was learnt for x, yet it also holds for y through their equality and must survive when x
  // leaves the class. The bounds 0 and 9 were stored for x and go with it.
  s.strengthen(rel("=", x, y));
  s.strengthen(rel("<=", x, z));
  s.strengthen(rel("<=", constant(0), x));
  s.strengthen(rel("<=", x, constant(9)));

  s.assignment(x, binary("+", x, constant(1), int_type()));
  EXPECT_EQ(text(), "c::y <= c::z\n");
}

TEST_F(invariant_set_reasoning_test, writing_an_aggregate_forgets_its_members)
{
  const typet t = struct_type();
  const symbol_exprt a("c::a", t), b("c::b", t);
  const exprt af = member(a, "f", int_type()), bf = member(b, "f", int_type());
  var(af);
  var(bf);

  s.strengthen(rel("=", af, constant(0)));
  s.strengthen(rel("=", bf, constant(5)));

  // a := b: a.f was 0 and is now 5, which is no contradiction
  s.assignment(a, b);
  EXPECT_FALSE(s.is_false);
  // The bounds line names b.f alone: the assignment joins a.f to the class without giving it an
  // interval. The query below is still answered, through the constant 5 in that class.
  EXPECT_EQ(text(), "c::a.f = c::b.f = 5\nc::b.f in [5,5]\n");
  EXPECT_TRUE(s.implies(rel("=", af, constant(5))).is_true());
}

TEST_F(invariant_set_reasoning_test, writing_a_union_member_forgets_the_others)
{
  typet u("union");
  struct_union_typet &ut = static_cast<struct_union_typet &>(u);
  ut.components().push_back(struct_union_typet::componentt("a", int_type()));
  ut.components().push_back(struct_union_typet::componentt("b", uint_type()));
  const symbol_exprt v("c::v", u);
  const exprt va = member(v, "a", int_type()), vb = member(v, "b", uint_type());
  var(va);
  var(vb);

  // The members of a union share their storage, so writing v.a changes what v.b reads and the 7
  // has to go.
  s.strengthen(rel("=", vb, constant(7, uint_type())));
  s.assignment(va, constant(1));
  EXPECT_EQ(text(), "c::v.a = 1\nc::v.a in [1,1]\n");

  // Writing the whole union drops the fact about v.a, and nothing is known of c::w that could
  // replace it.
  s.assignment(v, symbol_exprt("c::w", u));
  EXPECT_EQ(text(), "");
}

// A pointer may refer to x, y or z, so no fact outlives a write through it. An index counts as
// such a write when its base is a pointer, as in p[1]; with a real array as base, as in a[1], only
// that array changes and the other facts stay.
TEST_F(invariant_set_reasoning_test, writes_through_pointers_forget_everything)
{
  const typet ptr = pointer_type(int_type());
  const symbol_exprt p = var("c::p", ptr);
  const exprt deref = unary("dereference", p, int_type());
  typet array("array");
  array.subtype() = int_type();
  const symbol_exprt a("c::a", array);

  const struct
  {
    const char *what;
    exprt lhs;
    bool forgets;
  } cases[] = {
    {"*p", deref, true},
    {"object_value", unary("object_value", p, int_type()), true},
    {"p->f", member(deref, "f", int_type()), true},
    {"p[1]", binary("index", p, constant(1), int_type()), true},
    {"p[1].f", member(binary("index", p, constant(1), typet("struct")), "f", int_type()), true},
    {"a[1]", binary("index", a, constant(1), int_type()), false},
    {"a[1].f", member(binary("index", a, constant(1), typet("struct")), "f", int_type()), false},
  };

  for(const auto &c : cases)
  {
    invariant_sett t = fresh();
    // The two facts together fill the equality, the bounds, the <= relation and the disequality,
    // so the expected texts cover the four of them.
    t.strengthen(rel("=", x, constant(0)));
    t.strengthen(rel("<", y, z));
    t.assignment(c.lhs, constant(1));

    if(c.forgets)
    {
      EXPECT_EQ(text(t), "") << c.what;
      // Asks as well as prints, so that a fact still used for deciding would be noticed.
      EXPECT_TRUE(t.implies(rel("<=", x, constant(0))).is_unknown()) << c.what;
    }
    else
      EXPECT_EQ(text(t), "c::x = 0\nc::x in [0,0]\nc::y <= c::z\nc::y != c::z\n") << c.what;
  }
}

TEST_F(invariant_set_reasoning_test, modifies_by_the_kind_of_left_side)
{
  const symbol_exprt b("c::b", bool_type());
  auto with_facts = [&] {
    invariant_sett t = fresh();
    t.strengthen(rel("=", x, constant(1)));
    t.strengthen(rel("=", y, constant(2)));
    return t;
  };

  // The operands are the condition and the two alternatives. Either x or y may be the object
  // written, so the facts about both are dropped.
  invariant_sett t = with_facts();
  exprt choice("if", int_type());
  choice.copy_to_operands(b, x, y);
  t.modifies(choice);
  EXPECT_EQ(text(t), "");

  t = with_facts();
  // A cast is looked through to the object beneath it: x is forgotten and y stays.
  t.modifies(cast(x, bv("signedbv", 64)));
  EXPECT_EQ(text(t), "c::y = 2\nc::y in [2,2]\n");

  t = with_facts();
  // Writing one byte of y leaves its whole value unknown.
  t.modifies(binary("byte_extract_little_endian", y, constant(0), uchar_type()));
  EXPECT_EQ(text(t), "c::x = 1\nc::x in [1,1]\n");

  t = with_facts();
  t.modifies(unary("valid_object", x, bool_type()));
  EXPECT_EQ(text(t), "c::x = 1\nc::y = 2\nc::x in [1,1]\nc::y in [2,2]\n");

  EXPECT_EQ(thrown_text([&] { t.modifies(binary("+", x, y, int_type())); }),
            "modifies: unexpected lhs: +");

  exprt bad_if("if", int_type());
  bad_if.copy_to_operands(b, x);
  EXPECT_EQ(thrown_text([&] { t.modifies(bad_if); }), "lhs.operands().size()==3");
  EXPECT_EQ(thrown_text([&] { t.modifies(exprt("typecast", int_type())); }),
            "lhs.operands().size()==1");
}

TEST_F(invariant_set_reasoning_test, effect_of_statements)
{
  auto with_facts = [&] {
    invariant_sett t = fresh();
    t.strengthen(rel("=", x, constant(1)));
    t.strengthen(rel("<", y, z));
    return t;
  };
  const std::string all = "c::x = 1\nc::x in [1,1]\nc::y <= c::z\nc::y != c::z\n";

  // These statements leave the state alone even though x is their operand.
  for(const char *statement : {"printf", "expression", "free", "asm", "lock"})
  {
    invariant_sett t = with_facts();
    codet code(statement);
    code.copy_to_operands(x);
    t.apply_code(code);
    EXPECT_EQ(text(t), all) << statement;
  }

  // a call keeps only the bounds, also in a false state
  invariant_sett t = with_facts();
  // The equality x = 1 goes while its interval [1,1] stays. The relation between y and z has no
  // interval to leave behind, so nothing remains of it.
  t.apply_code(code_function_callt());
  EXPECT_EQ(text(t), "c::x in [1,1]\n");
  t.make_false();
  t.apply_code(code_function_callt());
  EXPECT_FALSE(t.is_false);

  // a block applies its statements in order
  t = with_facts();
  codet block("block");
  // The order matters: y is 3 by the time x is assigned from it. The other way round, x would
  // receive the old y, whose value is unknown.
  block.copy_to_operands(code_assignt(y, constant(3)), code_assignt(x, y));
  t.apply_code(block);
  EXPECT_EQ(text(t), "c::x = c::y = 3\nc::x in [3,3]\nc::y in [3,3]\n");

  // a declaration forgets, or learns its initial value
  t = with_facts();
  t.apply_code(code_declt(x));
  EXPECT_EQ(text(t), "c::y <= c::z\nc::y != c::z\n");
  codet decl_with_value("decl");
  // The second operand is the initial value. Learning it also drops the relations of the old y to
  // z, as the text below shows.
  decl_with_value.copy_to_operands(y, constant(8));
  t.apply_code(decl_with_value);
  EXPECT_EQ(text(t), "c::y = 8\nc::y in [8,8]\n");

  codet init("init");
  init.copy_to_operands(z, constant(4));
  t.apply_code(init);
  EXPECT_EQ(text(t), "c::y = 8\nc::z = 4\nc::y in [8,8]\nc::z in [4,4]\n");
}

TEST_F(invariant_set_reasoning_test, unsupported_statements_throw)
{
  codet assign("assign");
  assign.copy_to_operands(x);
  EXPECT_EQ(thrown_text([&] { s.apply_code(assign); }), "assignment expected to have two operands");

  codet block("block");
  // The operand is a plain symbol and not a statement, which the block checks before applying it.
  block.copy_to_operands(x);
  EXPECT_EQ(thrown_text([&] { s.apply_code(block); }), "expr.id()==\"code\"");

  // The rejected statement is printed to stderr before the throw. thrown_text catches the
  // exception, so the line that ends the capture is reached in any case.
  testing::internal::CaptureStderr();
  const std::string failure = thrown_text([&] { s.apply_code(codet("goto")); });
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(failure, "invariant_sett: unexpected statement: goto");
  EXPECT_EQ(printed, codet("goto").pretty() + "\n");
}
