// Assignment of the three program-wide value sets, one implementation for
// all three: the right side's objects are stored in every entry that the
// left side may denote. assign splits by the left side's type (a
// conditional right side branch by branch, structs and unions component by
// component, arrays through their one element entry); assign_rec walks the
// left side down to the variables it can stand for, building the entry
// suffix (".a[].b") on the way.
//
// value_set_fit only ever adds objects and reports a change in `changed`.
// The range-keeping sets write the pending entry of the left side in
// temporary_values; keep_old_values decides whether the left side keeps the
// objects valid at the from point (weak update) or loses them (strong
// update).
//
// Guarantees: a store is strong only where it may be: into one named
// variable that the left side certainly denotes. Stores into array
// elements (one entry stands for all of them), into dynamic objects (one
// entry stands for every object of an allocation point), through byte
// extracts and through a pointer with several possible targets are weak.
// A store through a pointer that may point anywhere ("unknown") is not
// lost: every entry that may be memory (every tracked variable part and
// every dynamic object; not the argument and return-value entries) may
// then hold the stored objects. A store always leaves an entry for its key
// in values, so that no store is dropped at the hand-over. The walk ends on
// reference cycles. Malformed trees are refused with a thrown text, never
// asserted. A range-keeping store never keeps a reference object: it keeps
// the objects the reference stands for at the from point (what a copy
// copied), since a reference read later would answer for that later point.
//
// Cost: the right side is evaluated once per walk and handed down by
// reference; a store through "unknown" visits every entry.
//
// Included only by the .cpp files of the three classes.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_ASSIGN_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_ASSIGN_H

#include <iostream>
#include <string>
#include <unordered_set>

#include <util/base_type.h>
#include <util/c_types.h>
#include <util/namespace.h>
#include <util/std_types.h>

template <class V>
class value_set_fi_assignert
{
public:
  typedef typename V::object_mapt object_mapt;
  typedef std::unordered_set<irep_idt, dstring_hash> guardt;

  value_set_fi_assignert(V &_v, const namespacet &_ns) : v(_v), ns(_ns) {}

  void assign(const exprt &lhs, const exprt &rhs, bool keep_old_values)
  {
    if(rhs.id() == "if")
    {
      if(rhs.operands().size() != 3)
        throw "if takes three operands";
      assign(lhs, rhs.op1(), keep_old_values);
      assign(lhs, rhs.op2(), true);
      return;
    }

    const typet &type = ns.follow(lhs.type());
    const bool bare = rhs.id() == "unknown" || rhs.id() == "invalid";

    if(type.id() == "struct" || type.id() == "union")
    {
      if(!bare)
        check_same_type(rhs, type, true);

      const struct_union_typet::componentst &components = to_struct_type(type).components();
      for(std::size_t no = 0; no < components.size(); no++)
      {
        const typet &component_type = components[no].type();
        if(component_type.id() == "code")
          continue;
        const irep_idt &name = components[no].get_name();

        exprt rhs_member;
        if(bare)
          rhs_member = exprt(rhs.id(), component_type);
        else if(rhs.id() == "struct" || rhs.id() == "constant")
        {
          if(no >= rhs.operands().size())
            throw "struct value has fewer operands than its type has components";
          rhs_member = rhs.operands()[no];
        }
        else if(rhs.id() == "with")
        {
          if(rhs.operands().size() != 3)
            throw "with takes three operands";
          if(rhs.op1().get(QUORVEL_ID("component_name")) == name)
            rhs_member = rhs.op2();
          else
            rhs_member = member(rhs.op0(), name, component_type);
        }
        else
          rhs_member = member(rhs, name, component_type);

        assign(member(lhs, name, component_type), rhs_member, keep_old_values);
      }
      return;
    }

    if(type.id() == "array")
    {
      const typet &subtype = type.subtype();
      const exprt lhs_element = element(lhs, subtype);

      if(bare)
      {
        assign(lhs_element, exprt(rhs.id(), subtype), keep_old_values);
        return;
      }

      check_same_type(rhs, type, false);

      if(rhs.id() == "array_of")
      {
        if(rhs.operands().size() != 1)
          throw "array_of takes one operand";
        assign(lhs_element, rhs.op0(), keep_old_values);
      }
      else if(rhs.id() == "array" || rhs.id() == "constant")
      {
        for(const exprt &op : rhs.operands())
          assign(lhs_element, op, keep_old_values);
      }
      else if(rhs.id() == "with")
      {
        if(rhs.operands().size() != 3)
          throw "with takes three operands";
        assign(lhs_element, element(rhs.op0(), subtype), keep_old_values);
        assign(lhs_element, rhs.op2(), true);
      }
      else
        assign(lhs_element, element(rhs, subtype), true);
      return;
    }

    object_mapt values;
    v.get_value_set(rhs, values, ns);
    guardt reference_guard;
    assign_rec(lhs, values, "", reference_guard, keep_old_values);
  }

