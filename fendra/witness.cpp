#include <fendra/witness.h>

#include <fendra/choice.h>
#include <fendra/machine.h>
#include <fendra/machine_values.h>
#include <fendra/program.h>
#include <fendra/witness_solve.h>

#include <util/arith_tools.h>
#include <util/choice_statements.h>
#include <util/namespace.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

#include <pthread.h>

namespace fendra
{
namespace
{
// Numbers the parts of keys, for the keys of one search.
class part_numberst : public key_tablet
{
public:
  std::uint32_t intern(std::string_view bytes) override
  {
    return numbers.emplace(std::string(bytes), static_cast<std::uint32_t>(numbers.size() + 1))
      .first->second;
  }

private:
  std::unordered_map<std::string, std::uint32_t> numbers;
};

// The probabilistic choice an assignment makes, or nullptr.
const exprt *prob_choice(const instructiont &ins)
{
  if(ins.type != ASSIGN || !ins.code || ins.code->operands().size() != 2)
    return nullptr;
  const exprt &rhs = ins.code->op1();
  if(rhs.id() != QUORVEL_ID("sideeffect"))
    return nullptr;
  const irep_idt &statement = rhs.get(QUORVEL_ID("statement"));
  return statement == prob_coin_statement() || statement == prob_uniform_statement()
           ? &rhs
           : nullptr;
}

// One outcome of a probabilistic choice: the constant it assigns, as C
// prints it, and its probability.
struct prob_outcomet
{
  exprt value;
  std::string text;
  rationalt probability;
};

// The outcomes of positive probability of a probabilistic choice.
std::vector<prob_outcomet> outcomes(const exprt &choice)
{
  std::vector<prob_outcomet> out;
  if(choice.get(QUORVEL_ID("statement")) == prob_coin_statement())
  {
    rationalt p;
    if(choice.operands().size() != 1 || to_rational(choice.op0(), p) || p < rationalt(0) ||
       rationalt(1) < p)
      throw undecidedt("a malformed coin");
    if(!(p == rationalt(1)))
      out.push_back({false_exprt(), "0", rationalt(1) - p});
    if(!(p == rationalt(0)))
      out.push_back({true_exprt(), "1", p});
    return out;
  }
  mp_integer lo, hi;
  if(choice.operands().size() != 2 || to_integer(choice.op0(), lo) ||
     to_integer(choice.op1(), hi) || hi < lo)
    throw undecidedt("a malformed uniform choice");
  if(hi - lo >= 1 << 16)
    throw undecidedt("a uniform choice of more than 65536 outcomes is too wide to draw");
  const rationalt p = rationalt(1) / rationalt(hi - lo + 1);
  for(mp_integer i = lo; i <= hi; ++i)
    out.push_back({from_integer(i, choice.type()), integer2string(i), p});
  return out;
}

std::string c_value(const valuet &v)
{
  if(v.is_bool())
    return v.get_bool() ? "1" : "0";
  if(v.is_integer())
    return integer2string(v.get_integer());
  if(v.is_rational())
  {
    std::ostringstream text;
    text << v.get_rational();
    return text.str();
  }
  // A part of a choice, left undecided: the values it stands for.
  if(v.is_lazy())
    if(const auto set = intervals_of(*v.get_lazy().choice))
    {
      std::string text;
      for(const auto &[low, high] : *set)
        text += (text.empty() ? "" : ", ") + integer2string(low) +
                (low == high ? std::string() : ".." + integer2string(high));
      return text;
    }
  return "?";
}

constexpr std::size_t max_choice_points = std::size_t(1) << 20;
// The search goes down a run one choice point at a time, a few frames of
// the machine's stack each (about 2 KB, under the address sanitizer more
// than 4): as deep as the caller's stack surely takes, and
// where a run goes deeper (a walk over thousands of places), again on a
// stack of its own. Only then: a thread's memory is its own, so what the
// search freed would not serve the drawing after it.
constexpr std::size_t search_stack_bytes = std::size_t(1) << 30;
constexpr std::size_t deep_run_choices = 32768;
constexpr std::size_t shallow_run_choices = 500;

// Runs `work` on a thread of its own whose stack holds `bytes`, and
// throws again what it throws; false, without running it, where the
// system gives no such thread.
class too_deept : public undecidedt
{
public:
  explicit too_deept(std::size_t choices)
    : undecidedt("a run makes more than " + std::to_string(choices) + " choices")
  {
  }
};

template <typename workt>
bool run_on_own_stack(std::size_t bytes, workt &work)
{
  struct taskt
  {
    workt *work;
    std::exception_ptr thrown;
  };
  taskt task{&work, nullptr};
  pthread_attr_t attributes;
  if(pthread_attr_init(&attributes) != 0)
    return false;
  pthread_t thread;
  void *(*start)(void *) = [](void *p) -> void * {
    taskt &t = *static_cast<taskt *>(p);
    try
    {
      (*t.work)();
    }
    catch(...)
    {
      t.thrown = std::current_exception();
    }
    return nullptr;
  };
  const bool started = pthread_attr_setstacksize(&attributes, bytes) == 0 &&
                       pthread_create(&thread, &attributes, start, &task) == 0;
  pthread_attr_destroy(&attributes);
  if(!started)
    return false;
  pthread_join(thread, nullptr);
  if(task.thrown)
    std::rethrow_exception(task.thrown);
  return true;
}

class witness_searcht
{
public:
  witness_searcht(const contextt &context, const goto_functionst &functions,
                  const limitst &limits, std::size_t max_run_choices)
    : max_run_choices(max_run_choices),
      ns(context),
      program(functions, ns),
      machine(program, ns, context),
      limits(limits),
      dead(program.dead_locals)
  {
    machine.max_width = mp_integer(static_cast<unsigned long long>(limits.max_choice_values));
    machine.max_call_depth = limits.max_call_depth;
  }

