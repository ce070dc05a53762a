/*
 * Base answer for procedures without cores: being called fails an assertion.
 */
#include <util/decision_procedure.h>

#include <util/invariant.h>

bool decision_proceduret::in_core(const exprt &)
{
  QUORVEL_ASSERT(false);
}
