/*
 * Stubs out the language interface: each parsing, type-checking or conversion request ignores its
 * input, reports through the message handler and returns true, which means failure.
 */
#include <util/irep_language.h>

#include <util/message.h>

bool irep_languaget::parse(std::istream &, const std::string &, message_handlert &message_handler)
{
  message_handler.print(1, "not implemented");
  return true;
}

bool irep_languaget::typecheck(contextt &, const std::string &, message_handlert &message_handler)
{
  message_handler.print(1, "not implemented");
  return true;
}

void irep_languaget::show_parse(std::ostream &)
{
}

bool irep_languaget::to_expr(const std::string &, const std::string &, exprt &,
                             message_handlert &message_handler, const namespacet &)
{
  messaget message(message_handler);
  message.set_verbosity(10);
  message.print(1, "not yet implemented");
  return true;
}

languaget *new_intrep_language()
{
  // Allocated with plain new, so the caller takes ownership and must delete it.
  return new irep_languaget;
}
