/*
 * Recursive walks that share counts() as their test: a node that counts ends its branch, and any
 * other node passes the search on to its operands.
 */
#include <util/find_symbols.h>

namespace
{
bool counts(const exprt &src, bool current, bool next)
{
  return (current && src.id() == "symbol") || (next && src.id() == "next_symbol");
}
}

void find_symbols(const exprt &src, find_symbols_sett &dest, bool current, bool next)
{
  if(counts(src, current, next))
  {
    // Only the name is stored, so x as "symbol" and x as "next_symbol" give one entry.
    dest.insert(src.get(QUORVEL_ID("identifier")));
    return;
  }

  forall_operands(it, src)
    find_symbols(*it, dest, current, next);
}

void find_symbols(const exprt &src, find_symbols_sett &dest)
{
  find_symbols(src, dest, true, true);
}

void find_symbols(const exprt &src, std::set<exprt> &dest)
{
  if(counts(src, true, true))
  {
    dest.insert(src);
    return;
  }

  forall_operands(it, src)
    find_symbols(*it, dest);
}

bool has_symbol(const exprt &src, const find_symbols_sett &symbols, bool current, bool next)
{
  // A counting node answers for itself, even when its identifier is not in the set.
  if(counts(src, current, next))
    return symbols.count(src.get(QUORVEL_ID("identifier"))) != 0;

  forall_operands(it, src)
    if(has_symbol(*it, symbols, current, next))
      return true;

  return false;
}

bool has_symbol(const exprt &src, const find_symbols_sett &symbols)
{
  return has_symbol(src, symbols, true, true);
}
