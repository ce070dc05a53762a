// Invariant propagation over small programs: which assertions it
// discharges, which it must leave alone (writes through pointers, calls it
// cannot follow, recursion, threads), the objects it numbers, and clean
// failures on malformed programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <examples/program_builder.h>
#include <pointer-analysis/invariant_propagation.h>
#include <pointer-analysis/value_set_analysis.h>
#include <tests/language/registry_scope.h>
#include <util/irep_language.h>
#include <util/namespace.h>
#include <util/std_code.h>

namespace
{
// Nothing in the propagation reads the value sets.
class no_value_setst : public value_setst
{
public:
  // Leaves the list untouched, so a caller that did ask would find in it just what it held before.
  void get_values(goto_programt::const_targett, const exprt &, std::list<exprt> &) override {}
};

// gtest builds a new fixture for each test, so no program, context or state carries over. Most
// tests build functions through b, keep the iterators of the assertions and look at the guards
// after run(). Tests that inspect states or the object store construct the propagation themselves.
class invariant_propagation_test : public ::testing::Test
{
protected:
  program_buildert b;
  // Built from b.context, so b has to stay declared above it: members are initialised in the order
  // of their declaration.
  namespacet ns{b.context};
  no_value_setst value_sets;
  typet int_type = program_buildert::int_type();

  // constant addresses are printed in the default language
  language_registry_scopet registry{new_intrep_language};

  exprt num(long v) { return b.integer(v, int_type); }
  static exprt rel(const char *id, const exprt &a, const exprt &c)
  {
    return program_buildert::relation(id, a, c);
  }
  exprt plus(const exprt &a, const exprt &c) { return program_buildert::binary("+", a, c, int_type); }

  // Runs the propagation over all functions and discharges.
  void run()
  {
    // The propagation lives only for this call, so its states are gone afterwards. What remains is
    // the effect of simplify on the guards in b.functions, which the iterators held by a test
    // still point to.
    invariant_propagationt propagation(ns, value_sets);
    propagation(b.functions);
    propagation.simplify(b.functions);
  }

  // Reads the result off the instruction itself: simplify replaces a proved guard by true. An
  // assertion built with the guard true would count as discharged as well, so tests need a guard
  // that starts out as something else.
  static bool discharged(goto_programt::const_targett assertion)
  {
    return assertion->guard.is_true();
  }

  // Builds the call through the builder and then puts lhs in the place of its result operand, so
  // the callee's return value is assigned to lhs.
  goto_programt::targett call_with(const std::string &function, const exprt &lhs)
  {
    goto_programt::targett call = b.call(function);
    to_code_function_call(call->code).lhs() = lhs;
    return call;
  }

  // The text has one line per object, "STORE number: name", so a test can check both which objects
  // exist and which number each one got.
  std::string store_text(const invariant_propagationt &propagation)
  {
    std::ostringstream out;
    propagation.object_store.output(out);
    return out.str();
  }
};
}

TEST_F(invariant_propagation_test, assertions_that_follow_from_assumptions)
{
  b.begin_function("main");
  auto x = b.local("main", "x", int_type), y = b.local("main", "y", int_type);
  b.decl(x);
  b.decl(y);
  b.nondet(x);
  b.assume(rel("<=", x, num(5)));
  b.assign(y, num(2));
  auto follows = b.user_assert(rel("<", x, num(10)));
  // With x <= 5 and y = 2 the sum can be 7, so the facts do not prove this one. It holds for x = 0
  // and fails for x = 1.
  auto open = b.user_assert(rel("<", plus(x, y), num(3)));
  // Has to be copied before the run, because simplify works on the instructions in place.
  const exprt open_guard = open->guard;
  b.end_function();

  run();
  EXPECT_TRUE(discharged(follows));
  // the guard stays as it was, not as the facts simplified it (x + 2 < 3)
  EXPECT_EQ(open->guard, open_guard);
}

