// The object store, and the facts of an invariant set: adding equalities
// and relations, queries, bounds, constants, forgetting, join and text.

#include <goto-programs/invariant_set.h>

#include <ostream>

#include <language/language_util.h>
#include <util/arith_tools.h>
#include <util/invariant.h>

namespace
{
bool is_bv(const typet &type)
{
  return type.id() == "signedbv" || type.id() == "unsignedbv";
}

// Whether every value of `from` keeps its value when cast to `to`. Casts
// that may change a value (narrowing, or between signednesses that do not
// nest) must not make two objects one.
bool cast_keeps_value(const typet &to, const typet &from)
{
  const int to_width = bv_width(to), from_width = bv_width(from);

  if(from.id() == "bool")
    return to.id() == "unsignedbv" ? to_width >= 1 : to_width >= 2;

  if(to.id() == from.id())
    return to_width >= from_width;

  // unsigned into a strictly wider signed type
  return from.id() == "unsignedbv" && to_width > from_width;
}
}

// The object an expression denotes once the casts that keep every value
// are taken off.
const exprt &inv_object_storet::strip_value_casts(const exprt &expr)
{
  if(expr.id() != "typecast")
    return expr;

  invariant_set_shape(expr.operands().size() == 1, "expr.operands().size()==1");

  const typet &op_type = expr.op0().type();
  if(is_bv(expr.type()) && (is_bv(op_type) || op_type.id() == "bool") &&
     cast_keeps_value(expr.type(), op_type))
    return strip_value_casts(expr.op0());

  return expr;
}

namespace
{
// Tokens of an identity: a tag, then a payload that delimits itself (a
// length-prefixed name, or a number ended by ';'), so that no two different
// sequences of tokens concatenate to one string.
void name_token(char tag, const std::string &name, std::string &dest)
{
  dest += tag;
  dest += std::to_string(name.size());
  dest += ':';
  dest += name;
}

void number_token(char tag, const mp_integer &value, std::string &dest)
{
  dest += tag;
  dest += integer2string(value, 10);
  dest += ';';
}

// The place that a constant address denotes: symbols by identifier,
// members by component name, elements by the value of their index. Types
// and comments play no part: two copies of one address are one place.
bool place_identity(const exprt &expr, std::string &dest)
{
  if(expr.id() == "symbol")
  {
    name_token('s', expr.get("identifier").as_string(), dest);
    return true;
  }

  if(expr.id() == "member")
  {
    invariant_set_shape(expr.operands().size() == 1, "expr.operands().size()==1");
    name_token('m', expr.get("component_name").as_string(), dest);
    return place_identity(expr.op0(), dest);
  }

  if(expr.id() == "index")
  {
    invariant_set_shape(expr.operands().size() == 2, "expr.operands().size()==2");
    mp_integer index;
    if(to_integer(expr.op1(), index))
      return false;
    number_token('i', index, dest);
    return place_identity(expr.op0(), dest);
  }

  return false;
}

bool object_identity(const exprt &expr, std::string &dest)
{
  const exprt &e = inv_object_storet::strip_value_casts(expr);

  if(e.is_constant())
  {
    // by value, whatever the type: the null pointer is the number 0
    if(e.type().id() == "pointer" && e.get("value") == "NULL")
    {
      number_token('n', mp_integer(0), dest);
      return true;
    }

    mp_integer value;
    if(!to_integer(e, value))
    {
      number_token('n', value, dest);
      return true;
    }
  }

  if(inv_object_storet::is_constant_address(e))
  {
    dest += 'a';
    return place_identity(e.op0(), dest);
  }

  if(e.id() == "member")
  {
    invariant_set_shape(e.operands().size() == 1, "expr.operands().size()==1");
    name_token('m', e.get("component_name").as_string(), dest);
    return object_identity(e.op0(), dest);
  }

  if(e.id() == "symbol")
  {
    name_token('s', e.get("identifier").as_string(), dest);
    return true;
  }

  return false;
}
}

std::string inv_object_storet::build_string(const exprt &expr) const
{
  std::string identity;
  if(!object_identity(expr, identity))
    return "";
  return identity;
}

std::string inv_object_storet::build_text(const exprt &expr) const
{
  const exprt &e = strip_value_casts(expr);

  if(e.is_constant())
  {
    if(e.type().id() == "pointer" && e.get("value") == "NULL")
      return "0";

    mp_integer value;
    if(!to_integer(e, value))
      return integer2string(value, 10);
  }

  if(is_constant_address(e))
    return from_expr(ns, irep_idt(), e);

  if(e.id() == "member")
    return build_text(e.op0()) + "." + e.get("component_name").as_string();

  return e.get("identifier").as_string();
}

