// Evaluation, reference sets and free of the three program-wide value
// sets, one implementation for all three: which objects the value of an
// expression may point to (value sets), which objects an lvalue may
// designate (reference sets), and the dynamic objects that free makes
// possibly freed. The two recursions are mutual: "address_of" and
// dereferences evaluate through reference sets, and a dereference's
// reference set evaluates its pointer.
//
// The classes differ in three switches: whether insertions record validity
// at the from point (keeps_validity), whether entries share objects through
// reference objects (has_references), and, for value_set_fivrt, that only
// objects valid at the from point are followed.
//
// Guarantees: evaluation and reference sets end on every state: a reference
// object whose entry is already being followed on the current path is
// skipped. Malformed trees are refused with a thrown text, never asserted.
// A dynamic object's instance is made of the from point's function number
// and location number without overlap (function * 2^32 + location), so two
// allocation points never share an instance. Array, "array_of" and "with"
// values yield the objects of their elements.
//
// Included only by the .cpp files of the three classes.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_EVALUATION_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_EVALUATION_H

#include <list>
#include <string>
#include <unordered_set>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/namespace.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

// Walks an expression tree and gathers numbered objects with offsets in an object map. On the
// value side, the walk collects a suffix while it goes down through members and indexes, until a
// symbol or dynamic object completes the key of an entry to read. On the lvalue side, it first
// finds the objects of the base and then builds "index" and "member" objects on top of them.
// Queries of the value-set class each create a short-lived evaluator, and object numbers become
// expressions in the last step. Freeing runs the same evaluation on its operand first, then goes
// through the entries and replaces the objects found.
template <class V>
class value_set_fi_evaluatort
{
public:
  typedef typename V::object_mapt object_mapt;
  typedef typename V::objectt objectt;
  typedef typename V::entryt entryt;
  typedef std::unordered_set<irep_idt, dstring_hash> guardt;
  typedef std::unordered_set<exprt, irep_hash> expr_sett;

  // Keeps references to both arguments, so they must outlive the evaluator. The members below
  // create one per query, which also means that the set of entries being followed starts out
  // empty.
  value_set_fi_evaluatort(const V &_v, const namespacet &_ns) : v(_v), ns(_ns) {}

  void value_set(const exprt &expr, object_mapt &dest)
  {
    // Simplification works in place, so it gets a copy and the caller's expression stays as it is.
    exprt tmp(expr);
    simplify(tmp, ns);
    guardt guard;
    // The suffix starts empty and grows on the way down. The requested type is fixed here and
    // handed on unchanged, so an "unknown" found deep in the tree still carries the type of the
    // whole expression.
    value_set_rec(tmp, dest, "", tmp.type(), guard);
  }

  // The value set as expressions, reference objects resolved.
  void value_list(const exprt &expr, std::list<exprt> &dest)
  {
    object_mapt m;
    value_set(expr, m);

    if constexpr(!V::has_references)
    {
      for(auto it = m.read().begin(); it != m.read().end(); ++it)
        dest.push_back(v.to_expr(it));
    }
    else
    {
      // Plain objects and resolved references meet in one map before anything is turned into an
      // expression, so an object number gives one list element even if it is reached more than
      // once.
      object_mapt f;
      for(const auto &o : m.read())
      {
        const exprt &object = V::object_numbering[o.first];
        if(!is_value_set_reference(object))
        {
          f.write()[o.first] = o.second;
          continue;
        }
        auto e_it = v.values.find(object.get(QUORVEL_ID("identifier")));
        if(e_it == v.values.end())
          continue;
        // Flattening goes into a map of its own because the shift below applies to what this
        // reference leads to, not to objects already collected in f.
        object_mapt t;
        v.flatten(e_it->second, t);
        for(const auto &q : t.read())
        {
          objectt shifted = q.second;
          // Evaluating p + 3 leaves the reference to p's entry at offset 3 without touching the
          // objects in that entry. This addition is where the 3 reaches them.
          shifted.add_offset(o.second);
          f.write()[q.first] = shifted;
        }
      }
      for(auto it = f.read().begin(); it != f.read().end(); ++it)
        dest.push_back(v.to_expr(it));
    }
  }

