/*
 * Substitutes subtrees by recursive descent: each node is tested before its operands, and a hit
 * ends that branch.
 */
#include <util/replace_expr.h>

namespace
{
bool replace_one(const exprt &what, const exprt &by, exprt &dest)
{
  if(dest == what)
  {
    // Returning here leaves the operands of by unsearched, so replacing x with x+1 ends after one
    // step.
    dest = by;
    return false;
  }

  if(!dest.has_operands())
    return true;

  bool result = true;
  // A hit does not stop the loop: f(x, x) gets both operands replaced.
  for(exprt &op : dest.operands())
    if(!replace_one(what, by, op))
      result = false;
  return result;
}

bool replace_from_map(const replace_mapt &what, exprt &dest)
{
  replace_mapt::const_iterator it = what.find(dest);
  if(it != what.end())
  {
    dest = it->second;
    return false;
  }

  if(!dest.has_operands())
    return true;

  bool result = true;
  for(exprt &op : dest.operands())
    if(!replace_from_map(what, op))
      result = false;
  return result;
}
} // namespace

bool replace_expr(const exprt &what, const exprt &by, exprt &dest)
{
  // Shared copies: what and by may live inside dest, which changes.
  const exprt what_copy = what;
  const exprt by_copy = by;
  return replace_one(what_copy, by_copy, dest);
}

bool replace_expr(const replace_mapt &what, exprt &dest)
{
  return replace_from_map(what, dest);
}
