// The entry function "main" of a linked C program: it calls the
// initialisation function "c::__ZANTHEK_initialize", whose body becomes the
// assignments of all initial values of static objects (in table order) and
// the calls of functions flagged "initialization"; then it calls the user's
// entry. A standard main with argc and argv (and envp) gets them from the
// symbols "c::argc'", "c::argv'" ("c::envp'", "c::envp_size'"), constrained
// as a program start would give them; any other configured entry gets one
// nondeterministic value per parameter.
//
// The entry is `config.entry_function` looked up by base name among the
// functions, or the default entry. Without an entry or without its body
// nothing changes; a default entry that names an object (`int main;`) is
// refused. Errors are printed at level 1 through the handler.
// Cost: one walk of the table.
#ifndef QUORVEL_ANSI_C_C_MAIN_H
#define QUORVEL_ANSI_C_C_MAIN_H

#include <string>
#include <vector>

#include <util/context.h>
#include <util/location.h>
#include <util/message.h>
#include <util/std_types.h>

// Adds "main"; true on failure. `standard_prefix` is not used.
bool c_main(contextt &context, const std::string &standard_prefix,
            const std::string &default_entry, message_handlert &message_handler);

// Fills the body of "c::__ZANTHEK_initialize" (nothing when it is missing).
void static_lifetime_init(contextt &context, const locationt &location);

// One nondeterministic value per parameter, of its type.
std::vector<exprt> build_function_environment(const code_typet::argumentst &parameters);

#endif
