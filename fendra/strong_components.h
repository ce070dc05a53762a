// The strongly connected components of a directed graph, each listed
// after every component it leads to (Tarjan's algorithm): the loops of
// the strategy drawn by the log, and the classes of a loop of calls whose
// runs can keep going round among themselves.
//
// Guarantees: every node is in exactly one component; a component comes
// after all those its edges reach. The search keeps a stack of its own, so
// a graph as deep as a run of thousands of choices does not exhaust the
// machine's stack.
//
// Cost: linear in nodes and edges; three words a node.
#ifndef QUORVEL_FENDRA_STRONG_COMPONENTS_H
#define QUORVEL_FENDRA_STRONG_COMPONENTS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fendra
{
// The components of the graph of nodes 0 .. n - 1, where node v has
// `edges(v)` edges and edge k of it leads to `target(v, k)`.
template <typename Edges, typename Target>
std::vector<std::vector<std::size_t>> strong_components(std::size_t n, Edges edges, Target target)
{
  constexpr std::size_t unvisited = SIZE_MAX;
  std::vector<std::size_t> index(n, unvisited), low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<std::size_t> stack;
  std::vector<std::pair<std::size_t, std::size_t>> calls; // node, next edge
  std::vector<std::vector<std::size_t>> components;
  std::size_t counter = 0;
  for(std::size_t start = 0; start < n; start++)
  {
    if(index[start] != unvisited)
      continue;
    calls.emplace_back(start, 0);
    while(!calls.empty())
    {
      auto &[v, next] = calls.back();
      if(next == 0 && index[v] == unvisited)
      {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        on_stack[v] = true;
      }
      if(next < static_cast<std::size_t>(edges(v)))
      {
        const std::size_t to = target(v, next++);
        if(index[to] == unvisited)
          calls.emplace_back(to, 0);
        else if(on_stack[to])
          low[v] = std::min(low[v], index[to]);
        continue;
      }
      const std::size_t done = v;
      calls.pop_back();
      if(!calls.empty())
        low[calls.back().first] = std::min(low[calls.back().first], low[done]);
      if(low[done] != index[done])
        continue;
      components.emplace_back();
      std::size_t x;
      do
      {
        x = stack.back();
        stack.pop_back();
        on_stack[x] = false;
        components.back().push_back(x);
      } while(x != done);
    }
  }
  return components;
}
}

#endif
