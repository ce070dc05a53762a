// Expressions in tests print as C: for the life of a scope the registry
// holds the C language alone and the 32-bit data model is set; the registry
// and the configuration found before are put back afterwards, so that tests
// before and after in the same process are not affected.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_C_LANGUAGE_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_C_LANGUAGE_TEST_UTIL_H

#include <ansi-c/ansi_c_language.h>
#include <tests/language/registry_scope.h>
#include <tests/util/config_scope.h>
#include <util/config.h>

class c_language_scopet
{
public:
  c_language_scopet() { config.ansi_c.set_32(); }

private:
  config_scopet config_scope;
  language_registry_scopet registry{new_ansi_c_language};
};

#endif
