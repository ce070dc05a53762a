/*
 * Checks how the C type checker rewrites a type in place and what it reports when it refuses one.
 * Tests build types by hand as trees and normally pass them to check(), which runs typecheck_type
 * inside typecheck_main and returns the reported messages as one text. Symbols, renamings and the
 * failure state belong to the fixture, so they carry over from one check to the next within a
 * test. Since the checker stays failed after an error, accepted types have to come before refused
 * ones. Results are compared through describe(), single attributes of the changed tree, or the
 * message text with its line.
 */
#include <ansi-c/ansi_c_typecheck.h>

#include "c_conversion_test_util.h"
#include "recording_handler.h"

#include <util/expr_util.h>
#include <util/simplify_expr.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A checker that checks one type, or runs one action, inside the error
// handling of a whole check. The expression checks it needs are stood in
// for: a symbol takes its declared type, a bit-field width is simplified.
class test_checkert : public ansi_c_typecheckt
{
public:
  test_checkert(ansi_c_parse_treet &_parse_tree, contextt &_context, message_handlert &handler)
    : ansi_c_typecheckt(_parse_tree, _context, "m", handler)
  {
  }

  // Must be set before typecheck_main runs, since calling an empty std::function throws. It stays
  // set afterwards, so a lambda that captures a local by reference must be replaced before the
  // next run.
  std::function<void()> action;

  void typecheck() override { action(); }

  // Looks at the outermost node alone: a symbol must be known to lookup, and other expressions
  // keep the type they were built with.
  void typecheck_expr(exprt &expr) override
  {
    if(expr.id() == "symbol")
      expr.type() = lookup(expr.get("identifier")).type;
  }

  void make_constant_index(exprt &expr) override { simplify(expr, *this); }

  void rename(const char *from, const char *to) { id_rename_map[from] = to; }
};

class typecheck_type_testt : public c_conversion_testt
{
protected:
  // Declared before checker because members are built in this order and the constructor of checker
  // takes references to both.
  ansi_c_parse_treet parse_tree;
  recording_handlert handler;
  test_checkert checker{parse_tree, context, handler};

  // Checks the type in place; the messages of the check, "" when none.
  std::string check(typet &type)
  {
    handler.messages.clear();
    checker.action = [&] { checker.typecheck_type(type); };
    const bool failed = checker.typecheck_main();
    std::string texts;
    for(const recording_handlert::messaget &m : handler.messages)
      texts += (texts.empty() ? "" : "\n") + m.text + " @" + m.location.get("line").as_string();
    // A message and a failure must go together here. A type that merely causes a warning therefore
    // cannot go through this method, nor can an accepted type after a refused one, because the
    // failure persists while the messages are cleared.
    EXPECT_EQ(failed, !texts.empty()) << texts;
    return texts;
  }

  void add_variable(const char *name, const typet &type)
  {
    add_symbol(name, name, type, false);
  }
};

irept argument(const typet &type, const char *identifier = "", const char *line = "")
{
  irept a("argument");
  static_cast<typet &>(a.add("type")) = type;
  a.set("#identifier", identifier);
  if(*line != 0)
    a.add("#location").set("line", line);
  return a;
}

// An empty vector still creates the arguments node, so int f() is a list with no entries, unlike
// int f(void), whose single entry has type empty.
typet code(const typet &return_type, const std::vector<irept> &arguments)
{
  typet t("code");
  static_cast<typet &>(t.add("return_type")) = return_type;
  irept &list = t.add("arguments");
  for(const irept &a : arguments)
    list.get_sub().push_back(a);
  return t;
}

irept member(const char *name, const typet &type)
{
  irept c("component");
  c.set("name", name);
  static_cast<typet &>(c.add("type")) = type;
  return c;
}

typet compound(const char *id, const std::vector<irept> &members)
{
  typet t(id);
  irept &list = t.add("components");
  for(const irept &m : members)
    list.get_sub().push_back(m);
  return t;
}

std::string member_names(const typet &type)
{
  std::string names;
  for(const irept &c : type.find("components").get_sub())
    names += (names.empty() ? "" : " ") + c.get("name").as_string();
  return names;
}

