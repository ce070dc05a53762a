/*
 * Exercises C's implicit conversions: the yes-or-no check on two types, the rewriting of an
 * expression to a given type, and the arithmetic conversions that bring operands to a common type.
 * The check and the free functions return true for a refusal, so EXPECT_FALSE stands for success;
 * tests that hold a c_typecastt read its errors and warnings lists instead. Expressions are
 * converted in place, so tests keep a copy wherever the result is compared with the original. For
 * the arithmetic rules the compiler itself supplies the expected types, once the configured widths
 * match the host's.
 */
#include <ansi-c/c_typecast.h>

#include "c_conversion_test_util.h"

#include <util/expr_util.h>

#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// The return type is a named sub-tree of the code type, so a pointer to this type is unequal to a
// pointer to a bare code type, and the function pointer case below needs a cast.
typet code_returning(const typet &return_type)
{
  typet t("code");
  static_cast<typet &>(t.add("return_type")) = return_type;
  return t;
}

// An empty list gives an empty string, which the tables use for no message; two texts come out as
// "a, b", in list order.
std::string joined(const std::list<std::string> &texts)
{
  std::string result;
  for(const std::string &t : texts)
    result += (result.empty() ? "" : ", ") + t;
  return result;
}

class c_typecast_testt : public c_conversion_testt
{
};
}

// Rows are sources, columns targets, both in the order of `types`; 'y' is
// a permitted conversion. Targets differ from the sources of the same kind
// (other widths, element types, members) so that equality does not decide.
TEST_F(c_typecast_testt, permission_table)
{
  typet other_struct = struct_type("T", {"m"});
  const std::vector<std::pair<typet, typet>> types = {
    {typet("natural"), typet("natural")},
    {typet("integer"), typet("integer")},
    {typet("real"), typet("real")},
    {typet("rational"), typet("rational")},
    {typet("bool"), typet("bool")},
    {bv_type("unsignedbv", 16), bv_type("unsignedbv", 32)},
    {bv_type("signedbv", 16), bv_type("signedbv", 32)},
    {typet("c_enum"), typet("c_enum")},
    {typet("incomplete_c_enum"), typet("incomplete_c_enum")},
    {float_bits(32, 23), float_bits(64, 52)},
    {bv_type("fixedbv", 32), bv_type("fixedbv", 64)},
    {typet("complex"), typet("complex")},
    {pointer_to(int_type()), pointer_to(float_bits(32, 23))},
    {struct_type("S", {}), other_struct},
  };
  // nat int real rat bool ubv sbv enum ienum flt fix cplx ptr struct
  const char *const rows[] = {
    "yyy.yyy..y.y..", // natural
    ".yy.yyy..yyyy.", // integer
    "..y.y....yyy..", // real
    "...yy....yyy..", // rational
    ".yy.yyyy.yy.y.", // bool
    ".yyyyyyyyyy.y.", // unsignedbv
    ".yyyyyyyyyy.y.", // signedbv
    ".yyyyyyyyyy.y.", // c_enum
    ".yyyyyyyyyy.y.", // incomplete_c_enum
    ".yyyyyy..yy...", // floatbv
    ".yyyyyy..yy...", // fixedbv
    "...........y..", // complex
    "....yyy.......", // pointer to int
    "..............", // struct
  };

  // Both indices run over `types`, so each row string needs exactly one character per entry, 14
  // now, and a new type needs a new row and a new column at the same position.
  for(std::size_t r = 0; r < types.size(); r++)
  {
    for(std::size_t c = 0; c < types.size(); c++)
    {
      const bool permitted = rows[r][c] == 'y';
      // The check returns true when it refuses, hence the negation: rows[0][3] is '.', so natural
      // to rational has to return true.
      EXPECT_EQ(check_c_implicit_typecast(types[r].first, types[c].second), !permitted)
        << describe(types[r].first) << " to " << describe(types[c].second);
    }
  }

  // Pointers and arrays: by their element types.
  const typet int_ptr = pointer_to(int_type());
  const typet void_ptr = pointer_to(typet("empty"));
  const typet float_ptr = pointer_to(float_bits(32, 23));
  // Array length plays no part: int[3] to int[4] passes although the lengths differ, and int[3] to
  // float[3] fails although they agree. A void pointer passes in either direction.
  struct pointer_caset
  {
    typet src, dest;
    bool permitted;
  } pointer_cases[] = {
    {int_ptr, pointer_to(int_type()), true},
    {int_ptr, void_ptr, true},
    {void_ptr, float_ptr, true},
    {int_ptr, float_ptr, false},
    {array_of(int_type(), 3), int_ptr, true},
    {array_of(int_type(), 3), array_of(int_type(), 4), true},
    {array_of(int_type(), 3), array_of(float_bits(32, 23), 3), false},
    {int_ptr, array_of(int_type(), 4), true},
    {float_ptr, array_of(int_type(), 4), false},
    {array_of(int_type(), 3), bv_type("unsignedbv", 64), true},
    {array_of(int_type(), 3), float_bits(32, 23), false},
  };
  for(const pointer_caset &c : pointer_cases)
  {
    EXPECT_EQ(check_c_implicit_typecast(c.src, c.dest), !c.permitted)
      << describe(c.src) << " to " << describe(c.dest);
  }
}

