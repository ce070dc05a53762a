/*
 * Replaces type symbols by their definitions, and compares types and expressions while looking
 * through such symbols. The base_type functions rewrite in place using base_type_expandert, which
 * keeps a symbol where expanding it would never end. The base_type_eq functions instead walk both
 * sides in step and resolve symbols as they meet them, falling back on a full expansion for kinds
 * of types without a rule of their own. Recursive types end there because two names under
 * comparison are joined in the union-find `identifiers` and taken as equal when met again.
 */
#include <util/base_type.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <util/type_symbol_lookup.h>

namespace
{
// When expand returns normally, both containers hold what they held on entry; nested calls rely on
// this to treat sibling components alike.
class base_type_expandert
{
public:
  explicit base_type_expandert(const namespacet &_ns) : ns(_ns) {}

  void expand(typet &type);

private:
  const namespacet &ns;

  // Symbols being expanded below an enclosing pointer.
  std::set<irep_idt> below_pointer;

  // Symbols expanded since the last symbol was added to `below_pointer`.
  // Meeting one of them again means that the type contains itself other
  // than through a pointer: expanding it would never end, so it is kept.
  // (With the same `below_pointer` the expansion would repeat exactly.)
  std::vector<irep_idt> expanding;

  static typet &child_type(irept &irep, const char *name)
  {
    return static_cast<typet &>(irep.add(name));
  }
};

void base_type_expandert::expand(typet &type)
{
  const irep_idt id = type.id();

  if(id == "symbol")
  {
    const irep_idt identifier = type.get(QUORVEL_ID("identifier"));
    const symbolt *symbol;

    // The lookup returns true on failure and must come first, as symbol is not set before it.
    // Unknown names, symbols that are no types and types without a definition stay as symbols.
    if(ns.lookup(identifier, symbol) || !symbol->is_type || symbol->type.is_nil())
      return;

    // With a defined as b and b as a, expanding a goes to b and back to a, finds a in the list and
    // leaves the symbol a.
    if(std::find(expanding.begin(), expanding.end(), identifier) != expanding.end())
      return;

    expanding.push_back(identifier);
    type = symbol->type;
    expand(type);
    // Removed again so that a second component of the same type is expanded too.
    expanding.pop_back();
  }
  else if(id == "subtype")
  {
    typet tmp;
    // The subtype is taken out first because it is a part of the node it is about to replace.
    tmp.swap(type.subtype());
    type.swap(tmp);
  }
  else if(id == "predicate")
  {
    typet &mapping = child_type(type.add(QUORVEL_ID("predicate")), "type");
    expand(mapping);
    // Types can come from a file: a malformed one is refused, not trusted.
    if(mapping.id() != "mapping")
      throw std::string("malformed predicate type: its type is `") + mapping.id_string() +
        "', not a mapping";
    // Copied because mapping lies inside type, which is overwritten next.
    typet first = mapping.subtypes().front();
    type.swap(first);
    expand(type);
  }
  else if(id == "mapping")
  {
    typet::subtypest &subtypes = type.subtypes();
    if(subtypes.size() != 2)
      throw std::string("malformed mapping type: ") + std::to_string(subtypes.size()) +
        " subtypes instead of two";
    expand(subtypes[0]);
    expand(subtypes[1]);
  }
  else if(id == "array")
    expand(type.subtype());
  else if(id == "struct" || id == "class" || id == "union")
  {
    for(irept &component : type.add(QUORVEL_ID("components")).get_sub())
      expand(child_type(component, "type"));
  }
  else if(id == "pointer")
  {
    typet &subtype = type.subtype();

    // Only a symbol can lead back to an enclosing type by name, so other targets need no entry in
    // below_pointer.
    if(subtype.id() != "symbol")
    {
      expand(subtype);
      return;
    }

    const irep_idt identifier = subtype.get(QUORVEL_ID("identifier"));
    // For a struct list whose member next points to list, the first pointer expands list once
    // more; the next inside that copy finds list here and keeps the symbol.
    if(below_pointer.count(identifier) != 0)
      return;

    std::vector<irep_idt> outer;
    // The set is about to change, so the names collected so far no longer prove a repetition; they
    // are set aside and restored after the pointer's target is done.
    outer.swap(expanding);
    below_pointer.insert(identifier);

    expand(subtype);

    below_pointer.erase(identifier);
    expanding.swap(outer);
  }
}
}

void base_type(typet &type, const namespacet &ns)
{
  base_type_expandert(ns).expand(type);
}

void base_type(exprt &expr, const namespacet &ns)
{
  // Covers the expression's own type and, through the recursion, those of its operands; types held
  // in other named children stay as they are.
  base_type(expr.type(), ns);

  Forall_operands(it, expr)
    base_type(*it, ns);
}

