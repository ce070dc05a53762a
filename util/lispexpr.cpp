/*
 * Prints nodes as text and reads them back by recursive descent. The reader passes one position by
 * reference through the recursion, so an element starts where the one before it ended, with the
 * blanks after it already skipped. Both directions share the nil convention: the reader adds the
 * tail that the printer leaves out.
 */
#include <util/lispexpr.h>

#include <iostream>

namespace
{
// The type has to match as well, so the string "nil" is an ordinary element and not a tail.
bool is_nil_symbol(const lispexprt &e)
{
  if(e.type != LISP_SYMBOL || e.value.size() != 3)
    return false;
  const std::string &v = e.value;
  return (v[0] == 'n' || v[0] == 'N') && (v[1] == 'i' || v[1] == 'I') &&
         (v[2] == 'l' || v[2] == 'L');
}

bool is_blank(char c)
{
  return c == ' ' || c == '\t';
}

void skip_blanks(const std::string &s, unsigned &pos)
{
  while(pos < s.size() && is_blank(s[pos]))
    pos++;
}

bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}
} // namespace

std::string escape(const std::string &s)
{
  std::string result;
  result.reserve(s.size());
  for(char c : s)
  {
    if(c == '\\' || c == '"')
      result += '\\';
    result += c;
  }
  return result;
}

std::string lispexprt::expr2string() const
{
  switch(type)
  {
  case LISP_STRING:
    return "\"" + escape(value) + "\"";

  case LISP_SYMBOL:
  case LISP_NUMBER:
    return value;

  case LISP_LIST:
  {
    std::string result = "(";
    // A lone element has no tail role and is printed even when it is nil: [nil] gives (nil).
    if(size() == 1)
      result += front().expr2string();
    else if(size() >= 2)
    {
      for(std::size_t i = 0; i + 1 < size(); i++)
      {
        if(i != 0)
          result += ' ';
        result += (*this)[i].expr2string();
      }
      if(!is_nil_symbol(back()))
      {
        result += " . ";
        result += back().expr2string();
      }
    }
    result += ')';
    return result;
  }
  }

  return std::string();
}

bool lispexprt::parse(const std::string &s)
{
  unsigned pos = 0;
  return parse(s, pos);
}

bool lispexprt::parse(const std::string &s, unsigned &pos)
{
  return parse(s, pos, 0);
}

bool lispexprt::parse(const std::string &s, unsigned &pos, unsigned depth)
{
  clear();
  value.clear();

  if(pos >= s.size())
    return true;

  skip_blanks(s, pos);

  // Blanks alone read as an empty symbol and succeed, while a position already at the end fails.
  if(pos >= s.size())
  {
    type = LISP_SYMBOL;
    return false;
  }

  const char first = s[pos];

  if(first == '(')
  {
    // Reading recurses once per open list: deeper text is refused before
    // it can exhaust the stack.
    if(depth >= max_nesting)
      return true;
    type = LISP_LIST;
    pos++;

    bool dotted = false;
    while(true)
    {
      // An unclosed list keeps what was read, without a nil tail.
      if(pos >= s.size())
        return false;

      // Set anew before every element, so after the loop it tells whether a dot stood before the
      // last one.
      dotted = s[pos] == '.';
      if(dotted)
        pos++;

      lispexprt element;
      if(element.parse(s, pos, depth + 1))
        return true;
      push_back(std::move(element));

      if(pos < s.size() && s[pos] == ')')
        break;
    }

    // (a b) becomes [a, b, nil], (a . b) stays [a, b], and (a) stays [a], which prints without a
    // tail anyway.
    if(!dotted && size() > 1)
    {
      lispexprt nil;
      nil.type = LISP_SYMBOL;
      nil.value = "nil";
      push_back(std::move(nil));
    }

    pos++; // the ')'
  }
  else if(first == '"')
  {
    type = LISP_STRING;
    pos++;

    while(pos < s.size() && s[pos] != '"')
    {
      // Undoes escape: the character after a backslash is taken as it is, so an escaped quote does
      // not end the string.
      if(s[pos] == '\\')
      {
        pos++;
        if(pos >= s.size())
          break;
      }
      value += s[pos];
      pos++;
    }

    if(pos < s.size())
      pos++; // the closing quote
  }
  else if(!is_digit(first))
  {
    // The symbol may be empty: at a ')' nothing is consumed, so () reads as a list with one empty
    // symbol and prints as () again.
    type = LISP_SYMBOL;
    while(pos < s.size() && !is_blank(s[pos]) && s[pos] != ')' &&
          s[pos] != '.')
    {
      value += s[pos];
      pos++;
    }
  }
  else
  {
    type = LISP_NUMBER;
    while(pos < s.size() && (is_digit(s[pos]) || s[pos] == '.'))
    {
      value += s[pos];
      pos++;
    }
  }

  skip_blanks(s, pos);
  return false;
}

void test_lispexpr()
{
  while(true)
  {
    std::string line;
    char ch;
    bool complete = false;

    while(std::cin.get(ch))
    {
      if(ch == '\n')
      {
        complete = true;
        break;
      }
      line += ch;
    }

    // A last line without its line end is dropped.
    if(!complete)
      return;

    lispexprt expr;
    // An empty line has nothing at position 0 and so reports an error.
    if(expr.parse(line))
      std::cout << "Parsing error\n";
    else
      std::cout << expr.expr2string() << "\n";
  }
}
