/*
 * Checks small C units and compares the initial values left in the symbol table, and the messages
 * given on the way, with expected text. check() parses and converts a unit, runs the type checker
 * into an emptied table and returns the recorded messages, an empty string meaning there were
 * none. The lookup and dump helpers then read that table, so they are called after check() and
 * before the next one replaces its contents. Errors and warnings both appear in the returned text,
 * told apart by their level.
 */
#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_parse.h>
#include <ansi-c/ansi_c_typecheck.h>

#include "c_conversion_test_util.h"
#include "recording_handler.h"

#include <util/arith_tools.h>

#include <string>

namespace
{
class initializer_testt : public c_conversion_testt
{
protected:
  recording_handlert handler;
  ansi_c_parse_treet parse_tree;

  // Parses, converts and checks the text into a fresh table; "level: text
  // @line" per message, "" when there is none.
  std::string check(const std::string &text)
  {
    contextt fresh;
    // The previous unit's symbols end up in `fresh` and are destroyed on return, so a reference
    // from symbol() is valid only until the next check().
    context.swap(fresh);
    EXPECT_FALSE(ansi_c_parse_file(text, "main.c", handler, parse_tree)) << text;
    EXPECT_FALSE(ansi_c_convert(parse_tree, "m", handler)) << text;
    // Cleared after parsing and conversion, so only what the type checker reports is compared.
    handler.messages.clear();
    ansi_c_typecheck(parse_tree, context, "m", handler);
    std::string texts;
    // Messages are joined by line breaks with none after the last, so a single message compares
    // equal to a plain string.
    for(const recording_handlert::messaget &m : handler.messages)
      texts += (texts.empty() ? "" : "\n") + std::to_string(m.level) + ": " + m.text + " @" +
               m.location.get("line").as_string();
    return texts;
  }

  const symbolt &symbol(const char *name)
  {
    const auto it = context.symbols.find(name);
    if(it == context.symbols.end())
    {
      ADD_FAILURE() << "no symbol " << name;
      // Static, so the returned reference stays valid and the test can go on after the failure has
      // been recorded.
      static const symbolt none;
      return none;
    }
    return it->second;
  }

  // A compact text of an initial value: arrays in [], structures in {},
  // a union as {.member=value}, "array_of(v)", scalars as C.
  std::string dump(const exprt &value)
  {
    // The length test for the comma works because the opening bracket is a single character: any
    // longer text already holds an element.
    auto list = [&](const char *open, const char *close) {
      std::string text = open;
      for(const exprt &op : value.operands())
        text += (text.size() > 1 ? "," : "") + dump(op);
      return text + close;
    };
    // An array value has the same id as a scalar constant, so the type has to be examined before
    // the scalar case at the end is reached.
    if(value.id() == "constant" && value.type().id() == "array")
      return list("[", "]");
    if(value.id() == "struct")
      return list("{", "}");
    // A union value holds one operand and the name of the member it belongs to.
    if(value.id() == "union")
      return "{." + value.get("component_name").as_string() + "=" + dump(value.op0()) + "}";
    // A single operand stands for every element, so the text does not show how many there are.
    if(value.id() == "array_of")
      return "array_of(" + dump(value.op0()) + ")";
    if(value.is_nil())
      return "nil";
    return c(value);
  }

  // The value of a symbol and its type as C.
  std::string value_of(const char *name)
  {
    const symbolt &s = symbol(name);
    return dump(s.value) + " : " + c(s.type);
  }
};
}

