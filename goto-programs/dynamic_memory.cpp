/*
 * Builds expression trees for questions about dynamic memory. The size and flag builders share
 * allocation_element, which looks up the global array, checks its element type with the predicate
 * given, and indexes it by the pointer's object. So for a pointer p, valid_object gives
 * c::__ZANTHEK_alloc[pointer_object(p)].
 */
#include <goto-programs/dynamic_memory.h>

#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/symbol.h>

#include <string>

namespace
{
exprt pointer_object(const exprt &pointer)
{
  exprt object("pointer_object", uint_type());
  object.copy_to_operands(pointer);
  return object;
}

// The element of the named array at the pointer's object. The element type
// is checked before use: a table read from a file may declare anything.
exprt allocation_element(const namespacet &ns, const char *name, const exprt &pointer,
                         bool (*element_ok)(const typet &), const char *expected)
{
  const symbolt *symbol;
  // lookup returns true when the name is missing, and symbol must not be read then.
  if(ns.lookup(name, symbol))
    throw "identifier " + std::string(name) + " not found";

  exprt array = symbol_expr(*symbol);
  const typet &array_type = ns.follow(array.type());
  // For a non-array, element is an empty type, and the test below stops before element_ok sees it.
  const typet &element = array_type.id() == "array" ? ns.follow(array_type.subtype()) : typet();
  if(array_type.id() != "array" || !element_ok(element))
    throw "allocation array " + std::string(name) + " is expected to be an array of " +
      expected;

  exprt index("index", element);
  // The array must be the first operand and the object number the second. The move takes the
  // contents of array, so it is not used afterwards.
  index.move_to_operands(array);
  exprt object = pointer_object(pointer);
  index.move_to_operands(object);
  return index;
}

bool is_bool(const typet &type)
{
  return type == typet("bool");
}

bool is_unsigned(const typet &type)
{
  return type.id() == "unsignedbv";
}
}

exprt is_dynamic_object(const exprt &pointer)
{
  exprt result("is_dynamic_object", typet("bool"));
  result.copy_to_operands(pointer);
  return result;
}

exprt pointer_object_has_type(const exprt &, const typet &)
{
  exprt result;
  result.make_false();
  return result;
}

exprt dynamic_size(const namespacet &ns, const exprt &pointer)
{
  return allocation_element(ns, "c::__ZANTHEK_alloc_size", pointer, is_unsigned,
                            "an unsigned integer type");
}

exprt valid_object(const namespacet &ns, const exprt &pointer)
{
  return allocation_element(ns, "c::__ZANTHEK_alloc", pointer, is_bool, "bool");
}
