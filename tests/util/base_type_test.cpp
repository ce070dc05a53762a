/*
 * Checks the expansion of named types and the comparison of types and expressions through such
 * names. Named types live as type symbols in a context that the fixture owns, and the tests add
 * what they need before they call base_type(), which rewrites its argument in place, or
 * base_type_eq(), which only answers. Expected trees are built by hand with the small type
 * builders and compared whole. The two differ on names that cannot be resolved: base_type() leaves
 * them, base_type_eq() throws a string unless both trees are identical.
 */
#include <util/base_type.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <util/std_types.h>

namespace
{
typet int_type()
{
  typet t("signedbv");
  t.set("width", "32");
  return t;
}

typet pointer_to(const typet &subtype)
{
  typet t("pointer");
  t.subtype() = subtype;
  return t;
}

// The id turns the same member list into a struct, union or class, so tests can vary the kind
// alone.
typet struct_of(std::initializer_list<std::pair<const char *, typet>> members,
                const char *id = "struct")
{
  struct_union_typet t;
  t.id(id);
  for(const auto &m : members)
    t.components().push_back(struct_union_typet::componentt(m.first, m.second));
  return t;
}

// Parameter names go in as identifiers, so a test can vary them without touching the types.
typet code_of(std::initializer_list<std::pair<const char *, typet>> params, const typet &ret)
{
  code_typet t;
  t.id("code");
  for(const auto &p : params)
  {
    code_typet::argumentt a(p.second);
    a.set_identifier(p.first);
    t.arguments().push_back(a);
  }
  t.return_type() = ret;
  return t;
}

class base_type_fixture : public ::testing::Test
{
protected:
  contextt context;
  // ns is built from context, so context must be declared first; symbols added later are still
  // seen through it.
  namespacet ns{context};

  // is_type is what lets base_type() follow the name; add_variable() leaves it unset to get a
  // symbol that must not be followed.
  void add_type(const char *name, const typet &type)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.is_type = true;
    s.type = type;
    context.add(s);
  }

  void add_variable(const char *name, const typet &type)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    context.add(s);
  }

  // S and T: two different, structurally equal lists { int v; S *next; }.
  void add_lists()
  {
    add_type("S", struct_of({{"v", int_type()}, {"next", pointer_to(symbol_typet("S"))}}));
    add_type("T", struct_of({{"v", int_type()}, {"next", pointer_to(symbol_typet("T"))}}));
  }

  // Catches only std::string: anything else escapes and fails the test, and a call that returns
  // gives a text that no expected message equals.
  static std::string text_of_throw(const std::function<void()> &f)
  {
    try
    {
      f();
    }
    catch(const std::string &s)
    {
      return s;
    }
    return "(nothing thrown)";
  }
};
}

TEST_F(base_type_fixture, recursive_struct_expands_one_level_more_below_pointer)
{
  add_lists();
  const typet s_struct = context.symbols.find("S")->second.type;

  // symbol S: S's structure, whose pointer points to a second copy, whose
  // own pointer keeps the symbol type
  typet t = symbol_typet("S");
  base_type(t, ns);
  const typet inner =
    struct_of({{"v", int_type()}, {"next", pointer_to(symbol_typet("S"))}});
  const typet expected =
    struct_of({{"v", int_type()}, {"next", pointer_to(inner)}});
  EXPECT_EQ(t, expected);

  // pointer to S: one copy of the structure
  typet p = pointer_to(symbol_typet("S"));
  // Starting at the pointer uses up the one expansion below a pointer, so here the result is one
  // copy shorter.
  base_type(p, ns);
  EXPECT_EQ(p, pointer_to(s_struct));
}

TEST_F(base_type_fixture, mutually_recursive_structs)
{
  // A { B b; }  B { A *a; }
  add_type("A", struct_of({{"b", symbol_typet("B")}}));
  add_type("B", struct_of({{"a", pointer_to(symbol_typet("A"))}}));

  typet t = symbol_typet("A");
  base_type(t, ns);

  // Read from the inside out: A opens B, whose pointer opens A and its B once more, and the second
  // pointer keeps the symbol A.
  const typet b_inner = struct_of({{"a", pointer_to(symbol_typet("A"))}});
  const typet a_inner = struct_of({{"b", b_inner}});
  const typet expected = struct_of({{"b", struct_of({{"a", pointer_to(a_inner)}})}});
  EXPECT_EQ(t, expected);
}

