// String instrumentation: claims (property "string") around calls of C
// string and printf/scanf-family functions. Each recognised call is replaced
// by generated instructions - assertions that the strings it reads are
// zero-terminated ("is_zero_string") or that the buffers it writes are large
// enough ("buffer_size"), assignments that model its effect on buffers and
// its result - followed by a SKIP that keeps the call's location. The first
// generated instruction takes the call's position, so jumps to the call and
// its labels reach it.
//
// Guarantees: the format text and the argument lists come from the user's
// program; no format and no call makes the pass read past the text or the
// argument list. A call it cannot instrument (wrong argument count, a format
// needing more arguments than given, an unknown conversion, a malformed
// call instruction) throws a text before that call is changed; calls handled
// before it stay instrumented. The symbols the pass adds
// ("c::__strerror_buffer", "c::__strerror_buffer_size",
// "string_instrumentation::$counter") are made once per symbol table.
//
// Cost: linear in the instructions per handled call (the program is
// renumbered after every call through a symbol), plus the format text.
#ifndef QUORVEL_GOTO_PROGRAMS_STRING_INSTRUMENTATION_H
#define QUORVEL_GOTO_PROGRAMS_STRING_INSTRUMENTATION_H

#include <string>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/message_stream.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/std_code.h>

class string_instrumentationt : public message_streamt
{
public:
  string_instrumentationt(contextt &_context, message_handlert &_message_handler)
    : message_streamt(_message_handler), context(_context), ns(_context)
  {
  }

  void operator()(goto_programt &dest);
  void operator()(goto_functionst &dest);

  // "is_zero_string" (bool) over a copy of the pointer, "lhs" "1" when it
  // is to be written, "0" when read.
  exprt is_zero_string(const exprt &what, bool write = false) const;

protected:
  contextt &context;
  namespacet ns;

  void instrument(goto_programt &dest, goto_programt::targett it);
  void do_function_call(goto_programt &dest, goto_programt::targett it);

  // The handlers; each either throws before changing the call or replaces
  // it.
  void do_strchr(goto_programt &dest, goto_programt::targett it, code_function_callt &call);
  void do_strrchr(goto_programt &dest, goto_programt::targett it, code_function_callt &call);
  void do_strstr(goto_programt &dest, goto_programt::targett it, code_function_callt &call);
  void do_strtok(goto_programt &dest, goto_programt::targett it, code_function_callt &call);
  void do_strerror(goto_programt &dest, goto_programt::targett it, code_function_callt &call);
  void do_strncmp(goto_programt &dest, goto_programt::targett it, code_function_callt &call);
  void do_sprintf(goto_programt &dest, goto_programt::targett it, code_function_callt &call);
  void do_snprintf(goto_programt &dest, goto_programt::targett it, code_function_callt &call);
  void do_fscanf(goto_programt &dest, goto_programt::targett it, code_function_callt &call);

  // strchr, strrchr, strstr, strtok: zero-termination claims on the
  // leading string arguments (one comment per argument), the left side made
  // nondeterministic.
  void do_string_search(goto_programt &dest, goto_programt::targett it,
                        code_function_callt &call, const std::string &name,
                        const std::vector<std::string> &comments);

  // The read checks of a printf-like call, appended to tmp.
  void do_format_string_read(goto_programt &tmp, goto_programt::const_targett target,
                             const code_function_callt::argumentst &arguments,
                             std::size_t format_string_inx, std::size_t argument_start_inx,
                             const std::string &function_name);

  // The write model of a scanf-like call, appended to tmp.
  void do_format_string_write(goto_programt &tmp, goto_programt::const_targett target,
                              const code_function_callt::argumentst &arguments,
                              std::size_t format_string_inx, std::size_t argument_start_inx,
                              const std::string &function_name);

  // A loop giving the elements of the buffer nondeterministic values: up to
  // its size when limit is 0, elements 0 to limit inclusive otherwise.
  void invalidate_buffer(goto_programt &dest, goto_programt::const_targett target,
                         const exprt &buffer, const typet &buf_type, const mp_integer &limit);

  // An ASSERT of the condition with property "string" and the comment.
  void add_string_assertion(goto_programt &tmp, goto_programt::const_targett target,
                            const exprt &condition, const std::string &comment);

  // lhs := nondet of lhs's type, when the call assigns its value.
  void add_result_assignment(goto_programt &tmp, goto_programt::const_targett target,
                             const code_function_callt &call);

  // *pointer := nondet of the pointed-to type.
  void add_write_through(goto_programt &tmp, goto_programt::const_targett target,
                         const exprt &pointer);

  // The call becomes a SKIP; tmp's instructions go in front of it, the
  // first taking the call's position and labels.
  void replace_call(goto_programt &dest, goto_programt::targett it, goto_programt &tmp);

  // A pointer to the characters of an argument (itself, or the address of
  // element 0 of an array).
  exprt buffer_pointer(const exprt &argument) const;
  exprt buffer_size(const exprt &pointer) const;
  bool is_string_type(const typet &type) const;
  const symbolt &counter_symbol();
};

void string_instrumentation(contextt &context, message_handlert &message_handler,
                            goto_programt &dest);

void string_instrumentation(contextt &context, message_handlert &message_handler,
                            goto_functionst &dest);

#endif
