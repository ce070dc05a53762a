// The work-list fixpoint, calls, and the text of the states, over a trace
// domain: a state is the set of location numbers of the instructions that
// some path to it has passed (SKIP adds nothing), joined by union.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

#include "pass_test_util.h"
#include <goto-programs/static_analysis.h>
#include <tests/language/registry_scope.h>
#include <util/language.h>
#include <util/std_expr.h>

namespace
{
using pass_test::at;

class trace_domaint : public domain_baset
{
public:
  std::set<unsigned> facts;
  int initialized_at = -1;

  // What get_reference_set answers, shared by all states.
  static std::list<exprt> &references()
  {
    static std::list<exprt> r;
    return r;
  }

  void initialize(const namespacet &, positiont l) override
  {
    initialized_at = static_cast<int>(l->location_number);
  }

  void transform(const namespacet &, positiont from, positiont) override
  {
    if(!from->is_skip())
      facts.insert(from->location_number);
  }

  void output(const namespacet &, std::ostream &out) const override
  {
    out << text();
  }

  void get_reference_set(const namespacet &, const exprt &, std::list<exprt> &dest) override
  {
    dest = references();
  }

  virtual bool merge(const trace_domaint &other)
  {
    std::size_t before = facts.size();
    facts.insert(other.facts.begin(), other.facts.end());
    return facts.size() != before;
  }

  std::string text() const
  {
    std::string result = "{";
    for(unsigned f : facts)
      result += (result.size() > 1 ? "," : "") + std::to_string(f);
    return result + "}";
  }
};

class trace_analysist : public static_analysist<trace_domaint>
{
public:
  explicit trace_analysist(const namespacet &_ns) : static_analysist<trace_domaint>(_ns) {}

  std::string at(goto_programt::const_targett l) { return (*this)[l].text(); }
  bool seen(goto_programt::const_targett l) { return (*this)[l].seen; }
  std::size_t states() const { return state_map.size(); }
};

// A program of the shorthand, its instructions numbered from `first`, each
// with its function's name.
void build(goto_programt &p, const std::string &text, const irep_idt &function = "main",
           unsigned first = 0)
{
  pass_test::build(p, text);
  for(auto &i : p.instructions)
  {
    i.location_number = first++;
    i.function = function;
  }
}

// Adds a function with a body; its calls go to `callee`.
goto_programt &add_function(goto_functionst &functions, const irep_idt &name,
                            const std::string &text, unsigned first,
                            const irep_idt &callee = "callee")
{
  goto_functionst::goto_functiont &f = functions.function_map[name];
  f.body_available = true;
  build(f.body, text, name, first);
  for(auto &i : f.body.instructions)
    if(i.is_function_call())
      to_code_function_call(i.code).function() = symbol_exprt(callee, typet("code"));
  return f.body;
}

class static_analysis_test : public ::testing::Test
{
protected:
  // The function map follows the interning order: "main" comes first.
  static_analysis_test()
  {
    for(const char *name : {"main", "callee", "callee_g", "callee_h"})
      irep_idt interned(name);
  }

  contextt context;
  namespacet ns{context};
  goto_functionst functions;
};

TEST_F(static_analysis_test, empty_program_visits_nothing)
{
  goto_programt p;
  trace_analysist a(ns);
  a.initialize(p);
  EXPECT_FALSE(a.fixedpoint(p, functions));
  EXPECT_EQ(a.states(), 0u);
}

// Every state holds what the paths to it passed; unreached instructions
// keep their initial state and stay unseen.
TEST_F(static_analysis_test, successors_by_kind)
{
  struct caset
  {
    const char *program;
    std::vector<const char *> states;
    std::vector<bool> seen;
  };

  const std::vector<caset> cases = {
    // a conditional jump goes to its target and falls through
    {"G2 A S E", {"{}", "{0}", "{0,1}", "{0,1}"}, {true, true, true, true}},
    // with guard true only to its target
    {"U2 A S E", {"{}", "{}", "{0}", "{0}"}, {true, false, true, true}},
    // a return goes to the last instruction
    {"R A E", {"{}", "{}", "{0}"}, {true, false, true}},
    // the end of a thread goes nowhere
    {"Y A E", {"{}", "{}", "{}"}, {true, false, false}},
    // a thread start goes to its target and the next instruction
    {"T2 A A E", {"{}", "{0}", "{0,1}", "{0,1,2}"}, {true, true, true, true}},
    // a loop comes back until nothing changes
    {"A G0 E", {"{0,1}", "{0,1}", "{0,1}"}, {true, true, true}},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.program);
    goto_programt p;
    build(p, c.program);

    trace_analysist a(ns);
    a(p);

    for(std::size_t i = 0; i < c.states.size(); i++)
    {
      EXPECT_EQ(a.at(at(p, static_cast<int>(i))), c.states[i]) << "instruction " << i;
      EXPECT_EQ(a.seen(at(p, static_cast<int>(i))), c.seen[i]) << "instruction " << i;
    }
  }
}