TEST_F(c_typecast_testt, conversions_to_a_given_type)
{
  const typet int_ptr = pointer_to(int_type());
  const typet s = struct_type("S", {"m"});
  exprt located_zero = int_constant(0);
  located_zero.location().set("line", "3");

  struct caset
  {
    const char *name;
    exprt expr;
    typet dest;
    // Tells the three outcomes apart: "symbol" when the expression was left without a cast,
    // "typecast" when one was put around it, "constant" when a value was folded or turned into a
    // null pointer.
    const char *result_id;
    std::string result_type;
    const char *warnings;
  } cases[] = {
    {"null from int", located_zero, int_ptr, "constant", "pointer -> signedbv 32", ""},
    {"null from unsigned", int_constant(0, uint_type()), int_ptr, "constant",
     "pointer -> signedbv 32", ""},
    {"int to pointer", sym("x"), int_ptr, "typecast", "pointer -> signedbv 32", ""},
    {"non-zero constant to pointer", int_constant(5), int_ptr, "typecast",
     "pointer -> signedbv 32", ""},
    {"struct pointer to int pointer", sym("p", pointer_to(s)), int_ptr, "typecast",
     "pointer -> signedbv 32", "incompatible pointer types"},
    {"void pointer to int pointer", sym("p", pointer_to(typet("empty"))), int_ptr, "typecast",
     "pointer -> signedbv 32", ""},
    {"int pointer to void pointer", sym("p", int_ptr), pointer_to(typet("empty")), "typecast",
     "pointer -> empty", ""},
    {"int pointer to float pointer", sym("p", int_ptr), pointer_to(float_bits(32, 23)),
     "typecast", "pointer -> floatbv 32", ""},
    {"const int pointer to int pointer", sym("p", pointer_to(qualified(int_type(), "#constant"))),
     int_ptr, "symbol", "pointer -> signedbv 32", "disregarding const"},
    {"volatile int pointer to int pointer",
     sym("p", pointer_to(qualified(int_type(), "#volatile"))), int_ptr, "symbol",
     "pointer -> signedbv 32", "disregarding volatile"},
    {"const struct pointer to int pointer", sym("p", pointer_to(qualified(s, "#constant"))),
     int_ptr, "typecast", "pointer -> signedbv 32",
     "incompatible pointer types, disregarding const"},
    {"function pointers", sym("f", pointer_to(typet("code"))),
     pointer_to(code_returning(int_type())), "typecast", "pointer -> code", ""},
    {"int to int", sym("x"), int_type(), "symbol", "signedbv 32", ""},
    {"int to unsigned", sym("x"), uint_type(), "typecast", "unsignedbv 32", ""},
    {"constant folded", int_constant(5), uint_type(), "constant", "unsignedbv 32", ""},
    {"int to bool", sym("x"), typet("bool"), "typecast", "bool", ""},
  };

  for(caset &c : cases)
  {
    // A new converter for each case, because its lists accumulate: with a shared one, the struct
    // pointer's warning would turn up again in the cases after it.
    c_typecastt typecast(ns);
    exprt expr = c.expr;
    typecast.implicit_typecast(expr, c.dest);
    EXPECT_EQ(expr.id(), c.result_id) << c.name;
    EXPECT_EQ(describe(expr.type()), c.result_type) << c.name;
    EXPECT_EQ(joined(typecast.warnings), c.warnings) << c.name;
    EXPECT_TRUE(typecast.errors.empty()) << c.name;
  }
}

