// The adversary's best strategy drawn from C programs: the graph holds the choices, values and
// masses that explain it and Graphviz reads it, the folding keeps a graph
// of thousands of runs small, and the failing runs come most probable first.
#include <fendra/witness.h>
#include <fendra/witness_output.h>
#include <tests/c_program_test_util.h>
#include <tests/witness_loops.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using fendra::witnesst;

std::string examples_dir()
{
  return std::string(QUORVEL_SOURCE_DIR) + "/examples";
}

std::string read_file(const std::string &path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The strategy of a C text that includes "choices.h", compiled as `name`.
witnesst strategy_of(c_programt &program, const std::string &text,
                     const std::string &name = "program.c",
                     const fendra::limitst &limits = fendra::limitst())
{
  program.write(read_file(examples_dir() + "/choices.h"), "choices.h");
  if(program.compile(text, name))
    throw std::runtime_error(program.messages());
  return fendra::find_witness(program.context, program.functions, limits);
}

std::string dot_of(const witnesst &w, std::size_t max_nodes = 200)
{
  std::ostringstream out;
  fendra::write_witness_dot(w, out, max_nodes);
  return out.str();
}

// Graphviz's verdict on a graph: empty when `dot -Tsvg` draws it, else what
// it said.
std::string graphviz_error(const c_programt &program, const std::string &graph)
{
  const std::filesystem::path in = program.dir() / "graph.dot";
  const std::filesystem::path out = program.dir() / "graph.svg";
  const std::filesystem::path err = program.dir() / "graph.err";
  std::ofstream(in) << graph;
  const std::string command = "dot -Tsvg '" + in.string() + "' -o '" + out.string() + "' 2>'" +
                              err.string() + "'";
  if(std::system(command.c_str()) != 0)
    return "dot failed (scripts/test.sh installs graphviz): " + read_file(err.string());
  if(read_file(out.string()).find("<svg") == std::string::npos)
    return "dot wrote no picture";
  return "";
}

// The label of the node whose label holds `part`, and of each edge, by the
// line that declares them: the nodes and edges that matter, not the layout.
bool has_node(const std::string &graph, const std::string &label_part)
{
  std::istringstream lines(graph);
  for(std::string line; std::getline(lines, line);)
    if(line.find(" -> ") == std::string::npos && line.find("label=") != std::string::npos &&
       line.find(label_part) != std::string::npos)
      return true;
  return false;
}

// The labels of the edges that leave the node whose label holds `from`.
std::vector<std::string> edges_from(const std::string &graph, const std::string &from)
{
  std::string id;
  std::istringstream lines(graph);
  std::vector<std::string> all;
  for(std::string line; std::getline(lines, line);)
  {
    all.push_back(line);
    std::smatch m;
    if(id.empty() && line.find(" -> ") == std::string::npos &&
       line.find(from) != std::string::npos &&
       std::regex_search(line, m, std::regex(R"(^  (n[0-9]+) \[)")))
      id = m[1];
  }
  std::vector<std::string> labels;
  const std::regex edge("^  " + id + R"( -> [nf][0-9]+ \[.*label="([^"]*)\"\];$)");
  for(const std::string &line : all)
  {
    std::smatch m;
    if(!id.empty() && std::regex_match(line, m, edge))
      labels.push_back(m[1]);
  }
  std::sort(labels.begin(), labels.end());
  return labels;
}

// The label of the node that the edge labelled `edge` leads to from the
// node whose label holds `from`; empty when there is no such edge.
std::string edge_target(const std::string &graph, const std::string &from,
                        const std::string &edge)
{
  std::map<std::string, std::string> labels; // by node
  std::string from_id;
  std::vector<std::smatch> edges;
  std::istringstream lines(graph);
  std::vector<std::string> all;
  for(std::string line; std::getline(lines, line);)
    all.push_back(line);
  const std::regex node(R"re(^  (n[0-9]+) \[.*label="(.*)"\];$)re");
  const std::regex arrow(R"re(^  (n[0-9]+) -> (n[0-9]+) \[label="(.*)"\];$)re");
  for(const std::string &line : all)
  {
    std::smatch m;
    if(line.find(" -> ") == std::string::npos && std::regex_match(line, m, node))
    {
      labels[m[1]] = m[2];
      if(from_id.empty() && std::string(m[2]).find(from) != std::string::npos)
        from_id = m[1];
    }
  }
  for(const std::string &line : all)
  {
    std::smatch m;
    if(std::regex_match(line, m, arrow) && m[1] == from_id && m[3] == edge)
      return labels[m[2]];
  }
  return "";
}

TEST(witness, three_doors_draws_the_blind_pick_the_switch_and_the_car)
{
  c_programt program;
  const witnesst w =
    strategy_of(program, read_file(examples_dir() + "/three-doors.c"), "three-doors.c");
  const std::string graph = dot_of(w);
  EXPECT_EQ(graphviz_error(program, graph), "") << graph;

  // The adversary picks before the car is placed, a door and to switch.
  EXPECT_EQ(edges_from(graph, "three-doors.c:26\\nthe adversary sets pick"),
            std::vector<std::string>{"pick = 1"})
    << graph;
  EXPECT_EQ(edges_from(graph, "three-doors.c:28\\nthe adversary sets switches"),
            std::vector<std::string>{"switches = 1"})
    << graph;
  // The car: behind the pick (the host then tosses his coin, and the
  // switch loses), or behind another door (the switch wins), outcomes
  // that lead to the same place folded into one edge.
  EXPECT_EQ(edges_from(graph, "three-doors.c:30\\nchance sets car"),
            (std::vector<std::string>{"car = 1\\n1/3", "car = 2, 3\\n2/3"}))
    << graph;
  EXPECT_EQ(edges_from(graph, "three-doors.c:21, called at line 31\\nchance sets "
                              "__ZANTHEK_prob_biased_coin()"),
            std::vector<std::string>{"__ZANTHEK_prob_biased_coin() = 0, 1\\n1"})
    << graph;
  EXPECT_TRUE(has_node(graph, "assertion fails\\nthree-doors.c:34\\nmass 2/3")) << graph;
  EXPECT_TRUE(has_node(graph, "runs that pass\\nmass 1/3")) << graph;
  EXPECT_TRUE(has_node(graph, "with probability 2/3")) << graph;
}

// The adversary sees the die before it guesses: the strategy is a tree
// with a different guess under each outcome.
// A value the program only compares is picked as the part of its range
// that the comparison sends the best way.
TEST(witness, a_compared_value_is_picked_as_a_part_of_its_range)
{
  c_programt program;
  const witnesst w = strategy_of(program, "#include \"choices.h\"\n"
                                          "int main(void)\n"
                                          "{\n"
                                          "  _Bool c = __ZANTHEK_prob_biased_coin(1, 4);\n"
                                          "  int n = nondet_int();\n"
                                          "  __ZANTHEK_assume(1 <= n && n <= 1000000);\n"
                                          "  if(n != 3)\n"
                                          "    assert(!c);\n"
                                          "  return 0;\n"
                                          "}\n");
  const std::string graph = dot_of(w);
  EXPECT_EQ(graphviz_error(program, graph), "") << graph;
  EXPECT_EQ(edges_from(graph, "program.c:5\\nthe adversary sets n"),
            std::vector<std::string>{"n = 1..2, 4..1000000"})
    << graph;
}

// Two values compared with each other: the later one is picked by its
// relation with the other.
TEST(witness, related_values_are_picked_by_their_relation)
{
  const struct
  {
    const char *branch;
    const char *edge;
  } cases[] = {
    {"x < y", "y = 0..1000000 where y > x"},
    {"x == y", "y = 0..1000000 where y = x"},
    {"x >= y", "y = 0..1000000 where y <= x"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.branch);
    c_programt program;
    const witnesst w = strategy_of(
      program, std::string("#include \"choices.h\"\n"
                           "int main(void)\n"
                           "{\n"
                           "  int x = nondet_int(), y = nondet_int();\n"
                           "  __ZANTHEK_assume(0 <= x && x <= 1000000 && 0 <= y && y <= 1000000);\n"
                           "  if(") + c.branch + ")\n"
                           "    assert(0);\n"
                           "  return 0;\n"
                           "}\n");
    const std::string graph = dot_of(w);
    EXPECT_EQ(graphviz_error(program, graph), "") << graph;
    EXPECT_EQ(edges_from(graph, "program.c:4\\nthe adversary sets y"),
              std::vector<std::string>{c.edge})
      << graph;
  }
}

TEST(witness, a_choice_after_a_throw_is_picked_per_outcome)
{
  c_programt program;
  const witnesst w = strategy_of(program, "#include \"choices.h\"\n"
                                          "int main(void)\n"
                                          "{\n"
                                          "  int x = __ZANTHEK_prob_uniform_int(1, 3);\n"
                                          "  int g = nondet_int();\n"
                                          "  __ZANTHEK_assume(1 <= g && g <= 3);\n"
                                          "  if(__ZANTHEK_prob_biased_coin(1, 4))\n"
                                          "    return 0;\n"
                                          "  assert(g == x);\n"
                                          "  return 0;\n"
                                          "}\n");
  const std::string graph = dot_of(w);
  EXPECT_EQ(graphviz_error(program, graph), "") << graph;
  EXPECT_EQ(edges_from(graph, "program.c:4\\nchance sets x"),
            (std::vector<std::string>{"x = 1\\n1/3", "x = 2\\n1/3", "x = 3\\n1/3"}))
    << graph;
  // Three guesses, one under each outcome, each the least value that misses.
  std::vector<std::string> guesses;
  std::istringstream lines(graph);
  for(std::string line; std::getline(lines, line);)
  {
    std::smatch m;
    if(std::regex_search(line, m, std::regex(R"re(label="(g = [0-9])")re")))
      guesses.push_back(m[1]);
  }
  std::sort(guesses.begin(), guesses.end());
  EXPECT_EQ(guesses, (std::vector<std::string>{"g = 1", "g = 1", "g = 2"})) << graph;
  EXPECT_TRUE(has_node(graph, "program.c:5\\nthe adversary sets g")) << graph;
  // The coin ends a quarter of the runs; the rest fail.
  EXPECT_TRUE(has_node(graph, "assertion fails\\nprogram.c:9\\nmass 3/4")) << graph;
  EXPECT_TRUE(has_node(graph, "runs that pass\\nmass 1/4")) << graph;

  std::ostringstream runs;
  fendra::write_failing_runs(w, runs);
  EXPECT_EQ(runs.str(), "failing runs under the adversary's best strategy: 3, failing with "
                        "probability 3/4\n"
                        "failing run 1, probability 1/4:\n"
                        "  program.c line 4: x = 1 (probability 1/3)\n"
                        "  program.c line 5: the adversary sets g = 2\n"
                        "  program.c line 7: __ZANTHEK_prob_biased_coin() = 0 (probability 3/4)\n"
                        "  program.c line 9: the assertion fails\n"
                        "failing run 2, probability 1/4:\n"
                        "  program.c line 4: x = 2 (probability 1/3)\n"
                        "  program.c line 5: the adversary sets g = 1\n"
                        "  program.c line 7: __ZANTHEK_prob_biased_coin() = 0 (probability 3/4)\n"
                        "  program.c line 9: the assertion fails\n"
                        "failing run 3, probability 1/4:\n"
                        "  program.c line 4: x = 3 (probability 1/3)\n"
                        "  program.c line 5: the adversary sets g = 1\n"
                        "  program.c line 7: __ZANTHEK_prob_biased_coin() = 0 (probability 3/4)\n"
                        "  program.c line 9: the assertion fails\n");
}

// Twelve biased coins make 4096 runs in as many states: the graph is
// folded to the budget with summary nodes that account for every run, and
// the runs listed are the twenty likeliest, in order.
TEST(witness, thousands_of_runs_fold_into_a_small_graph)
{
  c_programt program;
  const witnesst w = strategy_of(program, "#include \"choices.h\"\n"
                                          "int main(void)\n"
                                          "{\n"
                                          "  unsigned n = 0;\n"
                                          "  for(int i = 0; i < 12; i++)\n"
                                          "    n = 2 * n + __ZANTHEK_prob_biased_coin(1, 3);\n"
                                          "  assert(n == 0);\n"
                                          "  return 0;\n"
                                          "}\n");
  ASSERT_GT(w.nodes.size(), 4000u);
  const std::string graph = dot_of(w);
  EXPECT_EQ(graphviz_error(program, graph), "");
  EXPECT_LT(graph.size(), 64u * 1024);
  std::size_t nodes = 0;
  unsigned long folded_runs = 0;
  std::istringstream lines(graph);
  for(std::string line; std::getline(lines, line);)
  {
    std::smatch m;
    if(line.find(" -> ") == std::string::npos && line.find(" [") != std::string::npos &&
       line.find("label=") != std::string::npos && line.rfind("  label", 0) != 0)
      nodes++;
    if(std::regex_search(line, m, std::regex(R"(folded: ([0-9]+) runs?)")))
      folded_runs += std::stoul(m[1]);
  }
  EXPECT_LE(nodes, 200u);
  // No run ends within the drawn part: the summaries hold them all, each
  // once.
  EXPECT_EQ(folded_runs, 4096u);

  std::ostringstream runs;
  fendra::write_failing_runs(w, runs);
  const std::string text = runs.str();
  EXPECT_EQ(text.rfind("failing runs under the adversary's best strategy: 4095, failing with "
                       "probability 527345/531441\n",
                       0),
            0u)
    << text;
  // One 1 among twelve coins: (1/3) (2/3)^11 = 2048/531441, twelve such
  // runs first, then those with two: 1024/531441.
  std::vector<std::string> probabilities;
  const std::regex run(R"(failing run ([0-9]+), probability ([0-9/]+):)");
  for(auto it = std::sregex_iterator(text.begin(), text.end(), run); it != std::sregex_iterator();
      ++it)
    probabilities.push_back((*it)[2]);
  ASSERT_EQ(probabilities.size(), 20u) << text;
  for(std::size_t i = 0; i < 12; i++)
    EXPECT_EQ(probabilities[i], "2048/531441") << i;
  for(std::size_t i = 12; i < 20; i++)
    EXPECT_EQ(probabilities[i], "1024/531441") << i;
}

// A run that comes back to a state goes back to its node: the loop is drawn
// with its back edge, and solved exactly, also where the adversary picks
// inside it (the value is then the best over its strategies).
TEST(witness, loops_are_drawn_with_their_back_edges_and_solved_exactly)
{
  const std::string coin = "__ZANTHEK_prob_biased_coin()";
  struct caset
  {
    witness_loops::programt program;
    // An edge that goes back: from the node whose label holds `from`,
    // labelled `edge`, to the node whose label ends with `to`.
    std::string from, edge, to;
    std::string fails; // the failing assertion's node
  };
  const caset cases[] = {
    {witness_loops::toggle, "program.c:5\\nchance sets " + coin + "\\nreached with 1/2",
     coin + " = 1\\n1/2", "program.c:5\\nchance sets " + coin + "\\nreached with 1",
     "assertion fails\\nprogram.c:7\\nmass 1/3"},
    {witness_loops::die, "program.c:12\\nchance sets " + coin + "\\nreached with 1/4",
     coin + " = 0, 1\\n1", "program.c:8\\nchance sets " + coin + "\\nreached with 1",
     "assertion fails\\nprogram.c:15\\nmass 1/6"},
    {witness_loops::adversary, "program.c:9\\nchance sets r\\nreached with 1", "r = 3\\n1/3",
     "program.c:6\\nthe adversary sets again\\nreached with 1",
     "assertion fails\\nprogram.c:10\\nmass 1/2"},
    // Runs that never end fail nothing.
    {{"endless",
      "#include \"choices.h\"\n"
      "int main(void)\n"
      "{\n"
      "  int x = 0;\n"
      "  while(x == 0)\n"
      "    x = __ZANTHEK_prob_biased_coin(1, 2) ? 0 : 0;\n"
      "  assert(0);\n"
      "  return 0;\n"
      "}\n",
      "0"}, "program.c:6\\nchance sets " + coin + "\\nreached with 1",
     coin + " = 0, 1\\n1", "program.c:6\\nchance sets " + coin + "\\nreached with 1",
     ""},
  };
  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.program.name);
    const std::string maximum = c.program.maximum;
    c_programt program;
    const witnesst w = strategy_of(program, c.program.text);
    const std::string graph = dot_of(w);
    EXPECT_EQ(graphviz_error(program, graph), "") << graph;
    EXPECT_TRUE(has_node(graph, "fails with probability " + maximum + "\"")) << graph;
    const std::string back = edge_target(graph, c.from, c.edge);
    EXPECT_TRUE(back.size() >= c.to.size() &&
                back.compare(back.size() - c.to.size(), c.to.size(), c.to) == 0)
      << back << "\n" << graph;
    if(!c.fails.empty())
    {
      EXPECT_TRUE(has_node(graph, c.fails)) << graph;
    }
    std::ostringstream runs;
    fendra::write_failing_runs(w, runs);
    EXPECT_EQ(runs.str().rfind("failing runs under the adversary's best strategy: " +
                                 std::string(c.fails.empty() ? "0" : "infinitely many") +
                                 ", failing with probability " + maximum + "\n",
                               0),
              0u)
      << runs.str();
  }
}

// Each summary node, as the label of the node it hangs from, then its own.
std::vector<std::pair<std::string, std::string>> folded_boxes(const std::string &graph)
{
  std::map<std::string, std::string> labels; // by node
  std::istringstream lines(graph);
  std::vector<std::string> all;
  for(std::string line; std::getline(lines, line);)
    all.push_back(line);
  const std::regex node(R"re(^  ([nf][0-9]+) \[.*label="(.*)"\];$)re");
  for(const std::string &line : all)
  {
    std::smatch m;
    if(line.find(" -> ") == std::string::npos && std::regex_match(line, m, node))
      labels[m[1]] = m[2];
  }
  std::vector<std::pair<std::string, std::string>> boxes;
  const std::regex arrow(R"re(^  (n[0-9]+) -> (f[0-9]+) \[)re");
  for(const std::string &line : all)
  {
    std::smatch m;
    if(std::regex_search(line, m, arrow))
      boxes.emplace_back(labels[m[1]], labels[m[2]]);
  }
  std::sort(boxes.begin(), boxes.end());
  return boxes;
}

// A summary node on a loop holds the failing runs that go through the
// edges it stands for, each once however often it comes round: at the
// walk's start the edge up is folded, and every run that ends at 4 takes
// it, so it holds all of the 1/2 that fails (though a run takes it with
// 1/2 and fails from 3 with 3/4: it may come back down and up again).
// The numbers drawn beside are the probabilities of reaching each node.
TEST(witness, a_summary_on_a_loop_holds_the_mass_of_the_runs_through_it)
{
  const std::string coin = "\\nchance sets __ZANTHEK_prob_biased_coin()\\nreached with ";
  struct caset
  {
    witness_loops::programt program;
    std::size_t max_nodes;
    std::vector<std::pair<std::string, std::string>> boxes;
  };
  const caset cases[] = {
    {witness_loops::walk, 6,
     {{"program.c:6" + coin + "1", "folded: infinitely many runs\\nfailing mass 1/2"}}},
    // Every outcome folded: all that fails.
    {witness_loops::walk, 4,
     {{"program.c:6" + coin + "1", "folded: infinitely many runs\\nfailing mass 1/2"}}},
    {witness_loops::toggle, 5,
     {{"program.c:5" + coin + "1", "folded: infinitely many runs\\nfailing mass 1/3"}}},
    // The first throw of 1 leads round again with 1/4, each round then
    // fails with 1/6; 0 at the first coin (reached with 2/3 over all
    // rounds) leaves the loop and fails with 1/4.
    {witness_loops::die, 6,
     {{"program.c:10" + coin + "2/3", "folded: 4 runs\\nfailing mass 1/6"},
      {"program.c:8" + coin + "1", "folded: infinitely many runs\\nfailing mass 1/24"}}},
    {witness_loops::die, 8,
     {{"program.c:10" + coin + "1/2", "folded: infinitely many runs\\nfailing mass 1/24"},
      {"program.c:10" + coin + "2/3", "folded: 4 runs\\nfailing mass 1/6"}}},
    {witness_loops::adversary, 5,
     {{"program.c:6\\nthe adversary sets again\\nreached with 1",
       "folded: infinitely many runs\\nfailing mass 1/2"}}},
  };
  for(const caset &c : cases)
  {
    SCOPED_TRACE(std::string(c.program.name) + " in " + std::to_string(c.max_nodes) + " nodes");
    c_programt program;
    const witnesst w = strategy_of(program, c.program.text);
    const std::string graph = dot_of(w, c.max_nodes);
    EXPECT_EQ(folded_boxes(graph), c.boxes) << graph;
  }
}

// A program as people write it: a struct on the heap with a pointer member
// (the search measures it with the pointer width the program was compiled
// with, not the checker's, which has none), choices written into members
// and elements, named with their indices, and coins inside a helper, each
// with the line of the call that reached it.
TEST(witness, members_elements_and_call_lines_are_named)
{
  c_programt program;
  program.write(read_file(examples_dir() + "/choices.h"), "choices.h");
  ASSERT_FALSE(program.compile("#include \"choices.h\"\n"
                               "void *malloc(unsigned int n);\n"
                               "struct game\n"
                               "{\n"
                               "  int pick;\n"
                               "  int car;\n"
                               "  struct game *next;\n"
                               "};\n"
                               "extern struct game outside[2];\n"
                               "_Bool toss(void)\n"
                               "{\n"
                               "  return __ZANTHEK_prob_biased_coin(1, 2);\n"
                               "}\n"
                               "int main(void)\n"
                               "{\n"
                               "  struct game *g = malloc(sizeof(struct game));\n"
                               "  g->pick = nondet_int();\n"
                               "  __ZANTHEK_assume(1 <= g->pick && g->pick <= 3);\n"
                               "  struct game h;\n"
                               "  h.car = __ZANTHEK_prob_uniform_int(1, 3);\n"
                               "  int plan[3];\n"
                               "  for(int i = 0; i < 3; i++)\n"
                               "    plan[i] = nondet_bool();\n"
                               "  __ZANTHEK_assume(0 <= outside[1].car && outside[1].car <= 1);\n"
                               "  _Bool a = toss();\n"
                               "  _Bool b = toss();\n"
                               "  assert(g->pick != h.car || plan[2] || outside[1].car || a || b);\n"
                               "  return 0;\n"
                               "}\n"))
    << program.messages();
  config.ansi_c.pointer_width = 0;
  const witnesst w = fendra::find_witness(program.context, program.functions, fendra::limitst());
  const std::string graph = dot_of(w);
  EXPECT_EQ(graphviz_error(program, graph), "") << graph;
  EXPECT_EQ(edges_from(graph, "program.c:17\\nthe adversary sets g->pick"),
            std::vector<std::string>{"g->pick = 1"})
    << graph;
  EXPECT_EQ(edges_from(graph, "program.c:20\\nchance sets h.car"),
            (std::vector<std::string>{"h.car = 1\\n1/3", "h.car = 2\\n1/3", "h.car = 3\\n1/3"}))
    << graph;
  EXPECT_TRUE(has_node(graph, "program.c:12, called at line 26\\nchance sets")) << graph;

  std::ostringstream runs;
  fendra::write_failing_runs(w, runs);
  EXPECT_EQ(runs.str(),
            "failing runs under the adversary's best strategy: 1, failing with probability 1/12\n"
            "failing run 1, probability 1/12:\n"
            "  program.c line 17: the adversary sets g->pick = 1\n"
            "  program.c line 20: h.car = 1 (probability 1/3)\n"
            "  program.c line 23: the adversary sets plan[0] = 1\n"
            "  program.c line 23: the adversary sets plan[1] = 1\n"
            "  program.c line 23: the adversary sets plan[2] = 0\n"
            "  program.c line 24: the adversary sets outside[1].car = 0\n"
            "  program.c line 12, called at line 25: __ZANTHEK_prob_biased_coin() = 0 "
            "(probability 1/2)\n"
            "  program.c line 12, called at line 26: __ZANTHEK_prob_biased_coin() = 0 "
            "(probability 1/2)\n"
            "  program.c line 27: the assertion fails\n");
}

// A walk on 0..2500 from 1 is one loop of 2499 choice points, solved
// whole, and its runs go deeper than a search that recurses on the
// caller's stack may: it ends at 2500 with 1/2500, reaches place k with
// 1/k, and every run that ends at 2500 goes up through the edge where the
// drawing stops, so each summary holds all of 1/2500.
TEST(witness, a_loop_of_thousands_of_choice_points_is_drawn_exactly)
{
  c_programt program;
  const witnesst w = strategy_of(program, "#include \"choices.h\"\n"
                                          "int main(void)\n"
                                          "{\n"
                                          "  int p = 1;\n"
                                          "  while(p > 0 && p < 2500)\n"
                                          "    p += __ZANTHEK_prob_biased_coin(1, 2) ? 1 : -1;\n"
                                          "  assert(p == 0);\n"
                                          "  return 0;\n"
                                          "}\n");
  EXPECT_EQ(w.nodes[w.root].value, rationalt(mp_integer(1), mp_integer(2500)));
  const std::string graph = dot_of(w);
  EXPECT_EQ(graphviz_error(program, graph), "");
  for(int k = 1; k <= 90; k++)
  {
    const std::string reach = k == 1 ? "1" : "1/" + std::to_string(k);
    EXPECT_TRUE(has_node(graph, "reached with " + reach + "\"")) << k;
  }
  const auto boxes = folded_boxes(graph);
  ASSERT_FALSE(boxes.empty()) << graph;
  for(const auto &[from, box] : boxes)
    EXPECT_NE(box.find("failing mass 1/2500"), std::string::npos) << from << " " << box;
}

TEST(witness, what_it_cannot_follow_is_refused_with_the_reason)
{
  struct caset
  {
    const char *body;
    const char *reason;
    std::size_t memory_budget = std::size_t(2) << 30;
  };
  const std::string walk =
    "  int p = 1;\n  while(p > 0 && p < 1100)\n"
    "    p += __ZANTHEK_prob_biased_coin(1, 2) ? 1 : -1;\n  assert(p == 0);\n";
  const caset cases[] = {
    // A walk over 1100 places: its graph fits in a quarter of a megabyte,
    // its loop's system does not; in 1/16 the graph does not either.
    {walk.c_str(), "a loop of 1099 choice points needs more than the memory budget",
     std::size_t(256) << 10},
    {walk.c_str(), "the strategy's graph needs more than the memory budget",
     std::size_t(64) << 10},
    {"  int x = nondet_int();\n  assert(x * 2 != 10);\n", "too wide to enumerate"},
    // Narrowed only after the coin: picking it there would see the coin.
    {"  int x = nondet_int();\n  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  __ZANTHEK_assume(0 <= x && x <= 1);\n  assert(x != c);\n",
     "line 6 function main: the adversary would limit a value it drew before a "
     "probabilistic choice after that choice"},
    // Tied to the outcome by an assumption: the strategy drew each outcome
    // failing (four runs of 1/4, probability 1) for a maximum of 1/4.
    {"  int x = nondet_int();\n  int c = __ZANTHEK_prob_uniform_int(0, 3);\n"
     "  __ZANTHEK_assume(x == c);\n  assert(0);\n",
     "line 6 function main: the adversary would limit a value it drew before a "
     "probabilistic choice after that choice"},
  };
  for(const caset &c : cases)
  {
    c_programt program;
    fendra::limitst limits;
    limits.memory_budget = c.memory_budget;
    try
    {
      strategy_of(program,
                  std::string("#include \"choices.h\"\nint main(void)\n{\n") + c.body +
                    "  return 0;\n}\n",
                  "program.c", limits);
      ADD_FAILURE() << c.body << " drew a strategy";
    }
    catch(const fendra::undecidedt &e)
    {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}
}
