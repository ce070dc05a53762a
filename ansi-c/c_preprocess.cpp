#include <ansi-c/c_preprocess.h>

#include <ansi-c/preprocessor_command.h>

#include <util/child_process.h>
#include <util/config.h>
#include <util/message_stream.h>
#include <util/tempfile.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The definitions that describe a data model to the system headers.
void add_data_model(std::vector<std::string> &args, unsigned word_size)
{
  const bool is16 = word_size == 16;
  const bool is64 = word_size == 64;

  const char *int_max = is16 ? "32767" : "2147483647";
  args.push_back(std::string("-D__INT_MAX__=") + int_max);
  args.push_back("-D__CHAR_BIT__=8");
  args.push_back(std::string("-D__WCHAR_MAX__=") + int_max);
  args.push_back("-D__SCHAR_MAX__=127");
  args.push_back("-D__SHRT_MAX__=32767");
  args.push_back(std::string("-D__LONG_LONG_MAX__=") +
                 (is16 ? "2147483647L" : "9223372036854775807LL"));
  args.push_back(std::string("-D__LONG_MAX__=") +
                 (is16 ? "2147483647" : is64 ? "9223372036854775807L" : "2147483647L"));
  args.push_back("-D__FLT_MIN__=1.17549435e-38F");
  args.push_back("-D__FLT_MAX__=3.40282347e+38F");
  args.push_back("-D__FLT_MANT_DIG__=24");
  args.push_back("-D__LDBL_MIN__=3.36210314311209350626e-4932L");
  args.push_back("-D__LDBL_MAX__=1.18973149535723176502e+4932L");
  args.push_back("-D__LDBL_MANT_DIG__=64");
  args.push_back("-D__DBL_MIN__=2.2250738585072014e-308");
  args.push_back("-D__DBL_MAX__=1.7976931348623157e+308");
  args.push_back("-D__DBL_MANT_DIG__=53");

  if(is64)
  {
    args.push_back("-D__x86_64=1");
    args.push_back("-D__LP64__=1");
    args.push_back("-D__x86_64__=1");
    args.push_back("-D_LP64=1");
  }

  // Values with blanks: the name and its value are one argument.
  const std::pair<const char *, const char *> typed[] = {
    {"__SIZE_TYPE__=", is16 ? "unsigned int" : "long unsigned int"},
    {"__PTRDIFF_TYPE__=", "int"},
    {"__WCHAR_TYPE__=", "int"},
    {"__WINT_TYPE__=", "int"},
    {"__INTMAX_TYPE__=", "long long int"},
    {"__UINTMAX_TYPE__=", "long long unsigned int"},
  };
  for(const auto &[name, value] : typed)
  {
    args.push_back("-D");
    args.push_back(std::string(name) + value);
  }
}

std::vector<std::string> preprocessor_arguments(const std::string &path)
{
  const configt::ansi_ct &c = config.ansi_c;
  std::vector<std::string> args = {"gcc", "-E", "-undef", "-D__ZANTHEK__"};

  if(c.target == configt::ansi_ct::TARGET_I386_WIN32)
  {
    args.insert(args.end(), {"-D", "_MSC_VER=1400", "-D", "_WIN32", "-D", "_M_IX86=Blend"});
    if(c.char_is_unsigned)
      args.insert(args.end(), {"-D", "_CHAR_UNSIGNED"});
  }
  else
  {
    // _DEFAULT_SOURCE keeps what the C library declares by default for gcc
    // (S_IFMT, the BSD and XSI names): the strict POSIX level alone hides
    // names that ordinary programs use.
    args.insert(args.end(), {"-D__null=0", "-D__WORDSIZE=" + std::to_string(c.word_size),
                             "-D__GNUC__=4", "-D__STRICT_ANSI__=1", "-D_POSIX_SOURCE=1",
                             "-D_POSIX_C_SOURCE=200112L", "-D_DEFAULT_SOURCE=1"});

    if(c.word_size == 16 || c.word_size == 32 || c.word_size == 64)
      add_data_model(args, c.word_size);

    switch(c.target)
    {
    case configt::ansi_ct::TARGET_I386_LINUX:
      args.insert(args.end(), {"-Di386", "-D__i386", "-D__i386__", "-Dlinux", "-D__linux",
                               "-D__linux__", "-D__gnu_linux__", "-Dunix", "-D__unix",
                               "-D__unix__"});
      break;
    case configt::ansi_ct::TARGET_I386_MACOS:
      args.insert(args.end(), {"-Di386", "-D__i386", "-D__i386__", "-D__APPLE__", "-D__MACH__",
                               "-D__LITTLE_ENDIAN__"});
      break;
    case configt::ansi_ct::TARGET_PPC_MACOS:
      args.insert(args.end(), {"-D__APPLE__", "-D__MACH__", "-D__BIG_ENDIAN__"});
      break;
    default:
      args.push_back("-nostdinc");
      break;
    }
  }

  args.insert(args.end(), {"-D__STDC_VERSION__=199901L", "-D__STDC_IEC_559__=1",
                           "-D__STDC_IEC_559_COMPLEX__=1", "-D__STDC_ISO_10646__=1"});

  for(const std::string &d : c.defines)
    args.push_back("-D" + d);
  for(const std::string &p : c.include_paths)
    args.push_back("-I" + p);

  // A path that looks like an option must not be read as one.
  args.push_back(!path.empty() && path[0] == '-' ? "./" + path : path);
  return args;
}

