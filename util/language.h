// The interface of an input language: preprocessing, parsing, the interface
// phase, type checking module by module, the final phase, and printing of
// expressions and types. Results are Booleans, true meaning failure. A
// language is made by a factory function; the caller owns the object and
// deletes it through the virtual destructor. Printing defaults to the
// indented tree form, so a language without a printer still shows every
// expression.
#ifndef QUORVEL_UTIL_LANGUAGE_H
#define QUORVEL_UTIL_LANGUAGE_H

#include <iosfwd>
#include <set>
#include <string>

class contextt;
class exprt;
class typet;
class namespacet;
class message_handlert;
class replace_symbolt;

class languaget
{
public:
  // Writes nothing and succeeds.
  virtual bool preprocess(std::istream &instream, const std::string &path,
                          std::ostream &outstream, message_handlert &message_handler);

  virtual bool parse(std::istream &instream, const std::string &path,
                     message_handlert &message_handler) = 0;

  // The modules that `module` needs type-checked first; none by default.
  virtual void dependencies(const std::string &module, std::set<std::string> &modules);

  // The modules that the parsed file provides; none by default.
  virtual void modules_provided(std::set<std::string> &modules);

  virtual bool final(contextt &context, message_handlert &message_handler);

  virtual bool interfaces(contextt &context, message_handlert &message_handler);

  virtual bool typecheck(contextt &context, const std::string &module,
                         message_handlert &message_handler) = 0;

  // Throws the C string "Language front-end does not support context
  // merging" unless a language overrides it.
  virtual bool merge_context(contextt &dest, contextt &src, message_handlert &message_handler,
                             const std::string &module, replace_symbolt &replace_symbol) const;

  // The mode: the text that symbols of this language carry in `mode`.
  virtual std::string id() const { return ""; }
  virtual std::string description() const { return ""; }
  // File-name extensions, without the dot.
  virtual std::set<std::string> extensions() const { return std::set<std::string>(); }

  virtual void show_parse(std::ostream &out) = 0;

  // The tree form (irept::pretty) unless a language prints source text.
  virtual bool from_expr(const exprt &expr, std::string &code, const namespacet &ns);
  virtual bool from_type(const typet &type, std::string &code, const namespacet &ns);

  virtual bool to_expr(const std::string &code, const std::string &module, exprt &expr,
                       message_handlert &message_handler, const namespacet &ns) = 0;

  virtual languaget *new_language() = 0;

  virtual ~languaget() = default;
};

// Keeps one language object, which it owns, together with a namespace.
class languagest
{
public:
  languagest(const namespacet &_ns, languaget *_language) : ns(_ns), language(_language) {}
  languagest(const languagest &) = delete;
  languagest &operator=(const languagest &) = delete;
  virtual ~languagest() { delete language; }

  const namespacet &ns;
  languaget *language;
};

#endif
