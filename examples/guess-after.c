/* maximum: 1 */
/* The adversary guesses after the throw, so it can always be wrong. */
#include "choices.h"

int main(void)
{
  int x = __ZANTHEK_prob_uniform_int(1, 3);
  int g = nondet_int();
  __ZANTHEK_assume(1 <= g && g <= 3);
  assert(g != x);
  return 0;
}