TEST_F(initializer_testt, brace_lists_fill_arrays_structures_and_unions)
{
  // Lists may leave out inner braces: in `flat`, 1 and 2 fill the first row and 3 and 4 the
  // second. Members and elements left over become zero, as in `nested`, where {1} gives [1,0].
  EXPECT_EQ(check("struct s { int i; int a[2]; };\n"
                  "union u { int i; float f; };\n"
                  "int padded[4] = {1, 2};\n"
                  "int sized[] = {1, 2, 3};\n"
                  "int flat[2][2] = {1, 2, 3, 4};\n"
                  "int nested[2][2] = {{1}, {3, 4}};\n"
                  "struct s elided = {1, 2, 3};\n"
                  "struct s rows[2] = {1, 2, 3, {4, {5}}};\n"
                  "union u one = {5};\n"
                  "struct b { int a:3; int :5; int c; } bits = {1, 2};\n"),
            "");
  EXPECT_EQ(value_of("c::padded"), "[1,2,0,0] : int [4]");
  // The missing size is taken from the number of elements and written back to the symbol's type.
  EXPECT_EQ(value_of("c::sized"), "[1,2,3] : int [3]");
  EXPECT_EQ(value_of("c::flat"), "[[1,2],[3,4]] : int [2] [2]");
  EXPECT_EQ(value_of("c::nested"), "[[1,0],[3,4]] : int [2] [2]");
  EXPECT_EQ(value_of("c::elided"), "{1,[2,3]} : struct s");
  // The unnamed bit-field takes no element.
  EXPECT_EQ(dump(symbol("c::bits").value), "{1,0,2}");
  // Both forms are mixed here. The first structure takes 1, 2 and 3 from the outer list, and {4,
  // {5}} fills the second, with its array padded to [5,0].
  EXPECT_EQ(value_of("c::rows"), "[{1,[2,3]},{4,[5,0]}] : struct s [2]");
  EXPECT_EQ(dump(symbol("c::one").value), "{.i=5}");
}

TEST_F(initializer_testt, string_literals_spread_over_character_arrays)
{
  // The terminating zero is stored where there is room and dropped without a message where there
  // is none, as C allows for `exact`.
  EXPECT_EQ(check("char ten[10] = \"ab\";\n"
                  "char sized[] = \"ab\";\n"
                  "char exact[2] = \"ab\";\n"
                  "struct t { char c[4]; int n; } named = { .n = 1, .c = \"xy\" };\n"
                  "char rows[2][3] = { \"ab\", \"c\" };\n"
                  "struct p { char name[4]; int age; } person = { \"bob\", 3 };\n"
                  "char braced[] = { \"ab\" };\n"
                  "char *pointers[2] = { \"ab\" };\n"),
            "");
  EXPECT_EQ(dump(symbol("c::ten").value), "['a','b',0,0,0,0,0,0,0,0]");
  // Two letters and the terminator give the open array its size of 3.
  EXPECT_EQ(value_of("c::sized"), "['a','b',0] : signed char [3]");
  EXPECT_EQ(dump(symbol("c::exact").value), "['a','b']");
  // The designators come in the opposite order, yet the value follows the order of declaration.
  EXPECT_EQ(dump(symbol("c::named").value), "{['x','y',0,0],1}");
  // Inside a brace list, a literal initializes a whole character array.
  EXPECT_EQ(dump(symbol("c::rows").value), "[['a','b',0],['c',0,0]]");
  // The literal fills just the four characters of `name`, terminator included, and 3 goes on to
  // `age`.
  EXPECT_EQ(dump(symbol("c::person").value), "{['b','o','b',0],3}");
  EXPECT_EQ(value_of("c::braced"), "['a','b',0] : signed char [3]");
  // A pointer element takes the literal as it is.
  EXPECT_EQ(dump(symbol("c::pointers").value), "[&\"ab\"[0],NULL]");
}

TEST_F(initializer_testt, designated_lists_fill_members_by_name)
{
  EXPECT_EQ(check("struct s { int a; int b; int c; };\n"
                  "struct s named = { .b = 2, .a = 1 };\n"
                  "struct s twice = { .a = 1, .a = 5 };\n"
                  "struct s none = {};\n"
                  "struct s list[2] = { { .c = 3 }, 4 };\n"),
            "");
  EXPECT_EQ(dump(symbol("c::named").value), "{1,2,0}");
  // A later designator for the same member replaces the earlier value, without a message.
  EXPECT_EQ(dump(symbol("c::twice").value), "{5,0,0}");
  EXPECT_EQ(dump(symbol("c::none").value), "{0,0,0}");
  // After the braced first element the bare 4 starts the second structure at its first member, and
  // the rest is zero.
  EXPECT_EQ(dump(symbol("c::list").value), "[{0,0,3},{4,0,0}]");
}

