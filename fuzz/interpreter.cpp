// Runs the interactive interpreter on arbitrary bytes: a goto binary,
// followed by the lines of the dialogue (each line one step, q to stop).
// The dialogue's output goes nowhere. A file that does not read is no input
// for the interpreter. Whatever the program and the lines, the run must end
// in done or a thrown text (a C string, a std::string or the integer 0), never in a crash,
// a sanitizer report, a hang, a leak or a memory blow-up.
#include "quiet_output.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include <goto-programs/interpreter.h>
#include <goto-programs/read_goto_binary.h>
#include <language/mode.h>
#include <util/config.h>
#include <util/irep_language.h>
#include <util/message.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // The printers and readers complain on standard error.
  static null_bufft null_buffer;
  std::cerr.rdbuf(&null_buffer);
  config.ansi_c.set_32();
  // Instructions and failure lines print as trees: this target tests the
  // interpreter, not a printer (the seeds' symbols have no mode, so they
  // print in this first language; other modes end the run with a text).
  if(languages.empty())
    register_language(new_intrep_language);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  contextt context;
  goto_functionst functions;
  null_message_handlert handler;

  if(read_bin_goto_object(in, "fuzz", context, functions, handler))
    return 0;

  null_bufft null_buffer;
  std::ostream out(&null_buffer);
  try
  {
    interpreter(context, functions, in, out);
  }
  catch(const char *)
  {
  }
  catch(const std::string &)
  {
  }
  catch(int)
  {
    // the project's third form of failure, after its message
  }

  return 0;
}
