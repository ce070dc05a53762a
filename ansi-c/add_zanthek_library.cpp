#include <ansi-c/add_zanthek_library.h>

#include <sstream>

#include <util/config.h>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/zanthek_library.h>

namespace
{
const char module[] = "<built-in-library>";

std::string header_lines()
{
  std::string text = "#line 1 \"<builtin-library>\"\n"
                     "#undef inline\n"
                     "void __ZANTHEK_atomic_begin();\n"
                     "void __ZANTHEK_atomic_end();\n";

  switch(config.ansi_c.target)
  {
  case configt::ansi_ct::TARGET_I386_LINUX:
    // The C library's read-write lock has no field named __lock; the models
    // keep their lock state in the writer count, which starts at zero.
    text += "#define __ZANTHEK_mutex_lock_field(a) ((a).__data.__lock)\n"
            "#define __ZANTHEK_rwlock_field(a) ((a).__data.__writers)\n";
    break;
  case configt::ansi_ct::TARGET_I386_MACOS:
  case configt::ansi_ct::TARGET_PPC_MACOS:
    text += "#define __ZANTHEK_mutex_lock_field(a) ((a).__opaque[0])\n"
            "#define __ZANTHEK_rwlock_field(a) ((a).__opaque[0])\n";
    break;
  default:
    break;
  }

  if(config.ansi_c.use_string_abstraction)
    text += "#define __ZANTHEK_STRING_ABSTRACTION\n";

  return text;
}
}

std::string zanthek_library_text(const contextt &context)
{
  std::string models;
  for(const zanthek_library_entryt *entry = zanthek_library; entry->function != nullptr; entry++)
  {
    const auto symbol = context.symbols.find(entry->function);
    if(symbol != context.symbols.end() && symbol->second.value.is_nil())
    {
      models += entry->model;
      models += '\n';
    }
  }

  if(models.empty())
    return models;
  return header_lines() + models;
}

bool add_zanthek_library(contextt &context, message_handlert &message_handler)
{
  if(!config.ansi_c.library)
    return false;

  const std::string text = zanthek_library_text(context);
  if(text.empty())
    return false;

  // Each stage has reported its own errors; a later stage would only add
  // confusing ones about what the failed stage left behind.
  // The models are linked straight into the program's table: a table of
  // their own in between would only be one more link, into an empty table.
  std::istringstream in(text);
  ansi_c_languaget language;
  const bool failed =
    language.parse(in, "", message_handler) || language.typecheck(context, module, message_handler);
  if(!failed)
    return false;

  messaget message(message_handler);
  message.print(1, "failed to compile the built-in library models");
  return true;
}