  witnesst run()
  {
    // Sizes and offsets past pointers are those the program was compiled
    // with, as when it is checked.
    pointer_width_scopet width(program.pointer_width);
    witness.root = explore(machine.initial_state(), 0, 0);
    // The states' keys are not needed any more: their room goes to the
    // loops' systems.
    memo = {};
    solve_strategy(witness,
                   limits.memory_budget - std::min(limits.memory_budget, bytes_of(witness)));
    return std::move(witness);
  }

private:
  const std::size_t max_run_choices;
  namespacet ns;
  programt program;
  machinet machine;
  const limitst &limits;
  const dead_localst &dead;
  witnesst witness;
  part_numberst parts;
  std::unordered_map<std::string, std::size_t> memo;
  std::size_t memo_bytes = 0; // the keys of `memo`, with the table's share
  std::size_t graph_bytes = 0; // the nodes filled so far
  std::map<std::string, std::size_t> leaves; // by kind and place
  // Per choice of the current run, by number (see note_draws): where it
  // was drawn, the calls that led there, and the place in C that a copy
  // out of a temporary put it into (`g.pick`, `plan[2]`), if any.
  struct drawt
  {
    const locationt *at = nullptr;
    std::vector<witness_nodet::callt> calls;
    std::string name;
  };
  std::vector<drawt> drawn;
  // The choices drawn before the last probabilistic choice of the current
  // run: one still undecided there was too wide to pick, and picking it
  // now would let the adversary see the outcome.
  std::uint32_t drawn_before_chance = 0;

  const instructiont *current(const statet &s) const
  {
    const framet &f = s.top();
    const functiont &fn = program.functions[f.function];
    return f.pc < fn.body.size() ? &fn.body[f.pc] : nullptr;
  }

  static void place(witness_nodet &n, const locationt *l)
  {
    if(!l || l->is_nil())
      return;
    n.file = file_of(*l);
    n.line = l->get(QUORVEL_ID("line")).as_string();
  }

  // The file's own name: the folder it was compiled in says little.
  static std::string file_of(const locationt &l)
  {
    std::string file = l.get(QUORVEL_ID("file")).as_string();
    const std::size_t slash = file.rfind('/');
    if(slash != std::string::npos)
      file.erase(0, slash + 1);
    return file;
  }

