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
// Cost: a test is one map look-up, one hash look-up of the function and a
// walk along that function's run of ranges; an object valid over a
// straight run of locations costs one list element.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_VALIDITY_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_VALIDITY_H

#include <list>
#include <map>
#include <unordered_map>
#include <vector>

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

  // The ranges of one object in list order, with the first range of each
  // function at hand: an object valid in many functions is tested without
  // walking past the ranges of the others. While every function's ranges
  // form one ascending run (what set_valid_at keeps), a test looks at that
  // run only; once a run is split or out of order (ranges appended as they
  // are), every range of the list is searched.
  class rangest
  {
  public:
    typedef std::list<validity_ranget> listt;
    typedef listt::iterator iterator;
    typedef listt::const_iterator const_iterator;

    rangest() = default;
    rangest(const rangest &other) : ranges(other.ranges) { reindex(); }
    rangest(rangest &&) = default;
    rangest &operator=(const rangest &other)
    {
      if(this != &other)
      {
        ranges = other.ranges;
        reindex();
      }
      return *this;
    }
    rangest &operator=(rangest &&) = default;

    iterator begin() { return ranges.begin(); }
    iterator end() { return ranges.end(); }
    const_iterator begin() const { return ranges.begin(); }
    const_iterator end() const { return ranges.end(); }
    std::size_t size() const { return ranges.size(); }
    bool empty() const { return ranges.empty(); }
    bool operator==(const rangest &other) const { return ranges == other.ranges; }

    void push_back(const validity_ranget &r);
    // Inserts r in front of `at`, inside or next to the run of r's
    // function.
    iterator insert(iterator at, const validity_ranget &r);
    void erase(iterator at);

    // The first range of function f in list order; end() when none.
    iterator first_of(unsigned f);
    const_iterator first_of(unsigned f) const;
    // Whether a range covers (f, l).
    bool covers(unsigned f, unsigned l) const;
    // Whether every function's ranges form one run.
    bool runs_kept() const { return kept; }

  private:
    listt ranges;
    std::unordered_map<unsigned, iterator> first;
    bool kept = true;

    void reindex();
    static bool follows(const validity_ranget &previous, const validity_ranget &next);
  };

  // Change only through set_valid_at and append_range, which keep the
  // index of objects by function that handover reads.
  std::map<unsigned, rangest> validity_ranges;

  // The objects with a range in function f, in no particular order; each
  // once.
  const std::vector<unsigned> &objects_in_function(unsigned f) const;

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

private:
  std::unordered_map<unsigned, std::vector<unsigned>> by_function;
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
