// The statements of the probabilistic choices: goto conversion writes a
// choice as the side effect `prob_coin` (a Boolean that is true with the
// probability of its one operand) or `prob_uniform` (each value of its two
// bounds alike) on the right side of an assignment, and goto binaries store
// these names. Everything that writes or reads a choice names it here.
// Cost: the first call interns the name; later calls return it.
#ifndef QUORVEL_UTIL_CHOICE_STATEMENTS_H
#define QUORVEL_UTIL_CHOICE_STATEMENTS_H

#include <util/dstring.h>

inline const dstring &prob_coin_statement()
{
  return QUORVEL_ID("prob_coin");
}

inline const dstring &prob_uniform_statement()
{
  return QUORVEL_ID("prob_uniform");
}

#endif
