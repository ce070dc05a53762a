// Fixture for the invariant-set tests: a configured set over its own store,
// builders of variables (numbered in the store as the propagation would),
// constants, relations and casts, and a compact prefix text of expressions.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_INVARIANT_SET_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_INVARIANT_SET_TEST_UTIL_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <goto-programs/invariant_set.h>
#include <tests/language/registry_scope.h>
#include <util/arith_tools.h>
#include <util/context.h>
#include <util/irep_language.h>
#include <util/namespace.h>
#include <util/std_expr.h>

namespace inv_test
{
inline typet bv(const char *kind, unsigned width)
{
  typet t(kind);
  t.set("width", static_cast<long>(width));
  return t;
}

inline typet int_type() { return bv("signedbv", 32); }
inline typet uint_type() { return bv("unsignedbv", 32); }
inline typet uchar_type() { return bv("unsignedbv", 8); }
inline typet schar_type() { return bv("signedbv", 8); }
inline typet ushort_type() { return bv("unsignedbv", 16); }
inline typet bool_type() { return typet("bool"); }

inline typet pointer_type(const typet &subtype)
{
  typet t("pointer");
  t.subtype() = subtype;
  return t;
}

inline exprt constant(long value, const typet &type = int_type())
{
  return from_integer(mp_integer(value), type);
}

inline exprt null_pointer(const typet &type)
{
  exprt e("constant", type);
  e.set("value", "NULL");
  return e;
}

inline exprt binary(const char *id, const exprt &a, const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

inline exprt rel(const char *id, const exprt &a, const exprt &b)
{
  return binary(id, a, b, bool_type());
}

inline exprt unary(const char *id, const exprt &a, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a);
  return e;
}

inline exprt cast(const exprt &a, const typet &type)
{
  return unary("typecast", a, type);
}

inline exprt negation(const exprt &a)
{
  return unary("not", a, bool_type());
}

inline exprt member(const exprt &s, const char *name, const typet &type)
{
  member_exprt m;
  m.copy_to_operands(s);
  m.set_component_name(name);
  m.type() = type;
  return m;
}

// Prefix text: symbols by identifier, constants by value, the rest as
// id(operands).
inline std::string show(const exprt &e)
{
  if(e.id() == "symbol")
    return e.get("identifier").as_string();
  if(e.is_constant())
  {
    mp_integer v;
    if(e.type().id() != "bool" && !to_integer(e, v))
      return integer2string(v);
    return e.get("value").as_string();
  }
  std::string s = e.id().as_string() + "(";
  bool first = true;
  for(const exprt &op : e.operands())
  {
    s += (first ? "" : ",") + show(op);
    first = false;
  }
  return s + ")";
}

class fixturet : public ::testing::Test
{
protected:
  contextt context;
  namespacet ns{context};
  inv_object_storet store{ns};
  invariant_sett s;
  // constant addresses print through the first registered language
  language_registry_scopet registry{new_intrep_language};

  void SetUp() override
  {
    s.object_store = &store;
    s.ns = &ns;
  }

  // A variable that is an object, as the propagation numbers them.
  symbol_exprt var(const std::string &name, const typet &type = int_type())
  {
    symbol_exprt e(name, type);
    store.add(e);
    return e;
  }

  // Any object expression (a member chain), numbered.
  void var(const exprt &e) { store.add(e); }

  unsigned number(const exprt &e)
  {
    unsigned n = 0;
    EXPECT_FALSE(s.get_object(e, n)) << show(e);
    return n;
  }

  std::string text() const { return text(s); }

  std::string text(const invariant_sett &set) const
  {
    std::ostringstream out;
    set.output(irep_idt(), out);
    return out.str();
  }

  std::string bounds_of(const exprt &e)
  {
    invariant_sett::boundst b;
    s.get_bounds(number(e), b);
    std::ostringstream out;
    out << b;
    return out.str();
  }

  // Another set over the same store.
  invariant_sett fresh() const
  {
    invariant_sett other;
    other.object_store = s.object_store;
    other.ns = s.ns;
    return other;
  }
};
}

#endif
