// The three flow-insensitive points-to analyses: value_set_analysis_fit,
// value_set_analysis_fivrt and value_set_analysis_fivrnst, each over the
// domain of its program-wide value set. Each is a value_setst, so any
// client of that query can use one in place of the flow-sensitive
// analysis, and a flow-insensitive analysis whose engine computes the one
// state of the whole program.
//
// Before the work list runs, the state gets an entry for every tracked
// pointer part of every global, local and parameter (tracked_pointers:
// every pointer, or only pointers to code through any number of pointer
// levels). A query sets the value set's from and to points to the queried
// instruction and evaluates there, so the range-keeping sets answer with
// the objects valid at that instruction.
//
// Guarantees: types that refer to themselves through type symbols end the
// walk over types. A local without a symbol is refused with
// "identifier X not found".
//
// Cost: the entries of each local are computed once per function; a query
// is one evaluation over the one state.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_FI_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_FI_H

#include <list>
#include <set>
#include <string>
#include <unordered_map>

#include <goto-programs/flow_insensitive_analysis.h>
#include <pointer-analysis/value_set_domain_fi.h>
#include <pointer-analysis/value_sets.h>
#include <util/std_types.h>

template <class domainT>
class value_set_analysis_fi_templatet : public value_setst,
                                        public flow_insensitive_analysist<domainT>
{
public:
  typedef flow_insensitive_analysist<domainT> baset;
  typedef typename domainT::value_sett value_sett;
  typedef typename value_sett::entryt entryt;
  typedef std::list<entryt> entry_listt;

  // Any other value tracks no pointer.
  enum tracked_pointerst : unsigned
  {
    POINTERS_ALL = 0,
    POINTERS_TO_CODE_ONLY = 1
  };

  explicit value_set_analysis_fi_templatet(const namespacet &_ns,
                                           tracked_pointerst _tracked_pointers = POINTERS_ALL)
    : baset(_ns), tracked_pointers(_tracked_pointers)
  {
  }

  tracked_pointerst tracked_pointers;

  const value_sett &value_set() const { return this->state.value_set; }

  void initialize(const goto_programt &goto_program) override
  {
    baset::initialize(goto_program);
    add_vars(goto_program);
  }

  void initialize(const goto_functionst &goto_functions) override
  {
    baset::initialize(goto_functions);
    add_vars(goto_functions);
  }

  void get_values(goto_programt::const_targett l, const exprt &expr,
                  std::list<exprt> &dest) override
  {
    value_sett &v = this->state.value_set;
    v.from_function = v.to_function = value_sett::function_numbering.number(l->function);
    v.from_location = v.to_location = l->location_number;
    v.get_value_set(expr, dest, this->ns);
  }

  // Whether a variable of this type holds a tracked pointer somewhere.
  bool check_type(const typet &type)
  {
    std::set<irep_idt> following;
    return check_type_rec(type, following);
  }

  void get_entries_rec(const irep_idt &identifier, const std::string &suffix, const typet &type,
                       entry_listt &dest)
  {
    std::set<irep_idt> following;
    get_entries_rec(identifier, suffix, type, dest, following);
  }

  void get_entries(const symbolt &symbol, entry_listt &dest)
  {
    get_entries_rec(symbol.name, "", symbol.type, dest);
  }

  void get_globals(entry_listt &dest)
  {
    const contextt *context = this->ns.get_context1();
    if(context == nullptr)
      return;
    forall_symbols(it, context->symbols)
      if(it->second.lvalue && it->second.static_lifetime)
        get_entries(it->second, dest);
  }

  void add_vars(const goto_functionst &goto_functions)
  {
    entry_listt globals;
    get_globals(globals);

    for(const auto &f : goto_functions.function_map)
    {
      // adding is idempotent: once per function with instructions is as
      // good as once per instruction
      if(f.second.body.instructions.empty())
        continue;

      std::set<irep_idt> locals;
      get_local_identifiers(f.second, locals);

      this->state.value_set.add_vars(globals);
      for(const irep_idt &identifier : locals)
      {
        entry_listt entries;
        get_entries(this->ns.lookup(identifier), entries);
        this->state.value_set.add_vars(entries);
      }
    }
  }

  void add_vars(const goto_programt &goto_program)
  {
    if(goto_program.instructions.empty())
      return;

    entry_listt globals;
    get_globals(globals);

    std::set<irep_idt> locals;
    goto_program.get_decl_identifiers(locals);

    this->state.value_set.add_vars(globals);
    for(const irep_idt &identifier : locals)
    {
      entry_listt entries;
      get_entries(this->ns.lookup(identifier), entries);
      this->state.value_set.add_vars(entries);
    }
  }

private:
  bool check_type_rec(const typet &type, std::set<irep_idt> &following)
  {
    const irep_idt &id = type.id();

    if(id == "pointer")
    {
      if(tracked_pointers == POINTERS_ALL)
        return true;
      if(tracked_pointers != POINTERS_TO_CODE_ONLY)
        return false;
      const typet *t = &type;
      while(t->id() == "pointer")
        t = &t->subtype();
      return t->id() == "code";
    }

    if(id == "struct" || id == "union")
    {
      for(const auto &component : to_struct_union_type(type).components())
        if(check_type_rec(component.type(), following))
          return true;
      return false;
    }

    if(id == "array")
      return check_type_rec(type.subtype(), following);

    if(id == "symbol")
    {
      const irep_idt &name = type.get(QUORVEL_ID("identifier"));
      if(!following.insert(name).second)
        return false;
      const bool result = check_type_rec(this->ns.follow(type), following);
      following.erase(name);
      return result;
    }

    return false;
  }

  void get_entries_rec(const irep_idt &identifier, const std::string &suffix, const typet &type,
                       entry_listt &dest, std::set<irep_idt> &following)
  {
    // a type that contains itself holds no further parts
    const bool is_symbol = type.id() == "symbol";
    const irep_idt name = is_symbol ? type.get(QUORVEL_ID("identifier")) : irep_idt();
    if(is_symbol && !following.insert(name).second)
      return;

    const typet &t = this->ns.follow(type);

    if(t.id() == "struct" || t.id() == "union")
    {
      for(const auto &component : to_struct_union_type(t).components())
        get_entries_rec(identifier, suffix + "." + component.get_name().as_string(),
                        component.type(), dest, following);
    }
    else if(t.id() == "array")
      get_entries_rec(identifier, suffix + "[]", t.subtype(), dest, following);
    else if(check_type(t))
      dest.push_back(entryt(identifier, suffix));

    if(is_symbol)
      following.erase(name);
  }
};

class value_set_analysis_fit : public value_set_analysis_fi_templatet<value_set_domain_fit>
{
public:
  using value_set_analysis_fi_templatet::value_set_analysis_fi_templatet;
};

class value_set_analysis_fivrt : public value_set_analysis_fi_templatet<value_set_domain_fivrt>
{
public:
  using value_set_analysis_fi_templatet::value_set_analysis_fi_templatet;
};

class value_set_analysis_fivrnst
  : public value_set_analysis_fi_templatet<value_set_domain_fivrnst>
{
public:
  using value_set_analysis_fi_templatet::value_set_analysis_fi_templatet;
};

#endif
