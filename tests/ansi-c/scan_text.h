// Scanning a text to its end with the C scanner, for tests: every token
// with its value tree, the messages the parser received on the way.
#ifndef QUORVEL_TESTS_ANSI_C_SCAN_TEXT_H
#define QUORVEL_TESTS_ANSI_C_SCAN_TEXT_H

#include <ansi-c/ansi_c_parser.h>
#include <ansi-c/ansi_c_scanner.h>
#include <ansi-c/ansi_c_tokens.h>

#include "recording_handler.h"

#include <sstream>
#include <string>
#include <vector>

struct scanned_tokent
{
  int token;
  std::string text;
  // The value tree, nil for tokens without one.
  exprt value;
};

// The name of a token: "TK_..." for named ones, 'c' for a character, the
// decimal number otherwise.
inline std::string token_name(int token)
{
#define QUORVEL_TOKEN_NAME(name, number)                                                           \
  if(token == number)                                                                              \
    return #name;
  QUORVEL_ANSI_C_TOKENS(QUORVEL_TOKEN_NAME)
#undef QUORVEL_TOKEN_NAME
  if(token > 32 && token < 127)
    return std::string("'") + static_cast<char>(token) + "'";
  return std::to_string(token);
}

// The parser and scanner are reset, the text is scanned to token 0 (at most
// `limit` tokens) and the tokens are returned. Tokens that leave no value
// carry nil.
inline std::vector<scanned_tokent>
scan_text(const std::string &text, recording_handlert &handler,
          ansi_c_parsert::dialectt dialect = ansi_c_parsert::DIALECT_GCC,
          ansi_c_parsert::grammart grammar = ansi_c_parsert::LANGUAGE, std::size_t limit = 10000)
{
  static std::istringstream in;
  in.clear();
  in.str(text);

  ansi_c_parser.clear();
  ansi_c_parser.set_message_handler(handler);
  ansi_c_parser.input = &in;
  ansi_c_parser.filename = "main.c";
  ansi_c_parser.grammar = grammar;
  ansi_c_parser.dialect = dialect;
  ansi_c_scanner_init();

  std::vector<scanned_tokent> tokens;
  while(tokens.size() < limit)
  {
    const std::size_t stack_before = ansi_c_parser.value_stack.size();
    const int token = yyansi_clex();
    if(token == 0)
      break;
    exprt value;
    value.make_nil();
    if(ansi_c_parser.value_stack.size() > stack_before)
      value = ansi_c_parser.value_stack[yyansi_clval];
    tokens.push_back({token, std::string(yyansi_ctext, yyansi_cleng), value});
  }
  return tokens;
}

#endif