// The private directory and the files in it; removed when it goes out of
// scope, whichever way the call ends.
class scratch_directoryt
{
public:
  explicit scratch_directoryt(const std::string &_path) : path(_path) {}
  ~scratch_directoryt()
  {
    for(const std::string &f : files)
      std::remove(f.c_str());
    rmdir(path.c_str());
  }
  scratch_directoryt(const scratch_directoryt &) = delete;
  scratch_directoryt &operator=(const scratch_directoryt &) = delete;

  // The path of a file in the directory, removed with it.
  std::string file(const std::string &name)
  {
    files.push_back(path + "/" + name);
    return files.back();
  }

private:
  std::string path;
  std::vector<std::string> files;
};

// The two lines gcc writes because the argument vector redefines
// __STDC_VERSION__; every other line stays.
std::string drop_version_redefinition(const std::string &text)
{
  static const std::string warning = "<command-line>: warning: \"__STDC_VERSION__\" redefined";
  static const std::string note = "<built-in>: note: this is the location of the previous definition";

  std::vector<std::string> lines;
  std::size_t start = 0;
  while(start < text.size())
  {
    std::size_t end = text.find('\n', start);
    if(end == std::string::npos)
      end = text.size();
    else
      end++;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }

  auto is_line = [](const std::string &line, const std::string &what) {
    return line == what + "\n" || line == what + "\r\n";
  };

  std::string kept;
  for(std::size_t i = 0; i < lines.size(); i++)
  {
    if(is_line(lines[i], warning) && i + 1 < lines.size() && is_line(lines[i + 1], note))
    {
      i++;
      continue;
    }
    kept += lines[i];
  }
  return kept;
}

bool copy_stream_to_file(std::istream &in, const std::string &name)
{
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  if(!file)
    return false;

  char buffer[8192];
  while(in.read(buffer, sizeof(buffer)) || in.gcount() > 0)
    file.write(buffer, in.gcount());

  file.close();
  return !file.fail();
}

std::string read_file(const std::string &name)
{
  std::ifstream file(name, std::ios::binary);
  std::ostringstream text;
  if(file)
    text << file.rdbuf();
  return text.str();
}

// Each line of gcc's complaints with the location it begins with, if any:
// the lines that quote the source or end the output have none of their own
// and must not take the one of the line before.
void report_lines(message_streamt &stream, unsigned level, const std::string &text)
{
  std::size_t start = 0;
  while(start < text.size())
  {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    stream.saved_location.make_nil();
    stream.error_parse(level, text.substr(start, end - start));
    start = end;
  }
}

bool fail(message_streamt &stream, const std::string &message)
{
  stream.saved_location.make_nil();
  stream.message_text.str(std::string());
  stream.message_text << message;
  stream.error();
  return true;
}
}

bool c_preprocess(std::istream &in, const std::string &path, std::ostream &out,
                  message_handlert &handler)
{
  message_streamt stream(handler);

  std::string directory;
  try
  {
    directory = get_temporary_directory("tmp.preprocess.XXXXXX");
  }
  catch(const char *)
  {
    return fail(stream, "Preprocessing failed (cannot create a temporary directory)");
  }
  scratch_directoryt scratch(directory);

  std::string file = path;
  if(path.empty())
  {
    // gcc takes the language from the suffix.
    file = scratch.file("stdin.c");
    if(!copy_stream_to_file(in, file))
      return fail(stream, "Preprocessing failed (cannot write a temporary file)");
  }

  const std::string error_file = scratch.file("stderr.txt");
  file_descriptort error_fd(open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if(error_fd.fd < 0)
    return fail(stream, "Preprocessing failed (cannot write a temporary file)");

  // The compiler proper when the driver's listing names it, else the driver.
  const std::vector<std::string> driver = preprocessor_arguments(file);
  const std::vector<std::string> command =
    preprocessor_command(driver, scratch.file("listing.txt"));

  // Destroyed before it is waited for (an exception while its output is
  // copied), the child is killed and reaped.
  child_processt child;
  if(child.start(command.empty() ? driver : command, error_fd.fd) != 0)
    return fail(stream, "Preprocessing failed (popen failed)");
  error_fd.reset();

  char buffer[8192];
  for(;;)
  {
    const ssize_t got = read(child.output(), buffer, sizeof(buffer));
    if(got < 0 && errno == EINTR)
      continue;
    if(got <= 0)
      break;
    out.write(buffer, got);
  }
  child.close_output();

  int status = 0;
  const bool waited = child.wait(status);
  const bool succeeded = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;

  const std::string errors = drop_version_redefinition(read_file(error_file));

  if(!succeeded)
  {
    report_lines(stream, 1, errors);
    return fail(stream, "Preprocessing failed");
  }

  report_lines(stream, 2, errors);
  return false;
}
