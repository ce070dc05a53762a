/*
 * Wraps a statement in a block, and recurses through nested blocks and labels to the first or last
 * statement; an empty block is itself the result.
 */
#include <util/std_code.h>

codet &codet::make_block()
{
  if(get_statement() == "block")
    return *this;

  exprt old;
  old.swap(*this); // taken out without copying
  codet block(QUORVEL_ID("block"));
  block.move_to_operands(old);
  // References to this object now see the block, with the old statement as its operand.
  swap(block);
  return *this;
}

namespace
{
bool is_block_or_label(const codet &code)
{
  const irep_idt &statement = code.get_statement();
  return statement == "block" || statement == "label";
}
} // namespace

const codet &codet::first_statement() const
{
  if(operands().empty() || !is_block_or_label(*this))
    return *this;
  return to_code(operands().front()).first_statement();
}

codet &codet::first_statement()
{
  // Tested through const, so the writable operands() is reached only when the walk goes on.
  if(static_cast<const codet &>(*this).operands().empty() || !is_block_or_label(*this))
    return *this;
  return to_code(operands().front()).first_statement();
}

const codet &codet::last_statement() const
{
  if(operands().empty() || !is_block_or_label(*this))
    return *this;
  return to_code(operands().back()).last_statement();
}

codet &codet::last_statement()
{
  if(static_cast<const codet &>(*this).operands().empty() || !is_block_or_label(*this))
    return *this;
  return to_code(operands().back()).last_statement();
}
