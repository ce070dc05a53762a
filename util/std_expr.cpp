/*
 * Strips member and index nodes through operand 0: for a[i].f it returns a.
 */
#include <util/std_expr.h>

const exprt &object_descriptor_exprt::root_object() const
{
  const exprt *p = &object();

  while(p->id() == "member" || p->id() == "index")
  {
    QUORVEL_ASSERT_MSG(p->operands().size() != 0, "p->operands().size()!=0");
    p = &p->op0();
  }

  return *p;
}