TEST_F(static_analysis_test, assume_false_has_no_successor)
{
  goto_programt p;
  build(p, "S A E");
  at(p, 0)->type = ASSUME;
  at(p, 0)->guard = goto_test::false_guard();

  trace_analysist a(ns);
  a(p);
  EXPECT_FALSE(a.seen(at(p, 1)));
  EXPECT_FALSE(a.seen(at(p, 2)));

  // guard true: an ordinary step
  at(p, 0)->guard = goto_test::true_guard();
  trace_analysist b(ns);
  b(p);
  EXPECT_EQ(b.at(at(p, 2)), "{0,1}");
}

// SKIP adds nothing, so every merge after the first leaves the states
// unchanged; each instruction is still visited once.
TEST_F(static_analysis_test, unchanged_states_are_still_visited_once)
{
  goto_programt p;
  build(p, "S S S E");

  trace_analysist a(ns);
  a.initialize(p);
  EXPECT_FALSE(a.fixedpoint(p, functions));

  for(auto it = p.instructions.begin(); it != p.instructions.end(); ++it)
    EXPECT_TRUE(a.seen(it));
}

TEST_F(static_analysis_test, states_are_generated_once_in_program_order)
{
  goto_programt p;
  build(p, "A A E", "main", 7);

  trace_analysist a(ns);
  a.initialize(p);
  ASSERT_EQ(a.states(), 3u);
  EXPECT_EQ(a[at(p, 2)].initialized_at, 9);

  // a second initialize is a no-op until clear
  a[at(p, 2)].facts.insert(42);
  a.initialize(p);
  EXPECT_EQ(a.at(at(p, 2)), "{42}");

  a.clear();
  EXPECT_FALSE(a.has_location(at(p, 0)));
  a.initialize(p);
  EXPECT_EQ(a.at(at(p, 2)), "{}");
}

TEST_F(static_analysis_test, call_enters_and_leaves_the_callee)
{
  goto_programt &main = add_function(functions, "main", "A C A E", 0);
  goto_programt &f = add_function(functions, "callee", "A E", 4);

  trace_analysist a(ns);
  a(functions);

  // call edge: the state before the call plus the call itself
  EXPECT_EQ(a.at(at(f, 0)), "{0,1}");
  // the stored END_FUNCTION state keeps the return edge's effect
  EXPECT_EQ(a.at(at(f, 1)), "{0,1,4,5}");
  // after the call: the call edge's state joined with the callee's end
  EXPECT_EQ(a.at(at(main, 2)), "{0,1,4,5}");
  EXPECT_EQ(a.at(at(main, 3)), "{0,1,2,4,5}");
}

// Without a body, with a call on the call chain, or with the program
// analysed on its own, the state before the call goes on unchanged.
TEST_F(static_analysis_test, calls_without_effect)
{
  {
    SCOPED_TRACE("no body");
    goto_functionst fs;
    goto_programt &main = add_function(fs, "main", "A C A E", 0);
    fs.function_map["callee"].body_available = false;
    trace_analysist a(ns);
    a(fs);
    EXPECT_EQ(a.at(at(main, 2)), "{0}");
  }
  {
    SCOPED_TRACE("program alone");
    goto_functionst fs;
    goto_programt &main = add_function(fs, "main", "A C A E", 0);
    add_function(fs, "callee", "A E", 4);
    trace_analysist a(ns);
    a(main);
    EXPECT_EQ(a.at(at(main, 2)), "{0}");
  }
  {
    SCOPED_TRACE("recursion");
    goto_functionst fs;
    goto_programt &main = add_function(fs, "main", "C E", 0);
    goto_programt &f = add_function(fs, "callee", "A C A E", 2);
    trace_analysist a(ns);
    a(fs);
    // the recursive call passes the state before it on unchanged
    EXPECT_EQ(a.at(at(f, 2)), "{0,2}");
    EXPECT_EQ(a.at(at(main, 1)), "{0,2,4,5}");
  }
}

