// The goto program: the body of one function as a list of guarded
// instructions. An instruction is referred to by its position, a list
// iterator, which stays valid while other instructions are inserted or
// erased; targets and incoming edges are such positions. Positions order
// by the storage address of their instruction (not by program order), so
// sets and maps keyed by positions iterate in allocation order.
// Incoming edges and target numbers are derived data: editing never
// updates them, compute_incoming_edges / compute_target_numbers rebuild
// them, and renumber, which every edit ends with, rebuilds them and the
// location numbers. All operations are linear in instructions and targets
// (times a logarithm for the sets and maps).
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_PROGRAM_TEMPLATE_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_PROGRAM_TEMPLATE_H

#include <concepts>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <iterator>
#include <list>
#include <map>
#include <set>

#include <goto-programs/position_set.h>
#include <util/invariant.h>
#include <util/irep.h>
#include <util/location.h>
#include <util/namespace.h>

// The kind numbers are stored in goto binaries and in the tree form: they
// must never change. The underlying type is fixed, so a number outside the
// enumeration read from a file is still a well-defined value.
enum goto_program_instruction_typet : std::uint32_t
{
  NO_INSTRUCTION_TYPE = 0,
  GOTO = 1,
  ASSUME = 2,
  ASSERT = 3,
  OTHER = 4,
  SYNC = 5,
  SKIP = 6,
  START_THREAD = 7,
  END_THREAD = 8,
  LOCATION = 9,
  END_FUNCTION = 10,
  ATOMIC_BEGIN = 11,
  ATOMIC_END = 12,
  RETURN = 13,
  ASSIGN = 14,
  DECL = 15,
  FUNCTION_CALL = 16
};

// The largest kind number.
const std::uint32_t LAST_INSTRUCTION_TYPE = FUNCTION_CALL;

// Writes the enumerator's name, "?" for a value outside the enumeration.
std::ostream &operator<<(std::ostream &out, goto_program_instruction_typet kind);

// The value of target_number for an instruction that is no jump target.
const unsigned NO_TARGET_NUMBER = 0xFFFFFFFFu;

template <class codeT, class guardT>
class goto_program_templatet
{
public:
  class instructiont;

  typedef std::list<instructiont> instructionst;
  typedef typename instructionst::iterator targett;
  typedef typename instructionst::const_iterator const_targett;
  typedef std::list<targett> targetst;
  typedef position_sett<targett> incoming_edgest;

  class instructiont
  {
  public:
    // Marks the element type of goto-program positions; see operator< below.
    typedef void goto_instruction_tag;

    codeT code;
    irep_idt function;
    locationt location;
    goto_program_instruction_typet type;
    guardT guard;
    irep_idt event;
    targetst targets;
    std::list<irep_idt> labels;
    incoming_edgest incoming_edges;
    unsigned location_number;
    unsigned loop_number;
    unsigned target_number;

    instructiont() : instructiont(NO_INSTRUCTION_TYPE) {}

    explicit instructiont(goto_program_instruction_typet _type)
      : code(default_code()),
        type(_type),
        guard(true_guard()),
        location_number(0),
        loop_number(0),
        target_number(NO_TARGET_NUMBER)
    {
      static_cast<irept &>(location) = get_nil_irep();
    }

    bool is_no_instruction_type() const { return type == NO_INSTRUCTION_TYPE; }
    bool is_goto() const { return type == GOTO; }
    bool is_assume() const { return type == ASSUME; }
    bool is_assert() const { return type == ASSERT; }
    bool is_other() const { return type == OTHER; }
    bool is_sync() const { return type == SYNC; }
    bool is_skip() const { return type == SKIP; }
    bool is_start_thread() const { return type == START_THREAD; }
    bool is_end_thread() const { return type == END_THREAD; }
    bool is_location() const { return type == LOCATION; }
    bool is_end_function() const { return type == END_FUNCTION; }
    bool is_atomic_begin() const { return type == ATOMIC_BEGIN; }
    bool is_atomic_end() const { return type == ATOMIC_END; }
    bool is_return() const { return type == RETURN; }
    bool is_assign() const { return type == ASSIGN; }
    bool is_decl() const { return type == DECL; }
    bool is_function_call() const { return type == FUNCTION_CALL; }