bool inv_object_storet::is_constant_address(const exprt &expr)
{
  if(expr.id() == "address_of" || expr.id() == "implicit_address_of" ||
     expr.id() == "reference_to")
    return expr.operands().size() == 1 && is_constant_address_rec(expr.op0());

  return false;
}

bool inv_object_storet::is_constant_address_rec(const exprt &expr)
{
  if(expr.id() == "symbol")
    return true;

  if(expr.id() == "member")
  {
    invariant_set_shape(expr.operands().size() == 1, "expr.operands().size()==1");
    return is_constant_address_rec(expr.op0());
  }

  if(expr.id() == "index")
  {
    invariant_set_shape(expr.operands().size() == 2, "expr.operands().size()==2");
    return expr.op1().is_constant() && is_constant_address_rec(expr.op0());
  }

  return false;
}

bool inv_object_storet::is_constant(const exprt &expr) const
{
  return expr.is_constant() || is_constant_address(expr);
}

bool inv_object_storet::is_constant(unsigned n) const
{
  QUORVEL_ASSERT_MSG(n < entries.size(), "n<entries.size()");
  return entries[n].is_constant;
}

namespace
{
// The variable whose storage a constant address points into.
const exprt &address_root(const exprt &address)
{
  const exprt *e = &address.op0();
  while(e->id() == "member" || e->id() == "index")
    e = &e->op0();
  return *e;
}
}

bool inv_object_storet::distinct_values(unsigned a, unsigned b) const
{
  const bool a_address = is_constant_address(get_expr(a));
  const bool b_address = is_constant_address(get_expr(b));

  // numbers of different identities differ in value
  if(!a_address && !b_address)
    return true;

  // an address is never the null pointer
  if(a_address != b_address)
  {
    mp_integer value;
    const exprt &number = get_expr(a_address ? b : a);
    return (number.type().id() == "pointer" && number.get("value") == "NULL") ||
           (!to_integer(number, value) && value == 0);
  }

  // Places in different variables differ; places in one variable may
  // share an address (a struct and its first member, members of a union).
  return address_root(get_expr(a)).get("identifier") != address_root(get_expr(b)).get("identifier");
}

const exprt &inv_object_storet::get_expr(unsigned n) const
{
  QUORVEL_ASSERT_MSG(n < entries.size(), "n<entries.size()");
  return entries[n].expr;
}

unsigned inv_object_storet::add(const exprt &expr)
{
  const std::string s = build_string(expr);
  QUORVEL_ASSERT_MSG(s != "", "s!=\"\"");
  return add(s, expr);
}

unsigned inv_object_storet::add(const std::string &s, const exprt &expr)
{
  const unsigned n = map.try_emplace(s, static_cast<unsigned>(map.size())).first->second;

  if(n >= entries.size())
  {
    entries.resize(n + 1);
    entries[n].expr = expr;
    entries[n].is_constant = is_constant(expr);
    entries[n].text = build_text(expr);
  }

  return n;
}

bool inv_object_storet::get(const exprt &expr, unsigned &n)
{
  const std::string s = build_string(expr);
  if(s == "")
    return true;

  // constants are objects without being added first
  if(is_constant(expr))
  {
    n = add(s, expr);
    return false;
  }

  const auto it = map.find(s);
  if(it == map.end())
    return true;
  n = it->second;
  return false;
}

std::string inv_object_storet::to_string(unsigned n, const irep_idt &) const
{
  QUORVEL_ASSERT_MSG(n < entries.size(), "n<entries.size()");
  return entries[n].text;
}

void inv_object_storet::output(std::ostream &out) const
{
  for(unsigned n = 0; n < entries.size(); n++)
    out << "STORE " << n << ": " << to_string(n, irep_idt()) << "\n";
}

void invariant_sett::make_true()
{
  eq_set.clear();
  le_set.clear();
  ne_set.clear();
  is_false = false;
}

void invariant_sett::make_false()
{
  eq_set.clear();
  le_set.clear();
  ne_set.clear();
  is_false = true;
}

void invariant_sett::make_threaded()
{
  make_true();
  // Another thread may change any object at any time, so a bound from
  // before the thread start would be stale.
  bounds_map.clear();
  threaded = true;
}

