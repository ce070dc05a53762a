// The C language: the door into the C front end and the printer through
// which the tool shows every expression and type as C. The registry makes
// one object per printed text and deletes it again, so an object is cheap:
// an empty parse tree and an empty path, no configuration read, nothing
// shared with other objects or with the global parser. Printing returns
// exactly the printer's text, which is stored in goto binaries and tells
// objects apart.
#ifndef QUORVEL_ANSI_C_ANSI_C_LANGUAGE_H
#define QUORVEL_ANSI_C_ANSI_C_LANGUAGE_H

#include <string>

#include <util/language.h>

#include <ansi-c/ansi_c_parse_tree.h>

class ansi_c_languaget : public languaget
{
public:
  // The front end. Each operation returns true on failure, after one or
  // more messages through the handler; none throws. `parse`, `typecheck`,
  // `final` and `to_expr` refuse to run while the C data model is not
  // configured (callers fill `config` first).
  //
  // `preprocess` copies a path ending in ".i" as it is, otherwise runs the
  // preprocessor. `parse` records the path, preprocesses into memory and
  // parses the prelude and the text into `parse_tree`. `typecheck`
  // converts and checks `parse_tree` into a fresh table (using the parse
  // tree up) and links that into `context`. `merge_context` links `src` into `dest`. `final` adds the
  // library models, completes extern arrays and builds the entry "main".
  // `to_expr` parses and checks one expression over `ns` (no prelude, no
  // preprocessor; `module` is not used).
  bool preprocess(std::istream &instream, const std::string &path, std::ostream &outstream,
                  message_handlert &message_handler) override;
  bool parse(std::istream &instream, const std::string &path,
             message_handlert &message_handler) override;
  bool final(contextt &context, message_handlert &message_handler) override;
  bool typecheck(contextt &context, const std::string &module,
                 message_handlert &message_handler) override;
  bool merge_context(contextt &dest, contextt &src, message_handlert &message_handler,
                     const std::string &module, replace_symbolt &replace_symbol) const override;
  bool to_expr(const std::string &code, const std::string &module, exprt &expr,
               message_handlert &message_handler, const namespacet &ns) override;

  // The module of the last parsed path (see translation_unit).
  void modules_provided(std::set<std::string> &modules) override;

  std::string id() const override { return "C"; }
  std::string description() const override { return "ANSI-C 99"; }
  std::set<std::string> extensions() const override;

  // Each declaration as the symbol that to_symbol makes of it, in order.
  void show_parse(std::ostream &out) override;

  // `code` becomes exactly the C text; never fails.
  bool from_expr(const exprt &expr, std::string &code, const namespacet &ns) override;
  bool from_type(const typet &type, std::string &code, const namespacet &ns) override;

  // A new, empty object, whatever this one holds.
  languaget *new_language() override;

  ~ansi_c_languaget() override = default;

  ansi_c_parse_treet parse_tree;
  std::string parse_path;
};

languaget *new_ansi_c_language();

// The module name of a source path: what follows the last '/' or '\',
// without its last '.' and what comes after it.
std::string translation_unit(const std::string &path);

#endif
