// component_position: where a member of a struct or union type stands in its
// list of members, found in constant time for types with many members.
// Passes look members up by name once per member expression they meet, so
// a linear search in a type of n members costs n^2 on a program that uses
// each member once.
//
// A list of members is a shared tree node. Lists of at least
// indexed_component_count members get an index (name to first position)
// the first time one is searched, kept in a process-wide table under the
// node. The table holds a reference to the node, so the node is neither
// freed nor changed in place while indexed: a change to a shared node
// copies it first, and the copy is a node of its own. Shorter lists are
// searched in order.
//
// Guarantees: the answer is that of a search in order: the first member of
// that name. Cost: constant time per look-up in an indexed list; the index
// of a list costs time and memory linear in its length, once. The table
// drops every index when its lists together exceed a few million members,
// and builds them again as they are searched. Single-threaded, as trees
// are.
#ifndef QUORVEL_UTIL_COMPONENT_INDEX_H
#define QUORVEL_UTIL_COMPONENT_INDEX_H

#include <cstddef>
#include <optional>

#include <util/irep.h>

constexpr std::size_t indexed_component_count = 64;

// The position of the first element of `components` (the "components" of
// a struct or union type) whose "name" is `name`; none when there is none.
std::optional<std::size_t> component_position(const irept &components, const irep_idt &name);

#endif
