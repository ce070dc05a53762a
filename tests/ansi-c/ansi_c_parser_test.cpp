/*
 * Checks the parser's bookkeeping without running its grammar: scopes and their prefixes, the
 * class of a name, and the joining of a specifier type and a declarator into a declaration. Tests
 * build by hand the trees that the scanner and grammar would pass in, give them to new_declaration
 * or convert_declarator, and use lookup to see what the scopes recorded. Names are keyed by base
 * name, tags by "tag-" plus base name, and inner scopes win over outer ones. Tests on the global
 * parser share a fixture that clears it first; the static functions are tested without one.
 */
#include <ansi-c/ansi_c_declaration.h>
#include <ansi-c/ansi_c_parser.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
typedef ansi_c_parsert::id_classt id_classt;

// A name node as the scanner makes it.
irept name_node(const std::string &base_name, const std::string &line = "7")
{
  irept symbol("symbol");
  symbol.set("#base_name", base_name);
  // Only the bare name; the scope prefix, as in "f::1::T", shows up in the declaration's own name.
  symbol.set("identifier", base_name);
  symbol.add("#location").set("line", line);
  return symbol;
}

typet signed_int()
{
  typet t("signedbv");
  t.set("width", 32L);
  return t;
}

// "typedef int" as the specifier reader gathers it.
typet typedef_int()
{
  typet merged("merged_type");
  merged.subtypes().push_back(typet("typedef"));
  merged.subtypes().push_back(signed_int());
  return merged;
}

typet pointer_to(const irept &target)
{
  typet p("pointer");
  p.add("subtype") = target;
  return p;
}

// No tag is set here; new_declaration fills it in from the declared name.
typet struct_type()
{
  typet s("struct");
  s.add("components");
  return s;
}

// Declares `base_name` of the given specifier type into the parser's current
// scope and returns the declaration.
ansi_c_declarationt declare(ansi_c_parsert &parser, const typet &type, const std::string &base_name,
                            bool is_tag = false)
{
  // A new node for each call, because declarators are rewritten in place.
  irept declarator = name_node(base_name);
  exprt dest;
  parser.new_declaration(type, declarator, dest, is_tag, true);
  return to_ansi_c_declaration(dest);
}

class ansi_c_parser_test : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // clear keeps dialect and grammar, so a value left by an earlier test must be overwritten
    // here.
    ansi_c_parser.dialect = ansi_c_parsert::DIALECT_GCC;
    ansi_c_parser.grammar = ansi_c_parsert::LANGUAGE;
    ansi_c_parser.clear();
  }
};

// Opens the scope of function f and its first block, as the grammar does.
void enter_first_block_of_f(ansi_c_parsert &parser)
{
  parser.new_scope("f::");
  // The number comes from the scope of f and must be taken before new_scope makes the block
  // current. It is incremented first, so the first block is 1 and its prefix becomes "f::1::".
  unsigned number = ++parser.current_scope().compound_counter;
  parser.new_scope(std::to_string(number) + "::");
}
}

TEST_F(ansi_c_parser_test, clear_resets_state_but_keeps_grammar_dialect_and_function)
{
  std::istringstream input("x");
  // clear leaves this pointer alone, so it is reset at the end, before the local stream goes away.
  ansi_c_parser.input = &input;
  ansi_c_parser.grammar = ansi_c_parsert::EXPRESSION;
  ansi_c_parser.dialect = ansi_c_parsert::DIALECT_MICROSOFT;
  ansi_c_parser.function = "f";
  ansi_c_parser.filename = "a.c";
  ansi_c_parser.line = 12;
  ansi_c_parser.tag_following = true;
  ansi_c_parser.parenthesis_counter = 3;
  ansi_c_parser.lookahead.push_back('y');
  unsigned index;
  _newstack(ansi_c_parser, index);
  ansi_c_parser.parse_tree.declarations.push_back(ansi_c_declarationt());
  declare(ansi_c_parser, signed_int(), "g");
  ansi_c_parser.new_scope("f::");

  ansi_c_parser.clear();

  // Two scopes were open; the one that remains has an empty prefix and no names, so "g" is gone as
  // well.
  ASSERT_EQ(ansi_c_parser.scopes.size(), 1u);
  EXPECT_EQ(ansi_c_parser.current_scope().prefix, "");
  EXPECT_TRUE(ansi_c_parser.current_scope().name_map.empty());
  EXPECT_EQ(ansi_c_parser.current_scope().compound_counter, 0u);
  EXPECT_TRUE(ansi_c_parser.parse_tree.declarations.empty());
  EXPECT_TRUE(ansi_c_parser.value_stack.empty());
  EXPECT_TRUE(ansi_c_parser.lookahead.empty());
  EXPECT_EQ(ansi_c_parser.line, 0u);
  EXPECT_TRUE(ansi_c_parser.filename.empty());
  EXPECT_FALSE(ansi_c_parser.tag_following);
  EXPECT_EQ(ansi_c_parser.parenthesis_counter, 0u);

  // These four settings survive, so a caller can set them before it calls clear.
  EXPECT_EQ(ansi_c_parser.grammar, ansi_c_parsert::EXPRESSION);
  EXPECT_EQ(ansi_c_parser.dialect, ansi_c_parsert::DIALECT_MICROSOFT);
  EXPECT_EQ(ansi_c_parser.function, "f");
  EXPECT_EQ(ansi_c_parser.input, &input);
  ansi_c_parser.input = nullptr;
}

