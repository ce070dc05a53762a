// The dereferencing pass over hand-built programs with fixed points-to
// sets: where assertions go and what they assert, what is rewritten, the
// guards of "and", "or" and "if", free, returns and declarations, the
// one-expression form, and refusals that name the instruction.

#include <gtest/gtest.h>

#include <examples/program_builder.h>
#include <pointer-analysis/add_failed_symbols.h>
#include <pointer-analysis/goto_program_dereference.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/std_code.h>

#include <map>

#include "dereference_test_util.h"
#include "value_set_test_util.h"

namespace
{
using namespace deref_test;

// Points-to sets by the text of the pointer expression; every query is
// recorded with the instruction it was asked at.
class fixed_value_setst : public value_setst
{
public:
  // Keys are spelled as text() prints them, without the "c::" prefix, for example "p" or "+(p,
  // i)". A pointer with no entry has an empty points-to set.
  std::map<std::string, std::list<exprt>> targets;
  std::vector<std::pair<goto_programt::const_targett, std::string>> queries;

  void get_values(goto_programt::const_targett l, const exprt &expr,
                  std::list<exprt> &dest) override
  {
    // Recorded before the lookup, so a query for a pointer without an entry counts too.
    queries.emplace_back(l, text(expr));
    auto found = targets.find(text(expr));
    // Appends to dest and leaves what the caller already has there, unlike fake_callbackt, which
    // overwrites it.
    if(found != targets.end())
      dest.insert(dest.end(), found->second.begin(), found->second.end());
  }
};

typedef std::vector<std::string> linest;

// A test fills value_sets.targets, appends instructions to c::main, which the constructor has
// opened, calls finish(), and only then runs the pass. Options are read when the pass runs, so a
// test may still change them after finish().
class goto_program_dereference_test : public ::testing::Test
{
protected:
  // Must stay ahead of the symbols below: members are initialised in declaration order, and each
  // b.global call needs the builder. For the same reason int_type precedes int_pointer.
  program_buildert b;
  fixed_value_setst value_sets;
  optionst options;

  typet int_type = program_buildert::int_type();
  typet int_pointer = program_buildert::pointer_type(int_type);
  symbol_exprt x = b.global("c::x", int_type);
  symbol_exprt y = b.global("c::y", int_type);
  symbol_exprt p = b.global("c::p", int_pointer);
  symbol_exprt q = b.global("c::q", int_pointer);
  symbol_exprt a = b.global("c::a", program_buildert::bool_type());
  // As a target, descriptor(null_object, 0) stands for "the pointer may be NULL" and leads to the
  // assertion not(=(p, NULL)).
  exprt null_object = exprt("NULL-object", int_type);

  config_scopet config_scope;
  vs_test::short_language_scopet short_language;

  goto_program_dereference_test()
  {
    config.ansi_c.set_32();
    options.set_option("pointer-check", true);
    b.begin_function("c::main");
  }

  // Closes the open function and hands out its body by reference, so the pass changes the
  // builder's program in place. A test that needs the program unchanged has to copy it first.
  goto_programt &finish()
  {
    b.end_function();
    return b.body();
  }

  void remove(goto_programt &program) { remove_pointers(program, b.context, options, value_sets); }

  exprt deref(const exprt &pointer) { return program_buildert::dereference(pointer); }

  exprt plus(const exprt &l, const exprt &r) { return program_buildert::binary("+", l, r, int_type); }