  void value_set_rec(const exprt &expr, object_mapt &dest, const std::string &suffix,
                     const typet &requested_type, guardt &guard)
  {
    const irep_idt &id = expr.id();

    if(V::has_references && is_value_set_reference(expr))
    {
      const irep_idt &key = expr.get(QUORVEL_ID("identifier"));
      auto e_it = v.values.find(key);
      if(e_it == v.values.end())
      {
        insert_unknown(dest, requested_type);
        return;
      }
      // a reference back into an entry on the current path adds nothing new
      if(!guard.insert(key).second)
        return;
      // The suffix is passed on unchanged to the objects found here: the reference already names a
      // complete entry, and the suffix selects a part of what that entry's objects hold.
      const auto &objects = e_it->second.object_map.read();
      for(const auto &o : objects)
        if(valid_for_references(objects, o.first))
          value_set_rec(V::object_numbering[o.first], dest, suffix, requested_type, guard);
      // Taking the key out again makes the guard a record of the current path, not of everything
      // visited. If two entries both refer to a third, the third is evaluated under both of them.
      guard.erase(key);
    }
    else if(id == "unknown" || id == "invalid")
      insert_unknown(dest, requested_type);
    else if(id == "index")
    {
      if(expr.operands().size() != 2)
        throw "index expected to have two operands";
      const irep_idt &t = ns.follow(expr.op0().type()).id();
      if(t != "array" && t != "incomplete_array" && !(V::has_references && t == "#REF#"))
        throw "index of a value that is no array: " + t.as_string();
      // Parts are put in front of the suffix because the outermost access is met first. For a[i].f
      // the member step gives ".f", this step gives "[].f", and the symbol a then reads the entry
      // "a[].f". The index itself is not looked at, so a[0] and a[7] read the same entry.
      value_set_rec(expr.op0(), dest, "[]" + suffix, requested_type, guard);
    }
    else if(id == "member")
    {
      if(expr.operands().size() != 1)
        throw "member expected to have one operand";
      // A member without a base has no entry to look up, so it yields "unknown" before the type
      // check below would look at the missing operand.
      if(expr.op0().is_nil())
      {
        insert_unknown(dest, requested_type);
        return;
      }
      const irep_idt &t = ns.follow(expr.op0().type()).id();
      if(t != "struct" && t != "union" && t != "incomplete_struct" && t != "incomplete_union")
        throw "member of a value that is no struct or union: " + t.as_string();
      value_set_rec(expr.op0(), dest,
                    "." + expr.get(QUORVEL_ID("component_name")).as_string() + suffix,
                    requested_type, guard);
    }
    else if(id == "symbol")
      symbol_value(expr, dest, suffix, requested_type);
    else if(id == "if")
    {
      if(expr.operands().size() != 3)
        throw "if takes three operands";
      // The condition is not evaluated; the result is the union of what both branches may yield.
      value_set_rec(expr.op1(), dest, suffix, requested_type, guard);
      value_set_rec(expr.op2(), dest, suffix, requested_type, guard);
    }
    else if(id == "address_of")
    {
      if(expr.operands().size() != 1)
        throw id.as_string() + " expected to have one operand";
      // The address of an lvalue is the object it designates, so &x yields x itself at offset 0
      // and not what the entry of x holds. The suffix plays no part in this.
      reference_set_rec(expr.op0(), dest);
    }
    else if(id == "dereference" || id == "implicit_dereference" || id == "reference_to")
    {
      // Reading through a pointer takes two steps: find the objects designated, then evaluate each
      // of them as a value with the same suffix. For p->next where p points to n, the suffix is
      // ".next", r holds n, and the second step reads the entry "n.next". An empty r becomes
      // "unknown", so the result does not look as if nothing could be read.
      object_mapt r;
      reference_set_rec(expr, r);
      if(r.read().size() == 0)
        insert_unknown(dest, requested_type);
      for(const auto &o : r.read())
        value_set_rec(V::object_numbering[o.first], dest, suffix, requested_type, guard);
    }
    else if(expr.is_constant())
    {
      // A null pointer gets an object of its own, typed by what the pointer points to. Other
      // constants, such as an integer cast to a pointer, end up as "unknown", since their number
      // names no tracked object.
      if(expr.get(QUORVEL_ID("value")) == "NULL" && expr.type().id() == "pointer")
        insert(dest, exprt(QUORVEL_ID("NULL-object"), expr.type().subtype()), objectt(0));
      else
        insert_unknown(dest, requested_type);
    }
    else if(id == "typecast")
    {
      if(expr.operands().size() != 1)
        throw "typecast takes one operand";
      // Casts are looked through: they do not change which objects are pointed to, and the
      // requested type stays that of the outermost expression.
      value_set_rec(expr.op0(), dest, suffix, requested_type, guard);
    }
    else if(id == "+" || id == "-")
      pointer_arithmetic(expr, dest, requested_type, guard);
    else if(id == "sideeffect")
      side_effect(expr, dest, suffix, requested_type);
    else if(id == "struct")
    {
      exprt address(QUORVEL_ID("address_of"), typet(QUORVEL_ID("pointer")));
      address.type().subtype() = expr.type();
      address.copy_to_operands(expr);
      insert(dest, address, objectt(0));
    }
    else if(id == "array" || id == "array_of" || id == "with")
      aggregate_value(expr, dest, suffix, requested_type, guard);
    else if(id == "dynamic_object")
      dynamic_object_value(expr, dest, suffix, requested_type);
    else
      insert_unknown(dest, requested_type);
  }

