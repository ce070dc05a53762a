// quorvel-compile [-o OUT] [-I DIR] [-D NAME[=VALUE]] FILE.c...
// quorvel-compile --help | --version
//
// Compiles C files into one goto binary that quorvel can bound: the tool's
// data model is configured with the include paths and definitions given,
// every file is preprocessed, parsed, type-checked and linked, the library
// models and the entry function "main" are added, and the program is
// converted with its assertions kept. OUT defaults to the first file's name
// with ".c" replaced by ".gb" (".gb" appended when it does not end in ".c",
// so that the source is never the output).
//
// OUT is written under a temporary name in its folder and renamed once it
// is complete: a failed run leaves no OUT of its own behind, and an OUT of
// an earlier run stays as it was. Errors and warnings go to standard error
// with their file and line; progress messages are not shown. A program
// without a function "main" is written with a warning, since the tool has
// no entry to start from. An OUT that is one of the inputs (the same file,
// also through a link) is a usage error. Exit codes: 0 written (also for
// --help and --version), 64 a usage error, 1 a file that cannot be read,
// preprocessed, parsed, type-checked, linked or converted, a program that
// the tool could not read back, a run out of memory (said as such, with
// what it was doing), or an OUT that cannot be written.
#include <ansi-c/ansi_c_language.h>
#include <goto-programs/compile_c.h>
#include <goto-programs/write_goto_binary.h>
#include <language/mode.h>
#include <util/config.h>
#include <util/huge_page_heap.h>
#include <util/irep_language.h>
#include <util/message.h>
#include <util/parseoptions.h>
#include <util/replace_file.h>
#include <util/version.h>

#include <filesystem>
#include <iostream>
#include <new>

namespace
{
const char usage_line[] = "usage: quorvel-compile [-o OUT] [-I DIR] [-D NAME[=VALUE]] FILE.c...\n";

const char option_lines[] =
  " -o OUT                       write the goto binary to OUT (default: FILE.gb)\n"
  " -I DIR                       search DIR for included files\n"
  " -D NAME[=VALUE]              define NAME for the preprocessor\n"
  " --help, -h, -?               show this help\n"
  " --version                    show the version\n";

// Errors and warnings only: a compiler that succeeds says nothing.
class problems_handlert : public stream_message_handlert
{
public:
  using stream_message_handlert::stream_message_handlert;
  using stream_message_handlert::print;

  void print(unsigned level, const std::string &message) override
  {
    if(level <= 2)
      stream_message_handlert::print(level, message);
  }
};

class compile_optionst : public parseoptions_baset
{
public:
  compile_optionst(int argc, const char *const *argv)
    : parseoptions_baset("o:I:D:(version)", argc, argv), handler(std::cerr)
  {
  }

  void help() override
  {
    std::cout << usage_line << '\n' << option_lines;
  }

  void usage_error() override
  {
    std::cerr << usage_line;
  }

  int doit() override
  {
    if(cmdline.isset("version"))
    {
      std::cout << "quorvel-compile version " << quorvel_version << '\n';
      return 0;
    }
    if(cmdline.arguments.empty())
    {
      usage_error();
      return 64;
    }

    // The same data model as the tool's, with the preprocessor's include
    // paths and definitions from the command line.
    config.set(cmdline);
    // Messages print expressions and types as C.
    register_language(new_ansi_c_language);
    register_language(new_intrep_language);

    // Refused before anything is read or written: the program would
    // replace its own source.
    const std::string out = output_name();
    for(const std::string &file : cmdline.arguments)
      if(same_file(file, out))
      {
        std::cerr << "output `" << out << "' is the input `" << file << "'\n";
        return 64;
      }

    // The program is dropped with the process: releasing its trees node by
    // node would touch all of their memory once more just before the exit.
    // Reachable from here, they count as no leak.
    static contextt &context = *new contextt;
    static goto_functionst &functions = *new goto_functionst;
    if(compile_c(cmdline.arguments, context, functions, handler))
      return 1;
    warn_without_entry(functions);

    file_replacert file(out);
    try
    {
      if(file.started())
        write_goto_binary(file.stream(), context, functions, 2);
    }
    catch(const goto_binary_too_larget &refusal)
    {
      // what the tool could not read back is not written
      messaget(handler).print(1, refusal.text, -1, refusal.location);
      return 1;
    }
    catch(const std::bad_alloc &)
    {
      std::cerr << "out of memory while writing `" << out << "'\n";
      return 1;
    }
    if(file.commit())
    {
      std::cerr << "cannot write `" << out << "': " << file.error_text() << '\n';
      return 1;
    }
    return 0;
  }

private:
  problems_handlert handler;

  // The tool starts every bound at "main"; without it, it could only fail.
  static void warn_without_entry(const goto_functionst &functions)
  {
    const auto entry = functions.function_map.find("main");
    if(entry == functions.function_map.end() || !entry->second.body_available)
      std::cerr << "warning: the program has no entry function `main'; quorvel cannot bound it\n";
  }

  // The same file, also through a link; a missing file is no other's.
  static bool same_file(const std::string &a, const std::string &b)
  {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
  }

  std::string output_name() const
  {
    if(cmdline.isset('o'))
      return cmdline.getval('o');
    const std::string &first = cmdline.arguments.front();
    const std::size_t n = first.size();
    if(n > 2 && first.compare(n - 2, 2, ".c") == 0 && first[n - 3] != '/')
      return first.substr(0, n - 2) + ".gb";
    return first + ".gb";
  }
};
}

int main(int argc, char **argv)
{
  // The run builds its trees in bulk and drops them with the process.
  use_huge_page_heap();
  compile_optionst options(argc, argv);
  return options.main();
}
