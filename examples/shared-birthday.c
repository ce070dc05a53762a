/* maximum: 5/8 */
/* Three people each have one of four birthdays, all equally likely,
   kept in an array filled in a loop. The assertion fails when two of
   them share a birthday. All three differ in 4 * 3 * 2 of the 4^3 = 64
   equally likely cases, so two share one with probability
   1 - 24/64 = 5/8. */
#include "choices.h"

#define PEOPLE 3

int main(void)
{
  int birthday[PEOPLE];
  int i, j;
  for(i = 0; i < PEOPLE; i++)
    birthday[i] = __ZANTHEK_prob_uniform_int(1, 4);

  _Bool shared = 0;
  for(i = 0; i < PEOPLE; i++)
    for(j = i + 1; j < PEOPLE; j++)
      if(birthday[i] == birthday[j])
        shared = 1;
  assert(!shared);
  return 0;
}
