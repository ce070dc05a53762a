// String abstraction: every char buffer, char pointer and string constant
// that a program uses as a string gets an abstraction record {is_zero,
// length, size} beside it - a record for a buffer or a constant, an array
// of records for an array of buffers, a pointer to a record for a pointer.
// The string predicates ("is_zero_string", "zero_string_length",
// "buffer_size") become reads and writes of record fields, and assignments
// that keep the records up to date are added after char and pointer
// assignments, before calls (argument binding) and after declarations.
// Initialising assignments of static records go in front of the program,
// or of the function "main".
//
// Guarantees: programs compiled from valid C are abstracted without error
// (calls through function pointers bind nothing); a malformed tree from a
// goto binary throws a text, never stops the program. Code inserted in
// front of a call takes the call's place, so jumps to the call run it. An
// overwritten character in a tracked buffer leaves the record unknown where
// the terminator may have been hit, never stale. Errors are thrown and not
// caught: what was inserted before stays.
//
// Cost: one walk over the instructions, two when local buffers or pointers
// got records, plus a symbol lookup per abstracted variable.
#ifndef QUORVEL_GOTO_PROGRAMS_STRING_ABSTRACTION_H
#define QUORVEL_GOTO_PROGRAMS_STRING_ABSTRACTION_H

#include <map>

#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/message_stream.h>
#include <util/namespace.h>

class string_abstractiont : public message_streamt
{
public:
  string_abstractiont(contextt &_context, message_handlert &_message_handler);

  void operator()(goto_programt &dest);
  void operator()(goto_functionst &dest);

  // The fields of a record.
  typedef enum
  {
    IS_ZERO = 0,
    LENGTH = 1,
    SIZE = 2
  } whatt;

  static typet build_type(whatt what);

  // The three predicates over a pointer, as record fields; lengths and
  // sizes count from where the pointer points.
  exprt is_zero_string(const exprt &object, bool write, const locationt &location);
  exprt zero_string_length(const exprt &object, bool write, const locationt &location);
  exprt buffer_size(const exprt &object, const locationt &location);

  static bool has_string_macros(const exprt &expr);
  void replace_string_macros(exprt &expr, bool lhs, const locationt &location);

  // The record of string constants of the length of str (shared by all of
  // that length).
  exprt build_symbol_constant(const irep_idt &str);
  // The record of a char array variable (or member path, or element of an
  // array of arrays); nil when the array is not one of those.
  exprt build_symbol_buffer(const exprt &object);
  // The record pointer of a char pointer variable or member path, or nil.
  exprt build_symbol_ptr(const exprt &object);

  exprt member(const exprt &a, whatt what);
  exprt build_unknown(whatt what, bool write);
  exprt build_unknown(bool write);

  // The record pointer of a pointer expression, and one field of its
  // record.
  exprt build(const exprt &pointer, bool write);
  exprt build(const exprt &pointer, whatt what, bool write, const locationt &location);

  // lhs - b := rhs becomes lhs := rhs + b (one level).
  void move_lhs_arithmetic(exprt &lhs, exprt &rhs);

  // Integer types of the width of char, typedefs followed.
  bool is_char_type(const typet &type) const;

  const typet &get_abstraction_type() const { return abstraction_type; }
  const goto_programt &get_init_program() const { return init_program; }
  const std::map<irep_idt, irep_idt> &get_local_abstractions() const
  {
    return local_abstractions;
  }

  void abstract(goto_programt &dest);
  // Returns the position of the instruction handled (which moves behind
  // the code inserted in front of a call).
  goto_programt::targett abstract(goto_programt &dest, goto_programt::targett it);

protected:
  contextt &context;
  namespacet ns;
  typet abstraction_type;
  // assignments initialising the records of static lifetime
  goto_programt init_program;
  // local variable -> its abstraction symbol, for one program
  std::map<irep_idt, irep_idt> local_abstractions;

  void abstract_assign(goto_programt &dest, goto_programt::targett it);
  void abstract_char_assign(goto_programt &dest, goto_programt::targett it);
  void abstract_pointer_assign(goto_programt &dest, goto_programt::targett it);
  goto_programt::targett abstract_function_call(goto_programt &dest, goto_programt::targett it);

  void declare_local_abstractions(goto_programt &dest);

  // (is_zero, length, size)
  exprt record(bool is_zero, const exprt &length, const exprt &size) const;
  // The symbol of an abstraction, added to the table unless present.
  const symbolt &add_abstraction_symbol(symbolt &symbol, const exprt &init_value,
                                        bool initialise);
  void note_local(const symbolt &variable, const symbolt &abstraction);
  exprt convert(const exprt &e, const typet &type) const;
};

void string_abstraction(contextt &context, message_handlert &message_handler,
                        goto_programt &dest);

void string_abstraction(contextt &context, message_handlert &message_handler,
                        goto_functionst &dest);

#endif