// A run goes on past a failed assertion, so a later, weaker one can fail
// too (x = 12 fails both).
TEST_F(invariant_propagation_test, an_assertion_teaches_nothing)
{
  b.begin_function("main");
  auto x = b.local("main", "x", int_type);
  b.decl(x);
  b.nondet(x);
  auto first = b.plain_assert(rel("<", x, num(5)));
  // Were x < 5 taken as a fact after the first assertion, it would prove x < 10 here and discharge
  // an assertion that x = 12 fails.
  auto second = b.user_assert(rel("<", x, num(10)));
  b.end_function();

  run();
  EXPECT_FALSE(discharged(first));
  EXPECT_FALSE(discharged(second));
}

// Tells apart two kinds of contradiction. One against an equality, an unconditional jump or an
// assumed false makes the state false, and then even x = 100 is discharged. One against bounds
// alone does not.
TEST_F(invariant_propagation_test, unreachable_assertions_are_discharged)
{
  b.begin_function("main");
  auto x = b.local("main", "x", int_type);
  b.decl(x);
  b.nondet(x);
  b.assume(rel("<=", num(0), x));
  b.assume(rel("<=", x, num(3)));
  // x > 5 only contradicts bounds: still reachable, decided as usual
  b.jump("small", rel("<=", x, num(5)));
  // The fall-through edge carries the negated condition x > 5, which for integers is x >= 6. That
  // alone proves this assertion, although x was assumed to be at most 3.
  auto from_bounds = b.user_assert(rel(">=", x, num(6)));
  // Shows that the state was not marked false: in a false state this guard would be discharged
  // too.
  auto bounds_only = b.user_assert(rel("=", x, num(100)));
  b.label("small");
  // Records the equality x = 3, not just a bound, which is what the negated condition of the next
  // jump runs into.
  b.assign(x, num(3));
  // the fall-through edge contradicts x = 3
  b.jump("equal", rel("=", x, num(3)));
  auto contradiction = b.user_assert(rel("=", x, num(100)));
  b.label("equal");
  b.assume(program_buildert::true_expr());
  b.jump("end", program_buildert::true_expr());
  // Directly behind an unconditional jump and without a label of its own, so no edge leads here.
  auto after_jump = b.user_assert(rel("=", x, num(100)));
  b.label("end");
  // The constant false, put together by hand from its type and value. The label before the
  // assumption is still reached by the jump, so it is the assumption that cuts off what follows.
  exprt never("constant", program_buildert::bool_type());
  never.set("value", "false");
  b.assume(never);
  auto after_false = b.user_assert(rel("=", x, num(100)));
  b.end_function();

  run();
  EXPECT_FALSE(discharged(bounds_only));
  EXPECT_TRUE(discharged(from_bounds));
  EXPECT_TRUE(discharged(contradiction));
  EXPECT_TRUE(discharged(after_jump));
  EXPECT_TRUE(discharged(after_false));
}

TEST_F(invariant_propagation_test, loops_reach_a_fixpoint)
{
  b.begin_function("main");
  auto k = b.local("main", "k", int_type), n = b.local("main", "n", int_type);
  auto c = b.local("main", "c", program_buildert::bool_type());
  b.decl(k);
  b.decl(n);
  b.decl(c);
  b.assign(k, num(0));
  b.assign(n, num(0));
  // Here the entry state with k = 0 and n = 0 meets the state from the back edge. Since k and n
  // change in the loop, neither equality may survive the join, and run() returns only if this
  // state stops changing.
  b.label("head");
  b.jump("done", rel(">=", k, num(3)));
  b.coin(c, rationalt(1, 2));
  b.jump("tails", program_buildert::negation(c));
  b.assign(n, plus(n, num(1)));
  b.label("tails");
  b.assign(k, plus(k, num(1)));
  b.jump("head", program_buildert::true_expr());
  b.label("done");
  // The jump is the sole way to this label, as the instruction before it jumps back
  // unconditionally. So the jump's condition k >= 3 holds here even with nothing known about k at
  // the head.
  auto exit_condition = b.user_assert(rel(">=", k, num(3)));
  // Three rounds that all take the increment give n = 3, so this assertion can really fail.
  auto unknown = b.user_assert(rel("<", n, num(3)));
  b.end_function();

  run();
  EXPECT_TRUE(discharged(exit_condition));
  EXPECT_FALSE(discharged(unknown));
}

