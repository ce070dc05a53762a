// The checker's evaluation of expressions against C semantics computed by
// the host: every family of the evaluator (arithmetic, bitwise operators and
// shifts, relations, casts, logic, aggregates, pointers) at every width C
// uses, signed and unsigned.
#include <examples/program_builder.h>
#include <fendra/machine.h>

#include <util/arith_tools.h>
#include <util/namespace.h>
#include <util/rational_tools.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <tuple>
#include <type_traits>

namespace
{
using B = program_buildert;

// A program whose "main" is built by the caller (or empty), and the
// checker's machine over it; expressions are evaluated in the state after
// "main" ran to its end.
struct evaluatort
{
  B b;
  std::unique_ptr<namespacet> ns;
  std::unique_ptr<fendra::programt> program;
  std::unique_ptr<fendra::machinet> machine;
  fendra::statet state;

  void start()
  {
    b.begin_function("main");
    b.end_function();
    ns = std::make_unique<namespacet>(b.context);
    program = std::make_unique<fendra::programt>(b.functions, *ns);
    machine = std::make_unique<fendra::machinet>(*program, *ns, b.context);
    state = machine->initial_state();
    fendra::eventst events;
    while(machine->step(state, events) != fendra::step_resultt::finished)
    {
    }
  }

  // The value of `e` by the tree walk, which a step's decoded evaluation
  // must give too (or refuse with the same reason).
  fendra::valuet eval(const exprt &e)
  {
    fendra::statet copy = state;
    const std::string decoded = outcome([&] { return machine->eval_decoded(e, copy); });
    try
    {
      fendra::valuet v = machine->eval(e, state);
      EXPECT_EQ(decoded, show(v)) << e.pretty();
      return v;
    }
    catch(const fendra::undecidedt &x)
    {
      EXPECT_EQ(decoded, std::string("!") + x.what()) << e.pretty();
      throw;
    }
    catch(const fendra::need_choicet &c)
    {
      EXPECT_EQ(decoded, "?" + std::to_string(c.choice.id)) << e.pretty();
      throw;
    }
  }

  // The reason the checker gives up on `e`, or "" when it evaluates it.
  std::string refusal(const exprt &e)
  {
    try
    {
      eval(e);
    }
    catch(const fendra::undecidedt &x)
    {
      return x.what();
    }
    return "";
  }

  // What an evaluation gave, as text: the value, or the reason (after a
  // '!') it was refused with.
  template <typename F>
  static std::string outcome(F f)
  {
    try
    {
      return show(f());
    }
    catch(const fendra::undecidedt &x)
    {
      return std::string("!") + x.what();
    }
    catch(const fendra::need_choicet &c)
    {
      return "?" + std::to_string(c.choice.id);
    }
  }

