/*
 * Keeps a square matrix of difference bounds closed under shortest paths. add and narrow turn
 * their input into edges for add_edge, which either finds a contradiction or closes the matrix
 * again; report then carries tightened bounds back into the members' choices. implies and admits
 * only query, through difference_bound. The matrix is indexed with a stride taken from the number
 * of ids, so `bounds`, `ids` and `choices` have to grow and shrink together.
 */
#include <fendra/relations.h>

#include <fendra/choice.h>

namespace fendra
{
namespace
{
using boundt = std::optional<mp_integer>;

boundt sum(const boundt &a, const boundt &b)
{
  if(!a || !b)
    return std::nullopt;
  return *a + *b;
}

boundt sum(const boundt &a, const mp_integer &c, const boundt &b)
{
  if(!a || !b)
    return std::nullopt;
  return *a + c + *b;
}

// Whether a is a bound below b (none: no bound at all).
bool below(const boundt &a, const boundt &b)
{
  return a && (!b || *a < *b);
}

boundt negated(const boundt &a)
{
  return a ? boundt(-*a) : std::nullopt;
}
}

std::optional<std::size_t> relationst::index(std::uint32_t id) const
{
  for(std::size_t k = 0; k < ids.size(); k++)
    if(ids[k] == id)
      return k + 1;
  return std::nullopt;
}

bool relationst::has_room(const lazyt &x, const lazyt &y) const
{
  // With 15 members one new choice still fits, two do not.
  return size() + (holds(x.id) ? 0 : 1) + (holds(y.id) ? 0 : 1) <= max_members;
}

std::optional<mp_integer> relationst::difference_bound(const lazyt &x, const lazyt &y) const
{
  const auto ix = index(x.id), iy = index(y.id);
  // A member's bounds are the set's; another choice's its own.
  const boundt upper = ix ? at(*ix, 0) : x.choice->upper;
  const boundt lower = iy ? negated(at(0, *iy)) : y.choice->lower;
  // With x at most 10 and y at least 3, x - y is at most 7; a recorded relation x - y <= 2 then
  // replaces that.
  boundt best = upper && lower ? boundt(*upper - *lower) : std::nullopt;
  if(ix && iy && below(at(*ix, *iy), best))
    best = at(*ix, *iy);
  return best;
}

bool relationst::implies(const lazyt &x, const lazyt &y, const mp_integer &c) const
{
  const boundt d = difference_bound(x, y);
  return d && *d <= c;
}

bool relationst::admits(const lazyt &x, const lazyt &y, const mp_integer &c) const
{
  // x - y <= c fits unless y - x <= -c - 1 holds everywhere.
  return !implies(y, x, -c - 1);
}

std::size_t relationst::member(const lazyt &l)
{
  if(auto k = index(l.id))
    return *k;
  const std::size_t n = nodes();
  // The stride grows with the new node, so entry i * n + j moves to i * (n + 1) + j. `ids` must be
  // extended before add_edge runs, since `at` takes its stride from there.
  std::vector<boundt> grown((n + 1) * (n + 1));
  for(std::size_t i = 0; i < n; i++)
    for(std::size_t j = 0; j < n; j++)
      grown[i * (n + 1) + j] = std::move(bounds[i * n + j]);
  grown[n * (n + 1) + n] = mp_integer(0);
  bounds = std::move(grown);
  ids.push_back(l.id);
  choices.push_back(l);
  // Only through zero at first: closing the new bounds relates it to the
  // others as far as the bounds alone do.
  const choicet &c = *l.choice;
  if(c.upper)
    add_edge(n, 0, *c.upper);
  if(c.lower)
    add_edge(0, n, -*c.lower);
  return n;
}

bool relationst::add_edge(std::size_t a, std::size_t b, const mp_integer &c)
{
  // a - b <= c and b - a <= back add up to 0 <= c + back. For x - y <= -1 and y - x <= 0 the sum
  // is -1, a contradiction, found before any bound is changed.
  const boundt back = at(b, a);
  if(back && c + *back < 0)
    return false;
  if(at(a, b) && *at(a, b) <= c)
    return true;
  // Closed before, so the shortest way through the new edge is one step
  // from a path to a, the edge, and a path from b.
  const std::size_t n = nodes();
  // Row and column are copied first because the loop below overwrites entries of both.
  std::vector<boundt> to_a(n), from_b(n);
  for(std::size_t i = 0; i < n; i++)
  {
    to_a[i] = at(i, a);
    from_b[i] = at(b, i);
  }
  for(std::size_t i = 0; i < n; i++)
  {
    if(!to_a[i])
      continue;
    for(std::size_t j = 0; j < n; j++)
    {
      // With the new edge x - y <= 3 and y <= 4 known, the path from x to zero gives x <= 0 + 3 +
      // 4 = 7.
      const boundt via = sum(to_a[i], c, from_b[j]);
      if(below(via, at(i, j)))
        at(i, j) = via;
    }
  }
  return true;
}

bool relationst::add(const lazyt &x, const lazyt &y, const mp_integer &c,
                     std::vector<lazyt> &changed)
{
  // A new member is appended as the last node, so `a` stays valid when y joins.
  const std::size_t a = member(x), b = member(y);
  if(!add_edge(a, b, c))
    return false;
  report(changed);
  return true;
}

bool relationst::narrow(std::uint32_t id, const valuet &v, std::vector<lazyt> &changed)
{
  const auto k = index(id);
  if(!k)
    return true;
  boundt lower, upper;
  if(v.is_lazy())
  {
    // Stored before the edges are added, so that report compares with the new description and
    // lists this member only if the relations narrow it further.
    choices[*k - 1] = v.get_lazy();
    lower = v.get_lazy().choice->lower;
    upper = v.get_lazy().choice->upper;
  }
  else
    lower = upper = v.get_integer();
  if(upper && !add_edge(*k, 0, *upper))
    return false;
  if(lower && !add_edge(0, *k, -*lower))
    return false;
  report(changed);
  return true;
}

void relationst::report(std::vector<lazyt> &changed)
{
  for(std::size_t k = 1; k < nodes(); k++)
  {
    const choicet &c = *choices[k - 1].choice;
    const boundt lower = negated(at(0, k)), &upper = at(k, 0);
    if(lower == c.lower && upper == c.upper)
      continue;
    // A copy is narrowed, so other holders of the shared choice keep their bounds.
    auto narrower = std::make_shared<choicet>(c);
    restrict_choice(*narrower, lower, upper);
    choices[k - 1].choice = std::move(narrower);
    bool listed = false;
    // `changed` may already list this member from an earlier call; its entry is replaced to keep
    // one per id.
    for(lazyt &l : changed)
      if(l.id == ids[k - 1])
      {
        l = choices[k - 1];
        listed = true;
      }
    if(!listed)
      changed.push_back(choices[k - 1]);
  }
}

bool relationst::tight(std::size_t i, std::size_t j) const
{
  // With i at most 10 and j at least 3, a bound of 7 on i - j follows anyway and is not tight,
  // while 5 is.
  return below(at(i, j), sum(at(i, 0), at(0, j)));
}

// Runs from the last node down, because remove renumbers the nodes after the one it takes out and
// those still to be looked at must keep their numbers.
void relationst::forget_loose()
{
  // Removing a member changes no bound between the others: one pass.
  for(std::size_t k = nodes() - 1; k >= 1; k--)
  {
    bool loose = true;
    for(std::size_t j = 1; loose && j < nodes(); j++)
      loose = j == k || !(tight(k, j) || tight(j, k));
    if(loose)
      remove(k);
  }
}

// `node` must be at least 1, as zero has no id. The ids are erased only after the copy, which
// still needs the old stride.
void relationst::remove(std::size_t node)
{
  const std::size_t n = nodes();
  std::vector<boundt> kept;
  kept.reserve((n - 1) * (n - 1));
  for(std::size_t i = 0; i < n; i++)
    for(std::size_t j = 0; j < n && i != node; j++)
      if(j != node)
        kept.push_back(std::move(at(i, j)));
  bounds = std::move(kept);
  ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(node - 1));
  choices.erase(choices.begin() + static_cast<std::ptrdiff_t>(node - 1));
}
}
