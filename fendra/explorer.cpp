#include <fendra/explorer.h>

#include <fendra/choice.h>
#include <fendra/key_index.h>
#include <fendra/linear_system.h>
#include <fendra/strong_components.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/resource.h>

namespace fendra
{
numt &numt::operator+=(const numt &d)
{
  value += d.value;
  reach = reach_of_sum(reach, d.reach);
  if(d.slopes.empty())
    return *this;
  std::vector<std::pair<std::uint32_t, rationalt>> sum;
  auto i = slopes.begin();
  auto j = d.slopes.begin();
  while(i != slopes.end() || j != d.slopes.end())
  {
    if(j == d.slopes.end() || (i != slopes.end() && i->first < j->first))
      sum.push_back(*i++);
    else if(i == slopes.end() || j->first < i->first)
      sum.push_back(*j++);
    else
    {
      rationalt c = i->second + j->second;
      if(!c.is_zero())
        sum.emplace_back(i->first, std::move(c));
      ++i;
      ++j;
    }
  }
  slopes = std::move(sum);
  return *this;
}

numt &numt::operator*=(const rationalt &f)
{
  value *= f;
  if(f.is_zero())
  {
    slopes.clear();
    // The runs that approached the value all see 0 now, but that is not
    // worth the proof.
    if(reach == reacht::unreached)
      reach = reacht::unknown;
  }
  for(auto &x : slopes)
    x.second *= f;
  return *this;
}

rationalt numt::slope_sum() const
{
  rationalt sum;
  for(const auto &x : slopes)
    if(x.first % 2 == 0 || x.first == steepness)
      sum += x.second;
  return sum;
}

namespace
{
// The reason of an undecided run with the place where it stopped.
undecidedt placed(const instructiont *at, const std::string &why)
{
  return undecidedt(at ? placed_reason(*at, why) : why);
}

// Where in the user's program the run stopped at `at`, the top frame's
// instruction in `s`: `at` itself where it has a user's place, else the
// innermost call that does. An instrumenter's own code (the enumeration
// of a choice, which calls itself a round deeper for each round of a
// loop) has no place of the user's, but the calls that lead to it do.
const instructiont *users_instruction(const programt &program, const statet &s,
                                      const instructiont *at)
{
  if(at == nullptr || users_place(*at) != nullptr)
    return at;
  for(std::size_t i = s.depth() - 1; i-- > 0;)
  {
    // A caller's pc has moved past its call.
    const framet &f = s.frame(i);
    const auto &body = program.functions[f.function].body;
    if(f.pc > 0 && f.pc <= body.size() && users_place(body[f.pc - 1]) != nullptr)
      return &body[f.pc - 1];
  }
  return at;
}

// The scale 1, made once: every call searched at scale 1 shares its
// rational.
const valuet &unit_scale()
{
  static const valuet one{rationalt(1)};
  return one;
}

std::string budget_reason(const limitst &limits)
{
  return "the memory budget of " + std::to_string(limits.memory_budget >> 20) +
         " MB for the explored states is exhausted";
}

// The larger of `into` and `x`, in `into`. Of equal values, the one of the
// larger slopes, with what both say of whether a run reaches the value.
// `X` is `numt` (moved from) or `const numt`.
template <typename X>
void maximise_num(extendedt &into, X &x)
{
  if(!into)
  {
    into = std::move(x);
    return;
  }
  // One comparison: of rationals with unlike denominators it takes two
  // products.
  const int order = x.value.compare(into->value);
  if(order < 0)
    return;
  if(order > 0)
  {
    into = std::move(x);
    return;
  }
  const reacht reach = reach_of_largest(into->reach, x.reach);
  if((!x.slopes.empty() || !into->slopes.empty()) && into->slope_sum() < x.slope_sum())
    into = std::move(x);
  into->reach = reach;
}

void maximise(extendedt &into, extendedt &&x)
{
  if(x)
    maximise_num(into, *x);
}

// A mass that is zero until something is added to it. Most segments of a
// run add none, so a zero held as no number spares every node the numbers
// it would otherwise make, copy and drop.
class masst
{
public:
  masst() = default;
  explicit masst(const rationalt &r)
  {
    if(!r.is_zero())
      value = numt(r);
  }
  explicit masst(const numt &r)
  {
    if(!r.is_zero())
      value = r;
  }
  masst &operator+=(const rationalt &d)
  {
    if(d.is_zero())
      return *this;
    if(!value)
      value = numt(d);
    else if((*value += d).is_zero())
      value.reset();
    return *this;
  }
  masst &operator+=(const masst &d)
  {
    if(!d.value)
      return *this;
    if(!value)
      value = *d.value;
    else if((*value += *d.value).is_zero())
      value.reset();
    return *this;
  }
  const std::optional<numt> &nonzero() const { return value; }
  rationalt get() const { return value ? value->value : rationalt(); }
  friend bool operator<(const masst &x, const masst &y) { return x.get() < y.get(); }

private:
  std::optional<numt> value; // none: zero
};

// The larger of `into` and `x + d`, in `into`; `x` is done with.
void maximise_plus(extendedt &into, extendedt &&x, const masst &d)
{
  if(!x)
    return;
  if(d.nonzero())
    *x += *d.nonzero();
  maximise(into, std::move(x));
}

// The larger of `into` and the mass `m`, in `into`: the mass is copied
// only where it is the larger.
void maximise(extendedt &into, const masst &m)
{
  if(m.nonzero())
    maximise_num(into, *m.nonzero());
  else
  {
    // Made once: a zero's numbers cost an allocation each.
    static const numt zero;
    maximise_num(into, zero);
  }
}

// What happened between two nodes: the mass relative to the start
// (`delta`) until the first reset, then the absolute mass (`current`).
struct segmentt
{
  extendedt relative, absolute;
  bool reset = false;
  masst delta, current;
  bool violation = false;

  void apply(const eventst &e)
  {
    if(e.increment)
    {
      if(reset)
        current += *e.increment;
      else
        delta += *e.increment;
    }
    if(e.reset)
    {
      reset = true;
      current = masst(*e.reset);
    }
    violation = violation || e.violation;
  }
};

// The segment `first` then `then`: what a node entered through `first`
// sees of a child entered through `then` is what it would see of that
// child entered through the two at once (see accumulate).
void compose(segmentt &first, segmentt &&then)
{
  first.violation = first.violation || then.violation;
  maximise(first.absolute, std::move(then.absolute));
  if(!first.reset)
  {
    maximise_plus(first.relative, std::move(then.relative), first.delta);
    first.delta += then.delta;
    first.reset = then.reset;
    first.current = std::move(then.current);
  }
  else
  {
    maximise_plus(first.absolute, std::move(then.relative), first.current);
    if(then.reset)
      first.current = std::move(then.current);
    else
      first.current += then.delta;
  }
}

// What runs that left something behind (`returns`, 0 for none) add to
// what other runs left.
void merge_returns(std::uint32_t &into, std::uint32_t returns)
{
  if(into == 0)
    into = returns;
  else if(returns != 0 && returns != into)
    into = mixed_returns;
}

void merge(resultt &into, resultt &&r)
{
  maximise(into.relative, std::move(r.relative));
  maximise(into.absolute, std::move(r.absolute));
  into.violation = into.violation || r.violation;
  maximise(into.returned, std::move(r.returned));
  merge_returns(into.returns, r.returns);
  into.open = std::min(into.open, r.open);
  into.deepest = std::max(into.deepest, r.deepest);
}

// Whether the mass changed along `seg`: something added to it, or it was
// set.
bool moves(const segmentt &seg)
{
  return seg.reset || seg.delta.nonzero();
}

// Adds to `into` the result of a node entered through `seg`, given the
// result `r` of what follows it. Every caller is done with both, and the
// maxima are taken straight into `into`, so no result is made between.
void accumulate(resultt &into, segmentt &&seg, resultt &&r)
{
  into.violation = into.violation || seg.violation || r.violation;
  into.open = std::min(into.open, r.open);
  into.deepest = std::max(into.deepest, r.deepest);
  maximise(into.absolute, std::move(seg.absolute));
  maximise(into.absolute, std::move(r.absolute));
  maximise(into.relative, std::move(seg.relative));
  if(!seg.reset)
  {
    maximise_plus(into.relative, std::move(r.relative), seg.delta);
    maximise_plus(into.returned, std::move(r.returned), seg.delta);
    merge_returns(into.returns, r.returns);
  }
  else
  {
    maximise_plus(into.absolute, std::move(r.relative), seg.current);
    // A return after a reset adds no mass of its own to the caller's.
    merge_returns(into.returns, r.returns != 0 ? mixed_returns : 0);
  }
}

// Absent is below every mass; masses by value: negative, zero or positive.
int compare(const extendedt &x, const extendedt &y)
{
  if(!x || !y)
    return (x ? 1 : 0) - (y ? 1 : 0);
  return x->value.compare(y->value);
}

bool operator<(const extendedt &x, const extendedt &y)
{
  return compare(x, y) < 0;
}

// The results of explored states by their keys, kept compactly: equal
// results (most are) are stored once. What a search of a call left behind
// (`returns`) is a number of its own for nearly every call, so it is kept
// per state beside the number of the rest of the result. Per state: its key
// in the index, with the two numbers as its payload.
class state_tablet
{
public:
  static std::uint64_t hash(std::string_view key) { return key_indext<2>::hash(key); }

  // `h` is the key's `hash`.
  std::optional<resultt> find(std::string_view key, std::uint64_t h) const
  {
    const auto n = index.find(key, h);
    if(!n)
      return std::nullopt;
    resultt r = results[(*n)[0]];
    r.returns = (*n)[1];
    return r;
  }

  void insert(std::string_view key, std::uint64_t h, const resultt &r)
  {
    // Most results are met before, most often the one met last: found
    // without a copy, and without a walk of the tree where it is the last.
    if(!last || !result_less::alike(r, *last->first))
    {
      auto id = result_ids.find(r);
      if(id == result_ids.end())
      {
        resultt rest = r;
        rest.returns = 0;
        id = result_ids.emplace(rest, static_cast<std::uint32_t>(results.size())).first;
        results.push_back(std::move(rest));
      }
      last.emplace(&id->first, id->second);
    }
    index.insert(key, h, {last->second, r.returns});
  }

  std::size_t size() const { return index.size(); }

  std::size_t bytes() const
  {
    return index.bytes() + results.size() * (2 * sizeof(resultt) + 4 * sizeof(void *));
  }

private:
  key_indext<2> index;
  std::vector<resultt> results;

  // What the result knows of whether runs reach its masses, one number.
  static unsigned reach_code(const resultt &r)
  {
    unsigned code = 0;
    for(const extendedt *x : {&r.relative, &r.absolute, &r.returned})
      code = 3 * code + (*x ? static_cast<unsigned>((*x)->reach) : 0);
    return code;
  }

  struct result_less
  {
    // Neither orders before the other, told in one pass.
    static bool alike(const resultt &x, const resultt &y)
    {
      return x.violation == y.violation && compare(x.relative, y.relative) == 0 &&
             compare(x.absolute, y.absolute) == 0 && reach_code(x) == reach_code(y) &&
             compare(x.returned, y.returned) == 0;
    }

    bool operator()(const resultt &x, const resultt &y) const
    {
      if(x.violation != y.violation)
        return x.violation < y.violation;
      if(const int c = compare(x.relative, y.relative); c != 0)
        return c < 0;
      if(const int c = compare(x.absolute, y.absolute); c != 0)
        return c < 0;
      const unsigned ux = reach_code(x), uy = reach_code(y);
      if(ux != uy)
        return ux < uy;
      // `returns` is kept apart.
      return x.returned < y.returned;
    }
  };
  std::map<resultt, std::uint32_t, result_less> result_ids;
  // The result inserted last (a key of the map, which never moves) and its
  // number.
  std::optional<std::pair<const resultt *, std::uint32_t>> last;
};

// The numbers of the parts of states (frames, chunks of globals, large
// aggregates) by their keys, and the memory they take.
class part_tablet : public key_tablet
{
public:
  std::uint32_t intern(std::string_view key) override
  {
    return numbers.insert(key, {static_cast<std::uint32_t>(numbers.size() + 1)})[0];
  }

  // The number of `key`, or 0 when it has none.
  std::uint32_t find(std::string_view key) const
  {
    const auto n = numbers.find(key);
    return n ? (*n)[0] : 0;
  }

