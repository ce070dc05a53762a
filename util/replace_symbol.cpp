/*
 * Substitutes symbols by identifier, expressions from expr_map and types from type_map. The two
 * overloads call each other, since expressions carry types and struct, union and code types hold
 * expressions.
 */
#include <util/replace_symbol.h>

#include <util/std_types.h>

bool replace_symbolt::replace(exprt &dest)
{
  if(dest.id() == "symbol")
  {
    expr_mapt::const_iterator it = expr_map.find(dest.get(QUORVEL_ID("identifier")));
    if(it != expr_map.end())
    {
      dest = it->second;
      return false;
    }
  }

  // A symbol without an entry lands here too, so its type is still searched.
  bool result = true;

  if(dest.has_operands())
    for(exprt &op : dest.operands())
      if(!replace(op))
        result = false;

  if(!replace(dest.type()))
    result = false;

  return result;
}

bool replace_symbolt::replace(typet &dest)
{
  if(dest.has_subtype())
    replace(dest.subtype());

  if(dest.has_subtypes())
    for(typet &subtype : dest.subtypes())
      replace(subtype);

  const irep_idt id = dest.id(); // a copy: detaching below may drop the node

  if(id == "struct" || id == "union")
  {
    for(exprt &component : static_cast<struct_union_typet &>(dest).components())
      replace(component);
  }
  else if(id == "code")
  {
    for(exprt &argument : static_cast<code_typet &>(dest).arguments())
      replace(argument);
  }

  if(dest.id() == "symbol")
  {
    type_mapt::const_iterator it = type_map.find(dest.get(QUORVEL_ID("identifier")));
    if(it != type_map.end())
    {
      // The inserted type is not searched, so a struct naming its own symbol inside does not
      // recurse forever.
      dest = it->second;
      return false;
    }
  }

  return true;
}