TEST_F(c_typecast_testt, null_pointer_and_array_decay_build_the_expected_trees)
{
  const typet int_ptr = pointer_to(int_type());

  // The zero is replaced, its location with it.
  exprt zero = int_constant(0);
  // Set so that the later check can see the location go; without it, finding none would prove
  // nothing.
  zero.location().set("line", "3");
  EXPECT_FALSE(c_implicit_typecast(zero, int_ptr, ns));
  EXPECT_EQ(zero.get("value"), "NULL");
  EXPECT_EQ(zero.type(), int_ptr);
  EXPECT_TRUE(zero.find("#location").is_nil());
  EXPECT_FALSE(zero.has_operands());

  // A zero of a type outside the integers is no null pointer constant.
  exprt false_value = exprt("constant", typet("bool"));
  false_value.set("value", "false");
  // The conversion is still permitted, as bool to pointer is in the table; it just must not take
  // the null pointer path.
  EXPECT_FALSE(c_implicit_typecast(false_value, int_ptr, ns));
  EXPECT_NE(false_value.get("value"), "NULL");

  // Decay builds the address of element 0, so a becomes address_of(index(a, 0)). That already has
  // type pointer to int, the target, and no cast goes on top.
  exprt array = sym("a", array_of(int_type(), 3));
  EXPECT_FALSE(c_implicit_typecast(array, int_ptr, ns));
  ASSERT_EQ(array.id(), "address_of");
  EXPECT_EQ(array.type(), int_ptr);
  ASSERT_EQ(array.operands().size(), 1u);
  const exprt &index = array.op0();
  ASSERT_EQ(index.id(), "index");
  EXPECT_EQ(index.type(), int_type());
  ASSERT_EQ(index.operands().size(), 2u);
  EXPECT_EQ(index.op0().get("identifier"), "a");
  EXPECT_TRUE(index.op1().is_zero());
  EXPECT_EQ(index.op1().type(), index_type());

  // To another element type the decayed array is cast.
  exprt array2 = sym("a", array_of(int_type(), 3));
  EXPECT_FALSE(c_implicit_typecast(array2, pointer_to(typet("empty")), ns));
  ASSERT_EQ(array2.id(), "typecast");
  EXPECT_EQ(array2.op0().id(), "address_of");
}

TEST_F(c_typecast_testt, refused_conversions_leave_the_expression_unchanged)
{
  struct caset
  {
    exprt expr;
    typet dest;
  } cases[] = {
    {sym("s", struct_type("S", {"m"})), int_type()},
    {sym("f", float_bits(32, 23)), pointer_to(int_type())},
    {sym("n", typet("natural")), pointer_to(int_type())},
    {sym("r", typet("real")), typet("rational")},
    {sym("b", typet("bool")), typet("natural")},
    {sym("e", typet("empty")), int_type()},
  };
  for(caset &c : cases)
  {
    c_typecastt typecast(ns);
    exprt expr = c.expr;
    typecast.implicit_typecast(expr, c.dest);
    EXPECT_EQ(joined(typecast.errors), "implicit conversion not permitted") << describe(c.dest);
    EXPECT_TRUE(typecast.warnings.empty());
    EXPECT_TRUE(expr.full_eq(c.expr)) << describe(c.expr.type());

    exprt again = c.expr;
    EXPECT_TRUE(c_implicit_typecast(again, c.dest, ns));
    EXPECT_TRUE(check_c_implicit_typecast(c.expr.type(), c.dest, ns));
  }

  // The same three-argument check has to let permitted pairs through, an integer to a pointer and
  // an array that decays, or the refusals above would prove little.
  EXPECT_FALSE(check_c_implicit_typecast(int_type(), pointer_to(int_type()), ns));
  EXPECT_FALSE(check_c_implicit_typecast(array_of(int_type(), 3), pointer_to(int_type()), ns));

  // The lists only grow.
  c_typecastt typecast(ns);
  // The one variable can be used twice because a refusal leaves it a struct; the second call then
  // adds a second entry instead of replacing the first.
  exprt s = sym("s", struct_type("S", {"m"}));
  typecast.implicit_typecast(s, int_type());
  typecast.implicit_typecast(s, int_type());
  EXPECT_EQ(typecast.errors.size(), 2u);
}

