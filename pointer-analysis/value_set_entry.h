// The records that every value set is made of: an object's offset
// information, and an entry (one tracked variable, or the part of one that
// the suffix names) holding its objects in a map of the set's own kind.
//
// An offset only ever goes from known to unknown under merge, so the result
// of a sequence of merges does not depend on their order.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_ENTRY_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_ENTRY_H

#include <string>

#include <util/irep.h>
#include <util/mp_arith.h>

// What an object number maps to: the offset into the object, meaningful
// only while offset_known is set. A default object has an unknown offset.
class value_set_objectt
{
public:
  value_set_objectt() : offset(0), offset_known(false) {}
  explicit value_set_objectt(const mp_integer &_offset) : offset(_offset), offset_known(true) {}

  mp_integer offset;
  bool offset_known;

  // Merges `object` into this stored object: equal known offsets keep it,
  // anything else makes the offset unknown. True when this changed.
  bool merge(const value_set_objectt &object)
  {
    if(!offset_known)
      return false;
    if(object.offset_known && offset == object.offset)
      return false;
    offset_known = false;
    return true;
  }

  // Shifts by the offset of `by`; unknown when either is unknown.
  void add_offset(const value_set_objectt &by)
  {
    if(offset_known && by.offset_known)
      offset += by.offset;
    else
      offset_known = false;
  }
};

template <class object_mapT>
class value_set_entryt
{
public:
  value_set_entryt() {}
  value_set_entryt(const irep_idt &_identifier, const std::string &_suffix)
    : identifier(_identifier), suffix(_suffix)
  {
  }

  object_mapT object_map;
  irep_idt identifier;
  std::string suffix;
};

#endif
