// A parse that fails inside a function definition leaves that function's
// name in the C parser, and the parser's reset keeps the name, so the
// locations of a later parse in the same process would name the function.
// A tool ends its run at the first failed parse, so there every parse
// starts outside any function; tests that parse after other tests in one
// process start the same way by calling this first.
#ifndef QUORVEL_TESTS_ANSI_C_FRESH_C_PARSER_H
#define QUORVEL_TESTS_ANSI_C_FRESH_C_PARSER_H

#include <ansi-c/ansi_c_parser.h>

inline void start_c_parser_outside_functions()
{
  ansi_c_parser.function = irep_idt();
}

#endif