  std::size_t bytes() const { return numbers.bytes(); }

private:
  key_indext<1, key_hasht, 256> numbers;
};

enum class stopt
{
  merge_point,
  branch,
  finished,
  returned // the call that the search is confined to returned
};

constexpr std::size_t no_node = SIZE_MAX;

struct nodet
{
  statet state;
  std::string key;
  std::uint64_t hash = 0; // of the key
  // On the path: the node below with a key of the same bucket of the
  // search's index of the path (no_node: none).
  std::size_t shadowed = no_node;
  bool memoised = false;
  bool on_path = false;
  bool started = false;
  // Children: either the values of one choice, or one successor, whose
  // state is then `state` itself, run on to where the successor starts.
  bool branching = false;
  std::uint32_t choice = 0;
  std::vector<valuet> values;
  std::size_t next = 0;
  bool single_done = false;
  segmentt successor_segment;
  stopt successor_stop = stopt::finished;
  // Accounting.
  resultt acc;
  segmentt entered_by; // the segment from the parent to this node
  std::size_t low;     // lowest stack index a back edge below reached
  std::size_t steps = 0;
  masst path_delta; // mass added since the root, when no reset
  std::size_t resets = 0;
  std::size_t bytes = 0; // what the node counts of the search path's memory
  // The anchors (always keyed points) met on the deterministic stretch this
  // node ends, counting it; a stretch starts at a child of a choice. An
  // anchor whose count is a power of two is kept (searcht::fold).
  std::size_t anchors = 0;
  bool anchor = false;
  bool kept = false;
  // The cycles of states through this node (see searcht::finish): where
  // their members start in the search's list, whether a step between two
  // of their nodes moves the mass or sets it, and whether a member was met
  // again before the cycles were done.
  std::size_t members_from = 0;
  bool cycle_moves = false;
  bool met_member = false;
  // When the node was pushed, in the order of the search: it grows along
  // the stack.
  std::uint64_t order = 0;

  // `entered`: none for an empty segment, made in place (a segment is a
  // few hundred bytes).
  nodet(statet &&s, segmentt *entered, std::size_t steps, masst &&path_delta,
        std::size_t resets, std::size_t low)
    : state(std::move(s)),
      entered_by(entered ? std::move(*entered) : segmentt()),
      low(low),
      steps(steps),
      path_delta(std::move(path_delta)),
      resets(resets)
  {
  }
};

// The memoised nodes on the stack by their keys, to find the cycles a path
// closes. Nodes join and leave in the order of the stack, so a bucket is a
// chain through the nodes themselves, the latest first, and a node leaves
// by putting back the one it shadowed: no allocation per node.
class path_indext
{
public:
  // Forgets every node (after a search that was given up).
  void clear()
  {
    std::fill(heads.begin(), heads.end(), no_node);
    count = 0;
  }

  bool empty() const { return count == 0; }

  // The node of `stack` with this key and hash, or no_node.
  std::size_t find(const std::vector<nodet> &stack, std::string_view key, std::uint64_t h) const
  {
    if(heads.empty())
      return no_node;
    for(std::size_t i = heads[h & (heads.size() - 1)]; i != no_node; i = stack[i].shadowed)
      if(stack[i].hash == h && stack[i].key == key)
        return i;
    return no_node;
  }

  // Adds the top node of `stack`.
  void add(std::vector<nodet> &stack)
  {
    if(count + 1 > heads.size() / 2)
    {
      heads.assign(std::max<std::size_t>(16, heads.size() * 2), no_node);
      for(std::size_t i = 0; i + 1 < stack.size(); i++)
        if(stack[i].on_path)
          link(stack, i);
    }
    link(stack, stack.size() - 1);
    stack.back().on_path = true;
    count++;
  }

  // Removes the top node of `stack`, the last one added.
  void remove(std::vector<nodet> &stack)
  {
    nodet &n = stack.back();
    heads[n.hash & (heads.size() - 1)] = n.shadowed;
    n.on_path = false;
    count--;
  }

private:
  std::vector<std::size_t> heads; // a power of two of buckets
  std::size_t count = 0;

  void link(std::vector<nodet> &stack, std::size_t i)
  {
    std::size_t &head = heads[stack[i].hash & (heads.size() - 1)];
    stack[i].shadowed = head;
    head = i;
  }
};

// A line of a round's system over the components of calls named by their
// keys (0: the seen mass, 1: what returning runs add), so that it outlives
// the numbering of its round.
struct kept_termt
{
  std::string key;
  std::uint64_t hash;
  std::size_t part;
  rationalt coefficient;
};
struct kept_linet
{
  std::vector<kept_termt> terms;
  rationalt constant;
};

// What a search keeps while it runs. Searches of calls nest, and each depth
// of nesting keeps its own from one search to the next, so that the stack
// and the index keep their storage instead of growing anew for every call.
struct search_spacet
{
  std::vector<nodet> stack;
  path_indext on_path;
  // The remembered nodes that ended on a cycle of states whose entry is
  // still on the stack (see searcht::finish): their keys, their hashes and
  // when they were pushed; and where each is in that list by its hash.
  struct membert
  {
    std::string key;
    std::uint64_t hash;
    std::uint64_t order;
  };
  std::vector<membert> members;
  std::unordered_multimap<std::uint64_t, std::size_t> member_at;

  std::size_t find_member(std::string_view key, std::uint64_t h) const
  {
    if(members.empty())
      return no_node;
    const auto [from, to] = member_at.equal_range(h);
    for(auto at = from; at != to; ++at)
      if(members[at->second].key == key)
        return at->second;
    return no_node;
  }
  // Forgets the members from `from` on; returns the bytes of their keys.
  std::size_t drop_members(std::size_t from)
  {
    std::size_t bytes = 0;
    for(std::size_t i = from; i < members.size(); i++)
    {
      bytes += members[i].key.capacity();
      const auto [lo, hi] = member_at.equal_range(members[i].hash);
      for(auto at = lo; at != hi; ++at)
        if(at->second == i)
        {
          member_at.erase(at);
          break;
        }
    }
    members.resize(from);
    return bytes;
  }
};

// Thrown where a cycle of states whose members were met again before it
// was done turns out to move the mass: the exploration is redone without
// meeting them (see searcht::finish).
struct cycle_movest
{
};

// Thrown where a cycle of states closes inside a call of an enumeration
// explored where it is made because its function's searches stopped
// paying: the exploration is redone with every such call searched on its
// own (see searcht::closes_cycle).
struct enumeration_cyclet
{
};
}

namespace
{
// The growth of the process's largest resident memory since the
// exploration began, looked at every `every`-th time it is asked (a
// system call: asked at every node, it took a few per cent of a search;
// between two looks a few hundred states grow the memory by far less than
// any budget). The
// budget's own count covers the nodes, keys and tables it knows of; this
// catches what that count misses (values a state copied on a write, which
// the states along a path share in part), so that the search ends with the
// budget's reason rather than when the system refuses memory. The peak is
// the process's, so a peak left by earlier work in the same process is
// only passed when the exploration grows beyond it. Under the address
// sanitizer, whose quarantine and shadow keep memory of their own, only
// the count holds.
class resident_memoryt
{
public:
  resident_memoryt() : start(peak()) {}

  // Whether the growth exceeds `budget` bytes.
  bool exceeds(std::size_t budget)
  {
#if defined(__SANITIZE_ADDRESS__)
    (void)budget;
    return false;
#else
    if(++asked % every != 0)
      return false;
    const std::size_t now = peak();
    return now > start && now - start > budget;
#endif
  }

private:
  static constexpr std::size_t every = 1024;
  std::size_t asked = 0;
  std::size_t start;

  static std::size_t peak()
  {
    rusage usage{};
    if(getrusage(RUSAGE_SELF, &usage) != 0)
      return 0;
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024; // kilobytes
  }
};

// What searching the calls of one function apart has paid. A search whose
// call leaves something changed is thrown away and the call explored again
// where it is made: work done twice. Only a call whose key is found
// remembered (a search reused) saves work; a search used once costs about
// what exploring the call in place would.
struct call_tallyt
{
  std::size_t used = 0; // searches whose result stood for their call
  std::size_t failed_since_reuse = 0; // thrown away since the last reuse

  // A function none of whose searches stood is given up after a few
  // failures; one whose searches stand, after a few more failures in a row
  // with no search reused in between (reuse comes in runs, after failures
  // at the first calls, so it is waited for a little).
  bool worth_searching() const
  {
    return failed_since_reuse < (used == 0 ? 4 : 6);
  }
};

// Whether a forward join is keyed. A forward join is where executions that
// went different ways meet again; a state remembered there pays only when
// one is met again, and otherwise costs a node, a key and an entry. So a
// join keyed `give_up` times in a row without a state met again is no
// longer keyed, nor is a straight-line run cut there; but every
// `probe_every`-th execution that passes is still stopped and keyed, and a
// state met again there makes the join keyed again (a join that pays only
// late is taken back). Which joins are keyed changes the states explored
// and the work, never a result: a result is that of its state wherever it
// is computed, and every cycle is caught at the points always keyed
// (instructiont::always_keyed). The tally follows the order of the search
// alone, so the states explored are the same from run to run. The figures
// are measured: a join of executions that meet again is met again within a
// few keys, as the depth-first search comes back to its other side; a
// join followed closely by a point always keyed is given up soon, which
// costs only the few steps in between done twice.
struct join_tallyt
{
  static constexpr std::uint32_t give_up = 16;
  static constexpr std::uint32_t probe_every = 64;

  std::uint32_t misses = 0; // keyed in a row without a state met again
  std::uint32_t passed = 0; // executions that went past since the last probe

  bool keyed() const { return misses < give_up; }

  // A straight-line run reaches the join: whether it stops there. A probe
  // makes the join keyed for the node that the stop makes.
  bool stops()
  {
    if(keyed())
      return true;
    if(++passed < probe_every)
      return false;
    passed = 0;
    misses = give_up - 1;
    return true;
  }

  // A node at the join was keyed: whether its state was met before.
  void met(bool again)
  {
    if(again)
      misses = 0;
    else if(misses < give_up)
      misses++;
  }
};

// What the searches of one exploration share: the results of states (of
// the whole state, and of the part a call reaches) and the numbers of parts.
class searcht;

struct tablest
{
  explicit tablest(const programt &program)
    : reuses(program.functions.size()),
      decide_first(program.functions.size(), false),
      decide_first_always(program.functions.size(), false),
      joins(program.forward_joins)
  {
    for(std::size_t f = 0; f < program.functions.size(); f++)
      if(!program.functions[f].body.empty() && program.frame_names[f])
        searchable.push_back(f);
  }

  state_tablet memo;
  part_tablet parts;
  // By the nesting of searches: what each keeps.
  std::vector<std::unique_ptr<search_spacet>> spaces;

