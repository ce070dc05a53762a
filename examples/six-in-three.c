/* maximum: 91/216 */
/* A die is thrown until it shows a six, at most three times; the
   program's exit status says whether a six came, and the assertion fails
   when it did.

   No six in three throws has probability (5/6)^3 = 125/216, so a six
   comes with probability 1 - 125/216 = 91/216. */
#include <stdio.h>
#include <stdlib.h>

#include "choices.h"

int main(void)
{
  int throws = 0;
  _Bool six = 0;
  while(!six && throws < 3)
  {
    six = __ZANTHEK_prob_uniform_int(1, 6) == 6;
    throws++;
  }
  int status = six ? EXIT_SUCCESS : EXIT_FAILURE;
  assert(status != EXIT_SUCCESS);
  return status;
}