// The line belongs to the bit-field itself and differs from the line given to the size, so a
// message shows which of the two it points at: a width error names the line of the size, a wrong
// base type names this one.
typet bitfield(const typet &subtype, const exprt &size, const char *line = "4")
{
  typet t("c_bitfield");
  t.subtype() = subtype;
  static_cast<exprt &>(t.add("size")) = size;
  t.add("#location").set("line", line);
  return t;
}

// Builds just the reference. Unlike type_symbol it adds nothing to the context, so it can name
// symbols that are missing or that have to be renamed first.
typet symbol_type(const char *identifier, const char *line = "")
{
  typet t("symbol");
  t.set("identifier", identifier);
  if(*line != 0)
    t.add("#location").set("line", line);
  return t;
}
}

// An absent parameter list gets ellipsis set, while a single void entry is removed and leaves an
// empty list without ellipsis.
TEST_F(typecheck_type_testt, parameter_lists)
{
  typet no_list = code(int_type(), {});
  EXPECT_EQ(check(no_list), "");
  EXPECT_EQ(no_list.find("arguments").get("ellipsis"), "1");

  typet void_list = code(int_type(), {argument(typet("empty"))});
  EXPECT_EQ(check(void_list), "");
  EXPECT_TRUE(void_list.find("arguments").get_sub().empty());
  EXPECT_TRUE(void_list.find("arguments").get("ellipsis").empty());

  // Arrays are passed as pointers; names and the return type are checked.
  typet qualified_array = array_of(int_type(), 10);
  qualified_array.set("#constant", "1");
  const typet name = type_symbol("c::T", long_int_type());
  // Marked as a macro, the name is replaced by its type. Here that is long, 32 bits wide in this
  // configuration, hence signedbv 32 for the third parameter and the return type.
  context.symbols.find("c::T")->second.is_macro = true;
  typet arrays = code(name, {argument(qualified_array), argument(typet("incomplete_array")),
                             argument(name)});
  EXPECT_EQ(check(arrays), "");
  const irept::subt &args = arrays.find("arguments").get_sub();
  ASSERT_EQ(args.size(), 3u);
  const typet &first = static_cast<const typet &>(args[0].find("type"));
  EXPECT_EQ(describe(first), "pointer -> signedbv 32");
  // The size and the qualifier belong to the array and must not be left behind on the pointer.
  EXPECT_TRUE(first.find("size").is_nil());
  EXPECT_TRUE(first.find("#constant").is_nil());
  EXPECT_EQ(args[1].find("type").id(), "pointer");
  EXPECT_EQ(describe(static_cast<const typet &>(args[2].find("type"))), "signedbv 32");
  EXPECT_EQ(describe(static_cast<const typet &>(arrays.find("return_type"))), "signedbv 32");
}

// An old-style parameter carries the placeholder type KnR in the list and takes its real type from
// its symbol. Traced for a: c::f::a is renamed to c::m::f::a, whose symbol holds int[3], and that
// array then becomes a pointer to int.
TEST_F(typecheck_type_testt, old_style_parameters)
{
  add_variable("c::m::f::a", array_of(int_type(), 3));
  add_variable("c::m::f::k", typet("KnR"));
  checker.rename("c::f::a", "c::m::f::a");

  typet knr = code(int_type(), {argument(typet("KnR"), "c::f::a", "2")});
  EXPECT_EQ(check(knr), "");
  const irept &a = knr.find("arguments").get_sub()[0];
  EXPECT_EQ(a.get("#identifier"), "c::m::f::a");
  EXPECT_EQ(describe(static_cast<const typet &>(a.find("type"))), "pointer -> signedbv 32");
  // The parameter's symbol is adjusted too.
  EXPECT_EQ(context.symbols.find("c::m::f::a")->second.type.id(), "pointer");

  // A parameter named in the list but never declared is an int, with a warning.
  typet undeclared = code(int_type(), {argument(typet("KnR"), "c::m::f::k", "7")});
  // check() expects a failure whenever there is a message, so the warning is tested by running the
  // checker directly.
  handler.messages.clear();
  checker.action = [&] { checker.typecheck_type(undeclared); };
  EXPECT_FALSE(checker.typecheck_main());
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_NE(handler.messages[0].text.find("defaults to int"), std::string::npos);
  EXPECT_EQ(handler.messages[0].location.get("line"), "7");
  EXPECT_EQ(describe(static_cast<const typet &>(undeclared.find("arguments").get_sub()[0].find("type"))),
            "signedbv 32");
  EXPECT_EQ(context.symbols.find("c::m::f::k")->second.type, int_type());

  // The first argument has no identifier at all; the second has one, but no symbol was added under
  // it.
  struct caset
  {
    irept arg;
    const char *message;
  } cases[] = {
    {argument(typet("KnR"), "", "5"), "failed to find identifier for K&R function argument @5"},
    {argument(typet("KnR"), "c::m::f::b", "6"), "failed to find K&R function argument symbol @6"},
  };
  for(caset &c : cases)
  {
    typet t = code(int_type(), {c.arg});
    EXPECT_EQ(check(t), c.message);
  }
}

