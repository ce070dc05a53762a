// The tool with its checker on two models, under every instrumenter form
// whose programs the checker merges:
// - k independent fair coins whose assertion fails only when all are heads
//   (maximum 2^-k), k = 4, 8, 12, 16: the checker merges executions that
//   differ only in the accumulated mass, so the cost should grow with the
//   2^k runs, k to k+4 at most 20 times;
// - four uniform choices over ten values whose sum the assertion compares
//   with 18: each form within 10 times the default one.
// - the same k coins written in C (through the C front end), each throw
//   kept in an array inside a global struct that also counts the heads, and
//   the running count in a second global array: k to k+4 at most 20 times
//   as well, so a state's key costs no more for the parts a step leaves
//   unchanged.
// Forms: 0 the default ("dfs-functions"), 1 "dfs-functions" with
// --use-arrays, 2 "dfs-arrays", 3 "loop".
// - one checker call on the default form of k coins in C, counted in a
//   loop (`heads += coin`: only the count matters) or kept as the bits of
//   one number (every state distinct): the states, and the time and the
//   peak memory of the checker a state.
// Ends with the table of ratios k+4 to k of the fastest runs and the
// figures a state.
#include <bench/ratio_reporter.h>
#include <examples/program_builder.h>
#include <goto-programs/write_goto_binary.h>
#include <tests/c_program_test_util.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{
const std::vector<std::vector<std::string>> forms{
  {"--instrumenter", "dfs-functions"},
  {"--instrumenter", "dfs-functions", "--use-arrays"},
  {"--instrumenter", "dfs-arrays"},
  {"--instrumenter", "loop"},
};

// x0 .. x3 = uniform(0, 9); assert(x0 + x1 + x2 + x3 != 18).
void build_four_dice(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type();
  exprt sum;
  for(unsigned j = 0; j < 4; j++)
  {
    auto x = b.local("main", "x" + std::to_string(j), i);
    b.decl(x);
    b.uniform(x, 0, 9);
    sum = j == 0 ? exprt(x) : program_buildert::binary("+", sum, x, i);
  }
  b.user_assert(program_buildert::relation("notequal", sum, b.integer(18, i)));
  b.end_function();
}

std::string write_program(const contextt &context, const goto_functionst &functions,
                          const std::string &name)
{
  std::string file = "/tmp/quorvel-bench-" + std::to_string(getpid()) + "-" + name + ".gb";
  std::ofstream out(file, std::ios::binary);
  write_goto_binary(out, context, functions, 2);
  return file;
}

std::string write_program(const program_buildert &b, const std::string &name)
{
  return write_program(b.context, b.functions, name);
}

// k fair coins in C; the assertion fails when all are heads (2^-k).
std::string c_coins_text(unsigned k)
{
  const std::string n = std::to_string(k);
  return "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
         "struct tally { int heads; _Bool coin[" + n + "]; };\n"
         "struct tally t;\n"
         "int running[" + n + "];\n"
         "int main(void)\n"
         "{\n"
         "  for(int i = 0; i < " + n + "; i++)\n"
         "  {\n"
         "    t.coin[i] = __ZANTHEK_prob_biased_coin(1, 2);\n"
         "    if(t.coin[i])\n"
         "      t.heads++;\n"
         "    running[i] = t.heads;\n"
         "  }\n"
         "  assert(t.heads < " + n + ");\n"
         "  return 0;\n"
         "}\n";
}

// k fair coins in C, counted (`heads += coin`) or kept as the bits of one
// number (`bits = 2 * bits + coin`); all heads fail (2^-k).
std::string c_loop_text(unsigned k, bool bits)
{
  std::ostringstream text;
  text << "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
       << "int main(void)\n"
       << "{\n"
       << "  unsigned long heads = 0;\n"
       << "  for(int i = 0; i < " << k << "; i++)\n"
       << (bits ? "    heads = 2 * heads + __ZANTHEK_prob_biased_coin(1, 2);\n"
                : "    heads += __ZANTHEK_prob_biased_coin(1, 2);\n")
       << "  assert(heads != ";
  if(bits)
    text << "(1UL << " << k << ") - 1";
  else
    text << k;
  text << ");\n"
       << "  return 0;\n"
       << "}\n";
  return text.str();
}

