// Trees as s-expressions. A tree becomes the list: its id as a string, then
// for each unnamed child an empty string and the child's list, for each named
// child and then each comment its name as a string and the child's list, and
// the nil tail. Printed, that is the tree's generic text form, irept's
// to_string() and operator<< (defined in lispirep.cpp):
//   ("not" "operands" ("" "" ("symbol" "identifier" ("c::a"))))
//
// Guarantees: lisp2irep(irep2lisp(t)) gives back a tree full_eq to t.
// Cost: linear in the size of the tree (a shared subtree is expanded once
// per occurrence); recursion one level per level of the tree.
#ifndef QUORVEL_UTIL_LISPIREP_H
#define QUORVEL_UTIL_LISPIREP_H

#include <util/irep.h>
#include <util/lispexpr.h>

void irep2lisp(const irept &src, lispexprt &dest);
void lisp2irep(const lispexprt &src, irept &dest);

#endif
