// What the three program-wide value sets share: objects with offset
// information, entries keyed by identifier + suffix, object maps held as
// copy-on-write handles, the object and function numberings, the from and
// to points of the current step, and object descriptors of map elements.
//
// Each class that derives from value_set_fi_baset<ownerT, ...> (ownerT
// being the class itself) owns its own numberings and its own shared empty
// map: an object or function number of one class means nothing in another.
// Numberings and empty maps are process-wide and only grow; numbers stay
// valid for the life of the process.
//
// Cost: objects are stored as numbers in ordered maps, so merging and
// looking up never compares expression trees; copying an entry shares its
// map's node. Single-threaded: the numberings are unsynchronised.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_BASE_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_BASE_H

#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <pointer-analysis/value_set_entry.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/expr.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/numbering.h>
#include <util/reference_counting.h>

typedef value_set_objectt value_set_fi_objectt;

// Object number -> offset information; ownerT only gives each value-set
// class an empty map of its own.
template <class ownerT>
class value_set_fi_object_map_dt : public std::map<unsigned, value_set_fi_objectt>
{
public:
  static const value_set_fi_object_map_dt empty;
};

template <class ownerT>
const value_set_fi_object_map_dt<ownerT> value_set_fi_object_map_dt<ownerT>::empty;

// A reference object stands for whatever the entry it names holds: a
// "symbol" whose type has the id "#REF#" (its subtype the type of the
// referenced part) and whose identifier is that entry's key.
inline bool is_value_set_reference(const exprt &object)
{
  return object.type().id() == "#REF#";
}

// The plain "symbol" of a reference whose entry does not exist.
inline exprt value_set_reference_target(const exprt &reference)
{
  exprt symbol(QUORVEL_ID("symbol"), reference.type().subtype());
  symbol.set(QUORVEL_ID("identifier"), reference.get(QUORVEL_ID("identifier")));
  return symbol;
}

// The entries on the current path of a flattening, each with whether the
// reference taken from it to the next entry keeps offsets (a known 0). A
// cycle whose references shift offsets (p = p + 1 through other entries)
// can carry the objects on it, and everything reached from it, to any
// offset; the whole result of such a flattening loses its offsets.
class value_set_flatten_patht
{
public:
  value_set_flatten_patht() : shifting(false) {}

  // Set when a cycle that shifts offsets was cut.
  bool shifting;

  void enter(const irep_idt &key) { steps.push_back({key, true}); }
  void leave() { steps.pop_back(); }
  // The reference about to be followed from the current entry.
  void follow(const value_set_objectt &reference) { steps.back().zero = is_zero(reference); }

  // A reference from the current entry back to `target` at `reference`'s
  // offset closes a cycle.
  void close(const irep_idt &target, const value_set_objectt &reference)
  {
    bool zero = is_zero(reference);
    for(std::size_t j = steps.size(); j-- > 0;)
    {
      if(steps[j].key == target)
        break;
      if(j > 0)
        zero = zero && steps[j - 1].zero;
    }
    if(!zero)
      shifting = true;
  }

private:
  struct stept
  {
    irep_idt key;
    bool zero;
  };
  std::vector<stept> steps;

  static bool is_zero(const value_set_objectt &o) { return o.offset_known && o.offset.is_zero(); }
};

template <class ownerT, class object_map_dT>
class value_set_fi_baset
{
public:
  typedef value_set_fi_objectt objectt;
  typedef object_map_dT object_map_dt;
  typedef reference_counting<object_map_dt> object_mapt;
  typedef hash_numbering<exprt, irep_hash> object_numberingt;
  typedef hash_numbering<irep_idt, dstring_hash> function_numberingt;
  typedef std::unordered_set<exprt, irep_hash> expr_sett;

  // One tracked variable, or the part of one that the suffix names.
  typedef value_set_entryt<object_mapt> entryt;

  // Keyed by the entry key; ordered by interning number, not by text.
  typedef std::map<irep_idt, entryt> valuest;

  static object_numberingt object_numbering;
  static function_numberingt function_numbering;

  value_set_fi_baset() : to_function(0), from_function(0), to_location(0), from_location(0) {}

  // The step goes from (from_function, from_location) to (to_function,
  // to_location); the domain sets them before every step.
  unsigned to_function, from_function, to_location, from_location;
  valuest values;

  // The identifier immediately followed by the suffix, interned.
  static irep_idt entry_key(const irep_idt &identifier, const std::string &suffix)
  {
    return suffix.empty() ? identifier : irep_idt(identifier.as_string() + suffix);
  }

  static irep_idt entry_key(const entryt &e) { return entry_key(e.identifier, e.suffix); }

  // The entry of the part; added with an empty map when absent.
  entryt &get_entry(const irep_idt &identifier, const std::string &suffix)
  {
    return values.try_emplace(entry_key(identifier, suffix), identifier, suffix).first->second;
  }

  // Adds the listed entries that are missing, with empty maps; existing
  // entries keep their objects.
  void add_vars(const std::list<entryt> &vars)
  {
    for(const entryt &var : vars)
      get_entry(var.identifier, var.suffix);
  }

  // The element as a query answer: "unknown" and "invalid" objects as they
  // are, anything else as an "object_descriptor" of object and offset
  // ("unknown" when the offset is not known).
  exprt to_expr(typename object_map_dt::const_iterator it) const
  {
    const exprt &object = object_numbering[it->first];

    if(object.id() == "invalid" || object.id() == "unknown")
      return object;

    exprt descriptor(QUORVEL_ID("object_descriptor"));
    descriptor.operands().resize(2);
    descriptor.op0() = object;
    if(it->second.offset_known)
      descriptor.op1() = from_integer(it->second.offset, index_type());
    else
      descriptor.op1() = exprt(QUORVEL_ID("unknown"));
    descriptor.type() = object.type();
    return descriptor;
  }

  // ---- evaluation (value_set_fi_evaluation.h, instantiated per class)

  // Adds the objects that the value of expr may point to; expr is
  // simplified first.
  void get_value_set(const exprt &expr, object_mapt &dest, const namespacet &ns) const;
  // The same as expressions, reference objects resolved, appended to dest.
  void get_value_set(const exprt &expr, std::list<exprt> &dest, const namespacet &ns) const;
  // Adds the objects that the lvalue expr may designate, reference objects
  // resolved.
  void get_reference_set(const exprt &expr, expr_sett &dest, const namespacet &ns) const;
  // src without its outer typecasts.
  void dereference_rec(const exprt &src, exprt &dest) const;

  // free(op): every dynamic object that op may point to (and that is not
  // freed already) becomes possibly freed wherever an entry holds it. The
  // range-keeping sets put the rewritten entries into temporary_values.
  void do_free(const exprt &op, const namespacet &ns);
};

template <class ownerT, class object_map_dT>
typename value_set_fi_baset<ownerT, object_map_dT>::object_numberingt
  value_set_fi_baset<ownerT, object_map_dT>::object_numbering;

template <class ownerT, class object_map_dT>
typename value_set_fi_baset<ownerT, object_map_dT>::function_numberingt
  value_set_fi_baset<ownerT, object_map_dT>::function_numbering;

#endif
