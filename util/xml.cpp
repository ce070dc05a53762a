#include <util/xml.h>

#include <cstdlib>

xmlt &xmlt::new_element(const std::string &name)
{
  elements.emplace_back();
  elements.back().name = name;
  return elements.back();
}

void xmlt::set_attribute(const std::string &name, const std::string &value)
{
  // Callers may hand over a value still wrapped in the quotes it was written
  // with; the writer adds its own.
  if(!value.empty() &&
     ((value.front() == '"' && value.back() == '"') ||
      (value.front() == '\'' && value.back() == '\'')))
  {
    attributes[name] = value.size() < 2 ? std::string()
                                        : value.substr(1, value.size() - 2);
  }
  else
    attributes[name] = value;
}

void xmlt::set_attribute(const std::string &name, unsigned value)
{
  attributes[name] = std::to_string(value);
}

xmlt::elementst::iterator xmlt::find(const std::string &name)
{
  for(auto it = elements.begin(); it != elements.end(); ++it)
    if(it->name == name)
      return it;
  return elements.end();
}

xmlt::elementst::const_iterator xmlt::find(const std::string &name) const
{
  for(auto it = elements.begin(); it != elements.end(); ++it)
    if(it->name == name)
      return it;
  return elements.end();
}

void xmlt::clear()
{
  name.clear();
  data.clear();
  attributes.clear();
  elements.clear();
}

void xmlt::swap(xmlt &other)
{
  name.swap(other.name);
  data.swap(other.data);
  attributes.swap(other.attributes);
  elements.swap(other.elements);
}

void xmlt::do_indent(std::ostream &out, unsigned n)
{
  for(unsigned i = 0; i < n; i++)
    out << ' ';
}

void xmlt::output(std::ostream &out, unsigned indent) const
{
  do_indent(out, indent);
  out << '<' << name;

  for(const auto &a : attributes)
    out << ' ' << a.first << "=\"" << a.second << '"';

  out << '>';

  if(elements.empty())
    out << data;
  else
  {
    out << '\n';
    for(const auto &e : elements)
      e.output(out, indent + 2);
    do_indent(out, indent);
  }

  out << "</" << name << '>' << std::endl;
}

namespace
{
// The length of the well-formed UTF-8 sequence that starts at s[i] and
// encodes a character XML allows (no surrogates, no U+FFFE or U+FFFF), or 0.
std::size_t xml_utf8_length(const std::string &s, std::size_t i)
{
  const unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t length;
  unsigned long code;
  unsigned long least;
  if(c >= 0xC2 && c <= 0xDF)
  {
    length = 2;
    code = c & 0x1Fu;
    least = 0x80;
  }
  else if(c >= 0xE0 && c <= 0xEF)
  {
    length = 3;
    code = c & 0x0Fu;
    least = 0x800;
  }
  else if(c >= 0xF0 && c <= 0xF4)
  {
    length = 4;
    code = c & 0x07u;
    least = 0x10000;
  }
  else
    return 0;

  if(s.size() - i < length)
    return 0;
  for(std::size_t k = 1; k < length; k++)
  {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if((d & 0xC0u) != 0x80u)
      return 0;
    code = (code << 6) | (d & 0x3Fu);
  }

  if(code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
     code == 0xFFFE || code == 0xFFFF)
    return 0;
  return length;
}

// A byte that XML cannot carry (a control character other than tab, line
// feed and carriage return, or a byte outside well-formed UTF-8) is written
// as the visible text \xHH.
void append_byte_escape(std::string &result, unsigned char c)
{
  static const char hex[] = "0123456789ABCDEF";
  result += "\\x";
  result += hex[c >> 4];
  result += hex[c & 0x0Fu];
}

// Copies the text byte by byte through `entity`, which appends what it
// writes for a byte below 128 and returns false for a byte it leaves to
// the common rules: well-formed UTF-8 passes unchanged, every other byte
// at or above 128 and every control byte XML forbids gets the visible escape.
template <class entityt>
std::string escape_text(const std::string &s, entityt entity)
{
  std::string result;
  result.reserve(s.size());

  for(std::size_t i = 0; i < s.size();)
  {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if(c >= 128)
    {
      const std::size_t length = xml_utf8_length(s, i);
      if(length == 0)
      {
        append_byte_escape(result, c);
        i++;
      }
      else
      {
        result.append(s, i, length);
        i += length;
      }
      continue;
    }

    if(!entity(result, c))
    {
      if(c < 32 && c != '\t' && c != '\n' && c != '\r')
        append_byte_escape(result, c);
      else
        result += static_cast<char>(c);
    }
    i++;
  }

  return result;
}
} // namespace

std::string xmlt::escape(const std::string &s)
{
  return escape_text(s, [](std::string &result, unsigned char c) {
    switch(c)
    {
    case '<':
      result += "&lt;";
      return true;
    case '>':
      result += "&gt;";
      return true;
    case '&':
      result += "&amp;";
      return true;
    case '\t':
    case '\n':
    case '\r':
      // Legal in XML; written as references, so they survive as written.
      result += "&#";
      result += std::to_string(c);
      result += ';';
      return true;
    default:
      return false;
    }
  });
}

std::string xmlt::escape_attribute(const std::string &s)
{
  return escape_text(s, [](std::string &result, unsigned char c) {
    switch(c)
    {
    case '"':
      result += "&quot;";
      return true;
    case '&':
      result += "&amp;";
      return true;
    case '<':
      result += "&lt;";
      return true;
    case '>':
      result += "&gt;";
      return true;
    default:
      return false;
    }
  });
}

std::string xmlt::unescape(const std::string &s)
{
  std::string result;
  result.reserve(s.size());

  std::string::size_type i = 0;
  while(i < s.size())
  {
    if(s[i] != '&')
    {
      result += s[i];
      i++;
      continue;
    }

    i++;
    std::string entity;
    const std::string::size_type semi = s.find(';', i);
    if(semi == std::string::npos)
    {
      // An entity without its ';' runs to the end of the text.
      entity = s.substr(i);
      i = s.size();
    }
    else
    {
      entity = s.substr(i, semi - i);
      i = semi + 1;
    }

    if(entity == "gt")
      result += '>';
    else if(entity == "lt")
      result += '<';
    else if(entity == "amp")
      result += '&';
    else if(!entity.empty() && entity[0] == '#' &&
            (entity.size() < 2 || entity[1] != 'x'))
    {
      const long value = std::strtol(entity.c_str() + 1, nullptr, 10);
      // A character reference names one byte; larger values keep their low
      // eight bits.
      result += static_cast<char>(static_cast<unsigned char>(value));
    }
    else
      throw "XML escape code not implemented";
  }

  return result;
}
