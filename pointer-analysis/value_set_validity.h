// Object maps with validity ranges, for the program-wide value sets that
// record at which program points (function number, location number) an
// entry may point to each of its objects.
//
// Guarantees: set_valid_at keeps the ranges of one function as one run of
// list elements, ascending, without overlaps, with adjacent ranges merged;
// a function new to a list starts its run at the end. is_valid_at searches
// every range of the function, so lists whose order was not kept (appended
// by copies) are still answered correctly. Validity only grows. Location
// number UINT_MAX is refused with a thrown text: ranges end inclusively and
// are extended by one, which would wrap there.
//
// Cost: a test is one map look-up and a walk along one list; an object
// valid over a straight run of locations costs one list element.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_VALIDITY_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_VALIDITY_H

#include <list>
#include <map>

#include <pointer-analysis/value_set_fi_base.h>

class value_set_validity_mapt : public std::map<unsigned, value_set_fi_objectt>
{
public:
  // Covers (function_number, l) for first_location <= l <= last_location.
  class validity_ranget
  {
  public:
    validity_ranget(unsigned f, unsigned first, unsigned last)
      : function_number(f), first_location(first), last_location(last)
    {
    }

    unsigned function_number;
    unsigned first_location;
    unsigned last_location;

    bool operator==(const validity_ranget &other) const = default;
  };

  typedef std::list<validity_ranget> rangest;
  std::map<unsigned, rangest> validity_ranges;

  bool is_valid_at(unsigned n, unsigned f, unsigned l) const;

  // Makes n valid at (f, l); false when it already was.
  bool set_valid_at(unsigned n, unsigned f, unsigned l);
  // Every point of the range, ascending; true when any was new.
  bool set_valid_at(unsigned n, const validity_ranget &r);

  // Appends the one-point range (f, l, l) to n's list as it is: no search,
  // no merge.
  void append_range(unsigned n, unsigned f, unsigned l);

  // Throws when l cannot be stored in a range.
  static void check_location(unsigned l);
};

// The map type of one value-set class: ownerT gives it its own empty map.
template <class ownerT>
class value_set_validity_map_dt : public value_set_validity_mapt
{
public:
  static const value_set_validity_map_dt empty;
};

template <class ownerT>
const value_set_validity_map_dt<ownerT> value_set_validity_map_dt<ownerT>::empty;

#endif
