/* maximum: 5/16 */
/* A walker starts at 1 and steps up or down with a fair coin, until it
   reaches home at 0, gets lost at 3, or has taken four steps. The
   assertion fails when it got lost.

   Up, up reaches 3 after two steps (1/4). Up, down returns to 1, and
   then up, up reaches 3 at the fourth step (1/4 * 1/4 = 1/16). Every
   other run goes home or stops. So the maximum is 1/4 + 1/16 = 5/16. */
#include "choices.h"

int main(void)
{
  int position = 1;
  int steps = 0;
  while(position > 0 && position < 3 && steps < 4)
  {
    if(__ZANTHEK_prob_biased_coin(1, 2))
      position++;
    else
      position--;
    steps++;
  }
  assert(position != 3);
  return 0;
}