  // The objects that expr, taken as an lvalue, may designate.
  void reference_set_rec(const exprt &expr, object_mapt &dest)
  {
    const irep_idt &id = expr.id();

    if(V::has_references && is_value_set_reference(expr))
    {
      const irep_idt &key = expr.get(QUORVEL_ID("identifier"));
      auto e_it = v.values.find(key);
      if(e_it == v.values.end())
      {
        insert(dest, exprt(QUORVEL_ID("unknown"), expr.type()), objectt());
        return;
      }
      // Unlike the guard of the value recursion, which starts afresh at a dereference, this set
      // belongs to the evaluator. It therefore still knows the entries being followed when a
      // dereference leads back here through value_set_rec.
      if(!following.insert(key).second)
        return;
      const auto &objects = e_it->second.object_map.read();
      for(const auto &o : objects)
        if(valid_for_references(objects, o.first))
          reference_set_rec(V::object_numbering[o.first], dest);
      // As with the guard, the key goes when its entry is left, so another branch may follow the
      // same entry again.
      following.erase(key);
    }
    else if(id == "symbol" || id == "dynamic_object" || id == "string-constant")
    {
      // An array of arrays starts without a known offset because one number cannot tell its two
      // indexes apart. If m in m[2][3] began at 0, element_reference would give both m[1][0] and
      // m[0][1] the same object at offset 1.
      const bool array_of_arrays =
        expr.type().id() == "array" && expr.type().subtype().id() == "array";
      insert(dest, expr, array_of_arrays ? objectt() : objectt(0));
    }
    else if(id == "dereference" || id == "implicit_dereference")
    {
      if(expr.operands().size() != 1)
        throw id.as_string() + " expected to have one operand";
      // The pointer is evaluated as a complete value of its own, so it gets an empty suffix, its
      // own type and a new guard.
      guardt guard;
      if constexpr(!V::has_references)
        value_set_rec(expr.op0(), dest, "", expr.op0().type(), guard);
      else
      {
        // What a pointer holds may itself be a reference object, which names an entry and not a
        // place in memory. Those are resolved before they reach dest, while plain objects keep
        // their number and offset.
        object_mapt r;
        value_set_rec(expr.op0(), r, "", expr.op0().type(), guard);
        for(const auto &o : r.read())
        {
          const exprt &object = V::object_numbering[o.first];
          if(!is_value_set_reference(object))
            insert_number(dest, o.first, o.second);
          else
            insert_resolved(dest, object, o.second,
                            exprt(QUORVEL_ID("unknown"), object.type().subtype()));
        }
      }
    }
    else if(id == "index")
      element_reference(expr, dest);
    else if(id == "member")
      member_reference(expr, dest);
    else if(id == "if")
    {
      if(expr.operands().size() != 3)
        throw "if takes three operands";
      reference_set_rec(expr.op1(), dest);
      reference_set_rec(expr.op2(), dest);
    }
    else
      insert(dest, exprt(QUORVEL_ID("unknown"), expr.type()), objectt());
  }

