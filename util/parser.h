// The base of a parser: the input stream, the current file, function and
// line, the text of the current line, a stack of semantic values and a
// look-ahead of characters. Reads report the end of input or a stream error
// as false and never throw. Syntax errors are reported at level 1 with the
// current file and line; the derived parser decides whether to go on.
#ifndef QUORVEL_UTIL_PARSER_H
#define QUORVEL_UTIL_PARSER_H

#include <iosfwd>
#include <list>
#include <string>
#include <vector>

#include <util/expr.h>
#include <util/message.h>

class parsert : public messaget
{
public:
  std::istream *input = nullptr;
  irep_idt filename;
  irep_idt function;
  unsigned line = 0;
  std::string line_text;
  std::vector<exprt> value_stack;
  std::list<char> lookahead;

  // Line 0, empty stack, file name and look-ahead; the function and the
  // line text stay.
  virtual void clear();

  // read2, then keeps `line_text` up to date (a newline empties it).
  virtual bool read(char &c);

  // Runs the grammar; the base has none and fails.
  virtual bool parse() { return true; }

  // The next character without consuming it (one character ahead at most).
  virtual bool peek(char &c);

  virtual bool eof();

  // The next character: the oldest look-ahead character, or one from input.
  virtual bool read2(char &c);

  ~parsert() override = default;

  // Stamps "#location" with the current line, and file and function when
  // they are not empty. Tokens of one line get one shared location tree
  // (built once per line, file and function), which saves a tree per token.
  void set_location(exprt &e) const;

  // Reports the message, followed by " before `found'" when `found` is not
  // empty.
  void parse_error(const std::string &message, const std::string &before);

private:
  // The last location stamped on an expression without one, and what it
  // was built from.
  mutable irept last_location;
  mutable bool have_last_location = false;
  mutable unsigned last_line = 0;
  mutable irep_idt last_filename, last_function;
};

// Pushes a nil expression on the value stack; `index` receives its
// position.
exprt &_newstack(parsert &parser, unsigned &index);

#endif
