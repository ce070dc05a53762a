// Reads arbitrary bytes as a goto binary and lets the checker explore what
// reads, with a small budget of steps, states and values per choice. The
// checker must end with a verdict or a reason it cannot decide, never in a
// crash, a hang, a leak or an escaping exception.
#include "quiet_output.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <fendra/checker.h>
#include <goto-programs/read_goto_binary.h>
#include <util/message.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  contextt context;
  goto_functionst functions;
  null_message_handlert handler;
  if(read_bin_goto_object(in, "fuzz", context, functions, handler))
    return 0;
  fendra::limitst limits;
  limits.max_steps = 2000;
  limits.max_states = 2000;
  limits.max_choice_values = 64;
  std::ostringstream report;
  fendra::check_program(context, functions, limits, report);
  return 0;
}