  // The reference set as expressions; resolve: reference objects replaced
  // by what they lead to.
  void reference_set(const exprt &expr, expr_sett &dest, bool resolve)
  {
    object_mapt r;
    reference_set_rec(expr, r);

    for(auto it = r.read().begin(); it != r.read().end(); ++it)
    {
      const exprt &object = V::object_numbering[it->first];
      if(!V::has_references || !resolve || !is_value_set_reference(object))
      {
        dest.insert(v.to_expr(it));
        continue;
      }
      // Each reference is resolved in a separate map and then added as finished expressions. An
      // object reached at offset 0 through one reference and at offset 4 through another therefore
      // stays in the result as two descriptors.
      object_mapt t;
      insert_resolved(t, object, it->second, exprt(QUORVEL_ID("unknown"), object.type()));
      for(auto t_it = t.read().begin(); t_it != t.read().end(); ++t_it)
        dest.insert(v.to_expr(t_it));
    }
  }

  // src without its outer pointer typecasts.
  static void dereference(const exprt &src, exprt &dest)
  {
    // Moves a pointer down the chain and copies once at the end, so (T *)(char *)p gives p. An
    // expression without a cast is copied whole.
    const exprt *e = &src;
    while(e->id() == "typecast")
    {
      if(e->operands().size() != 1)
        throw "typecast expects one operand";
      e = &e->op0();
    }
    dest = *e;
  }

private:
  const V &v;
  const namespacet &ns;
  // entries whose reference objects are being followed by reference_set_rec
  guardt following;

  bool valid_for_references(const typename V::object_map_dt &objects, unsigned n) const
  {
    // The choice is made at compile time and the other branch is discarded, so a class that keeps
    // no validity need not provide is_valid_at. The same holds for insert_from and flatten under
    // their own switches.
    if constexpr(V::keeps_validity)
      return objects.is_valid_at(n, v.from_function, v.from_location);
    else
      return true;
  }

  void insert_number(object_mapt &dest, unsigned n, const objectt &o)
  {
    if constexpr(V::keeps_validity)
      v.insert_from(dest, n, o);
    else
      v.insert(dest, n, o);
  }

  void insert(object_mapt &dest, const exprt &object, const objectt &o)
  {
    // An object seen for the first time is given a number here. Even a query on a const value set
    // can therefore make the class's object numbering grow.
    insert_number(dest, V::object_numbering.number(object), o);
  }

  void insert_unknown(object_mapt &dest, const typet &type)
  {
    insert(dest, exprt(QUORVEL_ID("unknown"), type), objectt());
  }

  // What a reference object at offset o leads to, shifted by o; `missing`
  // when its entry does not exist.
  void insert_resolved(object_mapt &dest, const exprt &reference, const objectt &o,
                       const exprt &missing)
  {
    if constexpr(V::has_references)
    {
      auto e_it = v.values.find(reference.get(QUORVEL_ID("identifier")));
      if(e_it == v.values.end())
      {
        insert(dest, missing, objectt());
        return;
      }
      // A separate map is needed because dest may already hold objects from elsewhere, and these
      // must not be shifted by o.
      object_mapt t;
      v.flatten(e_it->second, t);
      for(const auto &q : t.read())
      {
        objectt shifted = q.second;
        shifted.add_offset(o);
        insert_number(dest, q.first, shifted);
      }
    }
  }

  void symbol_value(const exprt &expr, object_mapt &dest, const std::string &suffix,
                    const typet &requested_type)
  {
    static const std::string alloc_adapter_prefix = "alloc_adaptor::";
    // This must be spelled exactly as entry_key spells it, identifier directly followed by suffix,
    // or the lookup misses the entry and the result falls back to "unknown".
    const irep_idt key(expr.get(QUORVEL_ID("identifier")).as_string() + suffix);

    // Such a variable stands for itself as an object at offset 0. The test comes before the
    // lookup, so an entry stored under the same key is not consulted.
    if(key.as_string().compare(0, alloc_adapter_prefix.size(), alloc_adapter_prefix) == 0)
    {
      insert(dest, expr, objectt(0));
      return;
    }

    auto e_it = v.values.find(key);
    if(e_it == v.values.end())
    {
      insert_unknown(dest, requested_type);
      return;
    }

    // With references, the contents of the entry are not copied. One object naming the entry is
    // inserted instead, and whoever needs the objects follows it later and then sees what the
    // entry holds at that time. The name is the full key, so a reference to the part "s.f" leads
    // to that part's entry.
    if constexpr(V::has_references)
    {
      typet reference_type(QUORVEL_ID("#REF#"));
      reference_type.subtype() = expr.type();
      exprt reference(QUORVEL_ID("symbol"), reference_type);
      reference.set(QUORVEL_ID("identifier"), key);
      insert(dest, reference, objectt(0));
    }
    else
      v.copy_objects(dest, e_it->second.object_map);
  }