// A size is converted to int or unsigned int according to its own signedness: the 16-bit signed
// c::n gives signedbv 32, the 8-bit unsigned c::u gives unsignedbv 32.
TEST_F(typecheck_type_testt, array_sizes)
{
  add_variable("c::n", bv_type("signedbv", 16));
  add_variable("c::u", bv_type("unsignedbv", 8));

  // An empty message means the size is accepted, and nullptr marks the case whose conversion error
  // is spelled out in the loop. With 4-byte elements, 1073741823 of them take 4294967292 bytes,
  // which a 32-bit size_t can hold, while 1073741824 take 4294967296, one more than its largest
  // value. The checks must see the value before it is cut to 32 bits: 4294967296 would become 0
  // and -4294967295 would become 1, and both would pass.
  struct caset
  {
    const char *name;
    exprt size;
    const char *message;
    std::string size_type;
    bool constant;
  } cases[] = {
    {"int constant", int_constant(10), "", "signedbv 32", true},
    {"zero", int_constant(0), "", "signedbv 32", true},
    {"unsigned constant", int_constant(10, uint_type()), "", "unsignedbv 32", true},
    {"long long constant", int_constant(10, long_long_int_type()), "", "signedbv 32", true},
    {"variable", sym("c::n", bv_type("signedbv", 16)), "", "signedbv 32", false},
    {"unsigned variable", sym("c::u", bv_type("unsignedbv", 8)), "", "unsignedbv 32", false},
    {"largest object", int_constant(1073741823), "", "signedbv 32", true},
    {"negative", located(int_constant(-1), "9"),
     "array size must not be negative, but got -1 @9", "", true},
    {"not an integer", located(sym("c::s", struct_type("S", {"m"})), "8"), nullptr, "", false},
    // A size that the int width cannot hold would be cut; one that makes
    // the object larger than size_t can count has no sizeof.
    {"object beyond size_t", located(int_constant(1073741824), "7"), "array too large @7", "",
     true},
    {"count beyond the int width",
     located(int_constant(4294967296, bv_type("unsignedbv", 64)), "7"), "array too large @7",
     "", true},
    {"negative beyond the int width",
     located(int_constant(-4294967295, bv_type("signedbv", 64)), "7"),
     "array size must not be negative, but got -4294967295 @7", "", true},
  };
  add_variable("c::s", struct_type("S", {"m"}));

  for(caset &c : cases)
  {
    typet array = array_of(int_type(), c.size);
    const std::string messages = check(array);
    if(c.message == nullptr)
    {
      EXPECT_EQ(messages, "conversion from `struct S' to `int': implicit conversion not permitted @8")
        << c.name;
      continue;
    }
    EXPECT_EQ(messages, c.message) << c.name;
    if(*c.message != 0)
      continue;
    const exprt &size = static_cast<const exprt &>(array.find("size"));
    EXPECT_EQ(describe(size.type()), c.size_type) << c.name;
    EXPECT_EQ(size.is_constant(), c.constant) << c.name;
  }
}

