// goto_convert_functionst converts every function of a symbol table into a
// goto function map. The list of functions is taken before the first one is
// converted, so the temporaries added on the way are never visited. Each
// function gets a fresh converter state (temporary prefix
// "<function>::$tmp::", counter from 0, jump targets), a RETURN of a
// nondeterministic value when it returns a value and can fall off its end,
// and a final END_FUNCTION naming it; its skips are removed and it is
// numbered. When all are done, the whole map is numbered in map order with
// one counter and calls of "#inlined" functions are expanded.
//
// The entry function reports every failure through the handler and then
// throws the integer 0; a failure that came without a text of its own is
// reported with a generic one, so a partly converted map never passes for a
// success. The functions converted before a failure stay in the map.
//
// Cost: that of goto_convertt over all bodies, plus the inlining of the
// marked calls.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_CONVERT_FUNCTIONS_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_CONVERT_FUNCTIONS_H

#include <goto-programs/goto_convert_class.h>
#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/message.h>
#include <util/options.h>

class goto_convert_functionst : public goto_convertt
{
public:
  goto_convert_functionst(contextt &_context, const optionst &_options,
                          goto_functionst &_functions, message_handlert &_handler)
    : goto_convertt(_context, _options, _handler), functions(_functions)
  {
  }

  ~goto_convert_functionst() override = default;

  // Converts every function symbol (not a type, type id "code").
  void goto_convert();

  // Converts one function symbol into its map entry; a symbol without a
  // value gets an entry with its type and no body.
  void convert_function(const irep_idt &identifier);

  // Appends a RETURN of a nondeterministic value of the function's return
  // type unless the body ends in a RETURN or an unconditional GOTO.
  void add_return(goto_functionst::goto_functiont &f, const locationt &location);

  // Whether some instruction carries the label "__ZANTHEK_HIDE".
  static bool hide(const goto_programt &program);

protected:
  goto_functionst &functions;
};

// The entry function; on failure the error has been reported and the
// integer 0 is thrown.
void goto_convert(contextt &context, const optionst &options, goto_functionst &functions,
                  message_handlert &message_handler);

#endif
