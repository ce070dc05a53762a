// The data of value_set_fivrt beyond what it shares with value_set_fivrnst:
// the search through reference objects, flattening under validity, and its
// text.

#include <pointer-analysis/value_set_fivr.h>

#include <vector>

#include <pointer-analysis/value_set_fi_assign.h>
#include <pointer-analysis/value_set_fi_code.h>
#include <pointer-analysis/value_set_fi_evaluation.h>

// Assignment, statements, calls and evaluation are forwarded to helper templates, built on this
// object for a single call, so the state they work on is this object's own. What is worked out
// here is the walk through reference objects: flatten goes depth-first from an entry through
// values and gathers the resolved objects in dest, and output prints that result entry by entry.
// Both read from_function and from_location, so the from point has to be set first; recursive_find
// ignores validity.
template class value_set_fi_baset<value_set_fivrt, value_set_validity_map_dt<value_set_fivrt>>;

void value_set_fivrt::assign(const exprt &lhs, const exprt &rhs, const namespacet &ns,
                         bool keep_old_values)
{
  value_set_fi_assignert<value_set_fivrt>(*this, ns).assign(lhs, rhs, keep_old_values);
}

void value_set_fivrt::assign_rec(const exprt &lhs, const object_mapt &values,
                       const std::string &suffix, const namespacet &ns,
                       reference_guardt &reference_guard, bool keep_old_values)
{
  value_set_fi_assignert<value_set_fivrt>(*this, ns)
    .assign_rec(lhs, values, suffix, reference_guard, keep_old_values);
}

void value_set_fivrt::apply_code(const exprt &code, const namespacet &ns)
{
  value_set_fi_codet<value_set_fivrt>(*this, ns).apply_code(code);
}

void value_set_fivrt::do_function_call(const irep_idt &function,
                                   const exprt::operandst &arguments, const namespacet &ns)
{
  value_set_fi_codet<value_set_fivrt>(*this, ns).do_function_call(function, arguments);
}

void value_set_fivrt::do_end_function(const exprt &lhs, const namespacet &ns)
{
  value_set_fi_codet<value_set_fivrt>(*this, ns).do_end_function(lhs);
}

void value_set_fivrt::get_value_set_rec(const exprt &expr, object_mapt &dest,
                                        const std::string &suffix, const typet &requested_type,
                                        const namespacet &ns,
                                        reference_guardt &reference_guard) const
{
  value_set_fi_evaluatort<value_set_fivrt>(*this, ns)
    .value_set_rec(expr, dest, suffix, requested_type, reference_guard);
}

void value_set_fivrt::get_reference_set_sharing_rec(const exprt &expr, object_mapt &dest,
                                                    const namespacet &ns) const
{
  value_set_fi_evaluatort<value_set_fivrt>(*this, ns).reference_set_rec(expr, dest);
}

void value_set_fivrt::get_reference_set_sharing(const exprt &expr, expr_sett &dest,
                                                const namespacet &ns) const
{
  value_set_fi_evaluatort<value_set_fivrt>(*this, ns).reference_set(expr, dest, false);
}

// Depth-first search in which seen holds the targets on the current path. Ranges are not
// consulted, so a reference that is not valid at the from point is followed too. On success the
// path is left in seen; on failure seen is as the caller passed it.
bool value_set_fivrt::recursive_find(const irep_idt &identifier, const object_mapt &map,
                                     id_sett &seen) const
{
  for(const auto &o : map.read())
  {
    const exprt &object = object_numbering[o.first];

    if(object.id() == "symbol" && object.get(QUORVEL_ID("identifier")) == identifier)
      return true;

    if(!is_value_set_reference(object))
      continue;

    const irep_idt &target = object.get(QUORVEL_ID("identifier"));

    // a reference back into the search adds nothing, but the objects after
    // it may still lead to the identifier
    if(seen.count(target) != 0)
      continue;

    // Compared before the lookup, so a reference naming identifier counts even when values has no
    // entry for it.
    if(target == identifier)
      return true;

    valuest::const_iterator v_it = values.find(target);
    if(v_it == values.end())
      continue;

    seen.insert(target);
    if(recursive_find(identifier, v_it->second.object_map, seen))
      return true;
    seen.erase(target);
  }

  return false;
}