TEST_F(typecheck_type_testt, members_flexible_arrays_and_anonymous_members)
{
  typet flexible = compound("struct", {member("x", int_type()),
                                       member("y", typet("incomplete_array"))});
  static_cast<typet &>(flexible.add("components").get_sub()[1].add("type")).subtype() =
    int_type();
  EXPECT_EQ(check(flexible), "");
  const typet &y = static_cast<const typet &>(flexible.find("components").get_sub()[1].find("type"));
  EXPECT_EQ(y.id(), "array");
  EXPECT_EQ(static_cast<const exprt &>(y.find("size")), gen_zero(int_type()));

  // struct { int a; struct { int b; union { int c; }; int : 2; }; int : 3; int d; }
  const typet inner_union = compound("union", {member("c", int_type())});
  const typet inner = compound("struct", {member("b", int_type()), member("", inner_union),
                                          member("", bitfield(int_type(), int_constant(2)))});
  const typet tag = type_symbol("c::tag-I", inner);
  typet outer = compound("struct", {member("a", int_type()), member("", tag),
                                    member("", bitfield(int_type(), int_constant(3))),
                                    member("d", int_type())});
  EXPECT_EQ(check(outer), "");
  // b and c move into the outer struct at the place of the unnamed member that held them. One
  // counter serves both levels: the inner 2-bit field is met first and gets 0, the outer 3-bit
  // field gets 1.
  EXPECT_EQ(member_names(outer), "a b c $anon_member0 $anon_member1 d");

  // Unnamed bit-fields in a union are named by the same counter.
  typet u = compound("union", {member("", bitfield(int_type(), int_constant(3))),
                               member("b", int_type()),
                               member("", bitfield(int_type(), int_constant(2)))});
  EXPECT_EQ(check(u), "");
  // The numbering starts again at 0 for this new type.
  EXPECT_EQ(member_names(u), "$anon_member0 b $anon_member1");

  // An unnamed zero-width bit-field leaves no member; a named one is refused.
  typet gap = compound("struct", {member("a", bitfield(uint_type(), int_constant(3))),
                                  member("", bitfield(uint_type(), int_constant(0))),
                                  member("b", bitfield(uint_type(), int_constant(2)))});
  EXPECT_EQ(check(gap), "");
  EXPECT_EQ(member_names(gap), "a b");
  typet named_gap = compound("struct", {member("a", bitfield(uint_type(), int_constant(0)))});
  EXPECT_NE(check(named_gap).find("bit field size too small"), std::string::npos);
}

