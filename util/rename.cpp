#include <util/rename.h>

#include <util/i2string.h>

bool rename(exprt &expr, const irep_idt &from, const irep_idt &to)
{
  if(expr.id() == "symbol")
  {
    if(expr.get(QUORVEL_ID("identifier")) == from)
    {
      expr.set(QUORVEL_ID("identifier"), to);
      return false;
    }
    return true;
  }

  // a symbol whose address is taken keeps its name
  if(expr.id() == "address_of" || expr.id() == "implicit_adress_of")
    return true;

  if(!expr.has_operands())
    return true;

  bool result = true;
  for(exprt &op : expr.operands())
    if(!rename(op, from, to))
      result = false;
  return result;
}

void get_new_name(irep_idt &new_name, const namespacet &ns)
{
  const symbolt *symbol;
  if(ns.lookup(new_name, symbol))
    return; // already free

  std::string prefix = new_name.as_string() + "_";
  unsigned number = ns.get_max(prefix) + 1;

  // The largest number can wrap (or be misread from odd names), so the
  // candidate is checked and the count moves on until a name is free.
  std::string candidate = prefix + i2string(number);
  while(!ns.lookup(candidate, symbol))
  {
    number++;
    candidate = prefix + i2string(number);
  }

  new_name = candidate;
}

void get_new_name(symbolt &symbol, const namespacet &ns)
{
  get_new_name(symbol.name, ns);
}