  // The places of the calls on the stack of `s`, the innermost first: a
  // caller's pc is past its call.
  std::vector<witness_nodet::callt> calls_of(const statet &s) const
  {
    std::vector<witness_nodet::callt> calls;
    for(std::size_t i = s.depth(); i-- > 1;)
    {
      const framet &caller = s.frame(i - 1);
      const functiont &fn = program.functions[caller.function];
      if(caller.pc == 0 || caller.pc > fn.body.size())
        continue;
      const locationt *l = fn.body[caller.pc - 1].location;
      if(l && !l->is_nil())
        calls.push_back({file_of(*l), l->get(QUORVEL_ID("line")).as_string()});
    }
    return calls;
  }

  std::size_t leaf(witness_nodet::kindt kind, const instructiont *at)
  {
    witness_nodet n;
    n.kind = kind;
    if(kind == witness_nodet::kindt::fails)
    {
      place(n, at ? at->location : nullptr);
      if(at && at->location)
        n.variable = at->location->get(QUORVEL_ID("comment")).as_string();
      n.value = rationalt(1);
    }
    const std::string id = std::to_string(static_cast<int>(kind)) + ':' + n.file + ':' + n.line;
    auto it = leaves.find(id);
    if(it != leaves.end())
      return it->second;
    witness.nodes.push_back(n);
    leaves.emplace(id, witness.nodes.size() - 1);
    return witness.nodes.size() - 1;
  }

  // Choices are numbered along a run, so the entries below a state's next
  // number were written by its own run.
  void note_draws(std::uint32_t from, const statet &s, const instructiont *at)
  {
    if(from == s.next_choice)
      return;
    if(drawn.size() < s.next_choice)
      drawn.resize(s.next_choice);
    const auto calls = calls_of(s);
    for(std::uint32_t id = from; id < s.next_choice; id++)
      drawn[id] = drawt{at ? at->location : nullptr, calls, std::string()};
  }

  // The place in C that `e` writes, as the program's text would have it
  // with the indices it has in `s` (`g.pick`, `p->car`, `plan[2]`); empty
  // for a temporary of the conversion or what C cannot name.
  std::string place_text(const exprt &e, const statet &s)
  {
    const irep_idt &id = e.id();
    if(id == QUORVEL_ID("symbol"))
    {
      const std::string &name = machine.c_name(e.get(QUORVEL_ID("identifier")));
      return name.find('$') == std::string::npos ? name : "";
    }
    if(id == QUORVEL_ID("typecast") && e.operands().size() == 1)
      return place_text(e.op0(), s);
    if(id == QUORVEL_ID("member") && e.operands().size() == 1)
    {
      const std::string member = e.get(QUORVEL_ID("component_name")).as_string();
      const exprt &of = e.op0();
      const bool through = of.id() == QUORVEL_ID("dereference") && of.operands().size() == 1;
      const std::string base = place_text(through ? of.op0() : of, s);
      return base.empty() ? "" : base + (through ? "->" : ".") + member;
    }
    if(id == QUORVEL_ID("index") && e.operands().size() == 2)
    {
      const std::string base = place_text(e.op0(), s);
      return base.empty() ? "" : base + "[" + index_text(e.op1(), s) + "]";
    }
    if(id == QUORVEL_ID("dereference") && e.operands().size() == 1)
    {
      const std::string base = place_text(e.op0(), s);
      return base.empty() ? "" : "*" + base;
    }
    return "";
  }

  // An index as it is in `s`, or nothing where it is not a number yet.
  std::string index_text(const exprt &index, const statet &s)
  {
    statet scratch = s;
    try
    {
      const valuet v = machine.eval(index, scratch);
      if(v.is_integer())
        return integer2string(v.get_integer());
    }
    catch(const need_choicet &)
    {
    }
    catch(const undecidedt &)
    {
    }
    return "";
  }

