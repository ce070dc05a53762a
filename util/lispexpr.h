// S-expressions: a small node type (string, symbol, number or list) with a
// printer and a reader. Lists are dotted: the last element is the tail, and a
// tail that is the symbol nil (any letter case) marks a proper list, which
// prints without it: [a, b, nil] prints as (a b), [a, b] as (a . b).
//
// Guarantees: the printed text of a tree (see lispirep.h) reads back into a
// node that prints as the same text. The reader accepts unclosed lists and
// strings; it fails when asked to read past the end of the text, and on
// lists nested deeper than `max_nesting`.
// Cost: printing and reading are linear in the text; both recurse once per
// level of list nesting.
#ifndef QUORVEL_UTIL_LISPEXPR_H
#define QUORVEL_UTIL_LISPEXPR_H

#include <cstdint>
#include <string>
#include <vector>

enum lisp_typet : std::int32_t
{
  LISP_STRING = 0,
  LISP_SYMBOL = 1,
  LISP_NUMBER = 2,
  LISP_LIST = 3
};

// The elements (used when the node is a list) are the vector itself.
class lispexprt : public std::vector<lispexprt>
{
public:
  lisp_typet type = LISP_LIST;
  std::string value; // text of an atom; empty for a list

  std::string expr2string() const;

  // As deep as the tree reader lets trees grow.
  static constexpr unsigned max_nesting = 10000;

  // Reads one node from `s` at `pos` and moves `pos` past it and the blanks
  // after it. True means failure.
  bool parse(const std::string &s, unsigned &pos);
  // The same from position 0; text after the first node is ignored.
  bool parse(const std::string &s);

private:
  // `depth` lists enclose the node.
  bool parse(const std::string &s, unsigned &pos, unsigned depth);
};

// `s` with a backslash before every backslash and every double quote.
std::string escape(const std::string &s);

// Reads lines from standard input and prints each parsed line back.
void test_lispexpr();

#endif
