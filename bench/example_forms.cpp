// Every example program (examples/*.c, compiled as a user compiles them,
// and the hand-made ones of examples/example_programs.cpp) under each
// instrumenter form: the default "dfs-functions" and "loop" in each of its
// nondeterminism models. The tool instruments each for its stated maximum
// (`--check`), and the checker is then run on that program: its states and
// its time (the fastest of the repetitions). The forms of one program run
// one after another, so a ratio compares runs made under the same load.
//
// Then the bank account of examples/bank-account.c over 2, 3 and 4 days,
// once each: how the states of each form grow with the adversary's choices
// along a run.
//
// Ends with the table: per program the states and time of each form and
// their ratios to "dfs-functions"; a ratio over 10 is marked.
#include <bench/checker_runs.h>
#include <bench/ratio_reporter.h>
#include <examples/program_builder.h>
#include <tests/c_program_test_util.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace bench;

struct formt
{
  std::string name;
  std::vector<std::string> options;
};

const std::vector<formt> &forms()
{
  static const std::vector<formt> all{
    {"dfs-functions", {"--instrumenter", "dfs-functions"}},
    {"loop", {"--instrumenter", "loop"}},
    {"loop-record", {"--instrumenter", "loop", "--ndet-model", "record"}},
    {"loop-partial", {"--instrumenter", "loop", "--ndet-model", "partial"}},
    {"loop-uif", {"--instrumenter", "loop", "--ndet-model", "uif"}},
  };
  return all;
}

// A program written as a goto binary, with the maximum it states.
struct examplet
{
  std::string name;
  std::string file;
  std::string maximum;
};

// The maximum a C example states on its first line, "/* maximum: 1/6 */".
std::string stated_maximum(const std::string &file)
{
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  std::smatch match;
  static const std::regex form(R"(/\* maximum: ([0-9]+(/[0-9]+)?) \*/)");
  return std::regex_match(line, match, form) ? std::string(match[1]) : "";
}

// examples/bank-account.c living `days` days: on each, with probability
// 1/3, the adversary withdraws 1 or 2, else 1 is deposited.
std::string bank_account_text(unsigned days)
{
  return "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
         "int nondet_int(void);\n"
         "int main(void)\n"
         "{\n"
         "  int balance = 1;\n"
         "  _Bool overdrawn = 0;\n"
         "  for(int day = 0; day < " + std::to_string(days) + "; day++)\n"
         "  {\n"
         "    if(__ZANTHEK_prob_biased_coin(1, 3))\n"
         "    {\n"
         "      int amount = nondet_int();\n"
         "      __ZANTHEK_assume(1 <= amount && amount <= 2);\n"
         "      balance -= amount;\n"
         "      if(balance < 0)\n"
         "        overdrawn = 1;\n"
         "    }\n"
         "    else\n"
         "      balance += 1;\n"
         "  }\n"
         "  assert(!overdrawn);\n"
         "  return 0;\n"
         "}\n";
}

// The bank account over 2, 3 and 4 days, with the maximum of each.
std::vector<examplet> write_bank_accounts()
{
  std::vector<examplet> accounts;
  const std::vector<std::pair<unsigned, std::string>> maxima{{2, "1/3"}, {3, "11/27"}, {4, "41/81"}};
  for(const auto &[days, maximum] : maxima)
  {
    c_programt program;
    const std::string name = "bank-account-days:" + std::to_string(days);
    if(program.compile(bank_account_text(days)))
    {
      std::fprintf(stderr, "skipped %s: %s\n", name.c_str(), program.messages().c_str());
      continue;
    }
    accounts.push_back(
      {name, write_program(program.context, program.functions, "bank-" + std::to_string(days)),
       maximum});
  }
  return accounts;
}

