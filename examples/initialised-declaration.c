/* maximum: 1/4 */
/* A declaration that carries its initial value: one of 0..3 hits it. */
#include "choices.h"

int main(void)
{
  int k = 2;
  int x = __ZANTHEK_prob_uniform_int(0, 3);
  assert(x != k);
  return 0;
}
