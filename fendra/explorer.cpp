#include <fendra/explorer.h>

#include <fendra/key_index.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fendra
{
namespace
{
// The reason of an undecided run with the place where it stopped.
undecidedt placed(const instructiont *at, const std::string &why)
{
  return undecidedt(at ? placed_reason(*at, why) : why);
}

void maximise(extendedt &into, extendedt &&x)
{
  if(x && (!into || *into < *x))
    into = std::move(x);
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
      value = r;
  }
  masst &operator+=(const rationalt &d)
  {
    if(d.is_zero())
      return *this;
    if(!value)
      value = d;
    else if((*value += d).is_zero())
      value.reset();
    return *this;
  }
  masst &operator+=(const masst &d)
  {
    return d.value ? *this += *d.value : *this;
  }
  const std::optional<rationalt> &nonzero() const { return value; }
  rationalt get() const { return value ? *value : rationalt(); }
  friend bool operator<(const masst &x, const masst &y) { return x.get() < y.get(); }

private:
  std::optional<rationalt> value; // none: zero
};

extendedt plus(extendedt x, const masst &d)
{
  if(x && d.nonzero())
    *x += *d.nonzero();
  return x;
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

// The result of a node entered through `seg`, given the result `r` of
// what follows it.
resultt combine(const segmentt &seg, resultt r)
{
  resultt out;
  out.violation = seg.violation || r.violation;
  out.absolute = seg.absolute;
  maximise(out.absolute, std::move(r.absolute));
  out.relative = seg.relative;
  out.returns = r.returns;
  if(!seg.reset)
  {
    maximise(out.relative, plus(std::move(r.relative), seg.delta));
    out.returned = plus(std::move(r.returned), seg.delta);
  }
  else
  {
    maximise(out.absolute, plus(std::move(r.relative), seg.current));
    // A return after a reset adds no mass of its own to the caller's.
    if(r.returns != 0)
      out.returns = mixed_returns;
  }
  return out;
}

void merge(resultt &into, resultt r)
{
  maximise(into.relative, std::move(r.relative));
  maximise(into.absolute, std::move(r.absolute));
  into.violation = into.violation || r.violation;
  maximise(into.returned, std::move(r.returned));
  if(into.returns == 0)
    into.returns = r.returns;
  else if(r.returns != 0 && r.returns != into.returns)
    into.returns = mixed_returns;
}

bool operator<(const extendedt &x, const extendedt &y)
{
  if(!x || !y)
    return !x && y;
  return *x < *y;
}

// The results of explored states by their keys, kept compactly: equal
// results (most are) are stored once. What a search of a call left behind
// (`returns`) is a number of its own for nearly every call, so it is kept
// per state beside the number of the rest of the result. Per state: its key
// in the index, with the two numbers as its payload.
class state_tablet
{
public:
  std::optional<resultt> find(const std::string &key) const
  {
    const auto n = index.find(key);
    if(!n)
      return std::nullopt;
    resultt r = results[(*n)[0]];
    r.returns = (*n)[1];
    return r;
  }

  void insert(const std::string &key, const resultt &r)
  {
    resultt rest = r;
    rest.returns = 0;
    auto id = result_ids.emplace(rest, static_cast<std::uint32_t>(results.size()));
    if(id.second)
      results.push_back(rest);
    index.insert(key, {id.first->second, r.returns});
  }

  std::size_t size() const { return index.size(); }

  std::size_t bytes() const
  {
    return index.bytes() + results.size() * (2 * sizeof(resultt) + 4 * sizeof(void *));
  }

private:
  key_indext<2> index;
  std::vector<resultt> results;

  struct result_less
  {
    bool operator()(const resultt &x, const resultt &y) const
    {
      if(x.violation != y.violation)
        return x.violation < y.violation;
      if(x.relative < y.relative || y.relative < x.relative)
        return x.relative < y.relative;
      if(x.absolute < y.absolute || y.absolute < x.absolute)
        return x.absolute < y.absolute;
      if(x.returns != y.returns)
        return x.returns < y.returns;
      return x.returned < y.returned;
    }
  };
  std::map<resultt, std::uint32_t, result_less> result_ids;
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

  std::size_t bytes() const { return numbers.bytes(); }

private:
  key_indext<1> numbers;
};

enum class stopt
{
  merge_point,
  branch,
  finished,
  returned // the call that the search is confined to returned
};

struct nodet
{
  statet state;
  std::string key;
  bool memoised = false;
  bool started = false;
  // Children: either the values of one choice, or one successor.
  bool branching = false;
  std::uint32_t choice = 0;
  std::vector<valuet> values;
  std::size_t next = 0;
  bool single_done = false;
  std::optional<statet> successor;
  segmentt successor_segment;
  stopt successor_stop = stopt::finished;
  // Accounting.
  resultt acc;
  segmentt entered_by; // the segment from the parent to this node
  std::size_t low;     // lowest stack index a back edge below reached
  std::size_t steps = 0;
  masst path_delta; // mass added since the root, when no reset
  std::size_t resets = 0;

  explicit nodet(statet s) : state(std::move(s)) {}
};
}

namespace
{
// What the searches of one exploration share: the results of states (of
// the whole state, and of the part a call reaches) and the numbers of parts.
struct tablest
{
  state_tablet memo;
  part_tablet parts;
  // The calls being searched, by their keys.
  std::unordered_set<std::string> in_progress;
  // Per function: how often a search of a call of it gave an effect to
  // reuse, and how often not. A function whose calls never do is no
  // longer searched apart: each failed search is work done twice.
  std::vector<std::pair<std::size_t, std::size_t>> reuses;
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
          std::size_t callee_function = 0, std::size_t nesting = 0)
    : machine(machine),
      program(program),
      limits(limits),
      progress(progress),
      tracked(!program.mass_symbol.empty()),
      memo(tables.memo),
      parts(tables.parts),
      tables(tables),
      base(base),
      callee_function(callee_function),
      imports(base > 0 ? &*program.frame_names[callee_function] : nullptr),
      nesting(nesting),
      dead([this](const framet &f, const irep_idt &name) {
        return this->program.functions[f.function].is_dead(f.pc, name);
      })
  {
  }

  outcomet run(statet initial);

  // The key of the initial state, when the caller has made it already.
  std::string root_key;

private:
  machinet &machine;
  const programt &program;
  const limitst &limits;
  progresst *progress;
  const bool tracked; // the mass is tracked apart from the state

  outcomet outcome;
  state_tablet &memo;
  std::unordered_map<std::string, std::size_t> on_path;
  std::vector<nodet> stack;
  part_tablet &parts;
  tablest &tables;
  const std::size_t base;
  const std::size_t callee_function;
  const std::vector<irep_idt> *const imports;
  const std::size_t nesting; // searches of calls this one is inside
  const statet::deadt dead;

  std::string key_of(const statet &s, bool *local_pointers = nullptr);
  resultt returned_result(statet s);
  bool summarisable(const nodet &node) const;
  bool summarise(nodet &node);
  bool over_budget();

  void incomplete(const std::string &why);
  void drop_stale(statet &s) const;
  stopt advance(statet &s, segmentt &seg, std::size_t &steps, lazyt &choice);
  // `entered` and `path_delta` by value: they may live in the stack.
  void push(statet s, segmentt entered, std::size_t steps, masst path_delta,
            std::size_t resets);
  void deliver(const resultt &r, const segmentt &entered, std::size_t low);
  void pop_with(const resultt &r, std::size_t low);
  void unwind();
  bool enter();
  void execute(nodet &node);
  bool next_child();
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
  while(true)
  {
    const framet &f = s.top();
    const functiont &fn = program.functions[f.function];
    if(executed > 0 && f.pc < fn.body.size() && fn.body[f.pc].merge_point)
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
    eventst events;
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
      throw placed(at, e.what());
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
          maximise(seg.absolute, seg.current.get());
        else
          maximise(seg.relative, seg.delta.get());
      }
      else
        maximise(seg.absolute, *events.check);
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
  statet::viewt view;
  view.base = base;
  view.imports = imports;
  view.imports_number = static_cast<std::uint32_t>(callee_function);
  std::string key = s.key(program.mass_symbol, dead, parts, &view);
  if(local_pointers)
    *local_pointers = view.local_pointers;
  return key;
}

// A run that returned from the call with the state `s`: what it left of
// what the call reaches is numbered; a pointer into the frames makes it
// unlike any other.
resultt searcht::returned_result(statet s)
{
  if(limits.drop_stale_elements)
    drop_stale(s);
  resultt r;
  r.returned = rationalt();
  bool local_pointers = false;
  const std::string left = key_of(s, &local_pointers);
  r.returns = local_pointers || s.changed_old ? mixed_returns : parts.intern(left);
  return r;
}

void searcht::push(statet s, segmentt entered, std::size_t steps, masst path_delta,
                   std::size_t resets)
{
  if(s.changed_old && !stack.empty())
  {
    // In the search of a call, a run that decided a choice drawn before
    // the call: the call's effect is not summed up, so nothing of it is.
    resultt r;
    r.returns = mixed_returns;
    deliver(r, entered, stack.size());
    return;
  }
  nodet &n = stack.emplace_back(std::move(s));
  n.entered_by = std::move(entered);
  n.steps = steps;
  n.path_delta = std::move(path_delta);
  n.resets = resets;
  n.low = stack.size() - 1;
}

// Hands a finished child's result to the node on top of the stack.
void searcht::deliver(const resultt &r, const segmentt &entered,
                      std::size_t low)
{
  nodet &parent = stack.back();
  merge(parent.acc, combine(entered, r));
  if(low < parent.low)
    parent.low = low;
}

// Removes the top node with result `r` and hands it to its parent, or makes
// it the outcome when it was the initial node.
void searcht::pop_with(const resultt &r, std::size_t low)
{
  const segmentt entered = std::move(stack.back().entered_by);
  stack.pop_back();
  if(stack.empty())
    outcome.result = r;
  else
    deliver(r, entered, low);
}

// Gives up: what the nodes on the stack found so far still counts (a
// violation found is real, and masses found are reached).
void searcht::unwind()
{
  while(!stack.empty())
    pop_with(stack.back().acc, stack.size() - 1);
}

// The first visit of the top node: a remembered result, a cycle, or the
// execution up to its next stop. Returns false when the search must end.
bool searcht::enter()
{
  const std::size_t index = stack.size() - 1;
  nodet &node = stack.back();
  node.started = true;
  // Only where executions can meet is a state worth remembering.
  const framet &top = node.state.top();
  const functiont &fn = program.functions[top.function];
  node.memoised =
    index == 0 || (top.pc < fn.body.size() && fn.body[top.pc].merge_point);
  if(node.memoised && limits.drop_stale_elements)
    drop_stale(node.state);
  // A call summed up needs no key of the caller's state: the call's search
  // is remembered by the call's own key, and the state after the return
  // where it is a merge point; remembering the caller as well would keep
  // every call twice. A cycle through the node passes a jump back to a
  // merge point, which catches it. Only a call not summed up is keyed and
  // explored as any other node.
  const bool call = node.memoised && summarisable(node);
  if(call)
  {
    if(over_budget())
      return false;
    if(summarise(node))
    {
      node.memoised = false;
      return true;
    }
  }
  if(node.memoised)
    node.key = index == 0 && !root_key.empty() ? std::move(root_key) : key_of(node.state);
  const std::optional<resultt> m = node.memoised ? memo.find(node.key) : std::nullopt;
  if(m)
  {
    pop_with(*m, index);
    return true;
  }
  auto p = node.memoised ? on_path.find(node.key) : on_path.end();
  if(p != on_path.end())
  {
    // Back to a state of this very execution: a cycle. Going round it adds
    // nothing new unless it adds mass, which would be unbounded.
    const nodet &ancestor = stack[p->second];
    if(tracked && node.resets == ancestor.resets &&
       ancestor.path_delta < node.path_delta)
      incomplete("the mass grows without bound along a cycle");
    pop_with(resultt(), p->second);
    return true;
  }
  if(over_budget())
    return false;
  if(node.memoised)
    on_path.emplace(node.key, index);
  execute(node);
  return true;
}

// Ends the search without a verdict where the remembered states reach a
// limit.
bool searcht::over_budget()
{
  if(memo.size() < limits.max_states && memo.bytes() + parts.bytes() <= limits.memory_budget)
    return false;
  incomplete(memo.size() >= limits.max_states
               ? "too many states"
               : "the memory budget of " + std::to_string(limits.memory_budget >> 20) +
                   " MB for the explored states is exhausted");
  unwind();
  return true;
}

// Whether the node is the entry of a call that may be searched on its own.
bool searcht::summarisable(const nodet &node) const
{
  const statet &s = node.state;
  const std::size_t callee = s.depth() - 1;
  if(!limits.summarise_calls || !tracked || !node.memoised || s.top().pc != 0 ||
     callee <= base || nesting >= 200 || s.top().return_to ||
     !program.frame_names[s.top().function])
    return false;
  const auto &tally = tables.reuses[s.top().function];
  return tally.first != 0 || tally.second < 4;
}

// At the entry of a call: searches the call on its own, or reuses that
// search, and where the call leaves what it reaches as it found it, makes
// the node's result what the call saw and its one successor the caller
// after the return. False where the call is explored here instead.
bool searcht::summarise(nodet &node)
{
  const statet &s = node.state;
  const std::size_t callee = s.depth() - 1;
  auto &tally = tables.reuses[s.top().function];
  searcht call(machine, program, limits, progress, tables, callee, s.top().function, nesting + 1);
  // Every choice drawn before the call is old in its search: a run that
  // decides one may change what the frames below hold, and counts as one
  // that leaves something changed.
  statet root = s;
  root.old_choices = root.next_choice;
  root.changed_old = false;
  bool local_pointers = false;
  const std::string key = call.key_of(root, &local_pointers);
  if(local_pointers)
    return false;
  // What the call reaches as the caller has it, to compare with what the
  // runs that return leave.
  statet before = root;
  before.pop();
  const resultt found = call.returned_result(std::move(before));
  if(found.returns == mixed_returns)
    return false;
  resultt r;
  if(const std::optional<resultt> m = memo.find(key))
    r = *m;
  else
  {
    // A call that reaches its own state again before it returns is
    // explored where it is made.
    if(!tables.in_progress.insert(key).second)
      return false;
    call.root_key = key;
    outcomet o = call.run(std::move(root));
    tables.in_progress.erase(key);
    if(!o.complete)
      incomplete(o.reason);
    r = o.result;
  }
  if(r.returns != 0 && r.returns != found.returns)
  {
    tally.second++;
    return false;
  }
  tally.first++;
  resultt seen;
  seen.relative = r.relative;
  seen.absolute = r.absolute;
  seen.violation = r.violation;
  merge(node.acc, std::move(seen));
  node.branching = true; // no children unless a run returns
  if(r.returned)
  {
    statet after = std::move(node.state);
    after.pop();
    node.branching = false;
    node.successor = std::move(after);
    node.successor_segment = segmentt();
    node.successor_segment.delta = masst(*r.returned);
    node.successor_stop = stopt::merge_point;
  }
  return true;
}

// Runs the node's execution to its next stop and records its children.
void searcht::execute(nodet &node)
{
  // Steps are restartable: one that needs a choice decided leaves the state
  // as it was, so a node that branches at once keeps its state and any other
  // node hands it on to its successor without a copy.
  statet &copy = node.state;
  segmentt seg;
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
      node.successor = std::move(copy);
      node.successor_segment = seg;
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
    merge(node.acc, combine(seg, resultt()));
  }
}

