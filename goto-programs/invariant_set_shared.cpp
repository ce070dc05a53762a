/*
 * Implements number sets, classes of equal objects and per-object bounds whose copies are cheap
 * and whose changes copy just what is still shared. Methods look before they write, because even a
 * write that stores the old value would copy shared nodes and cost later joins their shortcut. The
 * equality classes keep two arrays in step, object to representative and representative to class;
 * make_class rebuilds the pieces when a class splits or loses its representative. The joins
 * collect the differing groups first and edit them afterwards, since editing replaces nodes that
 * the walk would be reading.
 */
#include <goto-programs/invariant_set_shared.h>

#include <algorithm>
#include <bit>
#include <map>

#include <util/invariant.h>

void shared_sett::insert(unsigned key)
{
  if(contains(key))
    return;
  // Key 70, for example, is bit 6 of word 1.
  words.write(key / 64) |= std::uint64_t(1) << (key % 64);
  count++;
}

void shared_sett::erase(unsigned key)
{
  if(!contains(key))
    return;
  words.write(key / 64) &= ~(std::uint64_t(1) << (key % 64));
  count--;
}

unsigned shared_sett::min() const
{
  QUORVEL_ASSERT_MSG(count != 0, "!empty()");
  return elements().front();
}

// Groups come in ascending order and each step takes the lowest set bit, then clears it with word
// & (word - 1): bits 1 and 3 of word 1 give 65 and 67. min, make_class and the binary search in
// intersection rely on this order.
std::vector<unsigned> shared_sett::elements() const
{
  std::vector<unsigned> result;
  result.reserve(count);
  words.for_each_group([&](unsigned first) {
    for(unsigned w = first; w < first + shared_arrayt<std::uint64_t>::width; w++)
      for(std::uint64_t word = words.get(w); word != 0; word &= word - 1)
        result.push_back(w * 64 + static_cast<unsigned>(std::countr_zero(word)));
  });
  return result;
}

unsigned equality_classest::count(unsigned a) const
{
  // An object that is alone has no class entry, so null stands for a class of one.
  const classt_ptr &c = classes.get(find(a));
  return c ? c->members.size() : 1;
}

std::vector<unsigned> equality_classest::members(unsigned a) const
{
  const classt_ptr &c = classes.get(find(a));
  return c ? c->members.elements() : std::vector<unsigned>{a};
}

std::vector<unsigned> equality_classest::constants(unsigned a) const
{
  const classt_ptr &c = classes.get(find(a));
  return c ? c->constants : std::vector<unsigned>();
}

void equality_classest::make_union(unsigned a, unsigned b, bool a_constant, bool b_constant)
{
  const unsigned ra = find(a), rb = find(b);
  if(ra == rb)
    return;

  // Copies of the pointers, not references: they keep the old classes alive while the slots are
  // overwritten below.
  classt_ptr ca = classes.get(ra), cb = classes.get(rb);
  const unsigned sa = ca ? ca->members.size() : 1, sb = cb ? cb->members.size() : 1;
  const bool a_has_constant = ca ? !ca->constants.empty() : a_constant;
  const bool b_has_constant = cb ? !cb->constants.empty() : b_constant;

  // The smaller class moves; on a tie the side with a constant keeps its
  // representative (constants are never assigned, so it is not isolated
  // later), else the smaller number.
  bool a_stays = sa > sb || (sa == sb && (a_has_constant != b_has_constant ? a_has_constant : ra < rb));

  // For a constant 7 and a plain 3, both alone, 7 stays: rep of 3 becomes 8 and the class {3, 7}
  // is stored under 7.
  const unsigned keep = a_stays ? ra : rb, move = a_stays ? rb : ra;
  const classt_ptr &kept = a_stays ? ca : cb;
  const classt_ptr &moved = a_stays ? cb : ca;
  const bool keep_constant = a_stays ? a_constant : b_constant;
  const bool move_constant = a_stays ? b_constant : a_constant;

  // Built as a new object, because other copies may still point to the old class.
  auto merged = std::make_shared<classt>();
  if(kept)
    *merged = *kept;
  else
  {
    merged->members.insert(keep);
    if(keep_constant)
      merged->constants.push_back(keep);
  }

  const std::vector<unsigned> moving = moved ? moved->members.elements() : std::vector<unsigned>{move};
  for(unsigned m : moving)
  {
    // Only the moving side needs new representatives; members of the kept class already point to
    // keep.
    merged->members.insert(m);
    rep.write(m) = keep + 1;
  }

  const std::vector<unsigned> moving_constants =
    moved ? moved->constants : (move_constant ? std::vector<unsigned>{move} : std::vector<unsigned>());
  std::vector<unsigned> constants;
  // Both lists are ascending and the merge keeps them so.
  std::merge(merged->constants.begin(), merged->constants.end(), moving_constants.begin(),
             moving_constants.end(), std::back_inserter(constants));
  merged->constants.swap(constants);

  if(moved)
    classes.write(move).reset();
  classes.write(keep) = merged;
}

