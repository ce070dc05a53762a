/*
 * Derives facts about a single function from its instructions: the symbols in an expression, the
 * instructions control may reach next, and the names that may still be undeclared at each point.
 * find_undeclared asks declared_name about each instruction, then spreads bit sets forward along
 * `successors` until none grows; undeclaredt::may looks up the result. collect_symbols and
 * liveness_successors are separate helpers, and no state is kept between calls.
 */
#include <fendra/program_flow.h>

namespace fendra
{
void collect_symbols(const irept &tree, std::set<unsigned> &found, std::set<unsigned> &taken)
{
  // Passing `false` leaves symbols inside types out. Neither set is cleared, so a caller can
  // gather over many trees.
  walk(tree, false, [&](const irept &node, bool under_address) {
    if(node.id() == QUORVEL_ID("symbol"))
    {
      unsigned n = node.get(QUORVEL_ID("identifier")).get_no();
      found.insert(n);
      if(under_address)
        taken.insert(n);
    }
    return &node;
  });
}
// Every kind of instruction is listed, so that a new one does not compile
// until it says where control goes.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
std::vector<std::size_t> liveness_successors(const functiont &fn, std::size_t i)
{
  std::vector<std::size_t> next;
  const instructiont &ins = fn.body[i];
  switch(ins.type)
  {
  case GOTO:
    next = ins.targets;
    // Only a guard that is literally true rules out falling through: a jump from 4 to 9 under any
    // other guard gives {9, 5}.
    if(!ins.guard->is_true())
      next.push_back(i + 1);
    break;
  case RETURN:
    next.push_back(fn.body.size() - 1);
    break;
  case END_FUNCTION:
    break;
  case ASSUME:
    if(!ins.guard->is_false())
      next.push_back(i + 1);
    break;
  case NO_INSTRUCTION_TYPE:
  case ASSERT:
  case OTHER:
  case SYNC:
  case SKIP:
  case START_THREAD:
  case END_THREAD:
  case LOCATION:
  case ATOMIC_BEGIN:
  case ATOMIC_END:
  case ASSIGN:
  case DECL:
  case FUNCTION_CALL:
    // For the last instruction this is the body's size, so a caller must compare with the size
    // before indexing.
    next.push_back(i + 1);
    break;
  }
  return next;
}
#pragma GCC diagnostic pop

std::optional<unsigned> declared_name(const instructiont &ins)
{
  const bool is_decl =
    ins.type == DECL ||
    (ins.type == OTHER && ins.code->get(QUORVEL_ID("statement")) == QUORVEL_ID("decl"));
  if(is_decl && !ins.code->operands().empty() && ins.code->op0().id() == QUORVEL_ID("symbol"))
    return ins.code->op0().get(QUORVEL_ID("identifier")).get_no();
  return std::nullopt;
}

undeclaredt find_undeclared(const functiont &fn)
{
  undeclaredt u;
  const std::size_t size = fn.body.size();
  std::vector<std::optional<unsigned>> declares(size);
  for(std::size_t i = 0; i < size; i++)
  {
    declares[i] = declared_name(fn.body[i]);
    if(declares[i])
      u.names.push_back(*declares[i]);
  }
  std::sort(u.names.begin(), u.names.end());
  u.names.erase(std::unique(u.names.begin(), u.names.end()), u.names.end());
  for(const irep_idt &p : fn.parameters)
  {
    // A parameter is in the frame from the entry, whatever declares it.
    auto i = std::lower_bound(u.names.begin(), u.names.end(), p.get_no());
    if(i != u.names.end() && *i == p.get_no())
      u.names.erase(i);
  }
  const std::size_t words = (u.names.size() + 63) / 64;
  constexpr std::size_t limit = std::size_t(1) << 22; // words of sets
  // `at` stays empty here; `may` finds no name and returns before it would index it.
  if(words == 0 || size == 0)
    return u;
  // 65 names need two words per instruction, so a body of 2097152 instructions still fits. Beyond
  // the limit `at` stays empty, which is why `may` tests `all` first.
  if(words * size > limit)
  {
    u.all = true;
    return u;
  }
  // Sets start empty (instructions no run reaches meet nothing undeclared)
  // and grow, so the worklist ends.
  u.at.assign(size, std::vector<std::uint64_t>(words, 0));
  // Nothing is declared at the entry. Bits past the last name are set too, but no lookup reaches
  // them.
  u.at[0].assign(words, ~std::uint64_t(0));
  std::vector<bool> queued(size, false);
  std::vector<std::size_t> work{0};
  queued[0] = true;
  std::vector<std::uint64_t> out(words);
  while(!work.empty())
  {
    const std::size_t i = work.back();
    work.pop_back();
    queued[i] = false;
    // Work on a copy: at[i] describes the state before the instruction, `out` the state after it.
    out = u.at[i];
    if(declares[i])
    {
      const auto at = std::lower_bound(u.names.begin(), u.names.end(), *declares[i]);
      if(at != u.names.end() && *at == *declares[i])
      {
        const std::size_t b = static_cast<std::size_t>(at - u.names.begin());
        // The name in place 70 is bit 6 of word 1, the layout `may` reads.
        out[b / 64] &= ~(std::uint64_t(1) << (b % 64));
      }
    }
    for(std::size_t t : successors(fn.body, i))
    {
      bool grew = false;
      for(std::size_t w = 0; w < words; w++)
        if(out[w] & ~u.at[t][w])
        {
          u.at[t][w] |= out[w];
          grew = true;
        }
      if(grew && !queued[t])
      {
        queued[t] = true;
        work.push_back(t);
      }
    }
  }
  return u;
}
}
