// Generated preprocessed C of about 5,000 and 50,000 lines through the C
// front end: the parse entry alone (prelude, then the file), and the whole
// road of the language object, parse and typecheck (conversion, check and
// linking) of a ".i" file. The program is what preprocessed user code looks
// like to the front end: line markers, typedefs, structs, enums, and
// functions with loops, calls and nested expressions. Ten times the input
// must cost at most twelve times the time; the counter shows lines per
// second. `gcc_syntax_only` runs gcc -fsyntax-only on the same 50,000-line
// file in the same run: the language object must stay within four times
// its time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/ansi_c_parse.h>
#include <util/config.h>
#include <util/context.h>
#include <util/message.h>

extern char **environ;

namespace
{
class null_message_handlert : public message_handlert
{
public:
  void print(unsigned, const std::string &) override {}
};

// One unit of about 50 lines: a typedef, a struct, an enum and two
// functions that use them.
void append_unit(std::string &out, unsigned n)
{
  const std::string k = std::to_string(n);
  out += "# " + std::to_string(n * 50 + 1) + " \"generated.c\"\n";
  out += "typedef unsigned int word" + k + ";\n";
  out += "struct node" + k + " {\n  word" + k + " value;\n  struct node" + k +
         " *next;\n  int flags : 3;\n  char name[16];\n};\n";
  out += "enum colour" + k + " { RED" + k + ", GREEN" + k + " = 4, BLUE" + k + " };\n";
  out += "static int weight" + k + "(const struct node" + k + " *p, int limit)\n{\n";
  out += "  int total = 0, i;\n";
  out += "  for(i = 0; i < limit && p != 0; i++, p = p->next)\n  {\n";
  out += "    if(p->value % 2 == 0)\n      total += (int)p->value * 3 - (i << 1);\n";
  out += "    else\n      total -= p->flags ? p->name[i & 15] : GREEN" + k + ";\n";
  out += "  }\n  return total > 0 ? total : -total;\n}\n";
  out += "int run" + k + "(int argc, char **argv)\n{\n";
  out += "  struct node" + k + " nodes[4];\n  word" + k + " w = 0;\n  int j = 0;\n";
  out += "  while(j < 4)\n  {\n    nodes[j].value = (word" + k + ")(argc + j);\n";
  out += "    nodes[j].next = j < 3 ? &nodes[j + 1] : 0;\n    nodes[j].flags = j;\n";
  out += "    j++;\n  }\n";
  out += "  do\n  {\n    w += weight" + k + "(&nodes[0], argc) + sizeof(struct node" + k + ");\n";
  out += "  } while(w < 100 && argv[0][0] != 'x');\n";
  out += "  switch(w % 3)\n  {\n  case 0:\n    return RED" + k + ";\n  case 1:\n    break;\n";
  out += "  default:\n    w = (w * 7 + 3) / 2 % 11 | 1;\n  }\n  return (int)w;\n}\n";
}

std::string program(unsigned lines)
{
  std::string out = "# 1 \"generated.c\"\n";
  for(unsigned n = 0; n * 50 < lines; n++)
    append_unit(out, n);
  return out;
}

void parse_c(benchmark::State &state)
{
  config.ansi_c.set_32();
  const unsigned lines = static_cast<unsigned>(state.range(0));
  const std::string text = program(lines);
  null_message_handlert handler;
  for(auto _ : state)
  {
    ansi_c_parse_treet tree;
    if(ansi_c_parse_file(text, "generated.c", handler, tree))
      state.SkipWithError("the generated program did not parse");
    benchmark::DoNotOptimize(tree.declarations.size());
  }
  state.counters["lines/s"] =
    benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
}

// The program written as a ".i" file of the working directory, once per
// size, removed at exit.
class generated_filet
{
public:
  explicit generated_filet(unsigned lines)
    : path("bench_c_frontend_" + std::to_string(lines) + "_" + std::to_string(getpid()) + ".i")
  {
    std::ofstream out(path, std::ios::binary);
    out << program(lines);
  }
  ~generated_filet() { std::remove(path.c_str()); }

  const std::string path;
};

const std::string &generated_file(unsigned lines)
{
  static generated_filet small(5000), large(50000);
  return lines <= 5000 ? small.path : large.path;
}

void parse_and_typecheck_c(benchmark::State &state)
{
  config.ansi_c.set_32();
  config.ansi_c.library = 0;
  const unsigned lines = static_cast<unsigned>(state.range(0));
  const std::string &path = generated_file(lines);
  null_message_handlert handler;
  for(auto _ : state)
  {
    ansi_c_languaget language;
    contextt context;
    std::ifstream in(path);
    if(language.parse(in, path, handler) || language.typecheck(context, "generated", handler))
      state.SkipWithError("the generated program did not compile");
    benchmark::DoNotOptimize(context.symbols.size());
  }
  state.counters["lines/s"] =
    benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void gcc_syntax_only(benchmark::State &state)
{
  const std::string &path = generated_file(static_cast<unsigned>(state.range(0)));
  std::string gcc = "gcc", syntax = "-fsyntax-only", language = "-xcpp-output",
              no_warnings = "-w";
  std::string file = path;
  char *argv[] = {gcc.data(), syntax.data(), language.data(), no_warnings.data(), file.data(),
                  nullptr};
  for(auto _ : state)
  {
    pid_t pid;
    int status = 0;
    if(posix_spawnp(&pid, "gcc", nullptr, nullptr, argv, environ) != 0 ||
       waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("gcc -fsyntax-only failed");
  }
}

BENCHMARK(parse_c)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(parse_and_typecheck_c)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(gcc_syntax_only)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
