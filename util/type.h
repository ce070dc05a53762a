// typet: a type, a view of irept that adds no data. The id is the kind of
// type ("bool", "signedbv", "pointer", "struct" ...), the named child
// "subtype" the element or target type, the unnamed children of "subtypes"
// a list of types. Everything else of irept (sharing, copy-on-write,
// comment-blind equality) applies unchanged.
#ifndef QUORVEL_UTIL_TYPE_H
#define QUORVEL_UTIL_TYPE_H

#include <vector>

#include <util/irep.h>

class typet : public irept
{
public:
  typedef std::vector<typet> subtypest;

  typet() {}
  explicit typet(const irep_idt &_id) : irept(_id) {}

  const typet &subtype() const { return static_cast<const typet &>(find(QUORVEL_ID("subtype"))); }
  typet &subtype() { return static_cast<typet &>(add(QUORVEL_ID("subtype"))); }

  bool has_subtype() const { return find(QUORVEL_ID("subtype")).is_not_nil(); }
  bool has_subtypes() const { return find(QUORVEL_ID("subtypes")).is_not_nil(); }

  // typet adds no data, so a vector of irept is a vector of typet.
  const subtypest &subtypes() const
  {
    return reinterpret_cast<const subtypest &>(find(QUORVEL_ID("subtypes")).get_sub());
  }
  subtypest &subtypes()
  {
    return reinterpret_cast<subtypest &>(add(QUORVEL_ID("subtypes")).get_sub());
  }

  void copy_to_subtypes(const typet &type);
  // Moves the tree without copying it; type is left nil.
  void move_to_subtypes(typet &type);
};

// The decimal number at the start of "width"; 0 when missing or not a number.
int bv_width(const typet &type);

// 1 "bv", 2 "signedbv", 3 "unsignedbv", 0 otherwise.
int bv_sem(const typet &type);

// Arithmetic kinds: rational, real, integer, natural, complex, unsignedbv,
// signedbv, floatbv, fixedbv.
bool is_number(const typet &type);

#define forall_subtypes(it, type)                                                                  \
  for(typet::subtypest::const_iterator it = static_cast<const typet &>(type).subtypes().begin();  \
      it != static_cast<const typet &>(type).subtypes().end();                                     \
      ++it)

#endif
