#include <quorvel/checker_call.h>

#include <quorvel/bound_search.h>
#include <quorvel/cmdline_options.h>
#include <quorvel/instrumenter_choice.h>
#include <quorvel/quorvel_instrumenter.h>
#include <quorvel/spawn_checker.h>

#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <util/expr.h>
#include <util/rational_tools.h>
#include <util/replace_file.h>
#include <util/str_getline.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

namespace
{
const char checker_program[] = "fendra";
const char value_prefix[] = "__quorvel::mass: ";
const char separator[] =
  "------------------------------------------------------------------------";

// The last line of a text that holds more than blanks, without its line
// end and carriage returns.
std::string last_line(const std::string &text)
{
  std::istringstream in(text);
  std::string line, last;
  while(str_getline(in, line))
    if(line.find_first_not_of(" \t") != std::string::npos)
      last = line;
  return last;
}

std::string rational_text(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

// Digits from `i` on; true when there was at least one.
bool skip_digits(const std::string &text, std::size_t &i)
{
  const std::size_t start = i;
  while(i < text.size() && text[i] >= '0' && text[i] <= '9')
    ++i;
  return i > start;
}

// A leading '-', then digits with an optional "/d" (d digits, optionally
// negative) or ".f" (digits on at least one side). The constant reader is
// laxer (it takes "", "-" and "1.-5"), which an option value must not be.
bool is_rational_text(const std::string &text)
{
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const bool integer_digits = skip_digits(text, i);
  if(i == text.size())
    return integer_digits;
  if(text[i] == '/')
  {
    ++i;
    if(i < text.size() && text[i] == '-')
      ++i;
    return integer_digits && skip_digits(text, i) && i == text.size();
  }
  if(text[i] != '.')
    return false;
  ++i;
  return (skip_digits(text, i) || integer_digits) && i == text.size();
}
}

bool text_to_rational(const std::string &text, rationalt &value)
{
  if(!is_rational_text(text))
    return true;
  exprt constant("constant");
  constant.set("value", text);
  return to_rational(constant, value);
}

std::vector<std::string> checker_arguments(const cmdlinet &cmdline, const rationalt &bound,
                                           const std::string &input)
{
  std::vector<std::string> arguments{checker_program,    "--no-bounds-check",
                                     "--no-pointer-check", "--no-div-by-zero-check",
                                     "--interpolator",   "quorvel",
                                     "--checker"};

  const char *checker = cmdline.getval("checker");
  arguments.push_back(checker != nullptr ? checker : "quorvel");

  if(!cmdline.isset("no-heuristics"))
    arguments.insert(arguments.end(), {"--worklist", "quorvel", "--heuristics", "quorvel"});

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
    if(line == "VERIFICATION SUCCESSFUL")
    {
      out << separator << '\n';
      report.successful = true;
    }
    else if(line == "VERIFICATION FAILED")
    {
      out << separator << '\n';
      report.failed = true;
    }
    else if(line.compare(0, prefix.size(), prefix) == 0)
    {
      if(!text_to_rational(line.substr(prefix.size()), value))
        report.has_value = true;
    }

    // Nothing before the first verdict is echoed.
    if(report.successful || report.failed)
      out << '[' << calls << "] " << line << '\n';
  }

  return report;
}

bool cmdline_optionst::read_goto_binary(goto_functionst &functions)
{
  return ::read_goto_binary(input(), context, functions, stream_message_handler);
}

bool cmdline_optionst::write_goto_binary(goto_functionst &functions)
{
  const std::string file_name = input() + ".i";

  // Written whole or not at all: a full disk leaves the previous file, and
  // a link in its place is replaced, never followed.
  file_replacert file(file_name);
  if(!file.started())
  {
    print(1, "Failed to write to `" + file_name + "'");
    return true;
  }

  try
  {
    if(::write_goto_binary(file.stream(), context, functions, 2))
      return true;
  }
  catch(const goto_binary_too_larget &refusal)
  {
    print(1, refusal.text, -1, refusal.location);
    return true;
  }

  if(file.commit())
  {
    if(file.failed_step() == file_replacert::stept::RENAME)
      print(1, "Failed to write to `" + file_name + "'");
    return true;
  }

  return false;
}

