/*
 * Builds the checker's command line as a vector of words, renders that vector as text, and parses
 * what the checker printed. The caller launches the checker with the vector and shows the text, so
 * both describe the same run. The captured output then goes through read_checker_report for
 * verdict flags and a value, with last_line as the fallback when neither verdict appears.
 */
#include <quorvel/checker_call.h>

#include <quorvel/instrumenter_choice.h>

#include <util/rational_tools.h>
#include <util/str_getline.h>

#include <sstream>

namespace
{
const char checker_program[] = "fendra";
const char value_prefix[] = "__quorvel::mass: ";
}

std::string last_line(const std::string &text)
{
  std::istringstream in(text);
  std::string line, last;
  while(str_getline(in, line))
    if(line.find_first_not_of(" \t") != std::string::npos)
      last = line;
  return last;
}

std::vector<std::string> checker_arguments(const cmdlinet &cmdline, const rationalt &bound,
                                           const std::string &input)
{
  // The list ends with "--checker" because the next push supplies its value; a word put between
  // them would be taken as that value.
  std::vector<std::string> arguments{checker_program,    "--no-bounds-check",
                                     "--no-pointer-check", "--no-div-by-zero-check",
                                     "--interpolator",   "quorvel",
                                     "--checker"};

  const char *checker = cmdline.getval("checker");
  arguments.push_back(checker != nullptr ? checker : "quorvel");

  if(!cmdline.isset("no-heuristics"))
    arguments.insert(arguments.end(), {"--worklist", "quorvel", "--heuristics", "quorvel"});

  // The only use of `bound` here: the candidate reaches the checker inside the instrumented
  // program, and the "bound" option forwarded below is a separate user setting.
  if(is_templates_check(cmdline, bound))
    arguments.push_back("--templates");

  if(cmdline.isset("log"))
  {
    arguments.push_back("--log");
    arguments.push_back(input + ".dot");
  }

  const char *threshold = cmdline.getval("path-length-threshold");
  arguments.push_back("--path-length-threshold");
  arguments.push_back(threshold != nullptr ? threshold : "1");

  for(const char *option : {"force-cover", "no-path-slicing", "bound"})
  {
    const char *value = cmdline.getval(option);
    if(value != nullptr)
    {
      arguments.push_back(std::string("--") + option);
      arguments.push_back(value);
    }
  }

  arguments.push_back(input + ".i");
  return arguments;
}

std::string checker_command_text(const std::vector<std::string> &arguments,
                                 const std::string &output_file)
{
  std::string text;
  for(const std::string &argument : arguments)
  {
    if(!text.empty())
      text += ' ';
    text += argument;
  }
  return text + " > " + output_file;
}

checker_reportt read_checker_report(std::istream &in, int calls, std::ostream &out,
                                    rationalt &value)
{
  checker_reportt report;
  const std::string prefix = value_prefix;

  std::string line;
  while(str_getline(in, line))
  {
    // The whole line must match. The flag is set before the echo below, so the verdict line is
    // echoed too, as "[3] VERIFICATION FAILED" when calls is 3.
    if(line == "VERIFICATION SUCCESSFUL")
    {
      out << report_separator << '\n';
      report.successful = true;
    }
    else if(line == "VERIFICATION FAILED")
    {
      out << report_separator << '\n';
      report.failed = true;
    }
    else if(line.compare(0, prefix.size(), prefix) == 0)
    {
      // text_to_rational returns true on failure, hence the negation.
      if(!text_to_rational(line.substr(prefix.size()), value))
        report.has_value = true;
    }

    // Nothing before the first verdict is echoed.
    if(report.successful || report.failed)
      out << '[' << calls << "] " << line << '\n';
  }

  return report;
}
