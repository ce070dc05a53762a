#include <util/identifier.h>

void identifiert::parse(const std::string &text)
{
  std::string part;

  for(std::size_t i = 0; i < text.size(); i++)
  {
    if(text[i] == ':' && i + 1 < text.size() && text[i + 1] == ':')
    {
      components.push_back(part);
      part.clear();
      i++; // the second ':'
    }
    else
      part += text[i];
  }

  // Nothing after the last cut: a trailing "::" (or an empty text) gives
  // no empty last part.
  if(!part.empty())
    components.push_back(part);
}

std::string identifiert::as_string() const
{
  std::string result;

  for(std::size_t i = 0; i < components.size(); i++)
  {
    if(i != 0)
      result += "::";
    result += components[i];
  }

  return result;
}
