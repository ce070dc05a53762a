// The control-flow edges of the slicer's graph and the reachability slicer
// in its two forms, over programs written in the shorthand of
// pass_test_util.h (C calls "f").
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pass_test_util.h"
#include <goto-programs/cfg.h>
#include <goto-programs/slicer.h>
#include <util/std_code.h>

namespace
{
using namespace pass_test;

typedef cfgt<slicert::slicer_entryt> graph_t;
typedef std::vector<std::pair<std::string, const goto_programt *>> named_programst;

// The name of a position: the program's name and the instruction's index.
std::string name_of(const named_programst &programs, graph_t::positiont p)
{
  for(const auto &[name, program] : programs)
  {
    int i = 0;
    for(auto it = program->instructions.begin(); it != program->instructions.end(); ++it, ++i)
      if(it == p)
        return name + std::to_string(i);
  }
  return "?";
}

// "m0>m1,f0 m1> ..." for successors (or predecessors), every instruction of
// every program in order.
std::string edges(graph_t &graph, const named_programst &programs, bool successors = true)
{
  std::string result;
  for(const auto &[name, program] : programs)
  {
    int i = 0;
    for(auto it = program->instructions.begin(); it != program->instructions.end(); ++it, ++i)
    {
      if(!result.empty())
        result += ' ';
      result += name + std::to_string(i) + '>';
      const auto &list = successors ? graph[it].successors : graph[it].predecessors;
      std::string sep;
      for(const auto &s : list)
      {
        result += sep + name_of(programs, s);
        sep = ",";
      }
    }
  }
  return result;
}

void add_edges(graph_t &graph, const goto_functionst &functions, const goto_programt &program)
{
  for(auto it = program.instructions.cbegin(); it != program.instructions.cend(); ++it)
    graph.compute_edges(functions, program, it);
}

struct single_edge_caset
{
  const char *program;
  const char *successors;
  const char *predecessors;
};

TEST(ComputeEdges, SingleProgram)
{
  const single_edge_caset cases[] = {
    // a conditional jump falls through first, then jumps
    {"G2 A X", "p0>p1,p2 p1>p2 p2>", "p0> p1>p0 p2>p0,p1"},
    // an unconditional one only jumps
    {"U2 A X", "p0>p2 p1>p2 p2>", "p0> p1> p2>p0,p1"},
    // a target equal to the next instruction is listed twice
    {"G1 A", "p0>p1,p1 p1>", "p0> p1>p0,p0"},
    // at the end of a program only the targets remain; the end is no node
    {"A G0", "p0>p1 p1>p0", "p0>p1 p1>p0"},
    {"A T0", "p0>p1 p1>p0", "p0>p1 p1>p0"},
    {"T2 A E", "p0>p1,p2 p1>p2 p2>", "p0> p1>p0 p2>p0,p1"},
    {"A G$ E", "p0>p1 p1>p2 p2>", "p0> p1>p0 p2>p1"},
    // without a function map a call falls through
    {"C A", "p0>p1 p1>", "p0> p1>p0"},
    // assertions, assumptions, returns and thread ends all fall through
    {"X R Y F0 E", "p0>p1 p1>p2 p2>p3 p3>p4,p0 p4>", "p0>p3 p1>p0 p2>p1 p3>p2 p4>p3"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.program);
    goto_programt p;
    build(p, c.program);
    graph_t graph;
    add_edges(graph, goto_functionst(), p);
    EXPECT_EQ(edges(graph, {{"p", &p}}), c.successors);
    EXPECT_EQ(edges(graph, {{"p", &p}}, false), c.predecessors);
  }
}

TEST(ComputeEdges, CallsEnterBodiesAndReturnToEveryCallSite)
{
  goto_functionst functions;
  goto_programt &main = functions.function_map["main"].body;
  functions.function_map["main"].body_available = true;
  build(main, "C C E");
  goto_programt &f = functions.function_map["f"].body;
  functions.function_map["f"].body_available = true;
  build(f, "A E");

  graph_t graph;
  add_edges(graph, functions, main);
  add_edges(graph, functions, f);

  const named_programst programs = {{"m", &main}, {"f", &f}};
  EXPECT_EQ(edges(graph, programs), "m0>f0 m1>f0 m2> f0>f1 f1>m1,m2");
  EXPECT_EQ(edges(graph, programs, false), "m0> m1>f1 m2>f1 f0>m0,m1 f1>f0");
}

TEST(ComputeEdges, CallsWithoutABodyFallThrough)
{
  // f is absent from the map, has no body, or has an empty body.
  for(int variant = 0; variant < 3; variant++)
  {
    SCOPED_TRACE(variant);
    goto_functionst functions;
    goto_programt &main = functions.function_map["main"].body;
    build(main, "C E");
    if(variant == 1)
      build(functions.function_map["f"].body, "A E"); // body not available
    if(variant == 2)
      functions.function_map["f"].body_available = true;

    graph_t graph;
    add_edges(graph, functions, main);
    EXPECT_EQ(edges(graph, {{"m", &main}}), "m0>m1 m1>");
  }
}

TEST(ComputeEdges, CallThroughPointerHasNoSuccessor)
{
  goto_programt p;
  build(p, "C A");
  code_function_callt call;
  exprt deref("dereference", typet("code"));
  deref.copy_to_operands(goto_test::symbol("fp"));
  call.function() = deref;
  p.instructions.front().code = call;

  graph_t graph;
  add_edges(graph, goto_functionst(), p);
  EXPECT_EQ(edges(graph, {{"p", &p}}), "p0> p1>");
}

TEST(ComputeEdges, MalformedCallsAreReportedWithTheInstruction)
{
  goto_programt p;
  build(p, "C A");
  p.instructions.front().code = codet("skip");
  p.instructions.front().function = "c::g";

  graph_t graph;
  try
  {
    add_edges(graph, goto_functionst(), p);
    FAIL() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "function call expected in instruction 0 of function c::g");
  }

