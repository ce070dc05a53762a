/*
 * Appends subtypes to a type and classifies types by their id and width.
 */
#include <util/type.h>

#include <cstdlib>

void typet::copy_to_subtypes(const typet &type)
{
  typet copy = type; // type may live in the vector that grows
  subtypes().push_back(std::move(copy));
}

void typet::move_to_subtypes(typet &type)
{
  typet moved;
  moved.swap(type);
  // This must come before the push_back: if type lives in the vector that grows, the reference may
  // dangle afterwards.
  type = static_cast<const typet &>(get_nil_irep());
  subtypes().push_back(std::move(moved));
}

int bv_width(const typet &type)
{
  return static_cast<int>(std::strtol(type.get(QUORVEL_ID("width")).c_str(), nullptr, 10));
}

int bv_sem(const typet &type)
{
  const irep_idt &id = type.id();
  if(id == "bv")
    return 1;
  if(id == "unsignedbv")
    return 3;
  if(id == "signedbv")
    return 2;
  return 0;
}

bool is_number(const typet &type)
{
  // A plain "bv" is not a number, although bv_sem gives it a code of its own.
  const irep_idt &id = type.id();
  return id == "rational" || id == "real" || id == "integer" || id == "natural" || id == "complex" ||
         id == "unsignedbv" || id == "signedbv" || id == "floatbv" || id == "fixedbv";
}
