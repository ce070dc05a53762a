// What the checker's analyses of a program read off its instructions: the
// symbols an expression names, where control goes next, which names a
// frame may not have declared yet, and a walk over expression trees that
// keeps its own stack. Each costs one pass over what it is given.
#ifndef QUORVEL_FENDRA_PROGRAM_FLOW_H
#define QUORVEL_FENDRA_PROGRAM_FLOW_H

#include <fendra/program.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace fendra
{
// Calls `visit(node, under_address)` on the nodes of `tree` (a node before
// its subtrees, in no other order), `under_address` saying whether an
// `address_of` is above it; named subtrees "type" are walked only with
// `types`. What `visit` returns is walked below the node: the node itself
// for all its subtrees, another tree in their place, or nothing. A stack of
// its own holds the nodes to come, so that the longest chain of operators
// the front end accepts costs no stack of the machine's.
template <class visitt>
void walk(const irept &tree, bool types, visitt visit)
{
  std::vector<std::pair<const irept *, bool>> work{{&tree, false}};
  while(!work.empty())
  {
    const auto [node, under_address] = work.back();
    work.pop_back();
    const irept *below = visit(*node, under_address);
    if(below == nullptr)
      continue;
    if(below != node)
    {
      work.push_back({below, under_address});
      continue;
    }
    const bool address = under_address || node->id() == QUORVEL_ID("address_of");
    for(const auto &s : node->get_sub())
      work.push_back({&s, address});
    for(const auto &s : node->get_named_sub())
      if(types || s.first != QUORVEL_ID("type"))
        work.push_back({&s.second, address});
  }
}

// Collects the identifiers of the symbols in a tree; `taken` gets those
// whose address is taken.
void collect_symbols(const irept &tree, std::set<unsigned> &found, std::set<unsigned> &taken);

// The instructions whose liveness flows back into instruction i's (the
// body's size stands for leaving the function). Unlike `successors`, which
// the marking of keyed points walks, an assumption that never holds has
// none: its runs end there.
std::vector<std::size_t> liveness_successors(const functiont &fn, std::size_t i);

// The names of a function's frame a call of it may meet undeclared: per
// instruction, the variables it declares itself that may not be declared
// yet there (by DECL; nothing takes a variable out of a frame, and the
// parameters are there from the entry). A forward analysis over the
// body, each instruction's set the union of its predecessors' (bit sets
// over the names the function declares). Without `limit` room for the
// sets, every name counts as undeclared everywhere (`all`).
struct undeclaredt
{
  std::vector<unsigned> names; // sorted, declared somewhere in the body
  std::vector<std::vector<std::uint64_t>> at; // per instruction, over `names`
  bool all = false;

  // Whether the name of number `n` may be undeclared at `pc`.
  bool may(std::size_t pc, unsigned n) const
  {
    const auto i = std::lower_bound(names.begin(), names.end(), n);
    if(i == names.end() || *i != n)
      return true;
    if(all)
      return true;
    const std::size_t b = static_cast<std::size_t>(i - names.begin());
    return at[pc][b / 64] >> (b % 64) & 1;
  }
};

// The number of the name an instruction declares in the top frame, if
// it is a declaration.
std::optional<unsigned> declared_name(const instructiont &ins);

undeclaredt find_undeclared(const functiont &fn);
}

#endif
