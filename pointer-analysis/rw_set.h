// The read/write set of one assignment: which shared objects it reads and
// writes, each with the path condition of its last access. An object is a
// symbol identifier followed by a suffix naming a part of it: ".f" for a
// member, "[]" for the elements of an array (all elements are one object).
// Locals (no static lifetime), the allocation arrays and the standard
// streams are not recorded; taking an address reads nothing; the pointer
// of a dereference, an index and the condition of "if" are read, and a
// dereference is resolved to the objects its pointer may point to at the
// instruction (value sets).
//
// Guarantees: one entry per object; a flag once set stays set; malformed
// nodes (wrong operand counts, a symbol with operands) throw a text naming
// the instruction; failures of dereferencing propagate.
// Cost: linear in the size of the statement, plus the dereferences.
#ifndef QUORVEL_POINTER_ANALYSIS_RW_SET_H
#define QUORVEL_POINTER_ANALYSIS_RW_SET_H

#include <string>
#include <unordered_map>

#include <goto-programs/goto_program.h>
#include <pointer-analysis/value_sets.h>
#include <util/guard.h>
#include <util/namespace.h>

class rw_sett
{
public:
  struct entryt
  {
    irep_idt object;
    bool r = false;
    bool w = false;
    // The path condition of the last recorded access.
    exprt guard;

    entryt() { guard.make_true(); }
  };

  // Iteration order is the same for every walk over one set.
  typedef std::unordered_map<irep_idt, entryt, dstring_hash> entriest;
  entriest entries;

  rw_sett(const namespacet &_ns, value_setst &_value_sets, goto_programt::const_targett _target)
    : ns(_ns), value_sets(_value_sets), target(_target)
  {
  }

  // Only "assign" statements contribute.
  void compute(const codet &code);

  // What evaluating expr reads under the guard.
  void read(const exprt &expr, const guardt &guard) { read_write_rec(expr, true, false, "", guard); }

protected:
  const namespacet &ns;
  value_setst &value_sets;
  // The instruction of the set: dereferencing is done at it.
  goto_programt::const_targett target;

  void assign(const exprt &lhs, const exprt &rhs);
  void read_write_rec(const exprt &expr, bool r, bool w, const std::string &suffix, const guardt &guard);

  // Throws the fault with the place of the instruction.
  [[noreturn]] void malformed(const std::string &fault) const;
};

#endif
