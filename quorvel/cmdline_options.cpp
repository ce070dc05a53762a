#include <quorvel/cmdline_options.h>

#include <quorvel/bound_search.h>
#include <quorvel/checker_call.h>
#include <quorvel/instrumenter_choice.h>
#include <quorvel/loop_instrumenter.h>
#include <quorvel/quorvel_instrumenter.h>
#include <quorvel/spawn_checker.h>

#include <ansi-c/ansi_c_language.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <language/mode.h>
#include <util/cmdline.h>
#include <util/config.h>
#include <util/irep_language.h>
#include <util/rational_tools.h>
#include <util/replace_file.h>
#include <util/version.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

cmdline_optionst::cmdline_optionst(int argc, const char *const *argv)
  : parseoptions_baset(QUORVEL_OPTIONS, argc, argv),
    language_uit("quorvel", cmdline),
    stream_message_handler(std::cout)
{
  set_message_handler(stream_message_handler);
}

// The texts of usage() and help() are fixed word for word, and so are the
// summaries of the search and the --check answer below: users and scripts
// read them. The checker's command line is fixed in checker_call.cpp.
void cmdline_optionst::usage()
{
  std::cout << "usage: quorvel [options] <goto-binary>\n"
               "\n"
               "e.g.   quorvel --ndet-model full tftp --check 8/11\n"
               "       quorvel --ndet-model none --no-pointer-checks test --error 1/100\n";
}

void cmdline_optionst::help()
{
  usage();
  std::cout << "\n"
               "Option:                      Purpose:\n"
               "\n"
               " --help, -h, -?               show help\n"
               " --ndet-model arg             uif, partial, record\n"
               " --no-pointer-checks          do not do pointer check\n"
               " --version                    show quorvel version\n"
               " --check arg                  check whether arg is a lower or an upper bound\n"
               " --error arg                  allowed error in result (=1/10)\n"
               " --absolute                   use absolute rather than relative error\n"
               " --no-heuristics              don't use fendra's quorvel heuristics\n"
               "By default quorvel will try and find increasingly tight intervals [l,u] on \n"
               "the maximum probability of reaching the target until:\n"
               "\n"
               "  (u-l)/l <= error \n"
               "  (u-l)   <= error     (if argument \"--absolute\" is used)\n"
               "\n"
            << std::flush;
}

bool cmdline_optionst::option_rational(const char *option, rationalt &value)
{
  const std::string text = cmdline.getval(option);
  if(text_to_rational(text, value))
  {
    print(1, "error converting `" + text + "' to rational value");
    return true;
  }
  return false;
}

std::string failure_text(std::exception_ptr failure)
{
  try
  {
    std::rethrow_exception(failure);
  }
  catch(const std::string &text)
  {
    return text;
  }
  catch(const char *text)
  {
    return text;
  }
  catch(int)
  {
    // The thrower has printed its error already.
    return std::string();
  }
  catch(const std::exception &exception)
  {
    return exception.what();
  }
}

bool cmdline_optionst::files_refused()
{
  // The longest name written beside the input; refused now rather than
  // after the first instrumentation.
  const std::string report_file = input() + ".i.fendraout";
  if(!replacement_name_fits(report_file))
  {
    print(1, "the name of `" + report_file + "', which quorvel writes beside `" + input() +
               "', is too long");
    return true;
  }

  // Only a file that an earlier run may have written is replaced: anything
  // else by that name (a C source preprocessed to "X.i", say) is someone's.
  const std::string program_file = input() + ".i";
  std::error_code error;
  if(std::filesystem::is_regular_file(std::filesystem::symlink_status(program_file, error)) &&
     !is_goto_binary(program_file))
  {
    print(1, "`" + program_file +
               "' is not a goto binary; quorvel writes the instrumented program there and "
               "will not replace it");
    return true;
  }
  return false;
}

