#include <fendra/program.h>

#include <fendra/program_flow.h>

#include <algorithm>
#include <bit>
#include <span>

namespace fendra
{
namespace
{
// The value an import holds at a call's entry is followed through the
// variables that may hold it: the import itself (bit 0) and the names the
// function declares, its own (bit 1 + their place among the first 63 of
// them). A set of those is a word.
using holderst = std::uint64_t;

// What one instruction does with the followed value. Every kind reads
// the names it lists (flowt::reads), before it sets its target.
struct stept
{
  enum class kindt : unsigned char
  {
    other,   // sets nothing followed
    set,     // `target` = an expression of what it reads
    copy,    // `target` = `source`, of the same type
    declare, // `target` declared (afresh), initialised from what it reads
    call,    // `target` = a call of `callee`, the arguments read
    leave    // the function returns
  };
  kindt kind = kindt::other;
  // A call through a pointer, or of a function that may make one.
  bool opaque_call = false;
  // For a copy: whether `target` may still be a variable of a frame below.
  bool target_may_be_below = false;
  bool calls_body = false; // a call of a function with a body
  static constexpr std::uint32_t none = UINT32_MAX;
  std::uint32_t target = 0, source = 0; // name numbers
  // `target` in the places of the function's frame names (its imports).
  std::uint32_t target_import = none;
  std::uint32_t callee = 0;
  holderst target_bit = 0, source_bit = 0; // of the function's own names
  holderst own_reads = 0;                  // the function's own names read
  // For a call of a function with a body: its frame names among the
  // function's own names.
  holderst callee_reaches = 0;
  // Where the instruction's lists start in those of its function (see
  // flowt); each ends where the next instruction's starts.
  std::uint32_t next_at = 0, read_at = 0, through_at = 0;
};

// What a call of a function does with the value an import holds at the
// entry: whether some run reads it (or leaves it where the caller could),
// and whether every return hands it back in the import.
struct passaget
{
  bool read = false;
  bool restored = true;
  bool operator==(const passaget &) const = default;
};

bool has(const std::vector<unsigned> &sorted, unsigned n)
{
  return std::binary_search(sorted.begin(), sorted.end(), n);
}

unsigned symbol_number(const exprt &e)
{
  return e.id() == QUORVEL_ID("symbol") ? e.get(QUORVEL_ID("identifier")).get_no() : 0;
}

// The numbers of the symbols of `trees`, sorted, into `out`.
void symbols_of(std::initializer_list<const irept *> trees, std::vector<unsigned> &out)
{
  out.clear();
  for(const irept *t : trees)
    if(t != nullptr)
      walk(*t, false, [&](const irept &node, bool) {
        if(node.id() == QUORVEL_ID("symbol"))
          out.push_back(node.get(QUORVEL_ID("identifier")).get_no());
        return &node;
      });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// The instructions still to visit, taken in the order of the body and
// swept again while a jump back queued one: a forward analysis of a body
// with loops settles in a few sweeps, where taking the last queued first
// may go round a loop once per change.
class sweept
{
public:
  explicit sweept(std::size_t size) : queued(size, false) { queued[0] = true; }

  std::optional<std::size_t> next()
  {
    for(;;)
    {
      for(; at < queued.size(); at++)
        if(queued[at])
        {
          queued[at] = false;
          return at++;
        }
      if(!again)
        return std::nullopt;
      again = false;
      at = 0;
    }
  }

  void queue(std::size_t pc)
  {
    if(queued[pc])
      return;
    queued[pc] = true;
    if(pc < at)
      again = true;
  }

private:
  std::vector<bool> queued;
  std::size_t at = 0;
  bool again = false;
};

class restorationt
{
public:
  explicit restorationt(const programt &program) : program(program), flows(program.functions.size())
  {
  }

  std::vector<std::vector<unsigned>> find()
  {
    const std::size_t count = program.functions.size();
    std::set<unsigned> found;
    for(const functiont &fn : program.functions)
      for(const instructiont &ins : fn.body)
      {
        collect_symbols(*ins.code, found, taken);
        collect_symbols(*ins.guard, found, taken);
      }
    for(std::size_t f = 0; f < count; f++)
      if(analysed(f))
        prepare(f);
    std::vector<std::vector<std::size_t>> callers(count);
    for(std::size_t f = 0; f < count; f++)
      if(analysed(f))
        for(const stept &s : flows[f].steps)
          if(s.calls_body && (callers[s.callee].empty() || callers[s.callee].back() != f))
            callers[s.callee].push_back(f);
    // Every passage starts as nothing read and everything handed back,
    // which holds of the runs that never return, and only weakens: the
    // least solution over the runs that do. A function is followed again
    // when a passage of a function it calls changed.
    std::vector<bool> dirty(count, true);
    for(bool any = true; any;)
    {
      any = false;
      std::vector<bool> next(count, false);
      for(std::size_t f = 0; f < count; f++)
      {
        if(!dirty[f] || !analysed(f))
          continue;
        bool changed = follow_uncopied(f);
        for(std::size_t i = 0; i < flows[f].passages.size(); i++)
        {
          auto &[u, p] = flows[f].passages[i];
          if(p.read || !flows[f].copied[i])
            continue;
          const passaget now = follow(f, static_cast<std::uint32_t>(i));
          if(now != p)
          {
            p = now;
            changed = true;
          }
        }
        if(changed)
          for(std::size_t c : callers[f])
          {
            next[c] = true;
            any = true;
          }
      }
      dirty = std::move(next);
    }
    std::vector<std::vector<unsigned>> result(count);
    for(std::size_t f = 0; f < count; f++)
      for(const auto &[u, p] : flows[f].passages)
        if(!p.read && p.restored)
          result[f].push_back(u);
    return result;
  }

private:
  // A function's instructions, with lists of them held one after another:
  // the successors (the body's size where the function returns), the
  // imports read (places among the function's frame names, sorted), and
  // for a call of a function with a body the imports it reaches (the
  // place here, the place among the callee's frame names). The last step
  // holds none, so that the lists of an instruction end at the next one.
  struct flowt
  {
    std::vector<stept> steps;
    std::vector<std::uint32_t> nexts, reads;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> throughs;
    std::vector<unsigned> own;       // the names the function declares, sorted
    // Per frame name, in the order of the names (by number).
    std::vector<std::pair<unsigned, passaget>> passages;
    // Per frame name: whether the function copies it into another name.
    std::vector<bool> copied;
  };
  const programt &program;
  std::vector<flowt> flows;
  // The names whose address is taken anywhere: a write through a pointer
  // may change them unnamed.
  std::set<unsigned> taken;
  // Scratch of `follow`, per instruction.
  std::vector<holderst> may, must;
  std::vector<bool> reached;

  bool analysed(std::size_t f) const
  {
    return program.frame_names[f] && program.functions[f].has_body &&
           !program.functions[f].body.empty();
  }

  template <class T>
  static std::span<const T> list(const std::vector<T> &all, std::uint32_t stept::*at,
                                 const flowt &flow, std::size_t pc)
  {
    const std::uint32_t begin = flow.steps[pc].*at, end = flow.steps[pc + 1].*at;
    return std::span<const T>(all.data() + begin, end - begin);
  }
  static std::span<const std::uint32_t> nexts(const flowt &flow, std::size_t pc)
  {
    return list(flow.nexts, &stept::next_at, flow, pc);
  }
  static std::span<const std::uint32_t> read_imports(const flowt &flow, std::size_t pc)
  {
    return list(flow.reads, &stept::read_at, flow, pc);
  }
  static std::span<const std::pair<std::uint32_t, std::uint32_t>> through(const flowt &flow,
                                                                          std::size_t pc)
  {
    return list(flow.throughs, &stept::through_at, flow, pc);
  }

  const passaget &passage(std::size_t f, unsigned name) const
  {
    const auto &ps = flows[f].passages;
    const auto at = std::lower_bound(ps.begin(), ps.end(), name,
                                     [](const auto &p, unsigned n) { return p.first < n; });
    return at->second;
  }

  // The place of the name numbered `n` among `names` (sorted by number),
  // or none.
  static std::uint32_t place_of(const std::vector<irep_idt> &names, unsigned n)
  {
    const auto at = std::lower_bound(names.begin(), names.end(), n,
                                     [](const irep_idt &a, unsigned b) { return a.get_no() < b; });
    return at != names.end() && at->get_no() == n ? static_cast<std::uint32_t>(at - names.begin())
                                                  : stept::none;
  }

  // Whether a call of `callee` reaches the variable `name` below its frame.
  bool reaches(std::size_t callee, unsigned name) const
  {
    return place_of(*program.frame_names[callee], name) != stept::none;
  }

  // The bit of an own name that may hold the followed value; none for one
  // whose address is taken, so that a copy into it counts as a read.
  holderst own_bit(const flowt &flow, unsigned n) const
  {
    if(taken.count(n))
      return 0;
    const auto at = std::lower_bound(flow.own.begin(), flow.own.end(), n);
    if(at == flow.own.end() || *at != n)
      return 0;
    const std::size_t i = static_cast<std::size_t>(at - flow.own.begin());
    return i < 63 ? holderst(2) << i : 0;
  }

  void prepare(std::size_t f)
  {
    const functiont &fn = program.functions[f];
    flowt &flow = flows[f];
    const undeclaredt undeclared = find_undeclared(fn);
    flow.own = undeclared.names;
    const std::vector<irep_idt> &imports = *program.frame_names[f];
    const auto import_of = [&](unsigned n) { return place_of(imports, n); };
    flow.copied.assign(imports.size(), false);
    flow.steps.resize(fn.body.size() + 1);
    std::vector<unsigned> reads;
    for(std::size_t pc = 0; pc < fn.body.size(); pc++)
    {
      const instructiont &ins = fn.body[pc];
      const exprt &code = *ins.code;
      stept &s = flow.steps[pc];
      s.next_at = static_cast<std::uint32_t>(flow.nexts.size());
      s.read_at = static_cast<std::uint32_t>(flow.reads.size());
      s.through_at = static_cast<std::uint32_t>(flow.throughs.size());
      for(std::size_t next : liveness_successors(fn, pc))
        flow.nexts.push_back(static_cast<std::uint32_t>(next));
      if(ins.type == END_FUNCTION)
        s.kind = stept::kindt::leave;
      else if(const std::optional<unsigned> declared = declared_name(ins))
      {
        s.kind = stept::kindt::declare;
        s.target = *declared;
        symbols_of({code.operands().size() > 1 ? &code.op1() : nullptr, ins.guard}, reads);
      }
      else if(ins.type == ASSIGN && code.operands().size() == 2 && symbol_number(code.op0()))
      {
        s.target = symbol_number(code.op0());
        if(symbol_number(code.op1()) && code.op1().type() == code.op0().type())
        {
          s.kind = stept::kindt::copy;
          s.source = symbol_number(code.op1());
          symbols_of({ins.guard}, reads);
          s.target_may_be_below = undeclared.may(pc, s.target);
        }
        else
        {
          s.kind = stept::kindt::set;
          symbols_of({&code.op1(), ins.guard}, reads);
        }
      }
      else if(ins.type == FUNCTION_CALL && code.operands().size() >= 3)
      {
        s.kind = stept::kindt::call;
        s.target = symbol_number(code.op0());
        symbols_of({s.target ? nullptr : &code.op0(), &code.op2(), ins.guard}, reads);
        if(code.op1().id() != QUORVEL_ID("symbol"))
          s.opaque_call = true;
        else if(const auto callee =
                  program.find_function(code.op1().get(QUORVEL_ID("identifier"))))
        {
          // A function without a body reaches no variable of a frame by
          // name.
          const functiont &g = program.functions[*callee];
          if(!g.has_body || g.body.empty())
            ;
          else if(!analysed(*callee))
            s.opaque_call = true;
          else
          {
            s.calls_body = true;
            s.callee = static_cast<std::uint32_t>(*callee);
            for(const irep_idt &n : *program.frame_names[*callee])
              s.callee_reaches |= own_bit(flow, n.get_no());
          }
        }
      }
      else
        symbols_of({&code, ins.guard}, reads);
      s.target_bit = s.target ? own_bit(flow, s.target) : 0;
      s.source_bit = s.source ? own_bit(flow, s.source) : 0;
      for(unsigned n : reads)
      {
        s.own_reads |= own_bit(flow, n);
        if(const std::uint32_t i = import_of(n); i != stept::none)
          flow.reads.push_back(i);
      }
      if(s.target)
        s.target_import = import_of(s.target);
      // An import copied into the function's own variable is followed on
      // its own; copied anywhere else, it is as good as read.
      if(s.kind == stept::kindt::copy)
        if(const std::uint32_t i = import_of(s.source); i != stept::none)
        {
          if(s.target_bit != 0 && !s.target_may_be_below)
            flow.copied[i] = true;
          else if(i != s.target_import)
            flow.reads.insert(std::lower_bound(flow.reads.begin() + s.read_at, flow.reads.end(), i),
                              i);
        }
      if(s.calls_body)
      {
        // Both lists are sorted by number.
        const std::vector<irep_idt> &theirs = *program.frame_names[s.callee];
        for(std::uint32_t i = 0, j = 0; i < imports.size() && j < theirs.size();)
        {
          if(imports[i].get_no() < theirs[j].get_no())
            i++;
          else if(theirs[j].get_no() < imports[i].get_no())
            j++;
          else
            flow.throughs.emplace_back(i++, j++);
        }
      }
    }
    stept &last = flow.steps.back();
    last.next_at = static_cast<std::uint32_t>(flow.nexts.size());
    last.read_at = static_cast<std::uint32_t>(flow.reads.size());
    last.through_at = static_cast<std::uint32_t>(flow.throughs.size());
    for(const irep_idt &name : imports)
    {
      const unsigned n = name.get_no();
      passaget p;
      // A name the function declares itself may hide the import; an
      // address taken anywhere may reach it unnamed.
      if(taken.count(n) || has(flow.own, n))
        p = {true, false};
      flow.passages.emplace_back(n, p);
    }
  }

  // Follows the values of the imports of `f` that it never copies (most)
  // at once, each held by its import alone: a set of imports is a bit
  // set. True where a passage changed.
  bool follow_uncopied(std::size_t f)
  {
    flowt &flow = flows[f];
    const std::size_t size = flow.steps.size() - 1, count = flow.passages.size();
    const std::size_t words = (count + 63) / 64;
    if(words == 0)
      return false;
    std::vector<std::uint64_t> entry(words, 0), read(words, 0), handed(words, ~std::uint64_t(0));
    bool any = false;
    for(std::size_t i = 0; i < count; i++)
      if(!flow.passages[i].second.read && !flow.copied[i])
      {
        entry[i / 64] |= std::uint64_t(1) << (i % 64);
        any = true;
      }
    if(!any)
      return false;
    const auto held = [](const std::uint64_t *set, std::uint32_t i) {
      return (set[i / 64] >> (i % 64)) & 1;
    };
    const auto clear = [](std::uint64_t *set, std::uint32_t i) {
      set[i / 64] &= ~(std::uint64_t(1) << (i % 64));
    };
    std::vector<std::uint64_t> may_at(size * words, 0), must_at(size * words, 0);
    std::vector<std::uint64_t> m(words), n(words);
    reached.assign(size, false);
    sweept sweep(size);
    std::copy(entry.begin(), entry.end(), may_at.begin());
    std::copy(entry.begin(), entry.end(), must_at.begin());
    reached[0] = true;
    const auto leave = [&] {
      for(std::size_t w = 0; w < words; w++)
        handed[w] &= n[w];
    };
    while(const std::optional<std::size_t> at = sweep.next())
    {
      const std::size_t pc = *at;
      const stept &s = flow.steps[pc];
      std::copy_n(may_at.begin() + pc * words, words, m.begin());
      std::copy_n(must_at.begin() + pc * words, words, n.begin());
      for(std::uint32_t i : read_imports(flow, pc))
        if(held(m.data(), i))
          read[i / 64] |= std::uint64_t(1) << (i % 64);
      if(s.kind == stept::kindt::leave)
      {
        leave();
        continue;
      }
      if(s.kind == stept::kindt::call)
      {
        if(s.opaque_call)
          for(std::size_t w = 0; w < words; w++)
            read[w] |= m[w];
        for(const auto &[i, j] : through(flow, pc))
          if(held(m.data(), i))
          {
            const passaget &p = flows[s.callee].passages[j].second;
            if(p.read)
              read[i / 64] |= std::uint64_t(1) << (i % 64);
            else if(!p.restored)
              clear(n.data(), i);
          }
      }
      if(s.target_import != stept::none && s.kind != stept::kindt::other)
      {
        clear(m.data(), s.target_import);
        clear(n.data(), s.target_import);
      }
      for(std::size_t next : nexts(flow, pc))
      {
        if(next >= size)
        {
          leave();
          continue;
        }
        std::uint64_t *may_next = may_at.data() + next * words;
        std::uint64_t *must_next = must_at.data() + next * words;
        bool grew = !reached[next];
        for(std::size_t w = 0; w < words; w++)
        {
          const std::uint64_t joined_may = reached[next] ? may_next[w] | m[w] : m[w];
          const std::uint64_t joined_must = reached[next] ? must_next[w] & n[w] : n[w];
          grew = grew || joined_may != may_next[w] || joined_must != must_next[w];
          may_next[w] = joined_may;
          must_next[w] = joined_must;
        }
        reached[next] = true;
        if(grew)
          sweep.queue(next);
      }
    }
    bool changed = false;
    for(std::size_t i = 0; i < count; i++)
      if(held(entry.data(), static_cast<std::uint32_t>(i)))
      {
        const passaget now{held(read.data(), static_cast<std::uint32_t>(i)) != 0,
                           held(handed.data(), static_cast<std::uint32_t>(i)) != 0};
        passaget &p = flow.passages[i].second;
        if(now != p)
        {
          p = now.read ? passaget{true, false} : now;
          changed = true;
        }
      }
    return changed;
  }

  // What a call of `callee` does with the values `held` (in bits of `f`'s
  // holders, `u` being bit 0): clears from `must` those it may not hand
  // back; true where it may read one.
  bool call(const stept &s, unsigned u, const flowt &flow, holderst held, holderst &must) const
  {
    bool read = false;
    const auto through = [&](unsigned name, holderst bit) {
      const passaget &p = passage(s.callee, name);
      if(p.read)
        read = true;
      else if(!p.restored)
        must &= ~bit;
    };
    if((held & 1) && reaches(s.callee, u))
      through(u, 1);
    for(holderst own = held & s.callee_reaches & ~holderst(1); own != 0; own &= own - 1)
    {
      const unsigned i = static_cast<unsigned>(std::countr_zero(own)) - 1;
      through(flow.own[i], holderst(1) << (i + 1));
    }
    return read;
  }

  // Follows the value import `u` (the `ui`-th) holds at the entry of a call of `f`
  // through the body, with what is known of the calls it makes.
  passaget follow(std::size_t f, std::uint32_t ui)
  {
    const flowt &flow = flows[f];
    const unsigned u = flow.passages[ui].first;
    passaget result;
    const std::size_t size = flow.steps.size() - 1;
    may.assign(size, 0);
    must.assign(size, 0);
    reached.assign(size, false);
    sweept sweep(size);
    may[0] = must[0] = 1;
    reached[0] = true;
    while(const std::optional<std::size_t> at = sweep.next())
    {
      const std::size_t pc = *at;
      const stept &s = flow.steps[pc];
      holderst m = may[pc], n = must[pc];
      if((m & s.own_reads) ||
         ((m & 1) && std::ranges::binary_search(read_imports(flow, pc), ui)))
        return {true, false};
      switch(s.kind)
      {
      case stept::kindt::other:
        break;
      case stept::kindt::leave:
        if(!(n & 1))
          result.restored = false;
        continue;
      case stept::kindt::set:
      case stept::kindt::declare:
        if(s.target == u)
          m &= ~holderst(1), n &= ~holderst(1);
        m &= ~s.target_bit;
        n &= ~s.target_bit;
        break;
      case stept::kindt::copy:
      {
        const holderst source = s.source == u ? 1 : s.source_bit;
        const holderst target = s.target == u ? 1 : s.target_bit;
        if(source == target)
          break;
        // Copied into a name that may still be a variable of a frame
        // below (or one not followed), the value could stay where the
        // caller sees it.
        if((m & source) && (target == 0 || (target != 1 && s.target_may_be_below)))
          return {true, false};
        m = (m & source) ? (m | target) : (m & ~target);
        n = (n & source) ? (n | target) : (n & ~target);
        break;
      }
      case stept::kindt::call:
        if(m != 0 && (s.opaque_call || (s.calls_body && call(s, u, flow, m, n))))
          return {true, false};
        if(s.target == u)
          m &= ~holderst(1), n &= ~holderst(1);
        m &= ~s.target_bit;
        n &= ~s.target_bit;
        break;
      }
      for(std::size_t next : nexts(flow, pc))
      {
        if(next >= size)
        {
          if(!(n & 1))
            result.restored = false;
          continue;
        }
        const holderst joined_may = reached[next] ? may[next] | m : m;
        const holderst joined_must = reached[next] ? must[next] & n : n;
        if(!reached[next] || joined_may != may[next] || joined_must != must[next])
        {
          reached[next] = true;
          may[next] = joined_may;
          must[next] = joined_must;
          sweep.queue(next);
        }
      }
    }
    return result;
  }
};
}

// A variable of a frame below that a call only copies into variables of
// its own and back (the enumeration of a choice saves what the runs of
// each outcome may change and restores it after them) is no part of what
// the call's runs depend on, and it comes back as it went in: keys of the
// call's entry and of its returns leave it out, so that calls that differ
// only in what an earlier visit left there meet. Followed per function and
// import through the body, with the calls' own findings for the imports
// they reach, to the least solution; the value is followed through plain
// copies only, and anything else that reads it (a test, an expression, an
// argument, a copy into a variable the caller sees) keeps the import.
// Costs a pass over a function's body per import it names, and a look at
// its calls per import it does not.
void programt::find_restored_imports()
{
  restored_imports = restorationt(*this).find();
}
}
