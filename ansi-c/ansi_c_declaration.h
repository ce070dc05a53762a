// One declaration of the parse tree: a "declaration" tree naming an object,
// function, typedef, tag, enumeration constant or parameter, with its type,
// its names, its initial value or body and its flags (named children "1" or
// "0"; a missing flag reads as cleared). It adds no data to exprt.
// `to_symbol` turns it into a symbol, deriving the lifetime flags from the
// declaration's flags and type. The casts assert the id.
#ifndef QUORVEL_ANSI_C_ANSI_C_DECLARATION_H
#define QUORVEL_ANSI_C_ANSI_C_DECLARATION_H

#include <util/expr.h>
#include <util/invariant.h>

class symbolt;

class ansi_c_declarationt : public exprt
{
public:
  ansi_c_declarationt() : exprt(QUORVEL_ID("declaration")) {}

  // The name as written; empty for an abstract declarator.
  const irep_idt &get_base_name() const { return get(QUORVEL_ID("base_name")); }
  void set_base_name(const irep_idt &name) { set(QUORVEL_ID("base_name"), name); }

  // The parse-tree name: the scope prefix, then the base name ("tag-" and
  // the base name for a tag).
  const irep_idt &get_name() const { return get(QUORVEL_ID("name")); }
  void set_name(const irep_idt &name) { set(QUORVEL_ID("name"), name); }

  // The initializer or function body; nil when there is none.
  const exprt &value() const { return static_cast<const exprt &>(find(QUORVEL_ID("value"))); }
  exprt &value() { return static_cast<exprt &>(add(QUORVEL_ID("value"))); }

  bool get_is_type() const { return get_bool(QUORVEL_ID("is_type")); }
  void set_is_type(bool v) { set(QUORVEL_ID("is_type"), long(v)); }
  bool get_is_typedef() const { return get_bool(QUORVEL_ID("is_typedef")); }
  void set_is_typedef(bool v) { set(QUORVEL_ID("is_typedef"), long(v)); }
  bool get_is_global() const { return get_bool(QUORVEL_ID("is_global")); }
  void set_is_global(bool v) { set(QUORVEL_ID("is_global"), long(v)); }
  bool get_is_macro() const { return get_bool(QUORVEL_ID("is_macro")); }
  void set_is_macro(bool v) { set(QUORVEL_ID("is_macro"), long(v)); }
  bool get_is_argument() const { return get_bool(QUORVEL_ID("is_argument")); }
  void set_is_argument(bool v) { set(QUORVEL_ID("is_argument"), long(v)); }
  bool get_is_static() const { return get_bool(QUORVEL_ID("is_static")); }
  void set_is_static(bool v) { set(QUORVEL_ID("is_static"), long(v)); }
  bool get_is_extern() const { return get_bool(QUORVEL_ID("is_extern")); }
  void set_is_extern(bool v) { set(QUORVEL_ID("is_extern"), long(v)); }
  bool get_is_inline() const { return get_bool(QUORVEL_ID("is_inline")); }
  void set_is_inline(bool v) { set(QUORVEL_ID("is_inline"), long(v)); }
  bool get_is_register() const { return get_bool(QUORVEL_ID("is_register")); }
  void set_is_register(bool v) { set(QUORVEL_ID("is_register"), long(v)); }

  // Clears the symbol (its hierarchy stays) and fills it: location, value,
  // type, name and base name; is_type, is_extern, is_macro, is_actual
  // (from "is_argument") and the lifetime flags; "#inlined" on the type of
  // an inline declaration. Module and mode stay empty.
  void to_symbol(symbolt &symbol) const;
};

inline ansi_c_declarationt &to_ansi_c_declaration(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "declaration", "expr.id()==\"declaration\"");
  return static_cast<ansi_c_declarationt &>(expr);
}

inline const ansi_c_declarationt &to_ansi_c_declaration(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "declaration", "expr.id()==\"declaration\"");
  return static_cast<const ansi_c_declarationt &>(expr);
}

#endif
