// Messages with levels. A component reports through a message client that
// holds a verbosity and a pointer to a handler; a message is passed on only
// when the client has a handler and its verbosity is at least the message's
// level (1 error, 2 warning, 6 progress, 8 details; smaller is more
// important). The handler decides where and in which form the text goes.
// A located message is prefixed "file F line L column C function G: ", each
// part only when it is not empty. The client does not own its handler; the
// handler must outlive every client that points to it.
#ifndef QUORVEL_UTIL_MESSAGE_H
#define QUORVEL_UTIL_MESSAGE_H

#include <iosfwd>
#include <string>

#include <util/location.h>

class message_handlert
{
public:
  virtual void print(unsigned level, const std::string &message) = 0;
  // Puts the location prefix in front of the text and passes it on to the
  // two-argument print; the sequence number is not used.
  virtual void print(unsigned level, const std::string &message, int sequence_number,
                     const locationt &location);
  virtual ~message_handlert() = default;
};

// The located text of a message: the location prefix, then the text.
std::string located_message(const std::string &message, const locationt &location);

class message_clientt
{
public:
  message_clientt() = default;
  explicit message_clientt(message_handlert &handler) : message_handler(&handler) {}
  virtual ~message_clientt() = default;

  virtual void set_message_handler(message_handlert &handler) { message_handler = &handler; }
  virtual void set_verbosity(unsigned v) { verbosity = v; }
  virtual unsigned get_verbosity() const { return verbosity; }

  message_handlert *get_message_handler() const { return message_handler; }

protected:
  unsigned verbosity = 10;
  message_handlert *message_handler = nullptr;
};

class messaget : public message_clientt
{
public:
  messaget() = default;
  explicit messaget(message_handlert &handler) : message_clientt(handler) {}

  // An error: print(1, message).
  virtual void print(const std::string &message) { print(1, message); }
  virtual void print(unsigned level, const std::string &message);
  virtual void print(unsigned level, const std::string &message, int sequence_number,
                     const locationt &location);
};

// Writes every message, whatever its level, as one flushed line on a stream.
class stream_message_handlert : public message_handlert
{
public:
  explicit stream_message_handlert(std::ostream &_out) : out(_out) {}

  using message_handlert::print;
  void print(unsigned level, const std::string &message) override;

protected:
  std::ostream &out;
};

#endif
