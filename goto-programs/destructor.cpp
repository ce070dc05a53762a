/*
 * Searches a struct's components for its destructor and wraps the match in a call that still lacks
 * the object's address. Several tests must pass in turn; a failed one moves on to the next
 * component, and no match yields nil.
 */
#include <goto-programs/destructor.h>

#include <util/std_types.h>

codet get_destructor(const namespacet &ns, const typet &type)
{
  if(type.id() == "symbol")
    return get_destructor(ns, ns.follow(type));

  if(type.id() == "struct")
  {
    for(const auto &component : to_struct_union_type(type).components())
    {
      const typet &component_type = component.type();
      if(component_type.id() != "code")
        continue;

      const code_typet &code_type = static_cast<const code_typet &>(component_type);
      if(code_type.return_type().id() != "destructor")
        continue;

      const code_typet::argumentst &arguments = code_type.arguments();
      if(arguments.size() != 1)
        continue;

      const typet &argument_type = arguments.front().type();
      if(argument_type.id() != "pointer")
        continue;

      // The recursion above has already resolved the struct type, so the pointed-to type is
      // followed too before comparing.
      if(ns.follow(argument_type.subtype()) != type)
        continue;

      code_function_callt call;
      exprt function("symbol", component_type);
      function.set("identifier", component.get("name"));
      call.function() = function;
      codet result = call;
      return result;
    }
  }

  codet nil;
  nil.make_nil();
  return nil;
}
