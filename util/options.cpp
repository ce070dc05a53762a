#include <util/options.h>

#include <cstdlib>

const std::string optionst::get_option(const std::string &name) const
{
  value_mapt::const_iterator it = value_map.find(name);
  return it == value_map.end() ? std::string() : it->second;
}

bool optionst::get_bool_option(const std::string &name) const
{
  const std::string value = get_option(name);
  // Cut to 32 bits the way an int conversion of the long result does.
  return static_cast<int>(std::strtol(value.c_str(), nullptr, 10)) != 0;
}

void optionst::set_option(const std::string &name, const std::string &value)
{
  value_map[name] = value;
}

void optionst::set_option(const std::string &name, bool value)
{
  set_option(name, std::string(value ? "1" : "0"));
}

void optionst::set_option(const std::string &name, const char *value)
{
  // A null pointer stores the empty text rather than crashing.
  set_option(name, std::string(value != nullptr ? value : ""));
}

void optionst::set_option(const std::string &name, int value)
{
  set_option(name, std::to_string(value));
}