int cmdline_optionst::doit()
{
  timer.start();

  if(cmdline.isset("version"))
  {
    print(1, std::string("version ") + quorvel_version);
    return 0;
  }

  if(cmdline.arguments.size() != 1)
  {
    usage_error();
    return 64;
  }

  if(files_refused())
    return 64;

  // An unknown model of nondeterminism is a mistake on the command line, not
  // something to replace by the default.
  if(const char *model = cmdline.getval("ndet-model"))
  {
    if(!loop_instrumentert::is_ndet_model(model))
    {
      print(1, loop_instrumentert::ndet_model_error(model));
      return 64;
    }
  }

  // Expressions print as C; the tree form stays behind it for symbols of
  // other modes.
  if(languages.empty())
  {
    register_language(new_ansi_c_language);
    register_language(new_intrep_language);
  }

  // The default data model, before the program is read: the printer and
  // the analyses read type widths from it.
  config.set(cmdlinet());

  safety_checker_calls = 0;

  if(cmdline.isset("check"))
    return check_one_bound();

  return search_bounds();
}

void cmdline_optionst::print_bounds(std::ostream &out, rationalt lower, rationalt upper)
{
  write_bounds(out, lower, upper);
}

int cmdline_optionst::check_one_bound()
{
  rationalt b;
  if(option_rational("check", b))
    return 64;

  try
  {
    bool tighter = false;
    rationalt v = 0;
    const bool upper = check_goto_binary(b, tighter, v);

    // A probability lies in [0, 1].
    const std::string contradiction =
      interval_contradiction(upper, b, tighter, v, rationalt(0), rationalt(1));
    if(!contradiction.empty())
      throw contradiction;

    std::cout << b << (upper ? " is an upper bound" : " is a lower bound");
    if(tighter)
      std::cout << " (and so is " << v << ")";
    std::cout << std::endl;
  }
  catch(...)
  {
    const std::string text = failure_text(std::current_exception());
    if(!text.empty())
      print(1, text);
    return 65;
  }

  return 0;
}

int cmdline_optionst::search_bounds()
{
  rationalt l = 0, u = 1, e(1, 10);

  if(cmdline.isset("error"))
  {
    if(option_rational("error", e))
      return 64;

    // Without a positive allowed error the search would never stop.
    if(e <= rationalt(0))
    {
      print(1, "allowed error `" + std::string(cmdline.getval("error")) + "' must be positive");
      return 64;
    }
  }

  const bool absolute = cmdline.isset("absolute");
  const bool templates = cmdline.isset("templates");

  try
  {
    for(bool first = true;; first = false)
    {
      const rationalt b = first && templates ? rationalt(1) : (u + l) / rationalt(2);

      ++safety_checker_calls;

      bool tighter = false;
      rationalt v = 0;
      const bool upper = check_goto_binary(b, tighter, v);

      // An answer that contradicts an earlier one shows that one of them is
      // wrong, and nothing says which: the search cannot go on.
      const std::string contradiction = interval_contradiction(upper, b, tighter, v, l, u);
      if(!contradiction.empty())
        throw contradiction;

      narrow_bounds(upper, b, tighter, v, l, u);

      std::ostringstream message;
      if(upper)
        message << "new upper bound: " << u;
      else
        message << "new lower bound: " << l;
      print(8, message.str());

      if(error_met(l, u, e, absolute))
        break;
    }
  }
  catch(...)
  {
    const std::string text = failure_text(std::current_exception());

    timer.stop();

    std::ostringstream summary;
    summary << "\nVERIFICATION FAILED\n";
    print_bounds(summary, l, u);
    summary << "  safety_checker_calls : " << safety_checker_calls << '\n';
    print(4, summary.str());

    if(!text.empty())
      print(1, text);
    return 65;
  }

  timer.stop();

  if(!absolute && l != u && no_positive_lower_bound(l, u, e))
    print(4, "no positive lower bound was found");

  std::ostringstream summary;
  summary << "\nVERIFICATION SUCCESSFUL\n";
  print_bounds(summary, l, u);
  summary << "  safety_checker_calls : " << safety_checker_calls << '\n';
  summary << "  total_quorvel_time   : " << timer << '\n';
  print(4, summary.str());

  return 0;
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

  std::cout << report_separator << std::endl;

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
