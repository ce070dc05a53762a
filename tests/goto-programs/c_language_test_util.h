// Expressions in tests print as C: the C language is registered for the
// life of a scope when the registry does not hold it yet, and removed
// again afterwards, so that tests of other languages in the same process
// are not affected. The 32-bit data model is set.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_C_LANGUAGE_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_C_LANGUAGE_TEST_UTIL_H

#include <memory>

#include <ansi-c/ansi_c_language.h>
#include <language/mode.h>
#include <util/config.h>

class c_language_scopet
{
public:
  c_language_scopet()
  {
    config.ansi_c.set_32();
    std::unique_ptr<languaget> c_language(get_language_from_mode("C"));
    if(c_language == nullptr)
    {
      register_language(new_ansi_c_language);
      registered = true;
    }
  }

  ~c_language_scopet()
  {
    if(registered)
      languages.pop_back();
  }

  c_language_scopet(const c_language_scopet &) = delete;
  c_language_scopet &operator=(const c_language_scopet &) = delete;

private:
  bool registered = false;
};

#endif
