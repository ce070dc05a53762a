#include <fendra/program.h>

#include <fendra/program_flow.h>

#include <util/arith_tools.h>
#include <util/rational_tools.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace fendra
{
std::vector<std::size_t> successors(const std::vector<instructiont> &body, std::size_t i)
{
  const instructiont &c = body[i];
  std::vector<std::size_t> next;
  for(std::size_t t : c.targets)
    if(t < body.size())
      next.push_back(t);
  if(c.type == RETURN)
    next.push_back(body.size() - 1);
  else if(c.type != END_FUNCTION && !(c.type == GOTO && c.guard->is_true()) &&
          i + 1 < body.size())
    next.push_back(i + 1);
  return next;
}

programt::programt(const goto_functionst &goto_functions,
                   const namespacet &ns)
{
  for(const auto &fn : goto_functions.function_map)
  {
    functiont f;
    f.id = fn.first;
    f.has_body = fn.second.body_available;
    const irept &type = fn.second.type;
    f.return_type = static_cast<const typet &>(type.find(QUORVEL_ID("return_type")));
    for(const auto &a : type.find(QUORVEL_ID("arguments")).get_sub())
      f.parameters.push_back(a.get(QUORVEL_ID("#identifier")));

    const auto &instructions = fn.second.body.instructions;
    std::map<const void *, std::size_t> index;
    std::size_t n = 0;
    for(const auto &ins : instructions)
      index[&ins] = n++;
    for(const auto &ins : instructions)
    {
      instructiont c;
      c.type = ins.type;
      c.code = &ins.code;
      c.guard = &ins.guard;
      c.location = &ins.location;
      for(const auto &t : ins.targets)
      {
        // A target outside the body is the end.
        auto it = t == instructions.end() ? index.end() : index.find(&*t);
        c.targets.push_back(it == index.end() ? instructions.size()
                                              : it->second);
      }
      f.body.push_back(c);
    }
    // Executions can only meet again where control flow joins: where an
    // instruction has two predecessors, and at function entries (calls).
    std::vector<unsigned> predecessors(f.body.size(), 0);
    for(std::size_t i = 0; i < f.body.size(); i++)
      for(std::size_t t : successors(f.body, i))
        predecessors[t]++;
    for(std::size_t i = 0; i < f.body.size(); i++)
      f.body[i].merge_point = predecessors[i] >= 2;
    if(!f.body.empty())
      f.body.front().merge_point = true;
    mark_keyed_points(f);

    function_index[f.id.get_no()] = functions.size();
    if(f.id == QUORVEL_ID("main"))
      entry = functions.size();
    functions.push_back(std::move(f));
  }
  find_bound_assertion(ns);
  if(has_bound)
    analyse_mass(ns);
  analyse_liveness(ns);
  analyse_indexed_arrays(ns);
  find_reachable(ns);
  find_frame_names(ns);
  find_restored_imports();
  if(!mass_symbol.empty())
    analyse_scale(ns);
  find_pointer_width(ns);
  find_local_holders();
}

// A cycle of states comes back to the same stack, so the frame lowest
// along it is never popped and its pc walks a closed path of its body's
// control flow; every cycle of a graph contains a jump back of any
// depth-first walk of it (one that starts anew at every instruction not yet
// reached, so that even code no entry reaches is covered). So the targets
// of jumps back are enough to catch every cycle of states, and they are
// always keyed; a function entry is one only where a jump leads back to it.
void programt::mark_keyed_points(functiont &f)
{
  const std::size_t size = f.body.size();
  if(size == 0)
    return;
  enum class markt : unsigned char
  {
    unseen,
    open, // on the walk's current path
    done
  };
  std::vector<markt> mark(size, markt::unseen);
  // The walk's path: an instruction and its successors still to follow.
  std::vector<std::pair<std::size_t, std::vector<std::size_t>>> path;
  for(std::size_t root = 0; root < size; root++)
  {
    if(mark[root] != markt::unseen)
      continue;
    mark[root] = markt::open;
    path.emplace_back(root, successors(f.body, root));
    while(!path.empty())
    {
      auto &[at, next] = path.back();
      if(next.empty())
      {
        mark[at] = markt::done;
        path.pop_back();
        continue;
      }
      const std::size_t t = next.back();
      next.pop_back();
      if(mark[t] == markt::open)
        f.body[t].always_keyed = true; // a jump back
      else if(mark[t] == markt::unseen)
      {
        mark[t] = markt::open;
        path.emplace_back(t, successors(f.body, t));
      }
    }
  }
  for(auto &c : f.body)
  {
    // Only the first instruction of a walk can be the target of a jump
    // back with a single predecessor (code no entry reaches).
    c.merge_point = c.merge_point || c.always_keyed;
    if(c.merge_point && !c.always_keyed)
      c.join = forward_joins++;
  }
}

void programt::find_local_holders()
{
  // Frames get their variables only from parameters and declarations.
  bool entry_called = false;
  for(std::size_t n = 0; n < functions.size(); n++)
  {
    const functiont &f = functions[n];
    auto hold = [&](const irep_idt &name) {
      auto &h = local_holders[name.get_no()].functions;
      if(h.empty() || h.back() != n)
        h.push_back(n);
    };
    for(const auto &p : f.parameters)
      hold(p);
    for(const auto &ins : f.body)
    {
      const bool declares =
        ins.type == DECL ||
        (ins.type == OTHER && ins.code->get(QUORVEL_ID("statement")) == QUORVEL_ID("decl"));
      if(declares && !ins.code->operands().empty())
        hold(ins.code->op0().get(QUORVEL_ID("identifier")));
      if(ins.type == FUNCTION_CALL)
      {
        // Through a pointer, any function may be called.
        const auto &ops = ins.code->operands();
        entry_called = entry_called || ops.size() < 2 || ops[1].id() != QUORVEL_ID("symbol") ||
                       find_function(ops[1].get(QUORVEL_ID("identifier"))) == entry;
      }
    }
  }
  for(auto &[name, h] : local_holders)
    h.bottom = entry && !entry_called && h.functions.size() == 1 && h.functions[0] == *entry;
}

void programt::find_pointer_width(const namespacet &ns)
{
  const symbolt *symbol;
  mp_integer width;
  if(ns.lookup(QUORVEL_ID("c::__ZANTHEK_architecture_pointer_width"), symbol) ||
     to_integer(symbol->value, width))
    return;
  // Only a width of whole bytes lays out; any other leaves it unknown.
  if(width > 0 && width <= 1024 && width % 8 == 0)
    pointer_width = static_cast<unsigned>(width.to_ulong());
}

const typet &follow_type(const namespacet &ns, const typet &type)
{
  const typet *t = &type;
  for(std::size_t steps = 0; t->id() == QUORVEL_ID("symbol"); steps++)
  {
    const irep_idt &name = t->get(QUORVEL_ID("identifier"));
    const symbolt *symbol;
    if(ns.lookup(name, symbol) || !symbol->is_type)
      throw undecidedt("unknown type `" + name.as_string() + "'");
    if(steps > 1000)
      throw undecidedt("type `" + name.as_string() + "' names itself");
    t = &symbol->type;
  }
  return *t;
}

namespace
{
// Whether a place is in a file of the user's: the instrumenters and the
// prelude write theirs in angle brackets.
bool is_users(const locationt &l)
{
  return l.is_not_nil() && !l.get_file().empty() && l.get_file().as_string()[0] != '<';
}

// The first place of the user's that an expression of `tree` carries,
// searched breadth first (the outer expressions before their operands), or
// nil. An instruction an instrumenter made keeps the user's expressions,
// and with them the places the front end gave them.
const locationt *users_place_in(const irept &tree)
{
  std::vector<const irept *> work{&tree};
  for(std::size_t next = 0; next < work.size(); next++)
  {
    const irept &node = *work[next];
    const auto &comments = node.get_comments();
    const auto found = comments.find(QUORVEL_ID("#location"));
    if(found != comments.end() && is_users(static_cast<const locationt &>(found->second)))
      return static_cast<const locationt *>(&found->second);
    for(const auto &s : static_cast<const exprt &>(node).operands())
      work.push_back(&s);
  }
  return nullptr;
}
}

const locationt *users_place(const instructiont &ins)
{
  if(ins.location != nullptr && is_users(*ins.location))
    return ins.location;
  const locationt *found = ins.code ? users_place_in(*ins.code) : nullptr;
  if(!found && ins.guard)
    found = users_place_in(*ins.guard);
  return found;
}

std::string placed_reason(const instructiont &ins, const std::string &why)
{
  const locationt *l = users_place(ins);
  if(l == nullptr)
    l = ins.location;
  if(l == nullptr || l->is_nil())
    return why;
  const std::string place = l->as_string();
  return place.empty() ? why : place + ": " + why;
}



void programt::analyse_liveness(const namespacet &ns)
{
  // Which function mentions which variable.
  std::vector<std::set<unsigned>> mentioned(functions.size());
  std::map<unsigned, unsigned> mention_count;
  std::set<unsigned> taken;
  for(std::size_t f = 0; f < functions.size(); f++)
  {
    for(const auto &ins : functions[f].body)
    {
      collect_symbols(*ins.code, mentioned[f], taken);
      collect_symbols(*ins.guard, mentioned[f], taken);
    }
    for(const auto &p : functions[f].parameters)
      mentioned[f].insert(p.get_no());
    for(unsigned n : mentioned[f])
      mention_count[n]++;
  }
  // An initial value can take the address of a variable that no function
  // mentions by name.
  std::set<unsigned> in_initial_values;
  if(const contextt *context = ns.get_context1())
    for(const auto &entry : context->symbols)
      if(entry.second.static_lifetime)
        collect_symbols(entry.second.value, in_initial_values, taken);
  const irep_idt statement = QUORVEL_ID("statement");
  for(std::size_t f = 0; f < functions.size(); f++)
  {
    functiont &fn = functions[f];
    std::set<unsigned> declared;
    for(const auto &p : fn.parameters)
      declared.insert(p.get_no());
    for(const auto &ins : fn.body)
    {
      bool is_decl = ins.type == DECL ||
                     (ins.type == OTHER &&
                      ins.code->get(statement) == QUORVEL_ID("decl"));
      if(is_decl && !ins.code->operands().empty() &&
         ins.code->op0().id() == QUORVEL_ID("symbol"))
        declared.insert(
          ins.code->op0().get(QUORVEL_ID("identifier")).get_no());
    }
    // When nothing calls the entry function, the run ends with it: every
    // variable that no other function mentions is its own, declared or not
    // (an instrumenter replaces declarations by assignments, and keeps its
    // records in globals), as long as no pointer can reach it.
    auto calls = mention_count.find(fn.id.get_no());
    if(entry && f == *entry && (calls == mention_count.end() || calls->second == 0))
      for(unsigned n : mentioned[f])
      {
        const symbolt *symbol;
        if(!ns.lookup(irep_idt(get_string_container().get_string(n)), symbol) &&
           !symbol->is_type && symbol->type.id() != QUORVEL_ID("code") &&
           symbol->name != mass_symbol)
          declared.insert(n);
      }
    for(unsigned n : declared)
      if(mention_count[n] == 1 && !taken.count(n) && n != 0)
        fn.private_variables.push_back(n);
    if(fn.private_variables.empty())
      continue;
    std::set<unsigned> privates(fn.private_variables.begin(),
                                fn.private_variables.end());

    // Uses and definitions of the private variables per instruction.
    const std::size_t size = fn.body.size();
    std::vector<std::set<unsigned>> uses(size), defs(size);
    for(std::size_t i = 0; i < size; i++)
    {
      const instructiont &ins = fn.body[i];
      std::set<unsigned> read, ignored;
      const exprt &code = *ins.code;
      bool is_decl = ins.type == DECL ||
                     (ins.type == OTHER && code.get(statement) == QUORVEL_ID("decl"));
      if(ins.type == ASSIGN && code.operands().size() == 2 &&
         code.op0().id() == QUORVEL_ID("symbol"))
      {
        defs[i].insert(code.op0().get(QUORVEL_ID("identifier")).get_no());
        collect_symbols(code.op1(), read, ignored);
      }
      else if(is_decl && !code.operands().empty() &&
              code.op0().id() == QUORVEL_ID("symbol"))
      {
        defs[i].insert(code.op0().get(QUORVEL_ID("identifier")).get_no());
        if(code.operands().size() > 1)
          collect_symbols(code.op1(), read, ignored);
      }
      else
        collect_symbols(code, read, ignored);
      collect_symbols(*ins.guard, read, ignored);
      for(unsigned n : read)
        if(privates.count(n))
          uses[i].insert(n);
    }

    // Backward fixpoint over the successors.
    std::vector<std::set<unsigned>> live(size);
    bool changed = true;
    while(changed)
    {
      changed = false;
      for(std::size_t i = size; i-- > 0;)
      {
        std::set<unsigned> out;
        for(std::size_t s : liveness_successors(fn, i))
          if(s < size)
            out.insert(live[s].begin(), live[s].end());
        for(unsigned d : defs[i])
          out.erase(d);
        out.insert(uses[i].begin(), uses[i].end());
        if(out != live[i])
        {
          live[i] = std::move(out);
          changed = true;
        }
      }
    }
    for(std::size_t i = 0; i < size; i++)
      fn.body[i].live.assign(live[i].begin(), live[i].end());
  }
  // The same per function and pc as the names that are dead, for keys; past
  // the end of the body every private variable is. A pc whose live names
  // are those of the pc before shares its list, so that the cost follows
  // the changes of the live names, not pcs times variables.
  std::vector<unsigned> dead;
  for(const functiont &fn : functions)
  {
    dead_locals.begin_function(fn.private_variables.empty() ? 0 : fn.private_variables.front());
    if(fn.private_variables.empty())
      continue;
    static const std::vector<unsigned> none;
    const std::vector<unsigned> *before = nullptr;
    for(std::size_t pc = 0; pc <= fn.body.size(); pc++)
    {
      const std::vector<unsigned> &live = pc < fn.body.size() ? fn.body[pc].live : none;
      if(before != nullptr && *before == live)
      {
        dead_locals.add_same();
        continue;
      }
      dead.clear();
      std::set_difference(fn.private_variables.begin(), fn.private_variables.end(), live.begin(),
                          live.end(), std::back_inserter(dead));
      dead_locals.add_list(dead);
      before = &live;
    }
  }
}

void programt::find_reachable(const namespacet &ns)
{
  std::set<unsigned> found, taken;
  for(const auto &fn : functions)
    for(const auto &ins : fn.body)
    {
      collect_symbols(*ins.code, found, taken);
      collect_symbols(*ins.guard, found, taken);
    }
  std::vector<unsigned> todo(found.begin(), found.end());
  while(!todo.empty())
  {
    const unsigned n = todo.back();
    todo.pop_back();
    const symbolt *symbol;
    if(ns.lookup(irep_idt(get_string_container().get_string(n)), symbol) ||
       !symbol->static_lifetime)
      continue;
    std::set<unsigned> in_value;
    collect_symbols(symbol->value, in_value, taken);
    for(unsigned m : in_value)
      if(found.insert(m).second)
        todo.push_back(m);
  }
  reachable.assign(found.begin(), found.end());
}

void programt::find_bound_assertion(const namespacet &ns)
{
  // The bound assertion compares a rational value with a constant. Any
  // other assertion is an ordinary one.
  std::vector<instructiont *> found;
  for(auto &f : functions)
  {
    for(auto &ins : f.body)
    {
      if(ins.type != ASSERT)
        continue;
      const exprt &g = *ins.guard;
      if((g.id() != QUORVEL_ID("<=") && g.id() != QUORVEL_ID("<")) || g.operands().size() != 2)
        continue;
      if(follow_type(ns, g.op0().type()).id() != QUORVEL_ID("rational") ||
         g.op1().id() != QUORVEL_ID("constant"))
        continue;
      rationalt b;
      if(to_rational(g.op1(), b))
        continue;
      if(!found.empty() &&
         (!(b == bound) || strict != (g.id() == QUORVEL_ID("<")) ||
          !(g.op0() == *bound_value)))
      {
        // Two different bounds: nothing to report a mass for.
        for(auto *i : found)
          i->is_bound_assertion = false;
        has_bound = false;
        bounds_disagree = true;
        return;
      }
      bound = b;
      strict = g.id() == QUORVEL_ID("<");
      bound_value = &g.op0();
      ins.is_bound_assertion = true;
      found.push_back(&ins);
    }
  }
  has_bound = !found.empty();
}

namespace
{
bool mentions(const irept &tree, const irep_idt &name)
{
  bool found = false;
  walk(tree, true, [&](const irept &node, bool) -> const irept * {
    if(node.id() == QUORVEL_ID("symbol") && node.get(QUORVEL_ID("identifier")) == name)
      found = true;
    return found ? nullptr : &node;
  });
  return found;
}
}

void programt::analyse_mass(const namespacet &ns)
{
  // Merging executions that differ only in the mass is exact when the mass
  // never influences anything but the bound assertion: it is set to
  // constants, increased by amounts that do not depend on it, and read
  // nowhere else.
  if(bound_value->id() != QUORVEL_ID("symbol"))
    return;
  const irep_idt name = bound_value->get("identifier");
  const symbolt *symbol;
  if(ns.lookup(name, symbol) || !symbol->static_lifetime)
    return;
  // A static initial value is read when the state is made, not by an
  // instruction: one that mentions the mass (its address above all) may let
  // the program read or write the mass unseen.
  if(const contextt *context = ns.get_context1())
    forall_symbols(it, context->symbols)
      if(it->second.static_lifetime && it->first != name && mentions(it->second.value, name))
        return;
  struct plant
  {
    instructiont *ins;
    const exprt *increment;
    std::optional<rationalt> reset;
  };
  std::vector<plant> plans;
  for(auto &f : functions)
  {
    if(f.id == name)
      return;
    for(auto &ins : f.body)
    {
      if(ins.is_bound_assertion)
        continue;
      bool in_code = mentions(*ins.code, name);
      bool in_guard = mentions(*ins.guard, name);
      if(!in_code && !in_guard)
        continue;
      if(in_guard || ins.type != ASSIGN || ins.code->operands().size() != 2)
        return;
      const exprt &lhs = ins.code->op0();
      const exprt &rhs = ins.code->op1();
      if(lhs.id() != QUORVEL_ID("symbol") || lhs.get(QUORVEL_ID("identifier")) != name)
        return;
      if(rhs.id() == QUORVEL_ID("constant"))
      {
        rationalt c;
        if(to_rational(rhs, c))
          return;
        plans.push_back({&ins, nullptr, c});
        continue;
      }
      if(rhs.id() != QUORVEL_ID("+") || rhs.operands().size() != 2)
        return;
      const exprt *other = nullptr;
      if(rhs.op0().id() == QUORVEL_ID("symbol") && rhs.op0().get(QUORVEL_ID("identifier")) == name)
        other = &rhs.op1();
      else if(rhs.op1().id() == QUORVEL_ID("symbol") &&
              rhs.op1().get(QUORVEL_ID("identifier")) == name)
        other = &rhs.op0();
      if(!other || mentions(*other, name))
        return;
      plans.push_back({&ins, other, std::nullopt});
    }
  }
  for(auto &p : plans)
  {
    p.ins->mass_increment = p.increment;
    p.ins->mass_reset = p.reset;
  }
  mass_symbol = name;
}

namespace
{
bool is_symbol(const exprt &e, const irep_idt &name);
}

void programt::analyse_scale(const namespacet &ns)
{
  irep_idt scale;
  for(const auto &f : functions)
    for(const auto &ins : f.body)
      if(ins.mass_increment)
      {
        const exprt &e = *ins.mass_increment;
        if(e.id() != QUORVEL_ID("symbol"))
          return;
        const irep_idt name = e.get(QUORVEL_ID("identifier"));
        if(!scale.empty() && scale != name)
          return;
        scale = name;
      }
  const symbolt *symbol;
  if(scale.empty() || ns.lookup(scale, symbol) || !symbol->static_lifetime)
    return;
  // The mass a run adds is the sum of the scale's values where it adds;
  // multiplying the scale on entry by a factor multiplies every one of
  // them, as long as the run never sets it nor reads it otherwise.
  std::vector<bool> sets(functions.size(), false);
  std::vector<bool> indirect(functions.size(), false);
  std::vector<std::vector<std::size_t>> callees(functions.size());
  for(std::size_t f = 0; f < functions.size(); f++)
  {
    if(functions[f].id == scale)
      return;
    for(const auto &ins : functions[f].body)
    {
      if(ins.type == FUNCTION_CALL)
      {
        const exprt &code = static_cast<const exprt &>(*ins.code);
        if(code.operands().size() < 2 || code.op1().id() != QUORVEL_ID("symbol"))
          indirect[f] = true;
        else if(auto callee = find_function(code.op1().get(QUORVEL_ID("identifier"))))
          callees[f].push_back(*callee);
      }
      if(mentions(*ins.guard, scale))
        return;
      if(ins.mass_increment || !mentions(*ins.code, scale))
        continue;
      if(ins.type != ASSIGN || ins.code->operands().size() != 2)
        return;
      const exprt &lhs = ins.code->op0();
      const exprt &rhs = ins.code->op1();
      if(!is_symbol(lhs, scale))
        return;
      rationalt c;
      if(rhs.id() == QUORVEL_ID("constant") && !to_rational(rhs, c))
      {
        sets[f] = true;
        continue;
      }
      if(rhs.operands().size() != 2 ||
         (rhs.id() != QUORVEL_ID("*") && rhs.id() != QUORVEL_ID("/")))
        return;
      const bool first = is_symbol(rhs.op0(), scale);
      const exprt &factor = first ? rhs.op1() : rhs.op0();
      if((!first && (rhs.id() != QUORVEL_ID("*") || !is_symbol(rhs.op1(), scale))) ||
         mentions(factor, scale) || mentions(factor, mass_symbol))
        return;
    }
  }
  sets_scale.assign(functions.size(), false);
  for(std::size_t f = 0; f < functions.size(); f++)
  {
    std::vector<bool> seen(functions.size(), false);
    std::vector<std::size_t> todo{f};
    seen[f] = true;
    while(!todo.empty() && !sets_scale[f])
    {
      const std::size_t g = todo.back();
      todo.pop_back();
      if(sets[g] || indirect[g])
        sets_scale[f] = true;
      for(std::size_t h : callees[g])
        if(!seen[h])
        {
          seen[h] = true;
          todo.push_back(h);
        }
    }
  }
  scale_symbol = scale;
}

namespace
{
bool is_symbol(const exprt &e, const irep_idt &name)
{
  return e.id() == QUORVEL_ID("symbol") && e.get(QUORVEL_ID("identifier")) == name;
}

// Finds the arrays that are only ever reached as `a[i]` for one symbol `i`:
// `uses` gets the index of every such access, `other` every array (or any
// symbol) that appears in any other way.
void scan_accesses(const irept &tree, std::map<irep_idt, std::set<irep_idt>> &uses,
                   std::set<irep_idt> &other)
{
  const irep_idt identifier = QUORVEL_ID("identifier");
  walk(tree, false, [&](const irept &node, bool under_address) -> const irept * {
    const exprt &e = static_cast<const exprt &>(node);
    if(e.id() == QUORVEL_ID("index") && e.operands().size() == 2 &&
       e.op0().id() == QUORVEL_ID("symbol"))
    {
      const exprt &array = e.op0();
      const exprt &index = e.op1();
      if(index.id() == QUORVEL_ID("symbol") && !under_address)
        uses[array.get(identifier)].insert(index.get(identifier));
      else
        other.insert(array.get(identifier));
      return &index;
    }
    if(node.id() == QUORVEL_ID("symbol"))
      other.insert(node.get(identifier));
    return &node;
  });
}
}

void programt::analyse_indexed_arrays(const namespacet &ns)
{
  std::map<irep_idt, std::set<irep_idt>> uses;
  std::set<irep_idt> other;
  for(const auto &fn : functions)
    for(const auto &ins : fn.body)
    {
      scan_accesses(*ins.code, uses, other);
      scan_accesses(*ins.guard, uses, other);
    }
  // Parameters are locals; declared variables appear in their DECL and are
  // in `other` already.
  for(const auto &fn : functions)
    for(const auto &p : fn.parameters)
      other.insert(p);
  auto global = [&](const irep_idt &name, bool array) {
    const symbolt *symbol;
    return !ns.lookup(name, symbol) && !symbol->is_type &&
           (symbol->type.id() == QUORVEL_ID("array")) == array;
  };
  for(const auto &u : uses)
    if(u.second.size() == 1 && !other.count(u.first) && global(u.first, true) &&
       global(*u.second.begin(), false) &&
       std::none_of(functions.begin(), functions.end(), [&](const functiont &fn) {
         return std::find(fn.parameters.begin(), fn.parameters.end(),
                          *u.second.begin()) != fn.parameters.end();
       }))
      indexed_arrays.push_back({u.first, *u.second.begin()});

  // Per function and array, where the element at the index is live: read
  // before it is written. Lowering the index moves the element above it;
  // anything else done to the index, a call and leaving the function keep it
  // live, so that only what this function does decides.
  for(auto &fn : functions)
  {
    const std::size_t size = fn.body.size();
    for(unsigned k = 0; k < indexed_arrays.size(); k++)
    {
      const indexed_arrayt &a = indexed_arrays[k];
      std::vector<char> gen(size, 0), kill(size, 0);
      bool mentioned = false;
      for(std::size_t i = 0; i < size; i++)
      {
        const instructiont &ins = fn.body[i];
        const exprt &code = *ins.code;
        const bool assign = ins.type == ASSIGN && code.operands().size() == 2;
        auto is_element = [&](const exprt &e) {
          return e.id() == QUORVEL_ID("index") && e.operands().size() == 2 &&
                 is_symbol(e.op0(), a.array) && is_symbol(e.op1(), a.index);
        };
        std::map<irep_idt, std::set<irep_idt>> here;
        std::set<irep_idt> ignored;
        scan_accesses(*ins.guard, here, ignored);
        if(assign && is_element(code.op0()))
        {
          scan_accesses(code.op1(), here, ignored);
          kill[i] = 1;
        }
        else
          scan_accesses(code, here, ignored);
        auto h = here.find(a.array);
        if(h != here.end())
        {
          gen[i] = 1;
          kill[i] = 0;
        }
        mentioned = mentioned || gen[i] || kill[i];
        if(assign && is_symbol(code.op0(), a.index))
        {
          const exprt &rhs = code.op1();
          bool lowers = rhs.id() == QUORVEL_ID("-") && rhs.operands().size() == 2 &&
                        is_symbol(rhs.op0(), a.index);
          (lowers ? kill[i] : gen[i]) = 1;
          mentioned = true;
        }
        if(ins.type == FUNCTION_CALL || ins.type == RETURN || ins.type == END_FUNCTION)
          gen[i] = 1;
      }
      if(!mentioned)
        continue;
      std::vector<char> live(size, 0);
      for(bool changed = true; changed;)
      {
        changed = false;
        for(std::size_t i = size; i-- > 0;)
        {
          bool l = gen[i];
          if(!l && !kill[i])
            for(std::size_t s : liveness_successors(fn, i))
              l = l || (s < size && live[s]);
          if(l && !live[i])
          {
            live[i] = 1;
            changed = true;
          }
        }
      }
      for(std::size_t i = 0; i < size; i++)
        if(fn.body[i].merge_point && !live[i])
          fn.body[i].dead_elements.push_back(k);
    }
  }
}


// A call reaches a variable of the frames below its own only by a name
// that its code, or the code it calls, uses where no frame of the call
// holds that name yet: names are looked up from the top frame down, and a
// frame gets a name only from a parameter or a declaration. The frames of
// the enumeration an instrumenter writes declare their outcome, skip and
// copy variables before they use them, so a call nested in another's
// enumeration does not reach the outer one's; keys of calls that leave
// those out meet where only they differ.
void programt::find_frame_names(const namespacet &ns)
{
  // Per function: the names (not globals) its instructions use where its
  // own frame may not hold them yet, and its calls with the names that
  // may be undeclared at each.
  const std::size_t count = functions.size();
  std::vector<std::set<unsigned>> exposed(count);
  struct sitet
  {
    std::size_t pc, callee;
  };
  std::vector<std::vector<sitet>> sites(count);
  std::vector<undeclaredt> undeclared(count);
  std::vector<bool> indirect(count, false);
  for(std::size_t f = 0; f < count; f++)
  {
    const functiont &fn = functions[f];
    undeclared[f] = find_undeclared(fn);
    for(std::size_t pc = 0; pc < fn.body.size(); pc++)
    {
      const instructiont &ins = fn.body[pc];
      std::set<unsigned> found, taken;
      collect_symbols(*ins.code, found, taken);
      collect_symbols(*ins.guard, found, taken);
      // A declaration makes its variable in the top frame: the name (in
      // its initial value too) reaches no frame below.
      if(const std::optional<unsigned> declared = declared_name(ins))
        found.erase(*declared);
      for(unsigned n : found)
      {
        const symbolt *symbol;
        const irep_idt name(get_string_container().get_string(n));
        if(function_index.count(n) || (!ns.lookup(name, symbol) && symbol->static_lifetime) ||
           std::find(fn.parameters.begin(), fn.parameters.end(), name) != fn.parameters.end())
          continue;
        if(undeclared[f].may(pc, n))
          exposed[f].insert(n);
      }
      if(ins.type != FUNCTION_CALL)
        continue;
      const exprt &code = static_cast<const exprt &>(*ins.code);
      if(code.operands().size() < 2 || code.op1().id() != QUORVEL_ID("symbol"))
      {
        indirect[f] = true;
        continue;
      }
      if(auto callee = find_function(code.op1().get(QUORVEL_ID("identifier"))))
        sites[f].push_back({pc, *callee});
    }
  }
  // The least sets closed under the calls: a name a callee may use
  // undeclared is used undeclared at the call unless the caller's frame
  // holds it there.
  for(bool changed = true; changed;)
  {
    changed = false;
    for(std::size_t f = 0; f < count; f++)
      for(const sitet &s : sites[f])
        for(unsigned n : exposed[s.callee])
        {
          const irep_idt name(get_string_container().get_string(n));
          if(!exposed[f].count(n) && undeclared[f].may(s.pc, n) &&
             std::find(functions[f].parameters.begin(), functions[f].parameters.end(), name) ==
               functions[f].parameters.end())
          {
            exposed[f].insert(n);
            changed = true;
          }
        }
  }
  frame_names.assign(count, std::nullopt);
  for(std::size_t f = 0; f < count; f++)
  {
    // A call through a pointer anywhere below may reach any name.
    std::vector<bool> seen(count, false);
    std::vector<std::size_t> todo{f};
    seen[f] = true;
    bool through_pointer = false;
    while(!todo.empty() && !through_pointer)
    {
      const std::size_t g = todo.back();
      todo.pop_back();
      through_pointer = indirect[g];
      for(const sitet &s : sites[g])
        if(!seen[s.callee])
        {
          seen[s.callee] = true;
          todo.push_back(s.callee);
        }
    }
    if(through_pointer)
      continue;
    std::vector<irep_idt> sorted;
    for(unsigned n : exposed[f])
      sorted.push_back(irep_idt(get_string_container().get_string(n)));
    frame_names[f] = std::move(sorted);
  }
}
}
