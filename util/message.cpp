/*
 * Formats located messages and filters by level. The client decides whether a message passes; the
 * handler's located print then folds the location into the text and ends in the two-argument
 * print, the one a concrete handler has to supply.
 */
#include <util/message.h>

#include <ostream>

std::string located_message(const std::string &message, const locationt &location)
{
  std::string prefix;

  const struct
  {
    const char *label;
    // A reference, not a copy, so the table must not outlive `location`.
    const irep_idt &value;
  } parts[] = {
    {"file ", location.get_file()},
    {"line ", location.get_line()},
    {"column ", location.get_column()},
    {"function ", location.get_function()},
  };

  for(const auto &part : parts)
  {
    if(part.value.empty())
      continue;
    if(!prefix.empty())
      prefix += ' ';
    prefix += part.label;
    prefix += part.value.as_string();
  }

  if(!prefix.empty())
    prefix += ": ";

  return prefix + message;
}

void message_handlert::print(unsigned level, const std::string &message, int,
                             const locationt &location)
{
  print(level, located_message(message, location));
}

void messaget::print(unsigned level, const std::string &message)
{
  // The bound is inclusive: with verbosity 6, level 6 passes and level 8 is dropped.
  if(message_handler != nullptr && verbosity >= level)
    message_handler->print(level, message);
}

void messaget::print(unsigned level, const std::string &message, int sequence_number,
                     const locationt &location)
{
  if(message_handler != nullptr && verbosity >= level)
    message_handler->print(level, message, sequence_number, location);
}

void stream_message_handlert::print(unsigned, const std::string &message)
{
  out << message << std::endl;
}
