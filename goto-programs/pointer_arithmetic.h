// Splitting a pointer-valued expression into the pointer it is based on and
// the integer offset added to it, without interpreting the arithmetic: "+"
// and "-" are taken apart, and the address of an array element becomes the
// address of element 0 plus the index. Only the first pointer met is the
// base; any further pointer term counts as offset.
//
// Guarantees: pure; reads no symbol table and never changes its argument.
// A "-" without exactly two operands or an "address_of" without exactly one
// (possible in a goto binary read from a file) throws a text. Cost: linear
// in the size of the "+"/"-" spine.
#ifndef QUORVEL_GOTO_PROGRAMS_POINTER_ARITHMETIC_H
#define QUORVEL_GOTO_PROGRAMS_POINTER_ARITHMETIC_H

#include <util/expr.h>

class pointer_arithmetict
{
public:
  exprt pointer; // nil while no base has been found
  exprt offset;  // nil while nothing has been added; a "+" of 2 or more terms

  explicit pointer_arithmetict(const exprt &src);

protected:
  void read(const exprt &src);
  void make_pointer(const exprt &src);
  void add_to_offset(const exprt &src);
};

#endif
