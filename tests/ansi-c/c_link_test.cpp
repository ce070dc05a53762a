// The linker on hand-built symbol tables: each case links a second unit
// into a table that holds a first one, in both orders where the rule is
// symmetric.
#include <ansi-c/c_link.h>

#include "expr2c_test_util.h"
#include "recording_handler.h"

#include <util/replace_symbol.h>
#include <util/std_code.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
symbolt make_symbol(const char *name, const char *module, const typet &type,
                    const exprt &value = static_cast<const exprt &>(get_nil_irep()))
{
  symbolt s;
  s.name = name;
  s.base_name = name;
  s.module = module;
  s.mode = "C";
  s.type = type;
  s.value = value;
  s.location.set("file", std::string(module) + ".c");
  s.location.set("line", "1");
  return s;
}

// The is_type flag is what separates a typedef or tag from an object of the same name; the linker
// reports a clash between the two as a class conflict.
symbolt type_symbol(const char *name, const char *module, const typet &type)
{
  symbolt s = make_symbol(name, module, type);
  s.is_type = true;
  return s;
}

// The mark sets this zero apart from one written in the source. A marked zero yields to a real
// initialiser, while a plain 0 against a 1 would be two initialisers in conflict.
exprt zero_initializer()
{
  exprt zero = int_constant(0);
  zero.set("#zero_initializer", "1");
  return zero;
}

// Names a type symbol instead of holding the type itself, so when the linker renames a tag it has
// to rewrite the identifier here too.
typet symbol_type(const char *identifier)
{
  typet t("symbol");
  t.set("identifier", identifier);
  return t;
}

typet code_type(const typet &return_type, const std::vector<typet> &parameters = {})
{
  typet t("code");
  t.add("return_type") = return_type;
  irept &arguments = t.add("arguments");
  for(const typet &parameter : parameters)
  {
    // Parameters carry a type and no name, which is all that the comparison of function types
    // needs here.
    exprt argument("argument", parameter);
    arguments.get_sub().push_back(argument);
  }
  return t;
}

// A body that returns the expression.
exprt body(const exprt &result)
{
  codet ret("return");
  ret.copy_to_operands(result);
  codet block("block");
  block.copy_to_operands(ret);
  block.location().set("line", "9");
  return block;
}

// What a body made by `body` returns (linking may add empty parameter
// lists to the statements' own "code" types).
exprt returned(const exprt &code)
{
  // The first op0 is the return statement in the block, the second is the expression it returns.
  return code.op0().op0();
}

typet incomplete_array(const typet &subtype)
{
  typet t("incomplete_array");
  t.subtype() = subtype;
  return t;
}

// The size is an expression kept as a named child of the type, hence the cast before the
// assignment.
typet array10()
{
  typet t("array");
  t.subtype() = int_type();
  static_cast<exprt &>(t.add("size")) = int_constant(10);
  return t;
}

// Each test builds units as lists of symbols, links them one after another and reads the merged
// table through get. The table is reset by assigning an empty context to the same object, so ns
// goes on reading the right one. The handler collects messages over several links, which is why
// tests clear it between cases.
class c_link_testt : public printer_testt
{
protected:
  recording_handlert handler;

  // Links the unit into `context` under the module of its symbols.
  bool link(const std::vector<symbolt> &unit, const char *module = "two",
            const replace_symbolt &renamings = replace_symbolt())
  {
    // A unit gets a table of its own, as a separately checked file would, and c_link merges that
    // table into the shared one. The result is true on a conflict and false otherwise, warnings
    // included.
    contextt new_context;
    for(const symbolt &s : unit)
      new_context.add(s);
    return c_link(context, new_context, handler, module, renamings);
  }

  bool link_first(const std::vector<symbolt> &unit) { return link(unit, "one"); }

  const symbolt &get(const char *name)
  {
    const symbolt *s = nullptr;
    EXPECT_FALSE(ns.lookup(name, s)) << name;
    return *s;
  }
};
}