void invariant_sett::forget_all()
{
  make_true();
  bounds_map.clear();
}

void invariant_sett::add_eq(const ineqt &p)
{
  QUORVEL_ASSERT_MSG(object_store != nullptr, "object_store!=__null");
  eq_set.make_union(p.first, p.second, object_store->is_constant(p.first),
                    object_store->is_constant(p.second));

  // Equal constants are one object, so two constants in one class that
  // certainly differ are a contradiction.
  const std::vector<unsigned> constants = eq_set.constants(p.first);
  for(std::size_t i = 0; i < constants.size(); i++)
    for(std::size_t j = i + 1; j < constants.size(); j++)
      if(object_store->distinct_values(constants[i], constants[j]))
      {
        make_false();
        return;
      }

  // The relations of either side carry over to the other, in one pass in
  // order in which the pairs added after the current one are visited too.
  for(ineq_sett *dest : {&le_set, &ne_set})
  {
    if(dest->empty())
      continue;
    ineqt rel = *dest->begin();
    do
      add_eq(*dest, p, rel);
    while(dest->next_after(rel, rel));
  }
}

bool invariant_sett::add_eq(ineq_sett &dest, const ineqt &eq, const ineqt &rel)
{
  bool added = false;
  if(eq.first == rel.first)
    added = dest.insert(ineqt(eq.second, rel.second)) || added;
  if(eq.first == rel.second)
    added = dest.insert(ineqt(rel.first, eq.second)) || added;
  if(eq.second == rel.first)
    added = dest.insert(ineqt(eq.first, rel.second)) || added;
  if(eq.second == rel.second)
    added = dest.insert(ineqt(rel.first, eq.first)) || added;
  return added;
}

void invariant_sett::add(const ineqt &p, ineq_sett &dest)
{
  const std::vector<unsigned> as = eq_set.members(p.first), bs = eq_set.members(p.second);
  for(unsigned i : as)
    for(unsigned j : bs)
      dest.insert(ineqt(i, j));
}

tvt invariant_sett::is_eq(ineqt p) const
{
  if(eq_set.same_set(p.first, p.second))
    return tvt(tvt::TVT_TRUE);

  if(ne_set.count(p) != 0 || ne_set.count(ineqt(p.second, p.first)) != 0)
    return tvt(tvt::TVT_FALSE);

  return tvt(tvt::TVT_UNKNOWN);
}

tvt invariant_sett::is_le(ineqt p) const
{
  if(eq_set.same_set(p.first, p.second) || le_set.count(p) != 0)
    return tvt(tvt::TVT_TRUE);

  const ineqt swapped(p.second, p.first);
  if(le_set.count(swapped) != 0 && (ne_set.count(swapped) != 0 || ne_set.count(p) != 0))
    return tvt(tvt::TVT_FALSE);

  return tvt(tvt::TVT_UNKNOWN);
}

bool invariant_sett::get_object(const exprt &expr, unsigned &n) const
{
  QUORVEL_ASSERT_MSG(object_store != nullptr, "object_store!=__null");
  return object_store->get(expr, n);
}

void invariant_sett::get_bounds(unsigned a, boundst &bounds) const
{
  QUORVEL_ASSERT_MSG(object_store != nullptr, "object_store!=__null");
  bounds = boundst();

  const exprt &e = object_store->get_expr(a);

  mp_integer value;
  if(!to_integer(e, value))
  {
    bounds = boundst(value);
    return;
  }

  if(e.type().id() == "unsignedbv")
    bounds = boundst::lower_interval(mp_integer(0));

  if(const boundst *entry = bounds_map.find(a))
    bounds = *entry;
}

void invariant_sett::add_bounds(unsigned a, const boundst &bound)
{
  boundst &entry = bounds_map[a];

  if(bound.lower_set)
  {
    if(!entry.lower_set || bound.lower > entry.lower)
      entry.lower = bound.lower;
    entry.lower_set = true;
  }

  if(bound.upper_set)
  {
    if(!entry.upper_set || bound.upper < entry.upper)
      entry.upper = bound.upper;
    entry.upper_set = true;
  }
}

