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

std::string xmlt::escape(const std::string &s)
{
  std::string result;
  result.reserve(s.size());

  for(char ch : s)
  {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch(c)
    {
    case '<':
      result += "&lt;";
      break;
    case '>':
      result += "&gt;";
      break;
    case '&':
      result += "&amp;";
      break;
    default:
      if(c < 32 || c >= 128)
      {
        result += "&#";
        result += std::to_string(c);
        result += ';';
      }
      else
        result += ch;
    }
  }

  return result;
}

std::string xmlt::escape_attribute(const std::string &s)
{
  std::string result;
  result.reserve(s.size());

  for(char ch : s)
  {
    switch(ch)
    {
    case '"':
      result += "&quot;";
      break;
    case '&':
      result += "&amp;";
      break;
    case '<':
      result += "&lt;";
      break;
    case '>':
      result += "&gt;";
      break;
    default:
      result += ch;
    }
  }

  return result;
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
