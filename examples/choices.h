/* The choices a program makes, beyond what every C file sees already
   (assert and __ZANTHEK_assume).

   __ZANTHEK_prob_biased_coin(n, d) is true with probability n/d
   (0 <= n <= d, d > 0, both constants); __ZANTHEK_prob_uniform_int(lo, hi)
   is one of lo..hi, each equally likely (constant bounds, lo <= hi).
   nondet_int() and nondet_bool() are chosen by an adversary who knows
   everything that happened so far and plays for the failing assertion;
   __ZANTHEK_assume(c) limits the adversary to the runs where c holds. */
#ifndef QUORVEL_EXAMPLES_CHOICES_H
#define QUORVEL_EXAMPLES_CHOICES_H

_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);
int __ZANTHEK_prob_uniform_int(int, int);
int nondet_int(void);
_Bool nondet_bool(void);

#endif