TEST_F(invariant_propagation_test, a_jump_to_the_next_instruction_teaches_nothing)
{
  b.begin_function("main");
  auto x = b.local("main", "x", int_type);
  b.decl(x);
  b.nondet(x);
  b.assume(rel("<=", x, num(5)));
  // Both edges end at the same instruction: the taken one with x < 3, the fall-through with x >=
  // 3. The state there must be the join of the two, which keeps neither condition.
  b.jump("next", rel("<", x, num(3)));
  b.label("next");
  auto negated = b.user_assert(rel(">=", x, num(3)));
  auto kept = b.user_assert(rel("<=", x, num(5)));
  b.end_function();

  run();
  // x = 2 takes the jump and fails the assertion
  EXPECT_FALSE(discharged(negated));
  // x <= 5 was known before the jump and holds on both edges, so the join keeps it.
  EXPECT_TRUE(discharged(kept));
}

// Runs the same program without and with the write *q = 1. The run without it shows that taking
// the address of x does not by itself cost the facts, so a failure in the other run is due to the
// write.
TEST_F(invariant_propagation_test, writes_through_pointers_drop_the_facts)
{
  for(bool write : {false, true})
  {
    // A builder per round, since the fixture's b would still hold the main of the first round.
    program_buildert p;
    typet ptr("pointer");
    ptr.subtype() = int_type;
    p.begin_function("main");
    auto x = p.local("main", "x", int_type), q = p.local("main", "q", ptr);
    p.decl(x);
    p.decl(q);
    p.assign(x, p.integer(0, int_type));
    p.assign(q, address_of_exprt(x));
    if(write)
    {
      // The target *q, of type int. At run time q points to x, so x becomes 1 and both assertions
      // below fail. The stub value sets name no target for q, so the facts about x have to go
      // without help from them.
      exprt deref("dereference", int_type);
      deref.copy_to_operands(q);
      p.assign(deref, p.integer(1, int_type));
    }
    // the bound first: an assertion's condition holds after it
    auto bounded = p.user_assert(rel("<=", x, p.integer(0, int_type)));
    auto equal = p.user_assert(rel("=", x, p.integer(0, int_type)));
    p.end_function();

    // The namespace must belong to this round's program; the fixture's ns looks into the context
    // of b.
    namespacet pns(p.context);
    invariant_propagationt propagation(pns, value_sets);
    propagation(p.functions);
    propagation.simplify(p.functions);
    EXPECT_EQ(discharged(equal), !write);
    EXPECT_EQ(discharged(bounded), !write);
  }
}

TEST_F(invariant_propagation_test, calls_that_are_not_analysed_drop_the_facts)
{
  auto g = b.global("c::g", int_type);
  // operator[] creates the entry, so a call to ext finds a function in the map but no instructions
  // to analyse.
  b.functions.function_map["ext"]; // no body
  b.begin_function("zero_g");
  b.assign(g, num(0));
  b.end_function();

  b.begin_function("main");
  typet code("code");
  exprt function_pointer("symbol", typet("pointer"));
  function_pointer.set("identifier", "c::fp");
  exprt through_pointer("dereference", code);
  through_pointer.copy_to_operands(function_pointer);

  b.assign(g, num(0));
  b.call("zero_g");
  // Survives because both sides agree: g is 0 before the call and 0 at the end of zero_g.
  auto after_body = b.user_assert(rel("=", g, num(0)));
  b.call("ext");
  auto after_bodyless = b.user_assert(rel("=", g, num(0)));
  // Sets the fact up again after the first call to ext dropped it. Without this line the last
  // assertion would stay open whatever the call through the pointer does.
  b.assign(g, num(0));
  auto call = b.call("ext");
  // Replaces the callee symbol by the dereferenced pointer, so the instruction no longer names a
  // function that could be looked up.
  to_code_function_call(call->code).function() = through_pointer;
  auto after_pointer = b.user_assert(rel("<=", g, num(0)));
  b.end_function();

  run();
  EXPECT_TRUE(discharged(after_body));
  EXPECT_FALSE(discharged(after_bodyless));
  EXPECT_FALSE(discharged(after_pointer));
}