TEST_F(ansi_c_parser_test, new_scope_prefixes_nest)
{
  enter_first_block_of_f(ansi_c_parser);
  EXPECT_EQ(ansi_c_parser.current_scope().prefix, "f::1::");
  EXPECT_EQ(ansi_c_parser.current_scope().compound_counter, 0u);
  // Block numbers restart in each scope, since a new scope's counter is 0: the first block inside
  // block 1 is again 1.
  ansi_c_parser.new_scope("1::");
  EXPECT_EQ(ansi_c_parser.current_scope().prefix, "f::1::1::");
  EXPECT_EQ(ansi_c_parser.scopes.size(), 4u);
}

TEST_F(ansi_c_parser_test, lookup_of_undeclared_name_leaves_it)
{
  // lookup takes the name by reference and replaces it with the full name when it finds one; an
  // unknown name must come back unchanged.
  std::string name = "x";
  EXPECT_EQ(ansi_c_parser.lookup(name, false), ansi_c_parsert::ID_CLASS_UNKNOWN);
  EXPECT_EQ(name, "x");
  EXPECT_EQ(ansi_c_parser.lookup(name, true), ansi_c_parsert::ID_CLASS_UNKNOWN);
  EXPECT_EQ(name, "x");
}

TEST_F(ansi_c_parser_test, block_object_hides_typedef_only_inside_block)
{
  declare(ansi_c_parser, typedef_int(), "T");

  std::string name = "T";
  EXPECT_EQ(ansi_c_parser.lookup(name, false), ansi_c_parsert::ID_CLASS_TYPEDEF);
  EXPECT_EQ(name, "T");

  enter_first_block_of_f(ansi_c_parser);
  // The block's entry has the same key as the typedef but lies in an inner scope, which is
  // searched first.
  ansi_c_declarationt object = declare(ansi_c_parser, signed_int(), "T");
  EXPECT_EQ(object.get_name(), "f::1::T");

  name = "T";
  EXPECT_EQ(ansi_c_parser.lookup(name, false), ansi_c_parsert::ID_CLASS_SYMBOL);
  EXPECT_EQ(name, "f::1::T");

  ansi_c_parser.scopes.pop_back(); // the grammar closes the block
  // Set back to the bare name, because the last lookup turned it into "f::1::T".
  name = "T";
  EXPECT_EQ(ansi_c_parser.lookup(name, false), ansi_c_parsert::ID_CLASS_TYPEDEF);
  EXPECT_EQ(name, "T");
}

TEST_F(ansi_c_parser_test, tag_is_not_hidden_by_object_of_same_name)
{
  // The tag is entered under "tag-s" and the object under "s", so the inner object cannot hide the
  // outer tag.
  declare(ansi_c_parser, struct_type(), "s", true);
  enter_first_block_of_f(ansi_c_parser);
  declare(ansi_c_parser, signed_int(), "s");

  std::string tag = "s";
  EXPECT_EQ(ansi_c_parser.lookup(tag, true), ansi_c_parsert::ID_CLASS_TAG);
  EXPECT_EQ(tag, "tag-s");

  std::string object = "s";
  EXPECT_EQ(ansi_c_parser.lookup(object, false), ansi_c_parsert::ID_CLASS_SYMBOL);
  EXPECT_EQ(object, "f::1::s");
}

