/*
 * Cuts a printf- or scanf-style format into a list of tokens with one cursor, the position, which
 * is passed by reference from step to step and moves only forward. The main loop appends an empty
 * token at a '%' and lets five steps fill it in a fixed order: flags, width, precision, length
 * modifier, conversion letter. Other characters up to the next '%' become one text token. The
 * first four steps accept finding nothing, so a malformed conversion is refused only by the last
 * one, which throws.
 */
#include <goto-programs/format_strings.h>

#include <util/expr.h>

namespace
{
// The size is tested first, so a position at or past the end answers false without reading the
// text.
bool at(const std::string &text, std::size_t position, char c)
{
  return position < text.size() && text[position] == c;
}

// The decimal digits from the position on, consumed; 0 when there are none.
mp_integer parse_digits(const std::string &text, std::size_t &position)
{
  // In "12d" the scan stops at the 'd' and the result is 12. The value is an mp_integer, so a long
  // run of digits does not overflow.
  const std::size_t first = position;
  while(position < text.size() && text[position] >= '0' && text[position] <= '9')
    position++;
  return string2integer(text.substr(first, position - first));
}
} // namespace

void parse_flags(const std::string &text, std::size_t &position, format_tokent &token)
{
  for(; position < text.size(); position++)
  {
    switch(text[position])
    {
    case '#': token.flags.push_back(format_tokent::FLAG_HASH); break;
    case '0': token.flags.push_back(format_tokent::FLAG_ZERO); break;
    case '-': token.flags.push_back(format_tokent::FLAG_MINUS); break;
    case ' ': token.flags.push_back(format_tokent::FLAG_SPACE); break;
    case '+': token.flags.push_back(format_tokent::FLAG_PLUS); break;
    // Any other character ends the flags and is not consumed. In "%-08d" the loop takes '-' and
    // '0' and leaves the 8 to the field width.
    default: return;
    }
  }
}

void parse_field_width(const std::string &text, std::size_t &position, format_tokent &token)
{
  if(at(text, position, '*'))
  {
    // Digits may still follow this star: "%*5d" gives FLAG_STAR and a width of 5.
    token.flags.push_back(format_tokent::FLAG_STAR);
    position++;
  }
  token.field_width = parse_digits(text, position);
}

void parse_precision(const std::string &text, std::size_t &position, format_tokent &token)
{
  if(!at(text, position, '.'))
    return;
  position++;
  if(at(text, position, '*'))
  {
    token.flags.push_back(format_tokent::FLAG_STAR);
    position++;
    // Unlike in the width, a star ends the precision. In "%.*5d" the 5 is left over and the
    // conversion step refuses it.
    return;
  }
  token.precision = parse_digits(text, position);
}

void parse_length_modifier(const std::string &text, std::size_t &position, format_tokent &token)
{
  if(position >= text.size())
    return;
  switch(text[position])
  {
  case 'h':
  case 'l':
    // Set before the position moves, as the letter is read again here. Only a repeated letter is
    // taken as a pair: in "hl" the 'h' is consumed and the 'l' reaches the conversion step, which
    // throws.
    token.length_modifier =
      text[position] == 'h' ? format_tokent::MODIFIER_H : format_tokent::MODIFIER_L;
    // "hh" and "ll" are the same modifier as "h" and "l"
    if(at(text, position + 1, text[position]))
      position++;
    position++;
    return;
  case 'L':
  case 't':
    token.length_modifier = format_tokent::MODIFIER_BIG_L;
    position++;
    return;
  case 'j':
    token.length_modifier = format_tokent::MODIFIER_J;
    position++;
    return;
  case 'z':
    token.length_modifier = format_tokent::MODIFIER_Z;
    position++;
    return;
  default:
    return;
  }
}

void parse_conversion_specifier(const std::string &text, std::size_t &position,
                                format_tokent &token)
{
  if(position >= text.size())
    throw std::string("unsupported format conversion specifier: `'");

  const char letter = text[position];
  switch(letter)
  {
  case 'd':
  case 'i': token.kind = format_tokent::KIND_SIGNED_DECIMAL; break;
  case 'o': token.kind = format_tokent::KIND_OCTAL; break;
  case 'u': token.kind = format_tokent::KIND_UNSIGNED_DECIMAL; break;
  case 'x':
  case 'X': token.kind = format_tokent::KIND_HEX; break;
  case 'e':
  case 'E': token.kind = format_tokent::KIND_EXPONENT; break;
  case 'f':
  case 'F': token.kind = format_tokent::KIND_FIXED; break;
  case 'g':
  case 'G': token.kind = format_tokent::KIND_GENERAL; break;
  case 'a':
  case 'A': token.kind = format_tokent::KIND_HEX_FLOAT; break;
  case 'c': token.kind = format_tokent::KIND_CHAR; break;
  case 's': token.kind = format_tokent::KIND_STRING; break;
  case 'p': token.kind = format_tokent::KIND_POINTER; break;
  case '%': token.kind = format_tokent::KIND_PERCENT; break;
  case 'n': token.kind = format_tokent::KIND_COUNT; break;
  case '[':
    // The members of the set are skipped, not stored. In "%[^]x]" the '^' and the first ']' are
    // stepped over and the loop stops at the last ']'. This case returns by itself because the
    // position is already past the conversion; the increment after the switch would swallow one
    // more character.
    token.kind = format_tokent::KIND_SCAN_SET;
    position++;
    // a ']' first in the set (after a '^' or not) is a member, not its end
    if(at(text, position, '^'))
      position++;
    if(at(text, position, ']'))
      position++;
    while(position < text.size() && text[position] != ']')
      position++;
    // the closing ']', unless the text ended first
    if(position < text.size())
      position++;
    return;
  default:
    throw "unsupported format conversion specifier: `" + std::string(1, letter) + "'";
  }
  position++;
}

bool parse_format_string(const exprt &format, format_token_listt &tokens)
{
  tokens.clear();
  if(format.id() != "string-constant")
    return false;
  parse_format_text(format.get("value").as_string(), tokens);
  return true;
}

void parse_format_text(const std::string &text, format_token_listt &tokens)
{
  tokens.clear();
  std::size_t position = 0;
  while(position < text.size())
  {
    if(text[position] == '%')
    {
      // The token enters the list before it is parsed, so when a step throws, the unfinished token
      // stays as the last element with KIND_NONE.
      tokens.push_back(format_tokent());
      format_tokent &token = tokens.back();
      position++;
      parse_flags(text, position, token);
      parse_field_width(text, position, token);
      parse_precision(text, position, token);
      parse_length_modifier(text, position, token);
      parse_conversion_specifier(text, position, token);
    }
    else
    {
      // The character here is not a '%', so the run has at least one character and the loop
      // advances. For "ab%d" at position 0, end and length are both 2.
      const std::size_t end = text.find('%', position);
      const std::size_t length = (end == std::string::npos ? text.size() : end) - position;
      tokens.push_back(format_tokent());
      tokens.back().kind = format_tokent::KIND_TEXT;
      tokens.back().text = text.substr(position, length);
      position += length;
    }
  }
}