  static std::string show(const fendra::valuet &v)
  {
    std::ostringstream out;
    if(v.is_bool())
      out << (v.get_bool() ? "true" : "false");
    else if(v.is_integer())
      out << v.get_integer();
    else if(v.is_rational())
      out << v.get_rational().get_numerator() << '/' << v.get_rational().get_denominator();
    else if(v.is_pointer())
      out << "pointer " << static_cast<int>(v.get_pointer().root) << ' '
          << v.get_pointer().name << ' ' << v.get_pointer().path.size();
    else if(v.is_array())
    {
      out << "array {";
      for(const auto &[i, x] : v.get_array().elements)
        out << i << ": " << show(x) << ", ";
      out << "} fill " << show(v.get_array().fill);
    }
    else if(v.is_struct())
    {
      out << "struct {";
      for(const auto &m : v.get_struct().members)
        out << show(m) << ", ";
      out << "}";
    }
    else if(v.is_lazy())
      out << "choice " << v.lazy_id();
    else
      out << "none";
    return out.str();
  }
};

using c_integers = std::tuple<std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                              std::int32_t, std::uint32_t, std::int64_t, std::uint64_t>;

template <typename F>
void for_each_c_integer(F f)
{
  std::apply([&](auto... x) { (f(x), ...); }, c_integers{});
}

template <typename T>
typet type_of()
{
  return B::int_type(8 * sizeof(T), std::is_signed_v<T>);
}

template <typename T>
mp_integer big(T v)
{
  if constexpr(std::is_signed_v<T>)
    return mp_integer(static_cast<long long>(v));
  else
    return mp_integer(static_cast<unsigned long long>(v));
}

template <typename T>
exprt constant(T v)
{
  return from_integer(big(v), type_of<T>());
}

template <typename T>
std::string describe(T v)
{
  std::ostringstream out;
  out << (std::is_signed_v<T> ? "s" : "u") << 8 * sizeof(T) << ' ' << integer2string(big(v));
  return out.str();
}

// Edge values of every type and a few ordinary ones, converted modulo 2^w.
template <typename T>
std::vector<T> samples()
{
  const long long seeds[] = {0, 1, 2, 3, 7, -1, -2, -7, 100, -100, 0x5a5a5a5a5a5a5a5aLL};
  std::vector<T> out;
  for(long long s : seeds)
    out.push_back(static_cast<T>(s));
  for(T v : {std::numeric_limits<T>::min(), std::numeric_limits<T>::max()})
  {
    out.push_back(v);
    out.push_back(static_cast<T>(static_cast<std::uint64_t>(v) + 1));
    out.push_back(static_cast<T>(static_cast<std::uint64_t>(v) - 1));
  }
  return out;
}

// The value of `e`, which must be an integer, held as a machine word
// exactly when it fits one (states key an integer by its form).
mp_integer integer_of(evaluatort &ev, const exprt &e)
{
  fendra::valuet v = ev.eval(e);
  EXPECT_TRUE(v.is_integer());
  if(!v.is_integer())
    return mp_integer(-424242);
  EXPECT_EQ(v.is_word(), v.get_integer().is_long()) << v.get_integer();
  return v.get_integer();
}

bool truth_of(evaluatort &ev, const exprt &e)
{
  fendra::valuet v = ev.eval(e);
  EXPECT_TRUE(v.is_bool());
  return v.is_bool() && v.get_bool();
}

exprt unary(const char *id, const exprt &a)
{
  exprt e(id, a.type());
  e.copy_to_operands(a);
  return e;
}

exprt cast(const exprt &a, const typet &to)
{
  exprt e("typecast", to);
  e.copy_to_operands(a);
  return e;
}

// The host's C result of a binary operator on T, computed in the width of T
// (the operands converted to the unsigned type of the same width wrap as
// two's complement does). Absent where C gives no result: division by zero,
// and the quotient of the most negative value by -1, which overflows.
template <typename T>
std::optional<T> host_binary(const std::string &op, T a, T b)
{
  using U = std::make_unsigned_t<T>;
  auto wrap = [](std::uint64_t x) { return static_cast<T>(static_cast<U>(x)); };
  const std::uint64_t x = static_cast<std::uint64_t>(a), y = static_cast<std::uint64_t>(b);
  if(op == "+")
    return wrap(x + y);
  if(op == "-")
    return wrap(x - y);
  if(op == "*")
    return wrap(x * y);
  if(op == "bitand")
    return static_cast<T>(a & b);
  if(op == "bitor")
    return static_cast<T>(a | b);
  if(op == "bitxor")
    return static_cast<T>(a ^ b);
  if(b == 0 || (std::is_signed_v<T> && a == std::numeric_limits<T>::min() && b == T(-1)))
    return std::nullopt;
  if(op == "/")
    return static_cast<T>(a / b);
  return static_cast<T>(a % b);
}

TEST(evaluation, arithmetic_and_bitwise_operators_wrap_as_c_does_at_every_width)
{
  for_each_c_integer([](auto zero) {
    using T = decltype(zero);
    evaluatort ev;
    ev.start();
    const typet t = type_of<T>();
    for(T a : samples<T>())
      for(T b : samples<T>())
        for(const char *op : {"+", "-", "*", "/", "mod", "bitand", "bitor", "bitxor"})
        {
          std::optional<T> expected = host_binary<T>(op == std::string("mod") ? "%" : op, a, b);
          if(!expected)
            continue;
          EXPECT_EQ(integer_of(ev, B::binary(op, constant(a), constant(b), t)), big(*expected))
            << describe(a) << ' ' << op << ' ' << describe(b);
        }
  });
}

TEST(evaluation, unary_minus_and_complement_wrap_at_every_width)
{
  for_each_c_integer([](auto zero) {
    using T = decltype(zero);
    using U = std::make_unsigned_t<T>;
    evaluatort ev;
    ev.start();
    for(T a : samples<T>())
    {
      const std::uint64_t x = static_cast<std::uint64_t>(a);
      EXPECT_EQ(integer_of(ev, unary("unary-", constant(a))),
                big(static_cast<T>(static_cast<U>(0 - x))))
        << describe(a);
      EXPECT_EQ(integer_of(ev, unary("bitnot", constant(a))), big(static_cast<T>(~a)))
        << describe(a);
    }
  });
}

// Bit vectors give the most negative value divided by -1 a result (it wraps
// to itself, with remainder 0), where C leaves it undefined; and division by
// zero is something the checker refuses to decide.
TEST(evaluation, division_overflow_wraps_and_division_by_zero_is_refused)
{
  for_each_c_integer([](auto zero) {
    using T = decltype(zero);
    evaluatort ev;
    ev.start();
    const typet t = type_of<T>();
    if constexpr(std::is_signed_v<T>)
    {
      const T min = std::numeric_limits<T>::min();
      EXPECT_EQ(integer_of(ev, B::binary("/", constant(min), constant(T(-1)), t)), big(min));
      EXPECT_EQ(integer_of(ev, B::binary("mod", constant(min), constant(T(-1)), t)), 0);
    }
    for(const char *op : {"/", "mod"})
      EXPECT_EQ(ev.refusal(B::binary(op, constant(T(5)), constant(T(0)), t)),
                "a division by zero");
  });
}

// Shifts: the distance has a type of its own. In range, the host's shifts of
// the unsigned pattern (logical) and of the signed value (arithmetic) are
// the oracle; a distance of the width or more shifts every bit out, which
// the host computes as a shift by width - 1 and then by 1.
TEST(evaluation, shifts_logical_arithmetic_and_out_of_range)
{
  for_each_c_integer([](auto zero) {
    using T = decltype(zero);
    using U = std::make_unsigned_t<T>;
    using S = std::make_signed_t<T>;
    constexpr unsigned w = 8 * sizeof(T);
    evaluatort ev;
    ev.start();
    const typet t = type_of<T>();
    const typet distance_type = B::int_type(32, false);
    auto shl = [](T a, unsigned d) {
      return static_cast<T>(static_cast<U>(static_cast<std::uint64_t>(static_cast<U>(a)) << d));
    };
    auto lshr = [](T a, unsigned d) { return static_cast<T>(static_cast<U>(a) >> d); };
    auto ashr = [](T a, unsigned d) { return static_cast<T>(static_cast<S>(a) >> d); };
    for(T a : samples<T>())
      for(unsigned d : {0u, 1u, 3u, w / 2, w - 1, w, w + 1, 2 * w, 1000u})
      {
        const unsigned in = d < w ? d : w - 1;
        const T expected_shl = d < w ? shl(a, d) : shl(shl(a, in), 1);
        const T expected_lshr = d < w ? lshr(a, d) : lshr(lshr(a, in), 1);
        const T expected_ashr = d < w ? ashr(a, d) : ashr(ashr(a, in), 1);
        const exprt distance = from_integer(mp_integer(d), distance_type);
        const std::string what = describe(a) + " by " + std::to_string(d);
        EXPECT_EQ(integer_of(ev, B::binary("shl", constant(a), distance, t)), big(expected_shl))
          << "shl " << what;
        EXPECT_EQ(integer_of(ev, B::binary("lshr", constant(a), distance, t)), big(expected_lshr))
          << "lshr " << what;
        EXPECT_EQ(integer_of(ev, B::binary("ashr", constant(a), distance, t)), big(expected_ashr))
          << "ashr " << what;
      }
    const exprt minus_one = from_integer(mp_integer(-1), B::int_type(32));
    EXPECT_EQ(ev.refusal(B::binary("shl", constant(T(1)), minus_one, t)),
              "a shift by a negative distance");
  });
}

TEST(evaluation, relations_compare_values_of_their_type)
{
  for_each_c_integer([](auto zero) {
    using T = decltype(zero);
    evaluatort ev;
    ev.start();
    for(T a : samples<T>())
      for(T b : samples<T>())
      {
        const std::pair<const char *, bool> cases[] = {
          {"<", a < b},  {"<=", a <= b}, {">", a > b},
          {">=", a >= b}, {"=", a == b}, {"notequal", a != b}};
        for(const auto &[op, expected] : cases)
          EXPECT_EQ(truth_of(ev, B::relation(op, constant(a), constant(b))), expected)
            << describe(a) << ' ' << op << ' ' << describe(b);
      }
  });
}

TEST(evaluation, casts_between_widths_and_signedness)
{
  for_each_c_integer([](auto from_zero) {
    using From = decltype(from_zero);
    evaluatort ev;
    ev.start();
    for_each_c_integer([&](auto to_zero) {
      using To = decltype(to_zero);
      for(From a : samples<From>())
        EXPECT_EQ(integer_of(ev, cast(constant(a), type_of<To>())), big(static_cast<To>(a)))
          << describe(a) << " to " << describe(To(0));
    });
    for(From a : samples<From>())
    {
      EXPECT_EQ(truth_of(ev, cast(constant(a), B::bool_type())), static_cast<bool>(a))
        << describe(a);
      fendra::valuet r = ev.eval(cast(constant(a), B::rational_type()));
      ASSERT_TRUE(r.is_rational());
      EXPECT_EQ(r.get_rational(), rationalt(big(a))) << describe(a);
    }
    for(bool v : {false, true})
      EXPECT_EQ(integer_of(ev, cast(v ? B::true_expr() : B::negation(B::true_expr()),
                                    type_of<From>())),
                v ? 1 : 0);
  });
}

// An assignment keeps the variable's own type: a value of another width,
// signedness or kind written to it is converted as a cast converts it, by
// the steps of `main`.
TEST(evaluation, assignments_store_values_in_the_variables_type)
{
  for_each_c_integer([](auto from_zero) {
    using From = decltype(from_zero);
    evaluatort ev;
    ev.b.begin_function("main");
    struct writtent
    {
      exprt variable;
      mp_integer expected;
      std::string what;
    };
    std::vector<writtent> written;
    int n = 0;
    for_each_c_integer([&](auto to_zero) {
      using To = decltype(to_zero);
      for(From a : samples<From>())
      {
        const exprt v = ev.b.global("v" + std::to_string(n++), type_of<To>());
        ev.b.assign(v, constant(a));
        written.push_back({v, big(static_cast<To>(a)), describe(a) + " to " + describe(To(0))});
      }
    });
    for(From a : samples<From>())
    {
      const exprt flag = ev.b.global("f" + std::to_string(n++), B::bool_type());
      ev.b.assign(flag, constant(a));
      written.push_back({flag, mp_integer(a != 0 ? 1 : 0), describe(a) + " to _Bool"});
    }
    // Read at the end, so that no write is left out as dead.
    for(const auto &w : written)
      ev.b.plain_assert(B::relation("=", w.variable, w.variable));
    ev.start();
    for(const auto &w : written)
    {
      const fendra::valuet v = ev.eval(w.variable);
      if(v.is_bool())
        EXPECT_EQ(mp_integer(v.get_bool() ? 1 : 0), w.expected) << w.what;
      else
        EXPECT_EQ(integer_of(ev, w.variable), w.expected) << w.what;
    }
  });
}

// A rational converted to an integer drops its fraction, as a conversion of
// a floating value to an integer does in C, then wraps to the width.
TEST(evaluation, rationals_convert_to_integers_toward_zero)
{
  struct caset
  {
    long numerator, denominator;
    long long expected; // in 8-bit signed
  };
  const caset cases[] = {{7, 2, 3}, {-7, 2, -3}, {1, 3, 0}, {-1, 3, 0}, {-8, 1, -8},
                         {255, 2, 127}, {257, 1, 1}, {-129, 1, 127}};
  evaluatort ev;
  ev.start();
  for(const auto &c : cases)
  {
    const exprt r = ev.b.rational(rationalt(mp_integer(c.numerator), mp_integer(c.denominator)));
    const double host = static_cast<double>(c.numerator) / static_cast<double>(c.denominator);
    EXPECT_EQ(static_cast<std::int8_t>(static_cast<long long>(host)), c.expected);
    EXPECT_EQ(integer_of(ev, cast(r, B::int_type(8))), c.expected)
      << c.numerator << '/' << c.denominator;
  }
}

TEST(evaluation, rational_arithmetic_is_exact)
{
  evaluatort ev;
  ev.start();
  const typet q = B::rational_type();
  auto r = [&](long n, long d) { return ev.b.rational(rationalt(mp_integer(n), mp_integer(d))); };
  struct caset
  {
    const char *op;
    long an, ad, bn, bd, rn, rd;
  };
  const caset cases[] = {{"+", 1, 3, 1, 6, 1, 2},   {"-", 1, 3, 1, 2, -1, 6},
                         {"*", -2, 3, 3, 4, -1, 2}, {"/", 1, 3, -2, 3, -1, 2}};
  for(const auto &c : cases)
  {
    fendra::valuet v = ev.eval(B::binary(c.op, r(c.an, c.ad), r(c.bn, c.bd), q));
    ASSERT_TRUE(v.is_rational()) << c.op;
    EXPECT_EQ(v.get_rational(), rationalt(mp_integer(c.rn), mp_integer(c.rd))) << c.op;
  }
  fendra::valuet neg = ev.eval(unary("unary-", r(2, 5)));
  ASSERT_TRUE(neg.is_rational());
  EXPECT_EQ(neg.get_rational(), rationalt(mp_integer(-2), mp_integer(5)));
  EXPECT_EQ(ev.refusal(B::binary("/", r(1, 2), r(0, 1), q)), "a division by zero");
}

// One machine meets the same text as constants of types that read it apart:
// each reads as its own type says, however often and in whatever order, and
// a text that does not fit its type's width stays refused.
TEST(evaluation, constants_of_one_text_read_as_their_own_type)
{
  evaluatort ev;
  ev.start();
  struct caset
  {
    const char *text;
    std::size_t width;
    bool is_signed;
    long long expected; // unused where refused
    bool refused;
  };
  const caset cases[] = {
    {"11111111", 8, true, -1, false},
    {"11111111", 8, false, 255, false},
    {"0000000011111111", 16, true, 255, false},
    {"11111111", 16, true, 0, true},
    {"1111111111111111", 16, true, -1, false},
    {"1111111111111111", 16, false, 65535, false},
  };
  for(int round = 0; round < 2; round++)
    for(const auto &c : cases)
    {
      exprt e("constant", B::int_type(c.width, c.is_signed));
      e.set("value", c.text);
      const std::string what = std::string(c.text) + (c.is_signed ? " s" : " u") +
                               std::to_string(c.width) + " round " + std::to_string(round);
      if(c.refused)
        EXPECT_NE(ev.refusal(e), "") << what;
      else
        EXPECT_EQ(integer_of(ev, e), mp_integer(c.expected)) << what;
    }
  exprt half("constant", B::rational_type());
  half.set("value", "1/2");
  for(int round = 0; round < 2; round++)
  {
    fendra::valuet v = ev.eval(half);
    ASSERT_TRUE(v.is_rational());
    EXPECT_EQ(v.get_rational(), rationalt(mp_integer(1), mp_integer(2)));
  }
}

// Truth values: the logical operators, and bitwise operators on them, against
// the host's operators on bool, for every pair of inputs.
TEST(evaluation, logic_bitwise_and_relation_operators_on_truth_values)
{
  evaluatort ev;
  ev.start();
  auto truth = [](bool v) { return v ? B::true_expr() : B::negation(B::true_expr()); };
  auto nary = [](const char *id, const exprt &a, const exprt &b) {
    exprt e(id, B::bool_type());
    e.copy_to_operands(a, b);
    return e;
  };
  for(bool a : {false, true})
    for(bool b : {false, true})
    {
      const std::pair<const char *, bool> cases[] = {
        {"and", a && b},    {"or", a || b},     {"xor", a != b},   {"=>", !a || b},
        {"bitand", a & b}, {"bitor", a | b}, {"bitxor", a ^ b},
        {"=", a == b},      {"notequal", a != b}, {"<", a < b},    {"<=", a <= b},
        {">", a > b},       {">=", a >= b}};
      for(const auto &[op, expected] : cases)
        EXPECT_EQ(truth_of(ev, nary(op, truth(a), truth(b))), expected)
          << a << ' ' << op << ' ' << b;
      exprt choice("if", B::int_type(8));
      choice.copy_to_operands(truth(a), ev.b.integer(b ? 5 : 6, B::int_type(8)),
                              ev.b.integer(7, B::int_type(8)));
      EXPECT_EQ(integer_of(ev, choice), a ? (b ? 5 : 6) : 7);
    }
  for(bool a : {false, true})
  {
    EXPECT_EQ(truth_of(ev, unary("not", truth(a))), !a);
    exprt complement("bitnot", B::bool_type());
    complement.copy_to_operands(truth(a));
    EXPECT_EQ(truth_of(ev, complement), !a);
  }
}

// A struct of an 8-bit and a 16-bit member.
typet pair_type()
{
  typet st("struct");
  irept &components = st.add("components");
  const std::pair<const char *, typet> members[] = {{"a", B::int_type(8)},
                                                    {"b", B::int_type(16, false)}};
  for(const auto &[name, type] : members)
  {
    irept c;
    c.set("name", name);
    c.add("type") = type;
    components.get_sub().push_back(c);
  }
  return st;
}

typet array_type(const typet &element, long size)
{
  typet arr("array");
  arr.subtype() = element;
  arr.add("size") = from_integer(mp_integer(size), B::int_type(64, false));
  return arr;
}

exprt element(const exprt &a, long i)
{
  return B::binary("index", a, from_integer(mp_integer(i), B::int_type(64)),
                   a.type().subtype());
}

exprt member(const exprt &s, const char *name, const typet &type)
{
  exprt m("member", type);
  m.set("component_name", name);
  m.copy_to_operands(s);
  return m;
}

// Writes to elements of an array of structs and to an array inside a struct,
// mirrored on host arrays of the same C types; then every element is read
// back and compared. Writes wrap to the element's width as C assignment does.
TEST(evaluation, array_and_struct_writes_read_back_as_in_c)
{
  struct pairt
  {
    std::int8_t a = 0;
    std::uint16_t b = 0;
  };
  pairt host_pairs[4];
  std::int32_t host_row[5] = {};
  struct writet
  {
    bool to_pairs; // else to the row inside the struct
    long index;
    const char *field; // for pairs
    long value;
  };
  const writet writes[] = {{true, 0, "a", 5},     {true, 3, "b", 70000}, {true, 3, "a", 200},
                           {false, 4, nullptr, -9}, {false, 0, nullptr, 1L << 40},
                           {true, 0, "a", -3},    {false, 4, nullptr, 12}};
  evaluatort ev;
  const typet pair = pair_type();
  const typet row = array_type(B::int_type(32), 5);
  typet holder("struct");
  {
    irept c;
    c.set("name", "row");
    c.add("type") = row;
    holder.add("components").get_sub().push_back(c);
  }
  const exprt pairs = ev.b.global("pairs", array_type(pair, 4));
  const exprt h = ev.b.global("h", holder);
  ev.b.begin_function("main");
  for(const auto &w : writes)
  {
    if(w.to_pairs)
    {
      const typet t = std::string(w.field) == "a" ? B::int_type(8) : B::int_type(16, false);
      ev.b.assign(member(element(pairs, w.index), w.field, t),
                  from_integer(mp_integer(w.value), B::int_type(64)));
      if(std::string(w.field) == "a")
        host_pairs[w.index].a = static_cast<std::int8_t>(w.value);
      else
        host_pairs[w.index].b = static_cast<std::uint16_t>(w.value);
    }
    else
    {
      ev.b.assign(element(member(h, "row", row), w.index),
                  from_integer(mp_integer(w.value), B::int_type(64)));
      host_row[w.index] = static_cast<std::int32_t>(w.value);
    }
  }
  ev.start();
  for(long i = 0; i < 4; i++)
  {
    EXPECT_EQ(integer_of(ev, member(element(pairs, i), "a", B::int_type(8))),
              host_pairs[i].a)
      << i;
    EXPECT_EQ(integer_of(ev, member(element(pairs, i), "b", B::int_type(16, false))),
              host_pairs[i].b)
      << i;
  }
  for(long i = 0; i < 5; i++)
    EXPECT_EQ(integer_of(ev, element(member(h, "row", row), i)), host_row[i]) << i;
  EXPECT_EQ(ev.refusal(element(member(h, "row", row), 5)),
            "the index 5 is out of the bounds of an array in `h' (5 elements)");
  EXPECT_EQ(ev.refusal(element(member(h, "row", row), -1)),
            "the index -1 is out of the bounds of an array in `h' (5 elements)");
}

// Array and struct values that are not variables: literals, "array_of" and
// "with", read by index and member.
TEST(evaluation, aggregate_values_read_by_index_and_member)
{
  evaluatort ev;
  ev.start();
  const typet i8 = B::int_type(8);
  const typet arr = array_type(i8, 4);
  exprt literal("array", arr);
  for(long v : {10, 20, 30})
    literal.copy_to_operands(ev.b.integer(v, i8));
  exprt filled("array_of", arr);
  filled.copy_to_operands(ev.b.integer(7, i8));
  exprt updated("with", arr);
  updated.copy_to_operands(literal, from_integer(mp_integer(1), B::int_type(64)),
                           ev.b.integer(-5, i8));
  const std::tuple<const char *, exprt, long, long> cases[] = {
    {"literal", literal, 0, 10}, {"literal", literal, 2, 30},
    {"literal past its operands", literal, 3, 0}, {"array_of", filled, 2, 7},
    {"with", updated, 1, -5},   {"with, other element", updated, 2, 30}};
  for(const auto &[what, a, index, expected] : cases)
    EXPECT_EQ(integer_of(ev, element(a, index)), expected) << what << ' ' << index;

  const typet pair = pair_type();
  exprt s("struct", pair);
  s.copy_to_operands(ev.b.integer(-1, i8), ev.b.integer(500, B::int_type(16, false)));
  exprt s2("with", pair);
  exprt designator("member_name");
  designator.set("component_name", "a");
  s2.copy_to_operands(s, designator, ev.b.integer(9, i8));
  EXPECT_EQ(integer_of(ev, member(s, "a", i8)), -1);
  EXPECT_EQ(integer_of(ev, member(s, "b", B::int_type(16, false))), 500);
  EXPECT_EQ(integer_of(ev, member(s2, "a", i8)), 9);
  EXPECT_EQ(integer_of(ev, member(s2, "b", B::int_type(16, false))), 500);
}

// Pointers compare equal when they point to the same object; they are
// ordered only within one array, as C defines it.
TEST(evaluation, pointer_comparison)
{
  evaluatort ev;
  const typet i32 = B::int_type(32);
  const exprt a = ev.b.global("a", array_type(i32, 4));
  const exprt x = ev.b.global("x", i32);
  const exprt y = ev.b.global("y", i32);
  ev.start();
  typet ptr("pointer");
  ptr.subtype() = i32;
  auto address = [&](const exprt &of) {
    exprt e("address_of", ptr);
    e.copy_to_operands(of);
    return e;
  };
  exprt null("constant", ptr);
  null.set("value", "NULL");
  const exprt a1 = address(element(a, 1)), a3 = address(element(a, 3));
  const exprt px = address(x), py = address(y);
  struct caset
  {
    const char *what;
    exprt p;
    const char *op;
    exprt q;
    int expected; // 0 false, 1 true, -1 refused
  };
  const caset cases[] = {
    {"same element", a1, "=", address(element(a, 1)), 1},
    {"other element", a1, "=", a3, 0},
    {"other variable", px, "=", py, 0},
    {"variable and null", px, "notequal", null, 1},
    {"null and null", null, "=", null, 1},
    {"elements ordered", a1, "<", a3, 1},
    {"elements ordered", a3, "<=", a1, 0},
    {"elements ordered", a3, ">", a1, 1},
    {"element and itself", a1, ">=", a1, 1},
    {"moved along the array", B::binary("+", a1, ev.b.integer(2, i32), ptr), "=", a3, 1},
    {"different objects ordered", px, "<", py, -1},
  };
  for(const auto &c : cases)
  {
    const exprt rel = B::relation(c.op, c.p, c.q);
    if(c.expected < 0)
      EXPECT_EQ(ev.refusal(rel), "pointers to different objects are ordered") << c.what;
    else
      EXPECT_EQ(truth_of(ev, rel), c.expected == 1) << c.what;
  }
}
}
