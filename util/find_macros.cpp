/*
 * Walks the expression depth first; a symbol is a leaf unless it is a macro, whose definition then
 * joins the stack.
 */
#include <util/find_macros.h>

#include <vector>

void find_macros(const exprt &src, const namespacet &ns, find_symbols_sett &dest)
{
  std::vector<const exprt *> stack;
  stack.push_back(&src);

  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();

    if(e.id() == "symbol" || e.id() == "next_symbol")
    {
      const irep_idt &identifier = e.get(QUORVEL_ID("identifier"));
      const symbolt &symbol = ns.lookup(identifier);

      // Inserting before pushing lets a macro that mentions itself be expanded only once.
      if(symbol.is_macro && dest.insert(identifier).second)
        stack.push_back(&symbol.value);
    }
    else
    {
      forall_operands(it, e)
        stack.push_back(&*it);
    }
  }
}