  // What the assignment `at` names, run from `s`: the place it writes (in C,
  // with the indices of `s`) where it draws a choice of the adversary for
  // it (`place = nondet`), or copies one out of a temporary of the
  // conversion, then with the copied choice's number.
  struct namingt
  {
    std::optional<std::uint32_t> copied;
    std::string name;
  };
  std::optional<namingt> naming(const statet &s, const instructiont &at)
  {
    if(at.type != ASSIGN || !at.code || at.code->operands().size() != 2)
      return std::nullopt;
    const exprt *from = &at.code->op1();
    while(from->id() == QUORVEL_ID("typecast") && from->operands().size() == 1)
      from = &from->op0();
    if(from->id() == QUORVEL_ID("sideeffect") &&
       from->get(QUORVEL_ID("statement")) == QUORVEL_ID("nondet"))
    {
      std::string name = place_text(at.code->op0(), s);
      if(name.empty())
        return std::nullopt;
      return namingt{std::nullopt, std::move(name)};
    }
    if(from->id() != QUORVEL_ID("symbol"))
      return std::nullopt;
    const irep_idt &temporary = from->get(QUORVEL_ID("identifier"));
    if(machine.c_name(temporary).find('$') == std::string::npos)
      return std::nullopt;
    const auto local = s.top().locals.find(temporary);
    const valuet *v =
      local != s.top().locals.end() ? &local->second : s.find_global(temporary);
    if(!v || !v->is_lazy())
      return std::nullopt;
    std::string name = place_text(at.code->op0(), s);
    if(name.empty())
      return std::nullopt;
    return namingt{v->lazy_id(), std::move(name)};
  }

  // The choice drawn since `first_new` that the place `lhs` holds in `s`
  // (a write into a fresh object may draw its other members too).
  std::optional<std::uint32_t> drawn_into(const statet &s, const exprt &lhs,
                                          std::uint32_t first_new)
  {
    if(s.next_choice == first_new)
      return std::nullopt;
    statet scratch = s;
    try
    {
      machine.eval(lhs, scratch);
    }
    catch(const need_choicet &c)
    {
      if(first_new <= c.choice.id && c.choice.id < s.next_choice)
        return c.choice.id;
    }
    catch(const undecidedt &)
    {
    }
    return std::nullopt;
  }

  // Where choice `id` lies inside `v`, a value of type `t`: the members and
  // indices after the variable's name (".pick", "[2]"), or none.
  std::optional<std::string> path_to(const valuet &v, const typet &type, std::uint32_t id) const
  {
    if(v.is_lazy())
      return v.lazy_id() == id ? std::optional<std::string>("") : std::nullopt;
    const typet &t = follow_type(ns, type);
    if(v.is_array() && t.id() == QUORVEL_ID("array"))
    {
      for(const auto &[index, element] : v.get_array().elements)
        if(auto rest = path_to(element, t.subtype(), id))
          return "[" + integer2string(index) + "]" + *rest;
    }
    else if(v.is_struct() && !v.get_struct().is_union && t.id() == QUORVEL_ID("struct"))
    {
      const auto &members = v.get_struct().members;
      const auto &components = components_of(t);
      for(std::size_t m = 0; m < members.size() && m < components.size(); m++)
        if(auto rest = path_to(
             members[m], static_cast<const typet &>(components[m].find(QUORVEL_ID("type"))), id))
          return "." + components[m].get(QUORVEL_ID("name")).as_string() + *rest;
    }
    return std::nullopt;
  }

  // How the graph names what the adversary's choice `open` sets: where a
  // copy put it, else the part of the variable it was drawn for that holds
  // it, else as a reason names it.
  // The order relations a part of choice `self` adds, as C writes them:
  // "y > x", "y <= x + 2", "y = x" for a pair that meets.
  std::string relations_text(const statet &s, const std::string &self,
                             const std::vector<choicet::relatet> &relate) const
  {
    std::string text;
    for(std::size_t i = 0; i < relate.size(); i++)
    {
      const choicet::relatet &r = relate[i];
      // self - other <= most, or other - self <= most: self against
      // other plus an offset.
      mp_integer offset = r.reversed ? -r.most : r.most;
      std::string op = r.reversed ? ">=" : "<=";
      if(i + 1 < relate.size() && relate[i + 1].other.id == r.other.id &&
         relate[i + 1].reversed != r.reversed && relate[i + 1].most == -r.most)
      {
        op = "=";
        i++;
      }
      else if(offset == (r.reversed ? 1 : -1))
      {
        op = r.reversed ? ">" : "<";
        offset = 0;
      }
      std::string other = choice_name(s, r.other);
      if(offset > 0)
        other += " + " + integer2string(offset);
      else if(offset < 0)
        other += " - " + integer2string(-offset);
      text += (text.empty() ? "" : ", ") + self + " " + op + " " + other;
    }
    return text;
  }