TEST_F(c_typecast_testt, symbol_types_are_followed_with_their_own_qualifiers)
{
  typet const_int = qualified(int_type(), "#constant");
  typet name = type_symbol("c::T", const_int);

  c_typecastt typecast(ns);
  EXPECT_TRUE(typecast.follow_with_qualifiers(name).find("#constant").is_nil());
  typet volatile_name = qualified(name, "#volatile");
  // Following swaps the name for signedbv 32 and puts the name's own volatile on it, while the
  // const of the type behind it is dropped.
  typet followed = typecast.follow_with_qualifiers(volatile_name);
  EXPECT_EQ(describe(followed), "signedbv 32");
  EXPECT_EQ(followed.get("#volatile"), "1");
  EXPECT_TRUE(followed.find("#constant").is_nil());
  // Any other type comes back as it is.
  EXPECT_TRUE(typecast.follow_with_qualifiers(const_int).full_eq(const_int));

  // Converted through the name: a value of the named type needs no cast.
  exprt x = sym("x", qualified(name, "#constant"));
  EXPECT_FALSE(c_implicit_typecast(x, int_type(), ns));
  EXPECT_EQ(x.id(), "symbol");

  // A typedef of a struct is refused as the struct is.
  typet s = type_symbol("c::S", struct_type("S", {"m"}));
  exprt v = sym("v", s);
  EXPECT_TRUE(c_implicit_typecast(v, int_type(), ns));
  EXPECT_EQ(v.type(), s);

  // A name the table lacks passes the namespace's text through.
  typet missing("symbol");
  missing.set("identifier", "c::missing");
  exprt m = sym("m", missing);
  try
  {
    // The lookup failure leaves the call as a std::string exception, not as a refusal by return
    // value, so a caller has to be ready to catch it.
    c_implicit_typecast(m, int_type(), ns);
    ADD_FAILURE() << "no exception";
  }
  catch(const std::string &text)
  {
    EXPECT_EQ(text, "identifier c::missing not found");
  }
}

namespace
{
// Maps a host type to the tree the converter uses for it. The digits of a floating-point type
// count the implicit leading bit, which is not stored, hence the subtraction: float has 24 digits
// and gives float_bits(32, 23), double has 53 and gives float_bits(64, 52).
template <typename T>
typet host_type()
{
  // Has to come first: bool is unsigned to the type traits and would otherwise end up as an
  // unsignedbv in the last branch.
  if constexpr(std::is_same_v<T, bool>)
    return typet("bool");
  else if constexpr(std::is_floating_point_v<T>)
    return float_bits(sizeof(T) * 8, std::numeric_limits<T>::digits - 1);
  else
    return bv_type(std::is_signed_v<T> ? "signedbv" : "unsignedbv", sizeof(T) * 8);
}

template <typename... Ts>
struct type_listt
{
};

// Used for rows and columns alike, these 14 types give 196 ordered pairs. Plain char is listed
// besides signed and unsigned char because C++ treats it as a third type.
typedef type_listt<bool, char, signed char, unsigned char, short, unsigned short, int, unsigned,
                   long, unsigned long, long long, unsigned long long, float, double>
  host_typest;

// The operand keeps its tree when it has the common type already, else it
// is cast to it.
void expect_converted(const exprt &before, const exprt &after, const typet &expected,
                      const std::string &what)
{
  EXPECT_EQ(describe(after.type()), describe(expected)) << what;
  // Decided by tree, not by host type: where long and long long both have 64 bits they give the
  // same tree, so mixing them needs no cast on either side.
  if(before.type() == expected)
    EXPECT_TRUE(after.full_eq(before)) << what;
  else
    EXPECT_EQ(after.id(), "typecast") << what;
}

template <typename A, typename B>
void check_pair(const namespacet &ns)
{
  // The compiler works out the common type without evaluating the sum; bool with bool gives int,
  // for example, so both operands are expected to be cast.
  typedef decltype(A() + B()) resultt;
  exprt a = sym("a", host_type<A>()), b = sym("b", host_type<B>());
  exprt a0 = a, b0 = b;
  EXPECT_FALSE(c_implicit_typecast_arithmetic(a, b, ns));
  const std::string what = describe(a0.type()) + " with " + describe(b0.type());
  expect_converted(a0, a, host_type<resultt>(), what);
  expect_converted(b0, b, host_type<resultt>(), what);
}

template <typename A, typename... Bs>
void check_row(const namespacet &ns, type_listt<Bs...>)
{
  (check_pair<A, Bs>(ns), ...);

  // Integer promotion of one operand.
  c_typecastt typecast(ns);
  exprt a = sym("a", host_type<A>());
  const exprt a0 = a;
  typecast.implicit_typecast_arithmetic(a);
  // Unary plus makes the compiler apply integer promotion alone: char becomes int, while float
  // stays float and its tree must come back unchanged.
  expect_converted(a0, a, host_type<decltype(+A())>(),
                   "promotion of " + describe(a0.type()));
}

template <typename... As>
void check_all(const namespacet &ns, type_listt<As...> list)
{
  (check_row<As>(ns, list), ...);
}
}

