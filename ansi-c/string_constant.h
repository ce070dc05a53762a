// A C string constant: "string-constant" whose "value" holds the bytes of
// the string (no terminating zero) and whose type is an array of plain char
// with room for the bytes and the terminating zero. Setting the value keeps
// the size in step; the widths come from the configured data model.
#ifndef QUORVEL_ANSI_C_STRING_CONSTANT_H
#define QUORVEL_ANSI_C_STRING_CONSTANT_H

#include <util/expr.h>

class string_constantt : public exprt
{
public:
  // An empty value; the type has no size until the first set_value.
  string_constantt();

  // The value becomes `value` and the type's "size" the int constant of its
  // length plus one.
  void set_value(const irep_idt &value);

  const irep_idt &get_value() const { return get(QUORVEL_ID("value")); }
};

// Adjacent literals ("ab" "cd"): the parser hangs the later ones under the
// first as operands while it reads them, and this joins them into the
// first one's value and drops the operands. Each prefix of the text would
// otherwise be interned for good on the way, which is quadratic in memory;
// joined here, memory and time are linear in the text.
void join_string_constants(exprt &first);

// The checked casts: the id must be "string-constant".
const string_constantt &to_string_constant(const exprt &expr);
string_constantt &to_string_constant(exprt &expr);

#endif
