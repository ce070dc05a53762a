// The base of a type checker: a message stream with one operation,
// `typecheck`, and an entry point that runs it and turns every error thrown
// out of it into an error message. A thrown int means the text stands in
// `message_text` (or was reported already); a thrown C string or standard
// string is the text itself.
#ifndef QUORVEL_UTIL_TYPECHECK_H
#define QUORVEL_UTIL_TYPECHECK_H

#include <util/message_stream.h>

class typecheckt : public message_streamt
{
public:
  explicit typecheckt(message_handlert &handler) : message_streamt(handler) {}

  virtual void typecheck() = 0;

  // True when an error was reported, during this call or before it.
  virtual bool typecheck_main();

  ~typecheckt() override = default;
};

#endif
