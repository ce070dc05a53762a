// The type half of the C type checker: settles parameter lists, checks and
// converts array sizes, names and flattens unnamed members, turns bit-fields
// into integer types of their width, replaces typeof and typedef names.
#include <ansi-c/c_typecheck_base.h>

#include <ansi-c/c_qualifiers.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/pointer_offset_size.h>
#include <util/simplify_expr.h>

namespace
{
typet &type_of(irept &tree)
{
  return static_cast<typet &>(tree.add("type"));
}

exprt &size_of(typet &type)
{
  return static_cast<exprt &>(type.add("size"));
}
}

void c_typecheck_baset::adjust_function_argument(typet &type) const
{
  if(expand_array_name(type))
  {
    type.id("pointer");
    type.remove("size");
    type.remove("#constant");
  }
}

void c_typecheck_baset::typecheck_type(typet &type)
{
  const irep_idt id = type.id();

  if(id == "code")
  {
    irept &arguments = type.add("arguments");
    irept::subt &list = arguments.get_sub();

    if(list.empty())
    {
      // No parameter list: any arguments are accepted.
      arguments.set("ellipsis", "1");
    }
    else if(list.size() == 1 && list.front().find("type").id() == "empty")
      list.clear();
    else
    {
      for(irept &argument : list)
      {
        typet &argument_type = type_of(argument);
        if(argument_type.id() != "KnR")
        {
          typecheck_type(argument_type);
          adjust_function_argument(argument_type);
          continue;
        }

        // An old-style parameter takes the type of its declaration.
        err_location(static_cast<const exprt &>(argument));
        if(argument.get("#identifier").empty())
          throw "failed to find identifier for K&R function argument";
        const auto renamed = id_rename_map.find(argument.get("#identifier"));
        if(renamed != id_rename_map.end())
          argument.set("#identifier", renamed->second);

        const auto it = context.symbols.find(argument.get("#identifier"));
        if(it == context.symbols.end())
          throw "failed to find K&R function argument symbol";
        symbolt &symbol = it->second;
        if(symbol.type.id() == "KnR")
        {
          // Declared by name only: int, as old C has it.
          message_text << "warning: type of K&R function argument `" << symbol.base_name
                       << "' defaults to int";
          warning();
          symbol.type = int_type();
        }
        saved_location.make_nil();

        adjust_function_argument(symbol.type);
        argument_type = symbol.type;
      }
    }

    typecheck_type(static_cast<typet &>(type.add("return_type")));
  }
  else if(id == "array")
  {
    typecheck_expr(size_of(type));
    typecheck_type(type.subtype());

    // The size becomes an int of the configured width, keeping unsignedness.
    exprt &size = size_of(type);
    typet size_type(size.type().id() == "unsignedbv" ? "unsignedbv" : "signedbv");
    size_type.set("width", std::to_string(config.ansi_c.int_width));
    check_array_size(size, size_type, type.subtype());
    implicit_typecast(size, size_type);
    simplify(size, *this);

    if(size.is_constant())
    {
      mp_integer value;
      if(to_integer(size, value))
      {
        err_location(size);
        message_text << "failed to convert constant: " << size.pretty();
        throw 0;
      }
      if(value < 0)
      {
        err_location(size);
        message_text << "array size must not be negative, but got " << value;
        throw 0;
      }
    }
  }
  else if(id == "incomplete_array" || id == "pointer")
    typecheck_type(type.subtype());
  else if(id == "struct" || id == "union")
    typecheck_compound_type(type);
  else if(id == "c_bitfield")
    typecheck_bitfield_type(type);
  else if(id == "type_of")
  {
    if(type.get_bool("#is_expression"))
    {
      exprt expr = static_cast<const exprt &>(type.find("subtype"));
      typecheck_expr(expr);
      const typet result = expr.type();
      type = result;
    }
    else
    {
      typet result = type.subtype();
      typecheck_type(result);
      type = result;
    }
  }
  else if(id == "symbol")
    typecheck_symbol_type(type);
}

void c_typecheck_baset::check_array_size(const exprt &size, const typet &size_type,
                                         const typet &element_type)
{
  // The conversion below would cut a constant size to the int width.
  exprt value_expr = size;
  simplify(value_expr, *this);
  mp_integer count;
  if(!value_expr.is_constant() || to_integer(value_expr, count))
    return;
  if(count < 0)
  {
    err_location(size);
    message_text << "array size must not be negative, but got " << count;
    throw 0;
  }
  const std::size_t width = config.ansi_c.int_width;
  const mp_integer most_elements =
    size_type.id() == "unsignedbv" ? power(2, width) - 1 : power(2, width - 1) - 1;
  // The size of the whole object in bytes must fit in size_t, as sizeof
  // gives it.
  const mp_integer bytes = count * pointer_offset_size(*this, element_type);
  const mp_integer most_bytes = power(2, bv_width(::size_type())) - 1;
  if(count > most_elements || bytes > most_bytes)
  {
    err_location(size);
    message_text << "array too large";
    throw 0;
  }
}

