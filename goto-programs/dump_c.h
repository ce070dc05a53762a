// Goto programs as a skeleton of C text: for every function with a body a
// comment with its identifier and location, its head with the parameter
// types as C, and a body in braces in which only returns and the ignored
// thread and atomic kinds leave a line. Every line end flushes the stream.
//
// Guarantees: texts from the program (identifiers, file names) written
// inside a comment never close it early: "*/" in them is written as "* /".
// What was written before a throw stays written. Cost: one pass over the
// instructions; one symbol lookup and one type print per function.
#ifndef QUORVEL_GOTO_PROGRAMS_DUMP_C_H
#define QUORVEL_GOTO_PROGRAMS_DUMP_C_H

#include <iosfwd>
#include <string>

#include <goto-programs/goto_functions.h>
#include <util/namespace.h>

// Every function with a body, in map order, except the entry function that
// the front end names "main" (the user's "c::main" is written).
void dump_c(const goto_functionst &functions, const namespacet &ns, std::ostream &out);

// One function. Throws "identifier N not found" when the namespace lacks its
// symbol and "function `N' has no code type" when the symbol's type is no
// function type, each after the function's first comment line.
void dump_c(const goto_functionst::function_mapt::value_type &entry, const namespacet &ns,
            std::ostream &out);

// One instruction at the given indent level. Throws "unexpected goto
// instruction" for the kind NO_INSTRUCTION_TYPE or a number above the last.
void dump_c(unsigned indent, const goto_programt &program,
            goto_programt::const_targett instruction, const namespacet &ns, std::ostream &out);

// The identifier without a leading "c::".
std::string convert_id(const dstring &identifier);

// Two blanks per level.
void gen_indent(unsigned n, std::ostream &out);

#endif