  // The text of what the pass throws.
  template <class F>
  std::string refusal(F run)
  {
    // Only a std::string is turned into a result; an exception of another type leaves this helper
    // and fails the test. "no failure" makes a missing refusal show up as a plain text mismatch.
    try
    {
      run();
    }
    catch(const std::string &text)
    {
      return text;
    }
    return "no failure";
  }
};

TEST_F(goto_program_dereference_test, assertions_take_the_place_of_the_instruction)
{
  // The two targets have different effects: the NULL object adds the assertion, while y supplies
  // the value that replaces the dereference.
  value_sets.targets["p"] = {descriptor(null_object, 0), descriptor(y, 0)};
  b.assign(x, y);
  exprt read = deref(p);
  // Gives the dereference a line of its own, so that the checks below can tell its location from
  // that of the instruction around it.
  read.location().set_line(7);
  auto target = b.assign(x, read);
  target->labels.push_back("L");
  auto jump = b.jump("unused", program_buildert::true_expr());
  b.label("unused");
  goto_programt &program = finish();
  // Replaces the target that the label "unused" gave the jump, making it lead back to the
  // dereferencing instruction. That is the case at risk when an assertion is put in front of a
  // jump target.
  jump->targets.front() = target;
  // Number and location are copied before the pass runs, because afterwards this same node holds
  // the assertion.
  const unsigned number = target->location_number;
  const locationt location = target->location;

  remove(program);

  EXPECT_EQ(listing(program), (linest{"x := y", "L: ASSERT not(=(p, NULL)) // dereference failure: NULL pointer",
                                      "x := y", "GOTO", "unused: code()", "END_FUNCTION"}));
  // The jump reaches the assertion, which keeps the node's numbers.
  EXPECT_EQ(jump->targets.front(), target);
  EXPECT_EQ(target->type, ASSERT);
  EXPECT_EQ(target->location_number, number);
  EXPECT_EQ(target->location.get("property"), "pointer dereference");
  // The assertion is located at the dereference.
  EXPECT_EQ(target->location.get_line(), "7");
  // The rewritten assignment now follows in a node of its own. Its label has gone to the
  // assertion; a copy left here would place "L" twice.
  EXPECT_TRUE(std::next(target)->labels.empty());
  EXPECT_EQ(std::next(target)->location, location);
  // The points-to set is asked at the instruction that dereferences.
  ASSERT_EQ(value_sets.queries.size(), 1u);
  // Compares the addresses of the nodes, since one iterator is const and the other is not. One
  // query is enough for both targets of p.
  EXPECT_EQ(&*value_sets.queries[0].first, &*target);
}

TEST_F(goto_program_dereference_test, simplified_conditions_and_checks_only)
{
  value_sets.targets["p"] = {descriptor(null_object, 0), descriptor(y, 0)};
  b.assign(x, deref(p));
  goto_programt &program = finish();
  options.set_option("simplify", true);

  const namespacet ns(b.context);
  // Unlike remove_pointers, this adds the assertion but leaves the dereference itself standing, as
  // the second line of the listing shows.
  pointer_checks(program, ns, options, value_sets);
  ASSERT_EQ(program.instructions.size(), 3u);
  EXPECT_EQ(listing(program)[0], "ASSERT not(=(p, NULL)) // dereference failure: NULL pointer");
  EXPECT_EQ(listing(program)[1], "x := dereference(p)");
}

TEST_F(goto_program_dereference_test, each_guard_once_per_instruction)
{
  // An "unknown" target yields the invalid-pointer assertion, whose guard is the same for both
  // reads of p in the sum.
  value_sets.targets["p"] = {exprt("unknown")};
  b.assign(x, plus(deref(p), deref(p)));
  b.assign(y, deref(p));
  goto_programt &program = finish();
  remove(program);

  const linest lines = listing(program);
  // Two assertions, two assignments and END_FUNCTION. The second read of p in the sum adds
  // nothing, but the next instruction asserts the same condition afresh, since p could have
  // changed in between.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "ASSERT not(invalid-pointer(p)) // dereference failure: invalid pointer");
  EXPECT_EQ(lines[2], lines[0]);
}

TEST_F(goto_program_dereference_test, conditions_that_simplify_to_true_are_not_asserted)
{
  // Read through a pointer to unsigned: the conversion is checked for a
  // zero offset, which the constant offset 0 always is.
  symbol_exprt u = b.global("c::u", program_buildert::pointer_type(program_buildert::int_type(32, false)));
  value_sets.targets["u"] = {descriptor(x, 0)};
  b.assign(y, deref(u));
  goto_programt &program = finish();

  options.set_option("simplify", true);
  goto_programt copy;
  // The pass rewrites its program in place, so the second run, without simplification, needs a
  // copy made before the first.
  copy.copy_from(program);
  remove(program);
  EXPECT_EQ(listing(program), (linest{"y := typecast:unsignedbv(x)", "END_FUNCTION"}));

  options.set_option("simplify", false);
  remove(copy);
  // The third instruction is the offset assertion, which stays when its condition is not
  // simplified.
  EXPECT_EQ(listing(copy).size(), 3u);
}

TEST_F(goto_program_dereference_test, address_of_a_dereference_and_pointer_indexing)
{
  symbol_exprt i = b.global("c::i", int_type);
  symbol_exprt r = b.global("c::r", program_buildert::pointer_type(program_buildert::int_type(16)));
  // Indexing p[i] is looked up as the sum p + i. There is no entry for plain "p", as the two
  // address_of assignments should not ask for one.
  value_sets.targets["+(p, i)"] = {descriptor(y, 0)};
  b.assign(q, program_buildert::address_of(deref(p)));
  // The address is typed as a pointer to a 16-bit integer while p points to int, so cancelling
  // "&*" has to leave a typecast behind.
  exprt narrow_address("address_of", r.type());
  narrow_address.copy_to_operands(deref(p));
  b.assign(r, narrow_address);
  b.assign(x, vs_test::index(p, i));
  goto_programt &program = finish();
  remove(program);

  EXPECT_EQ(listing(program), (linest{"q := p", "r := typecast:pointer(p)", "x := y", "END_FUNCTION"}));
  // The single query comes from p[i]; taking the address of a dereference reads no object and asks
  // nothing.
  ASSERT_EQ(value_sets.queries.size(), 1u);
  EXPECT_EQ(value_sets.queries[0].second, "+(p, i)");
}

TEST_F(goto_program_dereference_test, guards_of_and_or_and_if)
{
  value_sets.targets["p"] = {exprt("unknown")};
  value_sets.targets["q"] = {exprt("unknown")};
  const exprt zero = b.integer(0, int_type);
  const exprt p_nonzero = program_buildert::relation("notequal", deref(p), zero);
  symbol_exprt c = b.global("c::c", program_buildert::bool_type());
  b.assign(c, program_buildert::binary("and", a, p_nonzero, program_buildert::bool_type()));
  b.assign(c, program_buildert::binary("or", a, p_nonzero, program_buildert::bool_type()));
  b.assign(x, program_buildert::conditional(a, deref(p), deref(q)));
  goto_programt &program = finish();
  remove(program);

  const linest lines = listing(program);
  // Each of the first two assignments has one assertion before it and the third has two, one per
  // branch; END_FUNCTION is the eighth line.
  ASSERT_EQ(lines.size(), 8u);
  // The right operand of "and" is evaluated only when a holds, so the failure is guarded by a. For
  // "or" the guard is not(a), and the branches of "if" take a and not(a) in turn.
  EXPECT_EQ(lines[0], "ASSERT not(and(a, invalid-pointer(p))) // dereference failure: invalid pointer");
  EXPECT_EQ(lines[2], "ASSERT not(and(not(a), invalid-pointer(p))) // dereference failure: invalid pointer");
  EXPECT_EQ(lines[4], "ASSERT not(and(a, invalid-pointer(p))) // dereference failure: invalid pointer");
  EXPECT_EQ(lines[5], "ASSERT not(and(not(a), invalid-pointer(q))) // dereference failure: invalid pointer");
}

TEST_F(goto_program_dereference_test, free_of_a_global_is_checked_and_kept)
{
  value_sets.targets["p"] = {descriptor(x, 0)};
  // The assignment only provides a node in the program; its type and code are replaced below to
  // make it a free statement.
  auto instruction = b.assign(x, x);
  instruction->type = OTHER;
  codet free_code("free");
  free_code.copy_to_operands(p);
  instruction->code = free_code;
  goto_programt &program = finish();
  remove(program);

  EXPECT_EQ(listing(program),
            (linest{"ASSERT not(same-object(p, &x)) // dereference failure: free() of non-dynamic memory",
                    "code(p)", "END_FUNCTION"}));
  // text() prints only "code(p)" and drops the kind of statement, so this comparison is what shows
  // that it is still a free.
  EXPECT_EQ(std::next(program.instructions.begin())->code, free_code);
}

TEST_F(goto_program_dereference_test, returned_values_and_initial_values_are_dereferenced)
{
  value_sets.targets["p"] = {descriptor(null_object, 0), descriptor(y, 0)};
  symbol_exprt t = b.local("c::main", "t", int_type);
  b.decl(t, deref(p));
  b.return_value(deref(p));
  goto_programt &program = finish();
  remove(program);

  const linest lines = listing(program);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "ASSERT not(=(p, NULL)) // dereference failure: NULL pointer");
  EXPECT_EQ(text(std::next(program.instructions.begin())->code), "code(" + text(t) + ", y)");
  // The return is a separate instruction and gets its own assertion, although the declaration has
  // just checked the same pointer.
  EXPECT_EQ(lines[2], lines[0]);
  EXPECT_EQ(text(std::next(program.instructions.begin(), 3)->code), "code(y)");
}

