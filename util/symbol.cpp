/*
 * Resets, exchanges, prints and converts symbols. to_irep packs the fields into one tree under
 * fixed names and from_irep reads them back under the same names, so the two must change together.
 * These methods name the members one by one, so a field added to the class has to be added to each
 * of them by hand.
 */
#include <util/symbol.h>

#include <cstdlib>
#include <ostream>
#include <utility>

// The constructor only calls this, and ordering and the flags have no initialisers in the class,
// so one left out here would start with an indeterminate value. The type becomes an empty tree,
// while value and location become nil.
void symbolt::clear()
{
  type.clear();
  value = static_cast<const exprt &>(get_nil_irep());
  location = static_cast<const locationt &>(get_nil_irep());
  name.clear();
  module.clear();
  base_name.clear();
  mode.clear();
  pretty_name.clear();
  hierarchy.clear();
  ordering = 0;
  theorem = is_type = is_macro = is_exported = is_input = is_output = is_statevar = is_actual =
    free_var = binding = static_lifetime = is_thread_local = lvalue = file_local = is_extern =
      is_volatile = false;
}

// Each member trades places on its own; one missing here would stay behind while the rest of its
// symbol moves.
void symbolt::swap(symbolt &other)
{
  type.swap(other.type);
  value.swap(other.value);
  location.swap(other.location);
  name.swap(other.name);
  module.swap(other.module);
  base_name.swap(other.base_name);
  mode.swap(other.mode);
  pretty_name.swap(other.pretty_name);
  hierarchy.swap(other.hierarchy);
  std::swap(ordering, other.ordering);
  std::swap(theorem, other.theorem);
  std::swap(is_type, other.is_type);
  std::swap(is_macro, other.is_macro);
  std::swap(is_exported, other.is_exported);
  std::swap(is_input, other.is_input);
  std::swap(is_output, other.is_output);
  std::swap(is_statevar, other.is_statevar);
  std::swap(is_actual, other.is_actual);
  std::swap(free_var, other.free_var);
  std::swap(binding, other.binding);
  std::swap(static_lifetime, other.static_lifetime);
  std::swap(is_thread_local, other.is_thread_local);
  std::swap(lvalue, other.lvalue);
  std::swap(file_local, other.file_local);
  std::swap(is_extern, other.is_extern);
  std::swap(is_volatile, other.is_volatile);
}

// The dump leaves out ordering, is_exported and is_volatile, so two symbols that differ only in
// these print the same text.
void symbolt::show(std::ostream &out) const
{
  out << "  " << name << std::endl;
  out << "    type:  " << type.pretty(4) << std::endl;
  out << "    value: " << value.pretty(4) << std::endl;

  out << "  flags:";
  if(lvalue)
    out << " lvalue";
  if(static_lifetime)
    out << " static_lifetime";
  if(is_thread_local)
    out << " thread_local";
  if(file_local)
    out << " file_local";
  if(theorem)
    out << " theorem";
  if(is_type)
    out << " type";
  if(is_extern)
    out << " extern";
  if(is_input)
    out << " input";
  if(is_output)
    out << " output";
  if(is_macro)
    out << " macro";
  if(is_actual)
    out << " actual";
  if(binding)
    out << " binding";
  if(free_var)
    out << " free_var";
  if(is_statevar)
    out << " statevar";
  // The names join the line of the flags, and only when they are not empty, so no bare "mode="
  // appears.
  if(!mode.empty())
    out << " mode=" << mode;
  if(!base_name.empty())
    out << " base_name=" << base_name;
  if(!module.empty())
    out << " module=" << module;
  if(!pretty_name.empty())
    out << " pretty_name=" << pretty_name;
  out << std::endl;

  out << "  location: " << location << std::endl;

  out << "  hierarchy:";
  for(const irep_idt &h : hierarchy)
    out << " " << h;
  out << std::endl;

  out << std::endl;
}

std::ostream &operator<<(std::ostream &out, const symbolt &symbol)
{
  symbol.show(out);
  return out;
}