  void pointer_arithmetic(const exprt &expr, object_mapt &dest, const typet &requested_type,
                          guardt &guard)
  {
    const irep_idt &id = expr.id();
    if(expr.operands().size() < 2)
      throw id.as_string() + " expected to have at least two operands";

    // Sums of integers, and the difference of two pointers, have no pointer type and stop here.
    // The operand checks below therefore concern pointer results, which need exactly one pointer
    // operand.
    if(expr.type().id() != "pointer")
    {
      insert_unknown(dest, requested_type);
      return;
    }

    const exprt *pointer = nullptr;
    for(const exprt &op : expr.operands())
    {
      if(op.type().id() != "pointer")
        continue;
      if(pointer != nullptr)
        throw "more than one pointer operand in pointer arithmetic";
      pointer = &op;
    }
    if(pointer == nullptr)
      throw "pointer type sum expected to have pointer operand";

    object_mapt p;
    value_set_rec(*pointer, p, "", pointer->type(), guard);

    for(const auto &o : p.read())
    {
      objectt shifted;
      // An exact offset is kept in one case: the object sits at known offset 0 and one integer
      // constant is applied. Then p + 3 gives 3 and p - 3 gives -3. An object already at offset 4,
      // a variable index or a third operand leaves the default without a known offset. Note that
      // to_integer returns true on failure.
      if(o.second.offset_known && o.second.offset.is_zero() && expr.operands().size() == 2)
      {
        const exprt &integer = expr.op0().type().id() != "pointer" ? expr.op0() : expr.op1();
        mp_integer i;
        if(!to_integer(integer, i))
          shifted = objectt(id == "+" ? i : -i);
      }
      insert_number(dest, o.first, shifted);
    }
  }

  void side_effect(const exprt &expr, object_mapt &dest, const std::string &suffix,
                   const typet &requested_type)
  {
    const irep_idt &statement = expr.get(QUORVEL_ID("statement"));

    if(statement == "function_call")
      throw "unexpected function_call sideeffect";

    if(statement == "malloc" || statement == "cpp_new" || statement == "cpp_new[]")
    {
      if(expr.type().id() != "pointer")
        throw statement == "malloc" ? "malloc expected to return pointer type"
                                    : "new expected to return pointer type";
      if(!suffix.empty())
        throw "allocation evaluated for a part of a value";
      // The allocated type of malloc is read from an annotation on the expression, while for the
      // two forms of new it is the type that the result points to.
      const typet &type = statement == "malloc"
                            ? static_cast<const typet &>(expr.find(QUORVEL_ID("#type")))
                            : expr.type().subtype();
      dynamic_object_exprt object(type);
      // The instance depends on the allocation point alone, so evaluating the same point again, as
      // in a loop, yields the same object. The second operand starts as true, the state that
      // do_free looks for when it marks objects as possibly freed.
      object.op0() = dynamic_object_instance(v.from_function, v.from_location);
      object.op1() = true_exprt();
      insert(dest, object, objectt(0));
      return;
    }

    insert_unknown(dest, requested_type);
  }

  // An array value, "array_of" or "with": the objects of the elements that
  // the suffix selects; a pointer to the aggregate as a whole is unknown.
  void aggregate_value(const exprt &expr, object_mapt &dest, const std::string &suffix,
                       const typet &requested_type, guardt &guard)
  {
    const irep_idt &id = expr.id();

    if(id == "with")
    {
      if(expr.operands().size() != 3)
        throw "with takes three operands";
      // The old elements are kept beside the new one because the index of the update is not
      // examined. With suffix "[]", an array updated with &x at some position yields the objects
      // of its previous elements and x.
      value_set_rec(expr.op0(), dest, suffix, requested_type, guard);
      if(suffix.compare(0, 2, "[]") == 0)
        value_set_rec(expr.op2(), dest, suffix.substr(2), requested_type, guard);
      else
        insert_unknown(dest, requested_type);
      return;
    }

    if(suffix.compare(0, 2, "[]") != 0)
    {
      insert_unknown(dest, requested_type);
      return;
    }

    // Going into an element uses up the leading "[]". For {&x, &y} with suffix "[]" both elements
    // are evaluated with an empty suffix, giving x and y; with "[].f" they are evaluated with
    // ".f". An array without elements adds nothing.
    for(const exprt &element : expr.operands())
      value_set_rec(element, dest, suffix.substr(2), requested_type, guard);
  }

