// The skeleton of a command-line program. The command line is parsed once,
// when the program object is built, with the framework's options "?hb:(help)"
// in front of the program's own; `main` then answers a command line that
// does not parse with "Usage error!" and the help (exit code 64), the help
// options with the help (exit code 0), and otherwise installs the
// termination catcher and returns what `doit` returns.
#ifndef QUORVEL_UTIL_PARSEOPTIONS_H
#define QUORVEL_UTIL_PARSEOPTIONS_H

#include <util/cmdline.h>

#include <string>

class parseoptions_baset
{
public:
  parseoptions_baset(const std::string &optstring, int argc, const char *const *argv);

  // Prints nothing; a program overrides it with its help text.
  virtual void help();
  // "Usage error!" and an empty line on the standard error stream, then
  // the help.
  virtual void usage_error();
  // The program's work; the result is the exit code.
  virtual int doit() = 0;
  virtual int main();

  virtual ~parseoptions_baset() = default;

  cmdlinet cmdline;
  bool parse_failed;
};

#endif
