// A minimal language that prints expressions and types in the tree form and
// refuses to parse or type-check anything. Its id and extensions are empty,
// so a file name never selects it; a program registers it where it needs a
// language for printing only.
#ifndef QUORVEL_UTIL_IREP_LANGUAGE_H
#define QUORVEL_UTIL_IREP_LANGUAGE_H

#include <util/language.h>

class irep_languaget : public languaget
{
public:
  // "not implemented" at level 1, failure.
  bool parse(std::istream &instream, const std::string &path,
             message_handlert &message_handler) override;

  // "not implemented" at level 1, failure.
  bool typecheck(contextt &context, const std::string &module,
                 message_handlert &message_handler) override;

  // Writes nothing.
  void show_parse(std::ostream &out) override;

  // "not yet implemented" at level 1; the expression stays; failure.
  bool to_expr(const std::string &code, const std::string &module, exprt &expr,
               message_handlert &message_handler, const namespacet &ns) override;

  languaget *new_language() override { return new irep_languaget; }

  ~irep_languaget() override = default;
};

languaget *new_intrep_language();

#endif
