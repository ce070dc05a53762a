/*
 * Reports calls to functions without a body, one message per callee, placed at its earliest call.
 * A scan of the function bodies gathers the callees, leaving out built-ins, library models and
 * prelude declarations; the rest are sorted by place and printed. The result is true only if a
 * gathered name has the reserved prefix, so ordinary bodyless calls leave it false.
 */
#include <goto-programs/bodyless_calls.h>

#include <ansi-c/zanthek_library.h>
#include <goto-programs/builtin_names.h>

#include <util/std_code.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace
{
// Where a message points: the file and the line, nothing more.
locationt place_of(const locationt &location)
{
  locationt place;
  if(!location.get_file().empty())
    place.set("file", location.get_file());
  if(!location.get_line().empty())
    place.set("line", location.get_line());
  return place;
}

auto place_key(const locationt &location)
{
  return std::make_tuple(location.get_file().as_string(),
                         std::strtoul(location.get_line().c_str(), nullptr, 10));
}

bool is_library_model(const irep_idt &id)
{
  // The table has no length of its own; an entry with a null function ends it.
  for(const zanthek_library_entryt *entry = zanthek_library; entry->function != nullptr; ++entry)
    if(id == entry->function)
      return true;
  return false;
}

// Declared by the prelude that every file is parsed behind.
bool is_prelude_declaration(const symbolt &symbol)
{
  return symbol.location.get_file() == "<built-in>";
}

bool is_exempt(const irep_idt &id, const contextt &context)
{
  if(is_builtin_function(id) || is_library_model(id))
    return true;
  const auto found = context.symbols.find(id);
  return found != context.symbols.end() && is_prelude_declaration(found->second);
}

// Drops everything up to the first "::", so "c::rand" gives "rand"; an identifier without it is
// returned whole.
std::string c_name(const irep_idt &id)
{
  const std::string &text = id.as_string();
  const std::size_t colons = text.find("::");
  return colons == std::string::npos ? text : text.substr(colons + 2);
}
}

bool report_bodyless_calls(const contextt &context, const goto_functionst &functions,
                           message_handlert &handler)
{
  // Each callee with the earliest place it is called from.
  std::map<irep_idt, locationt> first_call;
  for(const auto &[caller, function] : functions.function_map)
    for(const auto &instruction : function.body.instructions)
    {
      if(!instruction.is_function_call())
        continue;
      const exprt &callee = to_code_function_call(to_code(instruction.code)).function();
      // A call through a pointer or another expression has no identifier to look up, so it is
      // skipped.
      if(callee.id() != "symbol")
        continue;
      const irep_idt &id = callee.get("identifier");
      const auto found = functions.function_map.find(id);
      // A callee absent from the map is treated like one that is listed without a body.
      if(found != functions.function_map.end() && found->second.body_available)
        continue;
      if(is_exempt(id, context))
        continue;
      const locationt place = place_of(instruction.location);
      // An existing entry is not overwritten by emplace; its place changes only when the new one
      // is strictly earlier.
      const auto [known, fresh] = first_call.emplace(id, place);
      if(!fresh && place_key(place) < place_key(known->second))
        known->second = place;
    }

  std::vector<std::pair<irep_idt, locationt>> calls(first_call.begin(), first_call.end());
  // Being stable, the sort keeps the map's order for callees first called on the same line.
  std::stable_sort(calls.begin(), calls.end(), [](const auto &a, const auto &b) {
    return place_key(a.second) < place_key(b.second);
  });

  messaget message(handler);
  bool reserved = false;
  for(const auto &[id, place] : calls)
  {
    const std::string name = c_name(id);
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    if(name.rfind("__ZANTHEK_", 0) == 0)
    {
      // The loop goes on after a reserved name, so the remaining callees are still reported.
      reserved = true;
      message.print(1, "function `" + name + "' is no built-in, and names beginning with `__ZANTHEK_' are reserved for the built-ins", -1, place);
      continue;
    }
    std::string text =
      "function `" + name + "' has no body: the adversary picks its result, and it changes nothing else";
    if(name == "rand" || name == "random" || name == "drand48")
      text += "; chance is written `__ZANTHEK_prob_uniform_int'";
    message.print(2, text, -1, place);
  }
  return reserved;
}
