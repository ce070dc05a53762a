#include <quorvel/cmdline_options.h>

#include <quorvel/checker_call.h>
#include <quorvel/loop_instrumenter.h>

#include <ansi-c/ansi_c_language.h>
#include <goto-programs/read_goto_binary.h>
#include <language/mode.h>
#include <util/cmdline.h>
#include <util/config.h>
#include <util/irep_language.h>
#include <util/replace_file.h>
#include <util/version.h>

#include <filesystem>
#include <iostream>

cmdline_optionst::cmdline_optionst(int argc, const char *const *argv)
  : parseoptions_baset(QUORVEL_OPTIONS, argc, argv),
    language_uit("quorvel", cmdline),
    stream_message_handler(std::cout)
{
  set_message_handler(stream_message_handler);
}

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
