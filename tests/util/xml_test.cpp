/*
 * Pins down three things: the text an xmlt writes, the escaping and unescaping of strings, and the
 * conversion between xmlt and irept trees. Writing does no escaping, so text has to be escaped
 * before it is stored in an element; the conversion does this for ids and names. The xml_irep
 * tests mostly convert a tree to an element, or build the element by hand, then convert back and
 * compare with full_eq.
 */
#include <util/xml.h>
#include <util/xml_irep.h>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace
{
// The indent is the number of spaces before the outermost tag.
std::string text_of(const xmlt &xml, unsigned indent = 0)
{
  std::ostringstream out;
  xml.output(out, indent);
  return out.str();
}
} // namespace

TEST(xml, element_without_children_is_one_line_with_sorted_attributes)
{
  xmlt xml;
  xml.name = "message";
  // Stored already escaped; the output shows it unchanged, not escaped a second time.
  xml.data = "a &amp; b";
  xml.set_attribute("type", "ERROR");
  xml.set_attribute("level", 1u);
  xml.set_attribute("file", "x.c");

  EXPECT_EQ(text_of(xml),
            "<message file=\"x.c\" level=\"1\" type=\"ERROR\">a &amp; b"
            "</message>\n");
  EXPECT_EQ(text_of(xml, 3),
            "   <message file=\"x.c\" level=\"1\" type=\"ERROR\">a &amp; b"
            "</message>\n");
}

TEST(xml, element_with_children_indents_them_and_drops_its_data)
{
  xmlt xml;
  xml.name = "a";
  // Disappears from the output because the element gets children below.
  xml.data = "lost";
  xmlt &b = xml.new_element("b");
  b.data = "x";
  xmlt &c = xml.new_element("c");
  c.new_element("d");

  // Each level adds two spaces to the starting indent: 1, 3, 5. An element with neither data nor
  // children still gets both tags on one line.
  EXPECT_EQ(text_of(xml, 1), " <a>\n"
                             "   <b>x</b>\n"
                             "   <c>\n"
                             "     <d></d>\n"
                             "   </c>\n"
                             " </a>\n");
}

TEST(xml, nothing_is_escaped_while_writing)
{
  xmlt xml;
  xml.name = "n";
  xml.data = "<&>";
  // Goes straight into the map, past set_attribute, so that the writer alone is tested.
  xml.attributes["k"] = "a<b";
  EXPECT_EQ(text_of(xml), "<n k=\"a<b\"><&></n>\n");
}

TEST(xml, set_attribute_strips_one_pair_of_matching_quotes)
{
  struct caset
  {
    const char *value;
    const char *stored;
  };
  // One outer pair goes at most, so two pairs leave one, and quotes of different kinds stay. A
  // lone quote character is stored as the empty text.
  const caset cases[] = {
    {"\"x\"", "x"},
    {"'x'", "x"},
    {"\"\"x\"\"", "\"x\""},
    {"\"x'", "\"x'"},
    {"'", ""},
    {"\"", ""},
    {"", ""},
    {"plain", "plain"},
  };
  for(const auto &c : cases)
  {
    xmlt xml;
    // A value set earlier must be replaced, not kept beside the new one; the size check below
    // relies on this.
    xml.set_attribute("a", "old");
    xml.set_attribute("a", c.value);
    EXPECT_EQ(xml.attributes["a"], c.stored) << c.value;
    EXPECT_EQ(xml.attributes.size(), 1u);
  }
}

TEST(xml, find_clear_and_swap)
{
  xmlt xml;
  xml.name = "root";
  xml.new_element("a").data = "1";
  xml.new_element("b");
  xml.new_element("a").data = "2";

  auto it = xml.find("a");
  // An assertion that stops the test, since the next line dereferences the iterator.
  ASSERT_NE(it, xml.elements.end());
  // Two children are called "a"; the first one added is found.
  EXPECT_EQ(it->data, "1");
  EXPECT_EQ(xml.find("zz"), xml.elements.end());
  // Selects the const overload of find.
  const xmlt &cxml = xml;
  EXPECT_EQ(cxml.find("b")->name, "b");

  xmlt other;
  other.name = "other";
  other.set_attribute("k", "v");
  // Name, attributes and children all change sides, so the three elements are now in other.
  xml.swap(other);
  EXPECT_EQ(xml.name, "other");
  EXPECT_EQ(xml.attributes.at("k"), "v");
  EXPECT_TRUE(xml.elements.empty());
  EXPECT_EQ(other.name, "root");
  EXPECT_EQ(other.elements.size(), 3u);

  // A copy owns its own children.
  xmlt copy = other;
  copy.elements.front().data = "changed";
  EXPECT_EQ(other.elements.front().data, "1");

  other.clear();
  EXPECT_TRUE(other.name.empty());
  EXPECT_TRUE(other.data.empty());
  EXPECT_TRUE(other.attributes.empty());
  EXPECT_TRUE(other.elements.empty());
}

