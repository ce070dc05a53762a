/*
 * Sends messages to the handler with a saved location and a running number. error() takes the text
 * gathered in `message_text`, send_msg takes a given text, and error_parse cuts a block of output
 * into lines, from which error_parse_line reads locations. They share `saved_location`, which
 * error() and send_msg reset to nil once a message has used it. Levels go to the handler without a
 * comparison with the verbosity.
 */
#include <util/message_stream.h>

#include <cctype>

message_streamt::message_streamt(message_handlert &handler)
  : message_clientt(handler), error_flag(false), sequence_number(1)
{
  saved_location.make_nil();
}

void message_streamt::error()
{
  const std::string message = message_text.str();

  if(!message.empty())
  {
    error_flag = true;
    if(message_handler != nullptr)
      message_handler->print(1, message, static_cast<int>(sequence_number), saved_location);
    saved_location.make_nil();
  }

  // clear() resets only the stream's state flags; str() is what empties the text. Reuse needs
  // both.
  message_text.clear();
  message_text.str(std::string());
  sequence_number++;
}

void message_streamt::send_msg(unsigned level, const std::string &text)
{
  if(text.empty())
    return;

  // The flag is set even when there is no handler to print the error.
  if(level <= 1)
    error_flag = true;

  if(message_handler != nullptr)
    message_handler->print(level, text, static_cast<int>(sequence_number), saved_location);

  saved_location.make_nil();
}

void message_streamt::error_parse(unsigned level, const std::string &output)
{
  std::string line;

  // Empty lines are passed on too: "a\n\nb" gives the three lines "a", "" and "b".
  for(const char *p = output.c_str(); *p != 0; p++)
  {
    if(*p == '\n')
    {
      error_parse_line(level, line);
      line.clear();
    }
    else if(*p != '\r')
      line += *p;
  }

  // Output that ends without a line end still has a last line.
  if(!line.empty())
    error_parse_line(level, line);
}

namespace
{
// The attributes read from a line go into a location of their own: the
// saved location may be the nil tree, and a location that has a file is
// not "no location".
locationt &writable_location(locationt &location)
{
  if(location.is_nil())
    location = locationt();
  return location;
}

// `pos` must not exceed the length of `s`, or compare throws; a remainder shorter than `what` just
// does not match.
bool starts_at(const std::string &s, std::size_t pos, const char *what)
{
  return s.compare(pos, std::char_traits<char>::length(what), what) == 0;
}
}

void message_streamt::error_parse_line(unsigned level, const std::string &line)
{
  std::string message = line;

  if(starts_at(line, 0, "file "))
  {
    enum
    {
      FILE_PART,
      LINE_PART,
      COLUMN_PART,
      FUNCTION_PART,
      MESSAGE_PART
    };
    std::string parts[5];
    int current = FILE_PART;
    bool appended = false;
    char last = 0;

    std::size_t pos = 5;
    while(pos < line.size())
    {
      // Once the message has begun, words such as " line " inside it are plain text.
      if(current == MESSAGE_PART)
      {
        parts[MESSAGE_PART] += line[pos++];
        continue;
      }

      if(starts_at(line, pos, " line "))
      {
        pos += 6;
        current = LINE_PART;
      }
      else if(starts_at(line, pos, " column "))
      {
        pos += 8;
        current = COLUMN_PART;
      }
      else if(starts_at(line, pos, " function "))
      {
        pos += 10;
        // The steps 6, 8 and 10 are the lengths of the keywords with their blanks.
        current = FUNCTION_PART;
      }
      else if(starts_at(line, pos, ": ") && !(appended && last == ':'))
      {
        pos++;
        while(pos < line.size() && line[pos] == ' ')
          pos++;
        current = MESSAGE_PART;
      }
      else
      {
        last = line[pos++];
        appended = true;
        parts[current] += last;
      }
    }

    // Without the ": " separator the line is sent whole and the saved location is left as it was.
    if(current == MESSAGE_PART)
    {
      locationt &location = writable_location(saved_location);
      location.set_line(parts[LINE_PART]);
      location.set_file(parts[FILE_PART]);
      location.set_column(parts[COLUMN_PART]);
      message = parts[MESSAGE_PART];
      location.set_function(parts[FUNCTION_PART]);
    }
  }
  else
  {
    // file:line: text
    const std::size_t colon = line.find(':');
    if(colon != std::string::npos)
    {
      std::string digits;
      std::size_t pos = colon + 1;
      // isdigit is undefined for negative values, hence the cast. For "a.c:12: x" the digits are
      // "12" and `pos` stops at the second colon.
      while(pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos])))
        digits += line[pos++];

      if(pos < line.size() && line[pos] == ':')
      {
        locationt &location = writable_location(saved_location);
        location.set_line(digits);
        location.set_file(line.substr(0, colon));
        // This form carries neither attribute, and the location may still hold them from an
        // earlier line.
        location.set_function(irep_idt());
        location.set_column(irep_idt());
      }
    }
  }

  if(message_handler != nullptr)
  {
    message_handler->print(level, message, static_cast<int>(sequence_number), saved_location);
    sequence_number++;
  }
}
