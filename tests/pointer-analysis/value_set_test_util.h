// Fixtures for the value-set tests: C-like types, a symbol table with the
// 32-bit data model, a printing language for mode "C" that writes short
// texts, and a compact description of object maps ("x@0", "y@*", "unknown")
// that does not depend on the order in which objects were numbered.
#ifndef QUORVEL_TESTS_POINTER_ANALYSIS_VALUE_SET_TEST_UTIL_H
#define QUORVEL_TESTS_POINTER_ANALYSIS_VALUE_SET_TEST_UTIL_H

#include <list>
#include <set>
#include <string>
#include <vector>

#include <pointer-analysis/value_set.h>
#include <tests/language/registry_scope.h>
#include <tests/util/config_scope.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/context.h>
#include <util/language.h>
#include <util/namespace.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace vs_test
{
inline typet int32()
{
  typet t("signedbv");
  t.set("width", "32");
  return t;
}

inline typet int16()
{
  typet t("signedbv");
  t.set("width", "16");
  return t;
}

inline typet pointer_to(const typet &subtype)
{
  typet t("pointer");
  t.subtype() = subtype;
  return t;
}

inline typet array_of(const typet &subtype, long size)
{
  typet t("array");
  t.subtype() = subtype;
  static_cast<exprt &>(t.add("size")) = from_integer(mp_integer(size), int32());
  return t;
}

// A struct of (name, type) members.
inline typet struct_of(const std::vector<std::pair<std::string, typet>> &members)
{
  struct_typet t;
  t.id("struct");
  for(const auto &m : members)
    t.components().push_back(struct_union_typet::componentt(m.first, m.second));
  return t;
}

inline exprt address_of(const exprt &e)
{
  return address_of_exprt(e);
}

inline exprt dereference(const exprt &pointer)
{
  exprt e("dereference", pointer.type().subtype());
  e.copy_to_operands(pointer);
  return e;
}

inline exprt index(const exprt &array, const exprt &i)
{
  return index_exprt(array, i);
}

inline exprt member(const exprt &s, const std::string &component, const typet &type)
{
  exprt e("member", type);
  e.copy_to_operands(s);
  e.set("component_name", component);
  return e;
}

inline exprt constant(long value, const typet &type = int32())
{
  return from_integer(mp_integer(value), type);
}

inline exprt null_pointer(const typet &pointer_type)
{
  exprt e("constant", pointer_type);
  e.set("value", "NULL");
  return e;
}

inline exprt binary(const char *id, const exprt &a, const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

inline exprt if_expr(const exprt &a, const exprt &b)
{
  exprt c("symbol", typet("bool"));
  c.set("identifier", "c");
  exprt e("if", a.type());
  e.copy_to_operands(c, a, b);
  return e;
}

inline exprt malloc_of(const typet &type)
{
  exprt e("sideeffect", pointer_to(type));
  e.set("statement", "malloc");
  e.set("#type", type);
  return e;
}

// Short text of an object expression.
inline std::string describe(const exprt &e)
{
  const std::string &id = e.id_string();
  if(id == "symbol")
    return e.get("identifier").as_string();
  if(id == "NULL-object")
    return "NULL";
  if(id == "dynamic_object")
    return "dyn" + e.op0().get("value").as_string() + (e.op1().is_true() ? "" : "?");
  if(id == "index")
    return describe(e.op0()) + "[]";
  if(id == "member")
    return describe(e.op0()) + "." + e.get("component_name").as_string();
  if(id == "typecast")
    return "(" + describe(e.op0()) + ")";
  if(id == "address_of")
    return "&" + describe(e.op0());
  return id;
}

// A query answer: "unknown", or the object and "@" its offset ("*" when
// unknown).
inline std::string describe_answer(const exprt &answer)
{
  if(answer.id() != "object_descriptor")
    return describe(answer);
  std::string offset = "*";
  mp_integer o;
  if(answer.op1().id() != "unknown" && !to_integer(answer.op1(), o))
    offset = integer2string(o);
  return describe(answer.op0()) + "@" + offset;
}

// The sorted descriptions of a list of answers, ", "-separated, each
// described by `describe_one`.
template <class describert>
std::string describe_with(const std::list<exprt> &answers, describert describe_one)
{
  std::multiset<std::string> texts;
  for(const auto &a : answers)
    texts.insert(describe_one(a));
  std::string result;
  for(const auto &t : texts)
    result += (result.empty() ? "" : ", ") + t;
  return result;
}

inline std::string describe(const std::list<exprt> &answers)
{
  return describe_with(answers, [](const exprt &a) { return describe_answer(a); });
}

inline std::string describe(const value_sett &v, const value_sett::object_mapt &map)
{
  std::list<exprt> answers;
  for(auto it = map.read().begin(); it != map.read().end(); ++it)
    answers.push_back(v.to_expr(it));
  return describe(answers);
}

// The objects of one entry; "-" when there is no such entry.
inline std::string entry(const value_sett &v, const std::string &key)
{
  auto it = v.entry_map.find(key);
  if(it == v.entry_map.end())
    return "-";
  return describe(v, it->second.object_map);
}

// Mode "C": expressions print as describe() does, types as their id.
class short_languaget : public languaget
{
public:
  bool parse(std::istream &, const std::string &, message_handlert &) override { return true; }
  bool typecheck(contextt &, const std::string &, message_handlert &) override { return true; }
  void show_parse(std::ostream &) override {}
  std::string id() const override { return "C"; }
  bool from_expr(const exprt &expr, std::string &code, const namespacet &) override
  {
    code = describe(expr);
    return false;
  }
  bool from_type(const typet &type, std::string &code, const namespacet &) override
  {
    code = type.id_string();
    return false;
  }
  bool to_expr(const std::string &, const std::string &, exprt &, message_handlert &,
               const namespacet &) override
  {
    return true;
  }
  languaget *new_language() override { return new short_languaget; }
};

inline languaget *new_short_language()
{
  return new short_languaget;
}

// For the life of the object the registry holds the printing language
// alone; the registry found before is put back afterwards.
class short_language_scopet : public language_registry_scopet
{
public:
  short_language_scopet() : language_registry_scopet{new_short_language} {}
};

// A symbol table of variables and the namespace over it.
class symbols_fixturet
{
public:
  contextt context;
  namespacet ns{context};

  symbols_fixturet() { config.ansi_c.set_32(); }

  config_scopet config_scope;
  short_language_scopet short_language;

  // An lvalue; a global unless local is set.
  symbol_exprt variable(const std::string &name, const typet &type, bool local = false)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    s.mode = "C";
    s.lvalue = true;
    s.static_lifetime = !local;
    context.add(s);
    return symbol_exprt(s.name, type);
  }

  // A function symbol with named parameters ("" for an unnamed one).
  void function(const std::string &name, const std::vector<std::pair<std::string, typet>> &params)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.mode = "C";
    code_typet type;
    type.id("code");
    type.return_type() = typet("empty");
    type.arguments();
    for(const auto &p : params)
    {
      code_typet::argumentt a(p.second);
      if(!p.first.empty())
        a.set_identifier(p.first);
      type.arguments().push_back(a);
    }
    s.type = type;
    context.add(s);
  }
};
} // namespace vs_test

#endif
