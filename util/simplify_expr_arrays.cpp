// Simplifier rules for element reads ("index"), functional updates ("with")
// and member reads ("member") of aggregate values: reads out of constant
// arrays, string literals, uniform arrays and array functions, reads
// through updates, and constant updates of constant arrays and structures.

#include <util/arith_tools.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/replace_expr.h>
#include <util/simplify_expr_class.h>
#include <util/std_types.h>

#include <utility>

// Folds reads and updates of aggregate values, choosing the rule by the operator of the aggregate
// operand. An element read substitutes into a function, picks a stored element, or turns a read
// through an update into a conditional and recurses into the array below the update. A member read
// walks the update pairs backwards and then recurses on the old value. Updates at known positions
// are written into the literal itself, which leaves a later read a plain literal to pick from.
bool simplify_exprt::simplify_index(index_exprt &expr, modet mode)
{
  if(static_cast<const exprt &>(expr).operands().size() != 2)
    return true;

  // Turns false once the index has been rewritten. The later exits return it instead of a plain
  // true, so that this change is still reported when the array itself cannot be folded.
  bool result = true;

  // a[(x * d) / d] is a[x], but only where the product cannot wrap around:
  // over 8 unsigned bits (100 * 4) / 4 is 36.
  {
    const exprt &index = static_cast<const exprt &>(expr).op1();
    const irep_idt &index_type = index.type().id();
    const bool unbounded = index_type == "integer" || index_type == "natural" ||
                           index_type == "rational" || index_type == "real";
    if(unbounded && index.id() == "/" && index.operands().size() == 2 &&
       index.op0().id() == "*" && index.op0().operands().size() == 2 &&
       index.op0().type() == index.type())
    {
      const exprt &divisor = index.op1();
      const exprt &product = index.op0();
      const exprt *factor = nullptr;
      // The divisor may stand on either side of the product: (x * 4) / 4 and (4 * x) / 4 both give
      // x.
      if(product.op1() == divisor)
        factor = &product.op0();
      else if(product.op0() == divisor)
        factor = &product.op1();
      if(factor != nullptr && factor->type() == index.type())
      {
        // The factor lies inside the operand that is about to be replaced, so it is copied out
        // first.
        exprt tmp = *factor;
        expr.op1().swap(tmp);
        result = false;
      }
    }
  }

  const exprt &array = static_cast<const exprt &>(expr).op0();
  const exprt &index = static_cast<const exprt &>(expr).op1();

  if(array.id() == "lambda")
  {
    // An array given as a function of its index.
    if(array.operands().size() != 2 || array.op0().type() != index.type())
      return result;
    // Substitution works on a copy of the body, because the array and the index are still parts of
    // the node being replaced.
    exprt body = array.op1();
    replace_expr(array.op0(), index, body);
    expr.swap(body);
    return false;
  }

  if(array.id() == "with")
  {
    // One update pair is handled here. A chain of nested updates is resolved one level at a time
    // by the recursive read below.
    if(array.operands().size() != 3)
      return result;

    const exprt &where = array.op1();
    if(where == index)
    {
      replace_by(expr, array.op2());
      return false;
    }

    // with(a, w, v)[i] is (i = w) ? v : a[i].
    exprt equality("=", typet("bool"));
    equality.copy_to_operands(index, where);
    // Both sides of the comparison need one type, so the update position is cast to the type of
    // the index.
    if(where.type() != index.type())
      equality.op1().make_typecast(index.type());
    simplify_relation(equality, mode);

    exprt old_read("index", std::as_const(expr).type());
    old_read.copy_to_operands(array.op0(), index);
    // The result is ignored: the read is a new node, so the whole expression changes whether or
    // not this part folds further.
    simplify_index(to_index_expr(old_read), mode);

    exprt conditional("if", std::as_const(expr).type());
    conditional.move_to_operands(equality);
    conditional.copy_to_operands(array.op2());
    conditional.move_to_operands(old_read);
    // If the comparison folded to a constant, this keeps only the matching side. Reading position
    // 2 through an update at position 1 then leaves just the read of the old array.
    simplify_if(conditional);

    expr.swap(conditional);
    return false;
  }

  if(array.id() == "constant" || array.id() == "array")
  {
    // The address of an element must stay an element address.
    if(mode == MODE_ADDRESS_OF)
      return result;
    BigInt i;
    // read_integer returns true on failure, and the short circuit keeps i from being used after a
    // failed read.
    if(read_integer(index, i) || i.is_negative() || i >= BigInt(array.operands().size()))
      return result;
    replace_by(expr, array.operands()[i.to_ulong()]);
    return false;
  }

  if(array.id() == "string-constant")
  {
    if(mode == MODE_ADDRESS_OF)
      return result;
    const std::string &text = array.get(QUORVEL_ID("value")).as_string();
    BigInt i;
    // The bound is inclusive, unlike that of arrays: for "ab", index 2 reads the terminating zero
    // and index 3 is left alone.
    if(read_integer(index, i) || i.is_negative() || i > BigInt(text.size()))
      return result;
    const std::size_t pos = i.to_ulong();
    // Characters are signed bytes; one past the end is the terminating zero.
    const int c = pos == text.size() ? 0 : static_cast<int>(static_cast<signed char>(text[pos]));
    if(!is_sane_type(std::as_const(expr).type()))
      return result;
    exprt value = from_integer(BigInt(c), std::as_const(expr).type());
    if(value.is_nil())
      return result;
    expr.swap(value);
    return false;
  }

  if(array.id() == "array_of")
  {
    if(array.operands().size() != 1)
      return result;
    replace_by(expr, array.op0());
    return false;
  }

  return result;
}

