// Parses arbitrary bytes as the constant format text of a printf- or
// scanf-style call. Every text must end in a token list or the thrown
// std::string of an unsupported conversion, never in a crash, a read past
// the text, a hang or a leak; a list always holds the text's characters in
// order (text tokens are checked against the input).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <goto-programs/format_strings.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  // The text is parsed as it is: an interned copy would stay for good, and
  // memory would grow with every input.
  const std::string text(reinterpret_cast<const char *>(data), size);

  format_token_listt tokens;
  try
  {
    parse_format_text(text, tokens);
  }
  catch(const std::string &)
  {
    return 0;
  }

  // the text tokens appear in the input in order, and never hold a '%'
  std::size_t position = 0;
  for(const auto &token : tokens)
  {
    if(token.kind != format_tokent::KIND_TEXT)
      continue;
    const std::string &run = token.text;
    const std::size_t found = text.find(run, position);
    if(run.empty() || found == std::string::npos || run.find('%') != std::string::npos)
      std::abort();
    position = found + run.size();
  }
  return 0;
}