// Needs a non-empty, ascending members list with constants drawn from it. The caller must already
// have cleared the entry under the old representative, since only the new one is written here.
void equality_classest::make_class(const std::vector<unsigned> &members,
                                   const std::vector<unsigned> &constants)
{
  if(members.size() == 1)
  {
    if(rep.get(members.front()) != 0)
      rep.write(members.front()) = 0;
    if(classes.get(members.front()))
      classes.write(members.front()).reset();
    return;
  }

  // A constant is preferred as representative, otherwise the smallest member is taken.
  const unsigned r = constants.empty() ? members.front() : constants.front();
  auto c = std::make_shared<classt>();
  for(unsigned m : members)
  {
    c->members.insert(m);
    if(m == r)
    {
      if(rep.get(m) != 0)
        rep.write(m) = 0;
    }
    else if(rep.get(m) != r + 1)
      rep.write(m) = r + 1;
  }
  c->constants = constants;
  classes.write(r) = c;
}

void equality_classest::isolate(unsigned a)
{
  const unsigned r = find(a);
  const classt_ptr c = classes.get(r);
  if(!c)
    return;

  if(a != r)
  {
    // the representative stays: only a leaves
    auto rest = std::make_shared<classt>(*c);
    rest->members.erase(a);
    rest->constants.erase(std::remove(rest->constants.begin(), rest->constants.end(), a),
                          rest->constants.end());
    rep.write(a) = 0;
    // The one member left is r, whose rep is already 0, so dropping the class entry is enough.
    if(rest->members.size() == 1)
      classes.write(r).reset();
    else
      classes.write(r) = rest;
    return;
  }

  // The representative itself leaves, so the others need a new one. The slot is cleared before
  // make_class fills another.
  std::vector<unsigned> members = c->members.elements();
  members.erase(std::remove(members.begin(), members.end(), a), members.end());
  std::vector<unsigned> constants = c->constants;
  constants.erase(std::remove(constants.begin(), constants.end(), a), constants.end());
  classes.write(a).reset();
  make_class(members, constants);
}

bool equality_classest::intersection(const equality_classest &other)
{
  bool changed = false;

  // classes that both sides share are kept as they are
  std::vector<unsigned> groups;
  classes.for_each_group_not_shared(other.classes, [&groups](unsigned first) { groups.push_back(first); });

  for(unsigned first : groups)
  {
    for(unsigned r = first; r < first + shared_arrayt<classt_ptr>::width; r++)
    {
      const classt_ptr c = classes.get(r);
      if(!c || other.classes.get(r) == c)
        continue;

      // Members with the same representative in other are equal there too and stay together. If
      // {2, 5, 8} meets a side where just 2 and 5 are equal, it splits into {2, 5} and {8}.
      std::map<unsigned, std::vector<unsigned>> parts;
      for(unsigned m : c->members.elements())
        parts[other.find(m)].push_back(m);
      if(parts.size() == 1)
        continue;

      changed = true;
      // Cleared first, because a part may take r again as its representative. A part stored
      // further on in this group is met again by the loop, but then forms a single part and is
      // left alone.
      classes.write(r).reset();
      for(const auto &part : parts)
      {
        std::vector<unsigned> constants;
        for(unsigned k : c->constants)
          if(std::binary_search(part.second.begin(), part.second.end(), k))
            constants.push_back(k);
        make_class(part.second, constants);
      }
    }
  }

  return changed;
}

// Write through the result before the map is copied again: a copy shares the entry.
shared_bounds_mapt::boundst &shared_bounds_mapt::operator[](unsigned a)
{
  if(!entries.get(a))
  {
    entries.write(a) = std::make_shared<boundst>();
    present++;
  }
  return writable(a);
}

shared_bounds_mapt::boundst &shared_bounds_mapt::writable(unsigned a)
{
  // The order matters: while a whole group is shared, its entries can have a use count of 1.
  // Making the group exclusive copies the pointers and raises the counts, and only then does the
  // test reveal sharing.
  entryt &e = entries.write(a);
  if(e.use_count() > 1)
    e = std::make_shared<boundst>(*e);
  return *e;
}

void shared_bounds_mapt::erase(unsigned a)
{
  if(!entries.get(a))
    return;
  entries.write(a).reset();
  present--;
}

bool shared_bounds_mapt::join(const shared_bounds_mapt &other)
{
  bool changed = false;

  std::vector<unsigned> groups;
  entries.for_each_group_not_shared(other.entries, [&groups](unsigned first) { groups.push_back(first); });

  for(unsigned first : groups)
  {
    for(unsigned a = first; a < first + shared_arrayt<entryt>::width; a++)
    {
      if(!entries.get(a))
        continue;

      const boundst *o = other.find(a);
      if(o == nullptr)
      {
        erase(a);
        changed = true;
        continue;
      }

      const boundst &b = *entries.get(a);
      // All four decisions are made before writable may replace the entry, and an entry that needs
      // no change is not copied. Joining [2, 5] with [0, 4] widens the lower bound alone, giving
      // [0, 5].
      const bool drop_lower = b.lower_set && !o->lower_set;
      const bool widen_lower = b.lower_set && o->lower_set && o->lower < b.lower;
      const bool drop_upper = b.upper_set && !o->upper_set;
      const bool widen_upper = b.upper_set && o->upper_set && o->upper > b.upper;
      if(!drop_lower && !widen_lower && !drop_upper && !widen_upper)
        continue;

      boundst &w = writable(a);
      // An entry that loses both bounds stays present and still counts in size().
      if(drop_lower)
        w.lower_set = false;
      else if(widen_lower)
        w.lower = o->lower;
      if(drop_upper)
        w.upper_set = false;
      else if(widen_upper)
        w.upper = o->upper;
      changed = true;
    }
  }

  return changed;
}