void value_set_fivrt::flatten(const entryt &e, object_mapt &dest) const
{
  id_sett seen;
  flatten_rec(e, dest, seen, from_function);
}

void value_set_fivrt::flatten_rec(const entryt &e, object_mapt &dest, id_sett &seen,
                                  unsigned f) const
{
  value_set_flatten_patht path;
  flatten_rec(e, dest, seen, f, path);
  // Covers the whole of dest, including objects the caller had there before the call; output
  // passes an empty map.
  if(path.shifting)
    for(auto &d_o : dest.write())
      d_o.second.offset_known = false;
}

void value_set_fivrt::flatten_rec(const entryt &e, object_mapt &dest, id_sett &seen, unsigned f,
                                  value_set_flatten_patht &path) const
{
  const irep_idt key = entry_key(e);
  // The recursion tests seen before it descends, so an entry is not entered again while it is
  // still being expanded.
  QUORVEL_ASSERT_MSG(seen.find(key) == seen.end(), "seen.find(identifier + e.suffix)==seen.end()");
  seen.insert(key);
  path.enter(key);

  bool generalise = false;
  // the validity lists of the references that close a cycle
  std::vector<object_map_dt::rangest> cut_ranges;

  const object_map_dt &objects = e.object_map.read();

  for(const auto &o : objects)
  {
    if(!objects.is_valid_at(o.first, from_function, from_location))
      continue;

    const exprt &object = object_numbering[o.first];

    if(!is_value_set_reference(object))
    {
      insert_from(dest, o.first, o.second);
      continue;
    }

    const irep_idt &target = object.get(QUORVEL_ID("identifier"));
    // No end test is made: an object that passed is_valid_at above is expected to have a range
    // list.
    const object_map_dt::rangest &ranges = objects.validity_ranges.find(o.first)->second;

    if(seen.count(target) != 0)
    {
      // The target is still being expanded further up, so its objects are gathered there; here the
      // ranges are kept for the step after the loop.
      generalise = true;
      cut_ranges.push_back(ranges);
      path.close(target, o.second);
      continue;
    }

    valuest::const_iterator v_it = values.find(target);

    if(v_it == values.end())
    {
      // With no entry to expand, the referenced object itself is inserted, at 0; the offset
      // information in o.second is not applied.
      insert_from(dest, object_numbering.number(value_set_reference_target(object)), objectt(0));
      continue;
    }

    for(const validity_ranget &r : ranges)
    {
      // With two ranges in f and one in another function, the target is expanded twice. A range
      // need not cover the from location, since validity there was settled above.
      if(r.function_number != f)
        continue;

      // A fresh map limits the shift below to what came through this reference; objects already in
      // dest are not shifted.
      object_mapt t;
      path.follow(o.second);
      flatten_rec(v_it->second, t, seen, f, path);

      for(auto &t_o : t.write())
        t_o.second.add_offset(o.second);

      // insert_from marks the object valid at the from point alone, so ranges gathered in t, such
      // as those of a cycle closed deeper down, do not travel up.
      for(const auto &t_o : t.read())
        insert_from(dest, t_o.first, t_o.second);
    }
  }

  if(generalise)
  {
    object_map_dt &d = dest.write();
    for(auto &d_o : d)
    {
      // Going round the cycle could add an offset each time, so no single one holds. Running after
      // the loop also covers objects inserted after the closing reference.
      d_o.second.offset_known = false;
      for(const auto &list : cut_ranges)
        for(const validity_ranget &r : list)
          d.set_valid_at(d_o.first, r);
    }
  }

  // Taking the key off again keeps seen equal to the current path: two references to one target
  // side by side are both expanded, and only a reference to an entry still open counts as a cycle.
  path.leave();
  seen.erase(key);
}

void value_set_fivrt::output(const namespacet &ns, std::ostream &out) const
{
  for(const auto &v : values)
  {
    object_mapt flat;
    flatten(v.second, flat);
    // Validity filtering is off because flatten has already left out what is not valid at the from
    // point.
    output_objects(v.second, flat.read(), v.second.identifier, false, true, ns, out);
  }
}
