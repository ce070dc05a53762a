// Generated preprocessed C of a given number of lines, as preprocessed user
// code looks to a compiler: line markers, typedefs, structs, enums, and
// functions with loops, calls and nested expressions. The C front end's
// benchmarks compile it, and gcc -fsyntax-only of its 50,000 lines is the
// yardstick other benchmarks give their times against, measured in the same
// run. A second shape, many small functions of about 16 lines each, is the
// one whose compile grew fastest with its size. Writing the text costs a
// few milliseconds.
#ifndef QUORVEL_BENCH_GENERATED_C_H
#define QUORVEL_BENCH_GENERATED_C_H

#include <cstdio>
#include <fstream>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench
{
// One unit of about 50 lines: a typedef, a struct, an enum and two
// functions that use them.
inline void append_unit(std::string &out, unsigned n)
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

// About `lines` lines of preprocessed C.
inline std::string generated_program(unsigned lines)
{
  std::string out = "# 1 \"generated.c\"\n";
  for(unsigned n = 0; n * 50 < lines; n++)
    append_unit(out, n);
  return out;
}

// One small function of about 16 lines, the shape of which programs of
// many functions are made: a loop over a list of struct pointers, an
// if/else chain, a switch with fall-through, a while loop and a call of the
// previous function. Function 0 calls nothing.
inline void append_small_function(std::string &out, unsigned n)
{
  const std::string k = std::to_string(n);
  out += "int f" + k + "(struct item *p, int x)\n{\n";
  out += "  int s = 0;\n";
  out += "  for(; p != 0; p = p->next) s += p->value * " + k + " % 7;\n";
  out += "  if(x < " + k + ") s += 1;\n  else if(x > 2 * " + k + ") s -= 2;\n  else s ^= x;\n";
  out += "  switch(s & 3)\n  {\n  case 0: s++;\n  case 1: s += 2; break;\n"
         "  default: s--;\n  }\n";
  out += "  while(x > 0) x -= s + 1;\n";
  out += n == 0 ? std::string("  return s + x;\n}\n")
                : "  return s + f" + std::to_string(n - 1) + "(p, x - 1);\n}\n";
}

// About `lines` lines of C in functions of about 16 lines each, with a
// "main" that calls the last; a whole program.
inline std::string small_functions_program(unsigned lines)
{
  std::string out = "struct item\n{\n  int value;\n  struct item *next;\n};\n";
  unsigned n = 0;
  for(; n * 16 < lines; n++)
    append_small_function(out, n);
  out += "int main(void)\n{\n  struct item last = {1, 0};\n  return f" +
         std::to_string(n - 1) + "(&last, 3);\n}\n";
  return out;
}

// The program written as a file of the working directory (".i" or ".c"),
// removed when the object goes.
class generated_filet
{
public:
  generated_filet(unsigned lines, const char *suffix)
    : path("bench_generated_" + std::to_string(lines) + "_" + std::to_string(getpid()) + suffix)
  {
    std::ofstream out(path, std::ios::binary);
    out << generated_program(lines);
    // a whole program: a compiler of whole programs wants the entry function
    if(std::string(suffix) == ".c")
      out << "int main(int argc, char **argv)\n{\n  return run0(argc, argv);\n}\n";
  }
  // The program of many small functions, a whole ".c" program.
  explicit generated_filet(unsigned lines)
    : path("bench_small_functions_" + std::to_string(lines) + "_" + std::to_string(getpid()) +
           ".c")
  {
    std::ofstream out(path, std::ios::binary);
    out << small_functions_program(lines);
  }
  ~generated_filet() { std::remove(path.c_str()); }
  generated_filet(const generated_filet &) = delete;
  generated_filet &operator=(const generated_filet &) = delete;

  const std::string path;
};

// gcc -fsyntax-only on the preprocessed file `path`; false when it could
// not run or failed.
inline bool gcc_syntax_only(const std::string &path)
{
  std::string gcc = "gcc", syntax = "-fsyntax-only", language = "-xcpp-output",
              no_warnings = "-w", file = path;
  char *argv[] = {gcc.data(), syntax.data(), language.data(), no_warnings.data(), file.data(),
                  nullptr};
  pid_t pid;
  int status = 0;
  return posix_spawnp(&pid, "gcc", nullptr, nullptr, argv, environ) == 0 &&
         waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}

#endif
