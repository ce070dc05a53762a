// Trees as XML elements: the id becomes a child "id" (none for the nil
// tree), each unnamed child a "sub", each named child a "named_sub" and each
// comment a "comment" element, the last two with the child's name in the
// attribute "name"; children are converted the same way, recursively.
//
// Guarantees: converting a tree to XML and back gives a tree full_eq to it.
// Ids are escaped as character data, names as attribute values, so any text
// can stand in either.
// Cost: linear in the size of the tree (a shared subtree is written once per
// occurrence); recursion one level per level of the tree.
#ifndef QUORVEL_UTIL_XML_IREP_H
#define QUORVEL_UTIL_XML_IREP_H

#include <util/irep.h>
#include <util/xml.h>

// Appends the tree's form to the children of `xml`; the element's own name,
// data and attributes are left to the caller.
void convert(const irept &irep, xmlt &xml);

// Sets the id to "nil" and adds what the children of `xml` describe. An
// element of an unknown name is reported on standard output and skipped;
// an id with an entity unescape does not know throws.
void convert(const xmlt &xml, irept &irep);

#endif
