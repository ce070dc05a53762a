// What the enumeration of a choice must keep across its outcomes. The
// next outcome of a choice must start from the state the choice saw, but
// only where it may read it: a variable the rest of the run overwrites
// before reading it (a temporary of another branch, a block's variable)
// may be left as the last outcome left it. A backward liveness analysis
// over "main" (everything is inlined into it) finds what is read before
// being written from each choice on; a forward walk from each choice finds
// what the rest of the run may write.
//
// A variable is kept (saved and restored around each outcome) at a choice
// where it is live, and at every choice that a choice where it is live
// reaches: that enumeration returns into the earlier one's outcome, whose
// next outcome reads it. A number or truth value dead at a choice and at
// every choice that reaches it is not kept but reset: set to zero before
// the enumeration is called and again before it returns. No run reads it
// before writing it, so the reset changes no answer; but calls that differ
// only in what such a variable held (a temporary of another branch, a
// block's variable, the last outcome of an earlier round) meet, and the
// enumeration still leaves what it reaches as it found it, so the checker
// reuses it. With --no-restore nothing is kept or reset, which is refused
// where it could change the answer. The choice's own left side is left out
// of that check: the next outcome assigns it first.
//
// Reads through a pointer read every object the value sets name for it
// (all of them for an unknown pointer); only an assignment to a whole
// variable overwrites it. Cost: the liveness analysis holds one bit per
// instruction of "main" and variable written in it, and each choice walks
// "main" once.
#include <quorvel/func_dfs_instrumenter.h>

#include <cstdint>
#include <map>
#include <vector>

#include <pointer-analysis/value_sets.h>
#include <util/std_expr.h>

namespace
{
// The variables of the analysis, numbered in order of first sight: the
// symbols by identifier, and the dynamic objects as one (under the empty
// identifier, which no symbol has).
class variablest
{
public:
  unsigned number(const exprt &variable)
  {
    const irep_idt key =
      variable.id() == "symbol" ? to_symbol_expr(variable).get_identifier() : irep_idt();
    auto inserted = numbers.emplace(key, static_cast<unsigned>(expressions.size()));
    if(inserted.second)
      expressions.push_back(variable);
    return inserted.first->second;
  }

  const exprt &expression(unsigned n) const { return expressions[n]; }
  std::size_t size() const { return expressions.size(); }

private:
  std::map<irep_idt, unsigned> numbers;
  std::vector<exprt> expressions;
};

// What one instruction reads, what it may write and what it overwrites
// whole.
struct accesst
{
  std::vector<exprt> reads;
  bool reads_everything = false;
  std::list<exprt> writes;
  exprt overwrites = static_cast<const exprt &>(get_nil_irep());
};

// A set of variable numbers.
class bitsett
{
public:
  explicit bitsett(std::size_t size = 0) : words((size + 63) / 64, 0) {}

  void set(unsigned n) { words[n / 64] |= std::uint64_t(1) << (n % 64); }
  void reset(unsigned n) { words[n / 64] &= ~(std::uint64_t(1) << (n % 64)); }
  bool test(unsigned n) const { return (words[n / 64] >> (n % 64)) & 1; }
  void fill()
  {
    for(auto &word : words)
      word = ~std::uint64_t(0);
  }
  // True when this set grew.
  bool unite(const bitsett &other)
  {
    bool grew = false;
    for(std::size_t i = 0; i < words.size(); i++)
    {
      const std::uint64_t joined = words[i] | other.words[i];
      grew |= joined != words[i];
      words[i] = joined;
    }
    return grew;
  }
  bool operator!=(const bitsett &other) const { return words != other.words; }

private:
  std::vector<std::uint64_t> words;
};
} // namespace

// The variables that reading `object`, as a value set names it, reads.
static void read_object(const exprt &object, accesst &access)
{
  const irep_idt &id = object.id();
  if(id == "symbol")
    access.reads.push_back(object);
  else if(id == "dynamic_object")
    access.reads.push_back(gen_dynamic_objects());
  else if(id == "unknown")
    access.reads_everything = true;
  else if((id == "index" || id == "member" || id == "typecast") && object.has_operands())
    read_object(object.op0(), access);
  else if(id == "if" && object.operands().size() == 3)
  {
    read_object(object.op1(), access);
    read_object(object.op2(), access);
  }
}

static void read_value(goto_programt::const_targett at, const exprt &expr,
                       value_setst &value_sets, accesst &access);

