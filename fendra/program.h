// The goto program in the form the checker executes: every function's
// instructions in a vector with jump targets as indexes, and what the
// checker needs to know about the bound assertion that the tool's
// instrumenters put into the program.
//
// The bound assertion compares a rational value with a constant
// (`m <= b` or `m < b`). When `m` is a global symbol that the program only
// ever sets to constants or increases by an amount that does not depend on
// it, and reads nowhere else, the mass is tracked apart from the state
// (`mass_symbol` is set): executions that differ only in the mass are then
// merged, which turns the enumeration of the instrumented program from
// exponential in the number of runs into linear.
#ifndef QUORVEL_FENDRA_PROGRAM_H
#define QUORVEL_FENDRA_PROGRAM_H

#include <fendra/dead_locals.h>

#include <goto-programs/goto_functions.h>
#include <util/config.h>
#include <util/namespace.h>
#include <util/rational.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace fendra
{
struct instructiont
{
  goto_program_instruction_typet type = NO_INSTRUCTION_TYPE;
  const codet *code = nullptr;
  const exprt *guard = nullptr;
  // Where the instruction comes from (nil when the binary gives no place).
  const locationt *location = nullptr;
  std::vector<std::size_t> targets; // size of the body = the end
  bool merge_point = false; // where control flow joins, or a function entry
  // A merge point that every search keys: the target of a jump back in a
  // depth-first walk of the body. Every cycle of the control flow passes
  // one, so a cycle of states is always caught there. The other merge
  // points, the forward joins and the function entries, are numbered
  // (`join`, in programt::forward_joins) and keyed only where keying them
  // pays (and an entry wherever its call may be searched on its own).
  bool always_keyed = false;
  std::uint32_t join = 0;
  // The private variables of the function that may be read before they are
  // written from here on (sorted string numbers); see functiont.
  // Set on the bound assertion.
  bool is_bound_assertion = false;
  // Set on `mass := mass + e` (increment, `e` in mass_increment) and
  // `mass := c` (reset, the constant in mass_reset) when the mass is tracked
  // apart.
  const exprt *mass_increment = nullptr;
  std::optional<rationalt> mass_reset;
  std::vector<unsigned> live;
  // At merge points: the indexed arrays (positions in
  // programt::indexed_arrays) whose element at the index is written before
  // it is read from here on, in every execution of this function.
  std::vector<unsigned> dead_elements;
};

struct functiont
{
  irep_idt id;
  bool has_body = false;
  std::vector<instructiont> body;
  std::vector<irep_idt> parameters;
  typet return_type;
  // Variables declared by this function (for the entry function that
  // nothing calls: every variable it mentions) that no other function
  // mentions and whose address is never taken, not even by an initial
  // value: only this function's code reads them, so where they are dead
  // they do not belong to the state's future, and an assignment to one that
  // is dead after it is skipped.
  std::vector<unsigned> private_variables;

  bool is_dead(std::size_t pc, const irep_idt &name) const { return is_dead(pc, name.get_no()); }
  // The same for the name of number `n`.
  bool is_dead(std::size_t pc, unsigned n) const
  {
    if(!std::binary_search(private_variables.begin(), private_variables.end(), n))
      return false;
    if(pc >= body.size())
      return true;
    const auto &live = body[pc].live;
    return !std::binary_search(live.begin(), live.end(), n);
  }
};

// What the checker cannot execute, with the reason.
class undecidedt : public std::runtime_error
{
public:
  explicit undecidedt(const std::string &why) : std::runtime_error(why) {}
};

// The place in the user's C files that an instruction stands for: its own
// location, or, for one an instrumenter or the inliner made, the first place
// the user's expressions in its code or guard carry; nullptr when neither
// has one.
const locationt *users_place(const instructiont &ins);

// The reason with the place of the instruction in front of it ("file F
// line L function G: why"), as the framework writes places: the user's
// place (users_place) where there is one, else the instruction's own; the
// reason alone when the instruction has no place.
std::string placed_reason(const instructiont &ins, const std::string &why);

// The instructions of `body` that the machine may run after instruction
// `i`: a jump's targets, the next one unless the jump always goes, and the
// last one after a return (the end of the body is left out).
std::vector<std::size_t> successors(const std::vector<instructiont> &body, std::size_t i);

// A read of an array element that the exploration dropped: the dropping
// was wrong for this program, and the exploration is redone without it.
class dropped_readt : public undecidedt
{
public:
  dropped_readt() : undecidedt("an array element is read after it was dropped") {}
};

// A global array that the program reaches only as `a[i]`, with the same
// global `i` everywhere: an array of per-depth values of an enumeration.
// Elements above `i` are taken to be written before they are read again,
// which makes them no part of the state's future.
struct indexed_arrayt
{
  irep_idt array, index;
};

// The type behind a type name, for a program read from a file: a name that
// is not a type, is unknown, or names itself in a cycle makes the program
// undecided (an undecidedt from machine.h) instead of stopping the checker.
const typet &follow_type(const namespacet &ns, const typet &type);

class programt
{
public:
  programt(const goto_functionst &functions, const namespacet &ns);

  std::vector<functiont> functions;
  std::unordered_map<unsigned, std::size_t> function_index; // by dstring number
  std::optional<std::size_t> entry;                         // "main"

  // The bound assertion: `bound_value` compared with `bound` by `<=`
  // (strict = false) or `<` (strict = true).
  bool has_bound = false;
  const exprt *bound_value = nullptr;
  rationalt bound;
  bool strict = false;
  // Assertions of the bound's form with different bounds or values: no
  // one mass to report (has_bound is then false).
  bool bounds_disagree = false;

  // Per function and pc, its private variables that are dead there.
  dead_localst dead_locals;

  // The global holding the mass when it is tracked apart (empty otherwise).
  irep_idt mass_symbol;

  // The global every increase of the tracked mass adds, when nothing else
  // reads it and it is otherwise only multiplied or divided by amounts that
  // do not depend on it or on the mass, or set to constants (empty
  // otherwise): the mass that a call adds is then proportional to this
  // global's value on entry, unless the call may set it (`sets_scale`).
  irep_idt scale_symbol;
  // Per function: whether its code, or the code of any function it may
  // call, sets the scale to a constant.
  std::vector<bool> sets_scale;

  // The width of the program's pointers in bits, as its compile recorded it
  // (the constant __ZANTHEK_architecture_pointer_width); 0 when the program
  // does not say, and then no offset past a pointer is known.
  unsigned pointer_width = 0;

  std::vector<indexed_arrayt> indexed_arrays;

  // The merge points that are not always keyed (see instructiont::join).
  std::uint32_t forward_joins = 0;

  // The numbers of the names of every symbol the program can reach: those
  // its code mentions, and those the initial values of reachable globals
  // mention (sorted). Other globals are no part of any state.
  std::vector<unsigned> reachable;

  // Per function: the variables other than globals that its code, or the
  // code of any function it may call, names where the frames of the call
  // may not hold that name yet (sorted by their numbers). A name is looked
  // up from the top frame down, and a frame holds a name from its
  // declaration on, so these are all a call of the function can reach in
  // the frames below its own. Absent for a function that may call through
  // a pointer.
  std::vector<std::optional<std::vector<irep_idt>>> frame_names;

  // Per function: the names of its frame names that no run of a call reads
  // the entry value of, and that every return hands back holding it (sorted
  // numbers; see restored_imports.cpp). Keys of a call's entry and returns
  // leave them out.
  std::vector<std::vector<unsigned>> restored_imports;

  // The functions whose frames can hold a variable of this name, the ones
  // that declare it or take it as a parameter (sorted), and whether that is
  // the entry function alone, which nothing calls: then only the bottom
  // frame can hold it. Null for a name no frame ever holds, a global.
  struct holderst
  {
    std::vector<std::size_t> functions;
    bool bottom = false;
  };
  const holderst *holders(const irep_idt &name) const
  {
    auto it = local_holders.find(name.get_no());
    return it == local_holders.end() ? nullptr : &it->second;
  }

  std::optional<std::size_t> find_function(const irep_idt &id) const
  {
    auto it = function_index.find(id.get_no());
    if(it == function_index.end())
      return std::nullopt;
    return it->second;
  }

private:
  std::unordered_map<unsigned, holderst> local_holders; // by name number
  void find_local_holders();
  void find_bound_assertion(const namespacet &ns);
  void analyse_liveness(const namespacet &ns);
  void analyse_mass(const namespacet &ns);
  void analyse_scale(const namespacet &ns);
  void analyse_indexed_arrays(const namespacet &ns);
  void find_reachable(const namespacet &ns);
  void find_frame_names(const namespacet &ns);
  void find_restored_imports();
  void find_pointer_width(const namespacet &ns);
  void mark_keyed_points(functiont &f);
};

// Sizes and offsets are measured with the pointer width of the global
// configuration: while a program is checked it holds the width the program
// records (0, unknown, when it records none), not one left by whoever ran
// before.
class pointer_width_scopet
{
public:
  explicit pointer_width_scopet(unsigned width) : saved(config.ansi_c.pointer_width)
  {
    config.ansi_c.pointer_width = width;
  }
  ~pointer_width_scopet() { config.ansi_c.pointer_width = saved; }
  pointer_width_scopet(const pointer_width_scopet &) = delete;
  pointer_width_scopet &operator=(const pointer_width_scopet &) = delete;

private:
  unsigned saved;
};
}

#endif
