/*
 * Works in two layers: the first picks whole expressions out of an instruction by its type, the
 * second breaks them down into objects. The left side of an assignment counts in both directions,
 * because the place is written while the indices, pointers and conditions that locate it are read.
 * Instruction types without a case give an empty list.
 */
#include <goto-programs/instruction_rw.h>

#include <util/std_code.h>

std::list<exprt> expressions_written(const goto_programt::instructiont &instruction)
{
  std::list<exprt> dest;

  switch(instruction.type)
  {
  case ASSIGN:
    dest.push_back(to_code_assign(instruction.code).lhs());
    break;

  case FUNCTION_CALL:
  {
    const code_function_callt &call = to_code_function_call(instruction.code);
    if(call.lhs().is_not_nil())
      dest.push_back(call.lhs());
    break;
  }

  default:
    break;
  }

  return dest;
}

std::list<exprt> expressions_read(const goto_programt::instructiont &instruction)
{
  std::list<exprt> dest;

  switch(instruction.type)
  {
  case GOTO:
  case ASSUME:
  case ASSERT:
    dest.push_back(instruction.guard);
    break;

  case RETURN:
  {
    // The test for operands must come first, since fetching the value needs one.
    const code_returnt &code_return = to_code_return(instruction.code);
    // A return without value carries a nil operand or none at all.
    if(!code_return.operands().empty() && code_return.return_value().is_not_nil())
      dest.push_back(code_return.return_value());
    break;
  }

  case ASSIGN:
  {
    const code_assignt &assignment = to_code_assign(instruction.code);
    dest.push_back(assignment.rhs());
    // For a[i] = x + y the list becomes x + y, then i; the array itself is not listed.
    parse_lhs_read(assignment.lhs(), dest);
    break;
  }

  case FUNCTION_CALL:
  {
    const code_function_callt &call = to_code_function_call(instruction.code);
    for(const auto &argument : call.arguments())
      dest.push_back(argument);
    if(call.lhs().is_not_nil())
      parse_lhs_read(call.lhs(), dest);
    break;
  }

  default:
    break;
  }

  return dest;
}

// Walks inward to the base of the left side, where a plain symbol adds nothing: a[i][j] appends j,
// then i.
void parse_lhs_read(const exprt &src, std::list<exprt> &dest)
{
  if(src.id() == "dereference")
  {
    QUORVEL_ASSERT_MSG(src.operands().size() == 1, "src.operands().size()==1");
    // The pointer is appended whole and not walked further, so **p gives *p.
    dest.push_back(src.op0());
  }
  else if(src.id() == "index")
  {
    QUORVEL_ASSERT_MSG(src.operands().size() == 2, "src.operands().size()==2");
    dest.push_back(src.op1());
    parse_lhs_read(src.op0(), dest);
  }
  else if(src.id() == "member")
  {
    QUORVEL_ASSERT_MSG(src.operands().size() == 1, "src.operands().size()==1");
    parse_lhs_read(src.op0(), dest);
  }
  else if(src.id() == "if")
  {
    QUORVEL_ASSERT_MSG(src.operands().size() == 3, "src.operands().size()==3");
    dest.push_back(src.op0());
    parse_lhs_read(src.op1(), dest);
    parse_lhs_read(src.op2(), dest);
  }
}

// Nested conditionals are flattened, while other expressions stay whole: c ? a : (d ? b[i] : e)
// gives a, b[i], e.
void objects_written(const exprt &src, std::list<exprt> &dest)
{
  if(src.id() == "if")
  {
    QUORVEL_ASSERT_MSG(src.operands().size() == 3, "src.operands().size()==3");
    objects_written(src.op1(), dest);
    objects_written(src.op2(), dest);
  }
  else
    dest.push_back(src);
}

std::list<exprt> objects_written(const goto_programt::instructiont &instruction)
{
  std::list<exprt> dest;
  for(const auto &expr : expressions_written(instruction))
    objects_written(expr, dest);
  return dest;
}

void objects_read(const exprt &src, std::list<exprt> &dest)
{
  if(src.id() == "symbol")
    dest.push_back(src);
  else if(src.id() == "address_of")
  {
    // taking an address reads nothing
  }
  else if(src.id() == "dereference")
  {
    QUORVEL_ASSERT_MSG(src.operands().size() == 1, "src.operands().size()==1");
    // The object and the reads of its pointer both count: *p gives *p, then p.
    dest.push_back(src);
    objects_read(src.op0(), dest);
  }
  else
  {
    // A constant without operands adds nothing; a[i] gives a, then i.
    for(const auto &op : src.operands())
      objects_read(op, dest);
  }
}

std::list<exprt> objects_read(const goto_programt::instructiont &instruction)
{
  std::list<exprt> dest;
  for(const auto &expr : expressions_read(instruction))
    objects_read(expr, dest);
  return dest;
}
