// Builders for the simplifier's test tables: types by width, constants,
// symbols and nodes, and the table check that simplifies each case and
// compares it with the expected tree. Header-only; each builder is a few
// tree operations.
#ifndef QUORVEL_TESTS_UTIL_SIMPLIFY_TEST_UTIL_H
#define QUORVEL_TESTS_UTIL_SIMPLIFY_TEST_UTIL_H

#include <util/arith_tools.h>
#include <util/context.h>
#include <util/ieee_float.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/simplify_expr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simplify_test
{
inline typet bv(const char *id, long width)
{
  typet t(id);
  t.set("width", width);
  return t;
}
inline typet s8() { return bv("signedbv", 8); }
inline typet u8() { return bv("unsignedbv", 8); }
inline typet s32() { return bv("signedbv", 32); }
inline typet integer() { return typet("integer"); }
inline typet boolean() { return typet("bool"); }
inline typet pointer_to(const typet &t)
{
  typet p("pointer");
  p.subtype() = t;
  return p;
}
inline typet symbol_type(const char *name)
{
  typet t("symbol");
  t.set("identifier", name);
  return t;
}

inline exprt c(long long v, const typet &t) { return from_integer(BigInt(v), t); }
// A constant with the value text as given, well formed or not.
inline exprt text(const std::string &value, const typet &t)
{
  exprt e("constant", t);
  e.set("value", value);
  return e;
}
inline exprt tt()
{
  exprt e;
  e.make_true();
  return e;
}
inline exprt ff()
{
  exprt e;
  e.make_false();
  return e;
}
inline exprt sym(const std::string &name, const typet &t)
{
  exprt e("symbol", t);
  e.set("identifier", name);
  return e;
}
inline exprt n(const char *id, const typet &t, std::vector<exprt> ops)
{
  exprt e(id, t);
  e.operands();
  for(auto &op : ops)
    e.move_to_operands(op);
  return e;
}
inline exprt nan32()
{
  ieee_floatt x(ieee_float_spect(23, 8));
  x.make_NaN();
  return x.to_expr();
}

struct casest
{
  const char *name;
  exprt input;
  exprt expected;
};

// Simplifies each input under `ns` and compares it with the expected tree;
// an expected tree equal to the input means "unchanged", which the result
// must say.
inline void check_table(const std::vector<casest> &cases, const namespacet &ns)
{
  for(const auto &cs : cases)
  {
    exprt e = cs.input;
    const bool unchanged = simplify(e, ns);
    EXPECT_EQ(e, cs.expected) << cs.name << "\ninput:\n"
                              << cs.input.pretty() << "\ngot:\n"
                              << e.pretty() << "\nexpected:\n"
                              << cs.expected.pretty();
    EXPECT_EQ(unchanged, cs.expected == cs.input) << cs.name;
  }
}

// The same over an empty symbol table.
inline void check_table(const std::vector<casest> &cases)
{
  contextt context;
  namespacet ns(context);
  check_table(cases, ns);
}
} // namespace simplify_test

#endif
