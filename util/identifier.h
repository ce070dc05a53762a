// Identifiers made of parts separated by "::", such as c::main::x. Parsing
// and joining are exact inverses for texts that do not end in "::"; a
// single ':' is an ordinary character. Linear in the length of the text.
#ifndef QUORVEL_UTIL_IDENTIFIER_H
#define QUORVEL_UTIL_IDENTIFIER_H

#include <string>
#include <vector>

class identifiert
{
public:
  std::vector<std::string> components;

  // Appends the parts of `text` to `components`; existing parts stay. A
  // leading "::" gives an empty first part, a trailing one no empty last
  // part; an empty text adds nothing.
  void parse(const std::string &text);

  // The parts joined with "::".
  std::string as_string() const;
};

#endif
