/* maximum: 1/2 */
/* Two fair coins; each head lets a helper add one to a counter through a
   pointer. The assertion fails on exactly one head: 2 * 1/2 * 1/2. The
   helper is first called after a choice, so its parameter has no value yet
   where the state is saved at that choice. */
#include "choices.h"

static void add(int *counter, int amount)
{
  *counter += amount;
}

int main(void)
{
  int heads = 0;
  if(__ZANTHEK_prob_biased_coin(1, 2))
    add(&heads, 1);
  if(__ZANTHEK_prob_biased_coin(1, 2))
    add(&heads, 1);
  assert(heads != 1);
  return 0;
}
