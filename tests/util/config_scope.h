// Puts the process-wide configuration back, when the scope ends, as it was
// when the scope began, so that a test that sets a data model or other
// options leaves none of them to the tests after it.
#ifndef QUORVEL_TESTS_UTIL_CONFIG_SCOPE_H
#define QUORVEL_TESTS_UTIL_CONFIG_SCOPE_H

#include <util/config.h>

class config_scopet
{
public:
  config_scopet() : saved(config) {}
  ~config_scopet() { config = saved; }

  config_scopet(const config_scopet &) = delete;
  config_scopet &operator=(const config_scopet &) = delete;

private:
  configt saved;
};

#endif
