#include <gtest/gtest.h>

#include "pass_test_util.h"
#include <goto-programs/remove_function_pointers.h>
#include <tests/c_program_test_util.h>

#include <set>
#include <string>
#include <vector>

using pass_test::at;
using pass_test::build;
using pass_test::shape;

namespace
{
code_typet unary_type(const std::string &parameter)
{
  code_typet t;
  code_typet::argumentt a(goto_test::int_type());
  a.set_identifier(parameter);
  t.arguments().push_back(a);
  t.return_type() = goto_test::int_type();
  return t;
}

// A map with "main" calling x = (*p)(a) at index 2 behind "G2 A", and the
// functions that the test names: each with the given type, with or without
// a body.
struct fixturet
{
  goto_functionst functions;
  code_typet pointer_type = unary_type("");
  exprt dereference;
  locationt call_location = goto_test::location("main.c", "12");

  void function(const std::string &name, const code_typet &type, bool with_body)
  {
    auto &f = functions.function_map[name];
    f.type = type;
    f.body_available = with_body;
    if(with_body)
      build(f.body, "A E");
  }

  goto_programt &main_body() { return functions.function_map["main"].body; }

  void make_main()
  {
    dereference = exprt("dereference", pointer_type);
    exprt p = goto_test::symbol("p");
    p.type() = typet("pointer");
    p.type().add("subtype") = pointer_type;
    dereference.copy_to_operands(p);
    dereference.location() = goto_test::location("main.c", "12");

    code_function_callt call;
    call.lhs() = goto_test::symbol("x");
    call.function() = dereference;
    call.arguments().push_back(goto_test::symbol("a"));

    auto &m = functions.function_map["main"];
    m.body_available = true;
    build(m.body, "G2 A l:C A E");
    at(m.body, 2)->code = call;
    at(m.body, 2)->location = call_location;
    m.body.compute_target_numbers();
  }

  // The identifiers of the functions with a body of the pointer's type, in
  // map order.
  std::vector<irep_idt> candidates()
  {
    std::vector<irep_idt> result;
    for(const auto &entry : functions.function_map)
      if(entry.second.body_available && entry.second.type == pointer_type)
        result.push_back(entry.first);
    return result;
  }
};
}

TEST(RemoveFunctionPointers, CaseSplitShapes)
{
  struct casest
  {
    const char *name;
    std::vector<std::pair<std::string, bool>> functions; // same type; body?
    const char *after;
  };
  const casest cases[] = {
    // two tests, the call through the pointer for a pointer to neither,
    // two calls, the last jump to the exit now leads past it
    {"two", {{"fp_one", true}, {"fp_two", true}}, "G2 A l:Oe G7 G9 C U10 C U10 C A E"},
    // one test; a pointer that fails it is still called through
    {"one", {{"fp_one", true}}, "G2 A l:Oe G6 C U7 C A E"},
    // no candidate: the call through the pointer stays, after the
    // evaluation of *p
    {"none", {}, "G2 A l:Oe C A E"},
    // a function without a body is never a candidate: the call through
    // the pointer reaches it
    {"bodiless", {{"fp_one", false}}, "G2 A l:Oe C A E"},
  };

  for(const auto &c : cases)
  {
    fixturet f;
    for(const auto &[name, body] : c.functions)
      f.function(name, unary_type(name + "::a"), body);
    f.make_main();

    EXPECT_TRUE(remove_function_pointers(f.functions, f.main_body())) << c.name;
    EXPECT_EQ(shape(f.main_body()), c.after) << c.name;
  }
}

TEST(RemoveFunctionPointers, TestsCallsAndEvaluation)
{
  fixturet f;
  // Types that differ only in comments (parameter names) match; another
  // type does not.
  f.function("fp_one", unary_type("fp_one::a"), true);
  f.function("fp_other", code_typet(), true);
  f.function("fp_two", unary_type("fp_two::b"), true);
  f.make_main();

  const std::vector<irep_idt> candidates = f.candidates();
  ASSERT_EQ(candidates.size(), 2u);

  goto_programt &p = f.main_body();
  const auto call_position = at(p, 2);
  remove_function_pointers(f.functions, p);
  ASSERT_EQ(shape(p), "G2 A l:Oe G7 G9 C U10 C U10 C A E");

  // The former call: the dereference, evaluated; the jump to it still
  // arrives there.
  EXPECT_EQ(at(p, 2), call_position);
  EXPECT_EQ(at(p, 0)->targets.front(), call_position);
  EXPECT_EQ(call_position->code.op0(), f.dereference);
  EXPECT_TRUE(full_eq(call_position->code.find("#location"), f.dereference.location()));
  EXPECT_EQ(call_position->location, f.call_location);

  for(int i = 0; i < 2; i++)
  {
    const irep_idt &name = candidates[i];
    const exprt &guard = at(p, 3 + i)->guard;
    EXPECT_EQ(guard.id(), "=");
    EXPECT_EQ(guard.type().id(), "bool");
    EXPECT_EQ(guard.op0(), f.dereference.op0());
    EXPECT_EQ(guard.op1().id(), "address_of");
    EXPECT_EQ(guard.op1().type().id(), "pointer");
    EXPECT_EQ(guard.op1().type().subtype(), f.functions.function_map[name].type);
    EXPECT_EQ(guard.op1().op0(), symbol_exprt(name, f.functions.function_map[name].type));

    // Each test leads to its own call, which keeps lhs and arguments.
    const auto call = at(p, 7 + 2 * i);
    EXPECT_EQ(at(p, 3 + i)->targets.front(), call);
    const code_function_callt &code = to_code_function_call(call->code);
    EXPECT_EQ(to_symbol_expr(code.function()).get_identifier(), name);
    EXPECT_EQ(code.lhs(), goto_test::symbol("x"));
    ASSERT_EQ(code.arguments().size(), 1u);
    EXPECT_EQ(code.arguments()[0], goto_test::symbol("a"));
  }

  // A pointer to neither is called through, and goes to the exit.
  const code_function_callt &through = to_code_function_call(at(p, 5)->code);
  EXPECT_EQ(through.function(), f.dereference);
  EXPECT_EQ(through.lhs(), goto_test::symbol("x"));
  ASSERT_EQ(through.arguments().size(), 1u);
  EXPECT_EQ(through.arguments()[0], goto_test::symbol("a"));

  for(int i = 3; i <= 9; i++)
  {
    EXPECT_EQ(at(p, i)->location, f.call_location) << i;
    EXPECT_TRUE(at(p, i)->function.empty()) << i;
  }
  EXPECT_TRUE(at(p, 6)->guard.is_true());
  EXPECT_TRUE(at(p, 8)->guard.is_true());

  // Renumbered, derived data current.
  unsigned n = 0;
  for(const auto &i : p.instructions)
    EXPECT_EQ(i.location_number, n++);
  EXPECT_EQ(at(p, 10)->incoming_edges,
            (goto_programt::incoming_edgest{at(p, 6), at(p, 8), at(p, 9)}));
  EXPECT_NE(at(p, 7)->target_number, NO_TARGET_NUMBER);
}

