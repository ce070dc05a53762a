// Choices and assumptions: undetermined values, the values a choice can
// take, and assumptions that narrow choices instead of enumerating them.
#include <fendra/machine.h>

#include <fendra/machine_values.h>

#include <fendra/choice.h>

#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/pointer_offset_size.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <algorithm>

namespace fendra
{
const std::pair<mp_integer, mp_integer> &machinet::bv_range(std::size_t width, bool is_signed)
{
  const std::size_t key = width << 1 | (is_signed ? 1 : 0);
  auto it = bv_ranges.find(key);
  if(it != bv_ranges.end())
    return it->second;
  const mp_integer span = power(mp_integer(2), mp_integer(static_cast<long>(width)));
  if(!is_signed)
    return bv_ranges.emplace(key, std::make_pair(mp_integer(0), span - 1)).first->second;
  const mp_integer half = power(mp_integer(2), mp_integer(static_cast<long>(width - 1)));
  return bv_ranges.emplace(key, std::make_pair(-half, half - 1)).first->second;
}

valuet machinet::nondet(const typet &type, statet &s, const irep_idt &origin)
{
  nestingt nesting(type_nesting);
  const typet &t = follow_type(ns, type);
  const irep_idt &id = t.id();
  choicet c;
  c.origin = origin;
  c.variable = drawing_for;
  c.element = drawing_element;
  if(id == QUORVEL_ID("bool"))
  {
    c.kind = choicet::kindt::boolean;
    return s.draw(c);
  }
  if(is_bv(t) || (id == QUORVEL_ID("c_enum") && t.get_int(QUORVEL_ID("width")) > 0))
  {
    const auto &range = bv_range(width_of(t), t.id() != QUORVEL_ID("unsignedbv"));
    c.kind = choicet::kindt::integer;
    c.lower = range.first;
    c.upper = range.second;
    return s.draw(c);
  }
  if(id == QUORVEL_ID("integer") || id == QUORVEL_ID("c_enum"))
  {
    c.kind = choicet::kindt::integer;
    return s.draw(c);
  }
  if(id == QUORVEL_ID("natural"))
  {
    c.kind = choicet::kindt::integer;
    c.lower = mp_integer(0);
    return s.draw(c);
  }
  if(id == QUORVEL_ID("rational"))
  {
    c.kind = choicet::kindt::rational;
    return s.draw(c);
  }
  if(id == QUORVEL_ID("array"))
  {
    auto a = std::make_shared<arrayt>();
    a->fill_nondet = true;
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(id == QUORVEL_ID("struct"))
  {
    auto st = std::make_shared<structt>();
    for(const auto &comp : t.find(QUORVEL_ID("components")).get_sub())
      st->members.push_back(
        nondet(static_cast<const typet &>(comp.find(QUORVEL_ID("type"))), s, origin));
    return valuet(std::shared_ptr<const structt>(std::move(st)));
  }
  if(id == QUORVEL_ID("union"))
  {
    // Undetermined bytes, seen through the widest member (the first of
    // those): a narrower one reads its low bytes.
    auto u = std::make_shared<structt>();
    u->is_union = true;
    const auto &components = t.find(QUORVEL_ID("components")).get_sub();
    std::size_t widest = 0;
    mp_integer widest_size = -1;
    for(std::size_t i = 0; i < components.size(); i++)
    {
      const mp_integer size = pointer_offset_size(
        ns, static_cast<const typet &>(components[i].find(QUORVEL_ID("type"))));
      if(size > widest_size)
      {
        widest = i;
        widest_size = size;
      }
    }
    u->members.resize(components.size());
    if(!components.empty())
      u->members[widest] =
        nondet(static_cast<const typet &>(components[widest].find(QUORVEL_ID("type"))), s);
    return valuet(std::shared_ptr<const structt>(std::move(u)));
  }
  if(id == QUORVEL_ID("floatbv"))
  {
    // A floating-point variable has no value until it is written, and
    // reading it before is undecided. The result of a function without a
    // body is any value of its type: any bit pattern.
    const std::size_t w = width_of(t);
    if(origin.empty())
      return valuet();
    c.kind = choicet::kindt::integer;
    c.lower = bv_range(w, false).first;
    c.upper = bv_range(w, false).second;
    return s.draw(c);
  }
  if(id == QUORVEL_ID("fixedbv"))
  {
    // As floating point: no value until written; as the result of a
    // function without a body, any scaled value the width holds.
    const std::size_t w = fixed_spec(t).width;
    if(origin.empty())
      return valuet();
    c.kind = choicet::kindt::integer;
    c.lower = bv_range(w, true).first;
    c.upper = bv_range(w, true).second;
    return s.draw(c);
  }
  if(id == QUORVEL_ID("dynamic_objects"))
    return valuet(); // a copy of the dynamic objects, not yet saved
  if(id == QUORVEL_ID("pointer"))
  {
    // A pointer only ever holds addresses the program gives it: no value
    // until it is written, and reading it before is undecided. Nothing
    // enumerates pointers.
    return valuet();
  }
  throw undecidedt("unsupported type `" + id.as_string() + "'");
}

std::vector<valuet> machinet::choice_values(const choicet &c) const
{
  if(!c.parts.empty())
    return c.parts;
  std::vector<valuet> values;
  switch(c.kind)
  {
  case choicet::kindt::boolean:
    // True first: a skipped outcome is the shorter execution, and
    // exploring it first keeps the search shallow.
    values.reserve(2);
    values.push_back(valuet(true));
    values.push_back(valuet(false));
    break;
  case choicet::kindt::integer:
  {
    const auto count = value_count(c);
    if(!count || *count > max_width)
    {
      const std::string name = value_name(c);
      const std::string subject = name.empty()       ? "a nondeterministic value"
                                  : name[0] == '`' ? "the value of " + name
                                                   : name;
      // The result of a function without a body is no value the program
      // leaves open on purpose: the advice is the missing body, not an
      // assumption that would hide it.
      if(!c.origin.empty() && c_name(c.origin).rfind("nondet_", 0) != 0)
        throw undecidedt(subject + " is too wide to enumerate: function `" + c_name(c.origin) +
                         "' has no body");
      throw undecidedt(subject + " is too wide to enumerate; limit it with `__ZANTHEK_assume'");
    }
    // At most max_width values: one allocation.
    values.reserve(count->to_ulong());
    const auto intervals = intervals_of(c);
    for(const auto &interval : *intervals)
      for(mp_integer i = interval.first; i <= interval.second; ++i)
        values.push_back(valuet(i));
    break;
  }
  case choicet::kindt::rational:
    if(!c.rlower || !c.rupper || !(*c.rlower == *c.rupper))
      throw undecidedt(
        "a nondeterministic rational value cannot be enumerated");
    values.push_back(valuet(*c.rlower));
    break;
  }
  return values;
}

const std::string &machinet::c_name(const irep_idt &id) const
{
  const symbolt *symbol;
  if(!ns.lookup(id, symbol) && !symbol->base_name.empty())
    return symbol->base_name.as_string();
  return id.as_string();
}

std::string machinet::value_name(const choicet &c) const
{
  if(!c.origin.empty())
    return "the result of `" + c_name(c.origin) + "'";
  if(c.variable.empty())
    return "";
  const std::string name = c_name(c.variable);
  // A '$' marks a temporary of the conversion, which C does not name: the
  // one that holds a call's result is named after the function.
  const std::size_t dollar = name.find('$');
  if(dollar != std::string::npos)
  {
    const std::string result = "return_value_";
    if(name.compare(0, result.size(), result) == 0)
      return "the result of `" + name.substr(result.size(), dollar - result.size()) + "'";
    return "";
  }
  return (c.element ? "an element of `" : "`") + name + "'";
}

void machinet::refuse_unforced(const valuet &v) const
{
  if(v.is_lazy())
    throw need_choicet{v.get_lazy()};
  throw undecidedt("a variable is read that has no value");
}

valuet machinet::eval_nondet(const exprt &e, statet &s)
{
  if(e.id() == QUORVEL_ID("sideeffect") &&
     e.get(QUORVEL_ID("statement")) == QUORVEL_ID("malloc"))
    return allocate(e, s);
  if(e.id() == QUORVEL_ID("sideeffect") &&
     e.get(QUORVEL_ID("statement")) == QUORVEL_ID("printf"))
  {
    // What it returns (the characters written) is left open.
    print(e, s);
    return nondet(e.type(), s);
  }
  if(e.id() == QUORVEL_ID("sideeffect") &&
     e.get(QUORVEL_ID("statement")) != QUORVEL_ID("nondet"))
    throw undecidedt("unsupported side effect `" +
                     e.get(QUORVEL_ID("statement")).as_string() + "'");
  // The inliner marks the result of a call of a function without a body
  // with the function: the same value as the call would give.
  const irep_idt &origin = e.get(QUORVEL_ID("#result_of"));
  if(!origin.empty() && follow_type(ns, e.type()).id() == QUORVEL_ID("pointer"))
    throw pointer_result(origin);
  return nondet(e.type(), s, origin);
}

undecidedt machinet::pointer_result(const irep_idt &function) const
{
  return undecidedt("the result of `" + c_name(function) + "', a function without a body, is a pointer");
}

namespace
{
// `e` without the integer conversions that keep every value of their
// operand (`(int)c` of an `unsigned char c`): a relation on the converted
// value is the same relation on the operand.
const exprt &without_widening(const exprt &e, const namespacet &ns)
{
  const exprt *x = &e;
  while(x->id() == QUORVEL_ID("typecast") && x->operands().size() == 1)
  {
    const typet &to = follow_type(ns, x->type());
    const typet &from = follow_type(ns, x->op0().type());
    bool keeps;
    if(!is_bv(from))
      keeps = false;
    else if(to.id() == QUORVEL_ID("integer"))
      keeps = true;
    else if(to.id() == QUORVEL_ID("natural"))
      keeps = from.id() == QUORVEL_ID("unsignedbv");
    else if(is_bv(to))
    {
      const std::size_t wt = width_of(to), wf = width_of(from);
      const bool st = to.id() == QUORVEL_ID("signedbv"), sf = from.id() == QUORVEL_ID("signedbv");
      keeps = st == sf ? wt >= wf : (st && wt > wf);
    }
    else
      keeps = false;
    if(!keeps)
      break;
    x = &x->op0();
  }
  return *x;
}
}

// A relation between an undecided integer and a number: the choice and the
// interval the relation leaves it. nullopt when `rel` is not of that form.
std::optional<machinet::boundt> machinet::bound_of(const exprt &rel, statet &s)
{
  irep_idt id = rel.id();
  if(!is_relation(id) || id == QUORVEL_ID("notequal") || id == QUORVEL_ID("ieee_float_equal") ||
     id == QUORVEL_ID("ieee_float_notequal"))
    return std::nullopt;
  if(rel.operands().size() != 2 ||
     follow_type(ns, rel.op0().type()).id() == QUORVEL_ID("floatbv"))
    return std::nullopt;
  // An operand may be a choice plus a number (x + 1 <= n bounds x by
  // n - 1); evaluated whole, it would need the choice's value.
  mp_integer ka, kb;
  const auto side = [&](const exprt &op, mp_integer &k) {
    const exprt &x = without_widening(op, ns);
    if(x.id() == QUORVEL_ID("+") || x.id() == QUORVEL_ID("-"))
      if(auto o = offset_choice(x, s))
      {
        k = o->second;
        return valuet(o->first);
      }
    return eval_keep(x, s);
  };
  valuet a = side(rel.op0(), ka);
  valuet b = side(rel.op1(), kb);
  bool mirrored = false;
  if(!a.is_lazy())
  {
    if(!b.is_lazy())
      return std::nullopt;
    std::swap(a, b);
    std::swap(ka, kb);
    mirrored = true;
  }
  if(b.is_lazy() || b.is_none())
    return std::nullopt;
  const lazyt &lazy = a.get_lazy();
  if(lazy.choice->kind != choicet::kindt::integer || !b.is_integer())
    return std::nullopt;
  if(mirrored)
    id = mirrored_relation(id);
  boundt r{lazy, std::nullopt, std::nullopt};
  const mp_integer k = b.get_integer() - ka;
  if(id == QUORVEL_ID("="))
    r.lower = r.upper = k;
  else if(id == QUORVEL_ID("<"))
    r.upper = k - 1;
  else if(id == QUORVEL_ID("<="))
    r.upper = k;
  else if(id == QUORVEL_ID(">"))
    r.lower = k + 1;
  else
    r.lower = k;
  return r;
}

namespace
{
// An integer type whose values a choice can stand for as they are, and its
// least and greatest value (absent: unbounded).
bool integer_range(const typet &t, std::optional<mp_integer> &lo, std::optional<mp_integer> &hi)
{
  if(is_bv(t))
  {
    const std::size_t w = width_of(t);
    const mp_integer span = power(mp_integer(2), mp_integer(static_cast<long>(w)));
    if(t.id() == QUORVEL_ID("unsignedbv"))
    {
      lo = mp_integer(0);
      hi = span - 1;
    }
    else
    {
      const mp_integer half = power(mp_integer(2), mp_integer(static_cast<long>(w - 1)));
      lo = -half;
      hi = half - 1;
    }
    return true;
  }
  if(t.id() == QUORVEL_ID("integer"))
    return true;
  if(t.id() == QUORVEL_ID("natural"))
  {
    lo = mp_integer(0);
    return true;
  }
  return false;
}

// The choice, or its one value when only one is left.
valuet part_of(std::uint32_t id, const choicet &c)
{
  if(c.ranges.empty() && c.lower && c.upper && *c.lower == *c.upper)
    return valuet(*c.lower);
  return valuet(lazyt{id, std::make_shared<const choicet>(c)});
}

// What is left of `c` outside [lo, hi]: nullopt when that is not one
// bounded set of intervals or a half line.
std::optional<choicet> outside(const choicet &c, const std::optional<mp_integer> &lo,
                               const std::optional<mp_integer> &hi)
{
  const auto nothing = [](choicet &x) {
    x.lower = mp_integer(1);
    x.upper = mp_integer(0);
    x.ranges.clear();
  };
  choicet below = c, above = c;
  if(lo)
    restrict_choice(below, std::nullopt, *lo - 1);
  else
    nothing(below);
  if(hi)
    restrict_choice(above, *hi + 1, std::nullopt);
  else
    nothing(above);
  if(is_empty(below))
    return above;
  if(is_empty(above))
    return below;
  auto low = intervals_of(below), high = intervals_of(above);
  if(!low || !high)
    return std::nullopt;
  low->insert(low->end(), high->begin(), high->end());
  choicet both = c;
  restrict_choice(both, std::move(*low));
  return both;
}
}

bool machinet::keeps_choice(const valuet &v, const typet &from, const typet &to) const
{
  if(!v.is_lazy() || v.get_lazy().choice->kind != choicet::kindt::integer)
    return false;
  std::optional<mp_integer> flo, fhi, lo, hi;
  if(!integer_range(from, flo, fhi) || !integer_range(to, lo, hi))
    return false;
  // Within both ranges: a choice held by an object of another type (written
  // through a pointer to the other signedness) is not taken as its value.
  const choicet &c = *v.get_lazy().choice;
  const auto within = [&c](const std::optional<mp_integer> &l, const std::optional<mp_integer> &h) {
    return (!l || (c.lower && *c.lower >= *l)) && (!h || (c.upper && *c.upper <= *h));
  };
  return within(flo, fhi) && within(lo, hi);
}

namespace
{
// x - y <= most, for a part of a choice.
struct differencet
{
  lazyt x, y;
  mp_integer most;
};

// The order relation `id` (<, <=, >, >=) between x and y, plus the
// numbers kx and ky, as one difference bound.
differencet difference_of(const irep_idt &id, const lazyt &x, const mp_integer &kx,
                          const lazyt &y, const mp_integer &ky)
{
  if(id == QUORVEL_ID("<"))
    return {x, y, ky - kx - 1};
  if(id == QUORVEL_ID("<="))
    return {x, y, ky - kx};
  if(id == QUORVEL_ID(">"))
    return {y, x, kx - ky - 1};
  return {y, x, kx - ky};
}

// The part of the choice `self` that adds the bounds `with`, each of which
// relates `self` to one other choice.
valuet related_part(const lazyt &self, const std::vector<differencet> &with)
{
  auto c = std::make_shared<choicet>(*self.choice);
  c->parts.clear();
  for(const differencet &d : with)
  {
    const bool reversed = d.y.id == self.id;
    c->relate.push_back({reversed ? d.x : d.y, d.most, reversed});
  }
  return valuet(lazyt{self.id, std::move(c)});
}

// The relation `id` between the undecided integers x + kx and y + ky, as
// their relation x - y <= c decides it: its truth value when the relations
// `s` keeps imply one; otherwise throws need_choicet with the parts of the
// newer choice that add the bounds giving each truth value. nullopt when
// either has gaps or the set has no room for the pair.
std::optional<valuet> related_relation(const irep_idt &id, const lazyt &lx, const mp_integer &kx,
                                       const lazyt &ly, const mp_integer &ky, const statet &s)
{
  const relationst none;
  const relationst &r = s.relations() ? *s.relations() : none;
  const bool is_equality = id == QUORVEL_ID("=") || id == QUORVEL_ID("notequal");
  if(!lx.choice->ranges.empty() || !ly.choice->ranges.empty() || !r.has_room(lx, ly) ||
     !(is_equality || id == QUORVEL_ID("<") || id == QUORVEL_ID("<=") ||
       id == QUORVEL_ID(">") || id == QUORVEL_ID(">=")))
    return std::nullopt;
  // The newer choice is split: a call that needs it decided never then
  // asks its caller to decide a choice the caller has not drawn.
  const lazyt &self = lx.id > ly.id ? lx : ly;
  auto request = std::make_shared<choicet>(*self.choice);
  if(is_equality)
  {
    // x + kx == y + ky: x - y is exactly d.
    const mp_integer d = ky - kx;
    const differencet le{lx, ly, d}, ge{ly, lx, -d};
    const differencet less{lx, ly, d - 1}, more{ly, lx, -d - 1};
    const bool equal = r.implies(lx, ly, le.most) && r.implies(ly, lx, ge.most);
    if(equal || r.implies(lx, ly, less.most) || r.implies(ly, lx, more.most))
      return valuet(equal == (id == QUORVEL_ID("=")));
    for(const differencet &c : {less, more})
      if(r.admits(c.x, c.y, c.most))
        request->parts.push_back(related_part(self, {c}));
    request->parts.push_back(related_part(self, {le, ge}));
  }
  else
  {
    const differencet yes = difference_of(id, lx, kx, ly, ky);
    const differencet no{yes.y, yes.x, -yes.most - 1};
    if(r.implies(yes.x, yes.y, yes.most))
      return valuet(true);
    if(r.implies(no.x, no.y, no.most))
      return valuet(false);
    request->parts = {related_part(self, {yes}), related_part(self, {no})};
  }
  throw need_choicet{lazyt{self.id, std::move(request)}};
}
}

valuet machinet::lazy_relation(const exprt &e, const valuet &a, const valuet &b,
                               const statet &s) const
{
  // Only a comparison of integers splits; anything else needs values.
  std::optional<mp_integer> lo, hi;
  const auto force_first = [&]() -> valuet {
    force(a.is_lazy() ? a : b);
    return valuet();
  };
  if(!integer_range(follow_type(ns, e.op0().type()), lo, hi) ||
     !integer_range(follow_type(ns, e.op1().type()), lo, hi))
    return force_first();
  irep_idt id = e.id();
  if(a.is_lazy() && b.is_lazy())
  {
    const choicet &x = *a.get_lazy().choice, &y = *b.get_lazy().choice;
    if(x.kind != choicet::kindt::integer || y.kind != choicet::kindt::integer ||
       a.lazy_id() == b.lazy_id())
      return force_first();
    // Two intervals are split by their relation instead: each part adds
    // the bounds that give it one truth value, and nothing is enumerated.
    const mp_integer zero;
    if(auto v = related_relation(id, a.get_lazy(), zero, b.get_lazy(), zero, s))
      return *v;
    // Decided by the ranges alone when they do not overlap where it
    // matters; otherwise the one with fewer values is enumerated, and each
    // of its values splits the other.
    int cmp = 2;
    if(x.upper && y.lower && *x.upper < *y.lower)
      cmp = -1;
    else if(x.lower && y.upper && *x.lower > *y.upper)
      cmp = 1;
    if(cmp != 2)
    {
      return valuet(relation_holds(id, cmp));
    }
    // x <= y is known when x's greatest value is at most y's least.
    if(x.upper && y.lower)
    {
      if(id == QUORVEL_ID("<=") && *x.upper <= *y.lower)
        return valuet(true);
      if(id == QUORVEL_ID(">") && *x.upper <= *y.lower)
        return valuet(false);
    }
    if(x.lower && y.upper)
    {
      if(id == QUORVEL_ID(">=") && *x.lower >= *y.upper)
        return valuet(true);
      if(id == QUORVEL_ID("<") && *x.lower >= *y.upper)
        return valuet(false);
    }
    const auto nx = value_count(x), ny = value_count(y);
    force(ny && (!nx || *ny < *nx) ? b : a);
    return valuet();
  }
  const valuet &l = a.is_lazy() ? a : b;
  const valuet &k = a.is_lazy() ? b : a;
  const choicet &c = *l.get_lazy().choice;
  if(c.kind != choicet::kindt::integer || !(k.is_integer() || k.is_bool()))
    return force_first();
  if(!a.is_lazy())
    id = mirrored_relation(id);
  const mp_integer n = k.is_bool() ? mp_integer(k.get_bool() ? 1 : 0) : k.get_integer();
  // The values for which the relation holds: [low, high].
  std::optional<mp_integer> low, high;
  bool negated = false;
  if(id == QUORVEL_ID("=") || id == QUORVEL_ID("notequal"))
  {
    low = high = n;
    negated = id == QUORVEL_ID("notequal");
  }
  else if(id == QUORVEL_ID("<"))
    high = n - 1;
  else if(id == QUORVEL_ID("<="))
    high = n;
  else if(id == QUORVEL_ID(">"))
    low = n + 1;
  else if(id == QUORVEL_ID(">="))
    low = n;
  else
    return force_first();
  choicet yes = c;
  yes.parts.clear();
  restrict_choice(yes, low, high);
  std::optional<choicet> no = outside(c, low, high);
  if(!no)
    return force_first();
  no->parts.clear();
  if(is_empty(yes))
    return valuet(negated);
  if(is_empty(*no))
    return valuet(!negated);
  // Each part gives the relation one truth value: the adversary picks a
  // part, and a part is split further only where something needs it.
  const std::uint32_t id_of = l.lazy_id();
  auto request = std::make_shared<choicet>(c);
  request->parts = {part_of(id_of, negated ? *no : yes), part_of(id_of, negated ? yes : *no)};
  if(!no->ranges.empty() && s.relations() && s.relations()->holds(id_of))
  {
    // A related choice is never given gaps: the values around the
    // interval are two parts of their own.
    choicet under = c, over = c;
    under.parts.clear();
    over.parts.clear();
    restrict_choice(under, std::nullopt, *low - 1);
    restrict_choice(over, *high + 1, std::nullopt);
    request->parts = {part_of(id_of, under), part_of(id_of, yes), part_of(id_of, over)};
  }
  throw need_choicet{lazyt{id_of, std::move(request)}};
}

void machinet::settle(std::uint32_t id, const choicet &c, statet &s)
{
  if(c.ranges.empty() && c.lower && c.upper && *c.lower == *c.upper)
    s.decide(id, valuet(*c.lower));
  else
    s.narrow(id, c);
}

// A relation between an undecided integer and a number narrows the range of
// the choice instead of enumerating it. Returns false when `rel` is not of
// that form; otherwise `holds` tells whether the assumption can still hold.
bool machinet::narrow(const exprt &rel, statet &s, bool &holds)
{
  auto b = bound_of(rel, s);
  if(!b)
    return false;
  choicet c = *b->lazy.choice;
  restrict_choice(c, b->lower, b->upper);
  holds = !is_empty(c);
  if(holds)
    settle(b->lazy.id, c, s);
  return true;
}

// A disjunction of relations, or conjunctions of relations, that all bound
// one undecided integer leaves it the union of what each disjunct leaves:
// the choice is narrowed to those values instead of being enumerated over
// its whole range. Returns false when `disjuncts` are not of that form;
// otherwise `holds` tells whether the assumption can still hold.
bool machinet::narrow_to_union(const std::vector<const exprt *> &disjuncts, statet &s,
                               bool &holds)
{
  // `a || b || c` is nested: the operands of nested disjunctions and
  // conjunctions are gathered first.
  const auto operands_of = [](const exprt *e, const irep_idt &id) {
    std::vector<const exprt *> out, todo{e};
    while(!todo.empty())
    {
      const exprt *x = todo.back();
      todo.pop_back();
      if(x->id() == id)
        for(auto it = x->operands().rbegin(); it != x->operands().rend(); ++it)
          todo.push_back(&*it);
      else
        out.push_back(x);
    }
    return out;
  };
  std::vector<const exprt *> cases;
  for(const exprt *d : disjuncts)
    for(const exprt *c : operands_of(d, QUORVEL_ID("or")))
      cases.push_back(c);
  std::optional<lazyt> lazy;
  std::vector<choicet::intervalt> allowed;
  for(const exprt *d : cases)
  {
    const std::vector<const exprt *> conjuncts = operands_of(d, QUORVEL_ID("and"));
    std::optional<choicet> left;
    for(const exprt *c : conjuncts)
    {
      auto b = bound_of(*c, s);
      if(!b || (lazy && b->lazy.id != lazy->id))
        return false;
      if(!lazy)
        lazy = b->lazy;
      if(!left)
        left = *lazy->choice;
      restrict_choice(*left, b->lower, b->upper);
    }
    if(!left)
      return false;
    auto set = intervals_of(*left);
    if(!set)
      return false;
    allowed.insert(allowed.end(), set->begin(), set->end());
  }
  // A related choice is never given gaps: the disjunction splits it.
  if(!lazy || (s.relations() && s.relations()->holds(lazy->id)))
    return false;
  choicet c = *lazy->choice;
  restrict_choice(c, std::move(allowed));
  holds = !is_empty(c);
  if(holds)
    settle(lazy->id, c, s);
  return true;
}

std::optional<std::pair<lazyt, mp_integer>> machinet::offset_choice(const exprt &e, statet &s)
{
  const exprt &x = without_widening(e, ns);
  std::optional<mp_integer> lo, hi;
  const auto plain = [](const valuet &v) {
    return v.is_lazy() && v.get_lazy().choice->kind == choicet::kindt::integer &&
           v.get_lazy().choice->ranges.empty();
  };
  if((x.id() == QUORVEL_ID("+") || x.id() == QUORVEL_ID("-")) && x.operands().size() == 2 &&
     integer_range(follow_type(ns, x.type()), lo, hi))
  {
    valuet a = eval_keep(without_widening(x.op0(), ns), s);
    valuet b = eval_keep(without_widening(x.op1(), ns), s);
    if(x.id() == QUORVEL_ID("+") && plain(b) && a.is_integer())
      std::swap(a, b);
    if(!plain(a) || !b.is_integer())
      return std::nullopt;
    mp_integer k = b.get_integer();
    if(x.id() == QUORVEL_ID("-"))
      k = -k;
    // Only where no value wraps round the type is it the choice moved.
    const choicet &c = *a.get_lazy().choice;
    if((lo && (!c.lower || *c.lower + k < *lo)) || (hi && (!c.upper || *c.upper + k > *hi)))
      return std::nullopt;
    return std::make_pair(a.get_lazy(), k);
  }
  valuet v = eval_keep(x, s);
  if(!plain(v))
    return std::nullopt;
  return std::make_pair(v.get_lazy(), mp_integer(0));
}

bool machinet::may_offset(const exprt &rel) const
{
  if(!is_relation(rel.id()) || rel.operands().size() != 2)
    return false;
  const auto moved = [&](const exprt &op) {
    const irep_idt &id = without_widening(op, ns).id();
    return id == QUORVEL_ID("+") || id == QUORVEL_ID("-");
  };
  return moved(rel.op0()) || moved(rel.op1());
}

std::optional<std::pair<std::pair<lazyt, mp_integer>, std::pair<lazyt, mp_integer>>>
machinet::offset_pair(const exprt &rel, statet &s)
{
  std::optional<mp_integer> lo, hi;
  if(!integer_range(follow_type(ns, rel.op0().type()), lo, hi) ||
     !integer_range(follow_type(ns, rel.op1().type()), lo, hi))
    return std::nullopt;
  auto a = offset_choice(rel.op0(), s);
  if(!a)
    return std::nullopt;
  auto b = offset_choice(rel.op1(), s);
  if(!b || a->first.id == b->first.id)
    return std::nullopt;
  return std::make_pair(std::move(*a), std::move(*b));
}

std::optional<valuet> machinet::offset_relation(const exprt &rel, statet &s)
{
  if(!may_offset(rel))
    return std::nullopt;
  const auto p = offset_pair(rel, s);
  if(!p)
    return std::nullopt;
  const auto &[a, b] = *p;
  return related_relation(rel.id(), a.first, a.second, b.first, b.second, s);
}

bool machinet::relate(const exprt &rel, statet &s, bool &related)
{
  related = false;
  const irep_idt &id = rel.id();
  if(rel.operands().size() != 2 ||
     (id != QUORVEL_ID("<") && id != QUORVEL_ID("<=") && id != QUORVEL_ID(">") &&
      id != QUORVEL_ID(">=") && id != QUORVEL_ID("=")))
    return true;
  const auto p = offset_pair(rel, s);
  if(!p)
    return true;
  const auto *a = &p->first, *b = &p->second;
  const relationst none;
  if(!(s.relations() ? *s.relations() : none).has_room(a->first, b->first))
    return true;
  related = true;
  if(id == QUORVEL_ID("="))
  {
    const differencet le = difference_of(QUORVEL_ID("<="), a->first, a->second, b->first,
                                         b->second);
    const differencet ge = difference_of(QUORVEL_ID(">="), a->first, a->second, b->first,
                                         b->second);
    return s.relate(le.x, le.y, le.most, &ge.most);
  }
  const differencet d = difference_of(id, a->first, a->second, b->first, b->second);
  return s.relate(d.x, d.y, d.most);
}

bool machinet::propagate(const std::vector<const exprt *> &conjuncts, statet &s)
{
  const auto same = [](const choicet &x, const choicet &y) {
    return x.lower == y.lower && x.upper == y.upper && x.ranges == y.ranges;
  };
  // Each round narrows at least one bound or ends; a chain of relations
  // that shrinks by one value a round (x < y && y < x) ends at the cap,
  // which leaves the rest to the choices' enumeration.
  for(int round = 0; round < 64; round++)
  {
    bool changed = false;
    for(const exprt *c : conjuncts)
    {
      irep_idt id = c->id();
      if(c->operands().size() != 2 ||
         (id != QUORVEL_ID("<") && id != QUORVEL_ID("<=") && id != QUORVEL_ID(">") &&
          id != QUORVEL_ID(">=") && id != QUORVEL_ID("=")))
        continue;
      std::optional<mp_integer> unused_lo, unused_hi;
      if(!integer_range(follow_type(ns, c->op0().type()), unused_lo, unused_hi) ||
         !integer_range(follow_type(ns, c->op1().type()), unused_lo, unused_hi))
        continue;
      valuet a = eval_keep(without_widening(c->op0(), ns), s);
      valuet b = eval_keep(without_widening(c->op1(), ns), s);
      if(!a.is_lazy() || !b.is_lazy() || a.lazy_id() == b.lazy_id() ||
         a.get_lazy().choice->kind != choicet::kindt::integer ||
         b.get_lazy().choice->kind != choicet::kindt::integer)
        continue;
      // x > y is y < x.
      if(id == QUORVEL_ID(">") || id == QUORVEL_ID(">="))
      {
        std::swap(a, b);
        id = id == QUORVEL_ID(">") ? irep_idt("<") : irep_idt("<=");
      }
      const choicet &x = *a.get_lazy().choice, &y = *b.get_lazy().choice;
      const mp_integer gap = id == QUORVEL_ID("<") ? mp_integer(1) : mp_integer(0);
      choicet nx = x, ny = y;
      // x below y: x <= y's greatest - gap, y >= x's least + gap; equal:
      // each within the other's bounds.
      restrict_choice(nx, id == QUORVEL_ID("=") ? y.lower : std::nullopt,
                      y.upper ? std::optional<mp_integer>(*y.upper - gap) : std::nullopt);
      restrict_choice(ny, x.lower ? std::optional<mp_integer>(*x.lower + gap) : std::nullopt,
                      id == QUORVEL_ID("=") ? x.upper : std::nullopt);
      if(is_empty(nx) || is_empty(ny))
        return false;
      if(!same(nx, x))
      {
        settle(a.lazy_id(), nx, s);
        changed = true;
      }
      if(!same(ny, y))
      {
        settle(b.lazy_id(), ny, s);
        changed = true;
      }
    }
    if(!changed)
      break;
  }
  return true;
}

bool machinet::assume(const exprt &cond, statet &s)
{
  std::vector<const exprt *> conjuncts;
  std::vector<const exprt *> todo{&cond};
  while(!todo.empty())
  {
    const exprt *c = todo.back();
    todo.pop_back();
    if(c->id() == QUORVEL_ID("and"))
      for(auto it = c->operands().rbegin(); it != c->operands().rend(); ++it)
        todo.push_back(&*it);
    else
      conjuncts.push_back(c);
  }
  // Narrowing first, so that the remaining conjuncts decide choices from
  // their narrowed ranges. A conjunct that needs a choice decided before
  // it can narrow (`pc[i] < 2`, or `i + 1 < 5` that may overflow) waits
  // until the others, a disjunction among them, have narrowed that choice:
  // `(i == 0 || i == 1) && pc[i] < 2` enumerates two values, not all.
  std::vector<const exprt *> rest, waiting;
  for(const exprt *c : conjuncts)
  {
    bool holds = true;
    try
    {
      if(!narrow(*c, s, holds))
        rest.push_back(c);
      else if(!holds)
        return false;
    }
    catch(const need_choicet &)
    {
      waiting.push_back(c);
    }
  }
  // Relations between two undecided integers are kept as such.
  std::vector<const exprt *> unrelated;
  for(const exprt *c : rest)
  {
    bool related = false;
    if(!relate(*c, s, related))
      return false;
    if(!related)
      unrelated.push_back(c);
  }
  rest = std::move(unrelated);
  if(!propagate(rest, s))
    return false;
  for(const exprt *c : rest)
  {
    if(c->id() == QUORVEL_ID("or") && !c->operands().empty())
    {
      // A disjunction holds when one disjunct is known to hold; when all
      // but one are known to be false, the last one is assumed, so that it
      // narrows its choices instead of enumerating them.
      std::vector<const exprt *> open;
      bool holds = false;
      for(const auto &d : c->operands())
      {
        try
        {
          if(eval_condition(d, s))
          {
            holds = true;
            break;
          }
        }
        catch(const need_choicet &)
        {
          open.push_back(&d);
        }
      }
      if(holds)
        continue;
      if(open.empty())
        return false;
      if(open.size() == 1)
      {
        if(!assume(*open.front(), s))
          return false;
        continue;
      }
      bool union_holds = true;
      if(narrow_to_union(open, s, union_holds))
      {
        if(!union_holds)
          return false;
        continue;
      }
    }
    if(!eval_condition(*c, s))
      return false;
  }
  // Now with the choices narrowed; one still needed is decided from there.
  for(const exprt *c : waiting)
  {
    bool holds = true;
    if(narrow(*c, s, holds) ? !holds : !eval_condition(*c, s))
      return false;
  }
  return true;
}
}