// After a call the caller's state is joined with the callee's end state, not replaced by it. The
// tests below rely on the resulting loss: a fact survives only if both states support it.
TEST_F(invariant_propagation_test, calls_keep_the_hull_of_bounds_and_forget_their_result)
{
  auto g = b.global("c::g", int_type);
  auto h = b.global("c::h", int_type);

  // f sets g to 3 and returns 7
  b.begin_function("f");
  b.assign(g, num(3));
  // The RETURN instruction is added to the body by hand, including its function name and the code
  // with the operand 7.
  auto ret = b.body().add_instruction(RETURN);
  ret->function = "f";
  code_returnt r;
  r.copy_to_operands(num(7));
  ret->code = r;
  b.end_function();

  b.begin_function("main");
  b.assign(g, num(0));
  b.assign(h, num(0));
  b.call("f");
  // Joining g = 0 from before the call with g = 3 from the end of f gives g in [0,3], which proves
  // g <= 3 but not g = 3, although g is in fact 3.
  auto hull = b.user_assert(rel("<=", g, num(3)));
  auto exact = b.user_assert(rel("=", g, num(3)));
  auto untouched = b.user_assert(rel("=", h, num(0)));
  b.assign(g, num(0));
  // The returned 7 is written to g after the body has run, so the hull [0,3] computed for g must
  // not outlive the assignment.
  call_with("f", g);
  auto result = b.user_assert(rel("<=", g, num(3)));
  b.end_function();

  run();
  EXPECT_TRUE(discharged(hull));
  EXPECT_FALSE(discharged(exact));
  EXPECT_FALSE(discharged(untouched)); // the callee's end state does not bound h
  EXPECT_FALSE(discharged(result));    // g is 7
}

// Traced from main: g is 0, so f sets it to 1 and calls itself. The inner call sees g = 1, jumps
// to the end and sets g to 2. The outer assertion g == 1 then fails and must stay open.
TEST_F(invariant_propagation_test, recursive_calls_drop_the_facts)
{
  auto g = b.global("c::g", int_type);

  // f() { if(g == 0) { g = 1; f(); assert(g == 1); } g = 2; }
  b.begin_function("f");
  // The if is written as a jump over its body, so the condition appears negated.
  b.jump("end", rel("notequal", g, num(0)));
  b.assign(g, num(1));
  b.call("f");
  auto after_recursion = b.user_assert(rel("=", g, num(1)));
  b.label("end");
  b.assign(g, num(2));
  b.end_function();

  b.begin_function("main");
  b.assign(g, num(0));
  b.call("f");
  b.end_function();

  run();
  EXPECT_FALSE(discharged(after_recursion));
}

TEST_F(invariant_propagation_test, a_body_reached_through_calls_starts_without_facts)
{
  auto g = b.global("c::g", int_type);
  b.begin_function("f");
  // Holds in the first call from main but fails in the second, because f itself left g at 1.
  // Taking over the facts of one call site would discharge it wrongly.
  auto in_callee = b.user_assert(rel("=", g, num(0)));
  b.assign(g, num(1));
  auto own_fact = b.user_assert(rel("=", g, num(1)));
  b.end_function();

  b.begin_function("main");
  b.assign(g, num(0));
  b.call("f");
  // The second call is what makes the callee's first assertion fail at run time.
  b.call("f");
  b.end_function();

  run();
  EXPECT_FALSE(discharged(in_callee));
  EXPECT_TRUE(discharged(own_fact));
}

// Analyses main without the function map, so the body of zero_g cannot be consulted and g = 0 is
// lost at the call. With the whole map, the same call keeps the fact.
TEST_F(invariant_propagation_test, a_program_on_its_own_forgets_at_calls)
{
  auto g = b.global("c::g", int_type);
  b.begin_function("zero_g");
  b.assign(g, num(0));
  b.end_function();
  b.begin_function("main");
  b.assign(g, num(0));
  b.call("zero_g");
  auto after_call = b.user_assert(rel("=", g, num(0)));
  b.end_function();

  invariant_propagationt propagation(ns, value_sets);
  // A reference, so simplify edits the body that after_call points into; a copy would leave the
  // checked guard untouched whatever happened.
  goto_programt &main = b.functions.function_map["main"].body;
  propagation(main);
  propagation.simplify(main);
  EXPECT_FALSE(discharged(after_call));
}