std::vector<examplet> write_examples()
{
  std::vector<examplet> examples;
  const std::string dir = std::string(QUORVEL_SOURCE_DIR) + "/examples";
  std::vector<std::string> sources;
  for(const auto &entry : std::filesystem::directory_iterator(dir))
    if(entry.path().extension() == ".c")
      sources.push_back(entry.path().string());
  std::sort(sources.begin(), sources.end());
  for(const std::string &source : sources)
  {
    const std::string name = std::filesystem::path(source).stem().string();
    const std::string maximum = stated_maximum(source);
    const std::string file = "/tmp/quorvel-bench-" + std::to_string(getpid()) + "-c-" + name + ".gb";
    if(maximum.empty() || run_built("quorvel-compile", {"-I", dir, "-o", file, source}) != 0)
    {
      std::fprintf(stderr, "skipped %s: no stated maximum, or it does not compile\n",
                   source.c_str());
      continue;
    }
    examples.push_back({name + ".c", file, maximum});
  }
  for(const example_programt &example : example_programs())
  {
    program_buildert b;
    example.build(b);
    std::ostringstream maximum;
    maximum << example.maximum;
    examples.push_back({example.name, write_program(b, "built-" + example.name), maximum.str()});
  }
  return examples;
}

// The fastest checker run of each benchmark, by example and form.
std::map<std::pair<std::string, std::string>, checker_runt> fastest;

void one_form(benchmark::State &state, const examplet &example, const formt &form)
{
  // A copy per form, so that the instrumented programs stay apart.
  const std::string file = example.file + "." + form.name + ".gb";
  std::filesystem::copy_file(example.file, file,
                             std::filesystem::copy_options::overwrite_existing);
  std::vector<std::string> options = form.options;
  options.insert(options.end(), {"--check", example.maximum});
  if(run_tool(file, options) != 0)
  {
    state.SkipWithError("quorvel did not finish with exit code 0");
    remove_program(file);
    return;
  }
  const checker_runt best = fastest_checker_run(state, file + ".i");
  if(best.states != 0)
    fastest[{example.name, form.name}] = best;
  remove_program(file);
}

void print_table(const std::vector<examplet> &examples)
{
  std::printf("\nstates and time of one checker call (fastest run); ratio to %s, "
              "'!' over 10\n%-26s",
              forms().front().name.c_str(), "example");
  for(const formt &form : forms())
    std::printf(" %28s", form.name.c_str());
  std::printf("\n");
  for(const examplet &example : examples)
  {
    auto base = fastest.find({example.name, forms().front().name});
    if(base == fastest.end())
      continue;
    std::printf("%-26s", example.name.c_str());
    for(const formt &form : forms())
    {
      auto it = fastest.find({example.name, form.name});
      if(it == fastest.end())
      {
        std::printf(" %28s", "-");
        continue;
      }
      const double states = static_cast<double>(it->second.states) /
                            static_cast<double>(base->second.states);
      const double time = it->second.seconds / base->second.seconds;
      char cell[64];
      std::snprintf(cell, sizeof cell, "%zu %.0fms %.1fx%s %.1fx%s", it->second.states,
                    it->second.seconds * 1e3, states, states > 10 ? "!" : "", time,
                    time > 10 ? "!" : "");
      std::printf(" %28s", cell);
    }
    std::printf("\n");
  }
  std::printf("cells: states, time, states ratio, time ratio\n");
}
}

int main(int argc, char **argv)
{
  std::vector<examplet> examples = write_examples();
  const std::size_t repeated = examples.size();
  for(const examplet &account : write_bank_accounts())
    examples.push_back(account);
  for(std::size_t i = 0; i < examples.size(); i++)
    for(const formt &form : forms())
      benchmark::RegisterBenchmark((examples[i].name + "/" + form.name).c_str(), one_form,
                                   examples[i], form)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(i < repeated ? 5 : 1);
  ratio_reportert reporter;
  const bool ran = run_benchmarks(argc, argv, reporter);
  if(ran)
    print_table(examples);
  for(const examplet &example : examples)
    std::remove(example.file.c_str());
  return ran ? 0 : 1;
}
