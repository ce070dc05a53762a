// What the two range-keeping program-wide value sets (value_set_fivrt and
// value_set_fivrnst) share: object maps with validity ranges, insertion at
// the step's from point or to point, unions and copies under validity, the
// hand-over of validity from the from point to the to point that ends every
// step, and the common frame of their texts.
//
// During a step, the objects that replace what an entry holds from the to
// point on wait in temporary_values; handover merges them into values,
// carries every other entry's objects valid at the from point over to the
// to point, and empties temporary_values. Between steps it is empty.
//
// Cost: handover visits every entry, and in each only the objects that
// have a range in the from function; it copies a map shared with another
// holder only when it extends a range in it. The value set of an analysis
// records where each object became valid (start_logging); its handover then
// looks only at what became valid at the from point since the last
// hand-over along the same edge, and at the assigned entries: constant work
// per step where every entry is carried unchanged, at the price of one
// record per object and point at which it became valid.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_FIVR_BASE_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_FIVR_BASE_H

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <language/language_util.h>
#include <pointer-analysis/value_set_validity.h>
#include <util/namespace.h>

template <class ownerT>
class value_set_fivr_baset : public value_set_fi_baset<ownerT, value_set_validity_map_dt<ownerT>>
{
public:
  typedef value_set_fi_baset<ownerT, value_set_validity_map_dt<ownerT>> baset;
  typedef typename baset::objectt objectt;
  typedef typename baset::object_map_dt object_map_dt;
  typedef typename baset::object_mapt object_mapt;
  typedef typename baset::entryt entryt;
  typedef typename baset::valuest valuest;
  typedef value_set_validity_mapt::validity_ranget validity_ranget;

  // The pending entries of the current step.
  valuest temporary_values;

  // Inserts with offset merging and makes n valid at the from (to) point;
  // true when dest changed.
  bool insert_from(object_mapt &dest, unsigned n, const objectt &object) const
  {
    return insert_at(dest, n, object, this->from_function, this->from_location);
  }

  bool insert_to(object_mapt &dest, unsigned n, const objectt &object) const
  {
    return insert_at(dest, n, object, this->to_function, this->to_location);
  }

  // insert_to of every object of src.
  bool make_union(object_mapt &dest, const object_mapt &src) const
  {
    return union_at_to(dest, src, false);
  }

  // insert_to of every object of src that is valid there at the from point.
  bool make_valid_union(object_mapt &dest, const object_mapt &src) const
  {
    return union_at_to(dest, src, true);
  }

  // Copies every object of src valid at the from point into dest,
  // overwriting its offset information, and appends the one-point range of
  // the from point to its list as it is.
  void copy_objects(object_mapt &dest, const object_mapt &src) const
  {
    const object_mapt source(src);
    const object_map_dt &s = source.read();
    for(const auto &o : s)
    {
      if(!s.is_valid_at(o.first, this->from_function, this->from_location))
        continue;
      object_map_dt &d = dest.write();
      d[o.first] = o.second;
      d.append_range(o.first, this->from_function, this->from_location);
    }
  }

  // Ends a step: validity moves from the from point to the to point and the
  // pending entries join their entries; true when anything changed.
  bool handover()
  {
    if(logging)
      return handover_logged();

    bool result = false;

    std::vector<unsigned> carried;

    for(auto &v : this->values)
    {
      entryt &e = v.second;

      if(!temporary_values.empty())
      {
        auto t_it = temporary_values.find(baset::entry_key(e));
        if(t_it != temporary_values.end())
        {
          const object_mapt pending(t_it->second.object_map);
          for(const auto &o : pending.read())
            if(insert_to(e.object_map, o.first, o.second))
              result = true;
          continue;
        }
      }

      // only the objects with a range in the from function can be valid at
      // the from point
      const object_map_dt &objects = e.object_map.read();
      carried.clear();
      for(unsigned n : objects.objects_in_function(this->from_function))
      {
        auto ranges = objects.validity_ranges.find(n);
        if(ranges != objects.validity_ranges.end() &&
           ranges->second.covers(this->from_function, this->from_location) &&
           !ranges->second.covers(this->to_function, this->to_location) && objects.count(n) != 0)
          carried.push_back(n);
      }

      if(carried.empty())
        continue;

      object_map_dt &map = e.object_map.write();
      for(unsigned n : carried)
        map.set_valid_at(n, this->to_function, this->to_location);
      result = true;
    }

    temporary_values.clear();
    return result;
  }

  // ---- the hand-over of an analysis

  // From now on every object that becomes valid at a point of an entry of
  // values is recorded with the point, and handover looks only at what
  // became valid at the from point since the last hand-over along the same
  // edge: objects handed over before are valid at the to point already,
  // since validity only grows. Empties values. The state must then change
  // only through the operations of the analysis (assignments, calls,
  // free, handover), which record what they make valid; handover without
  // start_logging visits every entry and needs no record.
  void start_logging()
  {
    this->values.clear();
    facts_at.clear();
    edges.clear();
    logging = true;
  }

  // insert_to into the entry of values under `key`, recorded when logging.
  bool insert_to_entry(const irep_idt &key, entryt &e, unsigned n, const objectt &object)
  {
    const bool was_valid =
      logging && e.object_map.read().is_valid_at(n, this->to_function, this->to_location);
    const bool result = insert_to(e.object_map, n, object);
    if(logging && !was_valid)
      facts_at[point(this->to_function, this->to_location)].push_back(factt{key, n});
    return result;
  }

protected:
  typedef std::uint64_t point_keyt;