TEST_F(goto_program_dereference_test, calls_dereference_their_result_function_and_arguments)
{
  value_sets.targets["p"] = {descriptor(x, 0)};
  value_sets.targets["q"] = {descriptor(y, 0)};
  b.begin_function("c::f");
  b.signature("c::f", {b.local("c::f", "v", int_type)}, int_type);
  b.end_function();
  // Returns the builder to c::main after c::f, so that the call is appended there and finish()
  // hands back the body of c::main.
  b.begin_function("c::main");
  b.call(deref(p), "c::f", {deref(q)});
  goto_programt &program = finish();
  remove(program);
  // The call is still the first instruction: reading a global at offset 0 with the matching type
  // needs no assertion.
  EXPECT_EQ(text(program.instructions.front().code), "code(x, f, arguments(y))");
}

TEST_F(goto_program_dereference_test, one_expression_at_one_instruction)
{
  value_sets.targets["p"] = {descriptor(x, 0), descriptor(y, 0)};
  value_sets.targets["q"] = {descriptor(null_object, 0)};
  auto instruction = b.assign(x, x);
  goto_programt &program = finish();

  exprt read = deref(p);
  dereference(instruction, read, namespacet(b.context), value_sets);
  // The first target is the fallback and has no test of its own: p equal to &y reads y, and any
  // other value of p reads x.
  EXPECT_EQ(text(read), "if(same-object(p, &y), y, x)");

  // Nothing is checked: a NULL pointer only leaves an invalid object.
  exprt null_read = deref(q);
  dereference(instruction, null_read, namespacet(b.context), value_sets);
  EXPECT_TRUE(null_read.get_bool("#invalid_object"));
  EXPECT_EQ(program.instructions.size(), 2u);
  EXPECT_EQ(value_sets.queries.back().first, instruction);
}

