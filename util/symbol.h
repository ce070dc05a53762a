// symbolt: one entry of a symbol table: the type, value and location trees
// of a named thing, its names (interned), an ordering number and sixteen
// flags. A plain value: copies share the trees and are independent.
// to_irep/from_irep convert to and from one tree (hierarchy is not kept);
// show writes the text dump.
#ifndef QUORVEL_UTIL_SYMBOL_H
#define QUORVEL_UTIL_SYMBOL_H

#include <iosfwd>
#include <list>

#include <util/expr.h>
#include <util/location.h>
#include <util/type.h>

class symbolt
{
public:
  typedef std::list<irep_idt> hierarchyt;

  typet type;         // empty tree by default (not nil)
  exprt value;        // nil when there is none
  locationt location; // nil when there is none
  irep_idt name;      // the unique key in the table, e.g. "c::main"
  irep_idt module;
  irep_idt base_name;
  irep_idt mode;
  irep_idt pretty_name;
  hierarchyt hierarchy; // shown, but neither in to_irep nor in goto binaries
  int ordering;

  bool theorem;
  bool is_type;
  bool is_macro;
  bool is_exported;
  bool is_input;
  bool is_output;
  bool is_statevar;
  bool is_actual;
  bool free_var;
  bool binding;
  bool static_lifetime;
  bool is_thread_local; // one object per thread (thread_local is a C++ keyword)
  bool lvalue;
  bool file_local;
  bool is_extern;
  bool is_volatile;

  symbolt() { clear(); }

  void clear();
  void swap(symbolt &other);

  void show(std::ostream &out) const;

  void to_irep(irept &dest) const;
  void from_irep(const irept &src);
};

std::ostream &operator<<(std::ostream &out, const symbolt &symbol);

#endif