// The destination is emptied first, so nothing it held before survives. It must therefore not be
// this symbol's own type, value or location, which are read only afterwards.
void symbolt::to_irep(irept &dest) const
{
  dest.clear();
  dest.add(QUORVEL_ID("type")) = type;
  dest.add(QUORVEL_ID("value")) = value;
  dest.add(QUORVEL_ID("location")) = location;
  dest.set(QUORVEL_ID("name"), name);
  dest.set(QUORVEL_ID("module"), module);
  dest.set(QUORVEL_ID("base_name"), base_name);
  dest.set(QUORVEL_ID("mode"), mode);
  dest.set(QUORVEL_ID("pretty_name"), pretty_name);
  dest.set(QUORVEL_ID("ordering"), static_cast<long>(ordering));

  // A flag is stored only when set: a symbol with lvalue as its sole flag gets a single flag
  // entry. from_irep counts on a missing entry reading as false.
  if(is_type)
    dest.set(QUORVEL_ID("is_type"), QUORVEL_ID("1"));
  if(theorem)
    dest.set(QUORVEL_ID("theorem"), QUORVEL_ID("1"));
  if(is_macro)
    dest.set(QUORVEL_ID("is_macro"), QUORVEL_ID("1"));
  if(is_exported)
    dest.set(QUORVEL_ID("is_exported"), QUORVEL_ID("1"));
  if(is_input)
    dest.set(QUORVEL_ID("is_input"), QUORVEL_ID("1"));
  if(is_output)
    dest.set(QUORVEL_ID("is_output"), QUORVEL_ID("1"));
  if(is_statevar)
    dest.set(QUORVEL_ID("is_statevar"), QUORVEL_ID("1"));
  if(is_actual)
    dest.set(QUORVEL_ID("is_actual"), QUORVEL_ID("1"));
  if(free_var)
    dest.set(QUORVEL_ID("free_var"), QUORVEL_ID("1"));
  if(binding)
    dest.set(QUORVEL_ID("binding"), QUORVEL_ID("1"));
  if(lvalue)
    dest.set(QUORVEL_ID("lvalue"), QUORVEL_ID("1"));
  if(static_lifetime)
    dest.set(QUORVEL_ID("static_lifetime"), QUORVEL_ID("1"));
  // The entry is named thread_local, without the is_ of the member; from_irep must look it up by
  // that name.
  if(is_thread_local)
    dest.set(QUORVEL_ID("thread_local"), QUORVEL_ID("1"));
  if(file_local)
    dest.set(QUORVEL_ID("file_local"), QUORVEL_ID("1"));
  if(is_extern)
    dest.set(QUORVEL_ID("is_extern"), QUORVEL_ID("1"));
  if(is_volatile)
    dest.set(QUORVEL_ID("is_volatile"), QUORVEL_ID("1"));
}

// Overwrites every field except hierarchy, which keeps what it held before the call. The source
// must not be this symbol's own type, value or location, as the first assignments would change it
// before the later reads.
void symbolt::from_irep(const irept &src)
{
  type = static_cast<const typet &>(src.find(QUORVEL_ID("type")));
  value = static_cast<const exprt &>(src.find(QUORVEL_ID("value")));
  location = static_cast<const locationt &>(src.find(QUORVEL_ID("location")));

  name = src.get(QUORVEL_ID("name"));
  module = src.get(QUORVEL_ID("module"));
  base_name = src.get(QUORVEL_ID("base_name"));
  mode = src.get(QUORVEL_ID("mode"));
  pretty_name = src.get(QUORVEL_ID("pretty_name"));

  // to_irep stored an int here, so for a tree made by it the narrowing loses nothing.
  ordering = static_cast<int>(src.get_int(QUORVEL_ID("ordering")));

  is_type = src.get_bool(QUORVEL_ID("is_type"));
  theorem = src.get_bool(QUORVEL_ID("theorem"));
  is_macro = src.get_bool(QUORVEL_ID("is_macro"));
  is_exported = src.get_bool(QUORVEL_ID("is_exported"));
  is_input = src.get_bool(QUORVEL_ID("is_input"));
  is_output = src.get_bool(QUORVEL_ID("is_output"));
  is_statevar = src.get_bool(QUORVEL_ID("is_statevar"));
  is_actual = src.get_bool(QUORVEL_ID("is_actual"));
  free_var = src.get_bool(QUORVEL_ID("free_var"));
  binding = src.get_bool(QUORVEL_ID("binding"));
  lvalue = src.get_bool(QUORVEL_ID("lvalue"));
  static_lifetime = src.get_bool(QUORVEL_ID("static_lifetime"));
  is_thread_local = src.get_bool(QUORVEL_ID("thread_local"));
  file_local = src.get_bool(QUORVEL_ID("file_local"));
  is_extern = src.get_bool(QUORVEL_ID("is_extern"));
  is_volatile = src.get_bool(QUORVEL_ID("is_volatile"));
}
