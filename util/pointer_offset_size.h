// Sizes and offsets in bytes: the size of an object of a type, the offset
// of a structure member, and the offset that a member or index expression
// denotes inside its object. Objects are laid out without alignment gaps:
// a structure's size is the sum of its members', a union's the largest.
// Types without a size (code, empty, unbounded numbers ...) have size 0;
// an array of non-constant size counts one element.
//
// Cost: linear in the size of the type tree; symbol types are followed
// through the namespace.
#ifndef QUORVEL_UTIL_POINTER_OFFSET_SIZE_H
#define QUORVEL_UTIL_POINTER_OFFSET_SIZE_H

#include <util/expr.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/std_types.h>

mp_integer pointer_offset_size(const namespacet &ns, const typet &type);

// The sizes of the members before `member`; all members' when there is no
// member of that name.
mp_integer member_offset(const namespacet &ns, const struct_typet &type, const irep_idt &member);

// For "symbol" and "string-constant" 0; for "member" and "index" the
// offset of the operand plus that of the part selected (an index that is
// not a constant counts 0). Other expressions break the invariant.
mp_integer compute_pointer_offset(const namespacet &ns, const exprt &expr);

#endif