  std::string choice_name(const statet &s, const lazyt &open) const
  {
    if(open.id < drawn.size() && !drawn[open.id].name.empty())
      return drawn[open.id].name;
    const choicet &c = *open.choice;
    if(c.variable.empty())
      return machine.value_name(c);
    const std::string &name = machine.c_name(c.variable);
    const symbolt *symbol;
    if(c.element && !ns.lookup(c.variable, symbol))
    {
      const valuet *v = nullptr;
      for(std::size_t i = s.depth(); i-- > 0 && !v;)
      {
        const auto local = s.frame(i).locals.find(c.variable);
        if(local != s.frame(i).locals.end())
          v = &local->second;
      }
      if(!v)
        v = s.find_global(c.variable);
      if(v)
        if(const auto path = path_to(*v, symbol->type, open.id))
          return name + *path;
    }
    return c.element ? name + "[]" : name;
  }

  // A value too wide to enumerate is left to be picked where it is read:
  // it is what a variable holds before the program writes it, which a run
  // that reads it has already narrowed.
  void undecided_in(const valuet &v, std::optional<lazyt> &first) const
  {
    if(v.is_lazy())
    {
      const choicet &c = *v.get_lazy().choice;
      const bool enumerable = c.kind == choicet::kindt::boolean ||
                              (c.kind == choicet::kindt::integer && value_count(c) &&
                               *value_count(c) <= machine.max_width);
      if(enumerable && (!first || v.lazy_id() < first->id))
        first = v.get_lazy();
    }
    else if(v.is_array())
    {
      for(const auto &e : v.get_array().elements)
        undecided_in(e.second, first);
      undecided_in(v.get_array().fill, first);
    }
    else if(v.is_struct())
      for(const valuet &m : v.get_struct().members)
        undecided_in(m, first);
  }

  // The earliest undecided choice that the rest of the run can read. The
  // variable a pending call returns into is written before it is read.
  std::optional<lazyt> first_undecided(const statet &s) const
  {
    std::optional<lazyt> first;
    for(std::size_t i = 0; i < s.depth(); i++)
    {
      const std::optional<objreft> &result =
        i + 1 < s.depth() ? s.frame(i + 1).return_to : std::optional<objreft>();
      for(const auto &local : s.frame(i).locals)
        if(!dead.dead(s.frame(i).function, s.frame(i).pc, local.first.get_no()) &&
           !(result && result->root == objreft::roott::local && result->path.empty() &&
             result->name == local.first))
          undecided_in(local.second, first);
    }
    for(unsigned n : program.reachable)
      if(const valuet *g = s.find_global(irep_idt(get_string_container().get_string(n))))
        undecided_in(*g, first);
    for(std::size_t i = 0; i < s.heap_size(); i++)
      undecided_in(s.dynamic(i).value, first);
    return first;
  }

