// Finding the symbol of a module (a symbol whose type has the id "module")
// in a symbol table, by its base name or, when no name is given, the only
// module of the table. A failure reports one error through a message stream
// of its own over the given handler and then throws the integer 0. Cost:
// one walk of the base-name index, or of the whole table without a name.
#ifndef QUORVEL_UTIL_GET_MODULE_H
#define QUORVEL_UTIL_GET_MODULE_H

#include <string>

#include <util/context.h>
#include <util/message.h>

// The one module whose base name is `module` (type symbols and free
// variables do not count).
const symbolt &get_module_by_name(const contextt &context, const std::string &module,
                                  message_handlert &message_handler);

// get_module_by_name for a non-empty name; for an empty one the module with
// the base name "main" if there is one, else the table's only module, which
// is reported at level 6.
const symbolt &get_module(const contextt &context, const std::string &module,
                          message_handlert &message_handler);

#endif