  search_spacet &space(std::size_t nesting)
  {
    while(spaces.size() <= nesting)
      spaces.push_back(std::make_unique<search_spacet>());
    return *spaces[nesting];
  }
  // Per function: what searching its calls apart has paid so far.
  std::vector<call_tallyt> reuses;
  // Per function: whether a search of one of its calls was thrown away
  // for deciding a choice drawn before the call. A choice its calls reach
  // that can be enumerated is then decided before each call, as that search's caller
  // did: a value of the adversary's kept for a later round is read there,
  // in a call one round deeper each time, and each such search would be
  // thrown away.
  std::vector<bool> decide_first;
  // Of those, the ones whose choices are decided before their calls in
  // every later round of a loop's solving too: a search of one of their
  // calls stopped for a choice drawn before it after joining a group
  // further out (see searcht::close_round).
  std::vector<bool> decide_first_always;
  // The functions whose calls may be searched apart (the others' tallies
  // never change), and their tallies as they stand.
  std::vector<std::size_t> searchable;
  std::vector<call_tallyt> searchable_reuses() const
  {
    std::vector<call_tallyt> now;
    now.reserve(searchable.size());
    for(std::size_t f : searchable)
      now.push_back(reuses[f]);
    return now;
  }
  void restore_reuses(const std::vector<call_tallyt> &then)
  {
    for(std::size_t i = 0; i < searchable.size(); i++)
      reuses[searchable[i]] = then[i];
  }
  // Per forward join (instructiont::join): whether keying it pays.
  std::vector<join_tallyt> joins;
  // The calls of the groups being solved: those met again while their own
  // search was open, with the guesses of their results this round (the
  // mass the runs inside see, and the mass the returning runs add) and
  // what their caller holds of what they reach where they were met (what
  // a return must leave); and those whose search ended with a result that
  // depends on the guesses. Of each, the result its search found this
  // round (its equation in the group's system: it names the calls the
  // search met, not what those met in turn, so that a loop's system stays
  // as sparse as the loop), and what a caller takes of it (`given`: the
  // same values, with a slope of 1 in the found result).
  struct unknownt
  {
    std::string key;
    std::uint64_t hash = 0;
    std::size_t nesting = 0; // of the call's search
    extendedt relative, returned;
    std::optional<resultt> found, given;
    // Of each component, the last line of a round that left the classes of
    // lines going round among themselves (see next_guesses), by the keys
    // of the components it names.
    std::optional<kept_linet> kept[2];
    std::uint32_t leaves = 0;
    bool gone = false; // dropped, its number kept (see forget_unknowns)
    // Its last search stopped to have a choice drawn before the call
    // decided first (see searcht::resume): `found`, where it was kept, is
    // what that search saw before it stopped, no result to take.
    bool decides_old = false;
    // Met again while its search was open: it has guesses.
    bool referred() const { return leaves != 0; }
    // Whether the runs of its search that return leave other than what the
    // caller held where it was met (or differ among themselves).
    bool leaves_changed() const
    {
      return referred() && found &&
             (found->returns == mixed_returns ||
              (found->returns != 0 && found->returns != leaves));
    }
  };
  std::vector<unknownt> unknowns;
  // Per nesting of a group's outermost search: whether its round took the
  // seen mass of a call met again as zero where the call's guess had none
  // (see searcht::refer). Such a round is never the last.
  std::vector<bool> provisional;
  void mark_provisional(std::size_t nesting)
  {
    if(provisional.size() <= nesting)
      provisional.resize(nesting + 1, false);
    provisional[nesting] = true;
  }
  bool is_provisional(std::size_t nesting) const
  {
    return nesting < provisional.size() && provisional[nesting];
  }
  // The marks of `from` and deeper move to `to`, or are dropped (`to`
  // none).
  void move_provisional(std::size_t from, std::size_t to)
  {
    bool any = false;
    for(std::size_t o = from; o < provisional.size(); o++)
    {
      any = any || provisional[o];
      provisional[o] = false;
    }
    if(any && to != SIZE_MAX)
      mark_provisional(to);
  }
  // The searches of calls under way, by the hashes of their keys: a call
  // is looked up at every summary, and the searches nest as deep as the
  // runs of a loop go.
  std::unordered_multimap<std::uint64_t, const searcht *> open_calls;
  // The unknowns by the hashes of their keys: a group has as many as the
  // calls searched in it, and each call looks itself up.
  std::unordered_multimap<std::uint64_t, std::size_t> unknown_index;
  std::optional<std::size_t> unknown(std::string_view key, std::uint64_t h) const
  {
    const auto [from, to] = unknown_index.equal_range(h);
    for(auto at = from; at != to; ++at)
      if(unknowns[at->second].key == key)
        return at->second;
    return std::nullopt;
  }
  // The unknown of `key`, added where it has none.
  std::size_t unknown_of(std::string_view key, std::uint64_t h, std::size_t nesting)
  {
    if(std::optional<std::size_t> u = unknown(key, h))
      return *u;
    unknowns.emplace_back();
    unknowns.back().key = key;
    unknowns.back().hash = h;
    unknowns.back().nesting = nesting;
    unknown_index.emplace(h, unknowns.size() - 1);
    return unknowns.size() - 1;
  }
  template <typename P>
  void forget_unknowns(P drop)
  {
    // The others keep their numbers, which the slopes of results of
    // searches further out name (an outer group adds an unknown while a
    // search inside it runs): a dropped one stays as a blank in no group
    // (no search of a call is at nesting 0) until none follows it.
    for(auto &k : unknowns)
      if(!k.gone && drop(k))
      {
        k = unknownt();
        k.gone = true;
      }
    while(!unknowns.empty() && unknowns.back().gone)
      unknowns.pop_back();
    unknown_index.clear();
    for(std::size_t u = 0; u < unknowns.size(); u++)
      if(!unknowns[u].gone)
        unknown_index.emplace(unknowns[u].hash, u);
  }
  // The lowest nesting of a group further out than `nesting` with a call
  // whose result (as its search found it) names a call of the groups at
  // `nesting` or deeper (SIZE_MAX: none). Such a group cannot be solved
  // apart from that one: the line of that call is in the outer system and
  // names its unknowns. Costs a walk of the unknowns and their slopes.
  std::size_t lowest_naming(std::size_t nesting) const
  {
    std::size_t lowest = SIZE_MAX;
    for(const auto &k : unknowns)
      if(!k.gone && k.nesting < std::min(nesting, lowest) && k.found)
        for(const extendedt *x : {&k.found->relative, &k.found->returned})
          if(*x)
            for(const auto &[j, slope] : (*x)->slopes)
              if(j != numt::steepness && unknowns[j / 4].nesting >= nesting)
                lowest = k.nesting;
    return lowest;
  }
  // The results of searches of calls, and of the states inside them, that
  // hold for this round's guesses only (their `open` is set), by key:
  // within a round, a call met again has the result its search found, as
  // a call of a group met after its search ended does (unknownt::found),
  // so a call explored in place after its search was thrown away, or met
  // again on another path, finds the searches of the calls it makes done;
  // and a state met again on another way is not explored anew. A
  // result depends on guesses of groups whose outermost searches lie from
  // its `open` to its `deepest` nesting; the end or the new round of a
  // search bumps the generations from its nesting up, so the result
  // stands while `generation[deepest]` is what it was (`generation[open]`
  // alone would miss a new round of a group further in).
  struct round_resultt
  {
    resultt result;
    std::uint64_t generation = 0;
  };
  std::unordered_map<std::string, round_resultt> round_results;
  std::vector<std::uint64_t> generation;
  std::size_t round_bytes = 0;
  std::uint64_t &generation_of(std::size_t open)
  {
    if(generation.size() <= open)
      generation.resize(open + 1, 0);
    return generation[open];
  }
  void remember_for_round(const std::string &key, const resultt &r)
  {
    auto [at, added] = round_results.try_emplace(key);
    if(added)
      round_bytes += 2 * key.size() + sizeof(round_resultt) + 4 * sizeof(void *);
    at->second.result = r;
    at->second.generation = generation_of(r.deepest);
  }
  std::optional<resultt> round_result(const std::string &key)
  {
    if(round_results.empty())
      return std::nullopt;
    const auto at = round_results.find(key);
    if(at == round_results.end() ||
       at->second.generation != generation_of(at->second.result.deepest))
      return std::nullopt;
    return at->second.result;
  }
  // The search at `nesting` ends, or starts a round with new guesses.
  void new_guesses(std::size_t nesting)
  {
    for(std::size_t o = nesting; o < generation.size(); o++)
      generation[o]++;
    if(nesting == 0 || round_bytes > (std::size_t(64) << 20))
    {
      round_results.clear();
      round_bytes = 0;
    }
  }
  // The keys of calls of loops that leave what they reach changed (the
  // continuation of an outcome sets the outcome's variable in a frame
  // below, and only the enumeration that called it puts it back): met
  // again, such a call is explored where it is made. Searched apart, each
  // would make its loop unsolvable again, and the next search of it would
  // open one call deeper, round after round, without end; explored in
  // place, its loop closes at a call that puts back what it changed.
  // Exploring a call where it is made runs the same runs as its search, so
  // which calls are in this set changes the states explored, never the
  // answer.
  std::unordered_set<std::string> in_place;
  std::size_t in_place_bytes = 0;
  // What the nodes on the paths of all searches take, counted in the
  // memory budget beside the remembered states.
  std::size_t path_bytes = 0;
  // Why every search must end (the budget is spent), once one found it.
  std::optional<std::string> stop;
  // The process's memory, checked now and then (resident_memoryt).
  resident_memoryt resident;
};

// What a node on the search path takes: the node, its key, its values and
// what of its state it owns alone (the frames are shared with the node
// below it but for the top one, which a step has mostly written).
std::size_t node_bytes(const nodet &n)
{
  const statet &s = n.state;
  std::size_t b = sizeof(nodet) + n.key.capacity() + n.values.capacity() * sizeof(valuet);
  if(!s.empty())
    b += sizeof(framet) + s.depth() * 2 * sizeof(void *) +
         s.top().locals.size() * (sizeof(localst::value_type) + 32);
  return b;
}

// What a search waits for: the search of a call on its own.
struct call_requestt
{
  statet root;
  std::string key;
  std::uint64_t hash = 0;
  std::size_t base = 0;
  std::size_t function = 0;
};

// What the top node's first visit asks of the search.
enum class entert
{
  go_on,
  stop, // the search must end
  call  // a call is to be searched on its own first (searcht::request)
};

enum class summaryt
{
  summed,
  in_place,
  search,
  decides // a choice the call reaches is decided before it first
};

// One exploration: the stack of nodes from the initial state to the current
// one, the remembered results, and the steps that move between them.
class searcht
{
public:
  // A search of the whole program (`base` 0), or of one call of the
  // function `callee_function` whose frame is at `base`, which reaches the
  // variables the function's frame names below it.
  searcht(machinet &machine, const programt &program, const limitst &limits,
          progresst *progress, tablest &tables, std::size_t base = 0,
          std::size_t callee_function = 0, const searcht *caller = nullptr)
    : machine(machine),
      program(program),
      limits(limits),
      progress(progress),
      tracked(!program.mass_symbol.empty()),
      memo(tables.memo),
      space(tables.space(caller ? caller->nesting + 1 : 0)),
      on_path(space.on_path),
      stack(space.stack),
      parts(tables.parts),
      tables(tables),
      base(base),
      callee_function(callee_function),
      caller(caller),
      nesting(caller ? caller->nesting + 1 : 0),
      outer_first_rounds(caller ? caller->first_round() : true),
      dead(program.dead_locals)
  {
    // Searches at this nesting and deeper have ended: what their rounds
    // were is no longer.
    tables.move_provisional(nesting, SIZE_MAX);
  }

  ~searcht()
  {
    if(!open_as)
      return;
    const auto [from, to] = tables.open_calls.equal_range(own_hash);
    for(auto at = from; at != to; ++at)
      if(at->second == this)
      {
        tables.open_calls.erase(at);
        break;
      }
  }
  searcht(const searcht &) = delete;
  searcht &operator=(const searcht &) = delete;
  // One is made for every call searched.
  static void *operator new(std::size_t size) { return small_object_poolt::allocate(size); }
  static void operator delete(void *p, std::size_t size)
  {
    small_object_poolt::deallocate(p, size);
  }

  // Starts afresh from `initial`.
  void start(statet initial);
  // One move of the search: the first visit of the top node, its next
  // child, or its end. False when the search is over (`outcome` holds its
  // result) or waits for the search of a call (`request` is set).
  bool step();
  // The search of `request`, made by the caller of `step`.
  std::optional<call_requestt> request;
  std::unique_ptr<searcht> search_request();
  // Takes the outcome of the search of `request` and goes on.
  void resume(searcht &call);
  // After the search ended, for the search of a call: where the call was
  // met again while its search was open, records its result for the
  // group, and where the search is the group's outermost, solves it, or
  // starts another round of it. True when a round starts.
  bool close_round();

  outcomet outcome;

  // The key of the initial state and its hash, when the caller has made
  // it already and found no result remembered for it.
  std::string root_key;
  std::uint64_t root_hash = 0;
  // A search of a call: the key of the state it started from.
  std::string own_key;
  std::uint64_t own_hash = 0;
  // Which calls were worth searching apart when the search began: each
  // round of its loop's solving starts from them again, so that a round
  // searches apart the calls the first one did; a call explored in place
  // in a later round would give that round's system other unknowns, and
  // the rounds would no longer rise.
  std::vector<call_tallyt> reuses_at_start;
  // For the same reason, which functions' calls had their choices decided
  // before them (tablest::decide_first).
  std::vector<bool> decide_first_at_start;

private:
  machinet &machine;
  const programt &program;
  const limitst &limits;
  progresst *progress;
  const bool tracked; // the mass is tracked apart from the state
  state_tablet &memo;
  search_spacet &space;
  path_indext &on_path;
  std::vector<nodet> &stack;
  part_tablet &parts;
  tablest &tables;
  const std::size_t base;
  const std::size_t callee_function;
  const searcht *const caller; // the search this one is of a call in
  const std::size_t nesting; // searches of calls this one is inside
  // Every search this one is inside is in the first round of its loop's
  // solving (a search starts a round only once those inside it ended).
  const bool outer_first_rounds;
  bool first_round() const { return outer_first_rounds && rounds == 0; }
  bool open_as = false; // in tables.open_calls
  std::uint64_t pushed = 0; // nodes pushed (nodet::order)
  const dead_localst &dead;

