/* maximum: 11/27 */
/* An account opens with 1 and lives three days. Each day, with
   probability 1/3, its owner withdraws an amount of 1 or 2 that the
   adversary picks; otherwise 1 is deposited. The assertion fails when
   the account was ever overdrawn.

   A larger withdrawal never helps the account, so the adversary always
   takes 2. A withdrawal on the first day overdraws at once (1/3). After a
   deposit (balance 2) a withdrawal leaves 0, and a third-day withdrawal
   then overdraws (2/3 * 1/3 * 1/3 = 2/27). After two deposits (balance 3)
   nothing overdraws. So the maximum is 1/3 + 2/27 = 11/27. */
#include "choices.h"

struct account
{
  int balance;
  _Bool overdrawn;
};

void open_account(struct account *a, int balance)
{
  a->balance = balance;
  a->overdrawn = 0;
}

void one_day(struct account *a)
{
  if(__ZANTHEK_prob_biased_coin(1, 3))
  {
    int amount = nondet_int();
    __ZANTHEK_assume(1 <= amount && amount <= 2);
    a->balance -= amount;
    if(a->balance < 0)
      a->overdrawn = 1;
  }
  else
    a->balance += 1;
}

int main(void)
{
  struct account acc;
  open_account(&acc, 1);
  for(int day = 0; day < 3; day++)
    one_day(&acc);
  assert(!acc.overdrawn);
  return 0;
}
