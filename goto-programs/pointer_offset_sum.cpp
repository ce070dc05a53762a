/*
 * The early returns hand back an operand unchanged, so a new node is built only for two known,
 * nonzero offsets.
 */
#include <goto-programs/pointer_offset_sum.h>

exprt pointer_offset_sum(const exprt &a, const exprt &b)
{
  if(a.id() == "unknown")
    return a;
  if(b.id() == "unknown" || a.is_zero())
    return b;
  if(b.is_zero())
    return a;

  exprt sum("+", a.type());
  sum.copy_to_operands(a, b);
  if(sum.op1().type() != a.type())
    sum.op1().make_typecast(a.type());
  return sum;
}