  // Object n of the entry under key became valid at a point.
  struct factt
  {
    irep_idt key;
    unsigned n;
  };

  // How much of the from point's record an edge has handed over, and what
  // it could not because the entry was assigned at that time.
  struct edge_logt
  {
    std::size_t handed = 0;
    std::vector<factt> deferred;
  };

  struct edge_hasht
  {
    std::size_t operator()(const std::pair<point_keyt, point_keyt> &e) const
    {
      return std::hash<point_keyt>()(e.first * 0x9e3779b97f4a7c15ULL ^ e.second);
    }
  };

  bool logging = false;
  std::unordered_map<point_keyt, std::vector<factt>> facts_at;
  std::unordered_map<std::pair<point_keyt, point_keyt>, edge_logt, edge_hasht> edges;

  static point_keyt point(unsigned f, unsigned l) { return (point_keyt(f) << 32) | l; }

  // handover on the record: the same effect as visiting every entry.
  bool handover_logged()
  {
    bool result = false;

    for(auto &t : temporary_values)
    {
      auto e = this->values.find(t.first);
      if(e == this->values.end())
        continue;
      const object_mapt pending(t.second.object_map);
      for(const auto &o : pending.read())
        if(insert_to_entry(t.first, e->second, o.first, o.second))
          result = true;
    }

    const point_keyt from = point(this->from_function, this->from_location);
    const point_keyt to = point(this->to_function, this->to_location);
    edge_logt &edge = edges[{from, to}];
    std::vector<factt> deferred;

    auto carry = [&](const factt &fact) {
      if(temporary_values.count(fact.key) != 0)
      {
        deferred.push_back(fact);
        return;
      }
      auto e = this->values.find(fact.key);
      if(e == this->values.end())
        return;
      const object_map_dt &objects = e->second.object_map.read();
      if(objects.count(fact.n) == 0 ||
         !objects.is_valid_at(fact.n, this->from_function, this->from_location) ||
         objects.is_valid_at(fact.n, this->to_function, this->to_location))
        return;
      e->second.object_map.write().set_valid_at(fact.n, this->to_function, this->to_location);
      facts_at[to].push_back(fact);
      result = true;
    };

    for(const factt &fact : edge.deferred)
      carry(fact);

    auto f_it = facts_at.find(from);
    if(f_it != facts_at.end())
    {
      // the record of the from point grows here when from and to are one
      std::vector<factt> &recorded = f_it->second;
      const std::size_t end = recorded.size();
      for(std::size_t i = edge.handed; i < end; i++)
      {
        const factt fact = recorded[i];
        carry(fact);
      }
      edge.handed = end;
    }

    edge.deferred = std::move(deferred);
    temporary_values.clear();
    return result;
  }

  bool insert_at(object_mapt &dest, unsigned n, const objectt &object, unsigned f,
                 unsigned l) const
  {
    object_map_dt &map = dest.write();
    auto result = map.insert(std::make_pair(n, object));
    const bool valid = map.set_valid_at(n, f, l);
    if(result.second)
      return true;
    const bool merged = result.first->second.merge(object);
    return valid || merged;
  }

  bool union_at_to(object_mapt &dest, const object_mapt &src, bool only_valid) const
  {
    // Shares src's node while the loop runs: dest may be src itself.
    const object_mapt source(src);
    const object_map_dt &s = source.read();
    bool result = false;
    for(const auto &o : s)
    {
      if(only_valid && !s.is_valid_at(o.first, this->from_function, this->from_location))
        continue;
      if(insert_to(dest, o.first, o.second))
        result = true;
    }
    return result;
  }

  // One entry's block of text: the key, " = { ", the objects of `objects`
  // one per line (those not valid at the from point skipped when
  // only_valid is set), " } ". Objects print in the context of `context`;
  // with references set, a "#REF#" type prints as such.
  void output_objects(const entryt &e, const object_map_dt &objects, const irep_idt &context,
                      bool only_valid, bool references, const namespacet &ns,
                      std::ostream &out) const
  {
    out << e.identifier << e.suffix << " = { ";

    if(objects.size() != 0)
      out << std::endl << "      ";

    for(auto it = objects.begin(); it != objects.end();)
    {
      auto current = it++;

      if(only_valid && !objects.is_valid_at(current->first, this->from_function,
                                            this->from_location))
        continue;

      const exprt &object = baset::object_numbering[current->first];
      const irep_idt &type_id = object.type().id();

      std::string text;

      if(object.id() == "invalid" || object.id() == "unknown")
      {
        const std::string type_text = type_id == "unknown"   ? std::string("*")
                                      : type_id == "invalid" ? std::string("#")
                                                             : from_type(ns, context, object.type());
        text = std::string("<") + (object.id() == "invalid" ? "#" : "*") + ", *, " + type_text + ">";
      }
      else
      {
        const std::string type_text = type_id == "unknown"                ? std::string("*")
                                      : references && type_id == "#REF#" ? std::string("#REF#")
                                                                         : from_type(ns, context, object.type());
        const std::string offset_text =
          current->second.offset_known ? integer2string(current->second.offset, 10) : "*";
        text = "<" + from_expr(ns, context, object) + ", " + offset_text + ", " + type_text + ">";
      }

      out << text << std::endl;

      if(it != objects.end())
        out << "\n      ";
    }

    out << " } " << std::endl;
  }
};

#endif
