// The flow-insensitive engine over an edge domain: the one state is the set
// of edges (from, to) transformed so far, so a transform changes the state
// exactly when its edge is new, and the log of every transform shows which
// edges the engine chose and in which order.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pass_test_util.h"
#include <goto-programs/flow_insensitive_analysis.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
using pass_test::at;

std::string point(flow_insensitive_abstract_domain_baset::positiont l)
{
  return l->function.as_string() + ":" + std::to_string(l->location_number);
}

class edge_domaint : public flow_insensitive_abstract_domain_baset
{
public:
  std::set<std::string> edges;
  std::vector<std::string> log;
  expr_sett references;
  // What the last substitute RETURN returned and its END_FUNCTION named.
  exprt substitute_return, substitute_identifier;

  void initialize(const namespacet &) override {}

  bool transform(const namespacet &, positiont from, positiont to) override
  {
    const std::string edge = point(from) + ">" + point(to);
    log.push_back(edge);
    if(from->is_return() && from->code.operands().size() == 1)
      substitute_return = from->code.op0();
    if(from->is_end_function())
      substitute_identifier = static_cast<const exprt &>(from->code.find("identifier"));
    return edges.insert(edge).second;
  }

  void output(const namespacet &, std::ostream &out) const override
  {
    out << "edges " << edges.size() << "\n";
  }

  void get_reference_set(const namespacet &, const exprt &, expr_sett &dest) override
  {
    dest = references;
  }

  void clear() override
  {
    edges.clear();
    log.clear();
  }

  std::string text() const
  {
    std::string result;
    for(const auto &e : log)
      result += (result.empty() ? "" : " ") + e;
    return result;
  }
};

class edge_analysist : public flow_insensitive_analysist<edge_domaint>
{
public:
  using flow_insensitive_analysist<edge_domaint>::flow_insensitive_analysist;

  edge_domaint &domain() { return state; }
  const std::set<irep_idt> &in_progress() const { return calls_in_progress; }
};

exprt function_symbol(const std::string &name)
{
  return symbol_exprt(name, typet("code"));
}

exprt call_through(const std::string &pointer)
{
  exprt d("dereference", typet("code"));
  d.copy_to_operands(symbol_exprt(pointer, typet("pointer")));
  return d;
}

exprt descriptor(const exprt &object)
{
  exprt d("object_descriptor", object.type());
  d.copy_to_operands(object, exprt("unknown"));
  return d;
}

// A program of the shorthand of pass_test_util.h, numbered from 0, each
// instruction of `function`; the calls, in order, call `callees`.
void build(goto_programt &p, const std::string &text, const irep_idt &function,
           const std::vector<exprt> &callees = {})
{
  pass_test::build(p, text);
  unsigned n = 0;
  std::size_t c = 0;
  for(auto &i : p.instructions)
  {
    i.location_number = n++;
    i.function = function;
    if(i.is_function_call() && c < callees.size())
      to_code_function_call(i.code).function() = callees[c++];
  }
}

class flow_insensitive_test : public ::testing::Test
{
protected:
  goto_programt &function(const std::string &name, const std::string &text,
                          const std::vector<exprt> &callees = {})
  {
    goto_functionst::goto_functiont &f = functions.function_map[name];
    f.body_available = true;
    build(f.body, text, name, callees);
    return f.body;
  }

  // The whole program from main: main first, then, in map order, every
  // function that was not analysed yet. The map follows the order in which
  // the process first interned the names, so main is taken first here to
  // keep the logs independent of what ran before in the process; functions
  // that main's calls analysed must not be analysed again.
  std::string run()
  {
    analysis.initialize(functions);
    analysis.fixedpoint(functions.function_map.find("main"), functions);
    analysis.fixedpoint(functions);
    return analysis.domain().text();
  }

  contextt context;
  namespacet ns{context};
  goto_functionst functions;
  edge_analysist analysis{ns};
};

TEST_F(flow_insensitive_test, empty_program_transforms_nothing)
{
  goto_programt p;
  EXPECT_FALSE(analysis.fixedpoint(p, functions));
  EXPECT_EQ(analysis.domain().text(), "");
}