TEST_F(initializer_testt, static_objects_without_initializer_get_zero_values)
{
  EXPECT_EQ(check("struct s { int a; char *p; };\n"
                  "union u { int *p; int i; };\n"
                  "struct later;\n"
                  "int i;\n"
                  "struct s st;\n"
                  "union u un;\n"
                  "int arr[3];\n"
                  "int *ptr;\n"
                  "struct later incomplete;\n"
                  "int __ZANTHEK_constant_infinity_x;\n"),
            "");
  EXPECT_EQ(dump(symbol("c::i").value), "0");
  // The flag marks the value as a zero supplied by the checker.
  EXPECT_TRUE(symbol("c::i").value.get_bool("#zero_initializer"));
  EXPECT_EQ(dump(symbol("c::st").value), "{0,NULL}");
  // The zero goes to the first member, `p`, so it is a null pointer and not an integer.
  EXPECT_EQ(dump(symbol("c::un").value), "{.p=NULL}");
  // The elements are not written out one by one here, unlike for an array with an empty brace
  // list.
  EXPECT_EQ(dump(symbol("c::arr").value), "array_of(0)");
  EXPECT_EQ(symbol("c::ptr").value.get("value"), "NULL");
  // No size is known for this type, so the object is left without a value, and without a message.
  EXPECT_TRUE(symbol("c::incomplete").value.is_nil());
  // It is declared as an int just like `i`, so its name alone keeps it from being zeroed.
  EXPECT_TRUE(symbol("c::__ZANTHEK_constant_infinity_x").value.is_nil());
}

TEST_F(initializer_testt, initializers_that_do_not_fit_their_object_are_refused)
{
  const std::string types = "struct s { int a; };\n"
                            "struct o { int a; };\n"
                            "union u { int i; };\n"
                            "struct later;\n"
                            "int n;\n"
                            "struct s sv;\n"
                            "struct o ov;\n";
  struct caset
  {
    const char *declaration; // at line 8
    const char *message;
  } cases[] = {
    {"int v[n] = {1};", "1: array size `n' is not a constant @8"},
    {"int big[2000000] = {1};", "1: array size `2000000' is probably too large @8"},
    {"struct later l = {1};", "1: type `struct later' is still incomplete -- cannot initialize @8"},
    {"union u d = { .i = 1 };", "1: designated initializers cannot initialize `union ' @8"},
    {"struct s str = \"ab\";", "1: string constants cannot initialize struct types @8"},
    {"struct s other = ov;", "1: invalid initializer @8"},
    {"int a[2] = sv;", "1: invalid initializer @8"},
    {"struct s x = { .b = 1 };", "1: failed to find component `b' @8"},
    {"int x = { .a = 1 };", "1: designated initializers cannot initialize `int' @8"},
  };
  for(const caset &c : cases)
  {
    EXPECT_EQ(check(types + c.declaration + "\n"), c.message) << c.declaration;
  }

  // The same structure type is taken as it is; the limit is inclusive.
  EXPECT_EQ(check(types + "struct s same = sv;\nchar most[1000000] = {1};\n"), "");
  // The value stays a reference to the other object and is not split into members.
  EXPECT_EQ(dump(symbol("c::same").value), "sv");
  // The elements are really stored, one operand each, right up to the permitted size.
  EXPECT_EQ(symbol("c::most").value.operands().size(), 1000000u);
}

TEST_F(initializer_testt, elements_beyond_the_object_are_reported_once_per_list)
{
  EXPECT_EQ(check("int a[2] = {1, 2,\n 3, 4};\n"
                  "int rows[2][2] = {{1, 2,\n 5}, {3}};\n"
                  "char s[2] = \"abc\";\n"
                  "struct s { int a; int b[2]; } elided = {1, 2, 3,\n 4};\n"
                  "int open[] = {1, 2, 3};\n"),
            "2: excess elements in initializer @2\n"
            "2: excess elements in initializer @4\n"
            "2: excess elements in initializer @5\n"
            "2: excess elements in initializer @7");
  // The elements that fit are kept.
  EXPECT_EQ(dump(symbol("c::a").value), "[1,2]");
  EXPECT_EQ(dump(symbol("c::rows").value), "[[1,2],[3,0]]");
  // Here a letter is lost and not just the terminator, which is why this literal is reported while
  // "ab" in two characters is not.
  EXPECT_EQ(dump(symbol("c::s").value), "['a','b']");
  EXPECT_EQ(dump(symbol("c::elided").value), "{1,[2,3]}");
}