  void assign_rec(const exprt &lhs, const object_mapt &values, const std::string &suffix,
                  guardt &reference_guard, bool keep_old_values)
  {
    const irep_idt &id = lhs.id();

    if(V::has_references && is_value_set_reference(lhs))
    {
      const irep_idt &identifier = lhs.get(QUORVEL_ID("identifier"));
      object_mapt targets;
      guardt own_guard;
      value_set_rec(lhs, targets, lhs.type().subtype(), own_guard);

      if(!reference_guard.insert(identifier).second)
        return;
      assign_targets(lhs, targets, values, suffix, reference_guard, keep_old_values);
      reference_guard.erase(identifier);
    }
    else if(id == "symbol")
    {
      const irep_idt &identifier = lhs.get(QUORVEL_ID("identifier"));
      const std::string &name = identifier.as_string();
      const bool dynamic = has_prefix(name, dynamic_object_prefix);
      if(dynamic || has_prefix(name, "value_set::return_value") ||
         v.values.count(V::entry_key(identifier, suffix)) != 0)
        store(identifier, suffix, values, keep_old_values || dynamic);
    }
    else if(id == "dynamic_object")
    {
      if(lhs.operands().size() != 2)
        throw "dynamic_object expected to have two operands";
      store(dynamic_object_prefix + lhs.op0().get(QUORVEL_ID("value")).as_string(), suffix, values,
            true);
    }
    else if(id == "dereference" || id == "implicit_dereference")
    {
      if(lhs.operands().size() != 1)
        throw id.as_string() + " expected to have one operand";
      object_mapt targets;
      reference_set_rec(lhs, targets);
      assign_targets(lhs, targets, values, suffix, reference_guard, keep_old_values);
    }
    else if(id == "index")
    {
      if(lhs.operands().size() != 2)
        throw "index expected to have two operands";
      const irep_idt &t = ns.follow(lhs.op0().type()).id();
      if(t != "array" && t != "incomplete_array" && !(V::has_references && t == "#REF#"))
        throw "index of a value that is no array: " + t.as_string();
      // one entry stands for every element
      assign_rec(lhs.op0(), values, "[]" + suffix, reference_guard, true);
    }
    else if(id == "member")
    {
      if(lhs.operands().size() != 1)
        throw "member expected to have one operand";
      if(lhs.op0().is_nil())
        return;
      const irep_idt &t = ns.follow(lhs.op0().type()).id();
      if(t != "struct" && t != "union" && t != "incomplete_struct" && t != "incomplete_union")
        throw "member of a value that is no struct or union: " + t.as_string();
      assign_rec(lhs.op0(), values,
                 "." + lhs.get(QUORVEL_ID("component_name")).as_string() + suffix,
                 reference_guard, keep_old_values);
    }
    else if(id == "valid_object" || id == "dynamic_size" || id == "dynamic_type" ||
            id == "string-constant" || id == "NULL-object" || id == "zero_string" ||
            id == "is_zero_string" || id == "zero_string_length")
    {
      // holds no pointer
    }
    else if(id == "typecast")
    {
      if(lhs.operands().size() != 1)
        throw "typecast takes one operand";
      assign_rec(lhs.op0(), values, suffix, reference_guard, keep_old_values);
    }
    else if(id == "byte_extract_little_endian" || id == "byte_extract_big_endian")
    {
      if(lhs.operands().size() != 2)
        throw id.as_string() + " expected to have two operands";
      assign_rec(lhs.op0(), values, suffix, reference_guard, true);
    }
    else
      throw "assign NYI: `" + id.as_string() + "'";
  }

  static inline const std::string dynamic_object_prefix = "value_set::dynamic_object";

private:
  V &v;
  const namespacet &ns;

  static bool has_prefix(const std::string &s, const std::string &prefix)
  {
    return s.compare(0, prefix.size(), prefix) == 0;
  }

  static exprt member(const exprt &structure, const irep_idt &name, const typet &type)
  {
    exprt m(QUORVEL_ID("member"), type);
    m.set(QUORVEL_ID("component_name"), name);
    m.copy_to_operands(structure);
    return m;
  }

  // Any element of the array: every element shares one entry.
  static exprt element(const exprt &array, const typet &subtype)
  {
    exprt e(QUORVEL_ID("index"), subtype);
    e.copy_to_operands(array, exprt(QUORVEL_ID("unknown"), index_type()));
    return e;
  }

