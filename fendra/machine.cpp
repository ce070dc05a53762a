#include <fendra/machine.h>

#include <fendra/choice.h>

#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/pointer_offset_size.h>
#include <util/rational_tools.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace fendra
{
namespace
{
// The width of a bit-vector type, read from its text so that no malformed
// width (missing, zero, negative, not a number, or far too wide) reaches any
// arithmetic: 2^width is computed for every choice and every wrap-around.
std::size_t width_of(const typet &t)
{
  const std::string &text = t.get(QUORVEL_ID("width")).as_string();
  if(text.empty())
    throw undecidedt("a bit vector type without a width");
  std::size_t w = 0;
  for(char c : text)
  {
    if(c < '0' || c > '9')
      throw undecidedt("a bit vector type of width `" + text + "'");
    w = w * 10 + static_cast<std::size_t>(c - '0');
    if(w > max_bit_width)
      throw undecidedt("a bit vector type wider than " + std::to_string(max_bit_width) +
                       " bits");
  }
  if(w == 0)
    throw undecidedt("a bit vector type of width `" + text + "'");
  return w;
}

bool is_bv(const typet &t)
{
  return t.id() == QUORVEL_ID("signedbv") || t.id() == QUORVEL_ID("unsignedbv");
}

bool is_integral(const typet &t)
{
  return is_bv(t) || t.id() == QUORVEL_ID("integer") || t.id() == QUORVEL_ID("natural") ||
         t.id() == QUORVEL_ID("c_enum");
}

rationalt as_rational(const valuet &v)
{
  if(v.is_rational())
    return v.get_rational();
  if(v.is_integer())
    return rationalt(v.get_integer());
  if(v.is_bool())
    return rationalt(mp_integer(v.get_bool() ? 1 : 0));
  throw undecidedt("a value that is not a number is used as a number");
}

mp_integer as_integer(const valuet &v)
{
  if(v.is_integer())
    return v.get_integer();
  if(v.is_bool())
    return mp_integer(v.get_bool() ? 1 : 0);
  throw undecidedt("a value that is not an integer is used as an integer");
}
}

valuet machinet::normalise(const mp_integer &i, const typet &type) const
{
  const typet &t = follow_type(ns, type);
  if(is_bv(t))
  {
    std::size_t w = width_of(t);
    mp_integer mod = power(mp_integer(2), mp_integer(static_cast<long>(w)));
    mp_integer r = i % mod;
    if(r < 0)
      r += mod;
    if(t.id() == QUORVEL_ID("signedbv") &&
       r >= power(mp_integer(2), mp_integer(static_cast<long>(w - 1))))
      r -= mod;
    return valuet(r);
  }
  if(t.id() == QUORVEL_ID("bool"))
    return valuet(i != 0);
  if(t.id() == QUORVEL_ID("rational"))
    return valuet(rationalt(i));
  return valuet(i);
}

namespace
{
// Values of nested types are built recursively; a type that contains itself
// through a type name would never end.
class nestingt
{
public:
  explicit nestingt(std::size_t &depth) : depth(depth)
  {
    if(depth >= 256)
      throw undecidedt("a type nested too deeply, or containing itself");
    depth++;
  }
  ~nestingt() { depth--; }
  nestingt(const nestingt &) = delete;
  nestingt &operator=(const nestingt &) = delete;

private:
  std::size_t &depth;
};
}

valuet machinet::zero(const typet &type)
{
  nestingt nesting(type_nesting);
  const typet &t = follow_type(ns, type);
  const irep_idt &id = t.id();
  if(id == QUORVEL_ID("bool"))
    return valuet(false);
  if(is_integral(t))
    return valuet(mp_integer(0));
  if(id == QUORVEL_ID("rational"))
    return valuet(rationalt());
  if(id == QUORVEL_ID("floatbv"))
  {
    width_of(t);
    return valuet(mp_integer(0)); // the bit pattern of +0
  }
  if(id == QUORVEL_ID("fixedbv"))
  {
    fixed_spec(t);
    return valuet(mp_integer(0));
  }
  if(id == QUORVEL_ID("pointer"))
    return valuet(objreft());
  if(id == QUORVEL_ID("array"))
  {
    auto a = std::make_shared<arrayt>();
    a->fill = zero(t.subtype());
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(id == QUORVEL_ID("struct") || id == QUORVEL_ID("union"))
  {
    // All bytes zero: every member of a union reads zero.
    auto s = std::make_shared<structt>();
    s->is_union = id == QUORVEL_ID("union");
    for(const auto &c : t.find(QUORVEL_ID("components")).get_sub())
      s->members.push_back(zero(static_cast<const typet &>(c.find(QUORVEL_ID("type")))));
    return valuet(std::shared_ptr<const structt>(std::move(s)));
  }
  throw undecidedt("unsupported type `" + id.as_string() + "'");
}

valuet machinet::nondet(const typet &type, statet &s, const irep_idt &origin)
{
  nestingt nesting(type_nesting);
  const typet &t = follow_type(ns, type);
  const irep_idt &id = t.id();
  choicet c;
  c.origin = origin;
  if(id == QUORVEL_ID("bool"))
  {
    c.kind = choicet::kindt::boolean;
    return s.draw(c);
  }
  if(is_bv(t) || (id == QUORVEL_ID("c_enum") && t.get_int(QUORVEL_ID("width")) > 0))
  {
    std::size_t w = width_of(t);
    c.kind = choicet::kindt::integer;
    if(t.id() == QUORVEL_ID("unsignedbv"))
    {
      c.lower = mp_integer(0);
      c.upper = power(mp_integer(2), mp_integer(static_cast<long>(w))) - 1;
    }
    else
    {
      c.lower = -power(mp_integer(2), mp_integer(static_cast<long>(w - 1)));
      c.upper = power(mp_integer(2), mp_integer(static_cast<long>(w - 1))) - 1;
    }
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
    c.lower = mp_integer(0);
    c.upper = power(mp_integer(2), mp_integer(static_cast<long>(w))) - 1;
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
    c.lower = -power(mp_integer(2), mp_integer(static_cast<long>(w - 1)));
    c.upper = power(mp_integer(2), mp_integer(static_cast<long>(w - 1))) - 1;
    return s.draw(c);
  }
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
  std::vector<valuet> values;
  switch(c.kind)
  {
  case choicet::kindt::boolean:
    // True first: a skipped outcome is the shorter execution, and
    // exploring it first keeps the search shallow.
    values.push_back(valuet(true));
    values.push_back(valuet(false));
    break;
  case choicet::kindt::integer:
  {
    const auto count = value_count(c);
    if(!count || *count > max_width)
      throw undecidedt("a nondeterministic value is too wide to enumerate" +
                       (c.origin.empty() ? std::string()
                                         : ": the result of `" + c.origin.as_string() + "'"));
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

const valuet &machinet::force(const valuet &v) const
{
  if(v.is_lazy())
    throw need_choicet{v.get_lazy()};
  if(v.is_none())
    throw undecidedt("a variable is read that has no value");
  return v;
}

valuet machinet::constant(const exprt &e)
{
  const typet &t = follow_type(ns, e.type());
  const irep_idt &id = t.id();
  const irep_idt &value = e.get(QUORVEL_ID("value"));
  if(id == QUORVEL_ID("bool"))
  {
    if(value == QUORVEL_ID("true") || value == QUORVEL_ID("1"))
      return valuet(true);
    if(value == QUORVEL_ID("false") || value == QUORVEL_ID("0"))
      return valuet(false);
    throw undecidedt("a malformed Boolean constant");
  }
  if(id == QUORVEL_ID("rational"))
  {
    rationalt r;
    if(to_rational(e, r))
      throw undecidedt("a malformed rational constant `" +
                       value.as_string() + "'");
    return valuet(r);
  }
  if(id == QUORVEL_ID("pointer"))
  {
    if(value == QUORVEL_ID("NULL") || value == QUORVEL_ID("0"))
      return valuet(objreft());
    throw undecidedt("a pointer constant other than NULL");
  }
  if(id == QUORVEL_ID("floatbv"))
  {
    // A floating-point value is kept as its bit pattern.
    const std::string &bits = value.as_string();
    if(bits.empty() || bits.size() != width_of(t) ||
       bits.find_first_not_of("01") != std::string::npos)
      throw undecidedt("a malformed floating-point constant");
    return valuet(binary2integer(bits, false));
  }
  if(id == QUORVEL_ID("fixedbv"))
  {
    // A fixed-point value is kept as its scaled value, in two's complement.
    const std::string &bits = value.as_string();
    if(bits.empty() || bits.size() != fixed_spec(t).width ||
       bits.find_first_not_of("01") != std::string::npos)
      throw undecidedt("a malformed fixed-point constant");
    return valuet(binary2integer(bits, true));
  }
  if(id == QUORVEL_ID("array") && e.id() == QUORVEL_ID("string-constant"))
  {
    // A string: its characters, then zeros (the terminating one included).
    auto a = std::make_shared<arrayt>();
    a->fill = zero(t.subtype());
    mp_integer i = 0;
    for(char c : value.as_string())
    {
      a->elements.emplace(i, normalise(mp_integer(static_cast<long>(c)), t.subtype()));
      ++i;
    }
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(id == QUORVEL_ID("array") && !e.operands().empty())
  {
    // An array constant lists its elements.
    auto a = std::make_shared<arrayt>();
    a->fill = zero(t.subtype());
    mp_integer i = 0;
    for(const auto &op : e.operands())
    {
      a->elements.emplace(i, constant(op));
      ++i;
    }
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(is_integral(t))
  {
    mp_integer i;
    if(to_integer(e, i))
      throw undecidedt("a malformed integer constant `" + value.as_string() +
                       "'");
    return normalise(i, t);
  }
  throw undecidedt("unsupported constant of type `" + id.as_string() + "'");
}

namespace
{
// The position of a struct component by name.
std::optional<std::size_t> component_number(const typet &struct_type,
                                            const irep_idt &name)
{
  const auto &components =
    struct_type.find(QUORVEL_ID("components")).get_sub();
  for(std::size_t i = 0; i < components.size(); i++)
    if(components[i].get(QUORVEL_ID("name")) == name)
      return i;
  return std::nullopt;
}

// A value and the type that describes it can disagree in a malformed
// program: the member number is checked against the type.
const typet &component_type(const typet &struct_type, std::size_t n)
{
  const auto &components = struct_type.find(QUORVEL_ID("components")).get_sub();
  if(n >= components.size())
    throw undecidedt("a member of something that is not a struct");
  return static_cast<const typet &>(components[n].find(QUORVEL_ID("type")));
}
}

const valuet &machinet::root_value(const objreft &r, statet &s)
{
  if(r.root == objreft::roott::local)
  {
    if(r.frame >= s.depth())
      throw undecidedt("a pointer to a variable of a finished call is used");
    const auto &locals = s.frame(r.frame).locals;
    auto it = locals.find(r.name);
    if(it == locals.end())
      throw undecidedt("a pointer to a variable of a finished call is used");
    return it->second;
  }
  if(r.root == objreft::roott::global)
  {
    if(const valuet *v = s.find_global(r.name))
      return *v;
    return root_slot(r, s);
  }
  if(r.root == objreft::roott::dynamic)
  {
    if(r.frame >= s.heap_size())
      throw undecidedt("a pointer to a dynamic object that was never allocated");
    const dynamic_objectt &object = s.dynamic(r.frame);
    if(object.freed)
      throw undecidedt("a dynamic object is used after it is freed");
    return object.value;
  }
  if(r.root == objreft::roott::literal)
  {
    auto it = literals.find(r.name.get_no());
    if(it == literals.end())
      throw undecidedt("a pointer to an unknown string literal");
    return it->second.second;
  }
  return root_slot(r, s);
}

valuet &machinet::root_slot(const objreft &r, statet &s)
{
  if(r.root == objreft::roott::local)
  {
    root_value(r, s); // checks that the variable still exists
    return s.frame_w(r.frame).locals.find(r.name)->second;
  }
  if(r.root == objreft::roott::global)
  {
    if(valuet *v = s.find_global_w(r.name))
      return *v;
    // A variable that nothing declared: it starts undetermined.
    const symbolt *symbol;
    if(ns.lookup(r.name, symbol))
      throw undecidedt("unknown variable `" + r.name.as_string() + "'");
    valuet v = nondet(symbol->type, s);
    valuet &slot = s.global_w(r.name);
    slot = std::move(v);
    return slot;
  }
  if(r.root == objreft::roott::dynamic)
  {
    root_value(r, s); // checks that the object is still allocated
    return s.dynamic_w(r.frame).value;
  }
  if(r.root == objreft::roott::literal)
    throw undecidedt("a string literal is written");
  if(r.root == objreft::roott::null)
    throw undecidedt("a null pointer is dereferenced");
  throw undecidedt("a function is used as a variable");
}

typet machinet::root_type(const objreft &r, const statet &s)
{
  if(r.root == objreft::roott::dynamic)
  {
    if(r.frame >= s.heap_size())
      throw undecidedt("a pointer to a dynamic object that was never allocated");
    return dynamic_types[s.dynamic(r.frame).type];
  }
  if(r.root == objreft::roott::literal)
  {
    auto it = literals.find(r.name.get_no());
    if(it == literals.end())
      throw undecidedt("a pointer to an unknown string literal");
    return it->second.first;
  }
  if(r.root == objreft::roott::null)
    throw undecidedt("a null pointer is dereferenced");
  const symbolt *symbol;
  if(ns.lookup(r.name, symbol))
    throw undecidedt("unknown variable `" + r.name.as_string() + "'");
  return symbol->type;
}

namespace
{
std::optional<mp_integer> array_size(const typet &array_type,
                                     const namespacet &)
{
  const irept &size = array_type.find(QUORVEL_ID("size"));
  if(size.id() == QUORVEL_ID("infinity") || size.is_nil())
    return std::nullopt;
  mp_integer n;
  if(to_integer(static_cast<const exprt &>(size), n))
    return std::nullopt;
  return n;
}
}

valuet machinet::read(const objreft &r, statet &s, bool copy)
{
  // Walk down the path; an element of a nondeterministic array that nobody
  // has read yet is drawn now and stored, so reading it again agrees.
  typet type = root_type(r, s);
  const valuet *v = &root_value(r, s);
  valuet punned;
  for(std::size_t i = 0; i < r.path.size(); i++)
  {
    const typet &t = follow_type(ns, type);
    const path_elemt &p = r.path[i];
    if(v->is_lazy())
      throw need_choicet{v->get_lazy()};
    if(p.is_index)
    {
      if(!v->is_array() || t.id() != QUORVEL_ID("array"))
        throw undecidedt("an index into something that is not an array");
      auto size = array_size(t, ns);
      if(p.index < 0 || (size && p.index >= *size))
        throw undecidedt(i == 0 && r.root == objreft::roott::dynamic
                           ? "an access outside a dynamic object"
                           : "an array index is out of bounds");
      const arrayt &a = v->get_array();
      auto it = a.elements.find(p.index);
      type = t.subtype();
      if(it != a.elements.end())
        v = &it->second;
      else if(a.dropped_from && p.index >= *a.dropped_from)
        throw dropped_readt();
      else if(a.fill_nondet)
      {
        objreft prefix = r;
        prefix.path.resize(i + 1);
        write(prefix, s, nondet(type, s));
        return read(r, s, copy);
      }
      else
        v = &a.fill;
    }
    else if(t.id() == QUORVEL_ID("union"))
    {
      if(!v->is_struct() || p.member >= v->get_struct().members.size())
        throw undecidedt("a member of something that is not a struct");
      type = component_type(t, p.member);
      const valuet &own = v->get_struct().members[p.member];
      if(own.is_none())
      {
        // Read through another member: a number, or an aggregate of zeros.
        punned = union_member(v->get_struct(), t, p.member);
        v = &punned;
      }
      else
        v = &own;
    }
    else
    {
      if(!v->is_struct() || t.id() != QUORVEL_ID("struct") ||
         p.member >= v->get_struct().members.size())
        throw undecidedt("a member of something that is not a struct");
      type = component_type(t, p.member);
      v = &v->get_struct().members[p.member];
    }
  }
  if(v->is_none() && !copy)
    throw undecidedt("variable `" + r.name.as_string() + "' has no value");
  return *v;
}

namespace
{
void write_path(valuet &slot, const std::vector<path_elemt> &path,
                std::size_t i, const valuet &v)
{
  if(i == path.size())
  {
    slot = v;
    return;
  }
  const path_elemt &p = path[i];
  if(p.is_index)
  {
    if(!slot.is_array())
      throw undecidedt("an index into something that is not an array");
    const arrayt &old = slot.get_array();
    auto a = std::make_shared<arrayt>(old);
    auto it = a->elements.find(p.index);
    if(it == a->elements.end())
    {
      if(a->dropped_from && p.index >= *a->dropped_from && i + 1 < path.size())
        throw dropped_readt();
      // Parts of a nondeterministic element are only ever written after the
      // element was read, which drew it; see machinet::write.
      it = a->elements.emplace(p.index, a->fill).first;
    }
    // The copy's span follows from the old one unless the element replaced
    // held a choice, so a step does not walk the whole array for it.
    const bool span_follows = old.lazies.known && lazy_span(it->second).empty();
    write_path(it->second, path, i + 1, v);
    if(span_follows)
    {
      a->lazies.span = old.lazies.span;
      a->lazies.span.add(lazy_span(it->second));
      a->lazies.known = true;
    }
    slot = valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  else
  {
    if(!slot.is_struct() || p.member >= slot.get_struct().members.size())
      throw undecidedt("a member of something that is not a struct");
    const structt &old = slot.get_struct();
    auto st = std::make_shared<structt>(old);
    if(st->is_union)
    {
      // The member written holds the bytes now; the others are read from it.
      if(i + 1 < path.size() && st->members[p.member].is_none())
        throw undecidedt("a part of a union member is written while another member holds the bytes");
      for(std::size_t m = 0; m < st->members.size(); m++)
        if(m != p.member)
          st->members[m] = valuet();
    }
    const bool span_follows =
      !st->is_union && old.lazies.known && lazy_span(st->members[p.member]).empty();
    write_path(st->members[p.member], path, i + 1, v);
    if(span_follows)
    {
      st->lazies.span = old.lazies.span;
      st->lazies.span.add(lazy_span(st->members[p.member]));
      st->lazies.known = true;
    }
    slot = valuet(std::shared_ptr<const structt>(std::move(st)));
  }
}
}

void machinet::write(const objreft &r, statet &s, const valuet &v)
{
  // Writing inside an element of a nondeterministic array: make sure the
  // element exists (read draws it), so its other parts stay undetermined.
  for(std::size_t i = 0; i + 1 < r.path.size(); i++)
  {
    if(r.path[i].is_index)
    {
      objreft prefix = r;
      prefix.path.resize(i + 1);
      read(prefix, s);
    }
  }
  if(!r.path.empty())
  {
    // Bounds of the written element itself.
    objreft parent = r;
    parent.path.pop_back();
    const path_elemt &last = r.path.back();
    if(last.is_index)
    {
      auto size = array_size(follow_type(ns, type_of(parent, s)), ns);
      if(last.index < 0 || (size && last.index >= *size))
        throw undecidedt(parent.path.empty() && r.root == objreft::roott::dynamic
                           ? "an access outside a dynamic object"
                           : "an array index is out of bounds");
    }
    valuet &root = root_slot(r, s);
    if(root.is_lazy())
      throw need_choicet{root.get_lazy()};
  }
  write_path(root_slot(r, s), r.path, 0, v);
}

typet machinet::type_of(const objreft &r, const statet &s)
{
  typet t = root_type(r, s);
  for(const auto &p : r.path)
  {
    const typet &f = follow_type(ns, t);
    if(p.is_index && f.id() != QUORVEL_ID("array"))
      throw undecidedt("an index into something that is not an array");
    if(!p.is_index && f.id() != QUORVEL_ID("struct") && f.id() != QUORVEL_ID("union"))
      throw undecidedt("a member of something that is not a struct");
    t = p.is_index ? f.subtype() : component_type(f, p.member);
  }
  return t;
}

mp_integer machinet::byte_offset(const objreft &r, const statet &s)
{
  typet t = root_type(r, s);
  mp_integer offset = 0;
  for(const auto &p : r.path)
  {
    const typet &f = follow_type(ns, t);
    if(p.is_index && f.id() == QUORVEL_ID("array"))
    {
      t = f.subtype();
      offset += p.index * pointer_offset_size(ns, t);
    }
    else if(!p.is_index && f.id() == QUORVEL_ID("struct"))
    {
      const typet &member = component_type(f, p.member);
      const auto &components = f.find(QUORVEL_ID("components")).get_sub();
      offset += member_offset(ns, to_struct_type(f),
                              components[p.member].get(QUORVEL_ID("name")));
      t = member;
    }
    else if(!p.is_index && f.id() == QUORVEL_ID("union"))
      t = component_type(f, p.member); // every member starts at the union's start
    else
      throw undecidedt("the offset of a pointer into something that is not an aggregate");
  }
  return offset;
}

objreft machinet::eval_lvalue(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  if(id == QUORVEL_ID("symbol"))
  {
    const irep_idt &name = e.get(QUORVEL_ID("identifier"));
    objreft r;
    r.name = name;
    for(std::size_t f = s.depth(); f-- > 0;)
    {
      if(s.frame(f).locals.count(name))
      {
        r.root = objreft::roott::local;
        r.frame = f;
        return r;
      }
    }
    r.root = objreft::roott::global;
    return r;
  }
  if(id == QUORVEL_ID("index") && e.operands().size() == 2)
  {
    objreft r = eval_lvalue(e.op0(), s);
    path_elemt p;
    p.is_index = true;
    p.index = eval_integer(e.op1(), s);
    r.path.push_back(p);
    return r;
  }
  if(id == QUORVEL_ID("member") && e.operands().size() == 1)
  {
    objreft r = eval_lvalue(e.op0(), s);
    const irep_idt &name = e.get(QUORVEL_ID("component_name"));
    auto n = component_number(follow_type(ns, e.op0().type()), name);
    if(!n)
      throw undecidedt("unknown struct member `" + name.as_string() + "'");
    path_elemt p;
    p.member = *n;
    r.path.push_back(p);
    return r;
  }
  if(id == QUORVEL_ID("dereference") && e.operands().size() == 1)
  {
    valuet p = eval(e.op0(), s);
    if(!p.is_pointer())
      throw undecidedt("a dereference of something that is not a pointer");
    const objreft &r = p.get_pointer();
    if(r.root == objreft::roott::null)
      throw undecidedt("a null pointer is dereferenced");
    if(r.root == objreft::roott::function)
      throw undecidedt("a function pointer is dereferenced");
    // The object is kept as values of its own type, not as bytes: another
    // type would read something C does not.
    if(!(follow_type(ns, type_of(r, s)) == follow_type(ns, e.type())))
      throw undecidedt("an object is accessed through a pointer to another type");
    return r;
  }
  if(id == QUORVEL_ID("typecast") && e.operands().size() == 1)
    return eval_lvalue(e.op0(), s);
  if(id == QUORVEL_ID("string-constant"))
  {
    // A literal is one object per text, made when it is first met.
    objreft r;
    r.root = objreft::roott::literal;
    r.name = e.get(QUORVEL_ID("value"));
    auto it = literals.find(r.name.get_no());
    if(it == literals.end())
      literals.emplace(r.name.get_no(), std::make_pair(e.type(), constant(e)));
    else if(!(it->second.first == e.type()))
      throw undecidedt("string literals of one text and different types");
    return r;
  }
  throw undecidedt("unsupported left-hand side `" + id.as_string() + "'");
}

mp_integer machinet::eval_integer(const exprt &e, statet &s)
{
  valuet v = eval(e, s);
  return as_integer(v);
}

bool machinet::eval_condition(const exprt &e, statet &s)
{
  valuet v = eval(e, s);
  if(follow_type(ns, e.type()).id() == QUORVEL_ID("floatbv"))
  {
    const ieee_floatt f = to_float(v, follow_type(ns, e.type()), s);
    return f.is_NaN() || !f.is_zero();
  }
  if(v.is_bool())
    return v.get_bool();
  if(v.is_integer())
    return v.get_integer() != 0;
  if(v.is_rational())
    return !v.get_rational().is_zero();
  if(v.is_pointer())
    return v.get_pointer().root != objreft::roott::null;
  throw undecidedt("a condition that is not a truth value");
}

valuet machinet::eval(const exprt &e, statet &s)
{
  valuet v = eval_keep(e, s);
  force(v);
  return v;
}

namespace
{
bool is_variable_access(const irep_idt &id)
{
  return id == QUORVEL_ID("symbol") || id == QUORVEL_ID("index") ||
         id == QUORVEL_ID("member") || id == QUORVEL_ID("dereference");
}

bool is_logic(const irep_idt &id)
{
  return id == QUORVEL_ID("if") || id == QUORVEL_ID("and") || id == QUORVEL_ID("or") ||
         id == QUORVEL_ID("not") || id == QUORVEL_ID("=>") || id == QUORVEL_ID("xor");
}

bool is_relation(const irep_idt &id)
{
  return id == QUORVEL_ID("ieee_float_equal") || id == QUORVEL_ID("ieee_float_notequal") ||
         id == QUORVEL_ID("=") || id == QUORVEL_ID("notequal") || id == QUORVEL_ID("<") ||
         id == QUORVEL_ID("<=") || id == QUORVEL_ID(">") || id == QUORVEL_ID(">=");
}

bool is_arithmetic(const irep_idt &id)
{
  return id == QUORVEL_ID("+") || id == QUORVEL_ID("-") || id == QUORVEL_ID("*") ||
         id == QUORVEL_ID("/") || id == QUORVEL_ID("mod") || id == QUORVEL_ID("unary-");
}

bool is_bitwise(const irep_idt &id)
{
  return id == QUORVEL_ID("bitand") || id == QUORVEL_ID("bitor") ||
         id == QUORVEL_ID("bitxor") || id == QUORVEL_ID("bitnot") || id == QUORVEL_ID("shl") ||
         id == QUORVEL_ID("ashr") || id == QUORVEL_ID("lshr");
}

bool is_aggregate(const irep_idt &id)
{
  return id == QUORVEL_ID("struct") || id == QUORVEL_ID("union") || id == QUORVEL_ID("array") ||
         id == QUORVEL_ID("array_of") || id == QUORVEL_ID("with");
}
}

valuet machinet::eval_keep(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  if(is_variable_access(id))
    return eval_access(e, s);
  if(id == QUORVEL_ID("constant") && !e.operands().empty())
  {
    // An aggregate constant of the front end may list constant expressions
    // it left unfolded (a cast of a literal): its elements are evaluated.
    const irep_idt &tid = follow_type(ns, e.type()).id();
    if(tid == QUORVEL_ID("array") || tid == QUORVEL_ID("struct"))
    {
      exprt aggregate = e;
      aggregate.id(tid);
      return eval_aggregate(aggregate, s);
    }
  }
  if(id == QUORVEL_ID("constant") || id == QUORVEL_ID("string-constant"))
    return constant(e);
  if(id == QUORVEL_ID("sideeffect") || id == QUORVEL_ID("nondet_symbol"))
    return eval_nondet(e, s);
  if(id == QUORVEL_ID("address_of") && e.operands().size() == 1)
    return eval_address(e, s);
  if(is_logic(id))
    return eval_logic(e, s);
  if(is_relation(id))
    return eval_relation(e, s);
  if(is_arithmetic(id) && follow_type(ns, e.type()).id() == QUORVEL_ID("floatbv"))
    return eval_float(e, s);
  if(is_arithmetic(id) && follow_type(ns, e.type()).id() == QUORVEL_ID("fixedbv"))
    return eval_fixed(e, s);
  if(is_arithmetic(id))
    return eval_arithmetic(e, s);
  if(id == QUORVEL_ID("typecast") && e.operands().size() == 1)
    return eval_typecast(e, s);
  if(is_bitwise(id))
    return eval_bitwise(e, s);
  if(is_aggregate(id))
    return eval_aggregate(e, s);
  if(id == QUORVEL_ID("abs") && e.operands().size() == 1)
  {
    const typet &t = follow_type(ns, e.type());
    const mp_integer v = as_integer(eval(e.op0(), s));
    if(t.id() == QUORVEL_ID("floatbv"))
    {
      // The bit pattern without its sign bit.
      const mp_integer sign = power(mp_integer(2), mp_integer(static_cast<long>(width_of(t) - 1)));
      return valuet(v >= sign ? v - sign : v);
    }
    if(!is_integral(t))
      throw undecidedt("`abs' of a value that is not a number");
    const mp_integer magnitude = v < 0 ? -v : v;
    if(!(normalise(magnitude, t).get_integer() == magnitude))
      throw undecidedt("`abs' of the most negative integer");
    return valuet(magnitude);
  }
  if((id == QUORVEL_ID("pointer_object") || id == QUORVEL_ID("pointer_offset") ||
      id == QUORVEL_ID("is_dynamic_object")) &&
     e.operands().size() == 1)
    return eval_pointer_query(e, s);
  throw undecidedt("unsupported expression `" + id.as_string() + "'");
}

valuet machinet::eval_access(const exprt &e, statet &s, bool copy)
{
  const irep_idt &id = e.id();
  const std::size_t n = e.operands().size();
  if(id == QUORVEL_ID("index") && n == 2 && !is_variable_access(e.op0().id()))
  {
    // An element of an array value that is not a variable.
    valuet a = eval(e.op0(), s);
    mp_integer i = eval_integer(e.op1(), s);
    if(!a.is_array())
      throw undecidedt("an index into something that is not an array");
    auto it = a.get_array().elements.find(i);
    if(it != a.get_array().elements.end())
      return it->second;
    if(a.get_array().dropped_from && i >= *a.get_array().dropped_from)
      throw dropped_readt();
    if(a.get_array().fill_nondet)
      return nondet(e.type(), s);
    return a.get_array().fill;
  }
  if(id == QUORVEL_ID("member") && n == 1 && !is_variable_access(e.op0().id()))
  {
    valuet st = eval(e.op0(), s);
    const typet &t = follow_type(ns, e.op0().type());
    auto m = component_number(t, e.get(QUORVEL_ID("component_name")));
    if(!m || !st.is_struct() || *m >= st.get_struct().members.size())
      throw undecidedt("a member of something that is not a struct");
    if(st.get_struct().members[*m].is_none() && t.id() == QUORVEL_ID("union"))
      return union_member(st.get_struct(), t, *m);
    return st.get_struct().members[*m];
  }
  return read(eval_lvalue(e, s), s, copy);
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
  return nondet(e.type(), s);
}

valuet machinet::eval_address(const exprt &e, statet &s)
{
  if(e.op0().id() == QUORVEL_ID("symbol"))
  {
    const symbolt *symbol;
    if(!ns.lookup(e.op0().get(QUORVEL_ID("identifier")), symbol) &&
       symbol->type.id() == QUORVEL_ID("code"))
    {
      objreft r;
      r.root = objreft::roott::function;
      r.name = symbol->name;
      return valuet(r);
    }
  }
  return valuet(eval_lvalue(e.op0(), s));
}

valuet machinet::eval_logic(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const std::size_t n = e.operands().size();
  if(id == QUORVEL_ID("if") && n == 3)
    return eval_condition(e.op0(), s) ? eval_keep(e.op1(), s) : eval_keep(e.op2(), s);
  if(id == QUORVEL_ID("and") || id == QUORVEL_ID("or"))
  {
    // Left to right with short cut, so a later operand is decided only when
    // it matters.
    bool is_and = id == QUORVEL_ID("and");
    for(const auto &op : e.operands())
      if(eval_condition(op, s) != is_and)
        return valuet(!is_and);
    return valuet(is_and);
  }
  if(id == QUORVEL_ID("not") && n == 1)
    return valuet(!eval_condition(e.op0(), s));
  if(id == QUORVEL_ID("=>") && n == 2)
    return valuet(!eval_condition(e.op0(), s) || eval_condition(e.op1(), s));
  if(id == QUORVEL_ID("xor"))
  {
    bool r = false;
    for(const auto &op : e.operands())
      r = r != eval_condition(op, s);
    return valuet(r);
  }
  throw undecidedt("unsupported expression `" + id.as_string() + "'");
}

valuet machinet::eval_aggregate(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const std::size_t n = e.operands().size();
  if(id == QUORVEL_ID("struct"))
  {
    auto st = std::make_shared<structt>();
    for(const auto &op : e.operands())
      st->members.push_back(eval_keep(op, s));
    return valuet(std::shared_ptr<const structt>(std::move(st)));
  }
  if(id == QUORVEL_ID("array"))
  {
    auto a = std::make_shared<arrayt>();
    mp_integer i = 0;
    for(const auto &op : e.operands())
    {
      a->elements.emplace(i, eval_keep(op, s));
      ++i;
    }
    a->fill = zero(follow_type(ns, e.type()).subtype());
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(id == QUORVEL_ID("union") && n == 1)
  {
    const typet &t = follow_type(ns, e.type());
    auto m = component_number(t, e.get(QUORVEL_ID("component_name")));
    if(t.id() != QUORVEL_ID("union") || !m)
      throw undecidedt("a union value of something that is not a union");
    auto u = std::make_shared<structt>();
    u->is_union = true;
    u->members.resize(t.find(QUORVEL_ID("components")).get_sub().size());
    u->members[*m] = eval_keep(e.op0(), s);
    return valuet(std::shared_ptr<const structt>(std::move(u)));
  }
  if(id == QUORVEL_ID("array_of") && n == 1)
  {
    auto a = std::make_shared<arrayt>();
    a->fill = eval_keep(e.op0(), s);
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(id == QUORVEL_ID("with") && n == 3)
  {
    valuet old = eval(e.op0(), s);
    valuet v = eval_keep(e.op2(), s);
    if(old.is_array())
    {
      auto a = std::make_shared<arrayt>(old.get_array());
      a->elements[eval_integer(e.op1(), s)] = v;
      return valuet(std::shared_ptr<const arrayt>(std::move(a)));
    }
    if(old.is_struct())
    {
      auto m = component_number(follow_type(ns, e.op0().type()),
                                e.op1().get(QUORVEL_ID("component_name")));
      if(m && *m < old.get_struct().members.size())
      {
        auto st = std::make_shared<structt>(old.get_struct());
        if(st->is_union)
          for(auto &other : st->members)
            other = valuet();
        st->members[*m] = v;
        return valuet(std::shared_ptr<const structt>(std::move(st)));
      }
    }
    throw undecidedt("an update of something that is not an aggregate");
  }
  throw undecidedt("unsupported expression `" + id.as_string() + "'");
}

valuet machinet::eval_arithmetic(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const typet &t = follow_type(ns, e.type());
  const auto &ops = e.operands();
  if(ops.empty())
    throw undecidedt("an arithmetic expression without operands");

  if(t.id() == QUORVEL_ID("pointer"))
  {
    // Pointer plus or minus an integer moves along an array.
    if((id != QUORVEL_ID("+") && id != QUORVEL_ID("-")) || ops.size() != 2)
      throw undecidedt("unsupported pointer arithmetic");
    bool first_is_pointer = follow_type(ns, ops[0].type()).id() == QUORVEL_ID("pointer");
    valuet p = eval(first_is_pointer ? ops[0] : ops[1], s);
    mp_integer offset = eval_integer(first_is_pointer ? ops[1] : ops[0], s);
    if(id == QUORVEL_ID("-"))
      offset = -offset;
    if(!p.is_pointer())
      throw undecidedt("unsupported pointer arithmetic");
    objreft r = p.get_pointer();
    if(offset == 0)
      return valuet(r);
    if(r.path.empty() || !r.path.back().is_index)
      throw undecidedt("pointer arithmetic outside an array");
    r.path.back().index += offset;
    return valuet(r);
  }

  if(t.id() == QUORVEL_ID("rational"))
  {
    rationalt r = as_rational(eval(ops[0], s));
    if(id == QUORVEL_ID("unary-"))
      return valuet(rationalt() - r);
    for(std::size_t i = 1; i < ops.size(); i++)
    {
      rationalt x = as_rational(eval(ops[i], s));
      if(id == QUORVEL_ID("+"))
        r += x;
      else if(id == QUORVEL_ID("-"))
        r -= x;
      else if(id == QUORVEL_ID("*"))
        r *= x;
      else if(id == QUORVEL_ID("/"))
      {
        if(x.is_zero())
          throw undecidedt("a division by zero");
        r /= x;
      }
      else
        throw undecidedt("unsupported rational operator `" + id.as_string() +
                         "'");
    }
    return valuet(r);
  }

  if(!is_integral(t) && t.id() != QUORVEL_ID("bool"))
    throw undecidedt("arithmetic on unsupported type `" + t.id().as_string() +
                     "'");
  if(id == QUORVEL_ID("-") && ops.size() == 2 &&
     follow_type(ns, ops[0].type()).id() == QUORVEL_ID("pointer"))
  {
    // The distance between two elements of one array.
    valuet a = eval(ops[0], s), b = eval(ops[1], s);
    if(!a.is_pointer() || !b.is_pointer())
      throw undecidedt("a pointer subtraction of something that is not a pointer");
    objreft p = a.get_pointer(), q = b.get_pointer();
    if(p.path.empty() || q.path.empty() || !p.path.back().is_index || !q.path.back().is_index)
      throw undecidedt("a subtraction of pointers that are not into an array");
    const mp_integer d = p.path.back().index - q.path.back().index;
    p.path.pop_back();
    q.path.pop_back();
    if(!(p == q))
      throw undecidedt("a subtraction of pointers into different objects");
    return normalise(d, t);
  }
  mp_integer r = as_integer(eval(ops[0], s));
  if(id == QUORVEL_ID("unary-"))
    return normalise(-r, t);
  for(std::size_t i = 1; i < ops.size(); i++)
  {
    mp_integer x = as_integer(eval(ops[i], s));
    if(id == QUORVEL_ID("+"))
      r += x;
    else if(id == QUORVEL_ID("-"))
      r -= x;
    else if(id == QUORVEL_ID("*"))
      r *= x;
    else if(id == QUORVEL_ID("/") || id == QUORVEL_ID("mod"))
    {
      if(x == 0)
        throw undecidedt("a division by zero");
      // Both truncate toward zero; the remainder takes the dividend's sign.
      r = id == QUORVEL_ID("/") ? r / x : r % x;
    }
  }
  return normalise(r, t);
}

ieee_floatt::rounding_modet machinet::rounding_mode(statet &s)
{
  // The program sets the mode through the prelude's variable; a program
  // that never mentions it computes to nearest.
  static const irep_idt name = "c::__ZANTHEK_rounding_mode";
  const symbolt *symbol;
  if(ns.lookup(name, symbol) ||
     !std::binary_search(program.reachable.begin(), program.reachable.end(), name.get_no()))
    return ieee_floatt::ROUND_NEAREST_EVEN;
  objreft r;
  r.root = objreft::roott::global;
  r.name = name;
  valuet v = read(r, s);
  force(v);
  const mp_integer mode = as_integer(v);
  if(mode < 0 || mode > 3)
    throw undecidedt("a rounding mode other than the four of IEEE floating point");
  return static_cast<ieee_floatt::rounding_modet>(mode.to_long());
}

ieee_floatt machinet::to_float(const valuet &v, const typet &t, statet &s)
{
  if(!v.is_integer())
    throw undecidedt("a floating-point value that is not a bit pattern");
  ieee_floatt f{ieee_float_spect(to_floatbv_type(t))};
  const std::size_t w = width_of(t);
  if(f.spec.f == 0 || f.spec.e == 0 || f.spec.width() != w)
    throw undecidedt("a floating-point type of a malformed format");
  f.unpack(v.get_integer());
  f.rounding_mode = rounding_mode(s);
  return f;
}

const typet &machinet::arithmetic_type(const exprt &e, const std::string &kind) const
{
  const irep_idt &id = e.id();
  const typet &t = follow_type(ns, e.type());
  const auto &ops = e.operands();
  if(ops.empty())
    throw undecidedt("an arithmetic expression without operands");
  for(const auto &op : ops)
    if(!(follow_type(ns, op.type()) == t))
      throw undecidedt(kind + " arithmetic on operands of another type");
  if(id == QUORVEL_ID("unary-"))
  {
    if(ops.size() != 1)
      throw undecidedt("a negation without one operand");
  }
  else if(ops.size() < 2 || id == QUORVEL_ID("mod"))
    throw undecidedt("unsupported " + kind + " operator `" + id.as_string() + "'");
  return t;
}

valuet machinet::eval_float(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const typet &t = arithmetic_type(e, "floating-point");
  const auto &ops = e.operands();
  ieee_floatt r = to_float(eval(ops[0], s), t, s);
  if(id == QUORVEL_ID("unary-"))
  {
    r.negate();
    return valuet(r.pack());
  }
  for(std::size_t i = 1; i < ops.size(); i++)
  {
    const ieee_floatt x = to_float(eval(ops[i], s), t, s);
    if(id == QUORVEL_ID("+"))
      r += x;
    else if(id == QUORVEL_ID("-"))
      r -= x;
    else if(id == QUORVEL_ID("*"))
      r *= x;
    else
      r /= x;
  }
  return valuet(r.pack());
}

fixedbv_spect machinet::fixed_spec(const typet &t) const
{
  const std::size_t w = width_of(t);
  const std::string &text = t.get(QUORVEL_ID("integer_bits")).as_string();
  if(text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos ||
     std::stoul(text) > w)
    throw undecidedt("a fixed-point type of a malformed format");
  return fixedbv_spect(static_cast<unsigned>(w), static_cast<unsigned>(std::stoul(text)));
}

valuet machinet::from_fixed(const fixedbvt &f) const
{
  // The width holds the scaled value in two's complement. A value beyond
  // it would wrap around when stored, which the floating-point number the
  // program means never does: no verdict rests on that.
  if(!f.fits_width())
    throw undecidedt("a fixed-point value out of the range of its format");
  return valuet(f.get_value());
}

namespace
{
fixedbvt as_fixed(const valuet &v, const fixedbv_spect &spec)
{
  if(!v.is_integer())
    throw undecidedt("a fixed-point value that is not a number");
  fixedbvt f(spec);
  f.set_value(v.get_integer());
  return f;
}
}

valuet machinet::eval_fixed(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const fixedbv_spect spec = fixed_spec(arithmetic_type(e, "fixed-point"));
  const auto &ops = e.operands();
  fixedbvt r = as_fixed(eval(ops[0], s), spec);
  if(id == QUORVEL_ID("unary-"))
  {
    r.negate();
    return from_fixed(r);
  }
  for(std::size_t i = 1; i < ops.size(); i++)
  {
    const fixedbvt x = as_fixed(eval(ops[i], s), spec);
    if(id == QUORVEL_ID("+"))
      r.set_value(r.get_value() + x.get_value());
    else if(id == QUORVEL_ID("-"))
      r.set_value(r.get_value() - x.get_value());
    else if(id == QUORVEL_ID("*"))
      r *= x;
    else
    {
      if(x.is_zero())
        throw undecidedt("a division by zero");
      r /= x;
    }
    from_fixed(r); // each step fits the format
  }
  return from_fixed(r);
}

valuet machinet::fixed_typecast(const valuet &v, const typet &from, const typet &to)
{
  if(from.id() == QUORVEL_ID("fixedbv"))
  {
    fixedbvt f = as_fixed(v, fixed_spec(from));
    if(to.id() == QUORVEL_ID("bool"))
      return valuet(!f.is_zero());
    if(to.id() == QUORVEL_ID("fixedbv"))
    {
      f.round(fixed_spec(to));
      return from_fixed(f);
    }
    if(is_integral(to))
    {
      // Toward zero; a value the type cannot hold is undefined, as for
      // floating point.
      const mp_integer i = f.to_integer();
      if(!(normalise(i, to).get_integer() == i))
        throw undecidedt("a fixed-point value out of the range of `" + to.id().as_string() +
                         "' is converted to it");
      return valuet(i);
    }
    throw undecidedt("unsupported conversion of a fixed-point value to `" +
                     to.id().as_string() + "'");
  }
  if(!v.is_integer() && !v.is_bool())
    throw undecidedt("unsupported conversion to `fixedbv' from `" + from.id().as_string() + "'");
  fixedbvt f(fixed_spec(to));
  f.from_integer(as_integer(v));
  return from_fixed(f);
}

valuet machinet::eval_relation(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  if(e.operands().size() != 2)
    throw undecidedt("a relation without two operands");
  valuet a = eval(e.op0(), s);
  valuet b = eval(e.op1(), s);
  const typet &t0 = follow_type(ns, e.op0().type());
  if(t0.id() == QUORVEL_ID("floatbv") ||
     follow_type(ns, e.op1().type()).id() == QUORVEL_ID("floatbv"))
  {
    if(!(t0 == follow_type(ns, e.op1().type())))
      throw undecidedt("floating-point values of different types are compared");
    if(id == QUORVEL_ID("=") || id == QUORVEL_ID("notequal"))
    {
      // Equality of the values themselves: their bit patterns.
      const bool same = as_integer(a) == as_integer(b);
      return valuet(id == QUORVEL_ID("=") ? same : !same);
    }
    const ieee_floatt x = to_float(a, t0, s), y = to_float(b, t0, s);
    if(id == QUORVEL_ID("ieee_float_equal"))
      return valuet(ieee_equal(x, y));
    if(id == QUORVEL_ID("ieee_float_notequal"))
      return valuet(ieee_not_equal(x, y));
    if(id == QUORVEL_ID("<"))
      return valuet(x < y);
    if(id == QUORVEL_ID("<="))
      return valuet(x <= y);
    if(id == QUORVEL_ID(">"))
      return valuet(x > y);
    return valuet(x >= y);
  }
  if(id == QUORVEL_ID("ieee_float_equal") || id == QUORVEL_ID("ieee_float_notequal"))
    throw undecidedt("an IEEE comparison of values that are not floating-point");
  int cmp;
  if(a.is_pointer() || b.is_pointer())
  {
    if(!a.is_pointer() || !b.is_pointer())
      throw undecidedt("a pointer compared with a non-pointer");
    const objreft &p = a.get_pointer();
    const objreft &q = b.get_pointer();
    if(id == QUORVEL_ID("="))
      return valuet(p == q);
    if(id == QUORVEL_ID("notequal"))
      return valuet(!(p == q));
    objreft pp = p, qq = q;
    if(pp.path.empty() || qq.path.empty() || !pp.path.back().is_index ||
       !qq.path.back().is_index)
      throw undecidedt("pointers to different objects are ordered");
    mp_integer i = pp.path.back().index, j = qq.path.back().index;
    pp.path.pop_back();
    qq.path.pop_back();
    if(!(pp == qq))
      throw undecidedt("pointers to different objects are ordered");
    cmp = i < j ? -1 : (i == j ? 0 : 1);
  }
  else if(a.is_bool() && b.is_bool())
    cmp = a.get_bool() == b.get_bool() ? 0 : (a.get_bool() ? 1 : -1);
  else if(a.is_integer() && b.is_integer())
    cmp = a.get_integer() < b.get_integer()
            ? -1
            : (a.get_integer() == b.get_integer() ? 0 : 1);
  else if((a.is_rational() || a.is_integer() || a.is_bool()) &&
          (b.is_rational() || b.is_integer() || b.is_bool()))
  {
    rationalt x = as_rational(a), y = as_rational(b);
    cmp = x < y ? -1 : (x == y ? 0 : 1);
  }
  else
    throw undecidedt("unsupported comparison of aggregates");
  if(id == QUORVEL_ID("="))
    return valuet(cmp == 0);
  if(id == QUORVEL_ID("notequal"))
    return valuet(cmp != 0);
  if(id == QUORVEL_ID("<"))
    return valuet(cmp < 0);
  if(id == QUORVEL_ID("<="))
    return valuet(cmp <= 0);
  if(id == QUORVEL_ID(">"))
    return valuet(cmp > 0);
  return valuet(cmp >= 0);
}

valuet machinet::eval_typecast(const exprt &e, statet &s)
{
  const typet &to = follow_type(ns, e.type());
  const typet &from = follow_type(ns, e.op0().type());
  if(to == from)
    return eval_keep(e.op0(), s);
  valuet v = eval(e.op0(), s);
  if(from.id() == QUORVEL_ID("floatbv"))
  {
    const ieee_floatt f = to_float(v, from, s);
    if(to.id() == QUORVEL_ID("bool"))
      return valuet(f.is_NaN() || !f.is_zero());
    if(to.id() == QUORVEL_ID("floatbv"))
    {
      ieee_floatt g = f;
      g.change_spec(ieee_float_spect(to_floatbv_type(to)));
      return valuet(g.pack());
    }
    if(is_integral(to))
    {
      // Toward zero; a value the type cannot hold makes C's conversion
      // undefined.
      if(f.is_NaN() || f.is_infinity())
        throw undecidedt("a floating-point value that is not a number is converted to an integer");
      const mp_integer i = f.to_integer();
      if(!(normalise(i, to).get_integer() == i))
        throw undecidedt("a floating-point value out of the range of `" + to.id().as_string() +
                         "' is converted to it");
      return valuet(i);
    }
    throw undecidedt("unsupported conversion of a floating-point value to `" +
                     to.id().as_string() + "'");
  }
  if(from.id() == QUORVEL_ID("fixedbv") || to.id() == QUORVEL_ID("fixedbv"))
    return fixed_typecast(v, from, to);
  if(to.id() == QUORVEL_ID("floatbv"))
  {
    ieee_floatt f{ieee_float_spect(to_floatbv_type(to))};
    f.rounding_mode = rounding_mode(s);
    if(v.is_rational())
      throw undecidedt("a rational converted to floating point");
    f.from_integer(as_integer(v));
    return valuet(f.pack());
  }
  if(to.id() == QUORVEL_ID("bool"))
  {
    if(v.is_pointer())
      return valuet(v.get_pointer().root != objreft::roott::null);
    return valuet(!as_rational(v).is_zero());
  }
  if(to.id() == QUORVEL_ID("rational"))
    return valuet(as_rational(v));
  if(is_integral(to))
  {
    if(v.is_rational())
    {
      // Toward zero, as a conversion of a fraction to an integer does.
      const rationalt &r = v.get_rational();
      return normalise(r.get_numerator() / r.get_denominator(), to);
    }
    if(v.is_pointer())
    {
      if(v.get_pointer().root == objreft::roott::null)
        return normalise(mp_integer(0), to);
      throw undecidedt("a pointer converted to an integer");
    }
    return normalise(as_integer(v), to);
  }
  if(to.id() == QUORVEL_ID("pointer"))
  {
    if(v.is_pointer())
    {
      if(v.get_pointer().root == objreft::roott::dynamic)
        give_type(v.get_pointer(), to, s);
      return v;
    }
    if(v.is_integer() && v.get_integer() == 0)
      return valuet(objreft());
    throw undecidedt("an integer converted to a pointer");
  }
  throw undecidedt("unsupported conversion to `" + to.id().as_string() + "'");
}

valuet machinet::eval_bitwise(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const typet &t = follow_type(ns, e.type());
  if(e.operands().empty())
    throw undecidedt("a bit operator without operands");
  if(t.id() == QUORVEL_ID("bool"))
  {
    // Bitwise operators on truth values are the logical ones.
    bool r = eval_condition(e.op0(), s);
    if(id == QUORVEL_ID("bitnot"))
      return valuet(!r);
    for(std::size_t i = 1; i < e.operands().size(); i++)
    {
      bool x = eval_condition(e.operands()[i], s);
      if(id == QUORVEL_ID("bitand"))
        r = r && x;
      else if(id == QUORVEL_ID("bitor"))
        r = r || x;
      else if(id == QUORVEL_ID("bitxor"))
        r = r != x;
      else
        throw undecidedt("a shift of a truth value");
    }
    return valuet(r);
  }
  if(!is_bv(t) || width_of(t) > 64)
    throw undecidedt("bit operators on unsupported type `" + t.id().as_string() + "'");
  std::size_t w = width_of(t);
  std::uint64_t mask = w == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << w) - 1);
  std::uint64_t r = to_bits(as_integer(eval(e.op0(), s)), w) & mask;
  if(id == QUORVEL_ID("bitnot"))
    return normalise(from_bits(~r & mask), t);
  if(id == QUORVEL_ID("shl") || id == QUORVEL_ID("ashr") || id == QUORVEL_ID("lshr"))
  {
    if(e.operands().size() != 2)
      throw undecidedt("a shift without two operands");
    mp_integer d = as_integer(eval(e.op1(), s));
    if(d < 0)
      throw undecidedt("a shift by a negative distance");
    std::uint64_t dist = d >= mp_integer(static_cast<long>(w))
                           ? w
                           : static_cast<std::uint64_t>(d.to_ulong());
    if(id == QUORVEL_ID("shl"))
      r = dist >= w ? 0 : (r << dist) & mask;
    else if(id == QUORVEL_ID("lshr"))
      r = dist >= w ? 0 : r >> dist;
    else
    {
      bool negative = (r >> (w - 1)) & 1;
      r = dist >= w ? 0 : r >> dist;
      if(negative)
        r |= dist >= w ? mask : (mask & ~(mask >> dist));
    }
    return normalise(from_bits(r & mask), t);
  }
  for(std::size_t i = 1; i < e.operands().size(); i++)
  {
    std::uint64_t x = to_bits(as_integer(eval(e.operands()[i], s)), w);
    if(id == QUORVEL_ID("bitand"))
      r &= x;
    else if(id == QUORVEL_ID("bitor"))
      r |= x;
    else
      r ^= x;
  }
  return normalise(from_bits(r & mask), t);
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
  valuet a = eval_keep(without_widening(rel.op0(), ns), s);
  valuet b = eval_keep(without_widening(rel.op1(), ns), s);
  bool mirrored = false;
  if(!a.is_lazy())
  {
    if(!b.is_lazy())
      return std::nullopt;
    std::swap(a, b);
    mirrored = true;
  }
  if(b.is_lazy() || b.is_none())
    return std::nullopt;
  const lazyt &lazy = a.get_lazy();
  if(lazy.choice->kind != choicet::kindt::integer || !b.is_integer())
    return std::nullopt;
  if(mirrored)
  {
    // c < x is x > c, and so on.
    if(id == QUORVEL_ID("<"))
      id = ">";
    else if(id == QUORVEL_ID("<="))
      id = ">=";
    else if(id == QUORVEL_ID(">"))
      id = "<";
    else if(id == QUORVEL_ID(">="))
      id = "<=";
  }
  boundt r{lazy, std::nullopt, std::nullopt};
  const mp_integer &k = b.get_integer();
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
  if(!lazy)
    return false;
  choicet c = *lazy->choice;
  restrict_choice(c, std::move(allowed));
  holds = !is_empty(c);
  if(holds)
    settle(lazy->id, c, s);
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
  // their narrowed ranges.
  std::vector<const exprt *> rest;
  for(const exprt *c : conjuncts)
  {
    bool holds = true;
    if(narrow(*c, s, holds))
    {
      if(!holds)
        return false;
    }
    else
      rest.push_back(c);
  }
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
  return true;
}

namespace
{
const exprt *find_side_effect(const exprt &e)
{
  if(e.id() == QUORVEL_ID("sideeffect") &&
     e.get(QUORVEL_ID("statement")) != QUORVEL_ID("nondet"))
    return &e;
  for(const auto &op : e.operands())
    if(const exprt *found = find_side_effect(op))
      return found;
  return nullptr;
}
}

void machinet::expression_statement(const exprt &e) const
{
  // Its value is dropped, and a value drawn for a nondeterministic part of
  // it would be dropped with it: only a side effect could change the state.
  if(const exprt *effect = find_side_effect(e))
    throw undecidedt("unsupported side effect `" +
                     effect->get(QUORVEL_ID("statement")).as_string() + "'");
}

void machinet::declare(const exprt &symbol, statet &s)
{
  if(symbol.id() != QUORVEL_ID("symbol"))
    throw undecidedt("a declaration of something that is not a variable");
  valuet v = nondet(symbol.type(), s);
  s.top_w().locals[symbol.get(QUORVEL_ID("identifier"))] = v;
}

statet machinet::initial_state()
{
  statet s;
  if(!program.entry)
    throw undecidedt("the program has no function `main'");
  // Only the globals the program can reach are part of the state. A
  // variable without static lifetime that no frame declares is a global
  // too, made when it is first used: it has its place in the layout.
  std::vector<const symbolt *> globals;
  std::vector<irep_idt> names;
  for(unsigned n : program.reachable)
  {
    const symbolt *symbol;
    if(ns.lookup(irep_idt(get_string_container().get_string(n)), symbol) ||
       symbol->is_type || symbol->is_macro || symbol->type.id() == QUORVEL_ID("code"))
      continue;
    names.push_back(symbol->name);
    if(symbol->static_lifetime && symbol->name != program.mass_symbol)
      globals.push_back(symbol);
  }
  s.lay_out_globals(names);
  for(const symbolt *global : globals)
  {
    const symbolt &symbol = *global;
    valuet v;
    try
    {
      if(symbol.value.is_nil() || symbol.value.id().empty())
        v = zero(symbol.type);
      else
        v = eval_keep(symbol.value, s);
    }
    catch(const undecidedt &)
    {
      // Left without value: only reading it is an error.
    }
    catch(const need_choicet &)
    {
    }
    s.global_w(symbol.name) = v;
  }
  framet f;
  f.function = *program.entry;
  s.push(f);
  return s;
}

void machinet::call(const instructiont &ins, statet &s)
{
  const exprt &code = *ins.code;
  if(code.operands().size() < 2)
    throw undecidedt("a malformed function call");
  const exprt &function = code.op1();
  std::optional<objreft> lhs;
  if(code.op0().is_not_nil() && !code.op0().id().empty())
    lhs = eval_lvalue(code.op0(), s);
  std::vector<valuet> arguments;
  if(code.operands().size() > 2)
    for(const auto &a : code.op2().operands())
      arguments.push_back(eval_keep(a, s));

  irep_idt name;
  if(function.id() == QUORVEL_ID("symbol"))
    name = function.get(QUORVEL_ID("identifier"));
  else
  {
    // A call through `*fp` calls what `fp` points to.
    valuet p = function.id() == QUORVEL_ID("dereference") && function.operands().size() == 1
                 ? eval(function.op0(), s)
                 : eval(function, s);
    if(!p.is_pointer() || p.get_pointer().root != objreft::roott::function)
      throw undecidedt("a call through a pointer that is not a function");
    name = p.get_pointer().name;
  }
  s.top_w().pc++;
  auto index = program.find_function(name);
  if(!index || !program.functions[*index].has_body)
  {
    // Without a body the call returns any value of its type. Pointers are
    // never enumerated: any address is no set of values to explore.
    if(lhs)
    {
      if(follow_type(ns, code.op0().type()).id() == QUORVEL_ID("pointer"))
        throw undecidedt("the result of `" + name.as_string() +
                         "', a function without a body, is a pointer");
      write(*lhs, s, nondet(code.op0().type(), s, name));
    }
    return;
  }
  const functiont &callee = program.functions[*index];
  if(s.depth() >= 100000)
    throw undecidedt("the call stack is too deep");
  framet f;
  f.function = *index;
  f.return_to = lhs;
  for(std::size_t i = 0; i < callee.parameters.size(); i++)
  {
    const irep_idt &p = callee.parameters[i];
    if(i < arguments.size())
      f.locals[p] = arguments[i];
    else
    {
      const symbolt *symbol;
      if(ns.lookup(p, symbol))
        throw undecidedt("unknown parameter `" + p.as_string() + "'");
      f.locals[p] = nondet(symbol->type, s);
    }
  }
  s.push(std::move(f));
}

void machinet::assign(const exprt &code, statet &s)
{
  objreft lhs = eval_lvalue(code.op0(), s);
  // A variable copied as a whole carries over even the lack of a value: the
  // instrumenters save and restore every variable the rest of a run may
  // write, also one that gets its first value only after the save. Using
  // such a value in a computation still ends the run undecided.
  valuet v = is_variable_access(code.op1().id()) ? eval_access(code.op1(), s, true)
                                                 : eval_keep(code.op1(), s);
  if(v.is_integer() || v.is_bool())
    v = normalise(as_integer(v), code.op0().type());
  write(lhs, s, v);
}

step_resultt machinet::step(statet &s, eventst &events)
{
  const framet &frame = s.top();
  const functiont &function = program.functions[frame.function];
  if(frame.pc >= function.body.size())
  {
    // Falling off the end is a return without value.
    do_return(s);
    return s.empty() ? step_resultt::finished : step_resultt::running;
  }
  const instructiont &ins = function.body[frame.pc];
  switch(ins.type)
  {
  case GOTO:
  {
    bool taken = ins.guard->is_true() || eval_condition(*ins.guard, s);
    if(taken)
    {
      if(ins.targets.size() != 1)
        throw undecidedt("a jump with several targets");
      s.top_w().pc = ins.targets.front();
    }
    else
      s.top_w().pc++;
    return step_resultt::running;
  }
  case ASSUME:
    if(!ins.guard->is_true() && !assume(*ins.guard, s))
      return step_resultt::blocked;
    s.top_w().pc++;
    return step_resultt::running;
  case ASSERT:
    if(ins.is_bound_assertion)
    {
      if(program.mass_symbol.empty())
        events.check = as_rational(eval(*program.bound_value, s));
      else
        events.check = rationalt(); // measured apart, see the explorer
    }
    else if(!ins.guard->is_true() && !eval_condition(*ins.guard, s))
      events.violation = true;
    s.top_w().pc++;
    return step_resultt::running;
  case ASSIGN:
  {
    const exprt &code = *ins.code;
    if(code.operands().size() != 2)
      throw undecidedt("a malformed assignment");
    if(ins.mass_increment)
      events.increment = as_rational(eval(*ins.mass_increment, s));
    else if(ins.mass_reset)
      events.reset = *ins.mass_reset;
    else if(code.op0().id() == QUORVEL_ID("symbol") &&
            program.functions[s.top().function].is_dead(
              s.top().pc + 1, code.op0().get(QUORVEL_ID("identifier"))))
    {
      // Overwritten before it is read: the value is no part of any future.
      // Carried out on a copy, so that what the program cannot do still
      // ends undecided, while the elements of a record it reads (filled in
      // when first read) and the value itself stay out of the state, where
      // they would only keep alike executions apart. A choice it would need
      // decided is left open.
      statet scratch = s;
      try
      {
        assign(code, scratch);
      }
      catch(const need_choicet &)
      {
      }
    }
    else
      assign(code, s);
    s.top_w().pc++;
    return step_resultt::running;
  }
  case DECL:
  {
    const exprt &code = *ins.code;
    if(code.operands().empty())
      throw undecidedt("a malformed declaration");
    declare(code.op0(), s);
    if(code.operands().size() > 1)
    {
      valuet v = eval_keep(code.op1(), s);
      write(eval_lvalue(code.op0(), s), s, v);
    }
    s.top_w().pc++;
    return step_resultt::running;
  }
  case OTHER:
  {
    const exprt &code = *ins.code;
    const irep_idt &statement = code.get(QUORVEL_ID("statement"));
    if(statement == QUORVEL_ID("decl") && !code.operands().empty())
      declare(code.op0(), s);
    else if(statement == QUORVEL_ID("expression") && !code.operands().empty())
      expression_statement(code.op0());
    else if(statement == QUORVEL_ID("free") && code.operands().size() == 1)
      free_object(code.op0(), s);
    else if(statement == QUORVEL_ID("printf"))
      print(code, s);
    else if(statement != QUORVEL_ID("skip") && statement != QUORVEL_ID("dead") &&
            statement != QUORVEL_ID("output") && !statement.empty())
      throw undecidedt("unsupported statement `" + statement.as_string() + "'");
    s.top_w().pc++;
    return step_resultt::running;
  }
  case FUNCTION_CALL:
    call(ins, s);
    return step_resultt::running;
  case RETURN:
  {
    const exprt &code = *ins.code;
    if(!code.operands().empty() && code.op0().is_not_nil())
      s.top_w().return_value = eval_keep(code.op0(), s);
    // A return continues at the function's last instruction.
    s.top_w().pc = function.body.size() - 1;
    return step_resultt::running;
  }
  case END_FUNCTION:
    do_return(s);
    return s.empty() ? step_resultt::finished : step_resultt::running;
  case SKIP:
  case LOCATION:
  case NO_INSTRUCTION_TYPE:
  case ATOMIC_BEGIN:
  case ATOMIC_END:
    s.top_w().pc++;
    return step_resultt::running;
  case SYNC:
  case START_THREAD:
  case END_THREAD:
    throw undecidedt("threads are not supported");
  }
  throw undecidedt("an instruction of unknown kind");
}

void machinet::do_return(statet &s)
{
  // Store the result before the frame goes, so that a write that needs a
  // choice decided leaves the state as it was.
  const framet &done = s.top();
  if(s.depth() > 1 && done.return_to && !done.return_value.is_none())
  {
    objreft to = *done.return_to;
    valuet v = done.return_value;
    write(to, s, v);
  }
  s.pop();
}
}

namespace fendra
{
valuet machinet::allocate(const exprt &e, statet &s)
{
  // The converter records what it found in the size: the element type and
  // how many elements.
  const exprt &count_expr = static_cast<const exprt &>(e.find(QUORVEL_ID("#size")));
  const typet &element = static_cast<const typet &>(e.find(QUORVEL_ID("#type")));
  if(e.operands().size() != 1 || count_expr.is_nil() || element.is_nil())
    throw undecidedt("a malformed allocation");
  const mp_integer bytes = eval_integer(e.op0(), s);
  const mp_integer count = eval_integer(count_expr, s);
  const mp_integer element_size = pointer_offset_size(ns, element);
  if(element_size <= 0 || count < 0 || count * element_size != bytes)
    throw undecidedt("an allocation of a size that is not a whole number of its elements");
  typet type("array");
  type.subtype() = element;
  type.add(QUORVEL_ID("size")) = from_integer(count, typet("integer"));
  dynamic_objectt object;
  object.type = dynamic_types.number(type);
  object.untyped = element_size == 1 && is_bv(follow_type(ns, element));
  // Fresh memory holds whatever it holds: read before written, an element
  // is an undetermined value of its type.
  object.value = nondet(type, s);
  objreft r;
  r.root = objreft::roott::dynamic;
  r.frame = s.allocate(std::move(object));
  path_elemt start;
  start.is_index = true;
  start.index = 0;
  r.path.push_back(start);
  return valuet(r);
}

void machinet::free_object(const exprt &pointer, statet &s)
{
  const valuet v = eval(pointer, s);
  if(!v.is_pointer())
    throw undecidedt("free of something that is not a pointer");
  const objreft &r = v.get_pointer();
  if(r.root == objreft::roott::null)
    return;
  if(r.root != objreft::roott::dynamic || r.frame >= s.heap_size())
    throw undecidedt("free of a pointer that is not to a dynamic object");
  if(s.dynamic(r.frame).freed)
    throw undecidedt("a dynamic object is freed twice");
  if(r.path.size() != 1 || !r.path.front().is_index || r.path.front().index != 0)
    throw undecidedt("free of a pointer into the middle of a dynamic object");
  dynamic_objectt &object = s.dynamic_w(r.frame);
  object.freed = true;
  object.value = valuet();
}

valuet machinet::eval_pointer_query(const exprt &e, statet &s)
{
  const valuet v = eval(e.op0(), s);
  if(!v.is_pointer())
    throw undecidedt("`" + e.id().as_string() + "' of something that is not a pointer");
  const objreft &r = v.get_pointer();
  const irep_idt &id = e.id();
  if(id == QUORVEL_ID("is_dynamic_object"))
    return valuet(r.root == objreft::roott::dynamic);
  if(id == QUORVEL_ID("pointer_object"))
  {
    // Numbers of the allocation arrays: 0 for NULL, then the dynamic
    // objects in the order they were made.
    if(r.root == objreft::roott::null)
      return normalise(mp_integer(0), e.type());
    if(r.root != objreft::roott::dynamic)
      throw undecidedt("the object number of a pointer that is not to a dynamic object");
    return normalise(mp_integer(static_cast<unsigned long>(r.frame)) + 1, e.type());
  }
  if(r.root == objreft::roott::null)
    return normalise(mp_integer(0), e.type());
  if(r.root == objreft::roott::function)
    throw undecidedt("the offset of a function pointer");
  return normalise(byte_offset(r, s), e.type());
}

void machinet::give_type(const objreft &r, const typet &pointer_type, statet &s)
{
  if(r.frame >= s.heap_size())
    return;
  const dynamic_objectt &object = s.dynamic(r.frame);
  if(!object.untyped || object.freed)
    return;
  const typet &to = follow_type(ns, pointer_type.subtype());
  const typet block = dynamic_types[object.type];
  const typet &element = follow_type(ns, block.subtype());
  if(to.id() == QUORVEL_ID("empty") || to.id() == QUORVEL_ID("code") || to == element)
    return;
  auto bytes = array_size(block, ns);
  const mp_integer size = pointer_offset_size(ns, to);
  if(!bytes || size <= 0 || *bytes % size != 0 || r.path.size() != 1 || r.path.front().index != 0)
    return;
  // Only contents that read the same in every type carry over.
  const arrayt &a = object.value.get_array();
  bool all_zero = !a.fill_nondet || mp_integer(static_cast<unsigned long>(a.elements.size())) == *bytes;
  for(const auto &e : a.elements)
    all_zero = all_zero && e.second.is_integer() && e.second.get_integer() == 0;
  const bool untouched = a.fill_nondet && a.elements.empty();
  if(!untouched && !all_zero)
    return;
  typet type("array");
  type.subtype() = pointer_type.subtype();
  type.add(QUORVEL_ID("size")) = from_integer(*bytes / size, typet("integer"));
  valuet value = untouched ? nondet(type, s) : zero(type);
  dynamic_objectt &w = s.dynamic_w(r.frame);
  w.type = dynamic_types.number(type);
  w.untyped = false;
  w.value = std::move(value);
}
}

namespace fendra
{
namespace
{
// Types whose values are kept as one number with a fixed byte size.
bool is_number_type(const typet &t)
{
  return is_bv(t) || t.id() == QUORVEL_ID("floatbv") || t.id() == QUORVEL_ID("c_enum") ||
         t.id() == QUORVEL_ID("bool");
}
}

valuet machinet::union_member(const structt &u, const typet &t, std::size_t m)
{
  const typet &want = follow_type(ns, component_type(t, m));
  const mp_integer want_size = pointer_offset_size(ns, want);
  // Every member with a value reads the same bytes: take one that covers
  // those of `m`.
  for(std::size_t i = 0; i < u.members.size(); i++)
  {
    const valuet &held = u.members[i];
    if(held.is_none())
      continue;
    const typet &have = follow_type(ns, component_type(t, i));
    const mp_integer have_size = pointer_offset_size(ns, have);
    if(have_size < want_size)
      continue;
    if(!is_number_type(have) || want_size <= 0)
      throw undecidedt("a union member is read through a member that is not a number");
    const mp_integer bits = as_integer(force(held));
    if(!is_number_type(want))
    {
      // Zero bytes (a union of static lifetime) read as zero in any type.
      if(bits == 0)
        return zero(want);
      throw undecidedt("a union member is read through a member that is not a number");
    }
    // The low bytes come first (little endian): the value modulo 2^bits.
    const mp_integer modulus = power(mp_integer(2), want_size * 8);
    mp_integer low = bits % modulus;
    if(low < 0)
      low += modulus;
    if(want.id() == QUORVEL_ID("bool"))
    {
      if(low > 1)
        throw undecidedt("a union member of type _Bool is read from bytes other than 0 or 1");
      return valuet(low == 1);
    }
    if(want.id() == QUORVEL_ID("floatbv"))
    {
      if(width_of(want) != want_size * 8)
        throw undecidedt("a floating-point union member of a malformed size");
      return valuet(low);
    }
    return normalise(low, want);
  }
  throw undecidedt("a union member is read whose bytes were not all written");
}
}

namespace fendra
{
void machinet::print(const exprt &e, statet &s)
{
  // Output changes nothing the program can observe; its arguments are still
  // evaluated, so that reading one C leaves undefined ends undecided.
  for(const auto &argument : e.operands())
    eval_keep(argument, s);
}
}
