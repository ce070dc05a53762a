/* maximum: 1/4 */
/* Two fair coins; both heads fails: 1/2 * 1/2. */
#include "choices.h"

int main(void)
{
  _Bool a = __ZANTHEK_prob_biased_coin(1, 2);
  _Bool b = __ZANTHEK_prob_biased_coin(1, 2);
  assert(!(a && b));
  return 0;
}
