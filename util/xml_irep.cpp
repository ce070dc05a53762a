/*
 * Converts trees to XML elements and back by recursion over the children. Writing escapes ids as
 * character data and names as attribute values, and reading undoes each with its matching
 * function, so the two directions must change together. Element order matters for unnamed
 * children, which have nothing but their position to tell them apart.
 */
#include <util/xml_irep.h>

#include <iostream>

namespace
{
void convert_children(const irept::named_subt &children,
                      const char *element_name, xmlt &xml)
{
  for(const auto &child : children)
  {
    xmlt &x = xml.new_element(element_name);
    // Stored escaped, and without the quote stripping of set_attribute,
    // which would change a name that starts and ends with a quote.
    x.attributes["name"] = xmlt::escape_attribute(child.first.as_string());
    convert(child.second, x);
  }
}

// Undoes escape_attribute: &quot; here, the other entities by unescape.
std::string unescape_attribute(const std::string &s)
{
  static const std::string quot = "&quot;";
  std::string result;
  std::string::size_type start = 0;

  // The text is split at the quote entity first because unescape throws on it: a&quot;b is rebuilt
  // from the pieces a and b. A name that itself contains the text &quot; is stored as &amp;quot;
  // and so is not split.
  while(true)
  {
    const std::string::size_type at = s.find(quot, start);
    if(at == std::string::npos)
    {
      result += xmlt::unescape(s.substr(start));
      return result;
    }
    result += xmlt::unescape(s.substr(start, at - start));
    result += '"';
    start = at + quot.size();
  }
}
} // namespace

void convert(const irept &irep, xmlt &xml)
{
  // The nil id can be left out because reading starts from nil.
  if(irep.id() != "nil")
    xml.new_element("id").data = xmlt::escape(irep.id_string());

  for(const auto &sub : irep.get_sub())
    convert(sub, xml.new_element("sub"));

  convert_children(irep.get_named_sub(), "named_sub", xml);
  convert_children(irep.get_comments(), "comment", xml);
}

void convert(const xmlt &xml, irept &irep)
{
  // Only the id is reset; children already in irep are not cleared here.
  irep.id("nil");

  for(const auto &element : xml.elements)
  {
    if(element.name == "id")
      irep.id(xmlt::unescape(element.data));
    else if(element.name == "named_sub" || element.name == "comment")
    {
      irept child;
      convert(element, child);

      // A missing name attribute is read as the empty name, not as an error.
      const auto name = element.attributes.find("name");
      const std::string text = name == element.attributes.end()
                                 ? std::string()
                                 : unescape_attribute(name->second);
      // The name alone decides whether the child is a comment.
      irep.move_to_named_sub(text, child);
    }
    else if(element.name == "sub")
    {
      irept child;
      convert(element, child);
      irep.move_to_sub(child);
    }
    else
    {
      std::cout << "Unknown sub found (" << element.name
                << "); malformed xml?" << std::endl;
    }
  }
}
