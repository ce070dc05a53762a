// The entry points of goto conversion: one statement tree, or the value of
// the symbol "main", into a goto program. Every error is reported through
// the handler with its location; when any was reported the entry point
// throws the integer 0, and dest keeps what was produced before.
// Cost: that of goto_convertt (goto_convert_class.h).
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_CONVERT_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_CONVERT_H

#include <functional>

#include <goto-programs/goto_convert_class.h>
#include <goto-programs/goto_program.h>
#include <util/context.h>
#include <util/message.h>
#include <util/message_stream.h>
#include <util/options.h>
#include <util/std_code.h>

void goto_convert(const codet &code, contextt &context, const optionst &options,
                  goto_programt &dest, message_handlert &message_handler);

// Runs one step of a conversion and reports what it throws (a text written
// into the converter's message text, a C string, a std::string) as an error
// at the saved location; a failure without any text is reported as "goto
// conversion failed". Throws the integer 0 when any error was reported,
// during the step or before.
void goto_convert_reporting(message_streamt &converter, const std::function<void()> &step);

// Throws the C string "failed to find main symbol" (not reported) when the
// table has no "main".
void goto_convert(contextt &context, const optionst &options, goto_programt &dest,
                  message_handlert &message_handler);

#endif