  std::string key_of(const statet &s, bool *local_pointers = nullptr);
  // With `unit`, the scale is keyed as 1 (see scale_of). With `boundary`,
  // the key is of the call's entry or of a return from it, where the
  // imports the call restores are no part of it (programt::
  // restored_imports); inside the call they may hold what it wrote.
  std::string view_key(const statet &s, std::size_t at, std::size_t function,
                       bool *local_pointers, bool boundary, bool unit = false,
                       std::vector<std::uint32_t> *old_met = nullptr);
  std::uint32_t left_number(statet &s, bool number_new);
  // The number of what a call entered in `s` reaches, as the caller holds
  // it there: what each return must leave for the call to be a step.
  std::uint32_t caller_left_number(statet &s, bool scaled, bool number_new);
  std::uint32_t left_number(statet &s, bool number_new, std::size_t at,
                            std::size_t function);
  void add_return(resultt &into, segmentt &&seg, statet &s);
  std::size_t open_search(std::string_view key, std::uint64_t h) const;
  bool refer(nodet &node, std::size_t open, const std::string &key, std::uint64_t h,
             const std::optional<rationalt> &scale);
  std::size_t rounds = 0;
  std::optional<std::string> solve_group();
  void stand_for(resultt &r);
  bool summarisable(const statet &s) const;
  summaryt summarise(nodet &node);
  void branch_on(nodet &node, const lazyt &choice);
  std::optional<lazyt> decided_first(const statet &s, const std::vector<std::uint32_t> &met,
                                     std::uint32_t own) const;
  bool end_summary(nodet &node, resultt &&r, bool reused,
                   const std::optional<rationalt> &scale);
  std::optional<rationalt> scale_of(const statet &s, std::size_t function) const;
  // Whether a call of `function` is part of an enumeration of outcomes:
  // its mass is in proportion to the scale (see explorer.h).
  bool enumerates(std::size_t function) const
  {
    return !program.scale_symbol.empty() && !program.sets_scale[function];
  }
  // Sets the scale of `s` to `v` (a rational), shared rather than copied.
  void set_scale(statet &s, const valuet &v) const;
  // The scale of the call whose search is waiting (see scale_of).
  std::optional<rationalt> request_scale;
  // A search of a call: the state it starts from, made again for another
  // round from the caller's node, which stands at the call untouched while
  // the search runs (kept, it would be a copy per call searched).
  statet round_root() const;
  // In the search of a call: the choice drawn before the call that a run
  // of it was about to decide, where the search stopped (see resume).
  std::optional<lazyt> decides_old;
  void stop_deciding_old(lazyt &&choice);
  bool over_budget();
  join_tallyt *entering_join = nullptr; // of the node being entered

