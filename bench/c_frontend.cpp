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
//
// The whole job, as the compile program does it: `compile_and_write` runs
// compile_c (preprocessing, front end, final phase, conversion) on the
// program as a ".c" file and writes the goto binary, in this process; the
// `process_*` benchmarks start whole processes on that file, the built
// quorvel-compile, gcc -m32 -O0 -c and gcc -fsyntax-only, each under
// /usr/bin/time for its peak memory, shown as a counter. The table at the end gives the ratios: the
// compile program at most as slow as gcc -m32 -O0 -c, in at most three
// times the memory of gcc -fsyntax-only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/ansi_c_parse.h>
#include <goto-programs/compile_c.h>
#include <goto-programs/write_goto_binary.h>
#include <util/cmdline.h>
#include <util/config.h>
#include <util/context.h>
#include <util/message.h>

#include "ratio_reporter.h"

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

// The program written as a file of the working directory (".i" or ".c"),
// once per size, removed at exit.
class generated_filet
{
public:
  generated_filet(unsigned lines, const char *suffix)
    : path("bench_c_frontend_" + std::to_string(lines) + "_" + std::to_string(getpid()) + suffix)
  {
    std::ofstream out(path, std::ios::binary);
    out << program(lines);
    // a whole program: the compile program adds the entry function
    if(std::string(suffix) == ".c")
      out << "int main(int argc, char **argv)\n{\n  return run0(argc, argv);\n}\n";
  }
  ~generated_filet() { std::remove(path.c_str()); }

  const std::string path;
};

const std::string &generated_file(unsigned lines)
{
  static generated_filet small(5000, ".i"), large(50000, ".i");
  return lines <= 5000 ? small.path : large.path;
}

const std::string &generated_c_file(unsigned lines)
{
  static generated_filet small(5000, ".c"), large(50000, ".c");
  return lines <= 5000 ? small.path : large.path;
}

// The goto binary's path, removed at exit.
struct output_filet
{
  const std::string path = "bench_c_frontend_" + std::to_string(getpid()) + ".gb";
  ~output_filet() { std::remove(path.c_str()); }
};

const std::string &output_file()
{
  static output_filet out;
  return out.path;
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

void compile_and_write(benchmark::State &state)
{
  const unsigned lines = static_cast<unsigned>(state.range(0));
  const std::vector<std::string> files{generated_c_file(lines)};
  null_message_handlert handler;
  for(auto _ : state)
  {
    // the compile program's configuration
    cmdlinet cmdline;
    config.set(cmdline);
    contextt context;
    goto_functionst functions;
    if(compile_c(files, context, functions, handler) ||
       write_goto_binary(output_file(), context, functions, handler))
      state.SkipWithError("the generated program did not compile");
    benchmark::DoNotOptimize(functions.function_map.size());
  }
  state.counters["lines/s"] =
    benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// Runs the command to its end; false when it could not start or failed.
// `peak_kib` gets the largest resident size of the process, as GNU time
// measures it: a child started from this process would count this
// process's own peak as its own.
bool run_process(const std::vector<std::string> &command, long &peak_kib)
{
  const std::string report = "bench_c_frontend_" + std::to_string(getpid()) + ".peak";
  std::vector<std::string> args{"/usr/bin/time", "-f", "%M", "-o", report};
  args.insert(args.end(), command.begin(), command.end());
  std::vector<char *> argv;
  for(std::string &arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid;
  if(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  if(waitpid(pid, &status, 0) != pid)
    return false;
  std::ifstream in(report);
  in >> peak_kib;
  std::remove(report.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The command on the generated ".c" file of state.range(0) lines.
void process(benchmark::State &state, std::vector<std::string> command)
{
  command.push_back(generated_c_file(static_cast<unsigned>(state.range(0))));
  long peak = 0;
  for(auto _ : state)
    if(!run_process(command, peak))
      state.SkipWithError((command[0] + " failed (it runs under /usr/bin/time)").c_str());
  state.counters["peak MiB"] = static_cast<double>(peak) / 1024.0;
}

void process_quorvel_compile(benchmark::State &state)
{
  process(state, {std::string(QUORVEL_BIN_DIR) + "/quorvel-compile", "-o", output_file()});
}

void process_gcc_m32_O0_c(benchmark::State &state)
{
  process(state, {"gcc", "-m32", "-O0", "-w", "-c", "-o", "/dev/null"});
}

void process_gcc_syntax_only(benchmark::State &state)
{
  process(state, {"gcc", "-fsyntax-only", "-w"});
}

BENCHMARK(parse_c)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(parse_and_typecheck_c)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(gcc_syntax_only)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(compile_and_write)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(process_quorvel_compile)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(process_gcc_m32_O0_c)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(process_gcc_syntax_only)->Arg(50000)->Unit(benchmark::kMillisecond);

namespace
{
void print_ratio(const ratio_reportert &reporter, const char *label, const std::string &a,
                 const std::string &b, const char *goal)
{
  auto x = reporter.times.find(a), y = reporter.times.find(b);
  if(x != reporter.times.end() && y != reporter.times.end() && y->second > 0)
    std::printf("%-46s %8.2f   %s\n", label, x->second / y->second, goal);
}
}

int main(int argc, char **argv)
{
  ratio_reportert reporter;
  if(!run_benchmarks(argc, argv, reporter))
    return 1;

  std::printf("\nratios of the fastest runs (50,000 lines unless said)\n");
  print_ratio(reporter, "compile_c and writing / gcc -m32 -O0 -c", "compile_and_write/50000",
              "process_gcc_m32_O0_c/50000", "at most 1.0");
  print_ratio(reporter, "quorvel-compile / gcc -m32 -O0 -c", "process_quorvel_compile/50000",
              "process_gcc_m32_O0_c/50000", "at most 1.0");
  print_ratio(reporter, "quorvel-compile / gcc -fsyntax-only", "process_quorvel_compile/50000",
              "process_gcc_syntax_only/50000", "");
  print_ratio(reporter, "quorvel-compile 50,000 / 5,000 lines", "process_quorvel_compile/50000",
              "process_quorvel_compile/5000", "at most 11");
  print_ratio(reporter, "compile_c and writing 50,000 / 5,000 lines", "compile_and_write/50000",
              "compile_and_write/5000", "at most 11");
  std::printf("peak memory: the counters of the process_* rows (quorvel-compile at most\n"
              "three times gcc -fsyntax-only)\n");
  return 0;
}