TEST_F(base_type_fixture, symbols_that_cannot_be_expanded_stay)
{
  add_variable("v", int_type());
  symbolt nil_type;
  nil_type.name = "N";
  nil_type.is_type = true;
  nil_type.type.make_nil();
  context.add(nil_type);

  // Three reasons to stay as is: no symbol of that name, a symbol that is no type, and a type
  // symbol whose type is nil.
  for(const char *name : {"missing", "v", "N"})
  {
    typet t = symbol_typet(name);
    base_type(t, ns);
    EXPECT_EQ(t, symbol_typet(name)) << name;
  }
}

TEST_F(base_type_fixture, self_containing_types_end)
{
  // not valid C, but base_type must end on them
  add_type("Self", symbol_typet("Self"));
  add_type("X", struct_of({{"y", symbol_typet("Y")}}));
  add_type("Y", struct_of({{"x", symbol_typet("X")}}));
  add_type("P", struct_of({{"p", pointer_to(struct_of({{"q", symbol_typet("P")}}))}}));

  // Following Self leads back to Self, so the symbol is the result.
  typet self = symbol_typet("Self");
  base_type(self, ns);
  EXPECT_EQ(self, symbol_typet("Self"));

  // X opens Y, and the X inside Y stays a symbol, or the tree would never end.
  typet x = symbol_typet("X");
  base_type(x, ns);
  EXPECT_EQ(x, struct_of({{"y", struct_of({{"x", symbol_typet("X")}})}}));

  // Here the symbol sits in a struct below the pointer and not directly under it, and P is not
  // opened a second time.
  typet p = symbol_typet("P");
  base_type(p, ns);
  EXPECT_EQ(p, struct_of({{"p", pointer_to(struct_of({{"q", symbol_typet("P")}}))}}));
}

TEST_F(base_type_fixture, kinds_that_are_and_are_not_expanded)
{
  add_type("I", int_type());

  // arrays, unions and classes are expanded
  typet array("array");
  array.subtype() = symbol_typet("I");
  base_type(array, ns);
  EXPECT_EQ(array.subtype(), int_type());

  for(const char *kind : {"union", "class"})
  {
    typet u = struct_of({{"m", symbol_typet("I")}}, kind);
    base_type(u, ns);
    EXPECT_EQ(u, struct_of({{"m", int_type()}}, kind)) << kind;
  }

  // code types are not
  const typet code = code_of({{"x", symbol_typet("I")}}, symbol_typet("I"));
  typet c = code;
  base_type(c, ns);
  EXPECT_EQ(c, code);

  // "subtype" stands for its own subtype, which is not expanded further
  typet st("subtype");
  st.subtype() = symbol_typet("I");
  base_type(st, ns);
  EXPECT_EQ(st, symbol_typet("I"));

  // a mapping expands both sides; a predicate becomes its domain
  typet mapping("mapping");
  // The first subtype is the domain, which the predicate below turns into.
  mapping.subtypes().push_back(symbol_typet("I"));
  mapping.subtypes().push_back(typet("bool"));
  typet predicate("predicate");
  // A predicate keeps its mapping type two levels down, in the type entry of its predicate entry.
  static_cast<typet &>(predicate.add("predicate").add("type")) = mapping;
  typet m = mapping;
  base_type(m, ns);
  EXPECT_EQ(m.subtypes()[0], int_type());
  base_type(predicate, ns);
  EXPECT_EQ(predicate, int_type());
}

TEST_F(base_type_fixture, expressions_get_their_types_and_operands_expanded)
{
  add_type("I", int_type());
  exprt a("symbol", symbol_typet("I"));
  exprt b("constant", symbol_typet("I"));
  exprt sum("+", symbol_typet("I"));
  sum.copy_to_operands(a, b);

  base_type(sum, ns);
  EXPECT_EQ(sum.type(), int_type());
  EXPECT_EQ(sum.op0().type(), int_type());
  EXPECT_EQ(sum.op1().type(), int_type());
}

