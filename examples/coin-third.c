/* maximum: 1/3 */
/* A coin that shows heads once in three throws; heads fails. */
#include "choices.h"

int main(void)
{
  _Bool heads = __ZANTHEK_prob_biased_coin(1, 3);
  assert(!heads);
  return 0;
}
