// The data of value_set_fit: insertion, union, flattening of reference
// objects, and its text.

#include <pointer-analysis/value_set_fi.h>

#include <ostream>

#include <language/language_util.h>
#include <pointer-analysis/value_set_fi_assign.h>
#include <pointer-analysis/value_set_fi_code.h>
#include <pointer-analysis/value_set_fi_evaluation.h>

// Keeps a map from object numbers to offsets for each entry of a pointer analysis. Evaluation,
// assignment and statements go to short-lived helpers built around *this, which work on the set's
// own entries; the assignment helper stores through insert and sets changed when insert returns
// true. flatten resolves references recursively, with one set of keys and one path record handed
// down the walk. Entries can refer to each other in cycles, and the set of keys is what ends the
// recursion. output flattens each entry into a fresh map before printing it.
template class value_set_fi_baset<value_set_fit, value_set_fi_object_map_dt<value_set_fit>>;

void value_set_fit::get_value_set_rec(const exprt &expr, object_mapt &dest,
                                      const std::string &suffix, const typet &requested_type,
                                      const namespacet &ns, reference_guardt &reference_guard) const
{
  value_set_fi_evaluatort<value_set_fit>(*this, ns)
    .value_set_rec(expr, dest, suffix, requested_type, reference_guard);
}

void value_set_fit::get_reference_set_sharing_rec(const exprt &expr, object_mapt &dest,
                                                  const namespacet &ns) const
{
  value_set_fi_evaluatort<value_set_fit>(*this, ns).reference_set_rec(expr, dest);
}

void value_set_fit::get_reference_set_sharing(const exprt &expr, expr_sett &dest,
                                              const namespacet &ns) const
{
  value_set_fi_evaluatort<value_set_fit>(*this, ns).reference_set(expr, dest, false);
}

void value_set_fit::assign(const exprt &lhs, const exprt &rhs, const namespacet &ns)
{
  // The flag requests a weak store, but has no effect on the result here: with keeps_validity
  // false, store ignores it and only inserts.
  value_set_fi_assignert<value_set_fit>(*this, ns).assign(lhs, rhs, true);
}

void value_set_fit::assign_rec(const exprt &lhs, const object_mapt &values,
                               const std::string &suffix, const namespacet &ns,
                               reference_guardt &reference_guard)
{
  // The caller's guard is passed on, not a new one, because it holds the references already being
  // followed; without them a reference cycle would recurse without end.
  value_set_fi_assignert<value_set_fit>(*this, ns)
    .assign_rec(lhs, values, suffix, reference_guard, true);
}

void value_set_fit::apply_code(const exprt &code, const namespacet &ns)
{
  value_set_fi_codet<value_set_fit>(*this, ns).apply_code(code);
}

void value_set_fit::do_function_call(const irep_idt &function, const exprt::operandst &arguments,
                                     const namespacet &ns)
{
  value_set_fi_codet<value_set_fit>(*this, ns).do_function_call(function, arguments);
}

void value_set_fit::do_end_function(const exprt &lhs, const namespacet &ns)
{
  value_set_fi_codet<value_set_fit>(*this, ns).do_end_function(lhs);
}

bool value_set_fit::insert(object_mapt &dest, unsigned n, const objectt &object) const
{
  object_map_dt &map = dest.write();
  auto result = map.insert(std::make_pair(n, object));
  if(result.second)
    return true;
  // The number is already present, so the old object stays and is merged: x at 4 meeting x at 4
  // changes nothing, while meeting x at 8 makes the offset unknown.
  return result.first->second.merge(object);
}

bool value_set_fit::insert(object_mapt &dest, const exprt &expr) const
{
  return insert(dest, object_numbering.number(expr), objectt());
}

bool value_set_fit::make_union(object_mapt &dest, const object_mapt &src) const
{
  // Shares src's node while the loop runs, so that inserting into dest
  // (which may be src itself) never changes what is being walked.
  const object_mapt source(src);
  bool result = false;
  for(const auto &o : source.read())
    if(insert(dest, o.first, o.second))
      result = true;
  return result;
}

