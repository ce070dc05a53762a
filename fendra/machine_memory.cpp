// Memory and objects: zero values, reading and writing parts of objects,
// references, byte offsets, dynamic allocation and unions.
#include <fendra/machine.h>

#include <fendra/machine_values.h>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/fixedbv.h>
#include <util/rational_tools.h>
#include <util/pointer_offset_size.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace fendra
{
// Works down the type after follow_type has resolved it, calling itself for array elements and
// struct members, so a type it cannot handle deep inside an aggregate makes the whole call throw
// undecidedt. Choices are made on the type's id, with bool tested before the integral types
// because it is stored as a truth value and not as a number.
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
  if(id == QUORVEL_ID("dynamic_objects"))
    return valuet(); // a copy of the dynamic objects, not yet saved
  if(id == QUORVEL_ID("array"))
  {
    // Only the fill value is built and the element map stays empty: an array of 1000 integers
    // costs one zero here. The array's size is not looked at; read and write check indices against
    // the type.
    auto a = std::make_shared<arrayt>();
    a->fill = zero(t.subtype());
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(id == QUORVEL_ID("struct") || id == QUORVEL_ID("union"))
  {
    // All bytes zero: every member of a union reads zero.
    auto s = std::make_shared<structt>();
    // write_path looks at this flag: a write to one member of a union has to blank the others,
    // while the members of a struct are independent.
    s->is_union = id == QUORVEL_ID("union");
    for(const auto &c : t.find(QUORVEL_ID("components")).get_sub())
      s->members.push_back(zero(static_cast<const typet &>(c.find(QUORVEL_ID("type")))));
    return valuet(std::shared_ptr<const structt>(std::move(s)));
  }
  throw undecidedt("unsupported type `" + id.as_string() + "'");
}

// Finds the whole variable or object that a reference starts from, ignoring its path. The result
// refers to storage inside the state or the literal table, so it must not be held across a change
// of either.
const valuet &machinet::root_value(const objreft &r, statet &s)
{
  if(r.root == objreft::roott::local)
  {
    // A frame number is an index into the current call stack, so a pointer that outlived its call
    // is noticed here when the stack is now shorter. When another call occupies that index, the
    // lookup by name below is the remaining test.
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
    // Nobody has given this global a value yet: root_slot draws one and stores it, so the next
    // lookup finds the same value. Reading can therefore change the state, which is why `s` is not
    // const.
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
  // Null and function references end up here, and root_slot throws the message that fits each of
  // them.
  return root_slot(r, s);
}

// The writable counterpart of root_value. The two call each other, but without a cycle: root_value
// comes here for globals only when none is stored, and the global branch here does not go back.
valuet &machinet::root_slot(const objreft &r, statet &s)
{
  if(r.root == objreft::roott::local)
  {
    // The result is dropped; the call matters because it throws when the frame or the name is
    // gone. That is what allows the find on the next line to be dereferenced without a test.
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
    drawing_fort naming(*this, r.name);
    // The value is drawn before global_w is asked for a slot, so if nondet throws, no global
    // without a value is left behind.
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

// Gives the declared type of the root, not the type of its current value. Unlike root_value it
// does not ask whether a call has finished or an object was freed, so it still answers for a
// pointer whose target is gone. An answer here is no proof that the object can be read.
typet machinet::root_type(const objreft &r, const statet &s)
{
  if(r.root == objreft::roott::dynamic)
  {
    if(r.frame >= s.heap_size())
      throw undecidedt("a pointer to a dynamic object that was never allocated");
    // A dynamic object stores only a number into dynamic_types. give_type may change that number,
    // so a type obtained earlier can be out of date after it.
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

// Words the message for a refused index. `depth` is the number of path steps before that index:
// for a 4-element global indexed with 5 at depth 0 the text ends in "(4 elements)" after the
// variable's name, while a deeper index is reported as lying in an array inside the variable. The
// count is left out when the size is not known.
std::string machinet::out_of_bounds(const objreft &r, std::size_t depth, const mp_integer &index,
                                    const std::optional<mp_integer> &size) const
{
  if(depth == 0 && r.root == objreft::roott::dynamic)
    return "an access outside a dynamic object";
  std::string array = "an array";
  if(r.root == objreft::roott::global || r.root == objreft::roott::local)
    array = depth == 0 ? "`" + c_name(r.name) + "'" : "an array in `" + c_name(r.name) + "'";
  else if(depth == 0 && r.root == objreft::roott::literal)
    array = "a string literal";
  return "the index " + integer2string(index) + " is out of the bounds of " + array +
         (size ? " (" + integer2string(*size) + " elements)" : std::string());
}

// Follows the path with a pointer into the stored value and copies only at the end. With `copy`
// set, a missing value or a partly written number is handed back as it is instead of throwing. A
// value that is still an open choice stops the walk with need_choicet when a further step has to
// go through it.
valuet machinet::read(const objreft &r, statet &s, bool copy)
{
  if(r.in_bytes)
    return valuet(read_byte(r, s));
  // Walk down the path; an element of a nondeterministic array that nobody
  // has read yet is drawn now and stored, so reading it again agrees.
  typet type = root_type(r, s);
  const valuet *v = &root_value(r, s);
  // Holds a union member that had to be computed, because `v` needs something to point to. It is
  // declared outside the loop so that it lives until the final return.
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
      // An index equal to the size is refused as well, since only an access gets here and not the
      // forming of a pointer. When the size is not known, only negative indices are caught.
      if(p.index < 0 || (size && p.index >= *size))
        throw undecidedt(out_of_bounds(r, i, p.index, size));
      const arrayt &a = v->get_array();
      auto it = a.elements.find(p.index);
      type = t.subtype();
      // The order of these cases matters: a stored element wins, then an index at or past
      // dropped_from is refused, and only then may the fill stand in. Testing the fill earlier
      // would hand out a value for an element that was dropped.
      if(it != a.elements.end())
        v = &it->second;
      else if(a.dropped_from && p.index >= *a.dropped_from)
        throw dropped_readt();
      else if(a.fill_nondet)
      {
        // The path is cut just after this index: for [3].m the whole element [3] is drawn and
        // stored, not only its member m.
        objreft prefix = r;
        prefix.path.resize(i + 1);
        const bool named =
          r.root == objreft::roott::global || r.root == objreft::roott::local;
        drawing_fort naming(*this, named ? r.name : irep_idt(), true);
        write(prefix, s, nondet(type, s));
        // The write has replaced the array, so `v`, `a` and `it` must not be used any more and the
        // read starts again from the root. It gets past this step the second time because the
        // element is now stored.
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
  // Only the value reached is tested. A struct in which some member has no value can still be read
  // whole; reading that member by itself throws.
  if(v->is_none() && !copy)
  {
    if(r.root == objreft::roott::global && !r.path.empty() && is_environment_array(r.name))
      throw undecidedt("an element of `" + c_name(r.name) +
                       "' is read: the checker does not model the program's arguments");
    throw undecidedt("variable `" + c_name(r.name) + "' has no value");
  }
  if(v->is_array() && !copy && is_number_type(follow_type(ns, type)))
    throw undecidedt("a number is read whose bytes were written only in part");
  return *v;
}

namespace
{
// Copies on write: aggregates are shared and const, so each level on the path is copied, changed
// and put back into its slot, while other holders of the old aggregate keep seeing the old
// contents. restore_heap depends on this when it compares aggregates by address.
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
      // Replacing a dropped element whole is fine because its old contents do not matter. Writing
      // only a part would need the rest of the element, which is no longer there.
      if(a->dropped_from && p.index >= *a->dropped_from && i + 1 < path.size())
        throw dropped_readt();
      // Parts of a nondeterministic element are only ever written after the
      // element was read, which drew it; see machinet::write.
      it = a->elements.emplace(p.index, a->fill).first;
    }
    // The copy's span follows from the old one unless the element replaced
    // held a choice, so a step does not walk the whole array for it.
    const bool span_follows = old.lazies.known && lazy_span(it->second).empty();
    // This overwrites the element, so the test for an empty span has to come before it.
    write_path(it->second, path, i + 1, v);
    if(span_follows)
    {
      // The replaced element added nothing to the old span, so the old span plus that of the new
      // element covers the array. `old` refers into `slot` and is valid only until the assignment
      // below.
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
      // An empty member is the mark by which read knows to go through union_member. The member
      // being written is spared, since a write to a part of it still needs its other parts.
      for(std::size_t m = 0; m < st->members.size(); m++)
        if(m != p.member)
          st->members[m] = valuet();
    }
    // Unions are left out because blanking the other members may also remove choices, and the old
    // span would still count them.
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

// Stores a value at any depth of an object. The elements passed on the way are read first, then
// the last index is checked, and only then does write_path change anything. write_path knows no
// array sizes, so the checks here are the ones that keep indices in range.
void machinet::write(const objreft &r, statet &s, const valuet &v)
{
  if(r.in_bytes)
  {
    write_byte(r, s, v);
    return;
  }
  // Writing inside an element of a nondeterministic array: make sure the
  // element exists (read draws it), so its other parts stay undetermined.
  for(std::size_t i = 0; i + 1 < r.path.size(); i++)
  {
    if(r.path[i].is_index)
    {
      objreft prefix = r;
      prefix.path.resize(i + 1);
      // Called for its effects: for a write to [2][5] it reads [2], which checks the index 2 and
      // draws the element if it is undetermined. The last index, 5, is left to the check below.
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
        throw undecidedt(out_of_bounds(r, parent.path.size(), last.index, size));
    }
    // A part cannot be written into a root that is still an open choice, so the choice is asked
    // for first. A write with an empty path skips this, as it replaces the choice together with
    // the rest.
    valuet &root = root_slot(r, s);
    if(root.is_lazy())
      throw need_choicet{root.get_lazy()};
  }
  write_path(root_slot(r, s), r.path, 0, v);
}

// Follows the path through types alone. Indices are not compared with sizes, since all elements of
// an array share one type, so a reference to one past the end has a type too. A byte reference is
// an unsigned 8-bit number whatever object it points into.
typet machinet::type_of(const objreft &r, const statet &s)
{
  if(r.in_bytes)
  {
    typet byte("unsignedbv");
    byte.set(QUORVEL_ID("width"), 8);
    return byte;
  }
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

namespace
{
// Whether a layout holds a pointer: an offset past one is not known when
// the program does not record how wide its pointers are.
bool holds_pointer(const namespacet &ns, const typet &type)
{
  const typet &t = follow_type(ns, type);
  // What the pointer points to is not looked into. This also ends the recursion for a struct that
  // contains a pointer to its own type.
  if(t.id() == QUORVEL_ID("pointer"))
    return true;
  if(t.id() == QUORVEL_ID("array"))
    return holds_pointer(ns, t.subtype());
  if(t.id() == QUORVEL_ID("struct") || t.id() == QUORVEL_ID("union"))
    for(std::size_t m = 0; m < components_of(t).size(); m++)
      if(holds_pointer(ns, component_type(t, m)))
        return true;
  return false;
}

// Throws only when both hold: the pointer width is unset and the layout contains a pointer.
// Layouts without pointers can be measured either way.
void require_known_layout(const namespacet &ns, const typet &t)
{
  if(config.ansi_c.pointer_width == 0 && holds_pointer(ns, t))
    throw undecidedt("the offset of a pointer past a pointer whose width is not known");
}
}

// Adds up the distance from the start of the root object. With 4-byte integers, element 2 of an
// array that follows one integer in a struct is at 4 + 2 * 4 = 12. The byte position of a byte
// reference is not included; eval_pointer_query uses root_offset for those. Indices are not
// checked against bounds.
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
      // Index 0 adds nothing whatever the element's size, so the first element has a known offset
      // even when the width of pointers is not known.
      if(p.index != 0)
        require_known_layout(ns, t);
      offset += p.index * pointer_offset_size(ns, t);
    }
    else if(!p.is_index && f.id() == QUORVEL_ID("struct"))
    {
      const typet &member = component_type(f, p.member);
      const auto &components = f.find(QUORVEL_ID("components")).get_sub();
      // Only the members in front decide where this one starts. For member 0 the loop does not
      // run, so a first member that is a pointer has a known offset.
      for(std::size_t m = 0; m < p.member; m++)
        require_known_layout(ns, component_type(f, m));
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

// Turns an expression into a reference, a root and a path, without reading the object it names.
// Pointers and indices inside the expression are evaluated, though, so `s` may change. Bounds, and
// whether a global exists, are left to the methods that use the reference.
objreft machinet::eval_lvalue(const exprt &e, statet &s)
{
  const nestingt level(expression_nesting, max_nesting, nested_too_deeply);
  const irep_idt &id = e.id();
  if(id == QUORVEL_ID("symbol"))
  {
    const irep_idt &name = e.get(QUORVEL_ID("identifier"));
    objreft r;
    r.name = name;
    // Searches from the newest call outwards, so in a recursive function the name means the
    // variable of the latest call. The condition tests before it decrements: with a depth of 3 it
    // visits frames 2, 1 and 0.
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
    // The array is evaluated before the index. An out-of-range value is accepted here and refused
    // when the reference is read or written.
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
    // The pointer's target is tried in a fixed order: as the object itself, then as its first
    // member or element at some depth, and last as single bytes. The first fit wins, so an access
    // by bytes is used only when no typed value matches.
    valuet p = eval(e.op0(), s);
    if(!p.is_pointer())
      throw undecidedt("a dereference of something that is not a pointer");
    const objreft &r = p.get_pointer();
    if(r.root == objreft::roott::null)
      throw undecidedt("a null pointer is dereferenced");
    if(r.root == objreft::roott::function)
      throw undecidedt("a function pointer is dereferenced");
    // The object is kept as values of its own type: another type would
    // read something C does not. C lets an integer be accessed through the
    // signed or unsigned type of its width, where reads and writes convert
    // (see eval_access and assign), and any object through a character
    // type, which reads and writes its bytes.
    const typet &a = follow_type(ns, e.type());
    if(r.in_bytes)
    {
      if(!is_byte_type(a))
        throw undecidedt("an object is accessed through a pointer to another type");
      return r;
    }
    const typet object = type_of(r, s);
    const auto accessed_as = [&](const typet &o) {
      return o == a || (is_bv(o) && is_bv(a) && width_of(o) == width_of(a));
    };
    if(accessed_as(follow_type(ns, object)))
      return r;
    // A pointer to a struct converted to a pointer to its first member's
    // type points to that member (C lays it out at the struct's start), and
    // so on inwards through first members and first elements.
    {
      // Works on a copy, so that `r` is unchanged for the byte access if no level fits. For a
      // struct whose first member is a struct starting with an integer, an access as that integer
      // tries the inner struct, then its first member, and returns a path two steps longer.
      // Unions, scalars and arrays that are empty or of unknown size end the descent.
      objreft inner = r;
      typet t = object;
      while(true)
      {
        const typet &o = follow_type(ns, t);
        path_elemt first;
        if(o.id() == QUORVEL_ID("struct") && !components_of(o).empty())
        {
          first.member = 0;
          t = component_type(o, 0);
        }
        else if(o.id() == QUORVEL_ID("array") && array_size(o, ns).value_or(0) > 0)
        {
          first.is_index = true;
          first.index = 0;
          t = o.subtype();
        }
        else
          break;
        inner.path.push_back(first);
        if(accessed_as(follow_type(ns, t)))
          return inner;
      }
    }
    if(!is_byte_type(a))
      throw undecidedt("an object is accessed through a pointer to another type");
    auto byte = byte_ref(r, root_offset(r, s), s);
    if(!byte)
      throw undecidedt("a character pointer past the end of an object is dereferenced");
    return *byte;
  }
  // The cast is passed over: the reference names the operand, with the operand's own type.
  if(id == QUORVEL_ID("typecast") && e.operands().size() == 1)
    return eval_lvalue(e.op0(), s);
  if(id == QUORVEL_ID("string-constant"))
  {
    // A literal is one object per text, made when it is first met.
    objreft r;
    r.root = objreft::roott::literal;
    r.name = e.get(QUORVEL_ID("value"));
    // root_value and root_type find a literal only through this table, so the entry has to exist
    // before the reference is handed out. The same text with a different type is refused because
    // both would share one entry.
    auto it = literals.find(r.name.get_no());
    if(it == literals.end())
      literals.emplace(r.name.get_no(), std::make_pair(e.type(), constant(e)));
    else if(!(it->second.first == e.type()))
      throw undecidedt("string literals of one text and different types");
    return r;
  }
  throw undecidedt("unsupported left-hand side `" + id.as_string() + "'");
}

// Makes the new object an array of `count` elements and returns a pointer to its element 0. For 10
// elements of 4 bytes the evaluated size must be 40; 42 is refused. A count of 0 is accepted, and
// the bounds check then refuses any access through the pointer.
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
  require_known_layout(ns, element);
  const mp_integer element_size = pointer_offset_size(ns, element);
  if(element_size <= 0 || count < 0 || count * element_size != bytes)
    throw undecidedt("an allocation of a size that is not a whole number of its elements");
  typet type("array");
  type.subtype() = element;
  type.add(QUORVEL_ID("size")) = from_integer(count, typet("integer"));
  dynamic_objectt object;
  object.type = dynamic_types.number(type);
  // Blocks of single bytes may still turn out to hold something else. The flag lets give_type
  // change their element type later.
  object.untyped = element_size == 1 && is_bv(follow_type(ns, element));
  // Fresh memory holds whatever it holds: read before written, an element
  // is an undetermined value of its type.
  object.value = nondet(type, s);
  objreft r;
  r.root = objreft::roott::dynamic;
  // For a dynamic root, `frame` holds the object's number in the heap and not a call frame.
  r.frame = s.allocate(std::move(object));
  path_elemt start;
  start.is_index = true;
  start.index = 0;
  r.path.push_back(start);
  return valuet(r);
}

// Accepts null, which does nothing as in C, or a pointer to the very start of an object that is
// still allocated. Everything is checked before the object is changed.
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
  if(r.path.size() != 1 || !r.path.front().is_index || r.path.front().index != 0 ||
     (r.in_bytes && r.byte != 0))
    throw undecidedt("free of a pointer into the middle of a dynamic object");
  dynamic_objectt &object = s.dynamic_w(r.frame);
  // The entry stays in the heap, so the numbers of other objects do not shift and an old pointer
  // still finds this one, where root_value refuses it. Its contents can be dropped because that
  // test comes before they are used.
  object.freed = true;
  object.value = valuet();
}

namespace
{
// A saved dynamic object: its contents and what else a step may change.
enum saved_membert : std::size_t
{
  saved_value,
  saved_freed,
  saved_type,
  saved_untyped,
  // Has to stay last: its value, 4, is the number of members. save_heap sizes each record with it
  // and restore_heap rejects a record of another length.
  saved_size
};
}

// Packs the heap into an ordinary value: an array with one struct per object, stored under the
// object's number. Freed objects are included, so the numbers run from 0 without gaps, which
// restore_heap checks.
valuet machinet::save_heap(const statet &s) const
{
  auto heap = std::make_shared<arrayt>();
  for(std::size_t i = 0; i < s.heap_size(); i++)
  {
    const dynamic_objectt &o = s.dynamic(i);
    auto saved = std::make_shared<structt>();
    saved->members.resize(saved_size);
    saved->members[saved_value] = o.value;
    saved->members[saved_freed] = valuet(o.freed);
    saved->members[saved_type] = valuet(mp_integer(o.type));
    saved->members[saved_untyped] = valuet(o.untyped);
    heap->elements.emplace(mp_integer(i), valuet(std::shared_ptr<const structt>(std::move(saved))));
  }
  return valuet(std::shared_ptr<const arrayt>(std::move(heap)));
}

// Puts the heap back as save_heap recorded it, and throws if the value does not have that shape.
// The state may already be partly changed when a malformed record is met, since objects are
// restored one by one.
void machinet::restore_heap(const valuet &saved, statet &s)
{
  if(!saved.is_array())
    throw undecidedt("the dynamic objects are put back from something that is not a copy of them");
  const arrayt &heap = saved.get_array();
  // Objects are never taken away but by putting back an earlier copy.
  if(heap.elements.size() > s.heap_size())
    throw undecidedt("the dynamic objects are put back from a copy that has more of them");
  // Drops the objects made since the copy: with 2 saved and 5 present, numbers 2 to 4 go. After
  // this both sides have the same length, so s.dynamic(i) is in range below.
  s.shrink_heap(heap.elements.size());
  std::size_t i = 0;
  for(const auto &[number, element] : heap.elements)
  {
    // Relies on the elements being visited in order of index; a gap shows up as a number that
    // differs from the running count.
    if(number != i || !element.is_struct() || element.get_struct().members.size() != saved_size)
      throw undecidedt("the dynamic objects are put back from a malformed copy");
    const std::vector<valuet> &m = element.get_struct().members;
    const dynamic_objectt &now = s.dynamic(i);
    const unsigned type = static_cast<unsigned>(m[saved_type].get_integer().to_ulong());
    // Contents are never changed in place, so an unchanged object still
    // holds the very aggregate that was saved: it keeps its cached key.
    const bool same_contents = m[saved_value].is_array() && now.value.is_array() &&
                               &m[saved_value].get_array() == &now.value.get_array();
    if(!same_contents || now.freed != m[saved_freed].get_bool() || now.type != type ||
       now.untyped != m[saved_untyped].get_bool())
    {
      dynamic_objectt &object = s.dynamic_w(i);
      object.value = m[saved_value];
      object.freed = m[saved_freed].get_bool();
      object.type = type;
      object.untyped = m[saved_untyped].get_bool();
    }
    i++;
  }
}

// Answers three kinds of question about a pointer. An id that is neither of the two tested by name
// is treated as a question for the offset, so a new kind of query needs its branch before that
// point.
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
    // Shifted by one because 0 stands for NULL: the first object, number 0 in the heap, is
    // reported as 1.
    return normalise(mp_integer(static_cast<unsigned long>(r.frame)) + 1, e.type());
  }
  // Has to come before the offset is computed, because root_type throws for a null reference.
  if(r.root == objreft::roott::null)
    return normalise(mp_integer(0), e.type());
  if(r.root == objreft::roott::function)
    throw undecidedt("the offset of a function pointer");
  return normalise(r.in_bytes ? root_offset(r, s) : byte_offset(r, s), e.type());
}

// Gives a block of bytes the element type of the pointer it is converted to: 40 bytes seen through
// a pointer to a 4-byte type become an array of 10. `r` must have a dynamic root, since its frame
// is used as a heap number unchecked. If the type does not fit, the block quietly stays as bytes.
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
  require_known_layout(ns, to);
  auto bytes = array_size(block, ns);
  const mp_integer size = pointer_offset_size(ns, to);
  // The new elements must fill the block exactly: 10 bytes cannot be split into elements of 4,
  // since 2 would be left over. The pointer must also be at the block's first element.
  if(!bytes || size <= 0 || *bytes % size != 0 || r.path.size() != 1 || r.path.front().index != 0)
    return;
  // Only contents that read the same in every type carry over.
  const arrayt &a = object.value.get_array();
  // When the rest of the block is undetermined, zeros count only if each byte has a stored
  // element: with 39 of 40 bytes stored, one is still unknown and the block keeps its type.
  bool all_zero = !a.fill_nondet || mp_integer(static_cast<unsigned long>(a.elements.size())) == *bytes;
  for(const auto &e : a.elements)
    all_zero = all_zero && e.second.is_integer() && e.second.get_integer() == 0;
  const bool untouched = a.fill_nondet && a.elements.empty();
  if(!untouched && !all_zero)
    return;
  typet type("array");
  type.subtype() = pointer_type.subtype();
  type.add(QUORVEL_ID("size")) = from_integer(*bytes / size, typet("integer"));
  // Made before the object is touched, so a throw from nondet or zero leaves the block with its
  // old type and contents. Type, flag and value then change together, as the value must match the
  // type.
  valuet value = untouched ? nondet(type, s) : zero(type);
  dynamic_objectt &w = s.dynamic_w(r.frame);
  w.type = dynamic_types.number(type);
  // From now on the early return above applies, so a later conversion to another pointer type
  // leaves this block alone.
  w.untyped = false;
  w.value = std::move(value);
}

// Computes member `m` from the value of another member, since a write leaves only the written one
// filled. The first member that has a value and is at least as large is used, and it must be a
// number.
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
    // A smaller member does not hold all the bytes wanted. After a write to a 1-byte member,
    // reading a 4-byte one finds no source and reaches the throw at the end.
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
    // The remainder takes the sign of the value: -1 % 256 is -1, and adding 256 gives 255, the
    // byte that is really stored. A positive value such as 0x01020304 read as one byte gives 4
    // directly.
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
      // The format must fill its storage: an 80-bit format kept in 16 bytes is refused, because 80
      // is not 128 and the extra bytes are not part of the number.
      if(width_of(want) != want_size * 8)
        throw undecidedt("a floating-point union member of a malformed size");
      return valuet(low);
    }
    // `low` is not negative here even if the wanted type is signed, so it still has to be fitted
    // to that type.
    return normalise(low, want);
  }
  throw undecidedt("a union member is read whose bytes were not all written");
}
}
