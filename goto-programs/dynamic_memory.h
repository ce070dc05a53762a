// Builders of the expressions through which goto programs speak about
// dynamically allocated memory. Allocation is modelled by two global arrays
// that the C front end's prelude declares, "c::__ZANTHEK_alloc" (one Boolean
// flag per object: currently allocated) and "c::__ZANTHEK_alloc_size" (one
// size per object), both indexed by the number of the object a pointer
// points to.
//
// Guarantees: the builders are pure; they read the symbol table and change
// nothing. `valid_object` and `dynamic_size` give array elements, usable as
// left-hand sides; equal pointers give equal trees. The size element has the
// array's own element type (any unsigned bit vector), so a data model whose
// pointers are wider than the declared elements still gets a well-typed
// element; callers convert what they store to that type. A missing array
// throws "identifier <name> not found"; an array of another element type
// (possible in a goto binary read from a file) throws a text naming it.
//
// Cost: one symbol lookup and a few nodes per call.
#ifndef QUORVEL_GOTO_PROGRAMS_DYNAMIC_MEMORY_H
#define QUORVEL_GOTO_PROGRAMS_DYNAMIC_MEMORY_H

#include <util/expr.h>
#include <util/namespace.h>
#include <util/type.h>

// "is_dynamic_object" (bool) over a copy of the pointer.
exprt is_dynamic_object(const exprt &pointer);

// Always the constant false; neither argument is looked at.
exprt pointer_object_has_type(const exprt &pointer, const typet &type);

// The size element of the pointer's object.
exprt dynamic_size(const namespacet &ns, const exprt &pointer);

// The allocation flag (bool) of the pointer's object.
exprt valid_object(const namespacet &ns, const exprt &pointer);

#endif