  void dynamic_object_value(const exprt &expr, object_mapt &dest, const std::string &suffix,
                            const typet &requested_type)
  {
    if(expr.operands().size() != 2)
      throw "dynamic_object expected to have two operands";

    // The key is made from the instance and the suffix; the second operand is left out. An object
    // that do_free has marked as possibly freed therefore still reads the same entry as before.
    auto e_it = v.values.find("value_set::dynamic_object" +
                              expr.op0().get(QUORVEL_ID("value")).as_string() + suffix);
    if(e_it == v.values.end())
    {
      insert_unknown(dest, requested_type);
      return;
    }

    if constexpr(V::keeps_validity)
      v.copy_objects(dest, e_it->second.object_map);
    else
      for(const auto &o : e_it->second.object_map.read())
        insert_number(dest, o.first, o.second);
  }

  void element_reference(const exprt &expr, object_mapt &dest)
  {
    if(expr.operands().size() != 2)
      throw "index expected to have two operands";

    const exprt &array = expr.op0();
    const exprt &index = expr.op1();
    const typet &array_type = ns.follow(array.type());
    if(array_type.id() != "array" && array_type.id() != "incomplete_array")
      throw "index of a value that is no array: " + array_type.id_string();

    object_mapt a;
    reference_set_rec(array, a);

    for(const auto &o : a.read())
    {
      const exprt &x = V::object_numbering[o.first];

      if(x.id() == "unknown")
      {
        insert(dest, exprt(QUORVEL_ID("unknown"), expr.type()), objectt());
        continue;
      }

      exprt element(QUORVEL_ID("index"), expr.type());
      // The element is always built with index zero, and the real position goes into the offset.
      // All elements of one array thus share a single object number.
      element.copy_to_operands(x, gen_zero(index_type()));

      if((!V::has_references || !is_value_set_reference(x)) && ns.follow(x.type()) != array_type)
        element.make_typecast(array.type());

      objectt shifted = o.second;
      mp_integer i;
      // Index zero leaves the offset as it is, known or not. A constant index replaces a known 0,
      // so a[3] on a at 0 gives 3. In the remaining cases, such as a variable index or a[3] on an
      // object at offset 2, the offset is no longer known.
      if(index.is_zero())
      {
      }
      else if(!to_integer(index, i) && shifted.offset_known && shifted.offset.is_zero())
        shifted.offset = i;
      else
        shifted.offset_known = false;

      insert(dest, element, shifted);
    }
  }

  void member_reference(const exprt &expr, object_mapt &dest)
  {
    const irep_idt &component_name = expr.get(QUORVEL_ID("component_name"));
    if(expr.operands().size() != 1)
      throw "member expected to have one operand";

    const exprt &structure = expr.op0();

    object_mapt s;
    reference_set_rec(structure, s);

    for(const auto &o : s.read())
    {
      const exprt &x = V::object_numbering[o.first];
      const typet &t = ns.follow(x.type());

      // A dynamic object allocated with a type that is no struct or union has no member to name,
      // so it gives "unknown" of the member's type, just as an unknown base does.
      if(x.id() == "unknown" ||
         (x.id() == "dynamic_object" && t.id() != "struct" && t.id() != "union"))
      {
        insert(dest, exprt(QUORVEL_ID("unknown"), expr.type()), objectt());
        continue;
      }

      exprt member(QUORVEL_ID("member"), expr.type());
      member.copy_to_operands(x);
      member.set(QUORVEL_ID("component_name"), component_name);
      // If the object's type differs from the one the access was written for, the base is cast to
      // the latter, so that the component name is looked for in the type that declares it.
      if(ns.follow(structure.type()) != t)
        member.op0().make_typecast(structure.type());

      // Selecting a member does not move the offset; it is taken over from the base object.
      insert(dest, member, o.second);
    }
  }

public:
  // The instance of the object allocated at (function, location): the two
  // numbers side by side, so that no two points share one.
  static exprt dynamic_object_instance(unsigned function, unsigned location)
  {
    // Computed in mp_integer so that the product cannot wrap. Function 1 at location 5 gives
    // 4294967301, and function 5 at location 1 gives 21474836481.
    mp_integer instance = function;
    instance *= mp_integer(4294967296ul);
    instance += location;
    return from_integer(instance, typet(QUORVEL_ID("natural")));
  }
};

