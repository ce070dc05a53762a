/* maximum: 1/3 */
/* A price of 0.5 triples with probability 1/3, and a discount of 0.25
   halves with probability 1/2. The assertion fails when price and
   discount reach 1 together, which happens exactly when the price
   triples. The compile program stores these numbers in fixed point. */
#include "choices.h"

int main(void)
{
  double price = 0.5;
  long double discount = 0.25L;
  if(__ZANTHEK_prob_biased_coin(1, 3))
    price = price * 3;
  if(__ZANTHEK_prob_biased_coin(1, 2))
    discount = discount / 2;
  assert(price + discount < 1.0);
  return 0;
}
