// The entry points of the C type checker: a whole translation unit into a
// symbol table, or one expression over an existing namespace.
//
// `ansi_c_typecheckt` checks the declarations of a parse tree in order,
// each as a fresh symbol; the check uses the parse tree up (it is empty
// afterwards), so that the symbols' trees are changed in place. The expression entry checks in a local table
// that comes before the first table of the given namespace; what the check
// declares stays in the local table, so the given tables never change.
// Both return true when an error was reported; every error is reported
// exactly once.
#ifndef QUORVEL_ANSI_C_ANSI_C_TYPECHECK_H
#define QUORVEL_ANSI_C_ANSI_C_TYPECHECK_H

#include <ansi-c/ansi_c_parse_tree.h>
#include <ansi-c/c_typecheck_base.h>

class ansi_c_typecheckt : public c_typecheck_baset
{
public:
  ansi_c_typecheckt(ansi_c_parse_treet &_parse_tree, contextt &_context,
                    const std::string &_module, message_handlert &_message_handler)
    : c_typecheck_baset(_context, _module, _message_handler), parse_tree(_parse_tree)
  {
  }

  ansi_c_typecheckt(ansi_c_parse_treet &_parse_tree, contextt &_context1,
                    const contextt &_context2, const std::string &_module,
                    message_handlert &_message_handler)
    : c_typecheck_baset(_context1, _context2, _module, _message_handler),
      parse_tree(_parse_tree)
  {
  }

  ~ansi_c_typecheckt() override {}

  void typecheck() override;

protected:
  ansi_c_parse_treet &parse_tree;
};

bool ansi_c_typecheck(ansi_c_parse_treet &parse_tree, contextt &context,
                      const std::string &module, message_handlert &message_handler);

bool ansi_c_typecheck(exprt &expr, message_handlert &message_handler, const namespacet &ns);

#endif
