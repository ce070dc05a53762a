/*
 * Prepares the states of the pointer analysis, answers queries from them and prints them.
 * Initialization lets the framework create one state per instruction, then add_vars puts empty
 * entries for the globals and locals into each. Those entries come from get_entries_rec, which
 * splits a variable's type into its pointer-holding parts, with check_type deciding at the leaves.
 * Queries, convert and add_vars share state_map, keyed by instruction, so initialization has to
 * come first. The show functions choose between the framework's text and the XML tree built by
 * convert.
 */
#include <pointer-analysis/value_set_analysis.h>

#include <iostream>
#include <set>
#include <unordered_map>

#include <util/xml_irep.h>

value_set_analysist::~value_set_analysist() = default;

void value_set_analysist::get_values(goto_programt::const_targett l, const exprt &expr,
                                     std::list<exprt> &dest)
{
  // find is used rather than operator[], so a query at an unknown instruction fails instead of
  // adding an empty state.
  state_mapt::const_iterator it = state_map.find(l);
  if(it == state_map.end())
    throw "failed to find state";

  it->second.points_to.get_value_set(expr, dest, ns);
}

void value_set_analysist::initialize(const goto_programt &goto_program)
{
  // The framework goes first because add_vars looks up a state for each instruction and throws
  // when there is none.
  static_analysist<value_set_domaint>::initialize(goto_program);
  add_vars(goto_program);
}

void value_set_analysist::initialize(const goto_functionst &goto_functions)
{
  static_analysist<value_set_domaint>::initialize(goto_functions);
  add_vars(goto_functions);
}

void value_set_analysist::add_vars(const goto_functionst &goto_functions)
{
  std::list<value_sett::entryt> globals;
  get_globals(globals);

  for(const auto &f : goto_functions.function_map)
  {
    std::set<irep_idt> locals;
    get_local_identifiers(f.second, locals);

    // The entries of the locals do not depend on the instruction: they are
    // computed at the function's first instruction and reused.
    std::list<value_sett::entryt> local_entries;
    // Set at the end of the first pass, so a function with 100 instructions and 3 locals calls
    // get_entries 3 times, not 300.
    bool locals_done = false;

    for(goto_programt::const_targett i = f.second.body.instructions.begin();
        i != f.second.body.instructions.end(); ++i)
    {
      state_mapt::iterator s_it = state_map.find(i);
      if(s_it == state_map.end())
        throw "failed to find state";

      value_sett &value_set = s_it->second.points_to;

      // Each state needs the entries up front: value_sett::make_union skips an incoming entry that
      // is missing here unless it is a dynamic object or the return value, so objects of a
      // variable without an entry would be lost in the join.
      value_set.add_vars(globals);

      if(locals_done)
      {
        value_set.add_vars(local_entries);
        continue;
      }

      for(const irep_idt &identifier : locals)
      {
        const symbolt &symbol = ns.lookup(identifier);

        std::list<value_sett::entryt> entries;
        get_entries(symbol, entries);
        value_set.add_vars(entries);

        // splice moves the nodes and leaves entries empty, so it has to follow the add_vars call
        // that reads them.
        local_entries.splice(local_entries.end(), entries);
      }

      locals_done = true;
    }
  }
}

void value_set_analysist::add_vars(const goto_programt &goto_program)
{
  std::list<value_sett::entryt> globals;
  get_globals(globals);

  std::set<irep_idt> locals;
  goto_program.get_decl_identifiers(locals);

  // Filled while the first instruction is handled; later instructions find each local here and
  // skip the symbol lookup and the walk over its type.
  std::unordered_map<irep_idt, std::list<value_sett::entryt>> entry_cache;

  for(goto_programt::const_targett i = goto_program.instructions.begin();
      i != goto_program.instructions.end(); ++i)
  {
    state_mapt::iterator s_it = state_map.find(i);
    if(s_it == state_map.end())
      throw "failed to find state";

    value_sett &value_set = s_it->second.points_to;

    value_set.add_vars(globals);

    for(const irep_idt &identifier : locals)
    {
      auto c_it = entry_cache.find(identifier);

      if(c_it == entry_cache.end())
      {
        const symbolt &symbol = ns.lookup(identifier);

        std::list<value_sett::entryt> entries;
        get_entries(symbol, entries);
        c_it = entry_cache.emplace(identifier, std::move(entries)).first;
      }

      value_set.add_vars(c_it->second);
    }
  }
}

void value_set_analysist::get_entries(const symbolt &symbol, std::list<value_sett::entryt> &dest)
{
  get_entries_rec(symbol.name, "", symbol.type, dest);
}