  // Runs from `s` to the next choice point or the end of the run.
  std::size_t explore(statet s, std::size_t steps, std::size_t depth)
  {
    while(true)
    {
      const instructiont *at = current(s);
      if(at && prob_choice(*at))
      {
        if(std::optional<lazyt> open = first_undecided(s))
          return choose(std::move(s), *open, steps, depth);
        return chance(std::move(s), *at, steps, depth);
      }
      if(++steps > limits.max_steps)
        throw undecidedt("a run is longer than the step bound of " +
                         std::to_string(limits.max_steps) + " steps");
      eventst events;
      step_resultt r;
      const std::uint32_t first_new = s.next_choice;
      std::optional<namingt> names = at ? naming(s, *at) : std::nullopt;
      // A value drawn before the last probabilistic choice that a step
      // narrows (an assumption that ties it to the outcome) is picked
      // knowing the outcome: the strategy would beat the maximum.
      s.old_choices = drawn_before_chance;
      s.changed_old = false;
      try
      {
        r = machine.step(s, events);
      }
      catch(const need_choicet &c)
      {
        // A copy that needs the choice decided (into another type) names
        // it all the same.
        if(names && names->copied == c.choice.id && c.choice.id < drawn.size() &&
           drawn[c.choice.id].name.empty())
          drawn[c.choice.id].name = std::move(names->name);
        return choose(std::move(s), c.choice, steps, depth);
      }
      catch(const undecidedt &e)
      {
        throw undecidedt(at ? placed_reason(*at, e.what()) : e.what());
      }
      if(s.changed_old)
      {
        const std::string why =
          "the adversary would limit a value it drew before a probabilistic choice after that "
          "choice";
        throw undecidedt(at ? placed_reason(*at, why) : why);
      }
      note_draws(first_new, s, at);
      if(names)
      {
        // A copied choice keeps the first name it got.
        const std::optional<std::uint32_t> id =
          names->copied ? names->copied : drawn_into(s, at->code->op0(), first_new);
        if(id && *id < drawn.size() && drawn[*id].name.empty())
          drawn[*id].name = std::move(names->name);
      }
      // Only the assertions the user wrote are targets.
      if(events.violation && at && at->location &&
         at->location->get_bool(QUORVEL_ID("user-provided")))
        return leaf(witness_nodet::kindt::fails, at);
      if(r == step_resultt::finished)
        return leaf(witness_nodet::kindt::passes, nullptr);
      if(r == step_resultt::blocked)
        return leaf(witness_nodet::kindt::blocked, nullptr);
    }
  }

  // A choice point: reuses the node of the same state, also one still being
  // filled further up the run (the run has gone round a loop), or makes one
  // with `fill` and remembers it.
  template <typename fillt>
  std::size_t node_at(const statet &s, std::size_t depth, fillt fill)
  {
    const std::string key = s.key(irep_idt(), dead, parts);
    auto known = memo.find(key);
    if(known != memo.end())
      return known->second;
    if(memo.size() >= std::min(limits.max_states, max_choice_points))
      throw undecidedt("more than " + std::to_string(max_choice_points) +
                       " choice points to search");
    // The graph and the keys, each node counted once it is filled.
    memo_bytes += key.capacity() + 64;
    if(memo_bytes + graph_bytes > limits.memory_budget)
      throw undecidedt("the strategy's graph needs more than the memory budget of " +
                       std::to_string(limits.memory_budget >> 20) + " MB");
    // Each choice point along a run is a few frames of the search's stack.
    if(depth >= max_run_choices)
      throw too_deept(max_run_choices);
    const std::size_t index = witness.nodes.size();
    witness.nodes.emplace_back();
    memo.emplace(key, index);
    witness_nodet n = fill();
    graph_bytes += bytes_of(n);
    witness.nodes[index] = std::move(n);
    return index;
  }

  std::size_t choose(statet s, const lazyt &open, std::size_t steps, std::size_t depth)
  {
    return node_at(s, depth, [&] {
      witness_nodet n;
      n.kind = witness_nodet::kindt::adversary;
      const drawt *d = open.id < drawn.size() && drawn[open.id].at ? &drawn[open.id] : nullptr;
      const instructiont *at = current(s);
      place(n, d ? d->at : at ? at->location : nullptr);
      n.calls = d ? d->calls : calls_of(s);
      const choicet &c = *open.choice;
      if(open.id < drawn_before_chance)
        throw undecidedt(placed_reason(*current(s), "the adversary would pick " +
                                                      machine.value_name(c) +
                                                      " after a later probabilistic choice"));
      n.variable = choice_name(s, open);
      std::vector<valuet> values = machine.choice_values(c);
      n.values = values.size();
      // Every pick for now: which is best is known once the loops through
      // them are solved (solve_strategy).
      for(const valuet &v : values)
      {
        std::string label = c_value(v);
        if(v.is_lazy() && !v.get_lazy().choice->relate.empty())
          label += " where " + relations_text(s, n.variable, v.get_lazy().choice->relate);
        statet child = s;
        child.decide(open.id, v);
        const std::size_t to = explore(std::move(child), steps, depth + 1);
        n.edges.push_back(witness_edget{to, std::move(label), rationalt(1)});
      }
      return n;
    });
  }

