// The byte view of objects: C lets a character pointer read and write the
// bytes of any object. Objects keep values of their own types; a character
// pointer into a part that is not a character is a reference to a byte of
// the number (or union) that holds it, in the one form byte_ref
// gives, and an access goes through that value's bytes, low bytes first,
// in the layout objects have here (members one after the other, no gaps).
// A number whose earlier value was undetermined, written in part, holds the
// bytes written so far (an array of them) until its last byte is written;
// read whole before that it is undecided, as is a byte never written.
// Pointers take the room of the width the program records (none when it
// records none), but their bytes have no values: reading or writing a byte
// of a pointer is undecided, never a guess, as is an access through bytes
// to an object that holds a bit-field, an array of unknown size, or a
// pointer of unknown width.
//
// Cost: an access, a move or a comparison in bytes walks the type of the
// object once.
#include <fendra/machine.h>

#include <fendra/machine_values.h>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_types.h>

#include <algorithm>
#include <tuple>

namespace fendra
{
bool is_byte_type(const typet &t)
{
  return is_bv(t) && width_of(t) == 8;
}

bool is_number_type(const typet &t)
{
  return is_bv(t) || t.id() == QUORVEL_ID("floatbv") || t.id() == QUORVEL_ID("c_enum") ||
         t.id() == QUORVEL_ID("bool");
}

namespace
{
// 256 to the power `n`: the value of a byte `n` places up.
mp_integer bytes_up(const mp_integer &n)
{
  return power(mp_integer(2), n * 8);
}

// The part of `r` that holds the byte it denotes.
objreft holder(const objreft &r)
{
  objreft part = r;
  part.in_bytes = false;
  part.byte = 0;
  return part;
}

// Whether the pointer type's target is counted in bytes: a character, or
// void as the C dialect counts it.
bool counts_bytes(const typet &target)
{
  return target.id() == QUORVEL_ID("empty") || is_byte_type(target);
}
}

mp_integer machinet::byte_size(const typet &type)
{
  nestingt nesting(type_nesting);
  const typet &t = follow_type(ns, type);
  const irep_idt &id = t.id();
  if(id == QUORVEL_ID("bool"))
    return 1;
  if(is_bv(t) || id == QUORVEL_ID("floatbv") ||
     (id == QUORVEL_ID("c_enum") && t.get_int(QUORVEL_ID("width")) > 0))
  {
    const std::size_t width = width_of(t);
    if(width % 8 != 0)
      throw undecidedt("a bit-field is accessed through its bytes");
    return mp_integer(static_cast<unsigned long>(width / 8));
  }
  // A pointer takes the room the program records for it, so what is laid
  // out around one has known offsets; its own bytes have no value here.
  if(id == QUORVEL_ID("pointer"))
  {
    if(config.ansi_c.pointer_width == 0)
      throw undecidedt("an object that holds a pointer is accessed through its bytes");
    return mp_integer(static_cast<unsigned long>(config.ansi_c.pointer_width / 8));
  }
  if(id == QUORVEL_ID("array"))
  {
    const auto n = array_size(t, ns);
    if(!n)
      throw undecidedt("an array of unknown size is accessed through its bytes");
    return *n * byte_size(t.subtype());
  }
  if(id == QUORVEL_ID("struct") || id == QUORVEL_ID("union"))
  {
    mp_integer total = 0;
    for(std::size_t m = 0; m < components_of(t).size(); m++)
    {
      const mp_integer size = byte_size(component_type(t, m));
      if(id == QUORVEL_ID("struct"))
        total += size;
      else if(size > total)
        total = size;
    }
    return total;
  }
  throw undecidedt("an object of type `" + id.as_string() + "' is accessed through its bytes");
}

std::optional<std::pair<std::size_t, mp_integer>> machinet::member_at(const typet &t,
                                                                     const mp_integer &at)
{
  mp_integer start = 0;
  for(std::size_t m = 0; m < components_of(t).size(); m++)
  {
    const mp_integer size = byte_size(component_type(t, m));
    if(at >= start && at < start + size)
      return std::make_pair(m, start);
    start += size;
  }
  return std::nullopt;
}

std::size_t machinet::union_holder(const std::vector<valuet> &members, const typet &t,
                                   const mp_integer &at)
{
  // The member that holds the union's bytes takes the byte; when none
  // does, the first of the widest, which holds them all.
  bool held = false;
  std::size_t widest = 0;
  mp_integer widest_size = -1;
  for(std::size_t m = 0; m < members.size(); m++)
  {
    const mp_integer size = byte_size(component_type(t, m));
    if(!members[m].is_none())
    {
      if(at < size)
        return m;
      held = true;
    }
    if(size > widest_size)
    {
      widest = m;
      widest_size = size;
    }
  }
  if(held || members.empty())
    throw undecidedt("a byte of a union is written beyond the member that holds its bytes");
  return widest;
}

mp_integer machinet::root_offset(const objreft &r, const statet &s)
{
  typet t = root_type(r, s);
  mp_integer offset = 0;
  for(const auto &p : r.path)
  {
    const typet f = follow_type(ns, t);
    if(p.is_index && f.id() == QUORVEL_ID("array"))
    {
      t = f.subtype();
      offset += p.index * byte_size(t);
    }
    else if(!p.is_index && (f.id() == QUORVEL_ID("struct") || f.id() == QUORVEL_ID("union")))
    {
      if(f.id() == QUORVEL_ID("struct"))
        for(std::size_t m = 0; m < p.member; m++)
          offset += byte_size(component_type(f, m));
      t = component_type(f, p.member);
    }
    else
      throw undecidedt("the offset of a pointer into something that is not an aggregate");
  }
  return r.in_bytes ? offset + r.byte : offset;
}

std::optional<objreft> machinet::byte_ref(const objreft &r, const mp_integer &b, const statet &s)
{
  objreft out = holder(r);
  out.path.clear();
  typet t = root_type(out, s);
  if(b < 0 || b > byte_size(t))
    return std::nullopt;
  mp_integer rest = b;
  for(bool deeper = true; deeper;)
  {
    const typet f = follow_type(ns, t);
    if(rest == 0 && is_byte_type(f))
      return out;
    deeper = false;
    path_elemt step;
    if(f.id() == QUORVEL_ID("array"))
    {
      const mp_integer element = byte_size(f.subtype());
      const auto n = array_size(f, ns);
      if(element > 0 && n && rest / element < *n)
      {
        step.is_index = true;
        step.index = rest / element;
        rest -= step.index * element;
        t = f.subtype();
        deeper = true;
      }
    }
    else if(f.id() == QUORVEL_ID("struct"))
    {
      if(const auto member = member_at(f, rest))
      {
        step.member = member->first;
        rest -= member->second;
        t = component_type(f, step.member);
        deeper = true;
      }
    }
    if(deeper)
      out.path.push_back(step);
  }
  out.in_bytes = true;
  out.byte = rest;
  return out;
}

std::optional<objreft> machinet::from_bytes(const objreft &r, const typet &to, const statet &s)
{
  const typet &want = follow_type(ns, to);
  const auto fits = [&](const typet &f) {
    return f == want || (is_bv(f) && is_bv(want) && width_of(f) == width_of(want));
  };
  objreft out = holder(r);
  out.path.clear();
  typet t = root_type(out, s);
  mp_integer rest = root_offset(r, s);
  while(true)
  {
    const typet f = follow_type(ns, t);
    if(rest == 0 && fits(f))
      return out;
    path_elemt step;
    if(f.id() == QUORVEL_ID("array"))
    {
      const mp_integer element = byte_size(f.subtype());
      const auto n = array_size(f, ns);
      if(element <= 0 || !n || rest / element >= *n)
        return std::nullopt;
      step.is_index = true;
      step.index = rest / element;
      rest -= step.index * element;
      t = f.subtype();
    }
    else if(f.id() == QUORVEL_ID("struct"))
    {
      const auto member = member_at(f, rest);
      if(!member)
        return std::nullopt;
      step.member = member->first;
      rest -= member->second;
      t = component_type(f, step.member);
    }
    else if(f.id() == QUORVEL_ID("union") && rest == 0)
    {
      std::size_t m = 0;
      while(m < components_of(f).size() && !fits(follow_type(ns, component_type(f, m))))
        m++;
      if(m == components_of(f).size())
        return std::nullopt;
      step.member = m;
      t = component_type(f, m);
    }
    else
      return std::nullopt;
    out.path.push_back(step);
  }
}

objreft machinet::convert_pointer(const objreft &r, const typet &to, const statet &s)
{
  const typet &target = follow_type(ns, to.subtype());
  if(!r.in_bytes || counts_bytes(target) || target.id() == QUORVEL_ID("code"))
    return r;
  // No part of that type starts there: the reference stays a byte, and an
  // access through the pointer is refused.
  return from_bytes(r, target, s).value_or(r);
}

objreft machinet::move_pointer(const objreft &r, const typet &pointer_type,
                               const mp_integer &offset, const statet &s)
{
  if(offset == 0)
    return r;
  const bool object = r.root == objreft::roott::global || r.root == objreft::roott::local ||
                      r.root == objreft::roott::dynamic || r.root == objreft::roott::literal;
  if(object && counts_bytes(follow_type(ns, pointer_type.subtype())))
  {
    // Along an array of characters as before; anywhere else, and out of
    // that array, through the bytes of the whole object.
    // An element of a character array outside the object keeps its index,
    // which an access refuses with the array's bounds.
    const bool element = !r.in_bytes && !r.path.empty() && r.path.back().is_index &&
                         is_byte_type(follow_type(ns, type_of(r, s)));
    bool along = false;
    if(element)
    {
      objreft parent = r;
      parent.path.pop_back();
      const auto n = array_size(follow_type(ns, type_of(parent, s)), ns);
      const mp_integer to = r.path.back().index + offset;
      along = !n || (to >= 0 && to <= *n);
    }
    if(!along)
    {
      if(auto moved = byte_ref(r, root_offset(r, s) + offset, s))
        return *moved;
      if(!element)
        throw undecidedt("pointer arithmetic outside an object");
    }
  }
  if(r.in_bytes)
    throw undecidedt("pointer arithmetic outside an object");
  if(r.path.empty() || !r.path.back().is_index)
    throw undecidedt("pointer arithmetic outside an array");
  objreft moved = r;
  moved.path.back().index = moved.path.back().index + offset;
  return moved;
}

std::optional<mp_integer> machinet::byte_distance(const objreft &p, const objreft &q,
                                                  const typet &pointer_type, const statet &s)
{
  const typet &target = follow_type(ns, follow_type(ns, pointer_type).subtype());
  if(!p.in_bytes && !q.in_bytes && !counts_bytes(target))
    return std::nullopt;
  if(p.root != q.root || p.frame != q.frame || p.name != q.name ||
     p.root == objreft::roott::null || p.root == objreft::roott::function)
    return std::nullopt;
  // Along one array of characters as before, whatever the object around it.
  if(!p.in_bytes && !q.in_bytes && !p.path.empty() && p.path.size() == q.path.size() &&
     p.path.back().is_index && q.path.back().is_index &&
     std::equal(p.path.begin(), p.path.end() - 1, q.path.begin()) &&
     is_byte_type(follow_type(ns, type_of(p, s))))
    return p.path.back().index - q.path.back().index;
  return root_offset(p, s) - root_offset(q, s);
}

std::optional<bool> machinet::same_place(const objreft &p, const objreft &q, const statet &s)
{
  if(p == q)
    return true;
  if(p.root != q.root || p.frame != q.frame || p.name != q.name ||
     p.root == objreft::roott::null || p.root == objreft::roott::function)
    return false;
  if(p.in_bytes || q.in_bytes)
    return root_offset(p, s) == root_offset(q, s);
  // An object and its first part start at one place: a path that extends
  // the other by first elements and first members (or union members, which
  // all start there) only.
  const objreft &shorter = p.path.size() < q.path.size() ? p : q;
  const objreft &longer = p.path.size() < q.path.size() ? q : p;
  for(std::size_t i = 0; i < longer.path.size(); i++)
  {
    const path_elemt &step = longer.path[i];
    if(i < shorter.path.size())
    {
      if(!(step == shorter.path[i]))
        return std::nullopt;
      continue;
    }
    objreft prefix = longer;
    prefix.path.resize(i);
    const bool in_union =
      !step.is_index && follow_type(ns, type_of(prefix, s)).id() == QUORVEL_ID("union");
    if(!in_union && (step.is_index ? step.index != 0 : step.member != 0))
      return std::nullopt;
  }
  return true;
}

mp_integer machinet::read_byte(const objreft &r, statet &s)
{
  const objreft part = holder(r);
  const typet t = type_of(part, s);
  if(r.byte >= byte_size(t))
    throw undecidedt("a character pointer past the end of an object is dereferenced");
  return byte_of(read(part, s, true), t, r.byte);
}

void machinet::write_byte(const objreft &r, statet &s, const valuet &v)
{
  const objreft part = holder(r);
  const typet t = type_of(part, s);
  const mp_integer size = byte_size(t);
  if(r.byte >= size)
    throw undecidedt("a character pointer past the end of an object is dereferenced");
  // Undetermined bytes would be enumerated one after the other: 256 to the
  // power of the size of what they fill (a struct read with fread).
  if(v.is_lazy() && size > 1)
    throw undecidedt("an undetermined byte is written into an object of several bytes");
  mp_integer b = as_integer(force(v)) % 256;
  if(b < 0)
    b += 256;
  const valuet old = read(part, s, true);
  write(part, s, with_byte(old, t, r.byte, b));
}

mp_integer machinet::byte_of(const valuet &v, const typet &type, const mp_integer &at)
{
  nestingt nesting(type_nesting);
  const typet &t = follow_type(ns, type);
  if(v.is_lazy())
    throw need_choicet{v.get_lazy()};
  if(v.is_none())
    throw undecidedt("an object is read through its bytes before it is written");
  if(is_number_type(t))
  {
    if(v.is_array())
    {
      const auto &written = v.get_array().elements;
      auto it = written.find(at);
      if(it == written.end())
        throw undecidedt("a byte of a number is read that was never written");
      return as_integer(it->second);
    }
    const mp_integer modulus = bytes_up(byte_size(t));
    mp_integer bits = as_integer(v) % modulus;
    if(bits < 0)
      bits += modulus;
    return (bits / bytes_up(at)) % 256;
  }
  if(t.id() == QUORVEL_ID("struct") || t.id() == QUORVEL_ID("union"))
  {
    if(!v.is_struct() || v.get_struct().members.size() != components_of(t).size())
      throw undecidedt("a member of something that is not a struct");
    const auto &members = v.get_struct().members;
    if(t.id() == QUORVEL_ID("union"))
    {
      for(std::size_t m = 0; m < members.size(); m++)
        if(!members[m].is_none() && at < byte_size(component_type(t, m)))
          return byte_of(members[m], component_type(t, m), at);
      throw undecidedt("a byte of a union is read that no member holds");
    }
    const auto member = member_at(t, at);
    if(!member)
      throw undecidedt("a byte outside a struct is read");
    return byte_of(members[member->first], component_type(t, member->first), at - member->second);
  }
  if(t.id() == QUORVEL_ID("array"))
  {
    if(!v.is_array())
      throw undecidedt("an index into something that is not an array");
    const arrayt &a = v.get_array();
    const mp_integer element = byte_size(t.subtype());
    const mp_integer i = at / element;
    auto it = a.elements.find(i);
    if(it != a.elements.end())
      return byte_of(it->second, t.subtype(), at - i * element);
    if(a.dropped_from && i >= *a.dropped_from)
      throw dropped_readt();
    if(a.fill_nondet)
      throw undecidedt("an undetermined array element is read through its bytes");
    return byte_of(a.fill, t.subtype(), at - i * element);
  }
  throw undecidedt("an object of type `" + t.id().as_string() + "' is read through its bytes");
}

valuet machinet::with_byte(const valuet &v, const typet &type, const mp_integer &at,
                           const mp_integer &byte)
{
  nestingt nesting(type_nesting);
  const typet &t = follow_type(ns, type);
  if(is_number_type(t))
  {
    const mp_integer size = byte_size(t);
    if(size == 1)
      return number_of_bits(byte, t);
    if(v.is_integer() || v.is_bool())
    {
      const mp_integer modulus = bytes_up(size);
      mp_integer bits = as_integer(v) % modulus;
      if(bits < 0)
        bits += modulus;
      const mp_integer low = bits % bytes_up(at), high = bits / bytes_up(at + 1);
      return number_of_bits(high * bytes_up(at + 1) + byte * bytes_up(at) + low, t);
    }
    // Undetermined before (or never written): the bytes written so far.
    auto written = v.is_array() ? std::make_shared<arrayt>(v.get_array()) : std::make_shared<arrayt>();
    written->elements[at] = valuet(byte);
    if(mp_integer(static_cast<unsigned long>(written->elements.size())) < size)
      return valuet(std::shared_ptr<const arrayt>(std::move(written)));
    mp_integer bits = 0;
    for(const auto &[i, b] : written->elements)
      bits += as_integer(b) * bytes_up(i);
    return number_of_bits(bits, t);
  }
  if(t.id() == QUORVEL_ID("struct") || t.id() == QUORVEL_ID("union"))
  {
    if(!v.is_struct() || v.get_struct().members.size() != components_of(t).size())
      throw undecidedt("a member of something that is not a struct");
    auto st = std::make_shared<structt>(v.get_struct());
    std::size_t m;
    mp_integer start = 0;
    if(t.id() == QUORVEL_ID("struct"))
    {
      const auto member = member_at(t, at);
      if(!member)
        throw undecidedt("a byte outside a struct is written");
      std::tie(m, start) = *member;
    }
    else
      m = union_holder(st->members, t, at);
    st->members[m] = with_byte(st->members[m], component_type(t, m), at - start, byte);
    if(st->is_union)
      for(std::size_t other = 0; other < st->members.size(); other++)
        if(other != m)
          st->members[other] = valuet();
    return valuet(std::shared_ptr<const structt>(std::move(st)));
  }
  if(t.id() == QUORVEL_ID("array"))
  {
    if(!v.is_array())
      throw undecidedt("an index into something that is not an array");
    auto a = std::make_shared<arrayt>(v.get_array());
    const mp_integer element = byte_size(t.subtype());
    const mp_integer i = at / element;
    auto it = a->elements.find(i);
    valuet old;
    if(it != a->elements.end())
      old = it->second;
    else if(a->dropped_from && i >= *a->dropped_from)
      throw dropped_readt();
    else if(!a->fill_nondet)
      old = a->fill;
    a->elements[i] = with_byte(old, t.subtype(), at - i * element, byte);
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  throw undecidedt("an object of type `" + t.id().as_string() + "' is written through its bytes");
}

valuet machinet::number_of_bits(const mp_integer &bits, const typet &type)
{
  const typet &t = follow_type(ns, type);
  if(t.id() == QUORVEL_ID("bool"))
  {
    if(bits > 1)
      throw undecidedt("a _Bool is given bytes other than 0 or 1");
    return valuet(bits == 1);
  }
  if(t.id() == QUORVEL_ID("floatbv"))
    return valuet(bits);
  if(t.id() == QUORVEL_ID("c_enum"))
  {
    // Enumerations are signed, as their undetermined values are.
    const mp_integer modulus = bytes_up(byte_size(t));
    return valuet(bits * 2 >= modulus ? bits - modulus : bits);
  }
  return normalise(bits, t);
}
}
