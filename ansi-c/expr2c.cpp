#include <ansi-c/expr2c.h>

#include <ansi-c/expr2c_class.h>
#include <util/c_escape.h>
#include <util/symbol.h>

std::string expr2c(const exprt &expr, const namespacet &ns)
{
  expr2ct printer(ns);
  printer.get_shorthands(expr);
  return printer.convert(expr);
}

std::string type2c(const typet &type, const namespacet &ns)
{
  expr2ct printer(ns);
  return printer.convert(type);
}

std::string expr2ct::convert(const typet &src)
{
  return convert_rec(src, c_qualifierst());
}

std::string expr2ct::convert(const exprt &src)
{
  unsigned precedence;
  return convert(src, precedence);
}

std::string expr2ct::convert_code(const codet &src)
{
  return convert_code(src, 2);
}

void expr2ct::get_symbols(const exprt &expr)
{
  if(expr.id() == "symbol")
    symbols.insert(expr);
  for(const exprt &op : expr.operands())
    get_symbols(op);
}

void expr2ct::get_shorthands(const exprt &expr)
{
  get_symbols(expr);
  for(const exprt &symbol : symbols)
  {
    const irep_idt shorthand(id_shorthand(symbol));
    const auto inserted = shorthands.insert({shorthand, symbol});
    if(!inserted.second && !(inserted.first->second == symbol))
    {
      ns_collision.insert(symbol.get(QUORVEL_ID("identifier")));
      ns_collision.insert(inserted.first->second.get(QUORVEL_ID("identifier")));
    }
  }
}

std::string expr2ct::id_shorthand(const exprt &expr) const
{
  const irep_idt &identifier = expr.get(QUORVEL_ID("identifier"));
  const symbolt *symbol;
  if(!ns.lookup(identifier, symbol))
    return symbol->base_name.as_string();

  const std::string &text = identifier.as_string();
  const std::size_t pos = text.rfind("::");
  return pos == std::string::npos ? text : text.substr(pos + 2);
}

std::string expr2ct::convert_symbol(const exprt &src, unsigned &)
{
  const irep_idt &identifier = src.get(QUORVEL_ID("identifier"));
  std::string text =
    ns_collision.count(identifier) != 0 ? identifier.as_string() : id_shorthand(src);
  if(src.id() == "next_symbol")
    text = "NEXT(" + text + ")";
  return text;
}

std::string expr2ct::convert_nondet_symbol(const exprt &src, unsigned &)
{
  return "nondet_symbol(" + src.get(QUORVEL_ID("identifier")).as_string() + ")";
}

std::string expr2ct::convert_predicate_symbol(const exprt &src, unsigned &)
{
  return "ps(" + src.get(QUORVEL_ID("identifier")).as_string() + ")";
}

std::string expr2ct::convert_predicate_next_symbol(const exprt &src, unsigned &)
{
  return "pns(" + src.get(QUORVEL_ID("identifier")).as_string() + ")";
}

std::string expr2ct::convert_quantified_symbol(const exprt &src, unsigned &)
{
  return src.get(QUORVEL_ID("identifier")).as_string();
}

std::string expr2ct::convert_nondet_bool(const exprt &, unsigned &)
{
  return "nondet_bool()";
}

std::string expr2ct::convert_norep(const exprt &src, unsigned &precedence)
{
  precedence = 15;
  return convert_norep(src);
}

std::string expr2ct::convert_norep(const irept &src)
{
  std::string text = "irep(\"";
  MetaString(text, src.to_string());
  text += "\")";
  return text;
}
