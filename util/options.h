// A small table of named option values that a component fills and hands to
// the passes it runs. Every value is stored as text; Boolean options are
// stored as "1" and "0" and read back as integers, so any non-zero number
// counts as true.
#ifndef QUORVEL_UTIL_OPTIONS_H
#define QUORVEL_UTIL_OPTIONS_H

#include <map>
#include <string>

class optionst
{
public:
  typedef std::map<std::string, std::string> value_mapt;

  // The stored text, or the empty text when the name has none.
  virtual const std::string get_option(const std::string &name) const;
  // The stored text read as a base-10 integer (as strtol reads it): true
  // when not 0. A name without a value is false.
  virtual bool get_bool_option(const std::string &name) const;

  virtual void set_option(const std::string &name, bool value);
  virtual void set_option(const std::string &name, const char *value);
  virtual void set_option(const std::string &name, int value);
  virtual void set_option(const std::string &name, const std::string &value);

  virtual ~optionst() = default;

  value_mapt value_map;
};

#endif
