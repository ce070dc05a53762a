/*
 * Builds a table of option records from the option string, then matches the process arguments
 * against it. `parse` empties the old state, has `parse_option_string` fill the table, then marks
 * records and stores values as it walks. The queries go through `getoptnr` to find a record and
 * read what `parse` left there.
 */
#include <util/cmdline.h>

#include <util/invariant.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

void cmdlinet::clear()
{
  declared_options.clear();
  arguments.clear();
}

int cmdlinet::getoptnr(char c) const
{
  // `is_long` keeps the two kinds apart: an option declared as "h" is not found under the long
  // name "h", nor the reverse.
  for(std::size_t i = 0; i < declared_options.size(); i++)
    if(!declared_options[i].is_long && declared_options[i].short_char == c)
      return static_cast<int>(i);
  return -1;
}

int cmdlinet::getoptnr(const char *name) const
{
  for(std::size_t i = 0; i < declared_options.size(); i++)
    if(declared_options[i].is_long && declared_options[i].long_name == name)
      return static_cast<int>(i);
  return -1;
}

bool cmdlinet::isset(char c) const
{
  int i = getoptnr(c);
  return i >= 0 && declared_options[i].given;
}

bool cmdlinet::isset(const char *name) const
{
  int i = getoptnr(name);
  return i >= 0 && declared_options[i].given;
}

const char *cmdlinet::getval(char c) const
{
  int i = getoptnr(c);
  if(i < 0 || declared_options[i].values.empty())
    return nullptr;
  return declared_options[i].values.front().c_str();
}

const char *cmdlinet::getval(const char *name) const
{
  int i = getoptnr(name);
  if(i < 0 || declared_options[i].values.empty())
    return nullptr;
  return declared_options[i].values.front().c_str();
}

const std::list<std::string> &cmdlinet::get_values(char c) const
{
  int i = getoptnr(c);
  // Without this check, -1 would become an index far outside the vector.
  QUORVEL_ASSERT(i>=0);
  return declared_options[i].values;
}

const std::list<std::string> &cmdlinet::get_values(const char *name) const
{
  int i = getoptnr(name);
  QUORVEL_ASSERT(i>=0);
  return declared_options[i].values;
}

void cmdlinet::parse_option_string(const char *option_string)
{
  const char *p = option_string;
  while(*p != 0)
  {
    optiont option;

    // The ':' after an option is consumed with it below, so one met here opens the string or
    // follows another ':', as in "a::".
    if(*p == ':')
    {
      // A fault of the program, not of its user.
      std::fputs("cmdlinet::parse: Invalid option string\n", stderr);
      std::abort();
    }

    if(*p == '(')
    {
      option.is_long = true;
      p++;
      while(*p != 0 && *p != ')')
        option.long_name += *p++;
      if(*p == ')')
        p++;
    }
    else
      option.short_char = *p++;

    if(*p == ':')
    {
      option.takes_value = true;
      p++;
    }

    declared_options.push_back(std::move(option));
  }
}

bool cmdlinet::parse(int argc, const char *const *argv, const char *option_string)
{
  clear();
  parse_option_string(option_string);

  for(int i = 1; i < argc; i++)
  {
    const char *arg = argv[i];

    if(arg[0] != '-')
    {
      arguments.push_back(arg);
      continue;
    }

    int optnr;
    const char *attached = nullptr; // characters after a short option
    if(arg[1] == '-')
      optnr = getoptnr(arg + 2);
    else
    {
      // "-" alone asks for the short option NUL, which nothing declares.
      optnr = arg[1] == 0 ? -1 : getoptnr(arg[1]);
      if(arg[1] != 0)
        attached = arg + 2;
    }

    if(optnr < 0)
      return true;

    optiont &option = declared_options[optnr];
    // Set before the value is looked for, so an option that fails for lack of one still counts as
    // given.
    option.given = true;

    if(!option.takes_value)
      continue;

    // With "D:" declared, "-DX=1" stores "X=1" here, while a bare "-D" takes the next argument
    // below.
    if(attached != nullptr && *attached != 0)
    {
      option.values.push_back(attached);
      continue;
    }

    if(i + 1 >= argc || argv[i + 1][0] == '-')
      return true;

    // Advancing `i` keeps the loop from reading the value again as a positional argument.
    option.values.push_back(argv[++i]);
  }

  return false;
}