// What finding the place `lvalue` denotes reads: its indices and the
// pointers it goes through, not the place itself.
static void read_place(goto_programt::const_targett at, const exprt &lvalue,
                       value_setst &value_sets, accesst &access)
{
  const irep_idt &id = lvalue.id();
  if(id == "symbol")
    return;
  if(id == "dereference")
  {
    for(const auto &operand : lvalue.operands())
      read_value(at, operand, value_sets, access);
    return;
  }
  if((id == "index" || id == "member" || id == "typecast" || id == "byte_extract_little_endian" ||
      id == "byte_extract_big_endian") &&
     lvalue.has_operands())
  {
    read_place(at, lvalue.op0(), value_sets, access);
    for(std::size_t i = 1; i < lvalue.operands().size(); i++)
      read_value(at, lvalue.operands()[i], value_sets, access);
    return;
  }
  if(id == "if" && lvalue.operands().size() == 3)
  {
    read_value(at, lvalue.op0(), value_sets, access);
    read_place(at, lvalue.op1(), value_sets, access);
    read_place(at, lvalue.op2(), value_sets, access);
    return;
  }
  for(const auto &operand : lvalue.operands())
    read_value(at, operand, value_sets, access);
}

static void read_value(goto_programt::const_targett at, const exprt &expr,
                       value_setst &value_sets, accesst &access)
{
  const irep_idt &id = expr.id();
  if(id == "symbol")
  {
    if(expr.type().id() != "code")
      access.reads.push_back(expr);
    return;
  }
  if(id == "address_of")
  {
    for(const auto &operand : expr.operands())
      read_place(at, operand, value_sets, access);
    return;
  }
  if(id == "dereference" && expr.operands().size() == 1)
  {
    read_value(at, expr.op0(), value_sets, access);
    std::list<exprt> values;
    value_sets.get_values(at, expr.op0(), values);
    for(const auto &value : values)
    {
      if(value.id() == "unknown")
        access.reads_everything = true;
      else if(value.id() == "object_descriptor" && value.has_operands())
        read_object(value.op0(), access);
    }
    return;
  }
  for(const auto &operand : expr.operands())
    read_value(at, operand, value_sets, access);
}

