// The process-wide registry of languages. Each entry keeps a language's
// factory with the mode (its `id`) and the file-name extensions it had at
// registration; lookups walk the entries in registration order, so the
// first registration of a mode or an extension wins. Every lookup hands the
// caller a fresh language object, which the caller deletes. The registry
// starts empty and only grows.
#ifndef QUORVEL_LANGUAGE_MODE_H
#define QUORVEL_LANGUAGE_MODE_H

#include <list>
#include <set>
#include <string>

#include <util/dstring.h>
#include <util/language.h>

typedef languaget *(*language_factoryt)();

struct language_entryt
{
  language_factoryt factory;
  std::set<std::string> extensions;
  irep_idt mode;
};

extern std::list<language_entryt> languages;

// Makes one object to read its id and extensions, then deletes it.
void register_language(language_factoryt factory);

// A new object of the first language with that mode; null when none has it.
languaget *get_language_from_mode(const irep_idt &mode);

// A new object of the first language that claims the extension after the
// last '.' of the name (case-sensitive); null when there is none.
languaget *get_language_from_filename(const std::string &filename);

// A new object of the first registered language. The registry must not be
// empty.
languaget *get_default_language();

#endif