namespace
{
const typet &child_type(const irept &irep, const char *name)
{
  return static_cast<const typet &>(irep.find(name));
}

// The named children of two expressions other than their types and
// operands: constants' values, symbols' identifiers, members' names ...
bool other_children_equal(const exprt &expr1, const exprt &expr2)
{
  const irept::named_subt &n1 = expr1.get_named_sub();
  const irept::named_subt &n2 = expr2.get_named_sub();

  // Passes over the two children that the caller compares itself, looking through type symbols,
  // where the exact comparison here would be too strict.
  auto skip = [](irept::named_subt::const_iterator it, irept::named_subt::const_iterator end) {
    while(it != end && (it->first == QUORVEL_ID("type") || it->first == QUORVEL_ID("operands")))
      ++it;
    return it;
  };

  irept::named_subt::const_iterator it1 = skip(n1.begin(), n1.end());
  irept::named_subt::const_iterator it2 = skip(n2.begin(), n2.end());

  // Walking in step requires both containers to yield their names in the same order.
  while(it1 != n1.end() && it2 != n2.end())
  {
    if(it1->first != it2->first || it1->second != it2->second)
      return false;
    it1 = skip(std::next(it1), n1.end());
    it2 = skip(std::next(it2), n2.end());
  }

  // A child left over on one side means the expressions differ.
  return it1 == n1.end() && it2 == n2.end();
}
}

bool base_type_eqt::base_type_eq_rec(const typet &type1, const typet &type2)
{
  if(type1 == type2)
    return true;

  if(type1.id() == "symbol" && type2.id() == "symbol")
  {
    const unsigned n1 = identifiers.number(type1.get(QUORVEL_ID("identifier")));
    const unsigned n2 = identifiers.number(type2.get(QUORVEL_ID("identifier")));
    // Has to be read before the union, after which it would hold for any pair.
    const bool same_class = identifiers.uuf.find(n1) == identifiers.uuf.find(n2);
    // The union is not undone on a mismatch: a false result is passed up through all callers, so
    // the whole comparison ends with it.
    identifiers.uuf.make_union(n1, n2);

    // Assumed equal while their comparison runs: this ends the recursion
    // on recursive types.
    if(same_class)
      return true;
  }

  // For two symbols this resolves the first, and the recursive call then resolves the second. Take
  // A with a pointer to A and B with a pointer to B: the names are joined, the structs compared,
  // and at the pointers A and B are met again in one class, which gives true.
  if(type1.id() == "symbol")
    return base_type_eq_rec(lookup_type_symbol(type1, ns).type, type2);

  if(type2.id() == "symbol")
    return base_type_eq_rec(type1, lookup_type_symbol(type2, ns).type);

  if(type1.id() != type2.id())
    return false;

  const irep_idt id = type1.id();

  if(id == "struct" || id == "class" || id == "union")
  {
    const irept::subt &c1 = type1.find(QUORVEL_ID("components")).get_sub();
    const irept::subt &c2 = type2.find(QUORVEL_ID("components")).get_sub();

    if(c1.size() != c2.size())
      return false;

    // Components are matched by position, so the same members in another order make a different
    // type.
    for(std::size_t i = 0; i < c1.size(); i++)
    {
      if(!base_type_eq_rec(child_type(c1[i], "type"), child_type(c2[i], "type")))
        return false;
      if(c1[i].get(QUORVEL_ID("name")) != c2[i].get(QUORVEL_ID("name")))
        return false;
    }

    return true;
  }

  if(id == "incomplete_struct")
    return true;

  if(id == "code")
  {
    const irept::subt &a1 = type1.find(QUORVEL_ID("arguments")).get_sub();
    const irept::subt &a2 = type2.find(QUORVEL_ID("arguments")).get_sub();

    if(a1.size() != a2.size())
      return false;

    // Argument types count, argument names do not.
    for(std::size_t i = 0; i < a1.size(); i++)
      if(!base_type_eq_rec(child_type(a1[i], "type"), child_type(a2[i], "type")))
        return false;

    return base_type_eq_rec(child_type(type1, "return_type"), child_type(type2, "return_type"));
  }

  if(id == "pointer" || id == "array" || id == "incomplete_array")
    return base_type_eq_rec(type1.subtype(), type2.subtype());

  // Expands copies, so the caller's types stay as they are.
  typet tmp1 = type1, tmp2 = type2;
  base_type(tmp1, ns);
  base_type(tmp2, ns);
  return tmp1 == tmp2;
}

bool base_type_eqt::base_type_eq_rec(const exprt &expr1, const exprt &expr2)
{
  if(expr1.id() != expr2.id())
    return false;

  // Two constants with different values, or two symbols with different
  // identifiers, are different expressions whatever their types.
  if(!other_children_equal(expr1, expr2))
    return false;

  // What was assumed for one pair of types must not carry over to the next, where it could let two
  // different types pass as equal.
  identifiers.clear();
  if(!base_type_eq_rec(expr1.type(), expr2.type()))
    return false;

  const exprt::operandst &ops1 = expr1.operands();
  const exprt::operandst &ops2 = expr2.operands();

  if(ops1.size() != ops2.size())
    return false;

  // Operands are compared by position; swapped operands of a sum count as different.
  for(std::size_t i = 0; i < ops1.size(); i++)
  {
    identifiers.clear();
    if(!base_type_eq_rec(ops1[i], ops2[i]))
      return false;
  }

  return true;
}

bool base_type_eq(const typet &type1, const typet &type2, const namespacet &ns)
{
  // A new object for each call starts with no names assumed equal.
  base_type_eqt eq(ns);
  return eq.base_type_eq_rec(type1, type2);
}

bool base_type_eq(const exprt &expr1, const exprt &expr2, const namespacet &ns)
{
  base_type_eqt eq(ns);
  return eq.base_type_eq_rec(expr1, expr2);
}