TEST(ansi_c_parser_get_class, classes_of_types)
{
  // The subtypes list exists but has no entry, so there is nothing to look into; the class falls
  // back to symbol.
  typet empty_merged("merged_type");
  empty_merged.add("subtypes");

  // A typedef keyword after other specifiers, under two declarator levels.
  typet late_typedef("merged_type");
  late_typedef.subtypes().push_back(signed_int());
  late_typedef.subtypes().push_back(typet("typedef"));
  typet array("array");
  array.add("subtype") = pointer_to(late_typedef);

  // get_class sees the type alone and follows subtype down to the end, so a function that returns
  // a struct gets the struct's class.
  typet code("code");
  code.add("subtype") = struct_type();

  const struct
  {
    const char *what;
    typet type;
    id_classt expected;
  } cases[] = {
    {"pointer to typedef int", pointer_to(typedef_int()), ansi_c_parsert::ID_CLASS_TYPEDEF},
    {"array of pointers, typedef last", array, ansi_c_parsert::ID_CLASS_TYPEDEF},
    {"struct", struct_type(), ansi_c_parsert::ID_CLASS_TAG},
    {"union", typet("union"), ansi_c_parsert::ID_CLASS_TAG},
    {"enum", typet("c_enum"), ansi_c_parsert::ID_CLASS_TAG},
    {"function returning struct", code, ansi_c_parsert::ID_CLASS_TAG},
    {"merged_type without subtypes", empty_merged, ansi_c_parsert::ID_CLASS_SYMBOL},
    {"int", signed_int(), ansi_c_parsert::ID_CLASS_SYMBOL},
    {"pointer to int", pointer_to(signed_int()), ansi_c_parsert::ID_CLASS_SYMBOL},
  };

  for(const auto &c : cases)
    EXPECT_EQ(ansi_c_parsert::get_class(c.type), c.expected) << c.what;
}

TEST(ansi_c_parser_convert_declarator, chains_end_in_name_or_abstract_end)
{
  // int *p[3]: array of 3 of pointer to the name
  irept declarator("array");
  declarator.set("size", 3L);
  declarator.add("subtype") = pointer_to(name_node("p"));
  irept identifier;
  // The name at the end of the chain moves into identifier and int takes its place: array,
  // pointer, name becomes array, pointer, int.
  ansi_c_parsert::convert_declarator(declarator, signed_int(), identifier);
  EXPECT_EQ(identifier, name_node("p"));
  typet expected("array");
  expected.set("size", 3L);
  expected.add("subtype") = pointer_to(signed_int());
  EXPECT_EQ(declarator, expected);

  // The root itself is the name: the declarator becomes exactly the type.
  irept root = name_node("x");
  ansi_c_parsert::convert_declarator(root, typedef_int(), identifier);
  EXPECT_EQ(root, typedef_int());
  EXPECT_EQ(identifier.get("#base_name"), "x");

  // Abstract declarator "*".
  irept abstract = pointer_to(get_nil_irep());
  // A name from an earlier call must not survive: with no name in the chain, identifier becomes
  // nil.
  identifier = name_node("stale");
  ansi_c_parsert::convert_declarator(abstract, signed_int(), identifier);
  EXPECT_TRUE(identifier.is_nil());
  EXPECT_EQ(abstract, pointer_to(signed_int()));

  // Only the last subtype of a merged_type is followed.
  irept merged("merged_type");
  merged.add("subtypes").get_sub().push_back(name_node("first"));
  merged.add("subtypes").get_sub().push_back(pointer_to(name_node("last")));
  ansi_c_parsert::convert_declarator(merged, signed_int(), identifier);
  EXPECT_EQ(identifier.get("#base_name"), "last");
  EXPECT_EQ(merged.find("subtypes").get_sub()[0], name_node("first"));
  EXPECT_EQ(merged.find("subtypes").get_sub()[1], pointer_to(signed_int()));
}

TEST(ansi_c_parser_convert_declarator, malformed_chain_throws_instead_of_stopping)
{
  irept no_subtype("pointer"); // a level whose subtype is missing
  // The chain ends in int, which is neither a name nor the nil end.
  irept ends_in_type = pointer_to(signed_int());
  irept empty_merged("merged_type");

  for(irept *declarator : {&no_subtype, &ends_in_type, &empty_merged})
  {
    irept identifier;
    try
    {
      ansi_c_parsert::convert_declarator(*declarator, signed_int(), identifier);
      ADD_FAILURE() << "no error for " << declarator->pretty();
    }
    catch(const std::string &message)
    {
      // rfind from position 0 can match only at the start, so the text after the prefix may vary.
      EXPECT_EQ(message.rfind("malformed declarator", 0), 0u) << message;
    }
  }
}