    // The make operations change the kind in place; function, location,
    // labels, incoming edges and the three numbers stay.
    void make_goto(targett _target, const guardT &g)
    {
      make_goto();
      targets.push_back(_target);
      guard = g;
    }

    void make_assertion(const guardT &g)
    {
      clear(ASSERT);
      guard = g;
    }

    // The guard is left nil (not true); the caller stores the statement.
    void make_assignment()
    {
      clear(ASSIGN);
      static_cast<irept &>(guard) = get_nil_irep();
    }

    void make_skip() { clear(SKIP); }

    void make_assumption(const guardT &g)
    {
      clear(ASSUME);
      guard = g;
    }

  private:
    // An unconditional GOTO without targets.
    void make_goto() { clear(GOTO); }

    void clear(goto_program_instruction_typet _type)
    {
      type = _type;
      targets.clear();
      guard = true_guard();
      event.clear();
      static_cast<irept &>(code) = get_nil_irep();
    }

    // Shared, so that a million fresh instructions do not make a million
    // copies of the same trees. codeT() is "code" of type "code".
    static const codeT &default_code()
    {
      static const codeT c;
      return c;
    }

    static const guardT &true_guard()
    {
      static const guardT g = [] {
        guardT tmp;
        tmp.make_true();
        return tmp;
      }();
      return g;
    }
  };

  instructionst instructions;

  goto_program_templatet() = default;
  // Member-wise copies would leave the copy's targets in the source: copy
  // with copy_from.
  goto_program_templatet(const goto_program_templatet &) = delete;
  goto_program_templatet &operator=(const goto_program_templatet &) = delete;
  goto_program_templatet(goto_program_templatet &&) = default;
  goto_program_templatet &operator=(goto_program_templatet &&) = default;

  virtual std::ostream &output_instruction(const namespacet &ns, const irep_idt &identifier,
                                           std::ostream &out, const_targett it) const = 0;

  virtual ~goto_program_templatet() = default;

  // Every instruction through output_instruction, nothing in between.
  std::ostream &output(const namespacet &ns, const irep_idt &identifier, std::ostream &out) const
  {
    for(const_targett it = instructions.begin(); it != instructions.end(); ++it)
      output_instruction(ns, identifier, out, it);
    return out;
  }

  targett add_instruction()
  {
    instructions.push_back(instructiont());
    return std::prev(instructions.end());
  }

  targett add_instruction(goto_program_instruction_typet type)
  {
    instructions.push_back(instructiont(type));
    return std::prev(instructions.end());
  }

  // The end position appends.
  targett insert_before(targett target) { return instructions.insert(target, instructiont()); }

  // target must denote an instruction.
  targett insert_after(targett target)
  {
    return instructions.insert(std::next(target), instructiont());
  }

  // Moves all instructions of p to the end of this program; their positions
  // stay valid and p is left empty.
  void destructive_append(goto_program_templatet &p)
  {
    instructions.splice(instructions.end(), p.instructions);
  }

  void copy_from(const goto_program_templatet &src);

  void compute_target_numbers();
  void compute_incoming_edges();

  // What every edit ends with: incoming edges and target numbers rebuilt,
  // location numbers set to first_location, first_location + 1, ... in
  // program order. Returns the number after the last instruction's, so
  // that several programs can be numbered with one counter.
  unsigned renumber(unsigned first_location = 0);

  void get_successors(targett target, std::list<targett> &successors);
  void get_successors(const_targett target, std::list<const_targett> &successors) const;

private:
  template <class It>
  static void successors_of(It target, It end, It last, std::list<It> &successors);
};

// Positions compare by the storage address of their instruction, as
// unsigned numbers. Defined for every list iterator over instructions of a
// goto program, constant or not, so that std::set and std::map of positions
// work without a comparator.
template <class It>
concept goto_program_position = requires { typename std::iter_value_t<It>::goto_instruction_tag; } &&
                                (std::same_as<It, typename std::list<std::iter_value_t<It>>::iterator> ||
                                 std::same_as<It, typename std::list<std::iter_value_t<It>>::const_iterator>);

