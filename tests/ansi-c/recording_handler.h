// A message handler for tests of the C front end: it keeps every message
// with its level and location, in order.
#ifndef QUORVEL_TESTS_ANSI_C_RECORDING_HANDLER_H
#define QUORVEL_TESTS_ANSI_C_RECORDING_HANDLER_H

#include <util/location.h>
#include <util/message.h>

#include <string>
#include <vector>

class recording_handlert : public message_handlert
{
public:
  struct messaget
  {
    unsigned level;
    std::string text;
    locationt location;
  };

  void print(unsigned level, const std::string &text) override
  {
    locationt none;
    none.make_nil();
    messages.push_back({level, text, none});
  }

  void print(unsigned level, const std::string &text, int, const locationt &location) override
  {
    messages.push_back({level, text, location});
  }

  // "level: text" of every message, in order.
  std::vector<std::string> texts() const
  {
    std::vector<std::string> result;
    for(const messaget &m : messages)
      result.push_back(std::to_string(m.level) + ": " + m.text);
    return result;
  }

  std::vector<messaget> messages;
};

#endif