void value_set_analysist::get_entries_rec(const irep_idt &identifier, const std::string &suffix,
                                          const typet &type, std::list<value_sett::entryt> &dest)
{
  // Type symbols are resolved first, so the tests below see the actual struct, union or array.
  const typet &t = ns.follow(type);

  if(t.id() == "struct" || t.id() == "union")
  {
    const struct_union_typet &struct_type = static_cast<const struct_union_typet &>(t);

    // The suffix grows from the outside in: for s declared as an array of struct { int n; T *next;
    // }, the walk reaches "[]", then "[].n", which is dropped, and "[].next", which becomes the
    // one entry. Pointers are not followed, so a list node pointing to its own type ends the walk.
    for(const auto &component : struct_type.components())
      get_entries_rec(identifier, suffix + "." + component.get_name().as_string(),
                      component.type(), dest);
  }
  else if(t.id() == "array")
  {
    // all elements share one entry
    get_entries_rec(identifier, suffix + "[]", t.subtype(), dest);
  }
  else if(check_type(t))
    dest.push_back(value_sett::entryt(identifier, suffix));
}

void value_set_analysist::get_globals(std::list<value_sett::entryt> &dest)
{
  const contextt *context = ns.get_context1();
  // Without a first symbol table there are no globals to list, and only locals are tracked.
  if(context == nullptr)
    return;

  forall_symbols(it, context->symbols)
    if(it->second.lvalue && it->second.static_lifetime)
      get_entries(it->second, dest);
}

// A struct or union counts as soon as one component does, and an empty one does not. The target of
// a pointer is not examined, which ends the recursion for types that refer to themselves through a
// pointer.
bool value_set_analysist::check_type(const typet &type)
{
  if(type.id() == "pointer")
    return true;

  if(type.id() == "struct" || type.id() == "union")
  {
    const struct_union_typet &struct_type = static_cast<const struct_union_typet &>(type);

    for(const auto &component : struct_type.components())
      if(check_type(component.type()))
        return true;

    return false;
  }

  if(type.id() == "array")
    return check_type(type.subtype());

  if(type.id() == "symbol")
    return check_type(ns.follow(type));

  return false;
}

void value_set_analysist::convert(const goto_programt &goto_program, const irep_idt &,
                                  xmlt &dest) const
{
  for(goto_programt::const_targett i = goto_program.instructions.begin();
      i != goto_program.instructions.end(); ++i)
  {
    const locationt &location = i->location;

    // Skipped before the state lookup, so an instruction without a source file produces no element
    // and cannot raise the missing-state error.
    if(location.is_nil() || location.get_file().empty())
      continue;

    state_mapt::const_iterator s_it = state_map.find(i);
    if(s_it == state_map.end())
      throw "failed to find state";

    xmlt &instruction = dest.new_element("instruction");

    // The call below needs its leading :: because the member convert hides the free functions of
    // that name inside this class.
    xmlt &location_xml = instruction.new_element("location");
    ::convert(location, location_xml);

    for(const auto &entry : s_it->second.points_to.entry_map)
    {
      xmlt &variable = instruction.new_element("variable");
      // The key already joins identifier and suffix, so each part of a variable is listed
      // separately; the objects it may point to are not written.
      variable.new_element("identifier").data = entry.first.as_string();
    }
  }
}

void convert(const goto_functionst &goto_functions, const value_set_analysist &value_set_analysis,
             xmlt &dest)
{
  // Anything dest held before is discarded, so a tree cannot be built up over several calls.
  dest = xmlt();
  dest.name = "value_set_analysis";

  for(const auto &f : goto_functions.function_map)
  {
    xmlt &function = dest.new_element("function");
    function.new_element("identifier").data = xmlt::escape(f.first.as_string());
    value_set_analysis.convert(f.second.body, f.first, function);
  }
}

void convert(const goto_programt &goto_program, const value_set_analysist &value_set_analysis,
             xmlt &dest)
{
  dest = xmlt();
  dest.name = "value_set_analysis";

  xmlt &program = dest.new_element("program");
  value_set_analysis.convert(goto_program, "", program);
}

void show_value_sets(ui_message_handlert::uit ui, const goto_programt &goto_program,
                     const value_set_analysist &value_set_analysis)
{
  switch(ui)
  {
  case ui_message_handlert::UI_PLAIN:
    value_set_analysis.output(goto_program, "", std::cout);
    break;

  case ui_message_handlert::UI_XML:
  {
    // The whole tree is built before printing starts, so an error thrown by convert leaves no
    // partial XML on the output.
    xmlt xml;
    convert(goto_program, value_set_analysis, xml);
    xml.output(std::cout, 0);
    std::cout << std::endl;
    break;
  }

  default:
    break;
  }
}

void show_value_sets(ui_message_handlert::uit ui, const goto_functionst &goto_functions,
                     const value_set_analysist &value_set_analysis)
{
  switch(ui)
  {
  case ui_message_handlert::UI_PLAIN:
    value_set_analysis.output(goto_functions, std::cout);
    break;

  case ui_message_handlert::UI_XML:
  {
    xmlt xml;
    convert(goto_functions, value_set_analysis, xml);
    xml.output(std::cout, 0);
    std::cout << std::endl;
    break;
  }

  default:
    break;
  }
}