// Pushes the top node's next child. Returns false when it has none left.
bool searcht::next_child()
{
  nodet &node = stack.back();
  if(node.branching && node.next < node.values.size())
  {
    statet child = node.state;
    child.decide(node.choice, node.values[node.next]);
    node.next++;
    push(std::move(child), segmentt(), node.steps, node.path_delta,
         node.resets);
    return true;
  }
  if(node.branching || node.single_done)
    return false;
  node.single_done = true;
  const segmentt &seg = node.successor_segment;
  if(node.successor_stop == stopt::finished)
  {
    merge(node.acc, combine(seg, resultt()));
    return true;
  }
  if(node.successor_stop == stopt::returned)
  {
    merge(node.acc, combine(seg, returned_result(std::move(*node.successor))));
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
  statet child = std::move(*node.successor);
  push(std::move(child), seg, node.steps, delta, resets);
  return true;
}

// All children of the top node are done: remember its result where it is
// complete, and hand it up.
void searcht::finish()
{
  const std::size_t index = stack.size() - 1;
  nodet &node = stack.back();
  resultt r = std::move(node.acc);
  std::size_t low = node.low;
  if(node.memoised)
  {
    on_path.erase(node.key);
    if(low >= index)
      memo.insert(node.key, r);
  }
  pop_with(r, low < index ? low : index);
}

outcomet searcht::run(statet initial)
{
  push(std::move(initial), segmentt(), 0, masst(), 0);
  while(!stack.empty())
  {
    if(progress)
      progress->tick(memo.size());
    if(!stack.back().started)
    {
      if(!enter())
        break;
    }
    else if(!next_child())
      finish();
  }
  outcome.states = memo.size();
  return outcome;
}
}

outcomet explorert::run(statet initial)
{
  try
  {
    tablest tables;
    tables.reuses.resize(program.functions.size());
    return searcht(machine, program, limits, progress, tables).run(initial);
  }
  catch(const dropped_readt &)
  {
    limitst keep_all = limits;
    keep_all.drop_stale_elements = false;
    tablest tables;
    tables.reuses.resize(program.functions.size());
    return searcht(machine, program, keep_all, progress, tables).run(std::move(initial));
  }
}
}