void invariant_sett::add_type_bounds(const exprt &expr, const typet &type)
{
  if(expr.type() == type)
    return;

  if(type.id() != "unsignedbv")
    return;

  const int width = bv_width(type);
  if(width < 1 || width > 8)
    return;

  // A signed type no wider than the value's type may wrap it to a negative
  // number, which the range [0, 2^width-1] would exclude.
  if(expr.type().id() == "signedbv" && bv_width(expr.type()) <= width)
    return;

  unsigned a;
  if(get_object(expr, a))
    return;

  boundst bound = boundst::lower_interval(mp_integer(0));
  bound.upper_set = true;
  bound.upper = power(mp_integer(2), mp_integer(width)) - mp_integer(1);
  add_bounds(a, bound);
}

exprt invariant_sett::get_constant(const exprt &expr) const
{
  unsigned a;
  if(get_object(expr, a))
    return static_cast<const exprt &>(get_nil_irep());

  const boundst *b = bounds_map.find(a);
  if(b != nullptr && b->lower_set && b->upper_set && b->lower == b->upper)
    return from_integer(b->lower, expr.type());

  // only constants can give a value
  for(unsigned i : eq_set.constants(a))
  {
    const exprt &x = object_store->get_expr(i);

    if(x.is_constant())
    {
      mp_integer value;
      QUORVEL_ASSERT_MSG(!to_integer(x, value), "!to_integer(e, value)");

      if(expr.type().id() == "pointer")
      {
        if(value == 0)
        {
          exprt null_pointer("constant", expr.type());
          null_pointer.set("value", "NULL");
          return null_pointer;
        }
        continue;
      }

      return from_integer(value, expr.type());
    }

    if(inv_object_storet::is_constant_address(x))
    {
      if(x.type() == expr.type())
        return x;

      exprt cast = x;
      cast.make_typecast(expr.type());
      return cast;
    }
  }

  return static_cast<const exprt &>(get_nil_irep());
}

void invariant_sett::simplify(exprt &expr) const
{
  if(expr.id() == "address_of" || expr.id() == "implicit_address_of" ||
     expr.id() == "reference_to")
    return;

  Forall_operands(it, expr)
    simplify(*it);

  if(expr.id() == "symbol" || expr.id() == "member")
  {
    exprt c = get_constant(expr);
    if(c.is_not_nil())
      expr = c;
  }
}

void invariant_sett::modifies(unsigned a)
{
  eq_set.isolate(a);

  for(ineq_sett *s : {&ne_set, &le_set})
    if(!s->empty())
      s->erase_if([a](const ineqt &p) { return p.first == a || p.second == a; });

  bounds_map.erase(a);
}

bool invariant_sett::make_union(const invariant_sett &other)
{
  if(other.threaded)
  {
    if(threaded)
      return false;
    make_threaded();
    return true;
  }

  if(threaded)
    return false;

  if(other.is_false)
    return false;

  if(is_false)
  {
    eq_set = other.eq_set;
    le_set = other.le_set;
    ne_set = other.ne_set;
    bounds_map = other.bounds_map;
    is_false = false;
    return true;
  }

  bool changed = eq_set.intersection(other.eq_set);

  for(ineq_sett *s : {&ne_set, &le_set})
  {
    const ineq_sett &o = s == &ne_set ? other.ne_set : other.le_set;
    if(!s->same(o))
      changed = s->erase_if([&o](const ineqt &p) { return o.count(p) == 0; }) || changed;
  }

  return make_union_bounds_map(other.bounds_map) || changed;
}

bool invariant_sett::make_union_bounds_map(const bounds_mapt &other)
{
  return bounds_map.join(other);
}

std::string invariant_sett::to_string(unsigned n, const irep_idt &identifier) const
{
  QUORVEL_ASSERT_MSG(object_store != nullptr, "object_store!=__null");
  return object_store->to_string(n, identifier);
}

void invariant_sett::output(const irep_idt &identifier, std::ostream &out) const
{
  if(is_false)
  {
    out << "FALSE" << "\n";
    return;
  }

  // to_string needs the store, so a set with facts needs one
  eq_set.for_each_class([&](const std::vector<unsigned> &members) {
    for(std::size_t j = 0; j < members.size(); j++)
      out << (j == 0 ? "" : " = ") << to_string(members[j], identifier);
    out << "\n";
  });

  bounds_map.for_each([&](unsigned a, const boundst &b) {
    out << to_string(a, identifier) << " in " << b << "\n";
  });

  for(const ineqt &p : le_set)
    out << to_string(p.first, identifier) << " <= " << to_string(p.second, identifier) << "\n";

  for(const ineqt &p : ne_set)
    out << to_string(p.first, identifier) << " != " << to_string(p.second, identifier) << "\n";
}