// The members that the three classes share.

template <class ownerT, class object_map_dT>
void value_set_fi_baset<ownerT, object_map_dT>::do_free(const exprt &op, const namespacet &ns)
{
  ownerT &v = static_cast<ownerT &>(*this);

  if(op.type().id() != "pointer")
    throw "free expected to have pointer-type operand";

  object_mapt value;
  get_value_set(op, value, ns);

  if constexpr(ownerT::has_references)
  {
    // the pointer's objects plus what its reference objects lead to
    entryt temporary(QUORVEL_ID("VP:TEMP"), "");
    temporary.object_map = value;
    v.flatten(temporary, value);
  }

  // Instances are collected, not whole objects, so an entry's object matches by its allocation
  // point even where its other parts differ. Objects whose second operand is no longer true are
  // passed over.
  std::unordered_set<exprt, irep_hash> freed;
  for(const auto &o : value.read())
  {
    const exprt &object = object_numbering[o.first];
    if(object.id() == "dynamic_object" && object.operands().size() == 2 && object.op1().is_true())
      freed.insert(object.op0());
  }

  // Without a live dynamic object among the targets there is nothing to rewrite, and the entries
  // are not visited.
  if(freed.empty())
    return;

  for(auto &entry : values)
  {
    const object_map_dt &objects = entry.second.object_map.read();
    object_mapt rewritten;
    bool changed = false;

    for(const auto &o : objects)
    {
      // In these sets the new map starts from what holds at the from point; objects not valid
      // there are left out of it.
      if constexpr(ownerT::keeps_validity && !ownerT::has_references)
        if(!objects.is_valid_at(o.first, from_function, from_location))
          continue;

      const exprt &object = object_numbering[o.first];
      if(object.id() == "dynamic_object" && object.operands().size() == 2 &&
         freed.count(object.op0()) != 0)
      {
        // The marked object is a different expression with its own number and takes the place of
        // the old one in this entry. Kept objects cannot collide with it in the new map, since
        // their instances are not among the freed ones.
        exprt possibly_freed = object;
        possibly_freed.op1() = exprt(QUORVEL_ID("unknown"));
        const unsigned n = object_numbering.number(possibly_freed);
        if constexpr(ownerT::keeps_validity)
          v.insert_to(rewritten, n, o.second);
        else
          v.insert(rewritten, n, o.second);
        changed = true;
      }
      else
        rewritten.write()[o.first] = o.second;
    }

    // An entry that holds none of the freed objects keeps its map, and no replacement is handed
    // over for it.
    if(!changed)
      continue;

    // the range-keeping sets take the change at the hand-over; the other
    // reports it, so that the analysis visits what follows again
    if constexpr(ownerT::keeps_validity)
      v.temporary_values[entry.first].object_map = rewritten;
    else
    {
      // This comes after the loop because objects still refers to the old map until then.
      entry.second.object_map = rewritten;
      v.changed = true;
    }
  }
}

template <class ownerT, class object_map_dT>
void value_set_fi_baset<ownerT, object_map_dT>::get_value_set(const exprt &expr, object_mapt &dest,
                                                              const namespacet &ns) const
{
  value_set_fi_evaluatort<ownerT>(static_cast<const ownerT &>(*this), ns).value_set(expr, dest);
}

template <class ownerT, class object_map_dT>
void value_set_fi_baset<ownerT, object_map_dT>::get_value_set(const exprt &expr,
                                                              std::list<exprt> &dest,
                                                              const namespacet &ns) const
{
  value_set_fi_evaluatort<ownerT>(static_cast<const ownerT &>(*this), ns).value_list(expr, dest);
}

template <class ownerT, class object_map_dT>
void value_set_fi_baset<ownerT, object_map_dT>::get_reference_set(const exprt &expr,
                                                                  expr_sett &dest,
                                                                  const namespacet &ns) const
{
  // Passing true asks for references to be replaced by what they lead to, so callers do not meet
  // reference objects as such.
  value_set_fi_evaluatort<ownerT>(static_cast<const ownerT &>(*this), ns)
    .reference_set(expr, dest, true);
}

template <class ownerT, class object_map_dT>
void value_set_fi_baset<ownerT, object_map_dT>::dereference_rec(const exprt &src, exprt &dest) const
{
  value_set_fi_evaluatort<ownerT>::dereference(src, dest);
}

#endif
