/*
 * Checks exact rational arithmetic: reading constants and option texts into rationalt, computing
 * with them, and writing them back. Most tables compare a result as printed by operator<<, which
 * pins both value and normal form: lowest terms, a denominator that is not negative, and no
 * denominator printed when it is 1. The reading functions return true on failure and must then
 * leave their target as it was, so targets start with a value the input does not spell. Larger
 * operands are checked against cross products, and broken preconditions by death tests.
 */
#include <util/rational.h>
#include <util/rational_tools.h>

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace
{
// Goes through operator<<, so 6/4 left unreduced would show up as a different text and not pass as
// an equal value.
std::string text(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

// Builds the tree by hand and not with from_rational, so that malformed value texts can be handed
// to to_rational.
exprt rational_constant(const std::string &value)
{
  exprt e(QUORVEL_ID("constant"), typet(QUORVEL_ID("rational")));
  e.set(QUORVEL_ID("value"), value);
  return e;
}

// Accepts a negative or unreduced pair; q(6, -4) has to come out as -3/2.
rationalt q(long long n, long long d)
{
  return rationalt(n, d);
}
}

TEST(rational, to_rational_accepts)
{
  // Decimals are read as a fraction over a power of ten and reduced: 1.05 is 105/100, hence 21/20.
  // An empty text and a lone minus count as 0 here, while text_to_rational further down rejects
  // both.
  const struct
  {
    const char *text, *value;
  } cases[] = {
    {"3", "3"},       {"-3", "-3"},      {"6/4", "3/2"},    {"1/-2", "-1/2"},   {"-1/-2", "1/2"},
    {"0.25", "1/4"},  {"1.05", "21/20"}, {"-1.5", "-3/2"},  {"-0.5", "-1/2"},   {".5", "1/2"},
    {"1.", "1"},      {"", "0"},         {"0/7", "0"},      {"-0", "0"},        {"007", "7"},
    {"-", "0"},       {"2.50", "5/2"},   {"-12.125", "-97/8"},
    {"123456789012345678901234567890/3", "41152263004115226300411522630"},
  };
  for(const auto &c : cases)
  {
    // 99 is no expected value in the table, so a conversion that reports success without writing
    // its result is noticed.
    rationalt r(99);
    EXPECT_FALSE(to_rational(rational_constant(c.text), r)) << '"' << c.text << '"';
    EXPECT_EQ(text(r), c.value) << '"' << c.text << '"';
  }
}

TEST(rational, to_rational_rejects_and_keeps_target)
{
  const char *cases[] = {"1/0", "1/", "1.2.3", "1/2/3", "1e3", "+1", "--1", "1-", "1 ", " 1",
                         "1 /2", "1/2.5", "0x10", "1/-0", "1/--2", "-1-", "a"};
  for(const char *c : cases)
  {
    // Assigning before the whole text has been checked would lose 7/3; "1/2/3", for instance,
    // starts with a valid number.
    rationalt r(q(7, 3));
    EXPECT_TRUE(to_rational(rational_constant(c), r)) << '"' << c << '"';
    EXPECT_EQ(r, q(7, 3)) << '"' << c << '"';
  }

  // Only the id differs from an acceptable constant: the value text "1" would convert.
  exprt symbol(QUORVEL_ID("symbol"), typet(QUORVEL_ID("rational")));
  symbol.set(QUORVEL_ID("value"), "1");
  rationalt r(5);
  EXPECT_TRUE(to_rational(symbol, r));
  EXPECT_EQ(r, 5);

  // The type is not looked at.
  exprt integer_typed(QUORVEL_ID("constant"), typet(QUORVEL_ID("integer")));
  integer_typed.set(QUORVEL_ID("value"), "3/6");
  // r still holds 5 from the rejected symbol, so 1/2 can only come from this call.
  EXPECT_FALSE(to_rational(integer_typed, r));
  EXPECT_EQ(r, q(1, 2));
}

TEST(rational, operations_end_in_normal_form)
{
  const struct
  {
    rationalt result;
    const char *text;
  } cases[] = {
    {q(1, 2) + q(1, 3), "5/6"},
    {q(1, 2) - q(1, 2), "0"},
    {q(2, 3) * q(3, 4), "1/2"},
    {q(1, 2) / q(-1, 4), "-2"},
    {q(1, 2) + q(1, 2), "1"},
    {q(-3, 2), "-3/2"},
    {q(6, -4), "-3/2"},
    {q(0, -5), "0"},
    {q(-7, 1) - q(-7, 1), "0"},
    {q(5, 6) - q(1, 3), "1/2"},
    {q(-2, 3) * q(-3, 2), "1"},
    {q(0, 1) * q(-3, 7), "0"},
    {inverse(q(-2, 3)), "-3/2"},
    {inverse(q(1, 5)), "5"},
    {rationalt(), "0"},
    {rationalt(7), "7"},
  };
  for(const auto &c : cases)
  {
    EXPECT_EQ(text(c.result), c.text);
    EXPECT_FALSE(c.result.get_denominator().is_negative());
    // gcd(0, d) is d, so this also requires that a zero has denominator 1: q(0, -5) must be stored
    // as 0/1.
    EXPECT_EQ(gcd(c.result.get_numerator(), c.result.get_denominator()), 1);
  }

  rationalt p(q(-2, 3));
  p.pow(3);
  EXPECT_EQ(text(p), "-8/27");
  // The exponent 0 must give 1, whatever the base was.
  p.pow(0);
  EXPECT_EQ(text(p), "1");

  rationalt self(q(3, 4));
  // The argument is the object being changed. Overwriting the numerator before the argument's
  // parts have been read would spoil the quotient.
  self /= self;
  EXPECT_EQ(self, 1);
  self += self;
  EXPECT_EQ(self, 2);
}

TEST(rational, products_at_the_edge_of_a_machine_word)
{
  // Parts that fit a word take a path of their own; its results must be the
  // same normal form as those of big parts, also where they no longer fit.
  const auto big = [](const char *n, const char *d) {
    // The parts are given as decimal texts because 2^64 - 1 and larger numbers do not fit the long
    // long parameters of q.
    return rationalt(mp_integer(n), mp_integer(d));
  };
  const char *max = "18446744073709551615"; // 2^64 - 1
  const struct
  {
    rationalt result;
    const char *text;
  } cases[] = {
    {big(max, "1") * q(1, 3), "6148914691236517205"},
    {big("1", max) * big(max, "7"), "1/7"},
    {big(max, "2") * q(2, 1), max},
    {big(max, "1") * q(2, 1), "36893488147419103230"},
    {big("1", max) * q(-1, 2), "-1/36893488147419103230"},
    {big("-9223372036854775808", "3") * q(3, -2), "4611686018427387904"},
    {big("4294967296", "3") * big("4294967296", "5"), "18446744073709551616/15"},
    {big("36893488147419103232", "3") * q(3, 4), "9223372036854775808"},
    {q(6, 35) / q(-10, 21), "-9/25"},
    {big(max, "1") / big("1", max), "340282366920938463426481119284349108225"},
    {q(-4, 9) / q(-4, 9), "1"},
    {q(0, 1) / q(-3, 7), "0"},
  };
  for(const auto &c : cases)
  {
    EXPECT_EQ(text(c.result), c.text);
    EXPECT_FALSE(c.result.get_denominator().is_negative()) << c.text;
    EXPECT_EQ(gcd(c.result.get_numerator(), c.result.get_denominator()), 1) << c.text;
  }
}

TEST(rational, big_parts_keep_the_value_and_the_normal_form)
{
  // Parts wider than a word, with shared powers of two and shared odd
  // factors between the denominators and across numerators and
  // denominators: each result must equal its definition by cross products
  // and be in normal form.
  std::mt19937_64 gen(11);
  // Returns a product of one to three odd random words. It is therefore odd and never zero, which
  // keeps it usable as a denominator and as a divisor.
  const auto big = [&]() {
    mp_integer v = mp_integer(static_cast<unsigned long long>(gen() | 1));
    for(unsigned i = gen() % 3; i > 0; --i)
      v *= static_cast<unsigned long long>(gen() | 1);
    return v;
  };
  const mp_integer shared = big();
  for(int i = 0; i < 200; ++i)
  {
    mp_integer nx = big(), dx = big(), ny = big(), dy = big();
    // Even rounds give both denominators a common odd factor, so their plain product is not the
    // least common denominator.
    if(i % 2 == 0)
      dx *= shared, dy *= shared;
    // Must come before the shifts: nx then shares only odd factors with dy and the powers of two
    // stay in the denominators. It gives x * y something to cancel crosswise.
    if(i % 3 == 0)
      nx *= dy;
    // Both denominators are odd up to here, so the power of two they share is exactly the smaller
    // of the two shifts, 0 to 199 bits.
    dx = dx << static_cast<unsigned>(gen() % 200);
    dy = dy << static_cast<unsigned>(gen() % 200);
    if(i % 5 == 0)
      nx.negate();
    const rationalt x(nx, dx), y(ny, dy);
    const rationalt sum = x + y, difference = x - y, product = x * y, quotient = x / y;
    // Multiplying the sum by both denominators must leave xn * yd + yn * xd, which avoids trusting
    // a division in the check.
    EXPECT_EQ(sum * rationalt(x.get_denominator() * y.get_denominator()),
              rationalt(x.get_numerator() * y.get_denominator() +
                        y.get_numerator() * x.get_denominator()));
    // Subtraction is checked through the addition that the previous expectation has just tied to
    // its definition.
    EXPECT_EQ(difference + y, x);
    EXPECT_EQ(product, rationalt(nx * ny, dx * dy));
    EXPECT_EQ(quotient, rationalt(nx * dy, dx * ny));
    EXPECT_EQ(x - x, 0);
    for(const rationalt *r : {&sum, &difference, &product, &quotient})
    {
      EXPECT_FALSE(r->get_denominator().is_negative());
      EXPECT_EQ(gcd(r->get_numerator(), r->get_denominator()), 1);
    }
  }
}

TEST(rational, comparison_and_common_denominator)
{
  EXPECT_EQ(q(1, 3), q(2, 6));
  EXPECT_LT(q(-1, 2), q(1, 3));
  EXPECT_GT(q(2, 3), q(3, 5));
  EXPECT_LE(q(3, 5), q(3, 5));
  EXPECT_NE(q(1, 3), q(1, 2));
  EXPECT_LT(q(-3, 4), q(-2, 3));
  EXPECT_TRUE(q(7, 7) == 1);
  EXPECT_TRUE(q(0, 3).is_zero());

  rationalt a(q(1, 2)), b(q(1, 3));
  // Changes both operands: 1/2 and 1/3 become 3/6 and 2/6. The values stay the same, but the parts
  // are no longer in lowest terms.
  a.same_denominator(b);
  EXPECT_EQ(a.get_numerator(), 3);
  EXPECT_EQ(b.get_numerator(), 2);
  EXPECT_EQ(a.get_denominator(), 6);
  EXPECT_EQ(b.get_denominator(), 6);
}

TEST(rational, from_rational_builds_rational_constant)
{
  exprt e = from_rational(q(3, 4));
  EXPECT_EQ(e.id(), "constant");
  EXPECT_EQ(e.type().id(), "rational");
  EXPECT_EQ(e.get(QUORVEL_ID("value")), "3/4");
  // The two named children are the type and the value; nothing else may be attached.
  EXPECT_EQ(e.get_named_sub().size(), 2u);
  EXPECT_TRUE(e.get_sub().empty());
  EXPECT_EQ(from_rational(q(5, 1)).get(QUORVEL_ID("value")), "5");
  EXPECT_EQ(from_rational(q(-5, 10)).get(QUORVEL_ID("value")), "-1/2");

  rationalt back;
  EXPECT_FALSE(to_rational(from_rational(q(-22, 7)), back));
  EXPECT_EQ(back, q(-22, 7));
}

TEST(rational, division_by_zero_and_inverting_zero_are_broken_invariants)
{
  // The statement runs in a child process, so the abort does not end the test program. The
  // expected message is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(
    {
      rationalt r(1);
      r /= rationalt();
    },
    "!n.numerator.is_zero\\(\\)");
  EXPECT_DEATH(
    {
      rationalt r;
      r.invert();
    },
    "numerator!=0");
}

