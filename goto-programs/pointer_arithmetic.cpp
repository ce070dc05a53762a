/*
 * Descends through "+", "-" and "address_of", passing each leaf to make_pointer or add_to_offset,
 * which fill the two fields. For (p + 4) - i, with p a pointer symbol, read leaves p in pointer
 * and 4 + unary-(i) in offset.
 */
#include <goto-programs/pointer_arithmetic.h>

#include <util/expr_util.h>

pointer_arithmetict::pointer_arithmetict(const exprt &src)
{
  // Both helpers test for nil, so this must precede read.
  pointer.make_nil();
  offset.make_nil();
  read(src);
}

void pointer_arithmetict::read(const exprt &src)
{
  if(src.id() == "+")
  {
    for(const exprt &op : src.operands())
    {
      if(op.type().id() == "pointer")
        read(op);
      else
        add_to_offset(op);
    }
  }
  else if(src.id() == "-")
  {
    if(src.operands().size() != 2)
      throw "pointer arithmetic: \"-\" expects two operands";
    read(src.op0());
    // The right operand is negated whole and never becomes the base.
    exprt negated("unary-", src.op1().type());
    negated.copy_to_operands(src.op1());
    add_to_offset(negated);
  }
  else if(src.id() == "address_of")
  {
    if(src.operands().size() != 1)
      throw "pointer arithmetic: \"address_of\" expects one operand";
    const exprt &object = src.op0();
    // &a[3] becomes &a[0] with 3 in the offset; a zero index adds no term.
    if(object.id() == "index" && object.operands().size() == 2 && !object.op1().is_zero())
    {
      add_to_offset(object.op1());
      exprt base = src;
      base.op0().op1() = gen_zero(object.op1().type());
      make_pointer(base);
    }
    else
      make_pointer(src);
  }
  else
    make_pointer(src);
}

void pointer_arithmetict::make_pointer(const exprt &src)
{
  if(pointer.is_nil())
    pointer = src;
  else
    add_to_offset(src);
}

void pointer_arithmetict::add_to_offset(const exprt &src)
{
  if(offset.is_nil())
    offset = src;
  else if(offset.id() == "+")
    offset.copy_to_operands(src);
  else
  {
    // The first term fixes the type of the sum; the second is cast to it.
    exprt sum("+", offset.type());
    sum.copy_to_operands(offset, src);
    if(sum.op1().type() != offset.type())
      sum.op1().make_typecast(offset.type());
    offset.swap(sum);
  }
}
