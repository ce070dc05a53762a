// The bound variable of a quantifier in the C type checker: a symbol of its
// own, named like any block-scope variable and of its declared type, so
// that neither the quantifier nor its body can mean an outer variable of
// the same name.
#include <ansi-c/c_typecheck_base.h>

#include <util/symbol.h>

void c_typecheck_baset::declare_bound_variable(exprt &quantifier)
{
  const std::string scoped = quantifier.get("name").as_string();
  if(quantifier.operands().size() != 2 || scoped.rfind("c::", 0) != 0)
  {
    err_location(quantifier);
    message_text << "quantifier `" << quantifier.id() << "' expects a declared bound variable";
    throw 0;
  }

  typet type = quantifier.type();
  typecheck_type(type);

  // File-local, as every block-scope name.
  const std::string identifier = "c::" + module + "::" + scoped.substr(3);
  id_rename_map[scoped] = identifier;

  symbolt symbol;
  symbol.name = identifier;
  symbol.base_name = quantifier.get("base_name");
  symbol.pretty_name = identifier.substr(3);
  symbol.type = type;
  symbol.lvalue = true;
  symbol.file_local = true;
  symbol.location = static_cast<const locationt &>(quantifier.find("#location"));
  symbol.value.make_nil();
  symbolt *entered;
  // A quantifier checked a second time finds its variable there already.
  move_symbol(symbol, entered);

  // Operand 0 names the bound variable, whatever name the text had there.
  exprt &variable = quantifier.op0();
  exprt named("symbol");
  named.set("identifier", scoped);
  const irept &location = variable.find("#location");
  if(location.is_not_nil())
    named.add("#location") = location;
  variable.swap(named);
}