TEST_F(initializer_testt, members_without_zero_value_are_reported)
{
  // An array whose size is not a constant has no zero value.
  const std::string types = "int n;\n"
                            "struct v { int k; int a[n]; };\n"
                            "union w { int a[n]; int k; };\n";
  const std::pair<const char *, const char *> cases[] = {
    {"struct v x = { .k = 1 };", "1: failed to initialize type int [n] for struct padding @2"},
    {"struct v x = { 1 };", "1: failed to initialize type int [n] for struct padding @2"},
    {"union w x = {};", "1: failed to initialize type union  for union padding @3"},
    {"struct v x;", "1: failed to zero-initialize symbol `x' with type `struct v' @4"},
  };
  for(const auto &[declaration, message] : cases)
    EXPECT_EQ(check(types + declaration + "\n"), message) << declaration;
}

TEST_F(initializer_testt, empty_lists_zero_fill_aggregates_and_refuse_scalars)
{
  EXPECT_EQ(check("struct s { int a; int b[2]; };\n"
                  "struct s x = {};\n"
                  "int z[3] = {};\n"
                  "struct s rows[2] = { {}, { 1 } };\n"
                  "int grid[2][2] = { {}, { 5 } };\n"),
            "");
  // The array is a member the empty list left out, so it is padded in the compact form. In `z` the
  // list belongs to the array itself, and its elements are written out.
  EXPECT_EQ(dump(symbol("c::x").value), "{0,array_of(0)}");
  EXPECT_EQ(dump(symbol("c::z").value), "[0,0,0]");
  EXPECT_EQ(dump(symbol("c::rows").value), "[{0,array_of(0)},{1,array_of(0)}]");
  // An empty inner list fills one row and uses up its place, so 5 lands in the second row.
  EXPECT_EQ(dump(symbol("c::grid").value), "[[0,0],[5,0]]");

  // In `m` the third pair of braces reaches a scalar, which is why it is refused although empty
  // lists are accepted for the rows. `e` has no size to pass on, so `b` cannot get one.
  const std::pair<const char *, const char *> cases[] = {
    {"int a[2] = { {}, 1 };\n", "1: empty initializer list cannot initialize scalar type `int' @1"},
    {"int k;\nint x = {};\n", "1: empty initializer list cannot initialize scalar type `int' @2"},
    {"int m[1][1] = { { {} } };\n",
     "1: empty initializer list cannot initialize scalar type `int' @1"},
    {"extern int e[];\nint b[] = e;",
     "1: array without size `int []' cannot be initialized from an expression of the same type @2"},
  };
  for(const auto &[text, message] : cases)
    EXPECT_EQ(check(text), message) << text;
}

TEST_F(initializer_testt, scalars_and_enumeration_constants)
{
  EXPECT_EQ(check("enum e { A, B = A + 2 };\n"
                  "char converted = 300;\n"
                  "int braced = {7};\n"
                  "int extra = {1,\n 2};\n"),
            "2: excess elements in initializer @5");
  // The enumerator's value `A + 2` has been reduced to a constant, and its name carries the "m"
  // given to the conversion, unlike the global objects.
  const exprt &b = symbol("c::m::B").value;
  EXPECT_TRUE(b.is_constant());
  EXPECT_EQ(b.type().id(), "c_enum");
  mp_integer n;
  // to_integer() returns true when it cannot convert, so false is the good outcome.
  EXPECT_FALSE(to_integer(b, n));
  EXPECT_EQ(n, 2);
  // Converted to the declared type.
  EXPECT_EQ(dump(symbol("c::converted").value), "44");
  // 300 does not fit in 8 bits and is reduced to 300 - 256 = 44. The stored constant itself has
  // the narrow type, with no cast left around it.
  EXPECT_EQ(symbol("c::converted").value.type(), bv_type("signedbv", 8));
  EXPECT_EQ(dump(symbol("c::braced").value), "7");
  EXPECT_EQ(dump(symbol("c::extra").value), "1");
}
