// Printing an expression or a type in the language of the symbol it belongs
// to: the symbol's mode selects the language in the registry; an empty
// identifier, a symbol that is not in the namespace and a symbol without a
// mode use the first registered language. Each call makes one language
// object and deletes it again, also when printing throws; nothing is cached.
#ifndef QUORVEL_LANGUAGE_LANGUAGE_UTIL_H
#define QUORVEL_LANGUAGE_LANGUAGE_UTIL_H

#include <string>

#include <util/dstring.h>

class exprt;
class typet;
class namespacet;

// Throw the std::string "symbol `NAME' has unknown mode 'MODE'" when the
// symbol's mode is not registered.
std::string from_expr(const namespacet &ns, const irep_idt &identifier, const exprt &expr);
std::string from_type(const namespacet &ns, const irep_idt &identifier, const typet &type);

// In the default language, over an empty symbol table.
std::string from_expr(const exprt &expr);
std::string from_type(const typet &type);

#endif
