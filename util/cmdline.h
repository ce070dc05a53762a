// The parsed command line of a program. The program declares its options in
// one option string ("?hb:(help)": short options are single characters, long
// options are "(name)", a trailing ':' means the option takes a value);
// `parse` walks the process arguments against it, records which options were
// given with every value in command-line order, and keeps every other
// argument as a positional argument. There is no "--name=value" syntax, a
// value never starts with '-', and the first value given is the one `getval`
// answers. Option tables are small: every query is a linear scan.
#ifndef QUORVEL_UTIL_CMDLINE_H
#define QUORVEL_UTIL_CMDLINE_H

#include <list>
#include <string>
#include <vector>

class cmdlinet
{
public:
  // Returns true on failure: an undeclared option, or a value option without
  // a following value (or one whose next argument begins with '-'). What was
  // collected up to the failing argument stays.
  bool parse(int argc, const char *const *argv, const char *option_string);

  void clear();

  bool isset(char c) const;
  bool isset(const char *name) const;

  // The first value given; null when the option is undeclared or has none.
  // The pointer stays valid until the command line is cleared, parsed again
  // or destroyed.
  const char *getval(char c) const;
  const char *getval(const char *name) const;

  // The option must be declared.
  const std::list<std::string> &get_values(char c) const;
  const std::list<std::string> &get_values(const char *name) const;

  // Index of the first record declaring the option, -1 when there is none.
  int getoptnr(char c) const;
  int getoptnr(const char *name) const;

  struct optiont
  {
    bool given = false;
    bool takes_value = false;
    bool is_long = false;
    char short_char = 0;
    std::string long_name;
    std::list<std::string> values;
  };

  std::vector<std::string> arguments;
  std::vector<optiont> declared_options;

private:
  void parse_option_string(const char *option_string);
};

#endif
