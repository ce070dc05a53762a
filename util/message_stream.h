// A message client for components that compose their reports piece by
// piece: the text of the next message is written into `message_text`, the
// location is attached with `err_location`, and `error` reports it. Each
// report carries a running sequence number; an error sets `error_flag`,
// which is never cleared. Reports go straight to the handler whatever the
// verbosity. The stream also turns a tool's output into located messages
// (`error_parse`), reading "file F line L ...: text" and "file:line: text"
// lines. Expressions and types in messages print through the virtual
// `to_string`, by default as s-expressions.
#ifndef QUORVEL_UTIL_MESSAGE_STREAM_H
#define QUORVEL_UTIL_MESSAGE_STREAM_H

#include <sstream>
#include <string>

#include <util/expr.h>
#include <util/location.h>
#include <util/message.h>
#include <util/type.h>

class message_streamt : public message_clientt
{
public:
  explicit message_streamt(message_handlert &handler);

  virtual std::string to_string(const exprt &expr) { return expr.to_string(); }
  virtual std::string to_string(const typet &type) { return type.to_string(); }

  // Reports the collected text as an error (nothing when it is empty) and
  // empties the text; the sequence number advances in every case.
  void error();

  // Reports a text at a level; levels 0 and 1 set the error flag.
  void send_msg(unsigned level, const std::string &text);

  void err_location(const exprt &expr) { saved_location = expr.find_location(); }

  // Reports every line of a tool's output; a last line without a line end
  // is reported too.
  void error_parse(unsigned level, const std::string &output);

  // Reports one line of a tool's output with the location read from it.
  void error_parse_line(unsigned level, const std::string &line);

  std::ostringstream message_text;
  bool error_flag;
  locationt saved_location;
  unsigned sequence_number;
};

#endif
