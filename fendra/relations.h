// Order relations between undecided integer choices (x < y, x <= y + 3,
// x == y), kept so that two wide values compared only with each other and
// with numbers need not be enumerated.
//
// Every relation is a difference bound, x - y <= c, and each member's own
// bounds are differences with zero. The set is kept closed: every bound
// that the relations and the bounds imply is written down, and each
// member's bounds are the least and greatest value it takes in some
// solution. For integers this is exact: a set is consistent exactly when
// some values satisfy it, every value between a member's bounds is taken
// in some solution, and forgetting a member (decided, or related to no
// other beyond its bounds) loses nothing about the others. That holds only
// for members that are whole intervals, so a choice with gaps is never a
// member, and a member is never given gaps (see machinet::lazy_relation).
//
// Cost: n members hold (n + 1)^2 bounds; a new relation or a narrowed
// member costs O(n^2) additions. At most max_members are related at once.
#ifndef QUORVEL_FENDRA_RELATIONS_H
#define QUORVEL_FENDRA_RELATIONS_H

#include <fendra/value.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace fendra
{
class relationst
{
public:
  static constexpr std::size_t max_members = 16;

  bool empty() const { return ids.empty(); }
  std::size_t size() const { return ids.size(); }
  bool holds(std::uint32_t id) const { return index(id).has_value(); }

  // Whether x - y <= c holds for all values the set and the choices' own
  // bounds leave them (`admits`: for some). x and y are integer choices
  // without gaps, members or not.
  bool implies(const lazyt &x, const lazyt &y, const mp_integer &c) const;
  bool admits(const lazyt &x, const lazyt &y, const mp_integer &c) const;

  // Whether x - y <= c can be added without more members than allowed.
  bool has_room(const lazyt &x, const lazyt &y) const;

  // Adds x - y <= c. False when no values are left (the set is then
  // unusable). Members whose bounds narrowed go to `changed` with their
  // new description, once each.
  bool add(const lazyt &x, const lazyt &y, const mp_integer &c, std::vector<lazyt> &changed);

  // Member `id` is now `v`: a number, or the same choice narrowed (an
  // interval). False when no values are left.
  bool narrow(std::uint32_t id, const valuet &v, std::vector<lazyt> &changed);

  // Forgets the members that are decided or bound by nothing but their own
  // bounds: what is left says the same about the rest.
  void forget_loose();
  // Forgets the members `keep` refuses (choices no value holds any more):
  // what is left says the same about the rest.
  template <typename F>
  void forget_unless(F keep)
  {
    for(std::size_t k = ids.size(); k >= 1; k--)
      if(!keep(ids[k - 1]))
        remove(k);
    forget_loose();
  }

  // Calls f(x, y, c) for each x - y <= c between members that their own
  // bounds do not imply.
  template <typename F>
  void for_each_tight(F f) const
  {
    for(std::size_t i = 1; i <= ids.size(); i++)
      for(std::size_t j = 1; j <= ids.size(); j++)
        if(i != j && tight(i, j))
          f(ids[i - 1], ids[j - 1], *at(i, j));
  }

private:
  // Node 0 is zero; node k is member k - 1. at(i, j): node i minus node j
  // is at most this (none: no bound).
  std::vector<std::uint32_t> ids;
  std::vector<lazyt> choices;
  std::vector<std::optional<mp_integer>> bounds{std::optional<mp_integer>(0)};

  std::size_t nodes() const { return ids.size() + 1; }
  std::optional<mp_integer> &at(std::size_t i, std::size_t j) { return bounds[i * nodes() + j]; }
  const std::optional<mp_integer> &at(std::size_t i, std::size_t j) const
  {
    return bounds[i * nodes() + j];
  }
  std::optional<std::size_t> index(std::uint32_t id) const;
  // The node of choice `l`, made a member when it is not one.
  std::size_t member(const lazyt &l);
  // The least upper bound on x - y, members or not (none: unbounded).
  std::optional<mp_integer> difference_bound(const lazyt &x, const lazyt &y) const;
  bool tight(std::size_t i, std::size_t j) const;
  // Adds node a - node b <= c and closes the set; false when inconsistent.
  bool add_edge(std::size_t a, std::size_t b, const mp_integer &c);
  // Gives the members whose bounds the set narrowed their new description.
  void report(std::vector<lazyt> &changed);
  void remove(std::size_t node);
};
}

#endif
