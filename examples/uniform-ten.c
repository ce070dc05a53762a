/* maximum: 3/10 */
/* One of 0..9; the three values 7, 8 and 9 fail. */
#include "choices.h"

int main(void)
{
  int u = __ZANTHEK_prob_uniform_int(0, 9);
  assert(u < 7);
  return 0;
}
