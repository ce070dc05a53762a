#include <ansi-c/preprocessor_command.h>

#include <util/child_process.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A command learnt from a listing, and where the input file's name sits in
// it, so another input with the same options takes its places.
struct learntt
{
  std::vector<std::string> options; // the driver's arguments but the input
  std::string search_path;          // PATH when it was learnt
  std::vector<std::string> command;
  std::string input;
  std::size_t input_index = 0;
  // The argument that names the input's base name for auxiliary output;
  // 0 when there is none.
  std::size_t base_index = 0;
};

std::string base_name(const std::string &path)
{
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string extension(const std::string &path)
{
  const std::string base = base_name(path);
  const std::string::size_type dot = base.rfind('.');
  return dot == std::string::npos ? std::string() : base.substr(dot);
}

std::string search_path()
{
  const char *path = std::getenv("PATH");
  return path == nullptr ? std::string() : std::string(path);
}

// The values the driver's -D and -I options give, which the command must
// pass on unchanged: a listing read wrongly loses or splits one of them.
bool keeps_option_values(const std::vector<std::string> &driver,
                         const std::vector<std::string> &command)
{
  auto present = [&](const std::string &value) {
    return std::find(command.begin(), command.end(), value) != command.end();
  };
  for(std::size_t i = 1; i + 1 < driver.size(); i++)
  {
    const std::string &a = driver[i];
    if(a.size() < 2 || a[0] != '-' || (a[1] != 'D' && a[1] != 'I'))
      continue;
    const std::string value = a.size() > 2 ? a.substr(2) : driver[i + 1];
    if(!present(value))
      return false;
  }
  return true;
}

// The driver lists the variables it puts into its programs' environment.
// These do not change what the compiler proper does with -E; another one
// (a prefix for a relocated installation, say) might, and then the program
// is not started without the driver.
bool sets_only_known_variables(const std::string &listing)
{
  static const char *const known[] = {"COLLECT_GCC",       "COLLECT_GCC_OPTIONS",
                                      "COLLECT_LTO_WRAPPER", "COMPILER_PATH",
                                      "LIBRARY_PATH",      "OFFLOAD_TARGET_NAMES",
                                      "OFFLOAD_TARGET_DEFAULT"};
  std::size_t start = 0;
  while(start < listing.size())
  {
    std::size_t end = listing.find('\n', start);
    if(end == std::string::npos)
      end = listing.size();
    const std::string line = listing.substr(start, end - start);
    start = end + 1;

    const std::string::size_type equals = line.find('=');
    if(equals == std::string::npos || equals == 0)
      continue;
    const std::string name = line.substr(0, equals);
    const bool is_variable = std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if(is_variable && std::find(std::begin(known), std::end(known), name) == std::end(known))
      return false;
  }
  return true;
}

// The dry run's listing; empty when the driver could not say.
std::string dry_run(const std::vector<std::string> &driver, const std::string &scratch)
{
  std::vector<std::string> arguments = driver;
  arguments.insert(arguments.begin() + 1, "-###");

  file_descriptort listing_fd(
    open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if(listing_fd.fd < 0)
    return std::string();

  child_processt child;
  if(child.start(arguments, listing_fd.fd) != 0)
    return std::string();
  listing_fd.reset();

  // A dry run writes nothing to its standard output; a driver that does
  // fails on the closed pipe, and its listing is not used.
  child.close_output();

  int status = 0;
  if(!child.wait(status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::string();

  std::ifstream file(scratch, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Learns the command for `driver` from a dry run; false when the listing
// cannot be trusted.
bool learn(const std::vector<std::string> &driver, const std::string &scratch, learntt &learnt)
{
  const std::string listing = dry_run(driver, scratch);
  if(!sets_only_known_variables(listing))
    return false;
  const std::vector<std::vector<std::string>> commands = parse_driver_listing(listing);
  if(commands.size() != 1 || commands[0].empty() || commands[0][0].empty() ||
     commands[0][0][0] != '/')
    return false;

  const std::vector<std::string> &command = commands[0];
  const std::string &input = driver.back();

  // The input's base name for auxiliary output, which a later input must
  // rename; a value that is not the base name is not understood.
  std::size_t base_index = 0;
  for(std::size_t i = 1; i + 1 < command.size(); i++)
    if(command[i] == "-dumpbase")
    {
      if(base_index != 0 || command[i + 1] != base_name(input))
        return false;
      base_index = i + 1;
    }

  std::size_t input_index = 0;
  for(std::size_t i = 1; i < command.size(); i++)
    if(i != base_index && command[i] == input)
    {
      if(input_index != 0)
        return false;
      input_index = i;
    }
  if(input_index == 0 || !keeps_option_values(driver, command))
    return false;

  learnt.options.assign(driver.begin(), driver.end() - 1);
  learnt.search_path = search_path();
  learnt.command = command;
  learnt.input = input;
  learnt.input_index = input_index;
  learnt.base_index = base_index;
  return true;
}

learntt &last_learnt()
{
  static learntt learnt;
  return learnt;
}
}

std::vector<std::vector<std::string>> parse_driver_listing(const std::string &listing)
{
  std::vector<std::vector<std::string>> commands;
  std::size_t i = 0;
  const std::size_t n = listing.size();
  while(i < n)
  {
    if(listing[i] != ' ')
    {
      // Not a command: skip the line.
      const std::size_t end = listing.find('\n', i);
      i = end == std::string::npos ? n : end + 1;
      continue;
    }

    std::vector<std::string> command;
    while(i < n && listing[i] != '\n')
    {
      if(listing[i] == ' ')
      {
        i++;
        continue;
      }
      std::string argument;
      while(i < n && listing[i] != ' ' && listing[i] != '\n')
      {
        if(listing[i] != '"')
        {
          argument += listing[i++];
          continue;
        }
        for(i++; i < n && listing[i] != '"'; i++)
        {
          if(listing[i] == '\\' && i + 1 < n)
            i++;
          argument += listing[i];
        }
        if(i == n)
          return {}; // an unterminated quote: nothing is trusted
        i++;
      }
      command.push_back(argument);
    }
    commands.push_back(command);
    i++;
  }
  return commands;
}

std::vector<std::string> preprocessor_command(const std::vector<std::string> &driver,
                                              const std::string &scratch)
{
  if(driver.size() < 2)
    return {};

  learntt &learnt = last_learnt();
  const std::string &input = driver.back();
  const bool same_options = !learnt.command.empty() && learnt.search_path == search_path() &&
                            extension(learnt.input) == extension(input) &&
                            std::equal(learnt.options.begin(), learnt.options.end(),
                                       driver.begin(), driver.end() - 1);
  if(!same_options)
  {
    learnt = learntt();
    if(!learn(driver, scratch, learnt))
    {
      learnt = learntt();
      return {};
    }
  }

  std::vector<std::string> command = learnt.command;
  command[learnt.input_index] = input;
  if(learnt.base_index != 0)
    command[learnt.base_index] = base_name(input);
  return command;
}