  void incomplete(const std::string &why);
  void closes_cycle(const statet &s) const;
  void drop_stale(statet &s) const;
  stopt advance(statet &s, segmentt &seg, std::size_t &steps, lazyt &choice);
  eventst step_events; // what a step of advance makes
  // `entered` is the segment from the parent, none for a child of a choice
  // (nothing ran since its parent). `path_delta` by value: it may live in
  // the stack, which the new node may move. `s` and `entered` may too: the
  // new node is made before the old ones move.
  void push(statet &&s, segmentt *entered, std::size_t steps, masst path_delta,
            std::size_t resets);
  void deliver(nodet &parent, resultt &&r, segmentt &&entered, std::size_t low);
  void pop_with(resultt &&r, std::size_t low);
  void unwind();
  entert enter();
  bool enter_rest(nodet &node);
  void execute(nodet &node);
  bool next_child();
  void fold();
  void finish();
};

// Drops the elements above the index of every indexed array, and the one at
// the index where this function writes it before reading it.
void searcht::drop_stale(statet &s) const
{
  const framet &top = s.top();
  const functiont &fn = program.functions[top.function];
  const std::vector<unsigned> *dead_here =
    top.pc < fn.body.size() ? &fn.body[top.pc].dead_elements : nullptr;
  for(unsigned k = 0; k < program.indexed_arrays.size(); k++)
  {
    const indexed_arrayt &a = program.indexed_arrays[k];
    const valuet *i = s.find_global(a.index);
    if(!i || !i->is_integer())
      continue;
    bool current_dead = dead_here && std::find(dead_here->begin(), dead_here->end(), k) !=
                                       dead_here->end();
    s.drop_elements(a.array, i->get_integer() + (current_dead ? 0 : 1));
  }
}

void searcht::incomplete(const std::string &why)
{
  if(outcome.complete)
  {
    outcome.complete = false;
    outcome.reason = why;
  }
}

// Runs from `s` until a merge point, a choice that must be decided, or the
// end of the execution. Returns branch only when nothing was executed.
stopt searcht::advance(statet &s, segmentt &seg, std::size_t &steps,
                       lazyt &choice)
{
  std::size_t executed = 0;
  // Emptied before each step rather than made anew (here or per call: the
  // making of its numbers' room is a store of a few hundred bytes): a step
  // makes events seldom.
  eventst &events = step_events;
  while(true)
  {
    const framet &f = s.top();
    const functiont &fn = program.functions[f.function];
    if(executed > 0 && f.pc < fn.body.size() && fn.body[f.pc].merge_point &&
       (fn.body[f.pc].always_keyed || (f.pc == 0 && summarisable(s)) ||
        tables.joins[fn.body[f.pc].join].stops()))
      return stopt::merge_point;
    const instructiont *at = f.pc < fn.body.size() ? &fn.body[f.pc] : nullptr;
    if(steps >= limits.max_steps)
      throw placed(at, "an execution is longer than the step bound of " +
                         std::to_string(limits.max_steps) +
                         " steps; if it ends at all, raise the bound with `--bound'");
    if(const lazyt *pending = machine.pending_choice(s))
    {
      choice = *pending;
      return executed == 0 ? stopt::branch : stopt::merge_point;
    }
    events.increment.reset();
    events.reset.reset();
    events.check.reset();
    events.violation = false;
    step_resultt r;
    try
    {
      r = machine.step(s, events);
    }
    catch(const need_choicet &c)
    {
      choice = c.choice;
      return executed == 0 ? stopt::branch : stopt::merge_point;
    }
    catch(const dropped_readt &)
    {
      throw;
    }
    catch(const undecidedt &e)
    {
      throw placed(users_instruction(program, s, at), e.what());
    }
    executed++;
    steps++;
    seg.apply(events);
    const bool returned = base > 0 && s.depth() == base;
    if(events.check)
    {
      if(tracked)
      {
        if(seg.reset)
          maximise(seg.absolute, seg.current);
        else
          maximise(seg.relative, seg.delta);
      }
      else
        maximise(seg.absolute, numt(std::move(*events.check)));
    }
    if(returned)
      return stopt::returned;
    if(r == step_resultt::finished || r == step_resultt::blocked)
      return stopt::finished;
  }
}

// The key of `s` in this search: of the whole state, or of what the call
// reaches.
std::string searcht::key_of(const statet &s, bool *local_pointers)
{
  if(base == 0)
    return s.key(program.mass_symbol, dead, parts);
  return view_key(s, base, callee_function, local_pointers, false);
}

// The key of what a call of `function` whose frame is at `at` reaches.
std::string searcht::view_key(const statet &s, std::size_t at, std::size_t function,
                              bool *local_pointers, bool boundary, bool unit,
                              std::vector<std::uint32_t> *old_met)
{
  statet::viewt view;
  view.old_met = old_met;
  view.base = at;
  view.imports = &*program.frame_names[function];
  view.imports_number = static_cast<std::uint32_t>(function);
  if(boundary && !program.restored_imports[function].empty())
    view.restored = &program.restored_imports[function];
  if(unit)
  {
    view.replaced = &program.scale_symbol;
    view.replacement = &unit_scale();
  }
  std::string key = s.key(program.mass_symbol, dead, parts, &view);
  if(local_pointers)
    *local_pointers = view.local_pointers;
  return key;
}

// The number of what the state `s`, after a return from the call, holds of
// what the call reaches (`s` is done with: its stale elements go); a
// pointer into the call's frames makes it unlike any other (mixed_returns). Without `number_new`, what has no number yet gets 0: no
// run left it.
std::uint32_t searcht::left_number(statet &s, bool number_new)
{
  return left_number(s, number_new, base, callee_function);
}

std::uint32_t searcht::caller_left_number(statet &s, bool scaled, bool number_new)
{
  const std::size_t callee = s.depth() - 1;
  const std::size_t function = s.top().function;
  if(!limits.drop_stale_elements || program.indexed_arrays.empty())
  {
    // Nothing stale to drop: the state itself is keyed as the caller has
    // it before the call, and put back as it was, without a copy.
    const std::uint32_t old_choices = s.old_choices;
    const bool changed_old = s.changed_old;
    s.old_choices = s.next_choice;
    s.changed_old = false;
    std::shared_ptr<framet> top = s.take_top();
    bool local_pointers = false;
    const std::string left = view_key(s, callee, function, &local_pointers, true, scaled);
    s.put_back(std::move(top));
    s.old_choices = old_choices;
    s.changed_old = changed_old;
    if(local_pointers)
      return mixed_returns;
    return number_new ? parts.intern(left) : parts.find(left);
  }
  statet before = s;
  before.old_choices = before.next_choice;
  before.changed_old = false;
  if(scaled)
    set_scale(before, unit_scale());
  before.pop();
  return left_number(before, number_new, callee, function);
}

std::uint32_t searcht::left_number(statet &s, bool number_new, std::size_t at,
                                   std::size_t function)
{
  if(limits.drop_stale_elements)
    drop_stale(s);
  bool local_pointers = false;
  const std::string left = view_key(s, at, function, &local_pointers, true);
  if(local_pointers || s.changed_old)
    return mixed_returns;
  return number_new ? parts.intern(left) : parts.find(left);
}

// Adds to `into` a run entered through `seg` that returned from the call
// with the state `s` (done with). The return itself adds no mass, so the
// mass it brings back is the segment's, taken as it is rather than added
// to a zero made for it (returns are many, and a zero is two numbers).
void searcht::add_return(resultt &into, segmentt &&seg, statet &s)
{
  resultt r;
  r.returns = left_number(s, true);
  if(!seg.reset)
    maximise(into.returned, seg.delta);
  accumulate(into, std::move(seg), std::move(r));
}

// Whether this search or one it is inside is of a call from the state of
// key `key` (of hash `h`).
std::size_t searcht::open_search(std::string_view key, std::uint64_t h) const
{
  // Every search under way is this one or one it is inside; of those whose
  // root is the call, the innermost.
  std::size_t innermost = no_open;
  const auto [from, to] = tables.open_calls.equal_range(h);
  for(auto at = from; at != to; ++at)
  {
    const searcht &s = *at->second;
    if(s.nesting > 0 && !s.stack.empty() && s.stack.front().hash == h &&
       s.stack.front().key == key && (innermost == no_open || s.nesting > innermost))
      innermost = s.nesting;
  }
  return innermost;
}

void searcht::push(statet &&s, segmentt *entered, std::size_t steps, masst path_delta,
                   std::size_t resets)
{
  if(s.changed_old && !stack.empty())
  {
    // In the search of a call, a run that decided a choice drawn before
    // the call: the call's effect is not summed up, so nothing of it is.
    resultt r;
    r.returns = mixed_returns;
    deliver(stack.back(), std::move(r), entered ? std::move(*entered) : segmentt(),
            stack.size());
    return;
  }
  stack.emplace_back(std::move(s), entered, steps, std::move(path_delta), resets, stack.size());
  stack.back().order = pushed++;
}

// Hands a finished child's result to its parent.
void searcht::deliver(nodet &parent, resultt &&r, segmentt &&entered, std::size_t low)
{
  accumulate(parent.acc, std::move(entered), std::move(r));
  if(low < parent.low)
    parent.low = low;
}

// Removes the top node with result `r` (which may be the node's own) and
// hands it to its parent, or makes it the outcome when it was the initial
// node. The result goes before the node does, so nothing is moved twice.
void searcht::pop_with(resultt &&r, std::size_t low)
{
  nodet &node = stack.back();
  tables.path_bytes -= node.bytes;
  if(stack.size() == 1)
    outcome.result = std::move(r);
  else
  {
    nodet &parent = stack[stack.size() - 2];
    // A node that reached back below itself is on a cycle with its parent.
    if(low < stack.size() - 1)
    {
      parent.cycle_moves = parent.cycle_moves || node.cycle_moves || moves(node.entered_by);
      parent.met_member = parent.met_member || node.met_member;
    }
    deliver(parent, std::move(r), std::move(node.entered_by), low);
  }
  stack.pop_back();
}

// Gives up: what the nodes on the stack found so far still counts (a
// violation found is real, and masses found are reached).
void searcht::unwind()
{
  while(!stack.empty())
    pop_with(std::move(stack.back().acc), stack.size() - 1);
}

// The first visit of the top node: a remembered result, a cycle, or the
// execution up to its next stop. Returns false when the search must end.
entert searcht::enter()
{
  const std::size_t index = stack.size() - 1;
  nodet &node = stack.back();
  node.started = true;
  node.bytes = node_bytes(node);
  tables.path_bytes += node.bytes;
  // Only where executions can meet is a state worth remembering, and of
  // the forward joins and the function entries only where that pays. The
  // entry of a call that may be searched on its own is always keyed: its
  // search is remembered by that key.
  //
  // An entry given up loses no cycle. A cycle of states comes back to the
  // same stack, so the frame lowest along it is never popped; it executes
  // along the cycle (a call it makes and the return are its steps), and
  // its pc walks a closed path in its own body, which passes the target of
  // a jump back of that body, always keyed, where the frame is on top. A
  // recursion that never returns grows the stack and repeats no state.
  const framet &top = node.state.top();
  const functiont &fn = program.functions[top.function];
  const instructiont *at = top.pc < fn.body.size() ? &fn.body[top.pc] : nullptr;
  const bool call = at && summarisable(node.state);
  join_tallyt *const join = index > 0 && at && at->merge_point && !at->always_keyed && !call
                              ? &tables.joins[at->join]
                              : nullptr;
  entering_join = join;
  node.memoised = index == 0 || (at && at->merge_point && (!join || join->keyed()));
  if(node.memoised && limits.drop_stale_elements)
    drop_stale(node.state);
  // A call summed up needs no key of the caller's state: the call's search
  // is remembered by the call's own key, and the state after the return
  // where it is a merge point; remembering the caller as well would keep
  // every call twice. A cycle through the node passes a jump back to a
  // merge point, which catches it. Only a call not summed up is keyed and
  // explored as any other node.
  if(call)
  {
    if(over_budget())
      return entert::stop;
    switch(summarise(node))
    {
    case summaryt::summed:
    case summaryt::decides:
      node.memoised = false;
      return entert::go_on;
    case summaryt::search:
      return entert::call;
    case summaryt::in_place:
      break;
    }
  }
  return enter_rest(node) ? entert::go_on : entert::stop;
}

// The first visit of the top node past the entry of a call: a remembered
// result, a cycle, or the execution up to its next stop.
bool searcht::enter_rest(nodet &node)
{
  const std::size_t index = stack.size() - 1;
  join_tallyt *const join = entering_join;
  if(node.memoised)
  {
    const bool given = index == 0 && !root_key.empty();
    if(given)
    {
      node.key = std::move(root_key);
      node.hash = root_hash;
    }
    else
    {
      node.key = key_of(node.state);
      node.hash = state_tablet::hash(node.key);
      node.bytes += node.key.capacity();
      tables.path_bytes += node.key.capacity();
      std::optional<resultt> m = memo.find(node.key, node.hash);
      if(!m)
        m = tables.round_result(node.key);
      if(m)
      {
        if(join)
          join->met(true);
        pop_with(std::move(*m), index);
        return true;
      }
    }
    // A member of a cycle still open is met as a node on the stack is:
    // what runs from it do, runs from here do through it (see finish).
    // The path to it parts from this one at the last node on the stack
    // pushed before it, which its cycles reach through the child that led
    // to it: that node's low link, which names a node on the stack at or
    // above the cycles' entry, is this one's.
    if(limits.meet_cycle_members)
      if(const std::size_t w = space.find_member(node.key, node.hash); w != no_node)
      {
        const std::uint64_t order = space.members[w].order;
        const auto parts = std::partition_point(
          stack.begin(), stack.end(), [&](const nodet &n) { return n.order < order; });
        if(parts != stack.begin())
        {
          closes_cycle(node.state);
          if(join)
            join->met(true);
          node.met_member = true;
          pop_with(resultt(), std::prev(parts)->low);
          return true;
        }
      }
    const std::size_t p = on_path.find(stack, node.key, node.hash);
    if(p != no_node)
    {
      // Back to a state of this very execution: a cycle. Going round it
      // adds nothing new unless it adds mass, which would be unbounded.
      const nodet &ancestor = stack[p];
      if(tracked && node.resets == ancestor.resets && ancestor.path_delta < node.path_delta)
        incomplete("the mass grows without bound along a cycle");
      closes_cycle(node.state);
      if(join)
        join->met(true);
      pop_with(resultt(), p);
      return true;
    }
    if(join)
      join->met(false);
  }
  if(over_budget())
    return false;
  if(node.memoised)
  {
    on_path.add(stack);
    node.members_from = space.members.size();
    const framet &top = node.state.top();
    const functiont &fn = program.functions[top.function];
    if(index > 0 && top.pc < fn.body.size() && fn.body[top.pc].always_keyed)
    {
      node.anchor = true;
      node.anchors++;
      node.kept = (node.anchors & (node.anchors - 1)) == 0;
    }
  }
  execute(node);
  return !decides_old;
}

// Ends the search without a verdict where the remembered states reach a
// limit. Beyond the memory budget every search ends: the searches of calls
// that wait below this one would otherwise go on taking memory.
bool searcht::over_budget()
{
  if(tables.stop)
  {
    incomplete(*tables.stop);
    unwind();
    return true;
  }
  // The frames of the deepest state are counted once: every state on the
  // path shares those below its top.
  const std::size_t deepest =
    stack.empty() ? 0 : stack.back().state.depth() * (sizeof(framet) + 64);
  if(memo.size() >= limits.max_states)
  {
    incomplete("too many states");
    unwind();
    return true;
  }
  if(memo.bytes() + parts.bytes() + tables.path_bytes + tables.in_place_bytes +
         tables.round_bytes + deepest <=
       limits.memory_budget &&
     !tables.resident.exceeds(limits.memory_budget))
    return false;
  tables.stop = budget_reason(limits);
  incomplete(*tables.stop);
  unwind();
  return true;
}

// Whether `s` stands at the entry of a call that may be searched on its own.
bool searcht::summarisable(const statet &s) const
{
  const std::size_t callee = s.depth() - 1;
  if(!limits.summarise_calls || !tracked || s.top().pc != 0 ||
     callee <= base || s.top().return_to ||
     !program.frame_names[s.top().function])
    return false;
  const std::size_t function = s.top().function;
  return tables.reuses[function].worth_searching() ||
         (!limits.give_up_enumerations && enumerates(function));
}

// A run that goes round for ever inside a call of an enumeration never
// comes back to the outcomes enumerated after it. Searched on its own, such
// a call counts as coming back having added nothing (see end_summary), so
// the later outcomes are runs of their own; explored where it is made, the
// run going round simply never reaches them. A cycle closing in `s` while
// a frame above this search's own call is a call of an enumeration whose
// function is no longer searched apart may be such a run: telling it from
// a loop whose other runs come back would take the call's whole search,
// so the exploration is redone with every such call searched apart.
void searcht::closes_cycle(const statet &s) const
{
  if(!limits.give_up_enumerations || !tracked)
    return;
  for(std::size_t i = base + 1; i < s.depth(); i++)
  {
    const std::size_t function = s.frame(i).function;
    if(enumerates(function) && program.frame_names[function] &&
       !tables.reuses[function].worth_searching())
      throw enumeration_cyclet();
  }
}

// At the entry of a call: searches the call on its own, or reuses that
// search, and where the call leaves what it reaches as it found it, makes
// the node's result what the call saw and its one successor the caller
// after the return. False where the call is explored here instead.
summaryt searcht::summarise(nodet &node)
{
  statet &s = node.state;
  const std::size_t callee = s.depth() - 1;
  const std::size_t function = s.top().function;
  // Every choice drawn before the call is old in its search: a run that
  // decides one may change what the frames below hold, and counts as one
  // that leaves something changed. The node's state is keyed as the call's
  // root with those marks set for the while, so that a call whose search
  // is remembered (most are) copies no state.
  const std::uint32_t old_choices = s.old_choices;
  const bool changed_old = s.changed_old;
  s.old_choices = s.next_choice;
  s.changed_old = false;
  // A call whose mass is proportional to the scale is searched at scale 1:
  // runs that reach it along paths of different probabilities share it.
  // The scale is keyed as 1 without being written: the state's globals
  // keep their numbers.
  std::optional<rationalt> scale = scale_of(s, function);
  bool local_pointers = false;
  std::vector<std::uint32_t> old_met;
  std::string key = view_key(s, callee, function, &local_pointers, true, scale.has_value(),
                             tables.decide_first[function] ? &old_met : nullptr);
  // The root of a search of the call, should it be searched.
  std::optional<statet> root;
  const std::uint64_t h = state_tablet::hash(key);
  std::optional<resultt> m;
  std::size_t open = no_open;
  if(!local_pointers)
  {
    m = memo.find(key, h);
    if(!m)
      m = tables.round_result(key);
    if(!m)
      if(auto c = decided_first(s, old_met, old_choices))
      {
        s.old_choices = old_choices;
        s.changed_old = changed_old;
        branch_on(node, *c);
        return summaryt::decides;
      }
    if(!m)
      open = open_search(key, h);
    // A call of a group whose search ended this round: its result from
    // this round's guesses.
    if(!m && open == no_open)
      if(auto u = tables.unknown(key, h))
      {
        const auto &k = tables.unknowns[*u];
        if(k.given)
          m = *k.given;
        else if(k.found && !k.decides_old)
          m = *k.found;
      }
    if(!m && open == no_open && !tables.in_place.count(key))
    {
      root = s;
      if(scale)
        set_scale(*root, unit_scale());
    }
  }
  s.old_choices = old_choices;
  s.changed_old = changed_old;
  if(m)
    return end_summary(node, std::move(*m), true, scale) ? summaryt::summed : summaryt::in_place;
  // A call met again while its own search is open: its result is guessed
  // (see close_round).
  if(open != no_open)
    return refer(node, open, key, h, scale) ? summaryt::summed : summaryt::in_place;
  if(!root)
    return summaryt::in_place;
  request_scale = std::move(scale);
  call_requestt &q = request.emplace();
  q.root = std::move(*root);
  q.key = std::move(key);
  q.hash = h;
  q.base = callee;
  q.function = function;
  return summaryt::search;
}

// Makes the node at a call a branch on `choice`, one child per value,
// each of which enters the call with the choice decided.
void searcht::branch_on(nodet &node, const lazyt &choice)
{
  node.memoised = false;
  node.branching = true;
  node.choice = choice.id;
  node.values = machine.choice_values(*choice.choice);
}

// Of the choices `met` (the old ones a call's view reached, in its order),
// the first that this search drew itself (from `own` on) and that can be
// enumerated: to be decided before the call, one child per value. That
// gives up the few parts a step could split it into, for the search of
// each call that would otherwise be thrown away.
std::optional<lazyt> searcht::decided_first(const statet &s, const std::vector<std::uint32_t> &met,
                                            std::uint32_t own) const
{
  for(std::uint32_t id : met)
  {
    if(id < own)
      continue;
    std::optional<lazyt> c = s.choice(id);
    if(!c || !c->choice->parts.empty() || c->choice->kind == choicet::kindt::rational)
      continue;
    if(c->choice->kind == choicet::kindt::boolean)
      return c;
    const auto count = value_count(*c->choice);
    if(count && *count <= machine.max_width)
      return c;
  }
  return std::nullopt;
}

// With the result `r` of the call the node enters: where the call leaves
// what it reaches as it found it, makes the node's result what the call
// saw and its one successor the caller after the return. False where the
// call is explored here instead.
bool searcht::end_summary(nodet &node, resultt &&r, bool reused,
                          const std::optional<rationalt> &scale)
{
  statet &s = node.state;
  const std::size_t function = s.top().function;
  auto &tally = tables.reuses[function];
  // Where runs return, what they leave must be what the call reaches as
  // the caller has it (which holds no pointer into the call's frames, as
  // the call's own view holds none). A call searched at scale 1 is compared
  // at scale 1, and the mass it adds is in proportion unless it sets the
  // mass.
  bool returns_alike = r.returns != mixed_returns && !(scale && r.absolute);
  if(returns_alike && r.returns != 0)
  {
    returns_alike = caller_left_number(s, scale.has_value(), false) == r.returns;
  }
  if(!returns_alike)
  {
    tally.failed_since_reuse++;
    return false;
  }
  tally.used++;
  if(reused)
    tally.failed_since_reuse = 0;
  // An enumeration whose runs never come back (a loop that never ends, a
  // run that ends the program) is over all the same for the outcomes
  // enumerated after it: they are runs of their own, and what the runs
  // inside saw is counted already.
  if(!r.returned && enumerates(function))
    r.returned = numt(rationalt(0));
  if(scale)
  {
    if(r.relative)
      *r.relative *= *scale;
    if(r.returned)
      *r.returned *= *scale;
  }
  resultt seen;
  seen.relative = std::move(r.relative);
  seen.absolute = std::move(r.absolute);
  seen.violation = r.violation;
  seen.open = r.open;
  seen.deepest = r.deepest;
  merge(node.acc, std::move(seen));
  node.branching = true; // no children unless a run returns
  if(r.returned)
  {
    node.state.pop();
    node.branching = false;
    node.successor_segment = segmentt();
    node.successor_segment.delta = masst(*r.returned);
    node.successor_stop = stopt::merge_point;
  }
  return true;
}

// The scale of `s` at a call of `function`, where the mass the call adds
// is in proportion to it and it is not 1 already; none elsewhere.
std::optional<rationalt> searcht::scale_of(const statet &s, std::size_t function) const
{
  if(program.scale_symbol.empty() || program.sets_scale[function])
    return std::nullopt;
  const valuet *v = s.find_global(program.scale_symbol);
  if(!v || !v->is_rational())
    return std::nullopt;
  // n/n is 1 in any form, and is told without the products a comparison
  // makes.
  const rationalt &r = v->get_rational();
  if(!r.is_zero() && r.get_numerator() == r.get_denominator())
    return std::nullopt;
  return v->get_rational();
}

void searcht::set_scale(statet &s, const valuet &v) const
{
  *s.find_global_w(program.scale_symbol) = v;
}

statet searcht::round_root() const
{
  statet root = caller->stack.back().state;
  root.old_choices = root.next_choice;
  root.changed_old = false;
  if(caller->request_scale)
    set_scale(root, unit_scale());
  return root;
}

std::unique_ptr<searcht> searcht::search_request()
{
  call_requestt q = std::move(*request);
  request.reset();
  auto call = std::make_unique<searcht>(machine, program, limits, progress, tables, q.base,
                                        q.function, this);
  call->own_key = q.key;
  call->own_hash = q.hash;
  call->reuses_at_start = tables.searchable_reuses();
  call->decide_first_at_start = tables.decide_first;
  call->root_key = std::move(q.key);
  call->root_hash = q.hash;
  call->start(std::move(q.root));
  tables.open_calls.emplace(call->own_hash, call.get());
  call->open_as = true;
  return call;
}

void searcht::resume(searcht &call)
{
  if(!call.outcome.complete)
    incomplete(call.outcome.reason);
  nodet &node = stack.back();
  std::optional<rationalt> scale = std::move(request_scale);
  request_scale.reset();
  if(call.decides_old)
  {
    tables.decide_first[call.callee_function] = true;
    // The call decides a choice drawn before it, which its return would
    // leave decided. The choice is decided here instead, before the call,
    // one child per value: each child's call then finds it decided. A
    // choice's value is the same wherever it is decided along a run, and
    // the adversary's choices between here and the call's use of it are
    // maxima like the choice's own, so the largest over the children is
    // the node's. A choice older than this search's own call is decided
    // before that call in turn.
    if(base > 0 && call.decides_old->id < node.state.old_choices)
      stop_deciding_old(std::move(*call.decides_old));
    else
      branch_on(node, *call.decides_old);
    return;
  }
  if(end_summary(node, std::move(call.outcome.result), false, scale))
    node.memoised = false;
  else
    enter_rest(node); // a search that must end has emptied the stack
}

// Runs the node's execution to its next stop and records its children.
void searcht::execute(nodet &node)
{
  // Steps are restartable: one that needs a choice decided leaves the state
  // as it was, so a node that branches at once keeps its state and any other
  // node runs its state on into its successor's, without a copy.
  statet &copy = node.state;
  // The node's own, untouched until now: run into in place, as a segment
  // made here would be a few hundred bytes zeroed and then moved.
  segmentt &seg = node.successor_segment;
  std::size_t steps = node.steps;
  lazyt choice;
  try
  {
    stopt stop = advance(copy, seg, steps, choice);
    if(stop == stopt::branch)
    {
      node.branching = true;
      node.choice = choice.id;
      try
      {
        node.values = machine.choice_values(*choice.choice);
        if(base > 0 && choice.id < copy.old_choices)
        {
          stop_deciding_old(std::move(choice));
          return;
        }
      }
      catch(const undecidedt &e)
      {
        // The choice is needed by the instruction the state stands at.
        const framet &f = copy.top();
        const functiont &fn = program.functions[f.function];
        throw placed(f.pc < fn.body.size() ? &fn.body[f.pc] : nullptr, e.what());
      }
    }
    else
    {
      node.successor_stop = stop;
      node.steps = steps;
    }
  }
  catch(const dropped_readt &)
  {
    throw;
  }
  catch(const undecidedt &e)
  {
    incomplete(e.what());
    node.branching = true; // no children
    node.values.clear();
    // What the segment saw up to the failure still counts.
    accumulate(node.acc, std::move(seg), resultt());
  }
}

// Ends the search of a call whose run decides `choice`, drawn before the
// call: no return of it can leave what it reaches as it found it, and its
// caller decides the choice before the call instead (see resume).
void searcht::stop_deciding_old(lazyt &&choice)
{
  decides_old = std::move(choice);
  unwind();
  outcome.result.returns = mixed_returns;
}

// Pushes the top node's next child. Returns false when it has none left.
bool searcht::next_child()
{
  nodet &node = stack.back();
  if(node.branching && node.next < node.values.size())
  {
    // The last value takes the node's state: nothing reads it after.
    statet child = node.next + 1 == node.values.size() ? std::move(node.state) : node.state;
    child.decide(node.choice, node.values[node.next]);
    node.next++;
    push(std::move(child), nullptr, node.steps, node.path_delta,
         node.resets);
    return true;
  }
  if(node.branching || node.single_done)
    return false;
  node.single_done = true;
  segmentt &seg = node.successor_segment;
  if(node.successor_stop == stopt::finished)
  {
    accumulate(node.acc, std::move(seg), resultt());
    return true;
  }
  if(node.successor_stop == stopt::returned)
  {
    add_return(node.acc, std::move(seg), node.state);
    return true;
  }
  masst delta = node.path_delta;
  std::size_t resets = node.resets;
  if(seg.reset)
  {
    resets++;
    delta = masst();
  }
  else
    delta += seg.delta;
  const std::size_t anchors = node.anchors;
  if(node.anchor)
    fold();
  nodet &top = stack.back();
  const std::size_t size = stack.size();
  push(std::move(top.state), &top.successor_segment, top.steps, std::move(delta),
       resets);
  if(stack.size() > size)
    stack.back().anchors = anchors;
  return true;
}

// A deterministic stretch keeps no node per step. When an anchor (the top
// node) goes on to its one successor, the nodes between it and the kept
// node below (each with its one child the next, nothing found yet) are
// taken out, and what their segments saw is put in front of the anchor's.
// The results found are the same: a node's result is its segment ahead of
// its child's (compose). What is lost is that those states are not
// remembered, so an execution that meets one again runs on from it to the
// next state kept, which changes the work, never a result. Cycles are
// still closed: a cycle along the stretch passes anchors, and the anchors
// kept, at counts 1, 2, 4, ..., reach into it once the count passes where
// it starts and its length, so it is closed within about twice the steps
// it first takes (the scheme of finding a cycle by powers of two); a cycle
// that comes back into the stretch from beyond it replays the stretch from
// there, up to its last anchor, which stays until the next one comes. So
// a stretch of n anchors keeps about log2(n) nodes.
void searcht::fold()
{
  const auto foldable = [](const nodet &n, std::size_t at) {
    const resultt &r = n.acc;
    return at > 0 && !n.kept && !n.branching && n.single_done && n.low == at &&
           !r.relative && !r.absolute && !r.violation && !r.returned && r.returns == 0 &&
           r.open == no_open;
  };
  if(stack.size() < 2 || !foldable(stack[stack.size() - 2], stack.size() - 2))
    return;
  const bool listed = stack.back().on_path;
  if(listed)
    on_path.remove(stack);
  nodet anchor = std::move(stack.back());
  stack.pop_back();
  while(foldable(stack.back(), stack.size() - 1))
  {
    nodet &below = stack.back();
    if(below.on_path)
      on_path.remove(stack);
    compose(below.entered_by, std::move(anchor.entered_by));
    anchor.entered_by = std::move(below.entered_by);
    tables.path_bytes -= below.bytes;
    stack.pop_back();
  }
  anchor.low = stack.size();
  stack.push_back(std::move(anchor));
  if(listed)
    on_path.add(stack);
}

// All children of the top node are done: remember its result where it is
// complete, and hand it up.
void searcht::finish()
{
  const std::size_t index = stack.size() - 1;
  nodet &node = stack.back();
  const std::size_t low = node.low;
  if(node.memoised)
  {
    on_path.remove(stack);
    auto &members = space.members;
    if(low >= index)
    {
      // The nodes that ended on the cycles through this one, where no step
      // between two of them changes the mass: each reaches this node and
      // is reached from it with the mass as it was, so what runs from it
      // do is what runs from this node do. Where a step does change it, a
      // member met again was not the same as its entry after all.
      if(node.cycle_moves && node.met_member)
        throw cycle_movest();
      const auto remember = [&](const std::string &key, std::uint64_t h) {
        if(node.acc.open == no_open)
          memo.insert(key, h, node.acc);
        else
          tables.remember_for_round(key, node.acc);
      };
      if(!node.cycle_moves)
        for(std::size_t i = node.members_from; i < members.size(); i++)
          remember(members[i].key, members[i].hash);
      remember(node.key, node.hash);
      tables.path_bytes -= space.drop_members(node.members_from);
    }
    else
    {
      tables.path_bytes += node.key.capacity();
      space.member_at.emplace(node.hash, members.size());
      members.push_back({std::move(node.key), node.hash, node.order});
    }
  }
  pop_with(std::move(node.acc), low < index ? low : index);
}

// A call met again while the search of the same call (by its key) is still
// open, `open` deep: the runs that come back to where they were. Its
// result is taken from the guesses of this round, with the slopes that say
// how it moves with them, and depends on the open search.
bool searcht::refer(nodet &node, std::size_t open, const std::string &key, std::uint64_t h,
                    const std::optional<rationalt> &scale)
{
  statet &s = node.state;
  const auto u = static_cast<std::uint32_t>(tables.unknown_of(key, h, open));
  // A return must leave what the call reaches as the caller holds it here.
  const std::uint32_t leaves = caller_left_number(s, scale.has_value(), true);
  auto &k = tables.unknowns[u];
  // In an enumeration (a call whose mass is proportional to the scale),
  // the call met again stands for the rest of its loop's runs, which the
  // enumeration walks whether or not the first of them ever ends. Its
  // returning runs are first taken to add nothing, not to be absent:
  // absent, no outcome enumerated after it would ever be reached, and the
  // rounds would stay below the runs that end.
  if(k.leaves == 0 && !k.returned && enumerates(s.top().function))
    k.returned = numt(rationalt(0));
  if(k.leaves == 0)
    k.leaves = leaves;
  else if(k.leaves != leaves)
    k.leaves = mixed_returns;
  resultt r;
  // A call whose guess sees nothing is taken, in the first round, to see
  // a mass of zero: otherwise a run learns that a check lies beyond a
  // call met again only a round later, one call of the loop a round (a
  // walk's first round sees the checks from one side only). What the
  // round finds through such a guess is kept only where the runs it
  // names see a check without it (see solve_group).
  if(k.relative || first_round())
  {
    r.relative = numt(k.relative ? k.relative->value : rationalt(0));
    r.relative->slopes.emplace_back(2 * (2 * u), rationalt(1));
    r.relative->reach = reacht::unreached;
    if(!k.relative)
      tables.mark_provisional(k.nesting);
  }
  if(k.returned)
  {
    r.returned = numt(k.returned->value);
    r.returned->slopes.emplace_back(2 * (2 * u + 1), rationalt(1));
    r.returned->reach = reacht::unreached;
  }
  r.open = open;
  r.deepest = open;
  return end_summary(node, std::move(r), true, scale);
}

// Solves the group whose outermost search this is, from the results its
// calls' searches found at this round's guesses. Each result is the
// largest over the runs of its search, each run's mass a sum of guesses
// times probabilities and of masses found; the slopes are those of the
// run that gives the largest, so the result lies above the line they
// draw through the guesses everywhere and on it at the guesses. The
// solution of those lines (a linear system over exact rationals) is again
// below the least solution of the whole and above the guesses; from the
// guesses of nothing (no run returns, nothing is seen), such rounds rise
// through the runs that give the largest until a round gives back its own
// guesses: the least solution, which is what the runs that end reach in
// the limit. Returns the reason where the group cannot be solved.
// Component c of the result of call c / 2: the mass its runs see (even c)
// or the mass its returning runs add.
extendedt &component(resultt &r, std::size_t c)
{
  return c % 2 == 0 ? r.relative : r.returned;
}

const extendedt &component(const resultt &r, std::size_t c)
{
  return c % 2 == 0 ? r.relative : r.returned;
}

// What a result said of values reached only in the limit, forgotten; a
// value a run reaches stays so.
void forget_unreached(resultt &r)
{
  for(extendedt *x : {&r.relative, &r.absolute, &r.returned})
    if(*x && (*x)->reach == reacht::unreached)
      (*x)->reach = reacht::unknown;
}

// A result of a solved group (or one given up): it hangs on no guess.
void settle(resultt &r)
{
  r.open = no_open;
  r.deepest = 0;
  for(extendedt *x : {&r.relative, &r.returned})
    if(*x)
      (*x)->slopes.clear();
}

// Which lines of a round lie in a class that only goes round among
// itself (a closed class): each of its lines names no component outside
// it, and their slopes sum to 1 (their coefficients to 0).
std::vector<bool> closed_rows(const std::vector<sparse_equationt> &a)
{
  const std::size_t n = a.size();
  const auto classes = strong_components(
    n, [&](std::size_t v) { return a[v].terms.size(); },
    [&](std::size_t v, std::size_t k) { return a[v].terms[k].first; });
  std::vector<std::size_t> class_of(n);
  for(std::size_t c = 0; c < classes.size(); c++)
    for(std::size_t v : classes[c])
      class_of[v] = c;
  std::vector<bool> closed(n, false);
  for(std::size_t c = 0; c < classes.size(); c++)
  {
    bool is_closed = true;
    for(std::size_t v : classes[c])
    {
      rationalt sum;
      for(const auto &[u, coefficient] : a[v].terms)
      {
        is_closed = is_closed && class_of[u] == c;
        sum += coefficient;
      }
      is_closed = is_closed && sum.is_zero();
    }
    if(is_closed)
      for(std::size_t v : classes[c])
        closed[v] = true;
  }
  return closed;
}

// The lines solved with those of closed classes (`held`) held at their
// results (see next_guesses).
std::vector<rationalt> solve_held(std::vector<sparse_equationt> a,
                                  const std::vector<rationalt> &found,
                                  const std::vector<bool> &held)
{
  const std::size_t n = a.size();
  if(std::find(held.begin(), held.end(), true) == held.end())
  {
    std::optional<std::vector<rationalt>> solved = solve_linear_system(std::move(a));
    return solved ? std::move(*solved) : found;
  }
  std::vector<std::size_t> number(n, SIZE_MAX), free;
  for(std::size_t v = 0; v < n; v++)
    if(!held[v])
    {
      number[v] = free.size();
      free.push_back(v);
    }
  std::vector<sparse_equationt> rest(free.size());
  for(std::size_t i = 0; i < free.size(); i++)
  {
    sparse_equationt &line = a[free[i]];
    rest[i].constant = std::move(line.constant);
    for(auto &[u, coefficient] : line.terms)
      if(held[u])
        rest[i].constant -= coefficient * found[u];
      else
        rest[i].terms.emplace_back(number[u], std::move(coefficient));
  }
  std::vector<rationalt> next = found;
  if(std::optional<std::vector<rationalt>> solved = solve_linear_system(std::move(rest)))
    for(std::size_t i = 0; i < free.size(); i++)
      next[free[i]] = std::move((*solved)[i]);
  return next;
}

// The next guesses of a group from the lines of its round (`a`, in the
// unknowns of its components), which of them are closed (`closed`), its
// results at the guesses (`found`) and the last line of each component
// that left a closed class in an earlier round (`earlier`).
// Where the runs that give the largest results of some components only go
// round among them (a closed class), the system is singular: those runs
// may go round for ever with probability 1. Such a component takes its
// result, which is still at or below the least solution; the others are
// solved with those held at their results, which lie above the guesses,
// so their solution is again between the guesses and the least solution.
// Where the others are singular too, every component takes its result.
//
// Held so, a class lags a round behind the lines that leave it, and where
// the rounds take turns at holding one class and another, they only
// approach the solution. So the system is also solved with the lines of
// closed classes that have one from an earlier round in their place:
// every line is the mass of some runs as a function of the components, at
// or below the largest, so those lines are some strategy of the
// adversary's, and their solution (its closed classes held in turn) lies
// at or below the least solution too. Each component takes the larger of
// the two solutions. Where a round then gives back its guesses, so did the
// first solution, as before.
std::vector<rationalt> next_guesses(std::vector<sparse_equationt> a,
                                    const std::vector<bool> &closed,
                                    const std::vector<rationalt> &found,
                                    std::vector<std::optional<sparse_equationt>> earlier)
{
  std::vector<sparse_equationt> trial;
  for(std::size_t v = 0; v < a.size(); v++)
    if(closed[v] && earlier[v])
    {
      if(trial.empty())
        trial = a;
      trial[v] = std::move(*earlier[v]);
    }
  std::vector<rationalt> next = solve_held(std::move(a), found, closed);
  if(!trial.empty())
  {
    const std::vector<bool> held = closed_rows(trial);
    const std::vector<rationalt> other = solve_held(std::move(trial), found, held);
    for(std::size_t v = 0; v < next.size(); v++)
      if(next[v] < other[v])
        next[v] = other[v];
  }
  return next;
}

// Keeps the lines of a round (`a`, of the components `comps`) that are not
// closed, by the keys of what they name, with their calls' unknowns.
void keep_lines(std::vector<tablest::unknownt> &unknowns, const std::vector<std::size_t> &comps,
                const std::vector<sparse_equationt> &a, const std::vector<bool> &closed)
{
  for(std::size_t i = 0; i < a.size(); i++)
  {
    if(closed[i])
      continue;
    kept_linet line;
    line.constant = a[i].constant;
    for(const auto &[j, coefficient] : a[i].terms)
    {
      const auto &o = unknowns[comps[j] / 2];
      line.terms.push_back({o.key, o.hash, comps[j] % 2, coefficient});
    }
    unknowns[comps[i] / 2].kept[comps[i] % 2] = std::move(line);
  }
}

// The lines kept from earlier rounds for the components `comps`, in this
// round's numbering (`rows` of each component); none where a line names a
// component without a row here.
std::vector<std::optional<sparse_equationt>> earlier_lines(const tablest &tables,
                                                           const std::vector<std::size_t> &comps,
                                                           const std::vector<std::size_t> &rows)
{
  std::vector<std::optional<sparse_equationt>> earlier(comps.size());
  for(std::size_t i = 0; i < comps.size(); i++)
  {
    const std::optional<kept_linet> &line = tables.unknowns[comps[i] / 2].kept[comps[i] % 2];
    if(!line)
      continue;
    sparse_equationt e;
    e.constant = line->constant;
    bool named = true;
    for(std::size_t t = 0; named && t < line->terms.size(); t++)
    {
      const kept_termt &term = line->terms[t];
      const auto u = tables.unknown(term.key, term.hash);
      named = u && rows[2 * *u + term.part] != SIZE_MAX;
      if(named)
        e.terms.emplace_back(rows[2 * *u + term.part], term.coefficient);
    }
    if(!named)
      continue;
    std::sort(e.terms.begin(), e.terms.end(),
              [](const auto &x, const auto &y) { return x.first < y.first; });
    earlier[i] = std::move(e);
  }
  return earlier;
}

// Why a group fails where one of its calls leaves what it reaches changed:
// its outermost call is then explored where it is made.
constexpr const char *leaves_changed = "a call of a loop leaves what it reaches changed";

std::optional<std::string> searcht::solve_group()
{
  auto &unknowns = tables.unknowns;
  // The rows of the components (2u: the mass the runs of call u see,
  // 2u + 1: the mass its returning runs add) found with a value.
  std::vector<std::size_t> rows(2 * unknowns.size(), SIZE_MAX);
  std::vector<std::size_t> comps;
  for(std::size_t u = 0; u < unknowns.size(); u++)
  {
    const auto &k = unknowns[u];
    if(k.nesting < nesting)
      continue;
    // A call of the group that this round did not search (its result
    // came from earlier in the round, or no run met it): no result of the
    // round takes its guesses but through slopes, which are refused
    // below, so it keeps them and has no row.
    if(!k.found)
      continue;
    const resultt &f = *k.found;
    if(f.absolute)
      return "a call met again inside its own search sets the mass";
    if(k.leaves_changed())
      return std::string(leaves_changed);
    for(std::size_t c : {2 * u, 2 * u + 1})
      if(component(f, c))
      {
        rows[c] = comps.size();
        comps.push_back(c);
      }
  }
  const std::size_t n = comps.size();
  // x_c = f_c + sum of s (x_d - a_d) over the slopes of the found result
  // f_c, where a_d is the value the search took for x_d (the guess, or
  // what the search of d found); each row names the few calls its runs
  // met.
  std::vector<sparse_equationt> a(n);
  std::vector<rationalt> found(n); // the results at the guesses
  // In a round that took guesses of nothing seen as zero (see refer), a
  // seen mass may stand for runs that see no check at all: a line is kept
  // only where it names no component without a value and the seen masses
  // it names are kept in turn, down to lines of runs that see a check
  // without a guess (below). The others, and every line that names one,
  // are left out, and their components have no value.
  const bool provisional = tables.is_provisional(nesting);
  std::vector<bool> left_out(n, false);
  std::vector<std::vector<std::size_t>> named(provisional ? n : 0);
  for(std::size_t i = 0; i < n; i++)
  {
    const std::size_t c = comps[i];
    const numt &f = *component(*unknowns[c / 2].found, c);
    std::map<std::size_t, rationalt> row{{i, rationalt(1)}};
    a[i].constant = f.value;
    found[i] = f.value;
    for(const auto &[j, slope] : f.slopes)
    {
      if(j == numt::steepness)
        continue;
      const std::size_t d = j / 2;
      const extendedt *taken = nullptr;
      const bool has_row = d < rows.size() && rows[d] != SIZE_MAX;
      if(has_row)
      {
        if(provisional)
          named[i].push_back(rows[d]);
        const auto &o = unknowns[d / 2];
        taken = j % 2 == 0 ? &(d % 2 == 0 ? o.relative : o.returned) : &component(*o.found, d);
      }
      if(!taken || !*taken)
      {
        if(!provisional)
          return "a call met again inside its own search depends on another that is open";
        // A seen mass guessed as zero (see refer) takes nothing off.
        if(has_row && j % 2 == 0 && d % 2 == 0)
          row[rows[d]] -= slope;
        else
          left_out[i] = true;
        continue;
      }
      row[rows[d]] -= slope;
      a[i].constant -= slope * (*taken)->value;
    }
    for(auto &[j, coefficient] : row)
      if(!coefficient.is_zero())
        a[i].terms.emplace_back(j, std::move(coefficient));
  }
  if(provisional)
  {
    // Seen masses: the least set whose lines name seen masses of the set
    // alone (a class of them that only name each other, as a loop that
    // never reaches a check does, is not in it), found by a walk from the
    // lines that name none outside it. The masses returning runs add are
    // kept; they take no guess as zero.
    std::vector<std::vector<std::size_t>> naming(n); // the lines naming each
    std::vector<std::size_t> waiting(n, 0); // seen masses named, not kept yet
    std::vector<bool> kept(n, false);
    std::vector<std::size_t> work;
    for(std::size_t i = 0; i < n; i++)
    {
      for(std::size_t d : named[i])
      {
        naming[d].push_back(i);
        if(comps[d] % 2 == 0)
          waiting[i]++;
      }
      if(!left_out[i] && (comps[i] % 2 == 1 || waiting[i] == 0))
      {
        kept[i] = true;
        if(comps[i] % 2 == 0)
          work.push_back(i);
      }
    }
    while(!work.empty())
    {
      const std::size_t d = work.back();
      work.pop_back();
      for(std::size_t i : naming[d])
        if(--waiting[i] == 0 && !kept[i] && !left_out[i])
        {
          kept[i] = true;
          work.push_back(i);
        }
    }
    // Then every line that names one left out is left out too.
    for(std::size_t i = 0; i < n; i++)
      if(!kept[i])
        work.push_back(i);
    while(!work.empty())
    {
      const std::size_t d = work.back();
      work.pop_back();
      for(std::size_t i : naming[d])
        if(kept[i])
        {
          kept[i] = false;
          work.push_back(i);
        }
    }
    // A line left out becomes one of its own (x = its result here), which
    // no line kept names: the system stays regular, the kept lines solve
    // as before, and its value is dropped below.
    for(std::size_t i = 0; i < n; i++)
    {
      left_out[i] = !kept[i];
      if(left_out[i])
      {
        a[i].terms.assign(1, {i, rationalt(1)});
        a[i].constant = found[i];
      }
    }
  }
  // Lines from earlier rounds stand in for closed classes; a round with
  // guesses taken as zero neither keeps its lines nor takes earlier ones.
  const std::vector<bool> closed = closed_rows(a);
  std::vector<std::optional<sparse_equationt>> earlier(n);
  if(!provisional)
  {
    earlier = earlier_lines(tables, comps, rows);
    keep_lines(unknowns, comps, a, closed);
  }
  const std::vector<rationalt> next =
    next_guesses(std::move(a), closed, found, std::move(earlier));
  // A round with guesses taken as zero is never the last: its results
  // hang on them.
  bool same = !provisional;
  for(std::size_t u = 0; u < unknowns.size(); u++)
  {
    auto &k = unknowns[u];
    if(k.nesting < nesting || !k.referred() || !k.found)
      continue;
    for(std::size_t c : {2 * u, 2 * u + 1})
    {
      extendedt &g = c % 2 == 0 ? k.relative : k.returned;
      extendedt x;
      if(rows[c] != SIZE_MAX && !left_out[rows[c]])
        x = numt(next[rows[c]]);
      // Below the guess, or nothing seen yet: the round's lines did not
      // all come from one set of guesses (a group further in solved some
      // calls with the others' guesses as they were then, and its lines
      // were found from those). Both values are masses of some runs, at or
      // below the least solution, so the guess stays, and the round is not
      // the last: a guess above the least solution is never given back.
      if(g && (!x || x->value < g->value))
      {
        same = false;
        continue;
      }
      if(!g != !x || (g && g->value != x->value))
        same = false;
      g = std::move(x);
    }
  }
  if(same)
    return std::string();
  return std::nullopt;
}

// The search of a call of a group whose outermost search is further out
// ended: its result becomes its equation in the group's system, and what
// its callers take of it names it alone (unknownt::given). The values are
// the same, so every result found is the same; only the system is
// sparser.
void searcht::stand_for(resultt &r)
{
  const std::size_t u = tables.unknown_of(own_key, own_hash, nesting);
  auto &k = tables.unknowns[u];
  k.found = r;
  k.decides_old = false;
  for(std::size_t c : {2 * u, 2 * u + 1})
    if(extendedt &x = component(r, c); x && !x->slopes.empty())
    {
      const rationalt steep = x->slope_sum();
      x->slopes.clear();
      x->slopes.emplace_back(static_cast<std::uint32_t>(2 * c + 1), rationalt(1));
      if(!steep.is_zero())
        x->slopes.emplace_back(numt::steepness, steep);
    }
  k.given = r;
  tables.remember_for_round(own_key, r);
}

bool searcht::close_round()
{
  // What was remembered for the round with this search's guesses, or the
  // guesses of searches inside it, stands no longer: a search at this
  // nesting hereafter is another one, with guesses of its own.
  if(nesting == 0)
    return false;
  tables.new_guesses(nesting);
  resultt &r = outcome.result;
  // An enumeration whose runs never come back counts as coming back
  // having added nothing, as its callers take it (see end_summary): the
  // calls met again inside it took that for its guess, and the group
  // solves that value.
  if(!r.returned && enumerates(callee_function))
    r.returned = numt(rationalt(0));
  // A call that joined a group further out in an earlier round is
  // searched again in that group's later rounds: its result is one of
  // that group's, solved with it, not on its own.
  if(const auto u = tables.unknown(own_key, own_hash))
    if(const std::size_t joined = tables.unknowns[*u].nesting; joined < nesting && joined < r.open)
      r.open = joined;
  // A group that a call of a group further out names (a call searched
  // inside this one, whose runs also met a call of that group again) joins
  // that group: its calls are unknowns of that group's system now.
  if(r.open >= nesting && tables.unknown(own_key, own_hash))
    r.open = std::min(r.open, tables.lowest_naming(nesting));
  // A call of a group whose outermost search is further out, which
  // decides (also where this search was given up: the outer one is then).
  if(r.open < nesting)
  {
    // What depended on this group depends on that one now, and on the
    // groups between: those further in have ended.
    r.deepest = std::min(r.deepest, nesting - 1);
    // A search stopped for a choice drawn before the call found no result
    // of the call: its caller decides the choice first and searches the
    // call once per value, and a later meeting of the call searches it
    // again rather than take what the search saw (see summarise). Where
    // the runs of the search met the call again, lines of that group
    // name it: they are left out of this round, which is then not the
    // last (a line naming a call without one would make the group give
    // up), and in its later rounds the choice is decided before such
    // calls from the start, so that they meet the call with its choice
    // open no more.
    bool leave_out = false;
    if(outcome.complete && !decides_old)
      stand_for(r);
    else if(auto u = tables.unknown(own_key, own_hash))
    {
      auto &k = tables.unknowns[*u];
      leave_out = decides_old && k.referred() && !tables.decide_first_always[callee_function];
      if(leave_out)
        k.found.reset();
      else
        k.found = r;
      k.decides_old = decides_old.has_value();
    }
    // The calls of this search's group (its own among them) belong to the
    // group of that outer search now: a later search at this nesting is
    // another one, whose group must not take them in, nor drop them. Their
    // results, and every result found from a search at this nesting or
    // deeper (those of calls that joined an outer group in an earlier
    // round, too), hang on that group's guesses from now on: a caller that
    // takes one is left open until that group is solved, not just until a
    // search at this nesting ends.
    tables.move_provisional(nesting, r.open);
    if(leave_out)
    {
      tables.mark_provisional(r.open);
      tables.decide_first_always[callee_function] = true;
    }
    for(auto &k : tables.unknowns)
    {
      if(k.nesting >= nesting)
        k.nesting = r.open;
      for(std::optional<resultt> *x : {&k.found, &k.given})
        if(*x && (*x)->open != no_open)
        {
          if((*x)->open >= nesting)
            (*x)->open = r.open;
          (*x)->deepest = std::min((*x)->deepest, nesting - 1);
        }
    }
    return false;
  }
  const std::optional<std::size_t> u = tables.unknown(own_key, own_hash);
  if(!u)
  {
    // A result that still hangs on guesses, with no group left to solve
    // them, would hand a round's guess up as a mass: no answer instead.
    if(r.open != no_open)
      incomplete("a result of a loop of calls depends on guesses its group did not solve");
    return false;
  }
  tables.unknowns[*u].found = r;
  std::optional<std::string> why = decides_old         ? std::string(leaves_changed)
                                   : outcome.complete ? solve_group()
                                                      : std::optional<std::string>(std::string());
  if(!why && ++rounds > 10000)
    why = "the solving of a loop of calls takes more than 10000 rounds";
  // The next round, or none: no guess is taken as zero any more.
  tables.move_provisional(nesting, SIZE_MAX);
  auto &unknowns = tables.unknowns;
  const auto in_group = [&](const tablest::unknownt &k) { return k.nesting >= nesting; };
  if(!why)
  {
    // Another round from the new guesses. The calls that were only
    // searched are searched again if the round meets them; nothing holds
    // their numbers any more (every result of the round is dropped).
    tables.forget_unknowns(
      [&](const tablest::unknownt &k) { return in_group(k) && !k.referred(); });
    for(auto &k : unknowns)
      if(in_group(k))
      {
        k.found.reset();
        k.given.reset();
      }
    const bool complete = outcome.complete;
    outcome = outcomet();
    outcome.complete = complete;
    root_key = own_key;
    root_hash = own_hash;
    tables.restore_reuses(reuses_at_start);
    tables.decide_first = decide_first_at_start;
    for(std::size_t f = 0; f < tables.decide_first.size(); f++)
      if(tables.decide_first_always[f])
        tables.decide_first[f] = true;
    start(round_root());
    return true;
  }
  // Solved (every call's result of this round is its least, and is
  // remembered: the results the calls that were only searched found from
  // the solved ones are theirs too), or given up (with the reason, unless
  // the search was given up already).
  const bool solved = why->empty() && outcome.complete;
  const bool changed = *why == leaves_changed;
  if(!why->empty() && !changed)
    incomplete(*why);
  // Given up while calls of the group were met again: what the last
  // round found hangs on its guesses, which the rounds did not confirm
  // (where they stop rising, a guess kept above a round's solution may
  // even lie above the least solution), so none of it is handed up as a
  // mass: the call counts as seeing nothing and, for its returning runs,
  // as adding nothing. The search is incomplete already, so this only
  // lowers what a violation found elsewhere may report.
  bool guessed = false;
  for(const auto &k : unknowns)
    guessed = guessed || (in_group(k) && k.referred());
  if(!solved && !changed && guessed)
  {
    r.relative.reset();
    r.absolute.reset();
    if(r.returned)
      r.returned = numt(rationalt(0));
    for(auto &k : unknowns)
      if(in_group(k))
        k.found.reset();
  }
  // Values left unreached stand where the guesses, taken as unreached, were
  // found so: then every run that gives a call of the group its value
  // (every one equal to it at the solution) goes into a call met again
  // with a positive probability, or into a value unreached already, so by
  // induction on the depth of the calls every check of the bound
  // assertion they make sees less than the solution, strictly. Otherwise
  // they are unknown. A value found reached stays so either way: the
  // guesses were taken as reached by none, so a run that meets none
  // gives it.
  bool limits_hold = solved;
  for(std::size_t u = 0; limits_hold && u < unknowns.size(); u++)
    if(in_group(unknowns[u]) && unknowns[u].referred() && unknowns[u].found)
      for(std::size_t c : {2 * u, 2 * u + 1})
        if(const extendedt &x = component(*unknowns[u].found, c); x && x->reach != reacht::unreached)
          limits_hold = false;
  if(!limits_hold)
  {
    for(auto &k : unknowns)
      if(in_group(k) && k.found)
        forget_unreached(*k.found);
    forget_unreached(r);
  }
  for(auto &k : unknowns)
  {
    if(!in_group(k))
      continue;
    if(changed && !decides_old && k.leaves_changed() && tables.in_place.insert(k.key).second)
      tables.in_place_bytes += 2 * k.key.size() + 4 * sizeof(void *);
    if(solved && k.found)
    {
      resultt done = std::move(*k.found);
      settle(done);
      memo.insert(k.key, k.hash, done);
    }
  }
  tables.forget_unknowns(in_group);
  settle(r);
  if(changed)
    r.returns = mixed_returns;
  return false;
}

void searcht::start(statet initial)
{
  // What a search given up left behind.
  stack.clear();
  tables.path_bytes -= space.drop_members(0);
  if(!on_path.empty())
    on_path.clear();
  push(std::move(initial), nullptr, 0, masst(), 0);
}

bool searcht::step()
{
  if(tables.stop && !stack.empty())
  {
    incomplete(*tables.stop);
    unwind();
  }
  if(!stack.empty())
  {
    if(progress)
      progress->tick(memo.size());
    if(!stack.back().started)
    {
      if(enter() == entert::call)
        return false;
    }
    else if(!next_child())
      finish();
  }
  if(!stack.empty())
    return true;
  outcome.states = memo.size();
  return false;
}

// Runs the search of the whole program from `initial`. The searches of
// calls nest without bound: each waits on a stack of its own for the one
// it asked for, so the nesting takes no room on the machine's stack.
outcomet search(machinet &machine, const programt &program, const limitst &limits,
                progresst *progress, statet initial)
{
  tablest tables(program);
  std::vector<std::unique_ptr<searcht>> searches;
  searches.push_back(std::make_unique<searcht>(machine, program, limits, progress, tables));
  searches.back()->start(std::move(initial));
  while(true)
  {
    searcht &top = *searches.back();
    if(top.step())
      continue;
    if(top.request)
      searches.push_back(top.search_request());
    else if(searches.size() == 1)
      return std::move(top.outcome);
    else if(!top.close_round())
    {
      std::unique_ptr<searcht> call = std::move(searches.back());
      searches.pop_back();
      searches.back()->resume(*call);
    }
  }
}
}

outcomet explorert::run(statet initial)
{
  try
  {
    // Redone without dropping stale elements where a dropped one is read
    // after all, without meeting the members of open cycles where one
    // turns out to move the mass, and with every call of an enumeration
    // searched apart where a cycle closes inside one explored in place;
    // none is thrown once it is off.
    limitst tried = limits;
    while(true)
    {
      try
      {
        return search(machine, program, tried, progress, initial);
      }
      catch(const dropped_readt &)
      {
        tried.drop_stale_elements = false;
      }
      catch(const cycle_movest &)
      {
        tried.meet_cycle_members = false;
      }
      catch(const enumeration_cyclet &)
      {
        tried.give_up_enumerations = false;
      }
    }
  }
  catch(const std::bad_alloc &)
  {
    // The searches are gone with what they held: say why, not how far
    // they came.
    outcomet refused;
    refused.complete = false;
    refused.reason = "the system refused memory before the memory budget of " +
                     std::to_string(limits.memory_budget >> 20) +
                     " MB was spent; lower it with `--memory-budget'";
    return refused;
  }
}
}
