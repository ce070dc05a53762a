/* maximum: 1/6 */
/* The adversary names a total before two dice are thrown. The best total
   is 7, thrown in 6 of the 36 equally likely outcomes. */
#include "choices.h"

int main(void)
{
  int t = nondet_int();
  __ZANTHEK_assume(2 <= t && t <= 12);
  int d1 = __ZANTHEK_prob_uniform_int(1, 6);
  int d2 = __ZANTHEK_prob_uniform_int(1, 6);
  assert(d1 + d2 != t);
  return 0;
}