TEST(RemoveFunctionPointers, ProgramWithoutPointerCallsIsUntouched)
{
  goto_functionst functions;
  goto_programt &p = functions.function_map["main"].body;
  build(p, "G3 C S A E");
  for(auto &i : p.instructions)
    i.location_number = 40;

  EXPECT_FALSE(remove_function_pointers(functions, p));
  EXPECT_EQ(shape(p), "G3 C S A E");

  remove_function_pointers(functions);
  for(const auto &i : p.instructions)
    EXPECT_EQ(i.location_number, 40u);
}

TEST(RemoveFunctionPointers, LocationNumbersRunThroughAllBodiesOnceAnyChanged)
{
  fixturet f;
  f.function("fp_one", unary_type("fp_one::a"), true);
  f.make_main();
  for(auto &entry : f.functions.function_map)
    for(auto &i : entry.second.body.instructions)
      i.location_number = 0;

  remove_function_pointers(f.functions);

  unsigned n = 0;
  for(const auto &entry : f.functions.function_map)
    for(const auto &i : entry.second.body.instructions)
      EXPECT_EQ(i.location_number, n++) << entry.first;
  EXPECT_EQ(n, 2u + 9u);
}

TEST(RemoveFunctionPointers, AddressTakenAddsNothing)
{
  fixturet f;
  f.function("fp_one", unary_type("fp_one::a"), true);
  f.make_main();
  std::set<irep_idt> taken = {"kept"};
  compute_address_taken(f.functions, taken);
  compute_address_taken(f.main_body(), taken);
  EXPECT_EQ(taken, (std::set<irep_idt>{"kept"}));
}

TEST(RemoveFunctionPointersDeathTest, DereferenceNeedsOneOperand)
{
  fixturet f;
  f.make_main();
  exprt &function = to_code_function_call(at(f.main_body(), 2)->code).function();
  function.copy_to_operands(goto_test::symbol("q"));
  EXPECT_DEATH(remove_function_pointers(f.functions), "function.operands\\(\\).size\\(\\)==1");
}

namespace
{
// The functions called by name in `function` after the calls through
// pointers are removed.
std::set<irep_idt> called_after_removal(c_programt &program, const irep_idt &function)
{
  remove_function_pointers(program.functions);
  std::set<irep_idt> called;
  for(const auto &i : program.functions.function_map.at(function).body.instructions)
    if(i.is_function_call())
    {
      const exprt &f = to_code_function_call(to_code(i.code)).function();
      if(f.id() == "symbol")
        called.insert(f.get("identifier"));
    }
  return called;
}
}

// The entry function is called by the tool; a pointer of its type reaches
// it only where the program takes its address.
TEST(RemoveFunctionPointers, EntryIsACandidateOnlyWhereItsAddressIsTaken)
{
  struct caset
  {
    const char *name;
    const char *text;
    std::set<irep_idt> called;
  };
  const char flip[] = "static int flip(void) { return 0; }\n";
  const std::vector<caset> table{
    {"never taken", "int main(void) { int (*f)(void) = flip; assert(!f()); return 0; }\n",
     {"c::program::flip"}},
    {"taken in main",
     "int main(void) { int (*f)(void) = flip; if(f == main) return 1; assert(!f()); return 0; }\n",
     {"c::program::flip", "c::main"}},
    {"taken in a static initial value",
     "int main(void);\nint (*entry)(void) = main;\n"
     "int main(void) { int (*f)(void) = flip; assert(!f()); return 0; }\n",
     {"c::program::flip", "c::main"}},
    {"taken in another function",
     "int main(void);\nchar use(void) { int (*g)(void) = main; return g != 0; }\n"
     "int main(void) { int (*f)(void) = flip; assert(!f()); return 0; }\n",
     {"c::program::flip", "c::main"}},
  };
  for(const caset &c : table)
  {
    c_programt program;
    ASSERT_FALSE(program.compile(std::string(flip) + c.text)) << c.name << program.messages();
    EXPECT_EQ(called_after_removal(program, "c::main"), c.called) << c.name;
  }
}