void func_dfs_instrumentert::analyse_kept(value_setst &value_sets)
{
  kept.clear();
  goto_programt *main_body = find_main_body();
  if(main_body == nullptr)
    return;
  goto_programt::instructionst &instructions = main_body->instructions;

  std::vector<targett> positions;
  std::map<targett, std::size_t> index;
  for(targett it = instructions.begin(); it != instructions.end(); ++it)
  {
    index.emplace(it, positions.size());
    positions.push_back(it);
  }
  const std::size_t n = positions.size();

  std::vector<std::vector<std::size_t>> successors(n);
  for(std::size_t i = 0; i < n; i++)
  {
    const targett it = positions[i];
    if(it->is_end_function())
      continue;
    if(it->is_goto())
      for(const auto &target : it->targets)
        successors[i].push_back(index.at(target));
    if(!(it->is_goto() && it->guard.is_true()) && i + 1 < n)
      successors[i].push_back(i + 1);
  }

  typet type;
  std::vector<std::size_t> choices;
  for(std::size_t i = 0; i < n; i++)
    if(is_prob(positions[i], type))
      choices.push_back(i);
  if(choices.empty())
    return;

  // What can run after the given instructions.
  auto reached_after = [&](const std::vector<std::size_t> &from) {
    std::vector<bool> reached(n, false);
    std::vector<std::size_t> stack;
    for(std::size_t f : from)
      stack.insert(stack.end(), successors[f].begin(), successors[f].end());
    while(!stack.empty())
    {
      const std::size_t i = stack.back();
      stack.pop_back();
      if(reached[i])
        continue;
      reached[i] = true;
      for(std::size_t s : successors[i])
        if(!reached[s])
          stack.push_back(s);
    }
    return reached;
  };

  // Only writes after a choice are looked for: one before every choice is
  // never restored, whatever it may reach.
  const std::vector<bool> after_choice = reached_after(choices);

  std::vector<accesst> accesses(n);
  for(std::size_t i = 0; i < n; i++)
  {
    const targett it = positions[i];
    accesst &access = accesses[i];
    if(it->is_assign() && it->code.operands().size() >= 2)
    {
      const exprt &lhs = it->code.op0();
      read_place(it, lhs, value_sets, access);
      for(std::size_t o = 1; o < it->code.operands().size(); o++)
        read_value(it, it->code.operands()[o], value_sets, access);
      if(after_choice[i])
        find_written_symbols(it, lhs, value_sets, access.writes);
      if(lhs.id() == "symbol")
        access.overwrites = lhs;
    }
    else if(it->is_function_call() && it->code.operands().size() == 3)
    {
      const exprt &lhs = it->code.op0();
      read_value(it, it->code.op2(), value_sets, access);
      if(lhs.is_not_nil())
      {
        read_place(it, lhs, value_sets, access);
        if(after_choice[i])
          find_written_symbols(it, lhs, value_sets, access.writes);
        if(lhs.id() == "symbol")
          access.overwrites = lhs;
      }
    }
    else if(it->is_goto() || it->is_assume() || it->is_assert())
      read_value(it, it->guard, value_sets, access);
    else if(it->is_other() && it->code.get_statement() != "decl")
      read_value(it, it->code, value_sets, access);
    else if(it->is_return())
      read_value(it, it->code, value_sets, access);
    if(after_choice[i])
      find_dynamic_changes(it, value_sets, access.writes);
  }

  // Only the variables that something writes can matter.
  variablest variables;
  for(const auto &access : accesses)
    for(const auto &written : access.writes)
      variables.number(written);
  const std::size_t tracked = variables.size();
  if(tracked == 0)
    return;

  // Live before each instruction: read on some path from it before a
  // write of the whole variable.
  std::vector<bitsett> uses(n, bitsett(tracked));
  std::vector<long> overwritten(n, -1);
  for(std::size_t i = 0; i < n; i++)
  {
    if(accesses[i].reads_everything)
      uses[i].fill();
    for(const auto &read : accesses[i].reads)
    {
      const unsigned v = variables.number(read);
      if(v < tracked)
        uses[i].set(v);
    }
    if(accesses[i].overwrites.is_not_nil())
    {
      const unsigned v = variables.number(accesses[i].overwrites);
      if(v < tracked)
        overwritten[i] = v;
    }
  }

  std::vector<bitsett> live(n, bitsett(tracked));
  for(bool changed = true; changed;)
  {
    changed = false;
    for(std::size_t i = n; i-- > 0;)
    {
      bitsett after(tracked);
      for(std::size_t s : successors[i])
        after.unite(live[s]);
      if(overwritten[i] >= 0)
        after.reset(static_cast<unsigned>(overwritten[i]));
      after.unite(uses[i]);
      if(after != live[i])
      {
        live[i] = after;
        changed = true;
      }
    }
  }

  std::vector<std::vector<bool>> reached(choices.size());
  for(std::size_t c = 0; c < choices.size(); c++)
    reached[c] = reached_after({choices[c]});

  if(cmdline.isset("no-restore"))
  {
    for(std::size_t c = 0; c < choices.size(); c++)
    {
      const std::size_t choice = choices[c];
      for(std::size_t i = 0; i < n; i++)
      {
        if(!reached[c][i] || i == choice)
          continue;
        for(const auto &written : accesses[i].writes)
        {
          if(!live[choice].test(variables.number(written)))
            continue;
          const std::string what =
            written.id() == "symbol"
              ? "'" + saved_variable(written)->base_name.as_string() + "' is"
              : std::string("the dynamically allocated objects are");
          throw instrumentation_errort(
            "--no-restore would change the answer: " + what +
            " written after the probabilistic choice" +
            location_suffix(positions[choice]->location) +
            " and read by its next outcome before being written again");
        }
      }
    }
    return;
  }

  // Per choice: live there, or at a choice that reaches it.
  for(std::size_t c = 0; c < choices.size(); c++)
  {
    bitsett keep = live[choices[c]];
    for(std::size_t d = 0; d < choices.size(); d++)
      if(d != c && reached[d][choices[c]])
        keep.unite(live[choices[d]]);
    std::vector<exprt> &reset = kept[positions[choices[c]]];
    for(unsigned v = 0; v < tracked; v++)
    {
      const exprt &x = variables.expression(v);
      // A number or truth value is given one value instead of being
      // kept; anything else (the dynamic objects among them) is kept.
      const irep_idt &type = x.type().id();
      if(keep.test(v) || x.id() != "symbol" ||
         (type != "signedbv" && type != "unsignedbv" && type != "bool"))
        continue;
      reset.push_back(x);
    }
  }
}

bool func_dfs_instrumentert::must_keep(targett choice, const exprt &written) const
{
  // Only what the choice resets goes unsaved: the rest is not known to be
  // dead.
  if(written.id() != "symbol")
    return true;
  const irep_idt &id = to_symbol_expr(written).get_identifier();
  for(const exprt &x : reset_at(choice))
    if(to_symbol_expr(x).get_identifier() == id)
      return false;
  return true;
}

const std::vector<exprt> &func_dfs_instrumentert::reset_at(targett choice) const
{
  static const std::vector<exprt> none;
  const auto at = kept.find(choice);
  return at == kept.end() ? none : at->second;
}
