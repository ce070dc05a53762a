#include <util/string_utils.h>

#include <util/invariant.h>

#include <string>

void strstream2string(const std::ostringstream &stream, std::string &text)
{
  text = stream.str();
}

void substitute(std::string &text, const std::string &what, const std::string &by)
{
  QUORVEL_ASSERT(!what.empty());

  const bool self_feeding = by.find(what) != std::string::npos;

  std::size_t from = 0;

  while(true)
  {
    const std::size_t pos = text.find(what, from);
    if(pos == std::string::npos)
      return;

    text.replace(pos, what.size(), by);

    if(self_feeding)
      from = pos + by.size();
    else
    {
      // Before `pos` the text had no occurrence, so a new one must overlap
      // the inserted replacement: searching again from the beginning finds
      // nothing earlier than this.
      from = pos + 1 >= what.size() ? pos + 1 - what.size() : 0;
    }
  }
}

std::string shortened(const std::string &text, std::size_t most)
{
  if(text.size() <= most)
    return text;
  return text.substr(0, most) + "... (" + std::to_string(text.size()) + " characters)";
}
