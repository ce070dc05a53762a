// Reads arbitrary bytes as a goto binary and has one of the instrumenters
// rewrite it for a bound, then writes the result. The first byte chooses
// the instrumenter (its value modulo their number, in the order of
// instrumenter_names); the rest is the goto binary. A file that does
// not read is no input for the instrumenters. Whatever the program holds,
// the instrumenter must end in a result or in a failure the driver reports
// (a failure result, or a thrown text), never in a crash, a sanitizer
// report, a hang or a leak.
#include "quiet_output.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <language/mode.h>
#include <quorvel/cmdline_options.h>
#include <quorvel/instrumenter_choice.h>
#include <quorvel/quorvel_instrumenter.h>
#include <util/cmdline.h>
#include <util/irep_language.h>
#include <util/message.h>

namespace
{
const cmdlinet &command_line()
{
  static cmdlinet cmdline = [] {
    cmdlinet parsed;
    const char *argv[] = {"quorvel", "input.gb"};
    parsed.parse(2, argv, "?hb:(help)" QUORVEL_OPTIONS);
    return parsed;
  }();
  return cmdline;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // The array and path instrumenters print the program they make, and the
  // readers complain on standard error: neither may flood the fuzzer.
  static null_bufft null_buffer;
  std::cout.rdbuf(&null_buffer);
  std::cerr.rdbuf(&null_buffer);
  // Printed programs need a language, as in the tool.
  if(languages.empty())
    register_language(new_intrep_language);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  if(size < 1)
    return 0;

  const std::vector<std::string> &names = instrumenter_names();
  const std::string &name = names[data[0] % names.size()];
  std::istringstream in(std::string(reinterpret_cast<const char *>(data) + 1, size - 1));
  contextt context;
  goto_functionst functions;
  null_message_handlert handler;

  if(read_bin_goto_object(in, "fuzz", context, functions, handler))
    return 0;

  try
  {
    std::unique_ptr<quorvel_instrumentert> instrumenter =
      make_instrumenter(name, command_line(), context, handler, functions);
    rationalt bound(1, 2);
    if(instrumenter->instrument(bound))
      return 0;
    instrumenter.reset();

    std::ostringstream out;
    write_goto_binary(out, context, functions, 2);
  }
  catch(...)
  {
    // What the driver reports as a failed iteration; anything else is
    // thrown on and ends the run as a crash.
    failure_text(std::current_exception());
  }

  return 0;
}
