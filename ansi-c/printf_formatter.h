// Renders a printf-style format text with a list of argument expressions
// into plain text: each conversion takes the next argument, casts it to the
// C type the conversion names, folds it to a constant and writes that
// constant's text; %s writes the text of a string literal given as the
// address of its first element.
//
// Guarantees: rendering never throws for any format text or argument list
// (a format ending inside a conversion stops the rendering quietly, missing
// arguments print nothing, an argument that does not fold prints the
// constant formatter's failure text); only errors of the simplifier or the
// namespace on broken expressions pass through. The stored arguments are
// never changed, so rendering is repeatable.
//
// Cost: linear in the format text plus one cast and simplification per
// consumed argument. The namespace is kept by reference and must outlive
// the formatter.
#ifndef QUORVEL_ANSI_C_PRINTF_FORMATTER_H
#define QUORVEL_ANSI_C_PRINTF_FORMATTER_H

#include <list>
#include <ostream>
#include <string>

#include <util/expr.h>
#include <util/namespace.h>
#include <util/type.h>

class printf_formattert
{
public:
  explicit printf_formattert(const namespacet &_ns) : ns(_ns), format_pos(0) {}

  // Stores copies of the format and the arguments; prints nothing.
  void operator()(const std::string &format, const std::list<exprt> &arguments);

  // Renders from the start of the format and the first argument.
  void print(std::ostream &out);
  std::string as_string();

protected:
  // The format text ended while a character was still wanted.
  class eol_exception
  {
  };

  const namespacet &ns;
  std::string format;
  std::list<exprt> operands;
  std::list<exprt>::const_iterator next_operand;
  unsigned format_pos;

  char next();
  void process_char(std::ostream &out);
  void process_format(std::ostream &out);
  // `src` itself when it has the type, else a simplified cast of a copy.
  exprt make_type(const exprt &src, const typet &type) const;
};

#endif
