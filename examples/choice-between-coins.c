/* maximum: 1/2 */
/* The adversary picks which coin is thrown; the fair one fails more
   often (1/2 against 1/3). */
#include "choices.h"

int main(void)
{
  _Bool x;
  if(nondet_bool())
    x = __ZANTHEK_prob_biased_coin(1, 3);
  else
    x = __ZANTHEK_prob_biased_coin(1, 2);
  assert(!x);
  return 0;
}