// Which edges are transformed, and in which order, within one program.
TEST_F(flow_insensitive_test, edges_of_one_program)
{
  struct caset
  {
    const char *program;
    const char *log;
  };
  const std::vector<caset> cases = {
    // both ways of a conditional jump; the smaller location goes first
    {"G2 A E", "main:0>main:2 main:0>main:1 main:1>main:2"},
    // a jump to itself is visited again only while its edge is new
    {"U0 E", "main:0>main:0 main:0>main:0"},
    // a return goes to the last instruction; the end of a function and
    // the end of a thread go nowhere
    {"R A E", "main:0>main:2"},
    {"Y E", ""},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.program);
    goto_programt p;
    build(p, c.program, "main");
    edge_analysist a(ns);
    a(p);
    EXPECT_EQ(a.domain().text(), c.log);
  }
}

// Positions leave the work list by location number, not by where their
// instructions happen to lie in memory: the same program is built with its
// records allocated in program order and in the reverse order.
TEST_F(flow_insensitive_test, work_list_follows_location_numbers)
{
  for(bool reversed : {false, true})
  {
    SCOPED_TRACE(reversed);
    goto_programt p;
    std::vector<goto_programt::targett> t(4);
    if(reversed)
    {
      t[3] = p.add_instruction(END_FUNCTION);
      for(int i = 2; i >= 0; --i)
        t[i] = p.insert_before(t[i + 1]);
    }
    else
    {
      for(int i = 0; i < 3; ++i)
        t[i] = p.add_instruction();
      t[3] = p.add_instruction(END_FUNCTION);
    }
    t[0]->type = GOTO;
    t[0]->guard = goto_test::condition("c");
    t[0]->targets.push_back(t[2]);
    t[1]->type = SKIP;
    t[2]->type = SKIP;
    unsigned n = 0;
    for(auto &i : p.instructions)
    {
      i.location_number = n++;
      i.function = "main";
    }

    edge_analysist a(ns);
    a(p);
    EXPECT_EQ(a.domain().text(),
              "main:0>main:2 main:0>main:1 main:1>main:2 main:2>main:3 main:2>main:3");
  }
}

TEST_F(flow_insensitive_test, call_of_a_function_with_body)
{
  function("main", "C E", {function_symbol("f")});
  function("f", "A E");

  EXPECT_EQ(run(), "main:0>f:0 f:0>f:1 f:1>main:1");
}

// A call visited again whose edge into the callee is old: the body is not
// analysed again, but the return edge is transformed again.
TEST_F(flow_insensitive_test, call_in_a_loop_runs_the_body_once)
{
  function("main", "C G0 E", {function_symbol("f")});
  function("f", "A E");

  EXPECT_EQ(run(), "main:0>f:0 f:0>f:1 f:1>main:1 "
                   "main:1>main:0 main:1>main:2 "
                   "main:0>f:0 f:1>main:1");
}

// A recursive call binds its arguments (edge into the body) and its return
// value (edge out of the END_FUNCTION) without entering the body again;
// since that changed the state, the body is analysed once more.
TEST_F(flow_insensitive_test, recursive_call_binds_arguments_and_return_value)
{
  function("main", "C E", {function_symbol("f")});
  function("f", "C E", {function_symbol("f")});

  // Once f's body is done, its end is handed over again to the point after
  // the recursive call (the last f:1>f:1), which saw the end only before.
  EXPECT_EQ(run(), "main:0>f:0 f:0>f:0 f:1>f:1 f:0>f:0 f:1>f:1 f:1>f:1 f:1>main:1");
  EXPECT_TRUE(analysis.in_progress().empty());
}

