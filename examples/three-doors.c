/* maximum: 2/3 */
/* A car is behind one of three doors, each equally likely. The player
   picks a door; the host opens another door without the car (a fair coin
   decides when he has two to choose from); the player then stays or
   switches to the remaining door. The assertion fails when the player
   wins the car.

   The adversary plays the player but decides before the car is placed,
   as a player who cannot see behind the doors must. Staying wins when the
   first pick was right (1/3); switching wins when it was wrong (2/3). So
   the maximum is 2/3. */
#include "choices.h"

/* The door the host opens: neither the player's nor the car's. */
int host_opens(int car, int pick)
{
  if(car != pick)
    return 6 - car - pick;
  int first = pick == 1 ? 2 : 1;
  int second = 6 - pick - first;
  return __ZANTHEK_prob_biased_coin(1, 2) ? first : second;
}

int main(void)
{
  int pick = nondet_int();
  __ZANTHEK_assume(1 <= pick && pick <= 3);
  _Bool switches = nondet_bool();

  int car = __ZANTHEK_prob_uniform_int(1, 3);
  int opened = host_opens(car, pick);
  if(switches)
    pick = 6 - pick - opened;
  assert(pick != car);
  return 0;
}
