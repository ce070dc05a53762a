// Runs the dereferencing pass on arbitrary bytes: the first byte chooses
// the options (bit 0 "pointer-check", bit 1 "bounds-check", bit 2
// "simplify", bit 3 checks only instead of rewriting, bit 4 the byte
// memory model with little-endian data), the rest is a goto binary. The
// points-to sets come from the flow-sensitive analysis of the program read.
// A file that does not read, or a program the analysis refuses, is no
// input for the pass. Whatever the program holds, the pass must end in a
// result or a thrown text, never in a crash, a sanitizer report, a hang or
// a leak.
#include "quiet_output.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include <goto-programs/read_goto_binary.h>
#include <language/mode.h>
#include <pointer-analysis/add_failed_symbols.h>
#include <pointer-analysis/goto_program_dereference.h>
#include <pointer-analysis/value_set_analysis.h>
#include <util/config.h>
#include <util/irep_language.h>
#include <util/message.h>
#include <util/options.h>

namespace
{
// Runs the work; a thrown text is a result.
template <class F>
bool completes(F work)
{
  try
  {
    work();
    return true;
  }
  catch(const char *)
  {
  }
  catch(const std::string &)
  {
  }
  catch(int)
  {
  }
  return false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  static null_bufft null_buffer;
  std::cerr.rdbuf(&null_buffer);
  config.ansi_c.set_32();
  // Failure messages print types in the first language.
  if(languages.empty())
    register_language(new_intrep_language);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  if(size < 1)
    return 0;

  const std::uint8_t choice = data[0];
  std::istringstream in(std::string(reinterpret_cast<const char *>(data) + 1, size - 1));
  contextt context;
  goto_functionst functions;
  null_message_handlert handler;

  if(read_bin_goto_object(in, "fuzz", context, functions, handler))
    return 0;

  config.ansi_c.endianness =
    (choice & 16) ? configt::ansi_ct::ENDIAN_LITTLE : configt::ansi_ct::ENDIAN_NONE;

  optionst options;
  options.set_option("pointer-check", (choice & 1) != 0);
  options.set_option("bounds-check", (choice & 2) != 0);
  options.set_option("simplify", (choice & 4) != 0);

  // The analysis framework stops on a called body that does not end in
  // END_FUNCTION; such programs are no input for this target.
  for(const auto &entry : functions.function_map)
  {
    const auto &body = entry.second.body.instructions;
    if(!body.empty() && !body.back().is_end_function())
      return 0;
  }

  const namespacet ns(context);
  value_set_analysist value_sets(ns);
  if(!completes([&] {
       add_failed_symbols(context);
       value_sets(functions);
     }))
    return 0;

  completes([&] {
    if(choice & 8)
      pointer_checks(functions, ns, options, value_sets);
    else
      remove_pointers(functions, context, options, value_sets);
  });

  return 0;
}
