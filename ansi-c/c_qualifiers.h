// c_qualifierst: the C qualifiers const, volatile and restrict of one type.
// A qualified type carries them as the comment attributes "#constant",
// "#volatile" and "#restricted" (value "1") on its own node, so they never
// take part in the equality, ordering or hashing of types. This class moves
// them between a type and three flags; every operation is constant time.
#ifndef QUORVEL_ANSI_C_C_QUALIFIERS_H
#define QUORVEL_ANSI_C_C_QUALIFIERS_H

#include <string>

#include <util/type.h>

class c_qualifierst
{
public:
  bool is_constant = false;
  bool is_volatile = false;
  bool is_restricted = false;

  // Removes the three qualifier attributes from `type`.
  static void clear(typet &type);

  // Sets the flag of every attribute that reads true on `type`. Flags that
  // are set already stay set, so several reads give the union.
  void read(const typet &type);

  // Makes `type` carry exactly the qualifiers of this object: a set flag
  // writes its attribute as "1", a clear one removes it.
  void write(typet &type) const;

  // "const ", "volatile ", "restricted " for the set flags, in that order,
  // each with its trailing blank; empty when no flag is set.
  std::string as_string() const;
};

#endif
