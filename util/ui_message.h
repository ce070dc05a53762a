// The message handler for programs that may be driven by another program.
// Its mode is fixed when it is built:
//   UI_PLAIN   - plain lines: errors on standard error, the rest on standard
//                output, located messages with the location prefix;
//   UI_OLD_GUI - six lines per message on standard output: the level string,
//                the text, the sequence number, the file, the line, the column;
//   UI_XML     - one "message" element per message on standard output,
//                inside a root element opened when the handler is built and
//                closed when it is destroyed.
#ifndef QUORVEL_UTIL_UI_MESSAGE_H
#define QUORVEL_UTIL_UI_MESSAGE_H

#include <string>

#include <util/message.h>

class ui_message_handlert : public message_handlert
{
public:
  enum uit
  {
    UI_PLAIN = 0,
    UI_OLD_GUI = 1,
    UI_XML = 2
  };

  // In UI_XML mode writes the root element's opening and the program name.
  ui_message_handlert(uit _mode, const std::string &program);

  void print(unsigned level, const std::string &message) override;
  void print(unsigned level, const std::string &message, int sequence_number,
             const locationt &location) override;

  // In UI_XML mode writes the root element's closing tag.
  ~ui_message_handlert() override;

  uit get_ui() const { return mode; }

  // "ERROR" for 1, "WARNING" for 2, "STATUS-MESSAGE" for every other level.
  static const char *level_string(unsigned level);

protected:
  virtual void old_gui_msg(const std::string &type, const std::string &msg1,
                           const std::string &msg2, const locationt &location);
  virtual void xml_ui_msg(const std::string &type, const std::string &msg1,
                          const std::string &msg2, const locationt &location);
  virtual void ui_msg(const std::string &type, const std::string &msg1,
                      const std::string &msg2, const locationt &location);

  uit mode;
};

#endif