// What XML can hold passes (well-formed UTF-8 unchanged, tab, line feed
// and carriage return as references); what it cannot hold, control bytes
// and bytes outside well-formed UTF-8, becomes visible text: a parser must
// accept the output, and a reader must see which byte was there.
TEST(xml, escape_character_data)
{
  // Quotes need no escape in character data, and 0x7F is a character XML allows, so both pass. A
  // refused sequence is shown byte by byte with upper-case hex digits: the three bytes of the
  // surrogate give three groups.
  struct
  {
    // Strings with a length, not C strings, so that the case of a single zero byte is not cut to
    // nothing.
    std::string in, out;
  } cases[] = {
    {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
    {"\t\n\r", "&#9;&#10;&#13;"},
    {std::string("\0", 1), "\\x00"},
    {"\x01\x1f", "\\x01\\x1F"},
    {"\x7f\"'", "\x7f\"'"},
    {"caf\xc3\xa9", "caf\xc3\xa9"},                 // two-byte UTF-8
    {"\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80"}, // three and four bytes
    {"\xe9t\xc3", "\\xE9t\\xC3"},                   // a Latin-1 byte, a cut sequence
    {"\xc0\xaf", "\\xC0\\xAF"},                     // overlong form of '/'
    {"\xed\xa0\x80", "\\xED\\xA0\\x80"},           // a surrogate
    {"\xef\xbf\xbe", "\\xEF\\xBF\\xBE"},           // U+FFFE is no XML character
    {"", ""},
  };
  for(const auto &c : cases)
    EXPECT_EQ(xmlt::escape(c.in), c.out) << c.in;
}

TEST(xml, escape_attribute_keeps_utf8_and_escapes_what_xml_cannot_hold)
{
  // Unlike in character data, the double quote is replaced, because it would end the attribute
  // value.
  EXPECT_EQ(xmlt::escape_attribute("\"a&b<c>d\""),
            "&quot;a&amp;b&lt;c&gt;d&quot;");
  // A tab stays a tab here, while escape turns it into a reference.
  EXPECT_EQ(xmlt::escape_attribute("\t'"), "\t'");
  EXPECT_EQ(xmlt::escape_attribute("gr\xc3\xbc\xc3\x9f"), "gr\xc3\xbc\xc3\x9f");
  // The literals are split because a hex escape takes all hex digits that follow: "\x01b" would be
  // one character.
  EXPECT_EQ(xmlt::escape_attribute("a\x01" "b\xff"), "a\\x01" "b\\xFF");
}

TEST(xml, unescape_decodes_known_entities)
{
  struct caset
  {
    std::string in;
    std::string out;
  };
  // A number becomes one byte, not UTF-8: 233 gives 0xE9, and 321 - 256 = 65 gives "A". Without
  // digits the number is 0, hence one zero byte.
  const caset cases[] = {
    {"&#65;", "A"},
    {"&lt;", "<"},
    {"a&amp;b", "a&b"},
    {"&#321;", "A"}, // cut to eight bits
    {"&#;", std::string("\0", 1)},
    {"&#233;", "\xe9"},
    {"x&gt", "x>"}, // no ';': the rest of the text is the entity
    {"plain; text", "plain; text"},
    {"&gt;&gt;", ">>"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(xmlt::unescape(c.in), c.out) << c.in;
}

TEST(xml, unescape_throws_on_unknown_entities)
{
  // Hexadecimal references and the named quotes are not among the known entities; "&;" and a final
  // "&" stand for an empty one.
  for(const char *in : {"&quot;", "&apos;", "&#x41;", "a&;b", "a&", "&foo"})
  {
    try
    {
      xmlt::unescape(in);
      // Reached just when unescape returned instead of throwing.
      ADD_FAILURE() << in << " did not throw";
    }
    catch(const char *e)
    {
      // The exception is a plain C string, so its characters are compared, not its address.
      EXPECT_STREQ(e, "XML escape code not implemented") << in;
    }
  }
}

TEST(xml, escaped_text_reads_back)
{
  // Of the control characters, just these three become references that can be read back; the
  // others turn into visible text such as \x01, which stays that way.
  std::string text = "\t\n\r";
  for(int c = 32; c < 128; c++)
    text += static_cast<char>(c);
  // One character each of two, three and four bytes.
  text += "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  EXPECT_EQ(xmlt::unescape(xmlt::escape(text)), text);
}

TEST(xml_irep, nil_tree_has_no_children_and_back)
{
  xmlt xml;
  xml.name = "location";
  xml.data = "kept";
  // Name and data of the element are left alone; an id would go into a child element.
  convert(get_nil_irep(), xml);
  EXPECT_TRUE(xml.elements.empty());
  EXPECT_EQ(xml.name, "location");
  EXPECT_EQ(xml.data, "kept");

  irept tree;
  // A default irept is not nil, so the nil result comes from the conversion and not from the
  // starting value.
  convert(xml, tree);
  EXPECT_TRUE(full_eq(tree, get_nil_irep()));

  // The empty id is not nil: it gives an empty "id" child.
  convert(irept(), xml);
  // Stops the test on an empty list, where front() would be undefined.
  ASSERT_EQ(xml.elements.size(), 1u);
  EXPECT_EQ(xml.elements.front().name, "id");
  EXPECT_EQ(xml.elements.front().data, "");
}

TEST(xml_irep, expression_form_and_round_trip)
{
  // Has no id of its own, which is why the expected text has an empty id element inside
  // "operands".
  irept operands;
  operands.get_sub().push_back(irept("a<b"));
  operands.get_sub().push_back(irept("c"));
  irept sum("+");
  sum.set("operands", operands);

  xmlt xml;
  xml.name = "expr";
  convert(sum, xml);

  std::ostringstream out;
  xml.output(out, 0);
  // Unnamed children become "sub" elements, and named ones "named_sub" with the name as attribute.
  EXPECT_EQ(out.str(), "<expr>\n"
                       "  <id>+</id>\n"
                       "  <named_sub name=\"operands\">\n"
                       "    <id></id>\n"
                       "    <sub>\n"
                       "      <id>a&lt;b</id>\n"
                       "    </sub>\n"
                       "    <sub>\n"
                       "      <id>c</id>\n"
                       "    </sub>\n"
                       "  </named_sub>\n"
                       "</expr>\n");

  irept back;
  convert(xml, back);
  EXPECT_TRUE(full_eq(back, sum)) << back.pretty();
}

TEST(xml_irep, comments_and_awkward_names_survive_the_round_trip)
{
  irept loc;
  loc.set("file", irept("x\xc3\xa9.c"));
  loc.set("line", irept("3"));

  irept tree("symbol");
  tree.set("#location", loc);
  // set_attribute strips a matching outer pair of quotes, so names that begin and end with a quote
  // are the ones at risk of coming back changed.
  tree.set("\"quoted\"", irept("1"));
  tree.set("'single'", irept("2"));
  tree.set("a&b<c>\"d", irept("3"));
  tree.set("#c\"mt", irept("\t\n"));
  tree.set("", irept("empty name"));

  xmlt xml;
  convert(tree, xml);

  // Attribute values are written escaped, UTF-8 unchanged.
  std::ostringstream out;
  xml.output(out, 0);
  EXPECT_NE(out.str().find("name=\"&quot;quoted&quot;\""), std::string::npos);
  EXPECT_NE(out.str().find("name=\"a&amp;b&lt;c&gt;&quot;d\""),
            std::string::npos);
  // Ids are character data: bytes from 128 up become references.
  EXPECT_NE(out.str().find("<id>x\xc3\xa9.c</id>"), std::string::npos);

  irept back;
  convert(xml, back);
  EXPECT_TRUE(full_eq(back, tree)) << back.pretty();
  // The names starting with "#" are the comments: "#location" and "#c\"mt".
  EXPECT_EQ(back.get_comments().size(), 2u);
}

TEST(xml_irep, named_sub_and_comment_elements_are_placed_by_name)
{
  xmlt xml;
  xmlt &c = xml.new_element("named_sub");
  // The leading "#" of the name decides where a child goes, not the tag: this one becomes a
  // comment, and "plain" below, in a "comment" element, an ordinary named child.
  c.set_attribute("name", "#hidden");
  c.new_element("id").data = "v";
  xmlt &n = xml.new_element("comment");
  n.set_attribute("name", "plain");
  xml.new_element("id").data = "first";
  // A second id replaces the first, and its text is unescaped.
  xml.new_element("id").data = "a&amp;b";
  xml.new_element("named_sub"); // no name attribute: the empty name

  irept tree("old");
  convert(xml, tree);
  EXPECT_EQ(tree.id(), "a&b");
  EXPECT_EQ(tree.get_comments().size(), 1u);
  EXPECT_EQ(tree.find("#hidden").id(), "v");
  // Nil because its element has no children; the count of 2 on the next line shows that the entry
  // exists.
  EXPECT_TRUE(tree.find("plain").is_nil());
  EXPECT_EQ(tree.get_named_sub().size(), 2u);
  EXPECT_EQ(tree.get_named_sub().count(irep_namet("")), 1u);
}

TEST(xml_irep, unknown_element_is_reported_and_skipped)
{
  xmlt xml;
  xml.new_element("foo");
  xml.new_element("id").data = "x";

  std::ostringstream out;
  // The message goes to std::cout, so its buffer is replaced to catch it.
  auto *old = std::cout.rdbuf(out.rdbuf());
  irept tree;
  convert(xml, tree);
  // Must be put back before the test ends: out is destroyed then, and std::cout would keep a
  // dangling buffer.
  std::cout.rdbuf(old);

  EXPECT_EQ(out.str(), "Unknown sub found (foo); malformed xml?\n");
  EXPECT_TRUE(full_eq(tree, irept("x")));
}

TEST(xml_irep, id_with_unknown_entity_throws)
{
  xmlt xml;
  // The id goes through unescape, whose exception passes through convert to the caller.
  xml.new_element("id").data = "&quot;";
  irept tree;
  EXPECT_THROW(convert(xml, tree), const char *);
}