int run_tool(const std::string &file, const std::vector<std::string> &options)
{
  std::string path = std::string(QUORVEL_BIN_DIR) + ":" +
                     (std::getenv("PATH") ? std::getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);
  std::string tool = std::string(QUORVEL_BIN_DIR) + "/quorvel";
  std::vector<char *> argv{const_cast<char *>("quorvel")};
  for(const auto &o : options)
    argv.push_back(const_cast<char *>(o.c_str()));
  argv.push_back(const_cast<char *>(file.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if(spawned != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void run(benchmark::State &state, const std::string &file)
{
  const auto &options = forms.at(static_cast<std::size_t>(state.range(0)));
  for(auto _ : state)
  {
    if(run_tool(file, options) != 0)
    {
      state.SkipWithError("quorvel did not finish with exit code 0");
      break;
    }
  }
  for(const char *suffix : {"", ".i", ".i.fendraout"})
    std::remove((file + suffix).c_str());
}

void coins(benchmark::State &state)
{
  const unsigned k = static_cast<unsigned>(state.range(1));
  program_buildert b;
  build_independent_coins(b, k);
  run(state, write_program(b, "coins-" + std::to_string(k)));
}

void c_coins(benchmark::State &state)
{
  const unsigned k = static_cast<unsigned>(state.range(1));
  c_programt program;
  if(program.compile(c_coins_text(k)))
  {
    state.SkipWithError(("the C program does not compile: " + program.messages()).c_str());
    return;
  }
  run(state, write_program(program.context, program.functions, "c-coins-" + std::to_string(k)));
}

// What one checker run took: its states, and its time and peak memory.
struct checker_runt
{
  std::size_t states = 0;
  double seconds = 0;
  long peak_kb = 0;
};

// Runs the checker on `file` once; states 0 when it gave no answer.
checker_runt run_checker(const std::string &file)
{
  checker_runt run;
  const std::string checker = std::string(QUORVEL_BIN_DIR) + "/fendra";
  const std::string out = file + ".out";
  std::vector<char *> argv{const_cast<char *>("fendra"), const_cast<char *>(file.c_str()),
                           nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  const auto start = std::chrono::steady_clock::now();
  const int spawned =
    posix_spawn(&pid, checker.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if(spawned != 0)
    return run;
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_kb = usage.ru_maxrss;
  std::ifstream report(out);
  const std::string explored = "fendra: explored ";
  for(std::string line; std::getline(report, line);)
    if(line.rfind(explored, 0) == 0)
      run.states = std::stoul(line.substr(explored.size()));
  std::remove(out.c_str());
  if(!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    run.states = 0;
  return run;
}

// The figures a state of each one-call benchmark, by its name.
std::map<std::string, checker_runt> per_state;

// One checker call on the program the tool hands the checker last.
void c_loop(benchmark::State &state, bool bits)
{
  const unsigned k = static_cast<unsigned>(state.range(0));
  c_programt program;
  if(program.compile(c_loop_text(k, bits)))
  {
    state.SkipWithError(("the C program does not compile: " + program.messages()).c_str());
    return;
  }
  const std::string file = write_program(program.context, program.functions,
                                         (bits ? "c-bits-" : "c-counted-") + std::to_string(k));
  if(run_tool(file, forms[0]) != 0)
    state.SkipWithError("quorvel did not finish with exit code 0");
  checker_runt best;
  for(auto _ : state)
  {
    const checker_runt run = run_checker(file + ".i");
    if(run.states == 0)
    {
      state.SkipWithError("the checker gave no answer");
      break;
    }
    if(best.states == 0 || run.seconds < best.seconds)
      best = run;
  }
  if(best.states != 0)
  {
    state.counters["states"] = static_cast<double>(best.states);
    state.counters["us_per_state"] = best.seconds * 1e6 / static_cast<double>(best.states);
    state.counters["bytes_per_state"] =
      static_cast<double>(best.peak_kb) * 1024 / static_cast<double>(best.states);
    per_state[std::string(bits ? "c_bits" : "c_counted") + "/k:" + std::to_string(k)] = best;
  }
  for(const char *suffix : {"", ".i", ".i.fendraout"})
    std::remove((file + suffix).c_str());
}

void c_counted(benchmark::State &state)
{
  c_loop(state, false);
}

void c_bits(benchmark::State &state)
{
  c_loop(state, true);
}

void four_dice(benchmark::State &state)
{
  program_buildert b;
  build_four_dice(b);
  run(state, write_program(b, "dice"));
}
}

BENCHMARK(coins)
  ->ArgsProduct({{0, 1, 2, 3}, {4, 8, 12, 16}})
  ->ArgNames({"form", "k"})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);
BENCHMARK(c_coins)
  ->ArgsProduct({{0, 1, 2, 3}, {4, 8, 12, 16}})
  ->ArgNames({"form", "k"})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);
BENCHMARK(c_counted)->Arg(16)->Arg(64)->ArgNames({"k"})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(c_bits)->Arg(12)->Arg(16)->ArgNames({"k"})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(four_dice)
  ->DenseRange(0, 3)
  ->ArgNames({"form"})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);

int main(int argc, char **argv)
{
  ratio_reportert reporter;
  if(!run_benchmarks(argc, argv, reporter))
    return 1;

  std::printf("\nratio k+4 to k (fastest run; at most 20 wanted)\n");
  for(const char *model : {"coins", "c_coins"})
    for(int form = 0; form < 4; form++)
      for(int k = 4; k <= 12; k += 4)
      {
        const std::string prefix = std::string(model) + "/form:" + std::to_string(form) + "/k:";
        auto a = reporter.times.find(prefix + std::to_string(k));
        auto b = reporter.times.find(prefix + std::to_string(k + 4));
        if(a != reporter.times.end() && b != reporter.times.end() && a->second > 0)
          std::printf("%-8s form %d  k %2d to %2d  %8.2f\n", model, form, k, k + 4,
                      b->second / a->second);
      }

  std::printf("\none checker call (fastest run): states, time and peak memory a state\n");
  for(const auto &[name, run] : per_state)
    std::printf("%-14s %10zu states  %8.2f us  %8.1f bytes\n", name.c_str(), run.states,
                run.seconds * 1e6 / static_cast<double>(run.states),
                static_cast<double>(run.peak_kb) * 1024 / static_cast<double>(run.states));
  return 0;
}