TEST_F(c_link_testt, a_real_initializer_beats_a_tentative_one_from_either_side)
{
  const exprt one = int_constant(1);
  // The first two rows pair a marked zero with a real value, the last two a missing value with a
  // real one, each in both orders.
  const struct
  {
    exprt first, second;
  } cases[] = {
    {zero_initializer(), one},
    {one, zero_initializer()},
    {static_cast<const exprt &>(get_nil_irep()), one},
    {one, static_cast<const exprt &>(get_nil_irep())},
  };
  for(const auto &c : cases)
  {
    // Without the reset, the second case would link onto the c::x that the first one left behind.
    context = contextt();
    handler.messages.clear();
    ASSERT_FALSE(link_first({make_symbol("c::x", "one", int_type(), c.first)}));
    EXPECT_FALSE(link({make_symbol("c::x", "two", int_type(), c.second)}));
    EXPECT_EQ(get("c::x").value, one);
    EXPECT_TRUE(handler.messages.empty());
  }
}

TEST_F(c_link_testt, two_different_initializers_conflict_and_name_both_modules)
{
  ASSERT_FALSE(link_first({make_symbol("c::x", "one", int_type(), int_constant(1))}));
  exprt two = int_constant(2);
  two.location().set("line", "5");
  EXPECT_TRUE(link({make_symbol("c::x", "two", int_type(), two)}));
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 1u);
  EXPECT_EQ(handler.messages[0].text, "error: conflicting initializers for variable `c::x'\n"
                                      "old value: 1\n"
                                      "Module: one\n"
                                      "new value: 2\n"
                                      "Module: two");
  EXPECT_EQ(handler.messages[0].location.get("line"), "5");
  // A refused initialiser leaves the earlier one in place.
  EXPECT_EQ(get("c::x").value, int_constant(1));

  // Equal initializers are no conflict.
  handler.messages.clear();
  // Equality is judged on the value, so repeating 1 passes although 2 was refused.
  EXPECT_FALSE(link({make_symbol("c::x", "three", int_type(), int_constant(1))}));
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(c_link_testt, a_complete_array_type_wins_in_either_order)
{
  const typet incomplete = incomplete_array(int_type());
  for(bool complete_first : {false, true})
  {
    context = contextt();
    ASSERT_FALSE(
      link_first({make_symbol("c::a", "one", complete_first ? array10() : incomplete)}));
    EXPECT_FALSE(link({make_symbol("c::a", "two", complete_first ? incomplete : array10())}));
    // Whichever side comes first, the table ends up with the size 10.
    EXPECT_EQ(get("c::a").type, array10()) << complete_first;
  }

  // Through the arrays' type symbols, as the checker gives them.
  context = contextt();
  // Here the object only refers to c::a$type. Completing the array must therefore change the type
  // symbol and leave the object's reference as it was.
  ASSERT_FALSE(link_first({type_symbol("c::a$type", "one", incomplete),
                           make_symbol("c::a", "one", symbol_type("c::a$type"))}));
  EXPECT_FALSE(link({type_symbol("c::a$type", "two", array10()),
                     make_symbol("c::a", "two", symbol_type("c::a$type"))}));
  EXPECT_EQ(get("c::a$type").type, array10());
  EXPECT_EQ(get("c::a").type, symbol_type("c::a$type"));
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(c_link_testt, functions_declared_here_and_defined_there)
{
  const typet declared = code_type(int_type());
  typet defined = code_type(int_type());
  // The types compare equal with or without this attribute, so only reading it back shows which of
  // the two the linker kept.
  defined.set("#defining_unit", "two"); // a comment: equal types, but visible

  for(bool definition_first : {false, true})
  {
    context = contextt();
    handler.messages.clear();
    const symbolt declaration = make_symbol("c::f", "one", declared);
    const symbolt definition = make_symbol("c::f", "two", defined, body(int_constant(3)));
    ASSERT_FALSE(link_first({definition_first ? definition : declaration}));
    EXPECT_FALSE(link({definition_first ? declaration : definition}));
    EXPECT_EQ(returned(get("c::f").value), int_constant(3));
    // The type must come from the unit with the body, even when the bare declaration is linked
    // later.
    EXPECT_EQ(get("c::f").type.get("#defining_unit"), "two") << definition_first;
    EXPECT_TRUE(handler.messages.empty());
  }
}

TEST_F(c_link_testt, two_bodies_of_one_type_warn_and_the_first_stays)
{
  ASSERT_FALSE(link_first({make_symbol("c::f", "one", code_type(int_type()), body(int_constant(1)))}));
  // Shadowing is only a warning, so the link still succeeds and the second body is dropped.
  EXPECT_FALSE(link({make_symbol("c::f", "two", code_type(int_type()), body(int_constant(2)))}));
  EXPECT_EQ(returned(get("c::f").value), int_constant(1));
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 2u);
  // The module being linked is named first, the one already in the table second.
  EXPECT_EQ(handler.messages[0].text,
            "warning: function `c::f' in module `two' is shadowed by a definition in module `one'");
  EXPECT_TRUE(handler.messages[0].location.is_nil());

  // An inline function keeps its body without a word.
  handler.messages.clear();
  typet inlined = code_type(int_type());
  // Only the first function is marked; that is enough to silence the warning about the second.
  inlined.set("#inlined", "1");
  ASSERT_FALSE(link({make_symbol("c::g", "one", inlined, body(int_constant(1)))}, "one"));
  EXPECT_FALSE(link({make_symbol("c::g", "two", code_type(int_type()), body(int_constant(2)))}));
  EXPECT_EQ(returned(get("c::g").value), int_constant(1));
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(c_link_testt, conflicts_are_errors_with_their_texts)
{
  // Each row holds a first symbol, a second one that cannot be merged with it, and the message
  // expected. The bodies in the first row differ in their parameter lists, which turns the
  // shadowing warning for equal types into an error.
  const struct
  {
    const char *what;
    symbolt first, second;
    const char *text;
  } cases[] = {
    {"two bodies of two types",
     make_symbol("c::f", "one", code_type(int_type()), body(int_constant(1))),
     make_symbol("c::f", "two", code_type(int_type(), {int_type()}), body(int_constant(2))),
     "error: duplicate definition of function `c::f'\nIn module `one' and module `two'"},
    {"function against variable", make_symbol("c::f", "one", code_type(int_type())),
     make_symbol("c::f", "two", int_type()),
     "error: conflicting definition for symbol \"c::f\"\n"
     "old definition: int ()\nModule: one\n"
     "new definition: int\nModule: two"},
    {"variable types", make_symbol("c::v", "one", int_type()),
     make_symbol("c::v", "two", pointer_to(int_type())),
     "error: conflicting definition for variable `c::v'\n"
     "old definition: int\nModule: one\n"
     "new definition: int *\nModule: two"},
    {"typedef against variable", type_symbol("c::t", "one", int_type()),
     make_symbol("c::t", "two", int_type()), "class conflict on symbol `c::t'"},
  };
  for(const auto &c : cases)
  {
    context = contextt();
    handler.messages.clear();
    ASSERT_FALSE(link_first({c.first})) << c.what;
    EXPECT_TRUE(link({c.second})) << c.what;
    // The handler puts the level before each text, so "1: " also checks that the message is an
    // error. Comparing the whole list checks that nothing else was reported.
    ASSERT_EQ(handler.texts(), std::vector<std::string>{std::string("1: ") + c.text}) << c.what;
  }
}

TEST_F(c_link_testt, a_conflicting_tag_is_renamed_and_its_uses_follow)
{
  // The two structures share the tag S but differ in their members, so neither can stand for the
  // other.
  const typet s1 = struct_type("S", {"a"});
  const typet s2 = struct_type("S", {"b", "c"});

  // The object c::x ties the first unit to its own S, and must still do so after the second unit
  // brings another.
  ASSERT_FALSE(link_first({type_symbol("c::tag-S", "one", s1),
                           make_symbol("c::x", "one", symbol_type("c::tag-S"))}));

  // The second unit's S, a pointer to it and a function taking one.
  EXPECT_FALSE(link({type_symbol("c::tag-S", "two", s2),
                     make_symbol("c::p", "two", pointer_to(symbol_type("c::tag-S"))),
                     make_symbol("c::g", "two", code_type(int_type(), {symbol_type("c::tag-S")}))}));
  EXPECT_TRUE(handler.messages.empty());

  EXPECT_EQ(get("c::tag-S").type, s1);
  // The newcomer is the one renamed, by appending "#link" and a counter to its name; the tag
  // already in the table keeps its name.
  EXPECT_EQ(get("c::tag-S#link0").type, s2);
  // The use is rewritten inside a pointer here, and inside a parameter list in the next check.
  EXPECT_EQ(get("c::p").type, pointer_to(symbol_type("c::tag-S#link0")));
  EXPECT_EQ(to_code_type(get("c::g").type).arguments()[0].type(), symbol_type("c::tag-S#link0"));
  // Renaming is limited to the unit being linked, so symbols of the first unit still mean the
  // first S.
  EXPECT_EQ(get("c::x").type, symbol_type("c::tag-S"));

  // A third S: the counter starts again at 0 and skips the taken name.
  EXPECT_FALSE(link({type_symbol("c::tag-S", "three", struct_type("S", {"d"}))}));
  EXPECT_EQ(get("c::tag-S#link1").type, struct_type("S", {"d"}));
}

TEST_F(c_link_testt, an_incomplete_struct_gives_way_to_the_complete_one)
{
  const typet complete = struct_type("S", {"a"});
  for(bool complete_first : {false, true})
  {
    context = contextt();
    const symbolt incomplete = type_symbol("c::tag-S", "x", typet("incomplete_struct"));
    const symbolt full = type_symbol("c::tag-S", "x", complete);
    ASSERT_FALSE(link_first({complete_first ? full : incomplete}));
    EXPECT_FALSE(link({complete_first ? incomplete : full}));
    EXPECT_EQ(get("c::tag-S").type, complete) << complete_first;
    // Completing a structure is no conflict, so no renamed copy may appear.
    EXPECT_EQ(context.symbols.count("c::tag-S#link0"), 0u);
  }
}

TEST_F(c_link_testt, a_static_of_a_module_linked_again_gets_the_next_free_number)
{
  // Builds the same module with a different initial value each time, so that the value later tells
  // which link a counter came from.
  auto unit = [](long initial) {
    symbolt counter = make_symbol("c::m::counter", "m", int_type(), int_constant(initial));
    counter.file_local = true;
    counter.static_lifetime = true;
    // A function that reads the static.
    symbolt reader =
      make_symbol("c::read", "m", code_type(int_type()), body(sym("c::m::counter")));
    return std::vector<symbolt>{counter, reader};
  };

  // The module is linked three times. The first counter keeps its name, the second becomes
  // c::m::counter#-mc-1 and the third c::m::counter#-mc-2, since 1 is taken by then.
  ASSERT_FALSE(link(unit(1), "m"));
  EXPECT_FALSE(link(unit(2), "m")); // warning: read shadowed
  EXPECT_FALSE(link(unit(3), "m"));

  EXPECT_EQ(get("c::m::counter").value, int_constant(1));
  EXPECT_EQ(get("c::m::counter#-mc-1").value, int_constant(2));
  EXPECT_EQ(get("c::m::counter#-mc-2").value, int_constant(3));

  // Uses in the renamed unit's values are rewritten: link a unit whose
  // reader has a name of its own.
  std::vector<symbolt> fourth = unit(4);
  // Index 1 is the reader. Under its old name its body would be shadowed by the first c::read, and
  // the rewritten use could not be seen.
  fourth[1].name = "c::read4";
  EXPECT_FALSE(link(fourth, "m"));
  const exprt &use = get("c::read4").value.op0().op0();
  // Numbers 1 and 2 are in use after the earlier links, so the fourth counter gets 3 and its
  // reader must follow.
  EXPECT_EQ(use.get("identifier"), "c::m::counter#-mc-3");
  // Renaming replaces the identifier and must leave the expression with its type.
  EXPECT_EQ(use.type(), int_type());

  // The first time a module is linked, its statics keep their names.
  EXPECT_FALSE(link({[] {
                       symbolt s = make_symbol("c::k::counter", "k", int_type());
                       s.file_local = true;
                       return s;
                     }()},
                    "k"));
  EXPECT_EQ(context.symbols.count("c::k::counter"), 1u);
}

TEST_F(c_link_testt, the_callers_renamings_apply_and_stay_unchanged)
{
  // The same name is entered in both maps, because uses in types and uses in expressions are
  // looked up separately.
  replace_symbolt renamings;
  renamings.type_map["c::old"] = symbol_type("c::new");
  renamings.expr_map["c::old"] = sym("c::new");

  EXPECT_FALSE(link({make_symbol("c::old", "two", int_type()),
                     make_symbol("c::f", "two", code_type(int_type()), body(sym("c::old")))},
                    "two", renamings));
  // The renaming covers the symbol's own name as well as its uses, so nothing is left under the
  // old one.
  EXPECT_EQ(context.symbols.count("c::old"), 0u);
  EXPECT_EQ(get("c::new").type, int_type());
  EXPECT_EQ(returned(get("c::f").value), sym("c::new"));
  // The linker takes the maps by const reference, and any renaming of its own must not show up in
  // them.
  EXPECT_EQ(renamings.type_map.size(), 1u);
  EXPECT_EQ(renamings.expr_map.size(), 1u);
}

TEST_F(c_link_testt, renamings_that_never_settle_are_refused)
{
  // Two names swapped for each other, and a name replaced by a tree that
  // holds it: the rename passes would never end.
  replace_symbolt swapped;
  // Following these entries turns c::a into c::b and back into c::a without end.
  swapped.type_map["c::a"] = symbol_type("c::b");
  swapped.type_map["c::b"] = symbol_type("c::a");

  replace_symbolt growing;
  // Each pass puts another c::a into the tree: c::a becomes c::a + 1, then (c::a + 1) + 1, and so
  // on.
  growing.expr_map["c::a"] = node("+", {sym("c::a"), int_constant(1)});

  for(const replace_symbolt *renamings : {&swapped, &growing})
  {
    context = contextt();
    handler.messages.clear();
    // The unit both defines and uses c::a, so either set of renamings has something to act on.
    EXPECT_TRUE(link({make_symbol("c::a", "two", int_type()),
                      make_symbol("c::f", "two", code_type(int_type()), body(sym("c::a")))},
                     "two", *renamings));
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_NE(handler.messages[0].text.find("never end"), std::string::npos);
  }

  // A structure that points to itself renames without being refused.
  context = contextt();
  handler.messages.clear();
  ASSERT_FALSE(link_first({type_symbol("c::tag-L", "one", struct_type("L", {"a"}))}));
  typet list = struct_type("L", {"next"});
  // The only member becomes a pointer to the tag being defined. Its tag clashes with the first L,
  // so the definition is renamed while it refers to itself.
  list.add("components").get_sub()[0].add("type") = pointer_to(symbol_type("c::tag-L"));
  EXPECT_FALSE(link({type_symbol("c::tag-L", "two", list)}));
  // This renaming settles after one step, because the new name c::tag-L#link0 has no entry that
  // would replace it again.
  EXPECT_EQ(get("c::tag-L#link0").type.find("components").get_sub()[0].find("type"),
            pointer_to(symbol_type("c::tag-L#link0")));
}

TEST(fix_symbol, walks_to_the_same_trees_as_the_plain_replacement)
{
  // The plain walk adds a missing "type", "components" or "arguments" child
  // wherever it passes; the renaming must give the very same trees and
  // answers, with and without renamings to apply.
  replace_symbolt none;
  replace_symbolt some;
  some.type_map["c::old"] = symbol_type("c::new");
  some.expr_map["c::x"] = sym("c::y");

  // An expression that has no "type" child at all.
  exprt untyped("code");
  untyped.set("statement", "skip");
  typet bare_code("code");
  exprt with_bare_code = sym("c::f", bare_code);
  const typet bare_struct("struct");
  const typet member_renamed = struct_type("S", {"a"});
  // The old name sits under a structure member and a pointer, so the walk has to go down through
  // both to reach it.
  typet deep = member_renamed;
  deep.add("components").get_sub()[0].add("type") = pointer_to(symbol_type("c::old"));

  const std::vector<exprt> exprs = {
    static_cast<const exprt &>(get_nil_irep()),
    untyped,
    body(sym("c::x")),
    body(node("+", {sym("c::z"), int_constant(1)})),
    with_bare_code,
    sym("c::s", bare_struct),
    sym("c::s", deep),
    node("+", {sym("c::z", symbol_type("c::old")), sym("c::x")}),
  };
  const std::vector<typet> types = {int_type(),   bare_code, bare_struct, deep,
                                    symbol_type("c::old"), pointer_to(symbol_type("c::old")),
                                    code_type(int_type(), {symbol_type("c::old")})};

  for(const replace_symbolt *maps : {&none, &some})
  {
    // Runs the plain replacement and the renaming on separate copies with the same maps, then
    // compares both the answer and the resulting tree.
    const auto same_walk = [maps](const auto &tree) {
      replace_symbolt plain = *maps;
      fix_symbolt fix;
      fix.type_map = maps->type_map;
      fix.expr_map = maps->expr_map;
      auto expected = tree, got = tree;
      const bool expected_result = plain.replace(expected);
      EXPECT_EQ(fix.replace(got), expected_result) << tree.pretty();
      EXPECT_TRUE(full_eq(got, expected)) << tree.pretty() << "\n" << got.pretty();
    };
    for(const exprt &e : exprs)
      same_walk(e);
    for(const typet &t : types)
      same_walk(t);
  }

  // Nothing to do: the tree keeps sharing its nodes instead of copying them.
  const exprt typed = node("+", {sym("c::z"), int_constant(1)});
  exprt copy = typed;
  fix_symbolt fix;
  // True means that no name was replaced.
  EXPECT_TRUE(fix.replace(copy));
  // Comparing nodes instead of trees is what proves the sharing, as a copied tree would still
  // compare equal.
  EXPECT_EQ(copy.node(), typed.node());

  // The bare "code" type of every statement comes out as one shared node.
  typet first = bare_code, second = bare_code;
  // Setting an attribute and removing it again gives second a node of its own. Otherwise the two
  // types would share one from the start and the later check would prove nothing.
  second.set("#scratch", "1");
  second.remove("#scratch");
  ASSERT_NE(first.node(), second.node());
  // The missing parameter list is added here, yet the answer is still true, because no name was
  // replaced.
  EXPECT_TRUE(fix.replace(first));
  EXPECT_TRUE(fix.replace(second));
  EXPECT_EQ(first.node(), second.node());
  EXPECT_TRUE(first.find("arguments").is_not_nil());
}

TEST(c_link_type_eq, a_struct_equals_an_incomplete_struct_only_here)
{
  contextt context;
  namespacet ns(context);
  const typet complete = struct_type("S", {"a"});
  const typet incomplete("incomplete_struct");
  EXPECT_TRUE(c_link_type_eq(complete, incomplete, ns));
  EXPECT_TRUE(c_link_type_eq(incomplete, complete, ns));
  // The general comparison keeps the two kinds apart, so the leniency must stay within the
  // linker's own.
  EXPECT_FALSE(base_type_eq(complete, incomplete, ns));
  // Two complete structures with different members remain different even for the linker.
  EXPECT_FALSE(c_link_type_eq(complete, struct_type("S", {"b"}), ns));
}
