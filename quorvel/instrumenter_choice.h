// Choosing the instrumenter of an iteration by name. Every instrumenter is
// built over the same four things (the command line, the driver's symbol
// table, the driver's message handler and the iteration's function map)
// and used through instrument(bound). Names are compared exactly, letter
// case included. Cost: a few string comparisons.
#ifndef QUORVEL_QUORVEL_INSTRUMENTER_CHOICE_H
#define QUORVEL_QUORVEL_INSTRUMENTER_CHOICE_H

#include <memory>
#include <string>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <util/cmdline.h>
#include <util/context.h>
#include <util/message.h>
#include <util/rational.h>

class quorvel_instrumentert;

// Under --templates the check of the first candidate, the bound 1, is made
// with the array instrumenter and the checker's --templates option.
bool is_templates_check(const cmdlinet &cmdline, const rationalt &bound);

// "dfs-arrays" for the bound 1 under --templates; otherwise the value of
// --instrumenter, or "dfs-functions" when it is not given.
std::string instrumenter_name(const cmdlinet &cmdline, const rationalt &bound);

// The names of the instrumenters, the default first.
const std::vector<std::string> &instrumenter_names();

// A new instrumenter of that name; null when no instrumenter has it.
std::unique_ptr<quorvel_instrumentert> make_instrumenter(const std::string &name,
                                                         const cmdlinet &cmdline,
                                                         contextt &context,
                                                         message_handlert &message_handler,
                                                         goto_functionst &functions);

#endif