bool cmdline_optionst::check_goto_binary(rationalt bound, bool &tighter, rationalt &value)
{
  tighter = false;
  goto_functionst functions;

  // An input that does not read would otherwise be instrumented empty or
  // half read; the reader has said why.
  if(read_goto_binary(functions))
  {
    // A C file given by mistake: say where a goto binary comes from.
    std::error_code error;
    if(std::filesystem::is_regular_file(input(), error) && !is_goto_binary(input()))
      print(1, "quorvel reads a goto binary; quorvel-compile makes one from C files");
    throw std::string("Could not read goto-binary");
  }

  print(6, "instrumenting goto-program `" + input() + "' with bound " + rational_text(bound));

  {
    const std::string name = instrumenter_name(cmdline, bound);
    std::unique_ptr<quorvel_instrumentert> instrumenter =
      make_instrumenter(name, cmdline, context, stream_message_handler, functions);

    if(instrumenter == nullptr)
    {
      const char *given = cmdline.getval("instrumenter");
      print(1, "unknown instrumenter: '" + std::string(given != nullptr ? given : name) + "'");
      std::exit(1);
    }

    if(instrumenter->instrument(bound))
    {
      print(1, "instrumentation failed");
      throw std::string("Could not instrument goto-binary");
    }
  }

  if(write_goto_binary(functions))
  {
    print(1, "error writing `" + input() + ".i'");
    throw std::string("Could not write instrumented goto-binary");
  }

  const std::vector<std::string> arguments = checker_arguments(cmdline, bound, input());
  const std::string output_file = input() + ".i.fendraout";
  const std::string command = checker_command_text(arguments, output_file);
  const std::string undecided = "Could not decide safety check (\"" + command + "\")";

  std::cout << "fendra command: " << command << std::endl;

  const spawn_resultt run = spawn_checker(arguments);

  if(run.status == spawn_resultt::statust::NOT_STARTED)
  {
    print(1, "could not start fendra: " + std::string(std::strerror(run.error_number)));
    throw undecided;
  }

  {
    file_replacert report_file(output_file);
    if(report_file.started())
      report_file.stream() << run.output;
    if(!report_file.started() || report_file.commit())
    {
      print(1, "could not write fendra's report `" + output_file +
                 "': " + report_file.error_text());
      throw std::string("Could not write fendra's report");
    }
  }

  std::istringstream in(run.output);
  const checker_reportt report = read_checker_report(in, safety_checker_calls, std::cout, value);

  // A checker that was killed may have stopped half way through its
  // report, and a report with both verdicts says nothing.
  if(run.status == spawn_resultt::statust::SIGNALLED || !report.decided())
  {
    std::cout << std::flush;
    print(1, "Unexpected result from fendra");

    // Why, as far as the tool can tell: the checker's own last line when
    // it gave no verdict.
    if(run.status == spawn_resultt::statust::SIGNALLED)
      print(1, "fendra was ended by signal " + std::to_string(run.signal_number));
    else if(!report.successful && !report.failed)
    {
      const std::string reason = last_line(run.output);
      if(!reason.empty())
        print(1, "[" + std::to_string(safety_checker_calls) + "] " + reason);
      else
        print(1, "fendra wrote no report (exit status " + std::to_string(run.exit_status) + ")");
    }
    throw undecided;
  }

  std::cout << separator << std::endl;

  const std::string contradiction =
    answer_contradiction(report.successful, bound, report.has_value, value);
  if(!contradiction.empty())
    throw contradiction;

  if(report.successful)
  {
    if(report.has_value && value < bound)
      tighter = true;
    return true;
  }

  if(report.has_value && value > bound)
    tighter = true;
  return false;
}
