// Standard type classes: named views of typet for the kinds that many
// passes take apart (pointers, arrays, functions, structs and unions,
// symbol types, bit vectors). They add no data; a tree is one of them by its
// id alone. The checked casts to_<kind>_type test the id and stop the
// program when it does not fit: callers use them only on trees already
// known to be of that kind.
#ifndef QUORVEL_UTIL_STD_TYPES_H
#define QUORVEL_UTIL_STD_TYPES_H

#include <vector>

#include <util/expr.h>
#include <util/invariant.h>
#include <util/mp_arith.h>
#include <util/type.h>

class bool_typet : public typet
{
public:
  bool_typet() : typet(QUORVEL_ID("bool")) {}
};

// "#reference" (a comment) is "1" for a reference.
class pointer_typet : public typet
{
public:
  pointer_typet() : typet(QUORVEL_ID("pointer")) {}
};

// True for a pointer marked as a reference.
bool is_reference(const typet &type);

class array_typet : public typet
{
public:
  const exprt &size() const { return static_cast<const exprt &>(find(QUORVEL_ID("size"))); }
  exprt &size() { return static_cast<exprt &>(add(QUORVEL_ID("size"))); }
};

inline const array_typet &to_array_type(const typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "array", "type.id()==\"array\"");
  return static_cast<const array_typet &>(type);
}

inline array_typet &to_array_type(typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "array", "type.id()==\"array\"");
  return static_cast<array_typet &>(type);
}

class code_typet : public typet
{
public:
  // One parameter: its "type" and, as the comment "#identifier", its symbol
  // name (empty when unnamed).
  class argumentt : public exprt
  {
  public:
    argumentt() {}
    explicit argumentt(const typet &_type) { type() = _type; }

    const irep_idt &get_identifier() const { return get(QUORVEL_ID("#identifier")); }
    void set_identifier(const irep_idt &identifier) { set(QUORVEL_ID("#identifier"), identifier); }
  };

  typedef std::vector<argumentt> argumentst;

  const argumentst &arguments() const
  {
    return reinterpret_cast<const argumentst &>(find(QUORVEL_ID("arguments")).get_sub());
  }
  argumentst &arguments()
  {
    return reinterpret_cast<argumentst &>(add(QUORVEL_ID("arguments")).get_sub());
  }

  const typet &return_type() const { return static_cast<const typet &>(find(QUORVEL_ID("return_type"))); }
  typet &return_type() { return static_cast<typet &>(add(QUORVEL_ID("return_type"))); }
};

inline const code_typet &to_code_type(const typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "code", "type.id()==\"code\"");
  return static_cast<const code_typet &>(type);
}

inline code_typet &to_code_type(typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "code", "type.id()==\"code\"");
  return static_cast<code_typet &>(type);
}

// "struct", "union" or "class": the members in declaration order under
// "components".
class struct_union_typet : public typet
{
public:
  // One member: its "name" and its "type".
  class componentt : public exprt
  {
  public:
    componentt() {}
    componentt(const irep_idt &_name, const typet &_type)
    {
      set_name(_name);
      type() = _type;
    }

    const irep_idt &get_name() const { return get(QUORVEL_ID("name")); }
    void set_name(const irep_idt &name) { set(QUORVEL_ID("name"), name); }
  };

  typedef std::vector<componentt> componentst;

  const componentst &components() const
  {
    return reinterpret_cast<const componentst &>(find(QUORVEL_ID("components")).get_sub());
  }
  componentst &components()
  {
    return reinterpret_cast<componentst &>(add(QUORVEL_ID("components")).get_sub());
  }

  // The first member of that name, the nil tree when there is none.
  const irept &get_component(const irep_idt &name) const;

  // Position of the first member of that name; the member must exist.
  unsigned component_number(const irep_idt &name) const;

  // The type of that member; the member must exist.
  typet component_type(const irep_idt &name) const;
};

class struct_typet : public struct_union_typet
{
public:
  // This struct's members are, in order, the first members of other.
  bool is_prefix_of(const struct_typet &other) const;
};

class union_typet : public struct_union_typet
{
};

inline const struct_typet &to_struct_type(const typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "struct" || type.id() == "union" || type.id() == "class",
                     "type.id()==\"struct\" || type.id()==\"union\" || type.id()==\"class\"");
  return static_cast<const struct_typet &>(type);
}

inline struct_typet &to_struct_type(typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "struct" || type.id() == "union" || type.id() == "class",
                     "type.id()==\"struct\" || type.id()==\"union\" || type.id()==\"class\"");
  return static_cast<struct_typet &>(type);
}

inline const struct_union_typet &to_struct_union_type(const typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "struct" || type.id() == "union" || type.id() == "class",
                     "type.id()==\"struct\" || type.id()==\"union\" || type.id()==\"class\"");
  return static_cast<const struct_union_typet &>(type);
}

inline const union_typet &to_union_type(const typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "union", "type.id()==\"union\"");
  return static_cast<const union_typet &>(type);
}

// Names a type symbol; namespacet::follow resolves it.
class symbol_typet : public typet
{
public:
  symbol_typet() : typet(QUORVEL_ID("symbol")) {}
  explicit symbol_typet(const irep_idt &identifier) : typet(QUORVEL_ID("symbol"))
  {
    set_identifier(identifier);
  }

  const irep_idt &get_identifier() const { return get(QUORVEL_ID("identifier")); }
  void set_identifier(const irep_idt &identifier) { set(QUORVEL_ID("identifier"), identifier); }
};

inline const symbol_typet &to_symbol_type(const typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "symbol", "type.id()==\"symbol\"");
  return static_cast<const symbol_typet &>(type);
}

inline symbol_typet &to_symbol_type(typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "symbol", "type.id()==\"symbol\"");
  return static_cast<symbol_typet &>(type);
}

// Any bit-vector kind; "width" is the number of bits as decimal text.
class bitvector_typet : public typet
{
public:
  unsigned get_width() const { return static_cast<unsigned>(get_int(QUORVEL_ID("width"))); }
  void set_width(unsigned width) { set(QUORVEL_ID("width"), static_cast<long>(width)); }
};

// "f" is the number of fraction bits.
class floatbv_typet : public bitvector_typet
{
public:
  unsigned get_f() const;
};

inline const floatbv_typet &to_floatbv_type(const typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "floatbv", "type.id()==\"floatbv\"");
  return static_cast<const floatbv_typet &>(type);
}

// "integer_bits" is the number of bits before the binary point.
class fixedbv_typet : public bitvector_typet
{
public:
  unsigned get_integer_bits() const;
};

inline const fixedbv_typet &to_fixedbv_type(const typet &type)
{
  QUORVEL_ASSERT_MSG(type.id() == "fixedbv", "type.id()==\"fixedbv\"");
  return static_cast<const fixedbv_typet &>(type);
}

// Bounds "from" and "to" as decimal texts; the id is not set or tested.
class range_typet : public typet
{
public:
  mp_integer get_from() const;
  mp_integer get_to() const;
  void set_from(const mp_integer &from);
  void set_to(const mp_integer &to);
};

#endif