TEST_F(static_analysis_test, callee_called_from_two_places)
{
  goto_programt &main = add_function(functions, "main", "C A C E", 0);
  goto_programt &f = add_function(functions, "callee", "A E", 4);

  trace_analysist a(ns);
  a(functions);

  // the entry joins both call edges
  EXPECT_EQ(a.at(at(f, 0)), "{0,1,2,4,5}");
  EXPECT_EQ(a.at(at(main, 1)), "{0,4,5}");
  EXPECT_EQ(a.at(at(main, 3)), "{0,1,2,4,5}");
}

TEST_F(static_analysis_test, call_through_a_conditional_function)
{
  goto_programt &main = add_function(functions, "main", "A C A E", 0);
  goto_programt &g = add_function(functions, "callee_g", "A E", 4);
  goto_programt &h = add_function(functions, "callee_h", "A E", 6);

  exprt function("if", typet("code"));
  function.copy_to_operands(goto_test::condition("c"), symbol_exprt("callee_g", typet("code")),
                            symbol_exprt("callee_h", typet("code")));
  to_code_function_call(at(main, 1)->code).function() = function;

  trace_analysist a(ns);
  a(functions);

  // the second callee starts from the state before the first call
  EXPECT_EQ(a.at(at(g, 0)), "{0,1}");
  EXPECT_EQ(a.at(at(h, 0)), "{0,1}");
  EXPECT_EQ(a.at(at(main, 2)), "{0,1,4,5,6,7}");
}

TEST_F(static_analysis_test, call_through_a_pointer_uses_the_reference_set)
{
  goto_programt &main = add_function(functions, "main", "A C A E", 0);
  goto_programt &f = add_function(functions, "callee", "A E", 4);

  exprt descriptor("object_descriptor");
  descriptor.copy_to_operands(symbol_exprt("callee", typet("code")), exprt("unknown"));
  trace_domaint::references() = {exprt("unknown"), descriptor};

  exprt function("dereference", typet("code"));
  function.copy_to_operands(goto_test::symbol("fp"));
  to_code_function_call(at(main, 1)->code).function() = function;

  trace_analysist a(ns);
  a(functions);

  EXPECT_EQ(a.at(at(f, 0)), "{0,1}");
  EXPECT_EQ(a.at(at(main, 2)), "{0,1,4,5}");
}

TEST_F(static_analysis_test, function_expressions_without_a_known_callee)
{
  for(const char *id : {"NULL-object", "member", "index", "builtin-function"})
  {
    SCOPED_TRACE(id);
    goto_functionst fs;
    goto_programt &main = add_function(fs, "main", "A C A E", 0);
    to_code_function_call(at(main, 1)->code).function() = exprt(id);
    trace_analysist a(ns);
    a(fs);
    EXPECT_EQ(a.at(at(main, 2)), "{0}");
  }
}

TEST_F(static_analysis_test, failures)
{
  {
    goto_functionst fs;
    add_function(fs, "main", "C E", 0, "g");
    trace_analysist a(ns);
    try
    {
      a(fs);
      FAIL() << "no exception";
    }
    catch(const std::string &e)
    {
      EXPECT_EQ(e, "failed to find function g");
    }
  }
  {
    goto_functionst fs;
    goto_programt &main = add_function(fs, "main", "C E", 0);
    exprt function("if");
    function.copy_to_operands(goto_test::condition("c"), symbol_exprt("f"));
    to_code_function_call(at(main, 0)->code).function() = function;
    trace_analysist a(ns);
    try
    {
      a(fs);
      FAIL() << "no exception";
    }
    catch(const char *e)
    {
      EXPECT_STREQ(e, "if takes three arguments");
    }
  }
  {
    goto_functionst fs;
    goto_programt &main = add_function(fs, "main", "C E", 0);
    to_code_function_call(at(main, 0)->code).function() = exprt("constant");
    trace_analysist a(ns);
    try
    {
      a(fs);
      FAIL() << "no exception";
    }
    catch(const std::string &e)
    {
      EXPECT_EQ(e, "unexpected function_call argument: constant");
    }
  }
  {
    goto_programt p;
    build(p, "A E");
    trace_analysist a(ns);
    try
    {
      a.get_state(p.instructions.begin());
      FAIL() << "no exception";
    }
    catch(const char *e)
    {
      EXPECT_STREQ(e, "failed to find state");
    }
  }
}

TEST_F(static_analysis_test, callee_must_end_with_end_function)
{
  add_function(functions, "main", "C E", 0);
  add_function(functions, "callee", "A A", 2);
  trace_analysist a(ns);
  EXPECT_DEATH(a(functions), "l_end->is_end_function\\(\\)");
}