TEST_F(invariant_propagation_test, a_thread_start_drops_the_facts)
{
  b.begin_function("main");
  auto x = b.local("main", "x", int_type);
  b.decl(x);
  b.assign(x, num(1));
  // From here on another thread may run. The equality x = 1 is given up although x is a local that
  // nothing else in this program writes.
  auto start = b.body().add_instruction(START_THREAD);
  start->function = "main";
  auto after_start = b.user_assert(rel("=", x, num(1)));
  b.end_function();

  invariant_propagationt propagation(ns, value_sets);
  propagation(b.functions);
  // Indexing by an instruction gives the state before it, here the one that results from the
  // thread start.
  EXPECT_TRUE(propagation[after_start].invariant_set.threaded);
  propagation.simplify(b.functions);
  EXPECT_FALSE(discharged(after_start));
}

// Checks which variables get object numbers. A struct is split into its members: the integer, the
// Boolean and the pointer are numbered, the array and the floating-point member are not.
TEST_F(invariant_propagation_test, objects_of_variables)
{
  typet array("array");
  array.subtype() = int_type;
  typet s("struct");
  struct_union_typet &st = static_cast<struct_union_typet &>(s);
  st.components().push_back(struct_union_typet::componentt("a", array));
  st.components().push_back(struct_union_typet::componentt("f", typet("floatbv")));
  st.components().push_back(struct_union_typet::componentt("i", int_type));
  st.components().push_back(struct_union_typet::componentt("b", program_buildert::bool_type()));
  typet ptr("pointer");
  ptr.subtype() = int_type;
  st.components().push_back(struct_union_typet::componentt("p", ptr));

  b.global("c::s", s);
  b.begin_function("main");
  auto x = b.local("main", "x", int_type);
  // Goes into the symbol table without a DECL instruction, so it must not turn up among the
  // objects.
  b.local("main", "undeclared", int_type);
  b.decl(x);
  b.end_function();

  invariant_propagationt propagation(ns, value_sets);
  goto_programt empty;
  propagation(empty);
  // an empty program adds only the globals
  EXPECT_EQ(store_text(propagation), "STORE 0: c::s.i\nSTORE 1: c::s.b\nSTORE 2: c::s.p\n");

  // Runs on the same propagation object: the globals keep the numbers 0 to 2 and are not added
  // twice, and the declared local x gets 3.
  propagation(b.functions);
  EXPECT_EQ(store_text(propagation),
            "STORE 0: c::s.i\nSTORE 1: c::s.b\nSTORE 2: c::s.p\nSTORE 3: c::main::1::x\n");
}

// Switching the states to false or true changes the flag and leaves the bounds map alone. So a
// state marked false can still list bounds, and the size of the map does not tell whether the
// state is false.
TEST_F(invariant_propagation_test, all_true_and_all_false_keep_bounds)
{
  b.begin_function("main");
  auto x = b.local("main", "x", int_type);
  b.decl(x);
  b.assign(x, num(4));
  auto last = b.user_assert(rel("=", x, num(4)));
  b.end_function();

  invariant_propagationt propagation(ns, value_sets);
  propagation(b.functions);
  // The one entry is x, which the assignment bounds to [4,4].
  EXPECT_EQ(propagation[last].invariant_set.bounds_map.size(), 1u);

  propagation.make_all_false();
  EXPECT_TRUE(propagation[last].invariant_set.is_false);
  EXPECT_EQ(propagation[last].invariant_set.bounds_map.size(), 1u);

  propagation.make_all_true();
  EXPECT_FALSE(propagation[last].invariant_set.is_false);
  EXPECT_EQ(propagation[last].invariant_set.bounds_map.size(), 1u);
}

