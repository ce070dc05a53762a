#include <goto-programs/choice_address.h>

#include <goto-programs/builtin_names.h>

#include <util/expr.h>
#include <util/location.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace
{
struct taken_addresst
{
  locationt location;
  irep_idt name;
  bool choice = true; // else a built-in that asserts, assumes or ends the run
};

// A choice by the name `id`: a built-in one, not a nondet_ function that
// the program defines (calls of which run its body).
bool names_choice(const irep_idt &id, const contextt &context)
{
  if(!is_builtin_choice(id))
    return false;
  const auto symbol = context.symbols.find(id);
  return symbol == context.symbols.end() || !is_defined_nondet(symbol->second);
}

// Trees can be thousands of levels deep: the walk keeps its own stack.
void find_taken_addresses(const exprt &root, const contextt &context,
                          std::vector<taken_addresst> &found)
{
  std::vector<const exprt *> pending{&root};
  while(!pending.empty())
  {
    const exprt &expr = *pending.back();
    pending.pop_back();
    if(expr.id() == "address_of" && expr.operands().size() == 1 && expr.op0().id() == "symbol")
    {
      const irep_idt &id = expr.op0().get("identifier");
      const bool check_or_end = is_builtin_check_or_end(id);
      if(check_or_end || names_choice(id, context))
      {
        found.push_back({expr.find_location(), id, !check_or_end});
        continue;
      }
    }
    for(const exprt &op : expr.operands())
      pending.push_back(&op);
  }
}

unsigned long number(const irep_idt &text)
{
  return std::strtoul(text.c_str(), nullptr, 10);
}
}

bool refuse_choice_addresses(const contextt &context, message_handlert &handler)
{
  std::vector<taken_addresst> found;
  forall_symbols(it, context.symbols)
    if(!it->second.is_type && it->second.value.is_not_nil())
      find_taken_addresses(it->second.value, context, found);

  // The table's order is no order of the source.
  const auto key = [](const taken_addresst &t) {
    return std::make_tuple(t.location.get_file().as_string(), number(t.location.get_line()),
                           number(t.location.get_column()), t.name.as_string());
  };
  std::stable_sort(found.begin(), found.end(), [&key](const taken_addresst &a,
                                                      const taken_addresst &b) {
    return key(a) < key(b);
  });

  // An initialised object holds its initial value twice, in its symbol and
  // in its declaration: one report per place.
  found.erase(std::unique(found.begin(), found.end(),
                          [](const taken_addresst &a, const taken_addresst &b) {
                            return a.name == b.name && a.location == b.location;
                          }),
              found.end());

  messaget message(handler);
  for(const taken_addresst &taken : found)
  {
    const std::string name = taken.name.as_string().substr(taken.name.as_string().find("::") + 2);
    message.print(1,
                  taken.choice ? "the address of the built-in choice `" + name +
                                   "' is taken; a choice is made only where it is called by "
                                   "its name"
                               : "the address of the built-in `" + name +
                                   "' is taken; it asserts, assumes or ends a run only where "
                                   "it is called by its name",
                  -1, taken.location);
  }
  return !found.empty();
}
