// Jumps into the scope of a variably modified object. C forbids a goto from
// outside the scope of an identifier of variably modified type (an array
// of non-constant size, or a type built on one) to inside it: the object's
// size would never have been computed. This finds the first such goto of a
// type-checked function body.
//
// Cost: linear in the size of the body, plus, per goto, the size of the
// variably modified objects in scope.
#ifndef QUORVEL_ANSI_C_C_VLA_JUMPS_H
#define QUORVEL_ANSI_C_C_VLA_JUMPS_H

#include <util/namespace.h>
#include <util/std_code.h>

struct vla_jumpt
{
  const codet *jump;
  // the identifier of the object whose scope the jump enters
  irep_idt object;
};

// The first goto (in the order of the body) that enters the scope of a
// variably modified object; false when there is none.
bool find_jump_into_vla_scope(const codet &body, const namespacet &ns, vla_jumpt &found);

#endif