// Writes updates into a literal from the front, the order in which they apply. It stops at the
// first pair that cannot be folded, since a later update may overwrite the same place and must
// stay behind it. Over {1, 2, 3}, the pairs (0, 7), (k, 9) become {7, 2, 3} with only (k, 9) left.
bool simplify_exprt::simplify_with(exprt &expr)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  // The old value and complete (where, new value) pairs.
  if(ops.size() % 2 == 0)
    return true;

  // The folding runs on a copy; the node receives it only if some pair was consumed.
  exprt::operandst work = ops;
  bool result = true;
  const typet *followed = follow_type(ops[0].type());

  if(followed != nullptr && followed->id() == "struct")
  {
    if(work[0].id() == "struct" || work[0].id() == "constant")
    {
      const struct_typet &struct_type = to_struct_type(*followed);
      while(work.size() >= 3)
      {
        const irep_idt &name = work[1].get(QUORVEL_ID("component_name"));
        if(struct_type.get_component(name).is_nil())
          break;
        const std::size_t n = struct_type.component_number(name);
        if(n >= static_cast<const exprt &>(work[0]).operands().size())
          break;
        work[0].operands()[n] = work[2];
        work.erase(work.begin() + 1, work.begin() + 3);
        result = false;
      }
    }
  }
  else if(ops[0].type().id() == "array")
  {
    if(work[0].id() == "array" || work[0].id() == "constant")
    {
      while(work.size() >= 3)
      {
        BigInt i;
        if(read_integer(work[1], i) || i.is_negative() ||
           i >= BigInt(static_cast<const exprt &>(work[0]).operands().size()) ||
           !work[2].is_constant())
          break;
        work[0].operands()[i.to_ulong()] = work[2];
        work.erase(work.begin() + 1, work.begin() + 3);
        result = false;
      }
    }
  }

  // Only the old value is left, so it replaces the whole update node.
  if(work.size() == 1)
  {
    replace_by(expr, work[0]);
    return false;
  }

  if(!result)
    expr.operands().swap(work);

  return result;
}

// The latest update of a member wins, so pairs are searched from the last one. If no pair names
// the member, the read moves to the old value and is simplified again there.
bool simplify_exprt::simplify_member(member_exprt &expr)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 1)
    return true;

  const irep_idt name = expr.get(QUORVEL_ID("component_name"));
  const exprt &value = ops[0];
  const typet *followed = follow_type(value.type());

  if(value.id() == "with")
  {
    const std::size_t n = value.operands().size();
    if(n < 3 || n % 2 == 0)
      return true;

    // Updates of other members are skipped only in a structure: in a union
    // every member shares the same bytes.
    const bool is_struct = followed != nullptr && followed->id() == "struct";

    exprt::operandst pairs = value.operands();
    while(pairs.size() >= 3)
    {
      // Pairs start after the old value: with five operands, last is 3, the final position, and
      // its new value is at 4.
      const std::size_t last = pairs.size() - 2;
      if(pairs[last].get(QUORVEL_ID("component_name")) == name)
      {
        replace_by(expr, pairs[last + 1]);
        return false;
      }
      if(!is_struct)
        return true;
      pairs.resize(last);
    }

    exprt old = pairs[0];
    expr.op0().swap(old);
    // The old value may itself be an update or a literal. The result is ignored because dropping
    // the updates already changed the node.
    simplify_member(expr);
    return false;
  }

  if((value.id() == "struct" || value.id() == "constant") && followed != nullptr &&
     followed->id() == "struct")
  {
    const struct_typet &struct_type = to_struct_type(*followed);
    if(struct_type.get_component(name).is_nil())
      return true;
    const std::size_t n = struct_type.component_number(name);
    // A literal may hold fewer operands than its type has components, so the position is checked
    // against the literal as well.
    if(n >= value.operands().size())
      return true;
    replace_by(expr, value.operands()[n]);
    return false;
  }

  return true;
}