  void check_same_type(const exprt &rhs, const typet &type, bool report)
  {
    if(base_type_eq(rhs.type(), type, ns))
      return;
    if(V::keeps_validity && report)
    {
      std::cout << "RHS: " << rhs.type() << std::endl;
      std::cout << "LHS: " << type << std::endl;
    }
    throw "assignment of a value of another type to a " + type.id_string();
  }

  void value_set_rec(const exprt &expr, object_mapt &dest, const typet &requested_type,
                     guardt &guard)
  {
    if constexpr(V::has_references)
      v.get_value_set_rec(expr, dest, "", requested_type, ns, guard);
    else
      v.get_value_set_rec(expr, dest, "", requested_type, ns);
  }

  void reference_set_rec(const exprt &expr, object_mapt &dest)
  {
    if constexpr(V::has_references)
      v.get_reference_set_sharing_rec(expr, dest, ns);
    else
      v.get_reference_set_rec(expr, dest, ns);
  }

  // Stores into every target of a pointer: strongly only when there is
  // exactly one and it is known.
  void assign_targets(const exprt &lhs, const object_mapt &targets, const object_mapt &values,
                      const std::string &suffix, guardt &reference_guard, bool keep_old_values)
  {
    const auto &objects = targets.read();
    const bool several = objects.size() != 1;

    for(const auto &o : objects)
    {
      const exprt object = V::object_numbering[o.first];
      if(object.id() == "unknown")
        store_anywhere(lhs, values);
      else
        assign_rec(object, values, suffix, reference_guard, keep_old_values || several);
    }
  }

  // A store through a pointer that may point anywhere: every entry that may
  // be memory may now hold the objects. A value that holds no pointer
  // (only unknown objects, of a type other than a pointer) changes none.
  void store_anywhere(const exprt &lhs, const object_mapt &values)
  {
    bool holds_pointer = ns.follow(lhs.type()).id() == "pointer";
    for(const auto &o : values.read())
      if(V::object_numbering[o.first].id() != "unknown")
        holds_pointer = true;
    if(!holds_pointer)
      return;

    for(auto &entry : v.values)
    {
      const std::string &name = entry.second.identifier.as_string();
      if(has_prefix(name, "value_set::") && !has_prefix(name, dynamic_object_prefix))
        continue;
      store(entry.second.identifier, entry.second.suffix, values, true);
    }
  }

  void store(const irep_idt &identifier, const std::string &suffix, const object_mapt &values,
             bool keep_old_values)
  {
    typename V::entryt &entry = v.get_entry(identifier, suffix);

    if constexpr(!V::keeps_validity)
    {
      (void)keep_old_values;
      for(const auto &o : values.read())
        if(v.insert(entry.object_map, o.first, o.second))
          v.changed = true;
    }
    else
    {
      typename V::entryt &pending = v.temporary_values[V::entry_key(identifier, suffix)];

      bool keep = keep_old_values;
      if constexpr(V::has_references)
      {
        typename V::id_sett seen;
        if(!keep && v.recursive_find(identifier, values, seen))
          keep = true;
      }

      if(keep)
        v.make_valid_union(pending.object_map, entry.object_map);

      if constexpr(V::has_references)
        store_resolved(pending, values);
      else
        for(const auto &o : values.read())
          v.insert_to(pending.object_map, o.first, o.second);
    }
  }

  // A reference object read later would give what its entry holds at the
  // point of the read, not at the point of the copy (after q = p; p = 0 the
  // reference would make q NULL). So a range-keeping store keeps the
  // objects that each reference stands for at the from point, from the to
  // point on, never the reference itself.
  void store_resolved(typename V::entryt &pending, const object_mapt &values)
  {
    for(const auto &o : values.read())
    {
      const exprt &object = V::object_numbering[o.first];
      if(!is_value_set_reference(object))
      {
        v.insert_to(pending.object_map, o.first, o.second);
        continue;
      }

      auto target = v.values.find(object.get(QUORVEL_ID("identifier")));
      if(target == v.values.end())
      {
        v.insert_to(pending.object_map,
                    V::object_numbering.number(value_set_reference_target(object)),
                    typename V::objectt(0));
        continue;
      }

      object_mapt resolved;
      v.flatten(target->second, resolved);
      for(const auto &t : resolved.read())
      {
        typename V::objectt shifted = t.second;
        shifted.add_offset(o.second);
        v.insert_to(pending.object_map, t.first, shifted);
      }
    }
  }
};

#endif