TEST(text_to_rational, option_values)
{
  struct caset
  {
    const char *text;
    bool fails;
    // What the target holds after the call. Failing rows name 7/1, the start value, so one
    // comparison covers both a correct result and an untouched target.
    rationalt value;
  };
  const caset cases[] = {
    {"2/4", false, q(1, 2)}, {"8/11", false, q(8, 11)}, {"3", false, q(3, 1)},
    {"0.125", false, q(1, 8)}, {"-1/2", false, q(-1, 2)}, {"1/0", true, q(7, 1)},
    {"abc", true, q(7, 1)},      {"1/2x", true, q(7, 1)},
    // Texts the constant reader would take as numbers they do not spell.
    {"1.-5", true, q(7, 1)},     {"", true, q(7, 1)},        {"-", true, q(7, 1)},
    {".", true, q(7, 1)},        {"-.", true, q(7, 1)},      {"1/", true, q(7, 1)},
    {"/2", true, q(7, 1)},       {"1/-", true, q(7, 1)},
    {".5", false, q(1, 2)},   {"1.", false, q(1, 1)},     {"1/-2", false, q(-1, 2)},
    {"-0.5", false, q(-1, 2)},
  };
  for(const caset &c : cases)
  {
    rationalt value = q(7, 1);
    EXPECT_EQ(text_to_rational(c.text, value), c.fails) << c.text;
    EXPECT_EQ(rational_text(value), text(c.value)) << c.text;
  }
}
