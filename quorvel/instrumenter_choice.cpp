/*
 * Turns the command line and the current bound into an instrumenter's name, and a name into a new
 * object. One table of names and builders serves both the list of names and the construction, so
 * an entry added there appears in both. Choosing a name does not check it; an unknown one shows up
 * only when make_instrumenter returns null.
 */
#include <quorvel/instrumenter_choice.h>

#include <quorvel/array_dfs_instrumenter.h>
#include <quorvel/func_dfs_instrumenter.h>
#include <quorvel/loop_instrumenter.h>
#include <quorvel/pr_instrumenter.h>

namespace
{
using factoryt = std::unique_ptr<quorvel_instrumentert> (*)(const cmdlinet &, contextt &,
                                                            message_handlert &, goto_functionst &);

// Gives every concrete class the same function signature, so that the table can hold plain
// function pointers; the caller owns the result through the base type.
template <class instrumentert>
std::unique_ptr<quorvel_instrumentert> build(const cmdlinet &cmdline, contextt &context,
                                             message_handlert &message_handler,
                                             goto_functionst &functions)
{
  return std::make_unique<instrumentert>(cmdline, context, message_handler, functions);
}

const char default_name[] = "dfs-functions";
const char templates_name[] = "dfs-arrays";

// Every instrumenter by its name, the default first.
const struct
{
  const char *name;
  factoryt build;
} instrumenters[] = {
  {default_name, build<func_dfs_instrumentert>},
  {templates_name, build<array_dfs_instrumentert>},
  {"pr", build<pr_instrumentert>},
  {"loop", build<loop_instrumentert>},
};
}

// Both conditions must hold: a bound of 1/2 under --templates still goes by --instrumenter.
bool is_templates_check(const cmdlinet &cmdline, const rationalt &bound)
{
  return bound == rationalt(1) && cmdline.isset("templates");
}

std::string instrumenter_name(const cmdlinet &cmdline, const rationalt &bound)
{
  // The first candidate under --templates is 1, and its check runs the
  // array instrumenter whatever else was asked for.
  if(is_templates_check(cmdline, bound))
    return templates_name;

  const char *name = cmdline.getval("instrumenter");
  return name != nullptr ? name : default_name;
}

const std::vector<std::string> &instrumenter_names()
{
  // Filled on the first call and kept until the program ends, so the returned reference stays
  // valid and the order is the table's.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for(const auto &instrumenter : instrumenters)
      all.push_back(instrumenter.name);
    return all;
  }();
  return names;
}

std::unique_ptr<quorvel_instrumentert> make_instrumenter(const std::string &name,
                                                         const cmdlinet &cmdline,
                                                         contextt &context,
                                                         message_handlert &message_handler,
                                                         goto_functionst &functions)
{
  for(const auto &instrumenter : instrumenters)
    if(name == instrumenter.name)
      return instrumenter.build(cmdline, context, message_handler, functions);
  return nullptr;
}
