#include <quorvel/instrumenter_choice.h>

#include <quorvel/func_dfs_instrumenter.h>

std::string instrumenter_name(const cmdlinet &cmdline, const rationalt &)
{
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

  return nullptr;
}
