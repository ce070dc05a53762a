/*
 * Builds the zero by testing the type's id case by case and recursing into element, member and
 * followed symbol types. Compound results are assembled in a local expression and swapped into
 * `value` once the nested calls succeed. A true from any depth ends the whole build.
 */
#include <ansi-c/zero_initializer.h>

#include <util/arith_tools.h>
#include <util/expr_util.h>

bool zero_initializer(exprt &value, const typet &type, const namespacet &ns)
{
  const irep_idt &id = type.id();

  if(id == "bool")
  {
    value.make_false();
    return false;
  }

  if(id == "unsignedbv" || id == "signedbv" || id == "floatbv" || id == "fixedbv" ||
     id == "pointer")
  {
    exprt zero = gen_zero(type);
    // A nil result means there is no zero for this type, and becomes the failure return.
    if(zero.is_nil())
      return true;
    value.swap(zero);
    return false;
  }

  if(id == "code")
    return false;

  if(id == "c_enum" || id == "incomplete_c_enum")
  {
    exprt zero("constant", type);
    zero.set("value", "0");
    value.swap(zero);
    return false;
  }

  if(id == "array")
  {
    const exprt &size = static_cast<const exprt &>(type.find("size"));
    if(size.id() != "infinity")
    {
      // n is only a check: int[3] and int[0] both give an array_of with one operand, the length
      // staying in the type.
      mp_integer n;
      if(to_integer(size, n) || n < 0)
        return true;
    }
    exprt element;
    if(zero_initializer(element, type.subtype(), ns))
      return true;
    exprt array("array_of", type);
    array.move_to_operands(element);
    value.swap(array);
    return false;
  }

  if(id == "struct")
  {
    exprt result("struct", type);
    for(const irept &component : type.find("components").get_sub())
    {
      exprt member;
      if(zero_initializer(member, static_cast<const typet &>(component.find("type")), ns))
        return true;
      // Operands follow component order, so operand i belongs to component i.
      result.move_to_operands(member);
    }
    value.swap(result);
    return false;
  }

  if(id == "union")
  {
    const irept::subt &components = type.find("components").get_sub();
    if(components.empty())
      return true;
    exprt member;
    if(zero_initializer(member, static_cast<const typet &>(components.front().find("type")), ns))
      return true;
    exprt result("union", type);
    // Names the member the single operand stands for.
    result.set("component_name", components.front().get("name"));
    result.move_to_operands(member);
    value.swap(result);
    return false;
  }

  if(id == "symbol")
    return zero_initializer(value, ns.follow(type), ns);

  return true;
}
