// Differential test of the checker against the host's C compiler: small
// generated programs over every C integer width (no choices, no undefined
// behaviour) are run natively, and their final values become the
// assertions of the same program checked by the checker. The checker must
// find them all true, and find one changed value false. Seeds are fixed,
// so a failure reproduces.
#include <fendra/checker.h>
#include <tests/c_program_test_util.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct c_typet
{
  const char *name;
  bool is_signed;
};

const std::vector<c_typet> types{
  {"signed char", true}, {"unsigned char", false},     {"short", true},
  {"unsigned short", false}, {"int", true},            {"unsigned int", false},
  {"long long", true},   {"unsigned long long", false},
};

// A program of `count` variables, each computed from earlier ones; `body`
// gets the declarations and statements, `kinds` each variable's type.
class generatort
{
public:
  explicit generatort(unsigned seed) : random(seed) {}

  std::string body;
  std::vector<std::size_t> kinds;

  void generate(std::size_t count)
  {
    for(std::size_t i = 0; i < count; i++)
    {
      const std::size_t k = pick(types.size());
      const std::string v = "v" + std::to_string(i);
      body += "  " + std::string(types[k].name) + " " + v + " = (" + types[k].name + ")(" +
              expression(i, 2) + ");\n";
      kinds.push_back(k);
    }
  }

private:
  std::mt19937 random;

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

  std::string operand(std::size_t defined)
  {
    if(defined == 0 || pick(3) == 0)
    {
      static const char *constants[] = {"0", "1", "-1", "7", "200", "-128", "65535",
                                        "2147483647", "-2147483647 - 1", "4294967295u",
                                        "123456789012LL", "0x8000000000000000ULL"};
      return std::string("(") + constants[pick(std::size(constants))] + ")";
    }
    return "v" + std::to_string(pick(defined));
  }

  // Signed overflow, division by zero, shifts out of range and shifts of
  // negative values are avoided: arithmetic is done in unsigned long long
  // or unsigned int, and converted back by the assignment.
  std::string expression(std::size_t defined, unsigned depth)
  {
    if(depth == 0 || pick(4) == 0)
      return operand(defined);
    const std::string a = expression(defined, depth - 1), b = expression(defined, depth - 1);
    const char *wide = pick(2) ? "(unsigned long long)" : "(unsigned int)";
    switch(pick(9))
    {
    case 0:
      return std::string("(") + wide + a + " + " + wide + b + ")";
    case 1:
      return std::string("(") + wide + a + " - " + wide + b + ")";
    case 2:
      return std::string("(") + wide + a + " * " + wide + b + ")";
    case 3:
      return std::string("(") + wide + a + " / (" + wide + b + " | 1u))";
    case 4:
      return std::string("(") + wide + a + " % (" + wide + b + " | 2u))";
    case 5:
      return "(" + a + (pick(2) ? " & " : " ^ ") + b + ")";
    case 6:
      return std::string("(") + wide + a + " << (" + b + " & 15))";
    case 7:
      // Signed right shifts of negative values are arithmetic on both sides.
      return "((int)" + a + " >> (" + b + " & 15))";
    default:
      return "(" + a + (pick(2) ? " < " : " == ") + b + ")";
    }
  }
};

// Runs the program natively; the final value of every variable as
// unsigned long long.
std::vector<unsigned long long> run_natively(const std::filesystem::path &dir,
                                             const generatort &g)
{
  std::ofstream(dir / "native.c") << "#include <stdio.h>\nint main(void) {\n"
                                  << g.body << [&] {
                                       std::string out;
                                       for(std::size_t i = 0; i < g.kinds.size(); i++)
                                         out += "  printf(\"%llu\\n\", (unsigned long long)v" +
                                                std::to_string(i) + ");\n";
                                       return out;
                                     }() << "  return 0;\n}\n";
  const std::string command = "gcc -O0 -w -o '" + (dir / "native").string() + "' '" +
                              (dir / "native.c").string() + "' && '" +
                              (dir / "native").string() + "' > '" +
                              (dir / "native.out").string() + "'";
  if(std::system(command.c_str()) != 0)
    return {};
  std::ifstream in(dir / "native.out");
  std::vector<unsigned long long> values;
  unsigned long long v;
  while(in >> v)
    values.push_back(v);
  return values;
}

std::string checked_program(const generatort &g, const std::vector<unsigned long long> &values,
                            std::size_t changed)
{
  std::string text = "int main(void) {\n" + g.body;
  for(std::size_t i = 0; i < values.size(); i++)
    text += "  assert(v" + std::to_string(i) + " == (" + types[g.kinds[i]].name + ")" +
            std::to_string(values[i] + (i == changed ? 1 : 0)) + "ULL);\n";
  return text + "  return 0;\n}\n";
}

std::string verdict(const std::string &text)
{
  c_programt p;
  if(p.compile(text))
    return "does not compile: " + p.messages();
  std::ostringstream out;
  fendra::check_program(p.context, p.functions, {}, out);
  const std::string report = out.str();
  if(report.find("VERIFICATION SUCCESSFUL\n") != std::string::npos)
    return "SUCCESSFUL";
  if(report.find("VERIFICATION FAILED\n") != std::string::npos)
    return "FAILED";
  return report;
}

TEST(c_differential, generated_integer_programs_agree_with_the_native_run)
{
  for(unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
  {
    generatort g(seed);
    g.generate(12);
    c_programt fixture;
    const std::vector<unsigned long long> values = run_natively(fixture.dir(), g);
    ASSERT_EQ(values.size(), g.kinds.size()) << "seed " << seed << "\n" << g.body;
    EXPECT_EQ(verdict(checked_program(g, values, values.size())), "SUCCESSFUL")
      << "seed " << seed << "\n" << g.body;
    EXPECT_EQ(verdict(checked_program(g, values, seed % values.size())), "FAILED")
      << "seed " << seed << "\n" << g.body;
  }
}
}
