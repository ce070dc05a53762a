// Pointers in the layout of objects: the checker lays them out with the
// pointer width the compiled program records, in memory and in a goto
// binary read by the checker's command, so offsets and sizes past pointers
// get C's answers; where the program records no width, they stay undecided.
#include <tests/fendra/c_verdict_util.h>

#include <goto-programs/write_goto_binary.h>
#include <util/config.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Offsets past pointers: members after pointers, elements of pointer
// arrays, a character pointer across them, an allocation of structs that
// hold pointers. The layout has no gaps, as the checker's and the host's.
const char measured[] = "struct s { int *p; int *q[2]; int b; int c; };\n"
                        "int x;\n"
                        "int *v[3] = { &x, &x, &x };\n"
                        "struct s t;\n"
                        "long values[7];\n"
                        "void measure(void)\n"
                        "{\n"
                        "  struct s *m = malloc(2 * sizeof(struct s));\n"
                        "  m[1].c = 9;\n"
                        "  values[0] = (char *)&v[2] - (char *)v;\n"
                        "  values[1] = (char *)&t.b - (char *)&t;\n"
                        "  values[2] = (char *)&t.q[1] - (char *)&t.p;\n"
                        "  values[3] = (char *)&m[1].c - (char *)m;\n"
                        "  values[4] = sizeof(struct s);\n"
                        "  values[5] = m[1].c;\n"
                        "  values[6] = OFFSET(&t.q[1], &t);\n"
                        "}\n";

// The measured program asserting the values.
std::string asserting(const std::vector<long> &values)
{
  std::string condition = "1";
  for(std::size_t i = 0; i < values.size(); i++)
    condition += " && values[" + std::to_string(i) + "] == " + std::to_string(values[i]);
  return "void *malloc(unsigned long n);\n"
         "#define OFFSET(p, base) __ZANTHEK_POINTER_OFFSET(p)\n" +
         std::string(measured) + "int main(void) { measure(); assert(" + condition +
         "); return 0; }\n";
}

const std::vector<long> values_32 = {8, 12, 8, 36, 20, 9, 8};
const std::vector<long> values_64 = {16, 24, 16, 60, 32, 9, 16};

void model_64()
{
  config.ansi_c.set_64();
}

// The native run's values of the measured program, on this 64-bit host;
// empty when it cannot be compiled or run.
std::vector<long> native_values(c_programt &fixture)
{
  const std::string source =
    fixture.write("#include <stdio.h>\n#include <stdlib.h>\n"
                  "#define OFFSET(p, base) ((char *)(p) - (char *)(base))\n" +
                    std::string(measured) +
                    "int main(void) { measure(); for(int i = 0; i < 7; i++)"
                    " printf(\"%ld \", values[i]); return 0; }\n",
                  "native.c");
  const std::string binary = source + ".out", output = source + ".txt";
  const std::string command =
    "gcc -O0 -w -o '" + binary + "' '" + source + "' && '" + binary + "' > '" + output + "'";
  std::vector<long> values;
  if(std::system(command.c_str()) != 0)
    return values;
  std::ifstream in(output);
  for(long v; in >> v;)
    values.push_back(v);
  return values;
}

TEST(c_pointer_layout, offsets_past_pointers_agree_with_the_native_run)
{
  c_programt fixture;
  std::vector<long> native = native_values(fixture);
  ASSERT_EQ(native.size(), 7u) << "the native run prints every value";
  EXPECT_EQ(verdict(asserting(native), model_64), "SUCCESSFUL");
  native.back() += 8; // an offset one pointer further
  EXPECT_EQ(verdict(asserting(native), model_64), "FAILED");
  // The 32-bit model's pointers take half the room.
  EXPECT_EQ(verdict(asserting(values_32)), "SUCCESSFUL");
  EXPECT_EQ(verdict(asserting(values_64)), "FAILED");
}

// The checker's command reads the width from the goto binary.
TEST(c_pointer_layout, the_checker_command_reads_the_width_from_the_binary)
{
  for(const bool wide : {false, true})
  {
    c_programt program;
    if(wide)
      model_64();
    ASSERT_FALSE(program.compile(asserting(wide ? values_64 : values_32))) << program.messages();
    const std::string file = (program.dir() / "program.gb").string();
    {
      std::ofstream out(file, std::ios::binary);
      ASSERT_FALSE(write_goto_binary(out, program.context, program.functions, 2));
    }
    // The checker runs in a process of its own, where nothing set the width.
    config.ansi_c.pointer_width = 0;
    std::ostringstream out, err;
    EXPECT_EQ(fendra::checker_main({file}, out, err), 0) << err.str() << out.str();
    EXPECT_NE(out.str().find("VERIFICATION SUCCESSFUL\n"), std::string::npos) << out.str();
  }
}

// A program that records no pointer width (as one made by hand) leaves
// offsets past pointers undecided, never counted with a width left over in
// the configuration; the bytes of a pointer have no value even where its
// width is known.
TEST(c_pointer_layout, what_no_width_decides_stays_undecided)
{
  const std::string decls = "struct s { int *p; int b; }; struct t { int a; int b; };\n";
  const struct
  {
    const char *program;
    bool records_width;
    const char *expected;
  } cases[] = {
    {"int main(void) { struct s s; assert(__ZANTHEK_POINTER_OFFSET(&s.b) == 0); return 0; }",
     false, "the offset of a pointer past a pointer whose width is not known"},
    {"int main(void) { int a; int *v[3] = {&a, &a, &a};"
     " assert(__ZANTHEK_POINTER_OFFSET(&v[2]) == 0); return 0; }",
     false, "the offset of a pointer past a pointer whose width is not known"},
    {"int main(void) { struct s s; assert((char *)&s.b - (char *)&s == 0); return 0; }", false,
     "an object that holds a pointer is accessed through its bytes"},
    {"void *malloc(unsigned int n);\n"
     "int main(void) { struct s *m = malloc(8); m->b = 1; return 0; }",
     false, "the offset of a pointer past a pointer whose width is not known"},
    {"int main(void) { struct s s; int *v[3];"
     " assert(__ZANTHEK_POINTER_OFFSET(&s.p) == 0 && __ZANTHEK_POINTER_OFFSET(&v[0]) == 0);"
     " return 0; }",
     false, "SUCCESSFUL"},
    {"int main(void) { struct t t; assert(__ZANTHEK_POINTER_OFFSET(&t.b) == 4); return 0; }",
     false, "SUCCESSFUL"},
    // A copy of a pointer array through its bytes.
    {"int main(void) { int a; int *v[2] = {&a, &a}; int *w[2];"
     " for(int i = 0; i < (int)sizeof v; i++) ((char *)w)[i] = ((char *)v)[i];"
     " assert(w[1] == &a); return 0; }",
     true, "an object of type `pointer' is read through its bytes"},
  };
  for(const auto &c : cases)
  {
    c_programt p;
    ASSERT_FALSE(p.compile(decls + c.program)) << p.messages();
    if(!c.records_width)
      p.context.symbols.erase("c::__ZANTHEK_architecture_pointer_width");
    int status = 0;
    const std::string report = report_of(p, status);
    const std::string answer =
      status != 0 ? without_place(undecided_reason(report))
      : report.find("VERIFICATION SUCCESSFUL\n") != std::string::npos ? "SUCCESSFUL"
                                                                       : report;
    EXPECT_EQ(answer, c.expected) << c.program;
  }
}
}
