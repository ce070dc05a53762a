// Compiles C source files into a symbol table and goto functions: every file
// goes through the C language object (preprocessing with the prelude,
// parsing, type checking, linking into one table), the final phase adds the
// library models and the entry function, and whole-program conversion turns
// the function symbols into goto programs with user assertions kept.
// Nothing else runs: no passes, no instrumentation. A program that takes
// the address of a built-in choice is refused at that place (a call
// through the pointer would lose the choice). A call of a function without
// a body is warned about once per function (the adversary's result), and
// is an error for a name with the prefix reserved for the built-ins. A
// program with a tree too high for the goto-binary reader (expressions
// nested thousands deep) is refused at the source line of its deepest
// part. The configuration (data
// model, include paths, definitions, entry function) is read as set by the
// caller. Every failure is reported through the handler with the stage's own
// messages; running out of memory as "out of memory while" and what was
// being done to which files; the result is true on failure, and then the table and the
// functions hold whatever the stages had built. Costs what the front end and
// the conversion cost; the files are read once.
#ifndef QUORVEL_GOTO_PROGRAMS_COMPILE_C_H
#define QUORVEL_GOTO_PROGRAMS_COMPILE_C_H

#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/message.h>

#include <string>
#include <vector>

bool compile_c(const std::vector<std::string> &files, contextt &context,
               goto_functionst &functions, message_handlert &handler);

#endif
