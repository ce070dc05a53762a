// A fixture for tests that need goto programs compiled from C: it writes a C
// text to a file in a fresh temporary folder and compiles it as the compile
// program does (gcc preprocessing with the prelude, parsing, type checking,
// linking, the entry function "main", whole-program conversion with user
// assertions). The configuration is the 32-bit data model without library
// models unless the test changes `config` before compiling; the fixture puts
// the global configuration back and removes its folder when it is destroyed.
// It registers no language: tests that print C register it themselves.
//
//   c_programt program;
//   ASSERT_FALSE(program.compile("int main(void) { assert(1); }")) << program.messages();
//   program.functions.function_map.at("c::main") ...
#ifndef QUORVEL_TESTS_C_PROGRAM_TEST_UTIL_H
#define QUORVEL_TESTS_C_PROGRAM_TEST_UTIL_H

#include <goto-programs/compile_c.h>
#include <tests/ansi-c/fresh_c_parser.h>
#include <tests/ansi-c/recording_handler.h>
#include <util/config.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

class c_programt
{
public:
  contextt context;
  goto_functionst functions;
  recording_handlert handler;

  c_programt() : saved_config(config)
  {
    config.ansi_c.set_32();
    config.ansi_c.library = 0;
    config.ansi_c.use_string_abstraction = false;
    config.entry_function.clear();
    start_c_parser_outside_functions();

    std::string pattern =
      (std::filesystem::temp_directory_path() / "quorvel-c-program-XXXXXX").string();
    if(mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a temporary folder");
    folder = pattern;
  }

  ~c_programt()
  {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    config = saved_config;
  }

  c_programt(const c_programt &) = delete;
  c_programt &operator=(const c_programt &) = delete;

  // Writes the text as `name` in the fixture's folder and returns its path.
  std::string write(const std::string &text, const std::string &name = "program.c")
  {
    const std::filesystem::path path = folder / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
  }

  // Compiles one C text; true on failure, as `compile_c`.
  bool compile(const std::string &text, const std::string &name = "program.c")
  {
    return compile_c({write(text, name)}, context, functions, handler);
  }

  // Compiles several files at once, each given as (name, text).
  bool compile(const std::vector<std::pair<std::string, std::string>> &files)
  {
    std::vector<std::string> paths;
    for(const auto &[name, text] : files)
      paths.push_back(write(text, name));
    return compile_c(paths, context, functions, handler);
  }

  // Every message so far, one per line, for failure output.
  std::string messages() const
  {
    std::string text;
    for(const recording_handlert::messaget &m : handler.messages)
    {
      if(!m.location.is_nil())
        text += m.location.get_file().as_string() + ":" + m.location.get_line().as_string() + ": ";
      text += m.text + "\n";
    }
    return text;
  }

  const std::filesystem::path &dir() const { return folder; }

private:
  configt saved_config;
  std::filesystem::path folder;
};

#endif
