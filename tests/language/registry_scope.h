// For the life of a scope the process-wide language registry holds exactly
// the given languages, in the given order; the entries it held before are
// put back when the scope ends. Tests that print through the first
// registered language, or look languages up by mode or file name, so see
// the same registry whatever ran before them in the process, and leave it
// as they found it.
//
//   language_registry_scopet registry{new_ansi_c_language, new_intrep_language};
#ifndef QUORVEL_TESTS_LANGUAGE_REGISTRY_SCOPE_H
#define QUORVEL_TESTS_LANGUAGE_REGISTRY_SCOPE_H

#include <initializer_list>
#include <list>

#include <language/mode.h>

class language_registry_scopet
{
public:
  explicit language_registry_scopet(std::initializer_list<language_factoryt> factories = {})
  {
    saved.swap(languages);
    for(language_factoryt factory : factories)
      register_language(factory);
  }

  ~language_registry_scopet() { languages.swap(saved); }

  language_registry_scopet(const language_registry_scopet &) = delete;
  language_registry_scopet &operator=(const language_registry_scopet &) = delete;

private:
  std::list<language_entryt> saved;
};

#endif
