#include <util/irep_sharing_table.h>

#include <utility>

namespace
{
std::uint64_t mix(std::uint64_t x)
{
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

std::uint64_t combine(std::uint64_t h, std::uint64_t x)
{
  return mix(h ^ mix(x));
}

std::size_t address_hash(const void *p)
{
  return static_cast<std::size_t>(mix(reinterpret_cast<std::uintptr_t>(p)));
}

// Arrays start at this many slots and double when three quarters full.
constexpr std::size_t initial_slots = 64;

bool over_load(std::size_t entries, std::size_t slots)
{
  return 4 * entries > 3 * slots;
}
}

void irep_sharing_tablet::clear()
{
  nodes.clear();
  node_count = 0;
  trees.clear();
  written.clear();
}

std::size_t irep_sharing_tablet::node_slot(const irept::dt *node) const
{
  const std::size_t mask = nodes.size() - 1;
  std::size_t i = address_hash(node) & mask;
  while(nodes[i].share.node() != nullptr && nodes[i].share.node() != node)
    i = (i + 1) & mask;
  return i;
}

void irep_sharing_tablet::grow_nodes()
{
  std::vector<node_entryt> old(nodes.empty() ? initial_slots : 2 * nodes.size());
  old.swap(nodes);
  for(node_entryt &entry : old)
    if(entry.share.node() != nullptr)
      nodes[node_slot(entry.share.node())] = std::move(entry);
}

std::uint32_t irep_sharing_tablet::content_hash(const irept::dt &d)
{
  std::uint64_t h = mix(d.id.get_no());
  h = combine(h, d.sub.size());
  for(const irept &sub : d.sub)
    h = combine(h, hash(sub));
  h = combine(h, d.named_sub.size());
  for(const auto &named : d.named_sub)
  {
    h = combine(h, named.first.get_no());
    h = combine(h, hash(named.second));
  }
  h = combine(h, d.comments.size());
  for(const auto &comment : d.comments)
  {
    h = combine(h, comment.first.get_no());
    h = combine(h, hash(comment.second));
  }
  return static_cast<std::uint32_t>(h);
}

std::uint32_t irep_sharing_tablet::hash(const irept &irep)
{
  // The empty tree has no node to key it; it has no children either.
  if(irep.node() == nullptr)
    return content_hash(irep.read());

  if(!nodes.empty())
  {
    const node_entryt &entry = nodes[node_slot(irep.node())];
    if(entry.share.node() != nullptr)
      return entry.hash;
  }

  const std::uint32_t h = content_hash(irep.read());
  // the children's entries may have grown the array: probe anew
  if(over_load(node_count + 1, nodes.size()))
    grow_nodes();
  node_entryt &entry = nodes[node_slot(irep.node())];
  entry.share = irep;
  entry.hash = h;
  node_count++;
  return h;
}

void irep_sharing_tablet::grow_trees()
{
  std::vector<tree_entryt> old(trees.empty() ? initial_slots : 2 * trees.size());
  old.swap(trees);
  const std::size_t mask = trees.size() - 1;
  for(const tree_entryt &entry : old)
  {
    if(entry.number_plus_one == 0)
      continue;
    std::size_t i = entry.hash & mask;
    while(trees[i].number_plus_one != 0)
      i = (i + 1) & mask;
    trees[i] = entry;
  }
}

irep_sharing_tablet::resultt irep_sharing_tablet::insert_tree(const irept &irep,
                                                              std::uint32_t h)
{
  if(over_load(written.size() + 1, trees.size()))
    grow_trees();
  const std::size_t mask = trees.size() - 1;
  std::size_t i = h & mask;
  for(; trees[i].number_plus_one != 0; i = (i + 1) & mask)
  {
    const std::uint32_t number = trees[i].number_plus_one - 1;
    if(trees[i].hash == h && full_eq(written[number], irep))
      return {number, false};
  }

  const std::uint32_t number = static_cast<std::uint32_t>(written.size());
  written.push_back(irep);
  trees[i].hash = h;
  trees[i].number_plus_one = number + 1;
  return {number, true};
}

irep_sharing_tablet::resultt irep_sharing_tablet::insert(const irept &irep)
{
  const std::uint32_t h = hash(irep);
  if(irep.node() == nullptr)
    return insert_tree(irep, h);

  // hash() has entered the node; nothing is added before this look-up
  node_entryt &node = nodes[node_slot(irep.node())];
  if(node.number != 0)
    return {node.number - 1u, false};

  const resultt result = insert_tree(irep, h);
  node.number = static_cast<std::uint32_t>(result.number) + 1;
  return result;
}
