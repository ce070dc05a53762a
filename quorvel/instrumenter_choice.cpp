#include <quorvel/instrumenter_choice.h>

#include <quorvel/array_dfs_instrumenter.h>
#include <quorvel/func_dfs_instrumenter.h>
#include <quorvel/loop_instrumenter.h>
#include <quorvel/pr_instrumenter.h>

bool is_templates_check(const cmdlinet &cmdline, const rationalt &bound)
{
  return bound == rationalt(1) && cmdline.isset("templates");
}

std::string instrumenter_name(const cmdlinet &cmdline, const rationalt &bound)
{
  // The first candidate under --templates is 1, and its check runs the
  // array instrumenter whatever else was asked for.
  if(is_templates_check(cmdline, bound))
    return "dfs-arrays";

  const char *name = cmdline.getval("instrumenter");
  return name != nullptr ? name : "dfs-functions";
}

std::unique_ptr<quorvel_instrumentert> make_instrumenter(const std::string &name,
                                                         const cmdlinet &cmdline,
                                                         contextt &context,
                                                         message_handlert &message_handler,
                                                         goto_functionst &functions)
{
  if(name == "dfs-functions")
    return std::make_unique<func_dfs_instrumentert>(cmdline, context, message_handler,
                                                    functions);
  if(name == "dfs-arrays")
    return std::make_unique<array_dfs_instrumentert>(cmdline, context, message_handler,
                                                     functions);
  if(name == "pr")
    return std::make_unique<pr_instrumentert>(cmdline, context, message_handler, functions);
  if(name == "loop")
    return std::make_unique<loop_instrumentert>(cmdline, context, message_handler, functions);

  return nullptr;
}
