#include <goto-programs/compile_c.h>

#include <ansi-c/ansi_c_language.h>
#include <goto-programs/bodyless_calls.h>
#include <goto-programs/choice_address.h>
#include <goto-programs/goto_binary_height.h>
#include <goto-programs/goto_convert_functions.h>
#include <util/irep_serialization.h>
#include <util/language_file.h>
#include <util/options.h>

#include <exception>
#include <new>
#include <string>

bool compile_c(const std::vector<std::string> &files, contextt &context,
               goto_functionst &functions, message_handlert &handler)
{
  messaget message(handler);

  language_filest language_files;
  language_files.set_message_handler(handler);
  for(const std::string &file : files)
  {
    language_filet &entry = language_files.filemap[file];
    entry.filename = file;
    // A file named twice is read once.
    if(entry.language == nullptr)
      entry.language = new_ansi_c_language();
  }

  // Each phase as one step: running out of memory ends the step with a
  // message that says what was being done to which files.
  std::string named;
  for(const auto &entry : language_files.filemap)
    named += (named.empty() ? "`" : ", `") + entry.first + "'";
  const auto step = [&](const std::string &doing, const auto &run) {
    try
    {
      return run();
    }
    catch(const std::bad_alloc &)
    {
      // what the phase built is dropped first: the message needs memory too
      language_files.clear();
      message.print(1, "out of memory while " + doing);
      return true;
    }
  };

  if(step("parsing " + named, [&] { return language_files.parse(); }) ||
     step("type-checking " + named, [&] { return language_files.typecheck(context); }) ||
     step("adding the library models and the entry function to " + named,
          [&] { return language_files.final(context); }))
    return true;

  if(refuse_choice_addresses(context, handler))
    return true;

  optionst options;
  options.set_option("assertions", true);
  try
  {
    if(step("converting " + named + " into goto programs", [&] {
         goto_convert(context, options, functions, handler);
         return false;
       }))
      return true;
  }
  catch(int)
  {
    // The conversion has reported the error already.
    return true;
  }
  catch(const std::string &text)
  {
    message.print(1, text);
    return true;
  }
  catch(const char *text)
  {
    message.print(1, text);
    return true;
  }
  catch(const std::exception &e)
  {
    message.print(1, e.what());
    return true;
  }

  if(report_bodyless_calls(context, functions, handler))
    return true;

  // What the goto-binary reader would refuse is refused here, with the
  // place it comes from.
  too_high_treet too_high;
  bool is_too_high = false;
  if(step("checking the trees of " + named,
          [&] {
            is_too_high =
              find_too_high_tree(context, functions, irep_serializationt::max_height, too_high);
            return false;
          }))
    return true;
  if(is_too_high)
  {
    message.print(1,
                  "expression nested too deeply for a goto binary (" +
                    std::to_string(too_high.height) + " levels of tree, at most " +
                    std::to_string(irep_serializationt::max_height) + ")",
                  -1, too_high.location);
    return true;
  }
  return false;
}