TEST_F(invariant_propagation_test, malformed_programs_fail_cleanly)
{
  auto x = b.global("c::x", int_type);
  b.begin_function("main");
  // The one instruction under test. The cases below change its type, code or guard in place, one
  // after the other, and run the analysis again.
  auto assign = b.assign(x, num(1));
  b.end_function();

  // Builds a new propagation for each case, so a failed run leaves nothing behind for the next.
  // Errors may be thrown as std::string or as a C string; an empty result means that nothing was
  // thrown.
  auto failure = [&]() -> std::string {
    try
    {
      invariant_propagationt propagation(ns, value_sets);
      propagation(b.functions);
      propagation.simplify(b.functions);
    }
    catch(const std::string &s)
    {
      return s;
    }
    catch(const char *s)
    {
      return s;
    }
    return "";
  };

  codet broken_assign("assign");
  broken_assign.copy_to_operands(x);
  assign->code = broken_assign;
  // The expected text is the checked condition itself, so rewording that condition in the code
  // means changing this string.
  EXPECT_EQ(failure(), "code.get_statement()==\"assign\" && code.operands().size()==2");

  assign->type = DECL;
  assign->code = codet("decl");
  EXPECT_EQ(failure(), "it->code.operands().size()==1 || it->code.operands().size()==2");

  // Well formed as a declaration, but its name was not entered in the symbol table, so the failure
  // comes from the lookup.
  assign->code = code_declt(symbol_exprt("c::main::1::nope", int_type));
  EXPECT_EQ(failure(), "identifier c::main::1::nope not found");

  assign->type = FUNCTION_CALL;
  codet broken_call("function_call");
  broken_call.copy_to_operands(exprt("nil"));
  assign->code = broken_call;
  EXPECT_EQ(failure(), "code.get_statement()==\"function_call\" && code.operands().size()==3");

  assign->type = ASSERT;
  // An integer variable as a guard. The broken call is still in the code field, but the message
  // shows that an ASSERT is judged by its guard.
  assign->guard = x;
  EXPECT_EQ(failure(), "nnf: non-Boolean expression");
}

TEST_F(invariant_propagation_test, example_programs_keep_their_failing_assertions)
{
  for(const example_programt &example : example_programs())
  {
    program_buildert p;
    example.build(p);
    namespacet pns(p.context);

    // Unlike the other tests, this one passes real value sets, computed for the same program
    // before the propagation runs.
    value_set_analysist value_set_analysis(pns);
    value_set_analysis(p.functions);
    invariant_propagationt propagation(pns, value_set_analysis);
    propagation(p.functions);
    propagation.simplify(p.functions);

    // every example fails with positive probability, so no user assertion
    // may be discharged
    for(const auto &f : p.functions.function_map)
      for(const auto &i : f.second.body.instructions)
      {
        if(i.is_assert())
        {
          EXPECT_FALSE(i.guard.is_true()) << example.name;
        }
      }
  }
}

