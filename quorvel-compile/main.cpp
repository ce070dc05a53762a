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
// also through a link) is a usage error, and so is a second -o. Before
// anything is read, a folder, a goto binary and a file ending neither in
// ".c" nor in ".i" are refused by name, and so is an OUT whose name leaves
// no room for its temporary file. Exit codes: 0 written (also for --help
// and --version), 64 a usage error, 1 a file that cannot be read,
// preprocessed, parsed, type-checked, linked or converted, a program that
// the tool could not read back, a run out of memory (said as such, with
// what it was doing), or an OUT that cannot be written.
#include <ansi-c/ansi_c_language.h>
#include <goto-programs/compile_c.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <language/mode.h>
#include <util/config.h>
#include <util/huge_page_heap.h>
#include <util/irep_language.h>
#include <util/message.h>
#include <util/parseoptions.h>
#include <util/replace_file.h>
#include <util/version.h>

#include <cstring>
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

    // -o names one file; a second would be dropped without a word.
    if(cmdline.get_values('o').size() > 1)
    {
      std::cerr << "option -o given more than once\n";
      return 64;
    }
    for(const std::string &file : cmdline.arguments)
      if(const char *problem = not_compiled(file))
      {
        std::cerr << "`" << file << "' " << problem << '\n';
        return 1;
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
    if(!replacement_name_fits(out))
    {
      std::cerr << "cannot write `" << out << "': its name is too long\n";
      return 1;
    }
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

  // Why a file is not compiled, or null. The preprocessor takes C
  // source by its ".c" and preprocessed C by its ".i"; with any other ending
  // it would hand the file on as something to link and give no program.
  // A missing file is left to the reader's own message.
  static const char *not_compiled(const std::string &file)
  {
    std::error_code error;
    if(std::filesystem::is_directory(file, error))
      return "is a folder, not a C file";
    if(is_goto_binary(file))
      return "is a goto binary already: quorvel reads it as it is";
    if(!has_ending(file, ".c") && !has_ending(file, ".i"))
      return "is not compiled: C files end in `.c', preprocessed ones in `.i'";
    return nullptr;
  }

  // A name that ends in `ending` after something that is no folder.
  static bool has_ending(const std::string &name, const char *ending)
  {
    const std::size_t n = name.size(), k = std::strlen(ending);
    return n > k && name.compare(n - k, k, ending) == 0 && name[n - k - 1] != '/';
  }

  std::string output_name() const
  {
    if(cmdline.isset('o'))
      return cmdline.getval('o');
    const std::string &first = cmdline.arguments.front();
    if(has_ending(first, ".c"))
      return first.substr(0, first.size() - 2) + ".gb";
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
