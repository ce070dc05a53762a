#include <ansi-c/ansi_c_typecheck.h>

#include <ansi-c/ansi_c_declaration.h>
#include <util/symbol.h>

void ansi_c_typecheckt::typecheck()
{
  for(exprt &entry : parse_tree.declarations)
  {
    symbolt symbol;
    {
      // Taken out of the parse tree first: the symbol then holds the only
      // reference to its trees, and the check changes them in place instead
      // of copying every node it touches while the old one stays alive.
      exprt declaration;
      declaration.swap(entry);
      to_ansi_c_declaration(declaration).to_symbol(symbol);
    }
    typecheck_symbol(symbol);
  }
}

bool ansi_c_typecheck(ansi_c_parse_treet &parse_tree, contextt &context,
                      const std::string &module, message_handlert &message_handler)
{
  ansi_c_typecheckt checker(parse_tree, context, module, message_handler);
  const bool failed = checker.typecheck_main();
  // Used up by the check, also when it stopped early.
  parse_tree.clear();
  return failed;
}

namespace
{
// Checks one expression inside the error handling of a whole check.
class expression_typecheckt : public ansi_c_typecheckt
{
public:
  expression_typecheckt(exprt &_expr, ansi_c_parse_treet &_parse_tree, contextt &_context1,
                        const contextt &_context2, const std::string &_module,
                        message_handlert &_message_handler)
    : ansi_c_typecheckt(_parse_tree, _context1, _context2, _module, _message_handler),
      expr(_expr)
  {
  }

  void typecheck() override { typecheck_expr(expr); }

private:
  exprt &expr;
};

const contextt &empty_context()
{
  static const contextt empty;
  return empty;
}
}

bool ansi_c_typecheck(exprt &expr, message_handlert &message_handler, const namespacet &ns)
{
  contextt local_context;
  ansi_c_parse_treet parse_tree;
  const std::string module;
  const contextt *second = ns.get_context1();
  expression_typecheckt checker(expr, parse_tree, local_context,
                                second != nullptr ? *second : empty_context(), module,
                                message_handler);
  return checker.typecheck_main();
}