// The usual arithmetic conversions agree with the compiler's own for a data
// model of the host's widths.
TEST_F(c_typecast_testt, arithmetic_conversions_agree_with_the_host)
{
  // The expected types take their widths from sizeof, so the configured model has to agree before
  // check_all runs, or long would be looked for at the wrong width.
  config.ansi_c.char_width = 8 * sizeof(char);
  config.ansi_c.short_int_width = 8 * sizeof(short);
  config.ansi_c.int_width = 8 * sizeof(int);
  config.ansi_c.long_int_width = 8 * sizeof(long);
  config.ansi_c.long_long_int_width = 8 * sizeof(long long);
  // Fixed numbers, so the host's float and double must have 32 and 64 bits; long double is not
  // among host_typest and is not compared here.
  config.ansi_c.single_width = 32;
  config.ansi_c.double_width = 64;
  config.ansi_c.long_double_width = 128;
  config.ansi_c.char_is_unsigned = std::is_unsigned_v<char>;
  check_all(ns, host_typest());
}

TEST_F(c_typecast_testt, arithmetic_conversions_of_pointers_and_other_types)
{
  const typet int_ptr = pointer_to(int_type());
  const typet void_ptr = pointer_to(typet("empty"));
  typet unsigned_name = type_symbol("c::u", uint_type());

  struct caset
  {
    const char *name;
    exprt a, b;
    const char *a_id, *b_id; // the ids after the conversion
    std::string a_type, b_type;
  } cases[] = {
    {"void pointer with int pointer", sym("p", void_ptr), sym("q", int_ptr), "typecast", "symbol",
     "pointer -> signedbv 32", "pointer -> signedbv 32"},
    {"int pointer with void pointer", sym("q", int_ptr), sym("p", void_ptr), "symbol", "typecast",
     "pointer -> signedbv 32", "pointer -> signedbv 32"},
    {"pointer with int", sym("q", int_ptr), sym("x"), "symbol", "symbol",
     "pointer -> signedbv 32", "signedbv 32"},
    {"array with int", sym("a", array_of(int_type(), 2)), sym("x"), "address_of", "symbol",
     "pointer -> signedbv 32", "signedbv 32"},
    {"struct with int", sym("s", struct_type("S", {"m"})), sym("x"), "symbol", "symbol",
     "struct", "signedbv 32"},
    {"wider than long long", sym("w", bv_type("signedbv", 256)), sym("x"), "symbol", "symbol",
     "signedbv 256", "signedbv 32"},
    {"typedef name ranks as its type", sym("u", unsigned_name), sym("x"), "symbol", "typecast",
     "symbol", "unsignedbv 32"},
    {"enum with char", sym("e", typet("c_enum")), sym("c", bv_type("signedbv", 8)), "typecast",
     "typecast", "signedbv 32", "signedbv 32"},
    {"rational with double", sym("r", typet("rational")), sym("d", float_bits(64, 52)), "symbol",
     "typecast", "rational", "rational"},
  };

  for(caset &c : cases)
  {
    exprt a = c.a, b = c.b;
    // False even where nothing can be converted: a struct or a 256-bit integer next to an int
    // leaves both operands as they are and is not reported here.
    EXPECT_FALSE(c_implicit_typecast_arithmetic(a, b, ns)) << c.name;
    EXPECT_EQ(a.id(), c.a_id) << c.name;
    EXPECT_EQ(b.id(), c.b_id) << c.name;
    EXPECT_EQ(describe(a.type()), c.a_type) << c.name;
    EXPECT_EQ(describe(b.type()), c.b_type) << c.name;
  }

  c_typecastt typecast(ns);
  EXPECT_EQ(typecast.get_c_type(unsigned_name), c_typecastt::RANK_UNSIGNED_INT);
  EXPECT_EQ(typecast.get_c_type(void_ptr), c_typecastt::RANK_VOID_POINTER);
  EXPECT_EQ(typecast.get_c_type(typet("incomplete_array")), c_typecastt::RANK_POINTER);
  EXPECT_EQ(typecast.get_c_type(bv_type("fixedbv", 64)), c_typecastt::RANK_DOUBLE);
  // A width beyond 32 bits does not wrap to a narrow one.
  typet huge("unsignedbv");
  // This is 2^32 + 8: cut to 32 bits it would be 8 and look like a char, so the width has to be
  // read in a wider type.
  huge.set("width", "4294967304");
  EXPECT_EQ(typecast.get_c_type(huge), c_typecastt::RANK_OTHER);
  EXPECT_EQ(typecast.get_c_type(typet("real")), c_typecastt::RANK_REAL);
}