TEST_F(flow_insensitive_test, callee_without_body_gets_a_substitute)
{
  goto_programt &main = function("main", "C C E", {function_symbol("ext"), function_symbol("ext")});
  functions.function_map["ext"].body_available = false;
  // the first call assigns to x, the second assigns nothing
  to_code_function_call(at(main, 0)->code).lhs() = goto_test::symbol("x");

  analysis(functions);
  EXPECT_EQ(analysis.domain().text(), "main:0>ext:0 ext:0>ext:1 ext:1>main:1 "
                                      "main:1>ext:0 ext:0>ext:1 ext:1>main:2");
  // the last substitute: a nondet of the nil type, naming the callee
  const exprt &r = analysis.domain().substitute_return;
  EXPECT_EQ(r.id(), "sideeffect");
  EXPECT_EQ(r.get("statement"), "nondet");
  EXPECT_TRUE(r.type().is_nil());
  EXPECT_EQ(analysis.domain().substitute_identifier, function_symbol("ext"));

  // with a left-hand side, the nondet has its type
  goto_programt p;
  build(p, "C E", "main", {function_symbol("ext")});
  to_code_function_call(at(p, 0)->code).lhs() = goto_test::symbol("x");
  edge_analysist a(ns);
  a.fixedpoint(p, functions);
  EXPECT_EQ(a.domain().substitute_return.type(), goto_test::int_type());
}

// A call through a pointer calls every function of the reference set, by
// name, and skips objects that are no functions and answers that are no
// object descriptors.
TEST_F(flow_insensitive_test, call_through_a_pointer)
{
  function("main", "C E", {call_through("p")});
  function("f", "E");
  function("g", "E");
  edge_domaint &d = analysis.domain();
  d.references.insert(descriptor(function_symbol("g")));
  d.references.insert(descriptor(function_symbol("f")));
  d.references.insert(descriptor(goto_test::symbol("x")));
  d.references.insert(exprt("unknown"));

  EXPECT_EQ(run(), "main:0>f:0 f:0>main:1 main:0>g:0 g:0>main:1");
}

TEST_F(flow_insensitive_test, call_through_a_pointer_to_nothing_known)
{
  function("main", "C E", {call_through("p")});
  analysis.domain().references.insert(descriptor(goto_test::symbol("x")));

  EXPECT_EQ(run(), "");
}

TEST_F(flow_insensitive_test, call_through_if_handles_both_in_order)
{
  exprt choice("if", typet("code"));
  choice.copy_to_operands(goto_test::condition("c"), function_symbol("g"), function_symbol("f"));
  function("main", "C E", {choice});
  function("f", "E");
  function("g", "E");

  EXPECT_EQ(run(), "main:0>g:0 g:0>main:1 main:0>f:0 f:0>main:1");
}

// Calls that do nothing and calls that fail.
TEST_F(flow_insensitive_test, function_expressions_without_a_callee)
{
  exprt two_operand_if("if", typet("code"));
  two_operand_if.copy_to_operands(function_symbol("f"), function_symbol("f"));

  struct caset
  {
    exprt function;
    const char *thrown; // nullptr: nothing happens
  };
  const std::vector<caset> cases = {
    {exprt("NULL-object"), nullptr},
    {exprt("member"), nullptr},
    {exprt("index"), nullptr},
    {exprt("builtin-function"), nullptr},
    {two_operand_if, "if takes three arguments"},
    {exprt("constant"), "unexpected function_call argument: constant"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.function.id_string());
    goto_programt p;
    build(p, "C E", "main", {c.function});
    edge_analysist a(ns);
    std::string thrown;
    try
    {
      a.fixedpoint(p, functions);
    }
    catch(const char *e)
    {
      thrown = e;
    }
    catch(const std::string &e)
    {
      thrown = e;
    }
    EXPECT_EQ(thrown, c.thrown == nullptr ? "" : c.thrown);
    EXPECT_EQ(a.domain().text(), "");
  }
}

