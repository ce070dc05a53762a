// Feeds arbitrary bytes to the C grammar as the front end does with a
// preprocessed file: the built-in prelude, then the bytes, through the parse
// entry (gcc is not run), which clears the global parser for every input;
// the same bytes are also parsed as one expression. Whatever parses goes on
// through the language object: conversion, check and linking into a table,
// a second time under the same module (so that its statics and types are
// renamed against the first), and the finalisation with the entry function
// (library models off). No input may crash, hang, overflow the stack or
// leave the process; errors are messages.
#include <ansi-c/ansi_c_language.h>
#include <ansi-c/ansi_c_parse.h>

#include <util/config.h>
#include <util/context.h>
#include <util/message.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
class null_handlert : public message_handlert
{
public:
  void print(unsigned, const std::string &) override {}
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static null_handlert handler;
  const std::string text(reinterpret_cast<const char *>(data), size);

  config.ansi_c.set_32();
  config.ansi_c.library = 0;
  config.entry_function.clear();

  ansi_c_languaget language;
  if(!ansi_c_parse_file(text, "fuzz.c", handler, language.parse_tree))
  {
    ansi_c_languaget again;
    again.parse_tree = language.parse_tree;

    contextt context;
    if(!language.typecheck(context, "fuzz", handler))
    {
      again.typecheck(context, "fuzz", handler);
      language.final(context, handler);
    }
  }

  exprt expr;
  ansi_c_parse_expression(text, handler, expr);
  return 0;
}