template <goto_program_position It>
bool operator<(const It &a, const It &b)
{
  return std::less<const void *>()(&*a, &*b);
}

template <class codeT, class guardT>
template <class It>
void goto_program_templatet<codeT, guardT>::successors_of(It target, It end, It last,
                                                         std::list<It> &successors)
{
  successors.clear();

  if(target == end)
    return;

  const instructiont &i = *target;
  It next = std::next(target);

  switch(i.type)
  {
  case GOTO:
    for(const auto &t : i.targets)
      successors.push_back(t);
    if(!i.guard.is_true())
      successors.push_back(next);
    break;

  case ASSUME:
    if(!i.guard.is_false())
      successors.push_back(next);
    break;

  case START_THREAD:
    for(const auto &t : i.targets)
      successors.push_back(t);
    successors.push_back(next);
    break;

  case END_THREAD:
    break;

  case RETURN:
    // A return goes to the end of the function, wherever it stands.
    successors.push_back(last);
    break;

  default:
    successors.push_back(next);
  }
}

template <class codeT, class guardT>
void goto_program_templatet<codeT, guardT>::get_successors(targett target,
                                                          std::list<targett> &successors)
{
  targett last = instructions.empty() ? instructions.end() : std::prev(instructions.end());
  successors_of<targett>(target, instructions.end(), last, successors);
}

template <class codeT, class guardT>
void goto_program_templatet<codeT, guardT>::get_successors(
  const_targett target, std::list<const_targett> &successors) const
{
  const_targett last = instructions.empty() ? instructions.end() : std::prev(instructions.end());
  successors_of<const_targett>(target, instructions.end(), last, successors);
}

template <class codeT, class guardT>
void goto_program_templatet<codeT, guardT>::compute_incoming_edges()
{
  for(auto &i : instructions)
    i.incoming_edges.clear();

  std::list<targett> successors;

  for(targett it = instructions.begin(); it != instructions.end(); ++it)
  {
    get_successors(it, successors);

    for(const auto &s : successors)
      if(s != instructions.end())
        s->incoming_edges.insert(it);
  }
}

template <class codeT, class guardT>
void goto_program_templatet<codeT, guardT>::compute_target_numbers()
{
  for(auto &i : instructions)
    i.target_number = NO_TARGET_NUMBER;

  for(auto &i : instructions)
    for(const auto &t : i.targets)
      if(t != instructions.end())
        t->target_number = 0;

  unsigned cnt = 0;
  for(auto &i : instructions)
    if(i.target_number != NO_TARGET_NUMBER)
      i.target_number = ++cnt;

  for(const auto &i : instructions)
    for(const auto &t : i.targets)
      if(t != instructions.end())
        QUORVEL_ASSERT_MSG(t->target_number != 0, "t->target_number!=0");
}

template <class codeT, class guardT>
unsigned goto_program_templatet<codeT, guardT>::renumber(unsigned first_location)
{
  compute_incoming_edges();
  compute_target_numbers();
  for(auto &i : instructions)
    i.location_number = first_location++;
  return first_location;
}

template <class codeT, class guardT>
void goto_program_templatet<codeT, guardT>::copy_from(const goto_program_templatet &src)
{
  if(&src == this)
    return;

  instructions.clear();

  std::map<const_targett, targett> targets_mapping;

  for(const_targett it = src.instructions.begin(); it != src.instructions.end(); ++it)
  {
    instructions.push_back(*it);
    targets_mapping[it] = std::prev(instructions.end());
  }

  for(auto &i : instructions)
  {
    for(auto &t : i.targets)
    {
      // The end of src is no instruction, and a position in another program
      // is not in the map: neither can be re-pointed.
      if(t == src.instructions.end())
        throw "copy_from: target not found";
      auto m_it = targets_mapping.find(t);
      if(m_it == targets_mapping.end())
        throw "copy_from: target not found";
      t = m_it->second;
    }
  }

  compute_incoming_edges();
  compute_target_numbers();
}

#endif