  // What a probabilistic choice sets, as C names it: the place (`x`,
  // `g.car`, `plan[2]`), or, for the conversion's temporary of the call,
  // the place the next instruction copies it to, or else the call.
  std::string outcome_name(const statet &s, const exprt &lhs)
  {
    if(lhs.id() != QUORVEL_ID("symbol"))
      return place_text(lhs, s);
    const irep_idt &id = lhs.get(QUORVEL_ID("identifier"));
    const std::string name = machine.c_name(id);
    const std::size_t dollar = name.find('$');
    if(dollar == std::string::npos)
      return name;
    const framet &f = s.top();
    const functiont &fn = program.functions[f.function];
    for(std::size_t pc = f.pc + 1; pc < fn.body.size() && pc <= f.pc + 4; pc++)
    {
      const instructiont &next = fn.body[pc];
      if(next.type == DECL || next.type == SKIP || next.type == LOCATION || next.type == OTHER)
        continue;
      if(next.type != ASSIGN || !next.code || next.code->operands().size() != 2)
        break;
      const exprt *from = &next.code->op1();
      while(from->id() == QUORVEL_ID("typecast") && from->operands().size() == 1)
        from = &from->op0();
      if(from->id() == QUORVEL_ID("symbol") && from->get(QUORVEL_ID("identifier")) == id)
      {
        std::string to = place_text(next.code->op0(), s);
        if(!to.empty())
          return to;
      }
      break;
    }
    const std::string result = "return_value_";
    if(name.compare(0, result.size(), result) == 0)
      return name.substr(result.size(), dollar - result.size()) + "()";
    return "";
  }


  std::size_t chance(statet s, const instructiont &at, std::size_t steps, std::size_t depth)
  {
    return node_at(s, depth, [&] {
      witness_nodet n;
      n.kind = witness_nodet::kindt::chance;
      place(n, at.location);
      n.calls = calls_of(s);
      const exprt &lhs = at.code->op0();
      n.variable = outcome_name(s, lhs);
      for(const prob_outcomet &o : outcomes(*prob_choice(at)))
      {
        statet child = s;
        try
        {
          machine.assign_outcome(lhs, o.value, child);
        }
        catch(const need_choicet &)
        {
          throw undecidedt(placed_reason(at, "the place a probabilistic choice writes is undecided"));
        }
        const std::uint32_t outer = drawn_before_chance;
        drawn_before_chance = child.next_choice;
        const std::size_t to = explore(std::move(child), steps + 1, depth + 1);
        drawn_before_chance = outer;
        n.edges.push_back(witness_edget{to, o.text, o.probability});
      }
      return n;
    });
  }
};
}

std::size_t bytes_of(const witness_nodet &n)
{
  std::size_t bytes = sizeof(witness_nodet) + n.file.capacity() + n.line.capacity() +
                      n.variable.capacity() + n.edges.capacity() * sizeof(witness_edget);
  for(const witness_nodet::callt &c : n.calls)
    bytes += sizeof(c) + c.file.capacity() + c.line.capacity();
  for(const witness_edget &e : n.edges)
    bytes += e.value.capacity();
  return bytes;
}

std::size_t bytes_of(const witnesst &w)
{
  std::size_t bytes = 0;
  for(const witness_nodet &n : w.nodes)
    bytes += bytes_of(n);
  return bytes;
}

witnesst find_witness(const contextt &context, const goto_functionst &functions,
                      const limitst &limits)
{
  try
  {
    return witness_searcht(context, functions, limits, shallow_run_choices).run();
  }
  catch(const too_deept &)
  {
  }
  witnesst found;
  auto deep = [&] { found = witness_searcht(context, functions, limits, deep_run_choices).run(); };
  if(!run_on_own_stack(search_stack_bytes, deep))
    throw too_deept(shallow_run_choices);
  return found;
}
}
