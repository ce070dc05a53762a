/*
 * Files each "actual" operand under its identifier, as a type or as an expression; entries made
 * before a malformed operand throws remain in the map.
 */
#include <util/get_actual_map.h>

void get_actual_map(const exprt &expr, replace_symbolt &map)
{
  forall_operands(it, expr)
  {
    if(it->id() != "actual" || it->operands().size() != 1)
      throw "expected actual";

    const irep_idt &parameter = it->get(QUORVEL_ID("identifier"));
    const exprt &value = it->op0();

    if(value.id() == "type")
      map.type_map.insert(std::make_pair(parameter, value.type()));
    else
      map.expr_map.insert(std::make_pair(parameter, value));
  }
}
