// The long run of the checker's differential test: generated C programs for
// a range of seeds, each run natively and checked twice by the checker (all
// assertions true, then one changed value false). Seed s uses the family
// set s % 6 (integers, floating point, structs and arrays, pointers, calls,
// everything), so every range covers all families.
//
//   bench_fendra_differential [first-seed [count [statements]]]
//   bench_fendra_differential --print seed [statements]
//
// Prints one line per disagreement (seed, family, which run, the checker's
// answer) and a summary: programs, checker runs, agreements, time. Exits
// non-zero when any program disagrees. `--print` writes the native and the
// checked program of one seed, to reproduce a disagreement.
#include <tests/fendra/c_program_generator.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{
struct familyt
{
  const char *name;
  c_generation::familiest families;
};

const std::vector<familyt> family_sets{
  {"integers", {}},
  {"floating point", {.floats = true}},
  {"structs and arrays", {.aggregates = true}},
  {"pointers", {.aggregates = true, .pointers = true}},
  {"calls", {.aggregates = true, .calls = true}},
  {"everything", {true, true, true, true, true}},
};

unsigned long number(const char *text)
{
  return std::stoul(text);
}
}

int main(int argc, char **argv)
{
  if(argc >= 3 && std::string(argv[1]) == "--print")
  {
    const unsigned seed = static_cast<unsigned>(number(argv[2]));
    const std::size_t statements = argc > 3 ? number(argv[3]) : 14;
    const familyt &f = family_sets[seed % family_sets.size()];
    const auto p = c_generation::generatort(seed, f.families).generate(statements);
    c_programt fixture;
    std::string error;
    const auto printed = c_generation::run_natively(fixture.dir(), p, error);
    std::cout << "/* native, " << f.name << " */\n" << p.native_text();
    if(printed)
      std::cout << "/* checked */\n" << p.checked_text(*printed, std::nullopt);
    else
      std::cout << "/* the native run failed: " << error << " */\n";
    return 0;
  }
  const unsigned first = argc > 1 ? static_cast<unsigned>(number(argv[1])) : 1000;
  const unsigned count = argc > 2 ? static_cast<unsigned>(number(argv[2])) : 300;
  const std::size_t statements = argc > 3 ? number(argv[3]) : 14;

  const auto start = std::chrono::steady_clock::now();
  std::size_t programs = 0, runs = 0, agreed = 0, observables = 0;
  std::vector<std::size_t> per_family(family_sets.size());
  for(unsigned seed = first; seed < first + count; seed++)
  {
    const familyt &f = family_sets[seed % family_sets.size()];
    const auto p = c_generation::generatort(seed, f.families).generate(statements);
    c_programt fixture;
    std::string error;
    const auto printed = c_generation::run_natively(fixture.dir(), p, error);
    programs++;
    if(!printed || p.observables.empty())
    {
      std::cout << "seed " << seed << " (" << f.name << "): no native run: " << error << "\n";
      continue;
    }
    observables += p.observables.size();
    const std::size_t changed = seed % p.observables.size();
    const std::string all_true = verdict(p.checked_text(*printed, std::nullopt));
    const std::string one_false = verdict(p.checked_text(*printed, changed));
    runs += 2;
    if(all_true == "SUCCESSFUL" && one_false == "FAILED")
    {
      agreed++;
      per_family[seed % family_sets.size()]++;
      continue;
    }
    std::cout << "seed " << seed << " (" << f.name << "):";
    if(all_true != "SUCCESSFUL")
      std::cout << " all true: " << all_true;
    if(one_false != "FAILED")
      std::cout << " " << p.observables[changed].expression << " changed: " << one_false;
    std::cout << "\n";
  }
  const double seconds =
    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "programs " << programs << ", checker runs " << runs << ", agreeing " << agreed
            << ", observables " << observables << ", " << seconds << " s\n";
  for(std::size_t i = 0; i < family_sets.size(); i++)
    std::cout << "  " << family_sets[i].name << ": " << per_family[i] << " agreeing\n";
  return agreed == programs ? 0 : 1;
}
