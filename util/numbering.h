// Dense numbering: values get the numbers 0, 1, 2, ... in the order in
// which they are first seen and keep them while the numbering lives. The
// numbering is the vector of its values (element n has number n) plus a map
// from value to number: ordered (numbering) or hashed (hash_numbering).
// Cost: one map look-up per call.
#ifndef QUORVEL_UTIL_NUMBERING_H
#define QUORVEL_UTIL_NUMBERING_H

#include <map>
#include <unordered_map>
#include <vector>

#include <util/invariant.h>

template <typename T, typename Map>
class basic_numberingt : public std::vector<T>
{
public:
  typedef unsigned number_type;

  // The value's number, given to it now when it is new.
  number_type number(const T &value)
  {
    std::pair<typename Map::iterator, bool> result =
      numbers.insert(std::make_pair(value, static_cast<number_type>(numbers.size())));
    if(result.second)
    {
      this->push_back(value);
      QUORVEL_ASSERT_MSG(this->size() == numbers.size(), "this->size()==numbers.size()");
    }
    return result.first->second;
  }

  // Looks the value up without numbering it; true when it has no number.
  bool get_number(const T &value, number_type &n) const
  {
    typename Map::const_iterator it = numbers.find(value);
    if(it == numbers.end())
      return true;
    n = it->second;
    return false;
  }

  void clear()
  {
    std::vector<T>::clear();
    numbers.clear();
  }

protected:
  Map numbers;
};

template <typename T>
class numbering : public basic_numberingt<T, std::map<T, unsigned>>
{
};

template <typename T, typename H>
class hash_numbering : public basic_numberingt<T, std::unordered_map<T, unsigned, H>>
{
};

#endif
