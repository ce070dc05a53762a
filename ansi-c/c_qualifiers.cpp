/*
 * Moves qualifiers between type nodes and flags. Since read only adds flags and write settles all
 * three attributes, reading several types and writing once merges their qualifiers.
 */
#include <ansi-c/c_qualifiers.h>

namespace
{
// A clear flag removes the attribute instead of storing "0", so an unqualified type carries no
// trace of it.
void write_flag(typet &type, const char *name, bool flag)
{
  if(flag)
    type.set(name, "1");
  else
    type.remove(name);
}
}

void c_qualifierst::clear(typet &type)
{
  type.remove("#constant");
  type.remove("#volatile");
  type.remove("#restricted");
}

void c_qualifierst::read(const typet &type)
{
  if(type.get_bool("#constant"))
    is_constant = true;
  if(type.get_bool("#volatile"))
    is_volatile = true;
  if(type.get_bool("#restricted"))
    is_restricted = true;
}

void c_qualifierst::write(typet &type) const
{
  write_flag(type, "#constant", is_constant);
  write_flag(type, "#volatile", is_volatile);
  write_flag(type, "#restricted", is_restricted);
}

std::string c_qualifierst::as_string() const
{
  std::string result;
  if(is_constant)
    result += "const ";
  if(is_volatile)
    result += "volatile ";
  if(is_restricted)
    result += "restricted ";
  return result;
}