namespace
{
// The state before every instruction of every function, one line per
// instruction: its number and the facts, sorted, so that the order in which
// a set lists its classes plays no part.
// The sides of an equality or a disequality print in the order of their
// object numbers, and locals are numbered in the order of their interned
// names, which follows what the process interned before. Such a fact is
// brought to the order of its texts here, constants last.
std::string symmetric_in_text_order(const std::string &fact)
{
  // At most one separator applies, as the function returns after the first one found. " = " does
  // not match inside " <= " because of its leading blank, so orderings and intervals such as "x in
  // [5,5]" come back unchanged.
  for(const std::string separator : {" = ", " != "})
  {
    if(fact.find(separator) == std::string::npos)
      continue;
    std::vector<std::string> sides;
    std::size_t start = 0;
    // Cuts at each separator, so a class with more than two members works too: "c::g = c::h = 5"
    // gives the three sides c::g, c::h and 5. The last side has no separator behind it and is
    // added after the loop.
    for(std::size_t at; (at = fact.find(separator, start)) != std::string::npos;
        start = at + separator.size())
      sides.push_back(fact.substr(start, at - start));
    sides.push_back(fact.substr(start));
    // A side that starts with a digit or a minus sign counts as a constant and goes behind the
    // names, so "5 = c::h = c::g" becomes "c::g = c::h = 5". Sides of the same kind are compared
    // as text.
    std::sort(sides.begin(), sides.end(), [](const std::string &a, const std::string &b) {
      const bool a_constant = std::isdigit(static_cast<unsigned char>(a[0])) || a[0] == '-';
      const bool b_constant = std::isdigit(static_cast<unsigned char>(b[0])) || b[0] == '-';
      return a_constant != b_constant ? b_constant : a < b;
    });
    std::string result;
    for(const std::string &side : sides)
      result += (result.empty() ? "" : separator) + side;
    return result;
  }
  return fact;
}

std::string all_states(const invariant_propagationt &propagation, const goto_functionst &functions)
{
  // by name, and instructions by their place in the body: neither the map's
  // order nor the location numbers are fixed by the names
  std::map<std::string, const goto_programt *> bodies;
  // Holds pointers into the given functions and copies nothing; the std::map puts the names in
  // text order.
  for(const auto &f : functions.function_map)
    bodies[f.first.as_string()] = &f.second.body;

  std::ostringstream out;
  for(const auto &f : bodies)
  {
    unsigned place = 0;
    for(auto i = f.second->instructions.begin(); i != f.second->instructions.end(); ++i, ++place)
    {
      std::ostringstream state;
      propagation[i].invariant_set.output(irep_idt(), state);
      std::vector<std::string> facts;
      std::istringstream lines(state.str());
      // Each line of the output is one fact. It is normalised before the sort below, since
      // swapping its sides can change the text it is sorted by.
      for(std::string line; std::getline(lines, line);)
        facts.push_back(symmetric_in_text_order(line));
      std::sort(facts.begin(), facts.end());

      out << f.first << " " << place << ":";
      for(const std::string &fact : facts)
        out << " " << fact << ";";
      out << "\n";
    }
  }
  return out.str();
}
} // namespace

