/*
 * Writes messages as plain text, as lines for an old GUI or as XML elements, depending on the mode
 * fixed at construction. Outside plain mode the short print forwards to the located one with
 * sequence number -1 and a nil location. That one turns level and number into strings and calls
 * ui_msg, which picks the writer for the mode. In plain mode located messages go to the base class
 * instead.
 */
#include <util/ui_message.h>

#include <util/xml.h>
#include <util/xml_irep.h>

#include <iostream>

ui_message_handlert::ui_message_handlert(uit _mode, const std::string &program) : mode(_mode)
{
  if(mode == UI_XML)
  {
    std::cout << "<zanthek>" << '\n'
              << "<program>" << xmlt::escape(program) << "</program>" << '\n'
              << std::endl;
  }
}

ui_message_handlert::~ui_message_handlert()
{
  if(mode == UI_XML)
    std::cout << "</zanthek>" << std::endl;
}

const char *ui_message_handlert::level_string(unsigned level)
{
  if(level == 1)
    return "ERROR";
  if(level == 2)
    return "WARNING";
  return "STATUS-MESSAGE";
}

void ui_message_handlert::print(unsigned level, const std::string &message)
{
  if(mode == UI_PLAIN)
  {
    std::ostream &out = level == 1 ? std::cerr : std::cout;
    out << message << std::endl;
  }
  else
  {
    locationt location;
    location.make_nil();
    print(level, message, -1, location);
  }
}

void ui_message_handlert::print(unsigned level, const std::string &message, int sequence_number,
                                const locationt &location)
{
  if(mode == UI_PLAIN)
  {
    message_handlert::print(level, message, sequence_number, location);
    return;
  }

  // Only one trailing newline is removed, so "a\n\n" keeps one; left in, it would add an empty
  // line to the old GUI form and a character reference to the XML text.
  std::string text = message;
  if(!text.empty() && text.back() == '\n')
    text.pop_back();

  // A negative number means that there is none. The empty string still takes up its line in the
  // old GUI form, so the file stays on the fourth line.
  const std::string number = sequence_number >= 0 ? std::to_string(sequence_number) : "";

  ui_msg(level_string(level), text, number, location);
}

void ui_message_handlert::ui_msg(const std::string &type, const std::string &msg1,
                                 const std::string &msg2, const locationt &location)
{
  if(mode == UI_OLD_GUI)
    old_gui_msg(type, msg1, msg2, location);
  else
    xml_ui_msg(type, msg1, msg2, location);
}

void ui_message_handlert::old_gui_msg(const std::string &type, const std::string &msg1,
                                      const std::string &msg2, const locationt &location)
{
  std::cout << type << std::endl;
  std::cout << msg1 << std::endl;
  std::cout << msg2 << std::endl;
  std::cout << location.get_file() << std::endl;
  std::cout << location.get_line() << std::endl;
  std::cout << location.get_column() << std::endl;
}

void ui_message_handlert::xml_ui_msg(const std::string &type, const std::string &msg1,
                                     const std::string &, const locationt &location)
{
  xmlt xml;
  xml.name = "message";

  // Without a file name there is no location element, even if a line is known.
  if(location.is_not_nil() && !location.get_file().empty())
  {
    xmlt &l = xml.new_element("location");
    convert(location, l);
  }

  xml.new_element("text").data = xmlt::escape(msg1);
  xml.set_attribute("type", xmlt::escape_attribute(type));

  xml.output(std::cout, 0);
  std::cout << std::endl;
}
