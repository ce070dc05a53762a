// Feeds arbitrary bytes to the C scanner, the reader of the preprocessor's
// output, as the front end does: the parser is cleared and the scanner
// reset for every input, and the text is scanned to its end, once in each
// dialect (the second time with fixed-point floating literals). The scanner
// must neither crash nor hang nor leave the process; errors are messages.
#include <ansi-c/ansi_c_parser.h>
#include <ansi-c/ansi_c_scanner.h>

#include <util/config.h>
#include <util/message.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
class null_handlert : public message_handlert
{
public:
  void print(unsigned, const std::string &) override {}
};

void scan(const std::string &text, ansi_c_parsert::dialectt dialect)
{
  static null_handlert handler;
  std::istringstream in(text);

  ansi_c_parser.clear();
  ansi_c_parser.set_message_handler(handler);
  ansi_c_parser.input = &in;
  ansi_c_parser.filename = "fuzz.c";
  ansi_c_parser.grammar = ansi_c_parsert::LANGUAGE;
  ansi_c_parser.dialect = dialect;
  ansi_c_scanner_init();

  while(yyansi_clex() != 0)
  {
  }

  ansi_c_parser.input = nullptr;
  ansi_c_parser.clear();
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  const std::string text(reinterpret_cast<const char *>(data), size);

  config.ansi_c.set_32();
  config.ansi_c.fixed_for_float = false;
  scan(text, ansi_c_parsert::DIALECT_GCC);

  config.ansi_c.fixed_for_float = true;
  scan(text, ansi_c_parsert::DIALECT_MICROSOFT);
  return 0;
}