TEST_F(base_type_fixture, equality_of_types_by_table)
{
  add_lists();
  add_type("I", int_type());
  add_type("J", symbol_typet("I"));

  typet array10("array"), array20("array"), incomplete("incomplete_array");
  array10.subtype() = array20.subtype() = incomplete.subtype() = int_type();
  // The size is set as an expression with a different value in each, so only the size tells the
  // two arrays apart.
  static_cast<exprt &>(array10.add("size")).set("value", "10");
  static_cast<exprt &>(array20.add("size")).set("value", "20");

  typet tagged_a("incomplete_struct"), tagged_b("incomplete_struct");
  tagged_a.set("tag", "a");
  tagged_b.set("tag", "b");

  struct caset
  {
    const char *name;
    typet t1, t2;
    bool equal;
  };

  const caset cases[] = {
    {"isomorphic recursive structs", symbol_typet("S"), symbol_typet("T"), true},
    {"symbol and its definition", symbol_typet("S"), context.symbols.find("T")->second.type, true},
    {"pointers to isomorphic structs", pointer_to(symbol_typet("S")), pointer_to(symbol_typet("T")), true},
    {"chain of symbols", symbol_typet("J"), int_type(), true},
    {"array sizes ignored", array10, array20, true},
    {"array vs incomplete array", array10, incomplete, false},
    {"incomplete structs with different tags", tagged_a, tagged_b, true},
    {"code: parameter names ignored",
     code_of({{"x", int_type()}}, int_type()), code_of({{"y", symbol_typet("I")}}, int_type()), true},
    {"code: parameter count", code_of({{"x", int_type()}}, int_type()), code_of({}, int_type()), false},
    {"code: return type", code_of({}, int_type()), code_of({}, typet("bool")), false},
    {"struct: component name",
     struct_of({{"a", int_type()}, {"b", int_type()}}), struct_of({{"a", int_type()}, {"c", int_type()}}), false},
    {"struct: component order",
     struct_of({{"a", int_type()}, {"b", typet("bool")}}), struct_of({{"b", typet("bool")}, {"a", int_type()}}), false},
    {"struct: component count", struct_of({{"a", int_type()}}), struct_of({}), false},
    {"struct vs union", struct_of({{"a", int_type()}}), struct_of({{"a", int_type()}}, "union"), false},
    {"other kinds compared expanded",
     [] { typet t("mapping"); t.subtypes() = {symbol_typet("I"), typet("bool")}; return t; }(),
     [] { typet t("mapping"); t.subtypes() = {int_type(), typet("bool")}; return t; }(), true},
    {"other kinds: no expansion inside them",
     [] { typet t("vector"); t.subtype() = symbol_typet("I"); return t; }(),
     [] { typet t("vector"); t.subtype() = int_type(); return t; }(), false},
    {"different widths", int_type(), [] { typet t("signedbv"); t.set("width", "8"); return t; }(), false},
  };

  // The relation has to be symmetric, so each pair is also tried the other way round.
  for(const caset &test : cases)
  {
    EXPECT_EQ(base_type_eq(test.t1, test.t2, ns), test.equal) << test.name;
    EXPECT_EQ(base_type_eq(test.t2, test.t1, ns), test.equal) << test.name << " (swapped)";
  }
}

TEST_F(base_type_fixture, different_recursive_structs_compare_unequal)
{
  add_lists();
  // Apart from its self-reference, U differs from S only in the type of v; the recursion through
  // next must not hide that.
  add_type("U", struct_of({{"v", typet("bool")}, {"next", pointer_to(symbol_typet("U"))}}));
  EXPECT_FALSE(base_type_eq(symbol_typet("S"), symbol_typet("U"), ns));
}

TEST_F(base_type_fixture, failures_name_the_symbol)
{
  add_variable("v", int_type());
  add_type("Self", symbol_typet("Self"));
  // Self is a cycle of one step, L1 and L2 one of two; the failure names the symbol that the
  // comparison was given.
  add_type("L1", symbol_typet("L2"));
  add_type("L2", symbol_typet("L1"));

  // base_type() would leave this name alone; a comparison cannot be decided without the definition
  // and throws, whichever side the name is on.
  EXPECT_EQ(text_of_throw([&] { base_type_eq(symbol_typet("gone"), int_type(), ns); }),
            "identifier gone not found");
  EXPECT_EQ(text_of_throw([&] { base_type_eq(int_type(), symbol_typet("gone"), ns); }),
            "identifier gone not found");
  EXPECT_EQ(text_of_throw([&] { base_type_eq(symbol_typet("v"), int_type(), ns); }),
            "symbol v is not a type");

  // identical trees are equal before any look-up
  EXPECT_TRUE(base_type_eq(symbol_typet("gone"), symbol_typet("gone"), ns));

  // a type defined as itself ends with the not-found failure
  EXPECT_EQ(text_of_throw([&] { base_type_eq(symbol_typet("Self"), int_type(), ns); }),
            "identifier Self not found");
  EXPECT_EQ(text_of_throw([&] { base_type_eq(int_type(), symbol_typet("L1"), ns); }),
            "identifier L1 not found");
}

