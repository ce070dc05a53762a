// Builders and a fixture for the C printer tests: a symbol table with its
// namespace, the 32-bit data model, and small makers of expression trees.
#ifndef QUORVEL_TESTS_ANSI_C_EXPR2C_TEST_UTIL_H
#define QUORVEL_TESTS_ANSI_C_EXPR2C_TEST_UTIL_H

#include <ansi-c/expr2c.h>
#include <util/arith_tools.h>
#include <util/c_escape.h>
#include <util/c_types.h>
#include <tests/util/config_scope.h>
#include <util/config.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/symbol.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline exprt node(const char *id, const std::vector<exprt> &ops, const typet &type = int_type())
{
  exprt e(id, type);
  for(const exprt &op : ops)
    e.copy_to_operands(op);
  return e;
}

inline exprt sym(const char *identifier, const typet &type = int_type())
{
  exprt e("symbol", type);
  e.set("identifier", identifier);
  return e;
}

inline exprt side_effect(const char *statement, const std::vector<exprt> &ops,
                         const typet &type = int_type())
{
  exprt e = node("sideeffect", ops, type);
  e.set("statement", statement);
  return e;
}

inline exprt int_constant(long value, const typet &type = int_type())
{
  return from_integer(value, type);
}

inline typet bv_type(const char *id, unsigned width)
{
  typet t(id);
  t.set("width", static_cast<long>(width));
  return t;
}

inline typet pointer_to(const typet &subtype)
{
  typet t("pointer");
  t.subtype() = subtype;
  return t;
}

inline typet struct_type(const char *tag, const std::vector<const char *> &components)
{
  typet t("struct");
  t.set("tag", tag);
  irept &list = t.add("components");
  for(const char *name : components)
  {
    irept component;
    component.set("name", name);
    component.set("pretty_name", name);
    static_cast<typet &>(component.add("type")) = int_type();
    list.get_sub().push_back(component);
  }
  return t;
}

// The fallback text of a tree, for expectations where one stands inside
// other text.
inline std::string fallback(const irept &tree)
{
  std::string text = "irep(\"";
  MetaString(text, tree.to_string());
  return text + "\")";
}

class printer_testt : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  contextt context;
  namespacet ns{context};

  void SetUp() override
  {
    config.ansi_c.set_32();
    config.ansi_c.fixed_for_float = false;
  }

  void add_symbol(const char *name, const char *base_name, const typet &type = int_type(),
                  bool is_type = false)
  {
    symbolt s;
    s.name = name;
    s.base_name = base_name;
    s.type = type;
    s.is_type = is_type;
    context.add(s);
  }

  std::string c(const exprt &e) { return expr2c(e, ns); }
  std::string c(const typet &t) { return type2c(t, ns); }
};

#endif