TEST_F(ansi_c_parser_test, declaration_fields_for_typedef_and_abstract_declarator)
{
  ansi_c_declarationt type_name = declare(ansi_c_parser, typedef_int(), "T");
  EXPECT_EQ(type_name.type(), typedef_int());
  EXPECT_EQ(type_name.get_base_name(), "T");
  EXPECT_EQ(type_name.get_name(), "T");
  EXPECT_EQ(type_name.location().get("line"), "7");
  EXPECT_TRUE(type_name.value().is_nil());
  EXPECT_TRUE(type_name.get_is_type());
  EXPECT_TRUE(type_name.get_is_typedef());
  EXPECT_TRUE(type_name.get_is_global());

  // An abstract declarator inside a function: nothing named, nothing entered.
  ansi_c_parser.new_scope("f::");
  irept declarator = pointer_to(get_nil_irep());
  exprt dest("junk");
  ansi_c_parser.new_declaration(signed_int(), declarator, dest, false, true);
  const ansi_c_declarationt &abstract = to_ansi_c_declaration(dest);
  EXPECT_EQ(abstract.type(), pointer_to(signed_int()));
  EXPECT_TRUE(abstract.get_base_name().empty());
  EXPECT_TRUE(abstract.get_name().empty());
  EXPECT_FALSE(abstract.get_is_global());
  EXPECT_FALSE(abstract.get_is_type());
  // Nothing is entered although put_into_scope was true, because there is no name.
  EXPECT_TRUE(ansi_c_parser.current_scope().name_map.empty());
}

TEST_F(ansi_c_parser_test, block_tag_names_by_dialect)
{
  // GCC keeps a tag in the block that declares it, as "f::1::tag-s"; Microsoft moves it to file
  // scope as "tag-s" and marks it global.
  for(ansi_c_parsert::dialectt dialect :
      {ansi_c_parsert::DIALECT_GCC, ansi_c_parsert::DIALECT_MICROSOFT})
  {
    ansi_c_parser.dialect = dialect;
    ansi_c_parser.clear();
    enter_first_block_of_f(ansi_c_parser);

    ansi_c_declarationt tag = declare(ansi_c_parser, struct_type(), "s", true);
    EXPECT_EQ(tag.type().get("tag"), "s");
    EXPECT_TRUE(tag.get_is_type());
    EXPECT_FALSE(tag.get_is_typedef());

    const bool microsoft = dialect == ansi_c_parsert::DIALECT_MICROSOFT;
    EXPECT_EQ(tag.get_name(), microsoft ? "tag-s" : "f::1::tag-s");
    EXPECT_EQ(tag.get_is_global(), microsoft);
    // The map key is "tag-s" in both dialects; the prefix is part of the declared name, not of the
    // key.
    EXPECT_EQ(ansi_c_parser.scopes.front().name_map.count("tag-s"), microsoft ? 1u : 0u);
    EXPECT_EQ(ansi_c_parser.current_scope().name_map.count("tag-s"), microsoft ? 0u : 1u);

    // Found from the block either way, under the name the declaration got.
    std::string name = "s";
    EXPECT_EQ(ansi_c_parser.lookup(name, true), ansi_c_parsert::ID_CLASS_TAG);
    EXPECT_EQ(name, tag.get_name());
  }
}

TEST_F(ansi_c_parser_test, redeclared_key_keeps_first_class)
{
  declare(ansi_c_parser, typedef_int(), "T");
  // The second entry under a key already in the scope is dropped, so lookup still reports a
  // typedef.
  ansi_c_declarationt second = declare(ansi_c_parser, signed_int(), "T");
  EXPECT_FALSE(second.get_is_typedef()); // the declaration itself is as written
  std::string name = "T";
  EXPECT_EQ(ansi_c_parser.lookup(name, false), ansi_c_parsert::ID_CLASS_TYPEDEF);

  // Without put_into_scope nothing is entered.
  irept declarator = name_node("u");
  exprt dest;
  ansi_c_parser.new_declaration(signed_int(), declarator, dest, false, false);
  EXPECT_EQ(to_ansi_c_declaration(dest).get_name(), "u");
  name = "u";
  EXPECT_EQ(ansi_c_parser.lookup(name, false), ansi_c_parsert::ID_CLASS_UNKNOWN);
}

TEST_F(ansi_c_parser_test, scope_print)
{
  declare(ansi_c_parser, typedef_int(), "T");
  ansi_c_parser.new_scope("f::");
  std::ostringstream out;
  ansi_c_parser.scopes.front().print(out);
  ansi_c_parser.current_scope().print(out);
  // Classes are printed as numbers, and 2 is ID_CLASS_TYPEDEF here, so renumbering the classes
  // changes this text. A scope without names prints its prefix line alone.
  EXPECT_EQ(out.str(), "Prefix: \n  ID: T CLASS: 2\nPrefix: f::\n");
}