void c_typecheck_baset::typecheck_compound_type(typet &type)
{
  irept::subt &components = type.add("components").get_sub();

  for(std::size_t i = 0; i < components.size();)
  {
    irept &component = components[i];
    typet &component_type = type_of(component);
    const bool unnamed = component.get("name").empty();
    const bool bitfield = component_type.id() == "c_bitfield";
    if(bitfield)
      typecheck_bitfield_type(component_type, unnamed);
    else
      typecheck_type(component_type);

    // A flexible array member takes no room.
    if(component_type.id() == "incomplete_array")
    {
      component_type.id("array");
      size_of(component_type) = gen_zero(int_type());
    }

    // A member of a struct or union still being declared (the enclosing
    // one itself, or one that contains it) would make a type of infinite
    // size once that declaration completes.
    const typet *element = &follow(component_type);
    while(element->id() == "array")
      element = &follow(element->subtype());
    if(element->id() == "incomplete_struct" || element->id() == "incomplete_union")
    {
      err_location(static_cast<const exprt &>(component));
      message_text << "field `" << component.get("name") << "' has incomplete type `"
                   << to_string(component_type) << "'";
      throw 0;
    }

    // An unnamed zero-width bit-field only ends the storage unit of the
    // fields before it; members here take no shared units, so it leaves
    // nothing behind.
    if(bitfield && unnamed && component_type.get("width") == "0")
    {
      components.erase(components.begin() + i);
      continue;
    }
    i++;
  }

  // Unnamed members: anonymous structs and unions are flattened into this
  // one, anything else gets a name of its own.
  unsigned anonymous = 0;
  for(std::size_t i = 0; i < components.size();)
  {
    if(!components[i].get("name").empty())
    {
      i++;
      continue;
    }

    const typet &followed = follow(static_cast<const typet &>(components[i].find("type")));
    if(followed.id() != "struct" && followed.id() != "union")
    {
      components[i].set("name", "$anon_member" + std::to_string(anonymous++));
      i++;
      continue;
    }

    const irept::subt inner = followed.find("components").get_sub();
    components.erase(components.begin() + i);
    components.insert(components.begin() + i, inner.begin(), inner.end());
  }
}

void c_typecheck_baset::typecheck_bitfield_type(typet &type, bool unnamed)
{
  typecheck_type(type.subtype());

  exprt &size = size_of(type);
  typecheck_expr(size);
  make_constant_index(size);

  mp_integer bits;
  if(to_integer(size, bits))
  {
    err_location(size);
    throw "failed to convert bit field width";
  }

  const typet subtype = follow(type.subtype());
  if(subtype.id() != "signedbv" && subtype.id() != "unsignedbv" && subtype.id() != "c_enum")
  {
    saved_location = static_cast<const locationt &>(type.find("#location"));
    message_text << "Bit-field with non-integer type: " << to_string(subtype);
    throw 0;
  }

  const mp_integer width = string2integer(subtype.get("width").as_string());
  if(bits > width)
  {
    err_location(size);
    throw "bit field size too large";
  }
  if(bits < 1 && !(unnamed && bits == 0))
  {
    err_location(size);
    throw "bit field size too small";
  }

  typet result = subtype;
  result.set("width", integer2string(bits));
  type = result;
}

void c_typecheck_baset::typecheck_symbol_type(typet &type)
{
  replace_symbol(type);

  const irep_idt identifier = type.get("identifier");
  const symbolt *symbol;
  if(lookup(identifier, symbol))
  {
    saved_location = static_cast<const locationt &>(type.find("#location"));
    message_text << "type symbol `" << identifier << "' not found";
    throw 0;
  }

  if(!symbol->is_type)
  {
    saved_location = static_cast<const locationt &>(type.find("#location"));
    throw "expected type symbol";
  }

  // A typedef name or array type symbol stands for its type.
  if(symbol->is_macro)
  {
    // Qualifiers written with the name qualify the type it names: with
    // `typedef int *ip`, `const ip p` is a constant pointer, and with
    // `typedef int a3[3]`, `const a3 x` is an array of constant ints.
    c_qualifierst qualifiers;
    qualifiers.read(type);
    typet expansion = symbol->type;
    add_qualifiers(expansion, qualifiers);
    type = expansion;
  }

  if(symbol->base_name == "__ZANTHEK_rational")
    type = typet("rational");
  else if(symbol->base_name == "__ZANTHEK_integer")
    type = typet("integer");
}

bool c_typecheck_baset::expand_array_name(typet &type) const
{
  if(type.id() == "symbol")
  {
    const typet &followed = follow(type);
    if(followed.id() == "array" || followed.id() == "incomplete_array")
      type = followed;
  }
  return type.id() == "array" || type.id() == "incomplete_array";
}

void c_typecheck_baset::add_qualifiers(typet &type, const c_qualifierst &qualifiers) const
{
  if(!qualifiers.is_constant && !qualifiers.is_volatile && !qualifiers.is_restricted)
    return;
  if(expand_array_name(type))
  {
    add_qualifiers(type.subtype(), qualifiers);
    return;
  }
  c_qualifierst combined = qualifiers;
  combined.read(type);
  combined.write(type);
}