  // A function symbol with operands.
  goto_programt q;
  build(q, "C A");
  code_function_callt call = to_code_function_call(q.instructions.front().code);
  call.function().copy_to_operands(goto_test::symbol("x"));
  q.instructions.front().code = call;
  EXPECT_THROW(add_edges(graph, goto_functionst(), q), std::string);
}

// The single-program form, as shorthand before and after.
TEST(Slicer, SingleProgram)
{
  const std::pair<const char *, const char *> cases[] = {
    // nothing stays: the first instruction is a false assumption, the rest
    // (END_FUNCTION too) is unreachable and removed
    {"A A E", "M"},
    {"", ""},
    // what follows the last assertion is cut off
    {"A X A E", "A X M"},
    // a call stays on the way to an assertion; its callee is not followed
    {"A C X E", "A C X M"},
    // a branch that never reaches an assertion ends in a false assumption,
    // the jump around it stays
    {"G3 A U1 X E", "G2 M X M"},
    // code a started thread runs stays without any assertion; the dead
    // loop before the start does not
    {"G3 A U2 T5 U4 A E", "G2 M T4 U3 A E"},
    // labels and jumps to an instruction that stays are kept
    {"l:A G0 X", "l:A G0 X"},
  };

  for(const auto &[before, after] : cases)
  {
    SCOPED_TRACE(before);
    goto_programt p;
    build(p, before);
    slicer(p);
    EXPECT_EQ(shape(p), after);

    unsigned expected = 0;
    for(const auto &i : p.instructions)
      EXPECT_EQ(i.location_number, expected++);
  }
}

class WholeProgramSlicer : public ::testing::Test
{
protected:
  goto_functionst functions;

  goto_programt &function(const std::string &name, const std::string &text, bool available = true)
  {
    auto &f = functions.function_map[name];
    f.body_available = available;
    build(f.body, text);
    return f.body;
  }
};

TEST_F(WholeProgramSlicer, NothingStaysWithoutAssertions)
{
  goto_programt &main = function("main", "A G0 A E");
  slicer(functions);
  EXPECT_EQ(shape(main), "U0 E");
}

TEST_F(WholeProgramSlicer, CalleeOnTheWayToAnAssertionStays)
{
  goto_programt &main = function("main", "C X A E");
  goto_programt &f = function("f", "A G1 A E");
  // g's call of f leads on to main's assertion, since returns go to every
  // call site; what follows the call in g does not.
  goto_programt &g = function("g", "A C A E");
  // h is not on any path.
  goto_programt &h = function("h", "A A E");
  // k has no body: untouched.
  goto_programt &k = function("k", "A A", false);

  slicer(functions);

  EXPECT_EQ(shape(main), "C X U2 E");
  EXPECT_EQ(shape(f), "A G1 A E");
  EXPECT_EQ(shape(g), "A C U2 E");
  EXPECT_EQ(shape(h), "U0 E");
  EXPECT_EQ(shape(k), "A A");
}

TEST_F(WholeProgramSlicer, ThreadCodeStaysAndNumbersRunAcrossFunctions)
{
  goto_programt &main = function("main", "G3 A U2 T5 U4 A E");
  goto_programt &f = function("f", "A X E");

  slicer(functions);

  // The dead loop becomes a jump to itself, the code after it unreachable.
  EXPECT_EQ(shape(main), "G2 U1 T4 U3 A E");
  EXPECT_EQ(shape(f), "A X E");

  unsigned expected = 0;
  for(const auto &entry : functions.function_map)
    for(const auto &i : entry.second.body.instructions)
      EXPECT_EQ(i.location_number, expected++);
  EXPECT_EQ(expected, 9u);
}
} // namespace