// A member of a struct or union still being declared would give a type of
// infinite size once the declaration completes.
TEST_F(typecheck_type_testt, members_of_incomplete_type_are_refused)
{
  const auto tagged = [](const char *id, const char *tag) {
    typet t(id);
    t.set("tag", tag);
    return t;
  };
  const typet incomplete = type_symbol("c::tag-s", tagged("incomplete_struct", "s"));
  const typet incomplete_union = type_symbol("c::tag-u", tagged("incomplete_union", "u"));
  const typet complete = type_symbol("c::tag-t", compound("struct", {member("x", int_type())}));
  const auto located_member = [](const char *name, const typet &type) {
    irept m = member(name, type);
    m.add("#location").set("line", "5");
    return m;
  };
  // A pointer has a known size whatever it points to, so it is accepted. An array is as incomplete
  // as its elements, so the message names the whole array type, struct s [2].
  const struct
  {
    const char *name;
    typet member_type;
    const char *message; // how it begins
  } cases[] = {
    // (accepted ones first: the checker stays failed after an error)
    {"pointer to incomplete struct", pointer_to(incomplete), ""},
    {"complete struct", complete, ""},
    {"incomplete struct", incomplete, "field `b' has incomplete type `struct s' @5"},
    // (the printer shows no incomplete union by name)
    {"incomplete union", incomplete_union, "field `b' has incomplete type `"},
    {"array of incomplete structs", array_of(incomplete, 2),
     "field `b' has incomplete type `struct s [2]' @5"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    typet s = compound("struct", {member("a", int_type()), located_member("b", c.member_type)});
    const std::string messages = check(s);
    // An empty prefix would match every text, so accepted cases need a full comparison. For the
    // others, rfind from position 0 matches at the start alone.
    if(*c.message == 0)
      EXPECT_EQ(messages, "");
    else
      EXPECT_EQ(messages.rfind(c.message, 0), 0u) << messages;
  }
}

TEST_F(typecheck_type_testt, bit_fields)
{
  add_variable("c::w", int_type());
  const typet character = bv_type("signedbv", 8);
  const typet enumeration = bv_type("c_enum", 32);

  // An accepted bit-field becomes its base type with the given width. That width may equal the one
  // of the base type, as 32 for int, but not exceed it, as 9 for the 8-bit character.
  struct caset
  {
    typet type;
    const char *result; // a description, or the message
  } cases[] = {
    {bitfield(uint_type(), int_constant(5)), "unsignedbv 5"},
    {bitfield(int_type(), int_constant(32)), "signedbv 32"},
    {bitfield(enumeration, int_constant(3)), "c_enum 3"},
    {bitfield(int_type(), located(int_constant(0), "5")), "bit field size too small @5"},
    {bitfield(character, located(int_constant(9), "6")), "bit field size too large @6"},
    {bitfield(int_type(), located(sym("c::w"), "7")), "failed to convert bit field width @7"},
    {bitfield(bv_type("floatbv", 32), int_constant(3), "8"),
     "Bit-field with non-integer type: float @8"},
  };
  for(caset &c : cases)
  {
    // check() rewrites its argument, so it gets a copy and the table keeps the original.
    typet type = c.type;
    const std::string messages = check(type);
    EXPECT_EQ(messages.empty() ? describe(type) : messages, c.result);
  }
}

TEST_F(typecheck_type_testt, typeof_and_type_symbols)
{
  add_variable("c::p", pointer_to(int_type()));
  add_variable("c::v", int_type());
  const typet name = type_symbol("c::T", uint_type());
  // As a macro c::T is replaced by its type, whereas c::tag-S is not marked and stays a symbol.
  context.symbols.find("c::T")->second.is_macro = true;
  type_symbol("c::tag-S", struct_type("S", {"m"}));
  // Both symbols are stored with type empty but come out as integer and rational, so the
  // identifier decides and not the stored type.
  add_symbol("c::__ZANTHEK_integer", "__ZANTHEK_integer", typet("empty"), true);
  add_symbol("c::__ZANTHEK_rational", "__ZANTHEK_rational", typet("empty"), true);
  checker.rename("c::old", "c::T");

  typet of_expression("type_of");
  static_cast<exprt &>(of_expression.add("subtype")) = sym("c::p");
  // The flag tells the two forms of typeof apart: with it the subtree is an expression whose type
  // is taken, without it the subtree is itself a type.
  of_expression.set("#is_expression", "1");
  typet of_type("type_of");
  of_type.subtype() = pointer_to(name);

  struct caset
  {
    typet type;
    const char *result;
  } cases[] = {
    {of_expression, "pointer -> signedbv 32"},
    {of_type, "pointer -> unsignedbv 32"},
    {name, "unsignedbv 32"},
    {symbol_type("c::old"), "unsignedbv 32"},
    {symbol_type("c::tag-S"), "symbol"},
    {symbol_type("c::__ZANTHEK_integer"), "integer"},
    {symbol_type("c::__ZANTHEK_rational"), "rational"},
    {symbol_type("c::missing", "3"), "type symbol `c::missing' not found @3"},
    {symbol_type("c::v", "4"), "expected type symbol @4"},
    {pointer_to(symbol_type("c::missing", "5")), "type symbol `c::missing' not found @5"},
  };
  for(caset &c : cases)
  {
    typet type = c.type;
    const std::string messages = check(type);
    EXPECT_EQ(messages.empty() ? describe(type) : messages, c.result);
  }
}
