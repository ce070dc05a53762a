/*
 * Finds a member's position by a linear scan in short lists and through a cached hash index in
 * long ones. `component_position` picks the way; for a long list the one static `component_tablet`
 * looks up the node's address and has `add` build the index on a miss. Entries live until the
 * table is next emptied.
 */
#include <util/component_index.h>

#include <unordered_map>

namespace
{
class component_tablet
{
public:
  std::optional<std::size_t> position(const irept &components, const irep_idt &name)
  {
    auto found = indexes.find(components.node());
    if(found == indexes.end())
      found = add(components);
    const auto &first = found->second.first;
    const auto at = first.find(name);
    if(at == first.end())
      return std::nullopt;
    return at->second;
  }

private:
  struct indext
  {
    irept pinned; // keeps the node alive and unchanged
    std::unordered_map<irep_idt, std::size_t> first;
  };

  // Together, the indexed lists hold at most this many members.
  static constexpr std::size_t max_members = std::size_t(1) << 22;

  // The address can serve as key because `pinned` holds the node, so no other list can take that
  // address meanwhile.
  std::unordered_map<const irept::dt *, indext> indexes;
  std::size_t members = 0;

  std::unordered_map<const irept::dt *, indext>::iterator add(const irept &components)
  {
    const irept::subt &list = components.get_sub();
    if(members + list.size() > max_members)
    {
      indexes.clear();
      members = 0;
    }
    indext index;
    index.pinned = components;
    index.first.reserve(list.size());
    // `emplace` ignores a name already present, so the names a, b, a map a to 0, as the in-order
    // scan would answer.
    for(std::size_t i = 0; i < list.size(); i++)
      index.first.emplace(list[i].get(QUORVEL_ID("name")), i);
    members += list.size();
    return indexes.emplace(components.node(), std::move(index)).first;
  }
};
}

std::optional<std::size_t> component_position(const irept &components, const irep_idt &name)
{
  const irept::subt &list = components.get_sub();
  if(list.size() < indexed_component_count)
  {
    for(std::size_t i = 0; i < list.size(); i++)
      if(list[i].get(QUORVEL_ID("name")) == name)
        return i;
    return std::nullopt;
  }
  static component_tablet table;
  return table.position(components, name);
}
