// Splitting the format text of a printf- or scanf-style call into tokens:
// runs of literal text, and conversions with their flags, field width,
// precision, length modifier and kind, in the order of the text. Only a
// constant format (a "string-constant") is parsed; the string passes pair
// the conversions with the call's arguments by walking the list.
//
// Guarantees: the text comes from the user's program and the scanner never
// reads past its end, whatever it holds (NUL bytes included). An
// unsupported conversion letter throws a std::string; the tokens made
// before it stay in the list. Cost: one pass over the text.
#ifndef QUORVEL_GOTO_PROGRAMS_FORMAT_STRINGS_H
#define QUORVEL_GOTO_PROGRAMS_FORMAT_STRINGS_H

#include <cstddef>
#include <list>
#include <string>

#include <util/mp_arith.h>

class exprt;

class format_tokent
{
public:
  // Text and KIND_NONE take no argument; every other conversion but
  // KIND_PERCENT takes one (and one more per star in its flags).
  typedef enum
  {
    KIND_NONE = 0,
    KIND_TEXT = 1,
    KIND_SIGNED_DECIMAL = 2,
    KIND_OCTAL = 3,
    KIND_UNSIGNED_DECIMAL = 4,
    KIND_HEX = 5,
    KIND_EXPONENT = 6,
    KIND_FIXED = 7,
    KIND_GENERAL = 8,
    KIND_HEX_FLOAT = 9,
    KIND_CHAR = 10,
    KIND_STRING = 11,
    KIND_POINTER = 12,
    KIND_PERCENT = 13,
    // "%n": stores the count of characters through a pointer argument
    KIND_COUNT = 14,
    // "%[...]": reads a string like "%s"
    KIND_SCAN_SET = 15
  } kindt;

  typedef enum
  {
    FLAG_HASH = 0,
    FLAG_ZERO = 1,
    FLAG_MINUS = 2,
    FLAG_SPACE = 3,
    FLAG_PLUS = 4,
    FLAG_STAR = 5
  } flagt;

  typedef enum
  {
    MODIFIER_H = 0,     // h, hh
    MODIFIER_L = 1,     // l, ll
    MODIFIER_BIG_L = 2, // L, t
    MODIFIER_J = 3,     // j
    MODIFIER_Z = 4,     // z
    MODIFIER_NONE = 5
  } length_modifiert;

  kindt kind = KIND_NONE;
  // In the order of the text, duplicates kept; a star in the field width
  // and one in the precision each add FLAG_STAR.
  std::list<flagt> flags;
  mp_integer field_width; // 0 when none is written
  mp_integer precision;   // 0 when none is written
  length_modifiert length_modifier = MODIFIER_NONE;
  // The characters of a text token. Not interned: the interned strings
  // of the process are never freed, and texts of every length would only
  // add to them.
  std::string text;
};

class format_token_listt : public std::list<format_tokent>
{
};

// Empties tokens, then: false when the format is no "string-constant";
// otherwise parses its "value" and returns true. Throws "unsupported format
// conversion specifier: `C'" with the letter met (nothing between the
// quotes when the text ends inside a conversion).
bool parse_format_string(const exprt &format, format_token_listt &tokens);

// The same for a format text as it is: empties tokens and fills them.
void parse_format_text(const std::string &text, format_token_listt &tokens);

// The steps of one conversion, each from the position in the text (which
// it advances past what it consumes) up to the text's end at most.
void parse_flags(const std::string &text, std::size_t &position, format_tokent &token);
void parse_field_width(const std::string &text, std::size_t &position, format_tokent &token);
void parse_precision(const std::string &text, std::size_t &position, format_tokent &token);
void parse_length_modifier(const std::string &text, std::size_t &position, format_tokent &token);
void parse_conversion_specifier(const std::string &text, std::size_t &position,
                                format_tokent &token);

#endif