void value_set_fit::flatten(const entryt &e, object_mapt &dest) const
{
  std::set<irep_idt> seen;
  flatten_rec(e, dest, seen);
}

void value_set_fit::flatten_rec(const entryt &e, object_mapt &dest,
                                std::set<irep_idt> &seen) const
{
  value_set_flatten_patht path;
  flatten_rec(e, dest, seen, path);
  // Read only after the whole walk, and applied to everything in dest, including objects it held
  // before the call.
  if(path.shifting)
    for(auto &d_o : dest.write())
      d_o.second.offset_known = false;
}

// The key of e must not be in seen on entry; the loop checks each target before descending to keep
// this true.
void value_set_fit::flatten_rec(const entryt &e, object_mapt &dest, std::set<irep_idt> &seen,
                                value_set_flatten_patht &path) const
{
  const irep_idt key = entry_key(e);
  QUORVEL_ASSERT_MSG(seen.find(key) == seen.end(), "seen.find(identifier + e.suffix)==seen.end()");
  seen.insert(key);
  path.enter(key);

  bool generalise = false;

  for(const auto &o : e.object_map.read())
  {
    const exprt &object = object_numbering[o.first];

    if(!is_value_set_reference(object))
    {
      insert(dest, o.first, o.second);
      continue;
    }

    const irep_idt &target = object.get(QUORVEL_ID("identifier"));

    if(seen.count(target) != 0)
    {
      // The target is still being expanded further up, so its objects are collected there. Offsets
      // must go, since each round could add more: if p holds x at 0 and a reference to p with
      // offset 4, x may be at 0, 4, 8 and so on.
      generalise = true;
      path.close(target, o.second);
      continue;
    }

    valuest::const_iterator v_it = values.find(target);

    if(v_it == values.end())
    {
      // With no entry to expand, the referenced object itself is the result.
      insert(dest, object_numbering.number(value_set_reference_target(object)), objectt(0));
      continue;
    }

    // A separate map keeps this reference's offset off objects already in dest: x at 4 behind a
    // reference with offset 8 arrives as x at 12.
    object_mapt t;
    path.follow(o.second);
    flatten_rec(v_it->second, t, seen, path);

    for(auto &t_o : t.write())
      t_o.second.add_offset(o.second);

    for(const auto &t_o : t.read())
      insert(dest, t_o.first, t_o.second);
  }

  // Waits for the loop to end so that objects inserted after the closing reference lose their
  // offsets too.
  if(generalise)
    for(auto &d_o : dest.write())
      d_o.second.offset_known = false;

  path.leave();
  // Frees the key for sibling branches, so two references to one entry that form no cycle are both
  // expanded.
  seen.erase(key);
}

void value_set_fit::output(const namespacet &ns, std::ostream &out) const
{
  static const std::string dynamic_prefix = "value_set::dynamic_object";

  for(const auto &v : values)
  {
    const entryt &e = v.second;

    const irep_idt context =
      e.identifier.as_string().compare(0, dynamic_prefix.size(), dynamic_prefix) == 0
        ? irep_idt()
        : e.identifier;

    out << e.identifier << e.suffix << " = { ";

    object_mapt flat;
    flatten(e, flat);
    const object_map_dt &objects = flat.read();

    unsigned width = 0;

    for(auto it = objects.begin(); it != objects.end();)
    {
      const exprt &object = object_numbering[it->first];

      const std::string type_text =
        object.type().id() == "unknown" ? "*" : from_type(ns, context, object.type());
      const std::string offset_text =
        object.id() == "invalid" || object.id() == "unknown" || !it->second.offset_known
          ? "*"
          : integer2string(it->second.offset, 10);

      const std::string text =
        "<" + from_expr(ns, context, object) + ", " + offset_text + ", " + type_text + ">";

      out << text;
      width += static_cast<unsigned>(text.size());

      if(++it != objects.end())
      {
        out << ", ";
        // Separators are not counted and width only grows: with texts of 20 characters, the first
        // break follows the second object (40), then one follows each later separator.
        if(width > 39)
          out << "\n      ";
      }
    }

    out << " } " << std::endl;
  }
}