TEST_F(goto_program_dereference_test, unusable_shapes_are_refused_naming_the_instruction)
{
  value_sets.targets["p"] = {descriptor(null_object, 0), descriptor(y, 0)};
  b.assign(x, deref(p));
  auto bad = b.assign(x, x);
  goto_programt &program = finish();
  const unsigned number = bad->location_number;
  const std::string where = " in instruction " + std::to_string(number) +
                            " of function c::main (file example.c line 2 function c::main)";

  // Each bad statement goes into a fresh copy, in place of the second instruction. The first is
  // valid and is rewritten before the pass throws, so a shared program would carry changes from
  // one case to the next.
  const auto refused = [&](const codet &code) {
    goto_programt copy;
    copy.copy_from(program);
    std::next(copy.instructions.begin())->code = code;
    return refusal([&] { remove(copy); });
  };

  codet one_operand("assign");
  one_operand.copy_to_operands(x);
  EXPECT_EQ(refused(one_operand), "assignment expects two operands" + where);

  exprt wide_address("address_of", int_pointer);
  wide_address.copy_to_operands(deref(p), x);
  EXPECT_EQ(refused(code_assignt(q, wide_address)), "address_of expects one operand" + where);

  exprt bare_dereference("dereference", int_type);
  EXPECT_EQ(refused(code_assignt(q, program_buildert::address_of(bare_dereference))),
            "dereference expects one operand" + where);

  exprt condition("if", int_type);
  condition.copy_to_operands(x, deref(p), y);
  EXPECT_EQ(refused(code_assignt(x, condition)).rfind("first argument of if must be boolean", 0), 0u);

  exprt conjunction("and", int_type);
  conjunction.copy_to_operands(deref(p));
  EXPECT_EQ(refused(code_assignt(x, conjunction)).rfind("and must be Boolean, but got", 0), 0u);

  codet bad_call("function_call");
  bad_call.copy_to_operands(x);
  {
    // Not done through refused(), which replaces only the code: the instruction's type must be
    // FUNCTION_CALL as well for the operands to be checked as a call.
    goto_programt copy;
    copy.copy_from(program);
    auto call = std::next(copy.instructions.begin());
    call->type = FUNCTION_CALL;
    call->code = bad_call;
    EXPECT_EQ(refusal([&] { remove(copy); }), "function call expects three operands" + where);
    // The instruction before keeps its assertion and its rewriting.
    EXPECT_EQ(listing(copy)[1], "x := y");
  }

  value_sets.targets["p"] = {exprt("pointer_to_nowhere")};
  // The replaced statement is harmless here. The first instruction, which reads p, is the one
  // refused, so the text ends in another instruction than where names and only its beginning is
  // compared.
  EXPECT_EQ(refused(code_assignt(x, x)).find("unknown points-to: pointer_to_nowhere in instruction"), 0u);
}

TEST_F(goto_program_dereference_test, without_targets_a_pointer_reads_its_failure_symbol)
{
  // With checks off no assertions are inserted, so the listing starts with the rewritten
  // assignment.
  options.set_option("pointer-check", false);
  // Has to run before the pass, which reads p through the symbol p$object created here.
  add_failed_symbols(b.context);
  b.assign(x, deref(p));
  b.assign(y, deref(program_buildert::binary("+", p, b.integer(1, int_type), int_pointer)));
  goto_programt &program = finish();
  EXPECT_EQ(refusal([&] { remove(program); }), "no failure");

  EXPECT_EQ(listing(program)[0], "x := p$object");
  // Only a pointer variable has one: any other pointer gets a new invalid
  // object, which the context receives.
  const exprt &other = std::next(program.instructions.begin())->code.op1();
  EXPECT_TRUE(other.get_bool("#invalid_object"));
  const symbolt *invalid;
  // lookup returns false when it finds the symbol, so this expects the new object to be in the
  // context.
  EXPECT_FALSE(namespacet(b.context).lookup(other.get("identifier"), invalid));
}
} // namespace
