// Parsing generated preprocessed C of about 5,000 and 50,000 lines through
// the parse entry of the C front end (prelude, then the file). The program
// is what preprocessed user code looks like to the grammar: line markers,
// typedefs, structs, enums, and functions with loops, calls and nested
// expressions. Ten times the input must cost at most twelve times the time;
// the counter shows lines per second.
#include <benchmark/benchmark.h>

#include <string>

#include <ansi-c/ansi_c_parse.h>
#include <util/config.h>
#include <util/message.h>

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

BENCHMARK(parse_c)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