// A missing callee is reported and thrown; the calls that were in progress
// are no longer, so a later call of them takes effect.
TEST_F(flow_insensitive_test, missing_function_fails_and_leaves_no_call_in_progress)
{
  function("main", "C E", {function_symbol("g")});
  function("g", "C E", {function_symbol("h")});

  testing::internal::CaptureStdout();
  std::string thrown;
  try
  {
    analysis(functions);
  }
  catch(const std::string &e)
  {
    thrown = e;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed to find function h\n");
  EXPECT_EQ(thrown, "failed to find function h");
  EXPECT_TRUE(analysis.in_progress().empty());

  function("h", "E");
  analysis.domain().clear();
  analysis.fixedpoint(functions.function_map["main"].body, functions);
  EXPECT_EQ(analysis.domain().text(), "main:0>g:0 g:0>h:0 h:0>g:1 g:1>main:1");
}

TEST_F(flow_insensitive_test, lone_program_cannot_call_by_name)
{
  goto_programt p;
  build(p, "C E", "main", {function_symbol("f")});
  testing::internal::CaptureStdout();
  EXPECT_THROW(analysis(p), std::string);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed to find function f\n");
}

TEST_F(flow_insensitive_test, ill_formed_bodies_are_refused_by_name)
{
  struct caset
  {
    const char *body;
    const char *thrown;
  };
  const std::vector<caset> cases = {
    {"", "body of function f is empty"},
    {"A S", "body of function f does not end with END_FUNCTION"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.body);
    goto_functionst fs;
    goto_programt &main = fs.function_map["main"].body;
    build(main, "C E", "main", {function_symbol("f")});
    fs.function_map["main"].body_available = true;
    fs.function_map["f"].body_available = true;
    build(fs.function_map["f"].body, c.body, "f");

    edge_analysist a(ns);
    std::string thrown;
    try
    {
      a(fs);
    }
    catch(const std::string &e)
    {
      thrown = e;
    }
    EXPECT_EQ(thrown, c.thrown);
    EXPECT_TRUE(a.in_progress().empty());
  }
}

// clear forgets what was analysed: the same run gives the same log again.
TEST_F(flow_insensitive_test, clear_then_run_again_repeats_the_analysis)
{
  function("main", "C G0 E", {function_symbol("f")});
  function("f", "A E");

  const std::string first = run();
  analysis.clear();
  EXPECT_EQ(run(), first);

  // without clear, nothing is analysed again
  analysis.domain().log.clear();
  analysis(functions);
  EXPECT_EQ(analysis.domain().text(), "");
}

// A function that nobody calls is analysed from its entry, in map order.
TEST_F(flow_insensitive_test, uncalled_functions_are_analysed_in_map_order)
{
  function("main", "A E");
  function("f", "A E");
  functions.function_map["g"];

  std::string expected;
  for(const auto &f : functions.function_map)
    if(f.second.body_available)
      expected += (expected.empty() ? "" : " ") + f.first.as_string() + ":0>" +
                  f.first.as_string() + ":1";
  analysis(functions);
  EXPECT_EQ(analysis.domain().text(), expected);
}

TEST_F(flow_insensitive_test, output_prints_the_state_per_function)
{
  function("main", "C E", {function_symbol("f")});
  function("f", "E");
  analysis(functions);

  std::string expected;
  for(const auto &f : functions.function_map)
    expected += "////\n//// Function: " + f.first.as_string() + "\n////\n\nedges 2\n";
  std::ostringstream out;
  analysis.output(functions, out);
  EXPECT_EQ(out.str(), expected);
  EXPECT_EQ(functions.function_map.size(), 2u);

  std::ostringstream none;
  analysis.output(goto_functionst(), none);
  EXPECT_EQ(none.str(), "");
}

TEST_F(flow_insensitive_test, guard_and_return_lhs_of_edges)
{
  goto_programt p;
  build(p, "G2 C E", "main", {function_symbol("f")});
  to_code_function_call(at(p, 1)->code).lhs() = goto_test::symbol("x");
  const edge_domaint &d = analysis.domain();

  // a jump's guard to its target, the negation to the next instruction
  EXPECT_EQ(d.get_guard(at(p, 0), at(p, 2)), goto_test::condition("c"));
  EXPECT_EQ(d.get_guard(at(p, 0), at(p, 1)), gen_not(goto_test::condition("c")));
  EXPECT_TRUE(d.get_guard(at(p, 1), at(p, 2)).is_true());

  // after a call its left-hand side, after an END_FUNCTION nil
  EXPECT_EQ(d.get_return_lhs(at(p, 2)), goto_test::symbol("x"));
  goto_programt q;
  build(q, "E A", "main");
  EXPECT_TRUE(d.get_return_lhs(at(q, 1)).is_nil());

  // after anything else: refused, naming the function
  try
  {
    d.get_return_lhs(at(p, 1));
    ADD_FAILURE() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "return edge in function main follows neither a call nor an end of function");
  }
}
} // namespace
