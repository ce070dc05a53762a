/* maximum: 1/8 */
/* Three fair coins thrown in a loop; three heads fail: (1/2)^3. */
#include "choices.h"

int main(void)
{
  int heads = 0;
  for(int i = 0; i < 3; i++)
    if(__ZANTHEK_prob_biased_coin(1, 2))
      heads++;
  assert(heads < 3);
  return 0;
}