TEST_F(base_type_fixture, equality_of_expressions)
{
  add_type("I", int_type());

  auto constant = [](const char *value, const typet &type) {
    exprt e("constant", type);
    e.set("value", value);
    return e;
  };
  auto symbol = [](const char *name, const typet &type) {
    exprt e("symbol", type);
    e.set("identifier", name);
    return e;
  };
  auto plus = [](const exprt &a, const exprt &b) {
    exprt e("+", a.type());
    e.copy_to_operands(a, b);
    return e;
  };

  const exprt one = constant("1", int_type());
  const exprt one_i = constant("1", symbol_typet("I"));
  const exprt two = constant("2", int_type());
  // Two bare member expressions that differ only in the component name, so this attribute alone
  // decides.
  exprt member_a("member", int_type()), member_b("member", int_type());
  member_a.set("component_name", "a");
  member_b.set("component_name", "b");
  // Same id and type as the sums but one operand fewer, so the operand counts have to be compared
  // too.
  exprt unary("+", int_type());
  unary.copy_to_operands(one);

  struct caset
  {
    const char *name;
    exprt e1, e2;
    bool equal;
  };

  // Types are compared through symbols, but id, value, identifier, component name and operand
  // count have to match exactly.
  const caset cases[] = {
    {"same value, type through a symbol", one, one_i, true},
    {"different values", one, two, false},
    {"different identifiers", symbol("x", int_type()), symbol("y", int_type()), false},
    {"same identifier", symbol("x", int_type()), symbol("x", symbol_typet("I")), true},
    {"different member names", member_a, member_b, false},
    {"operands compared", plus(one, two), plus(one_i, constant("2", symbol_typet("I"))), true},
    {"operands differ", plus(one, two), plus(one, one), false},
    {"different ids", one, symbol("1", int_type()), false},
    {"different operand counts", plus(one, two), unary, false},
    {"different types", one, constant("1", typet("bool")), false},
  };

  for(const caset &test : cases)
  {
    EXPECT_EQ(base_type_eq(test.e1, test.e2, ns), test.equal) << test.name;
    EXPECT_EQ(base_type_eq(test.e2, test.e1, ns), test.equal) << test.name << " (swapped)";
  }
}

namespace
{
// Counts the type comparisons made, to show that every recursive step goes
// through the virtual operation.
class counting_eqt : public base_type_eqt
{
public:
  explicit counting_eqt(const namespacet &_ns) : base_type_eqt(_ns) {}
  unsigned pointer_pairs = 0;

  // Counts pairs of pointers and passes the work on to the base. It sees nested pairs only if the
  // base recurses through the virtual call and not through its own version.
  bool base_type_eq_rec(const typet &t1, const typet &t2) override
  {
    if(t1.id() == "pointer" && t2.id() == "pointer")
      pointer_pairs++;
    return base_type_eqt::base_type_eq_rec(t1, t2);
  }
  using base_type_eqt::base_type_eq_rec;
};
}

TEST_F(base_type_fixture, override_sees_every_depth)
{
  add_lists();
  counting_eqt eq(ns);
  // The two next pointers are met once. Below them comes S against T again, which is already being
  // compared and is taken as equal, so the count stops at 1.
  EXPECT_TRUE(eq.base_type_eq(symbol_typet("S"), symbol_typet("T")));
  EXPECT_EQ(eq.pointer_pairs, 1u);

  // the member form starts afresh: the pair is compared again
  EXPECT_TRUE(eq.base_type_eq(symbol_typet("S"), symbol_typet("T")));
  EXPECT_EQ(eq.pointer_pairs, 2u);
}

// Types can come from a goto binary: a malformed predicate or mapping type
// is refused with a text that names the fault, never an abort.
TEST_F(base_type_fixture, malformed_predicate_and_mapping_types_are_refused)
{
  auto predicate_of = [](const typet &type) {
    typet p("predicate");
    p.add("predicate").add("type") = type;
    return p;
  };
  typet one_subtype("mapping");
  one_subtype.subtypes().push_back(int_type());
  typet good("mapping");
  good.subtypes().push_back(int_type());
  good.subtypes().push_back(typet("bool"));

  // The predicate must hold a mapping; the message names the kind found instead.
  typet t = predicate_of(int_type());
  EXPECT_EQ(text_of_throw([&] { base_type(t, ns); }),
            "malformed predicate type: its type is `signedbv', not a mapping");
  t = one_subtype;
  EXPECT_EQ(text_of_throw([&] { base_type(t, ns); }),
            "malformed mapping type: 1 subtypes instead of two");
  // The mapping inside a predicate is checked as well: with no subtypes there is no domain to
  // take.
  t = predicate_of(typet("mapping"));
  EXPECT_EQ(text_of_throw([&] { base_type(t, ns); }),
            "malformed mapping type: 0 subtypes instead of two");

  // Comparing two different predicate types expands them: the same failure.
  EXPECT_EQ(text_of_throw([&] { base_type_eq(predicate_of(int_type()), predicate_of(typet("bool")), ns); }),
            "malformed predicate type: its type is `signedbv', not a mapping");

  t = predicate_of(good);
  base_type(t, ns);
  EXPECT_EQ(t, int_type());
}
