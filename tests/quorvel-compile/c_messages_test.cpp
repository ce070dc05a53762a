// What the tool says about a compiled C program prints the program's
// expressions, types and locations as C, as the user wrote them.
#include "compile_test_util.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace
{
using namespace compile_test;

// Compiles `text` as DIR/prog.c into DIR/prog.gb and runs the tool on it
// with the options; the tool's standard output, with the folder as DIR.
std::string tool_output(const std::string &text, std::vector<std::string> options)
{
  temp_dirt work;
  write_file(work / "choices.h", read_file(examples_dir() + "/choices.h"));
  write_file(work / "prog.c", text);
  const tool_resultt compiled = compile({work / "prog.c"}, work.path);
  EXPECT_EQ(compiled.exit_code, 0) << compiled.err;
  options.push_back(work / "prog.gb");
  std::string out = bound(options, work.path).out;
  for(std::size_t at; (at = out.find(work.path)) != std::string::npos;)
    out.replace(at, work.path.size(), "DIR");
  return out;
}

// The output with what a harmless change elsewhere would move taken out:
// blanks collapsed, empty lines dropped, the numbers of locations left out
// and every temporary ("name$n") written <tmp>. What the lines say (the
// instructions, their expressions and types as C, their files and lines)
// stays.
std::string behaviour(const std::string &out)
{
  static const std::regex blanks("\\s+");
  static const std::regex location_number("^// [0-9]+ ");
  static const std::regex temporary("[A-Za-z_][A-Za-z0-9_]*\\$[0-9]+");
  std::istringstream lines(out);
  std::string result;
  for(std::string line; std::getline(lines, line);)
  {
    line = std::regex_replace(line, blanks, " ");
    if(!line.empty() && line.front() == ' ')
      line.erase(0, 1);
    if(!line.empty() && line.back() == ' ')
      line.pop_back();
    if(line.empty())
      continue;
    line = std::regex_replace(line, location_number, "// ");
    result += std::regex_replace(line, temporary, "<tmp>") + "\n";
  }
  return result;
}

const char coin_program[] = "#include \"choices.h\"\n"
                            "int main(void)\n{\n"
                            "  _Bool heads = __ZANTHEK_prob_biased_coin(1, 3);\n"
                            "  assert(!heads);\n"
                            "  return 0;\n}\n";

// A write through a pointer that no analysis can follow.
const char unknown_write_program[] = "#include \"choices.h\"\n"
                                     "int *choose(void);\n"
                                     "int main(void)\n{\n"
                                     "  int *p = choose();\n"
                                     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
                                     "  *p = 1;\n"
                                     "  assert(!c);\n"
                                     "  return 0;\n}\n";
}

TEST(c_messages, golden_texts)
{
  const struct
  {
    const char *name;
    const char *program;
    std::vector<std::string> options;
    std::string expected; // one piece of the output, compared by its behaviour
  } cases[] = {
    {"the path instrumenter's program", coin_program, {"--instrumenter", "pr", "--check", "1/2"},
     "main:\n"
     "// file DIR/prog.c line 4 function main\n"
     "_Bool <tmp>;\n"
     "// file DIR/prog.c line 4 function main\n"
     "<tmp> = NONDET(_Bool);\n"
     "// file <quorvel-instrumenter>\n"
     "IF !<tmp> THEN GOTO 1\n"
     "// file <quorvel-instrumenter>\n"
     "probability = probability * 1/3;\n"
     "// file <quorvel-instrumenter>\n"
     "GOTO 2\n"
     "// file <quorvel-instrumenter>\n"
     "1: probability = probability * 2/3;\n"
     "// file <quorvel-instrumenter>\n"
     "2: LOCATION\n"
     "// file DIR/prog.c line 4 function main\n"
     "_Bool heads;\n"
     "// file DIR/prog.c line 4 function main\n"
     "heads = <tmp>;\n"
     "// file DIR/prog.c line 5 function main\n"
     "IF !heads THEN GOTO 3\n"
     "// file <quorvel-instrumenter>\n"
     "target()\n"
     "// file DIR/prog.c line 6 function main\n"
     "3: return 0;\n"},
    {"a choice's control flow", coin_program, {"--check", "1/2"},
     "\ngenerating control-flow '__quorvel::prob0' for the probabilistic choice in function "
     "'main' (file DIR/prog.c line 4 function main)\n"},
    {"a write that cannot be restored", unknown_write_program, {"--check", "1/2"},
     "\nfile DIR/prog.c line 5 function main: no body for function `c::choose'\n"},
    {"a write that cannot be restored", unknown_write_program, {"--check", "1/2"},
     "\nthe assignment to '*p' may write an unknown object, which cannot be saved and restored "
     "between the outcomes of a probabilistic choice (file DIR/prog.c line 7 function main)\n"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each piece starts at the start of a line.
    const std::string out = "\n" + behaviour(tool_output(c.program, c.options));
    EXPECT_NE(out.find("\n" + behaviour(c.expected)), std::string::npos) << out;
  }
}
