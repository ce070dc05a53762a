#include <util/irep_sharing_table.h>

#include <algorithm>
#include <bit>
#include <new>
#include <utility>

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <sys/mman.h>
#define QUORVEL_MAPPED_SLOTS 1
#endif

namespace
{
std::uint64_t mix(std::uint64_t x)
{
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// One multiplication a step: the node's hash is mixed once, at its end.
std::uint64_t combine(std::uint64_t h, std::uint64_t x)
{
  return (std::rotl(h, 23) ^ x) * 0x9e3779b97f4a7c15ull;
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

template <typename T>
irep_sharing_tablet::slotst<T>::slotst(std::size_t _count)
{
  const std::size_t bytes = _count * sizeof(T);
  void *memory = nullptr;
#ifdef QUORVEL_MAPPED_SLOTS
  if(bytes >= (std::size_t(1) << 20))
  {
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if(memory == MAP_FAILED)
      throw std::bad_alloc();
    mapped = true;
  }
#endif
  if(!mapped)
    memory = ::operator new(bytes);
  data = static_cast<T *>(memory);
  count = _count;
  for(std::size_t i = 0; i < count; i++)
    ::new(data + i) T();
}

template <typename T>
irep_sharing_tablet::slotst<T> &irep_sharing_tablet::slotst<T>::operator=(slotst &&other) noexcept
{
  if(&other != this)
  {
    release();
    data = other.data;
    count = other.count;
    mapped = other.mapped;
    other.data = nullptr;
    other.count = 0;
    other.mapped = false;
  }
  return *this;
}

template <typename T>
void irep_sharing_tablet::slotst<T>::release() noexcept
{
  if(data == nullptr)
    return;
  for(std::size_t i = 0; i < count; i++)
    data[i].~T();
#ifdef QUORVEL_MAPPED_SLOTS
  if(mapped)
    munmap(data, count * sizeof(T));
  else
#endif
    ::operator delete(data);
  data = nullptr;
  count = 0;
  mapped = false;
}

void irep_sharing_tablet::numberedt::push_back(const irept &irep)
{
  if(count % block_size == 0)
  {
    blocks.emplace_back();
    blocks.back().reserve(block_size);
  }
  blocks.back().push_back(irep);
  count++;
}

void irep_sharing_tablet::numberedt::clear()
{
  blocks.clear();
  count = 0;
}

void irep_sharing_tablet::clear()
{
  nodes = slotst<node_entryt>();
  node_count = 0;
  once = slotst<once_entryt>();
  once_count = 0;
  stamp = 1;
  trees = slotst<tree_entryt>();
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

std::size_t irep_sharing_tablet::once_slot(const void *node) const
{
  const std::size_t mask = once.size() - 1;
  std::size_t i = address_hash(node) & mask;
  while(once[i].stamp == stamp && once[i].node != node)
    i = (i + 1) & mask;
  return i;
}

void irep_sharing_tablet::grow_nodes()
{
  slotst<node_entryt> old(nodes.empty() ? initial_slots : 2 * nodes.size());
  std::swap(old, nodes);
  for(node_entryt &entry : old)
    if(entry.share.node() != nullptr)
      nodes[node_slot(entry.share.node())] = std::move(entry);
}

void irep_sharing_tablet::grow_once()
{
  slotst<once_entryt> old(once.empty() ? initial_slots : 2 * once.size());
  std::swap(old, once);
  for(const once_entryt &entry : old)
    if(entry.stamp == stamp)
      once[once_slot(entry.node)] = entry;
}

void irep_sharing_tablet::forget_once()
{
  once_count = 0;
  if(++stamp == 0)
  {
    // after 2^32 trees the stamps come round: start afresh
    for(once_entryt &entry : once)
      entry.stamp = 0;
    stamp = 1;
  }
}

namespace
{
// A node without children (the empty tree too): it is measured from its
// id alone, so no table needs to remember it.
bool is_leaf(const irept &irep)
{
  const irept::dt &d = irep.read();
  return d.sub.empty() && d.named_sub.empty() && d.comments.empty();
}
}

irep_sharing_tablet::measuret irep_sharing_tablet::measure(const irept &irep)
{
  const irept::dt &d = irep.read();
  const bool leaf = is_leaf(irep);
  const bool held_once = !leaf && d.ref_count == 1;
  if(held_once && !once.empty())
  {
    const once_entryt &entry = once[once_slot(irep.node())];
    if(entry.stamp == stamp)
      return {entry.hash, 1, entry.size};
  }
  if(!leaf && !held_once && !nodes.empty())
  {
    const node_entryt &entry = nodes[node_slot(irep.node())];
    if(entry.share.node() != nullptr)
      return {entry.hash, 1, entry.size};
  }

  // The content, from the children's measures, written out here rather
  // than in a function of its own: the walk recurses once per level of the
  // tree, and a second frame per level would double its stack.
  measuret m{0, 1, 1};
  std::uint64_t h = combine(d.id.get_no(), d.sub.size());
  for(const irept &sub : d.sub)
    h = combine(h, add_child(m, measure(sub)));
  h = combine(h, d.named_sub.size());
  for(const auto &named : d.named_sub)
  {
    h = combine(h, named.first.get_no());
    h = combine(h, add_child(m, measure(named.second)));
  }
  h = combine(h, d.comments.size());
  for(const auto &comment : d.comments)
  {
    h = combine(h, comment.first.get_no());
    h = combine(h, add_child(m, measure(comment.second)));
  }
  m.hash = static_cast<std::uint32_t>(mix(h));

  if(leaf)
    return m;
  if(held_once)
  {
    // the children's entries may have grown the array: probe anew
    if(over_load(once_count + 1, once.size()))
      grow_once();
    once_entryt &entry = once[once_slot(irep.node())];
    entry.node = irep.node();
    entry.hash = m.hash;
    entry.stamp = stamp;
    entry.size = m.size;
    once_count++;
    return m;
  }
  // hashed again wherever it is met: as cheap as an entry, and no memory
  if(m.steps <= walk_limit)
    return m;
  // the children's entries may have grown the array: probe anew
  if(over_load(node_count + 1, nodes.size()))
    grow_nodes();
  node_entryt &entry = nodes[node_slot(irep.node())];
  entry.share = irep;
  entry.hash = m.hash;
  entry.size = m.size;
  node_count++;
  return {m.hash, 1, m.size};
}

void irep_sharing_tablet::grow_trees()
{
  slotst<tree_entryt> old(trees.empty() ? initial_slots : 2 * trees.size());
  std::swap(old, trees);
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
                                                              const measuret &measured)
{
  if(over_load(written.size() + 1, trees.size()))
    grow_trees();
  const std::uint32_t h = measured.hash;
  const std::size_t mask = trees.size() - 1;
  std::size_t i = h & mask;
  for(; trees[i].number_plus_one != 0; i = (i + 1) & mask)
  {
    const std::uint32_t number = trees[i].number_plus_one - 1;
    if(trees[i].hash == h && full_eq(written[number], irep))
      return {number, false, measured.size};
  }

  const std::uint32_t number = static_cast<std::uint32_t>(written.size());
  written.push_back(irep);
  trees[i].hash = h;
  trees[i].number_plus_one = number + 1;
  return {number, true, measured.size};
}

irep_sharing_tablet::resultt irep_sharing_tablet::insert(const irept &irep)
{
  // The nodes held once that are remembered belong to the previous tree,
  // which need not be held any more: their addresses may be taken anew.
  forget_once();
  return insert_within(irep);
}

irep_sharing_tablet::resultt irep_sharing_tablet::insert_within(const irept &irep)
{
  const measuret m = measure(irep);
  // A node held once is not met again: no number is kept for it. A leaf
  // is found by its content as cheaply as by its address.
  if(is_leaf(irep) || irep.read().ref_count == 1)
    return insert_tree(irep, m);

  // measure() has entered the node unless it is small; nothing is added
  // before this look-up. A small shared node is found by its content.
  if(nodes.empty())
    return insert_tree(irep, m);
  node_entryt &node = nodes[node_slot(irep.node())];
  if(node.share.node() == nullptr)
    return insert_tree(irep, m);
  if(node.number != 0)
    return {node.number - 1u, false, m.size};

  const resultt result = insert_tree(irep, m);
  node.number = static_cast<std::uint32_t>(result.number) + 1;
  return result;
}

template class irep_sharing_tablet::slotst<irep_sharing_tablet::node_entryt>;
template class irep_sharing_tablet::slotst<irep_sharing_tablet::once_entryt>;
template class irep_sharing_tablet::slotst<irep_sharing_tablet::tree_entryt>;