// Whole programs whose states share parts between instructions, joins of
// shared and unshared parts, and relations carried through equalities: the
// states are exactly those that sets without sharing gave (recorded from
// them).
TEST_F(invariant_propagation_test, shared_states_give_the_results_of_unshared_ones)
{
  const typet u8 = program_buildert::int_type(8, false);
  const typet bool_type = program_buildert::bool_type();
  auto g = b.global("c::g", int_type), h = b.global("c::h", int_type);

  // f: g := 5, h := g, returns
  b.begin_function("f");
  b.assign(g, num(5));
  // Puts g and h into one class with the constant 5, which the recorded end state of f shows as a
  // three-part equality plus a bound for each variable.
  b.assign(h, g);
  b.end_function();

  b.begin_function("main");
  auto x = b.local("main", "x", int_type), y = b.local("main", "y", int_type);
  auto z = b.local("main", "z", int_type), w = b.local("main", "w", int_type);
  auto k = b.local("main", "k", int_type), u = b.local("main", "u", u8);
  auto c = b.local("main", "c", bool_type);
  auto p = b.local("main", "p", program_buildert::pointer_type(int_type));
  // Eight declarations, places 0 to 7 of main in the recorded states. Adding a variable shifts
  // every later place.
  for(const symbol_exprt &v : {x, y, z, w, k, u, c, p})
    b.decl(v);
  b.nondet(x);
  b.nondet(y);
  b.assume(rel("<=", x, y));
  b.assume(rel("notequal", x, z));
  // branches that make z equal to x in two ways, and w a bound of each
  b.coin(c, rationalt(1, 2));
  b.jump("other", program_buildert::negation(c));
  // Replaces x != z by x = z, and z takes over the relation of x, so z <= y appears at place 15.
  b.assign(z, x);
  b.assign(w, num(1));
  b.assign(u, b.integer(7, u8));
  b.jump("join", program_buildert::true_expr());
  b.label("other");
  b.assign(w, num(2));
  // Makes z equal to y for one instruction, at place 21. The next assignment must undo that and
  // leave the same facts about z as the other branch, so that the join keeps them.
  b.assign(z, y);
  b.assign(z, x);
  b.assign(u, b.integer(7, u8));
  // w is 1 on one branch and 2 on the other, so it keeps just the hull [1,2], while u is 7 on both
  // and keeps its equality. In the recorded list a label takes a place of its own, here 23.
  b.label("join");
  b.user_assert(rel("<=", z, y));
  // an equality that carries the relations of one side to the other
  b.assume(rel("=", k, y));
  // Ends the equality u = 7; at place 27 nothing is known about u.
  b.assign(u, program_buildert::conditional(c, b.integer(3, u8), b.integer(200, u8)));
  // a loop over k
  b.label("head");
  // The body sees k <= 9 and the exit sees k >= 10. The earlier k = y does not survive at the
  // head, because the back edge brings a changed k.
  b.jump("done", rel(">=", k, num(10)));
  b.assign(k, plus(k, num(1)));
  b.jump("head", program_buildert::true_expr());
  b.label("done");
  b.assign(g, num(0));
  b.assign(h, num(0));
  // Joins g = h = 0 with the end state of f, where both are 5, which gives [0,5] for each. The end
  // state of f says nothing about the locals of main, so their facts are gone at place 35.
  b.call("f");
  b.user_assert(rel("<=", g, num(5)));
  b.end_function();

  invariant_propagationt propagation(ns, value_sets);
  propagation(b.functions);
  // Compares the whole text exactly. The program above and this list belong together: an inserted
  // or removed instruction renumbers the places after it. A round bracket marks an open end, as in
  // )-INF,9].
  EXPECT_EQ(all_states(propagation, b.functions),
            "f 0:\n"
            "f 1: c::g = 5; c::g in [5,5];\n"
            "f 2: c::g = c::h = 5; c::g in [5,5]; c::h in [5,5];\n"
            "main 0:\n"
            "main 1:\n"
            "main 2:\n"
            "main 3:\n"
            "main 4:\n"
            "main 5:\n"
            "main 6:\n"
            "main 7:\n"
            "main 8:\n"
            "main 9:\n"
            "main 10:\n"
            "main 11: c::main::1::x <= c::main::1::y;\n"
            "main 12: c::main::1::x != c::main::1::z; c::main::1::x <= c::main::1::y;\n"
            "main 13: c::main::1::x != c::main::1::z; c::main::1::x <= c::main::1::y;\n"
            "main 14: c::main::1::x != c::main::1::z; c::main::1::x <= c::main::1::y;\n"
            "main 15: c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 16: c::main::1::w = 1; c::main::1::w in [1,1]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 17: c::main::1::u = 7; c::main::1::u in [7,7]; c::main::1::w = 1; c::main::1::w in [1,1]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 18: c::main::1::x != c::main::1::z; c::main::1::x <= c::main::1::y;\n"
            "main 19: c::main::1::x != c::main::1::z; c::main::1::x <= c::main::1::y;\n"
            "main 20: c::main::1::w = 2; c::main::1::w in [2,2]; c::main::1::x != c::main::1::z; c::main::1::x <= c::main::1::y;\n"
            "main 21: c::main::1::w = 2; c::main::1::w in [2,2]; c::main::1::x <= c::main::1::y; c::main::1::x <= c::main::1::z; c::main::1::y = c::main::1::z;\n"
            "main 22: c::main::1::w = 2; c::main::1::w in [2,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 23: c::main::1::u = 7; c::main::1::u in [7,7]; c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 24: c::main::1::u = 7; c::main::1::u in [7,7]; c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 25: c::main::1::u = 7; c::main::1::u in [7,7]; c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 26: c::main::1::k = c::main::1::y; c::main::1::u = 7; c::main::1::u in [7,7]; c::main::1::w in [1,2]; c::main::1::x <= c::main::1::k; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::k; c::main::1::z <= c::main::1::y;\n"
            "main 27: c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 28: c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 29: c::main::1::k in )-INF,9]; c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 30: c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 31: c::main::1::k in [10,+INF(; c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 32: c::main::1::k in [10,+INF(; c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 33: c::g = 0; c::g in [0,0]; c::main::1::k in [10,+INF(; c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 34: c::g = c::h = 0; c::g in [0,0]; c::h in [0,0]; c::main::1::k in [10,+INF(; c::main::1::w in [1,2]; c::main::1::x <= c::main::1::y; c::main::1::x = c::main::1::z; c::main::1::z <= c::main::1::y;\n"
            "main 35: c::g in [0,5]; c::h in [0,5];\n"
            "main 36: c::g in [0,5]; c::h in [0,5];\n");
}