TEST_F(static_analysis_test, get_next_takes_the_smallest_number)
{
  goto_programt p;
  build(p, "A A A E");
  static_analysis_baset::working_sett w;
  w[2] = at(p, 2);
  w[0] = at(p, 0);
  w[1] = at(p, 1);
  EXPECT_EQ(static_analysis_baset::get_next(w), at(p, 0));
  EXPECT_EQ(w.size(), 2u);
  w.clear();
  EXPECT_DEATH(static_analysis_baset::get_next(w), "!working_set.empty\\(\\)");
}

TEST_F(static_analysis_test, guards_of_edges)
{
  goto_programt p;
  build(p, "G2 G2 A E");
  const exprt c = goto_test::condition("c");
  exprt not_c = c;
  not_c.make_not();

  // to the target: the guard; to the next instruction: its negation
  EXPECT_EQ(static_analysis_baset::get_guard(at(p, 0), at(p, 2)), c);
  EXPECT_EQ(static_analysis_baset::get_guard(at(p, 0), at(p, 1)), not_c);
  // a jump to its own next instruction: that edge is the negated one
  EXPECT_EQ(static_analysis_baset::get_guard(at(p, 1), at(p, 2)), not_c);
  // no jump: true
  EXPECT_TRUE(static_analysis_baset::get_guard(at(p, 2), at(p, 3)).is_true());
}

TEST_F(static_analysis_test, return_lhs)
{
  goto_programt p;
  build(p, "C A E A");
  to_code_function_call(at(p, 0)->code).lhs() = goto_test::symbol("x");

  EXPECT_EQ(static_analysis_baset::get_return_lhs(at(p, 1)), goto_test::symbol("x"));
  EXPECT_TRUE(static_analysis_baset::get_return_lhs(at(p, 3)).is_nil());
  EXPECT_DEATH(static_analysis_baset::get_return_lhs(at(p, 2)), "to->is_function_call\\(\\)");
}

TEST_F(static_analysis_test, update_gives_new_instructions_a_joined_state)
{
  goto_programt p;
  build(p, "A A E");

  trace_analysist a(ns);
  a(p);

  auto added = p.insert_after(at(p, 1));
  added->type = SKIP;
  added->location_number = 9;

  a.update(p);
  ASSERT_TRUE(a.has_location(added));
  EXPECT_EQ(a[added].initialized_at, 9);
  EXPECT_EQ(a.at(added), a.at(at(p, 1)));
  EXPECT_EQ(a.at(at(p, 3)), "{0,1}");
}

TEST_F(static_analysis_test, functions_done_are_not_analysed_again)
{
  goto_programt &main = add_function(functions, "main", "A A E", 0);

  trace_analysist a(ns);
  a(functions);
  EXPECT_EQ(a.at(at(main, 2)), "{0,1}");

  a.clear();
  a(functions);
  EXPECT_EQ(a.at(at(main, 2)), "{}");
}

// A language that prints every expression as its id.
class id_languaget : public languaget
{
public:
  bool parse(std::istream &, const std::string &, message_handlert &) override { return true; }
  bool typecheck(contextt &, const std::string &, message_handlert &) override { return true; }
  void show_parse(std::ostream &) override {}
  bool from_expr(const exprt &expr, std::string &code, const namespacet &) override
  {
    code = expr.id_string();
    return false;
  }
  bool to_expr(const std::string &, const std::string &, exprt &, message_handlert &,
               const namespacet &) override
  {
    return true;
  }
  languaget *new_language() override { return new id_languaget; }
};

languaget *new_id_language()
{
  return new id_languaget;
}

TEST_F(static_analysis_test, text_of_the_states)
{
  language_registry_scopet registry{new_id_language};

  goto_programt &main = add_function(functions, "main", "A E", 0);
  at(main, 0)->location = goto_test::location("a.c", "3");
  functions.function_map["nobody"].body_available = false;

  trace_analysist a(ns);
  a(functions);

  std::ostringstream instruction0, instruction1;
  main.output_instruction(ns, "main", instruction0, at(main, 0));
  main.output_instruction(ns, "main", instruction1, at(main, 1));

  std::ostringstream out;
  a.output(functions, out);

  EXPECT_EQ(out.str(), "////\n//// Function: main\n////\n\n"
                       "**** file a.c line 3\n{}\n" +
                         instruction0.str() +
                         "\n"
                         "**** \n{0}\n" +
                         instruction1.str() + "\n");
}
} // namespace