TEST_F(c_typecast_testt, listed_conversions_in_the_32_bit_model)
{
  struct caset
  {
    // Both operands must end with type `common`. Range decides the sign: 64-bit signed holds all
    // 32-bit unsigned values, so that pair stays signed, whereas 32-bit signed with 32-bit
    // unsigned becomes unsigned.
    typet a, b, common;
  } cases[] = {
    {bv_type("signedbv", 32), bv_type("unsignedbv", 32), uint_type()},
    {bv_type("signedbv", 64), float_bits(32, 23), float_type()},
    {typet("bool"), typet("bool"), int_type()},
    // unsigned short promotes to int, as in C.
    {bv_type("unsignedbv", 16), bv_type("unsignedbv", 16), int_type()},
    {bv_type("signedbv", 64), bv_type("unsignedbv", 32), long_long_int_type()},
    {typet("c_enum"), bv_type("unsignedbv", 64), long_long_uint_type()},
  };
  for(caset &c : cases)
  {
    exprt a = sym("a", c.a), b = sym("b", c.b);
    c_implicit_typecast_arithmetic(a, b, ns);
    EXPECT_EQ(a.type(), c.common) << describe(c.a) << " with " << describe(c.b);
    EXPECT_EQ(b.type(), c.common) << describe(c.a) << " with " << describe(c.b);
  }
}

TEST_F(c_typecast_testt, a_folded_cast_keeps_the_measured_type)
{
  exprt size = int_constant(4, uint_type());
  // Records on the constant which type was measured, here int, while the constant itself has the
  // unsigned type of the size.
  size.set("#c_sizeof_type", int_type());

  exprt converted = size;
  EXPECT_FALSE(c_implicit_typecast(converted, long_long_int_type(), ns));
  EXPECT_EQ(converted.id(), "constant");
  // Equality passes although only the left side carries #c_sizeof_type, so the attribute needs the
  // separate check that follows.
  EXPECT_EQ(converted, int_constant(4, long_long_int_type()));
  EXPECT_EQ(converted.find("#c_sizeof_type"), int_type());

  // Through the arithmetic conversions too.
  exprt a = size, b = sym("l", long_long_int_type());
  // b is long long already, so the common type is long long and a alone is folded to it.
  c_implicit_typecast_arithmetic(a, b, ns);
  EXPECT_EQ(a, int_constant(4, long_long_int_type()));
  EXPECT_EQ(a.find("#c_sizeof_type"), int_type());

  // A constant that no sizeof made gets no such attribute.
  exprt plain = int_constant(4, uint_type());
  c_implicit_typecast(plain, long_long_int_type(), ns);
  EXPECT_EQ(plain, int_constant(4, long_long_int_type()));
  EXPECT_TRUE(plain.find("#c_sizeof_type").is_nil());

  // A negative value folds with the target's wrap-around.
  exprt minus_one = int_constant(-1);
  c_implicit_typecast(minus_one, uint_type(), ns);
  // -1 becomes 2^32 - 1 = 4294967295, the value modulo the 32-bit range of the target.
  EXPECT_EQ(minus_one, from_integer(4294967295u, uint_type()));
}
