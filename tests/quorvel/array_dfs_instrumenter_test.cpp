// The "dfs-arrays" instrumenter: the choice information (numbering,
// location values, the walk for written variables, copies), the shape of
// the rewritten "main" and its generated functions, the failures, and the
// semantics: the exact checker finds the same maximum as with
// "dfs-functions".
#include "instrumenter_run_test_util.h"

#include <examples/program_builder.h>
#include <fendra/checker.h>
#include <language/mode.h>
#include <quorvel/array_dfs_instrumenter.h>
#include <quorvel/func_dfs_instrumenter.h>
#include <util/irep_language.h>
#include <util/rational_tools.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace quorvel_test;
using B = program_buildert;

const symbolt &lookup(const program_buildert &b, const irep_idt &name)
{
  // The namespace is a temporary, but the symbol lives in b.context, so the returned reference
  // stays good as long as the builder does and the symbol is not removed.
  return namespacet(b.context).lookup(name);
}

std::string name_of(const symbolt &symbol)
{
  return symbol.name.as_string();
}

// The maximum that the checker reports for the program under instrumenter
// T, after checking that the bound `maximum` is decided as an upper bound.
template <class T>
std::string maximum_under(void (*build)(program_buildert &), const rationalt &maximum)
{
  // A new builder for each call, because the instrumenter rewrites the program in place and a
  // second rewrite would start from an instrumented "main".
  program_buildert b;
  build(b);
  // The bound passed is the maximum itself. The generated condition is mass <= bound, so equality
  // has to succeed; a mass even slightly above it would turn the verdict into a failure.
  runt r = run<T>(b, maximum);
  EXPECT_FALSE(r.failed);
  const std::string report = check(b);
  EXPECT_NE(report.find("VERIFICATION SUCCESSFUL"), std::string::npos) << report;
  // The mass is read from the same report as the verdict. Success alone would also be seen if the
  // checker found too little mass, so callers compare this text with the exact maximum.
  return reported_mass(report);
}

// The parts that instrument() runs before the rewrite, with scripted value
// sets and without the normalisation, for shape tests.
struct prepared
{
  // Members are initialised in the order they are declared here, so the command line, the handler
  // and the program must stay above the instrumenter, which is constructed from them.
  cmdlinet cmdline = command_line();
  collecting_handlert handler;
  // Held by reference: the caller's program is what gets rewritten, and it must outlive this
  // object.
  program_buildert &b;
  array_dfs_instrumentert instrumenter;
  // The table stays empty, so this struct suits programs that do not write through pointers.
  scripted_value_setst value_sets;
  goto_programt &main_program;

  explicit prepared(program_buildert &_b, const rationalt &bound = rationalt(1, 2))
    : b(_b),
      instrumenter(cmdline, b.context, handler, b.functions),
      main_program(b.functions.function_map["main"].body)
  {
    // Finds the choices, assertions and function ends. It comes first because the number of
    // choices decides the width of a location value.
    instrumenter.get_targets(main_program);
    // The width has to be set before the next steps: the location array and the location value of
    // each choice are both built with this type.
    instrumenter.location_type.set(
      "width",
      static_cast<long>(array_dfs_instrumentert::location_width(instrumenter.prob_targets.size())));
    instrumenter.add_symbols();
    rationalt candidate = bound;
    instrumenter.add_target_function(candidate);
    // Walks from each choice and gathers the variables written after it in written_symbols. The
    // copies made next are one array for each of those variables, so the two calls cannot change
    // places.
    instrumenter.get_info(main_program, value_sets);
    instrumenter.add_copies_symbols();
  }

  std::string body(const std::string &function)
  {
    // Indexing the map with a name it lacks adds an empty function, so a misspelt name shows up as
    // a text that does not match, not as an error.
    return text(b.functions.function_map[function].body);
  }
};

std::set<std::string> names(const std::set<exprt> &symbols)
{
  // Only short names are kept, so two variables of the same name in different scopes would count
  // as one; the programs in these tests keep theirs apart.
  std::set<std::string> result;
  for(const auto &s : symbols)
    result.insert(short_name(s.get("identifier")));
  return result;
}

// x = coin(1/3); assert(!x);
void one_coin(program_buildert &b)
{
  // Picked by position: the shape tests below spell out this program, so it has to stay first in
  // the list of examples.
  example_programs()[0].build(b);
}

// An assertion that can fail before any choice:
// f = nondet; assert(f); c = coin(1/2); assert(!c);  The maximum is 1.
void fails_before_choices(program_buildert &b)
{
  b.begin_function("main");
  auto f = b.local("main", "f", B::bool_type());
  auto c = b.local("main", "c", B::bool_type());
  b.decl(f);
  b.decl(c);
  b.nondet(f);
  // With f false the run fails while index is still 0 and the path probability still 1, so the
  // mass is 1. With f true only the coin can fail, which gives 1/2. The larger of the two is the
  // maximum.
  b.user_assert(f);
  b.coin(c, rationalt(1, 2));
  b.user_assert(B::negation(c));
  b.end_function();
}

// Nine fair coins; the assertion fails when all are heads: 1/512.
void nine_coins(program_buildert &b)
{
  b.begin_function("main");
  std::vector<symbol_exprt> coins;
  // Nine is the smallest number of choices for which the rounded-up square root is too narrow:
  // three bits give eight values, one fewer than needed.
  for(int k = 0; k < 9; k++)
  {
    coins.push_back(b.local("main", "c" + std::to_string(k), B::bool_type()));
    b.decl(coins.back());
  }
  for(const auto &c : coins)
    b.coin(c, rationalt(1, 2));
  // The conjunction is nested from the left, one coin at a time. Only one of the 2^9 = 512 equally
  // likely outcomes makes it true.
  exprt all = coins[0];
  for(int k = 1; k < 9; k++)
    all = B::relation("and", all, coins[k]);
  b.user_assert(B::negation(all));
  b.end_function();
}

// A variable written after a passing user assertion:
// s = nondet; if(s) n = 0 else n = 5; c = coin(1/2);
// assert(n != 1); n = n + 1; assert(c);
// The first assertion never fails, the second with 1/2. Not restoring n
// between the outcomes would make the first fail on the second outcome.
void write_after_assertion(program_buildert &b)
{
  b.begin_function("main");
  typet i = B::int_type();
  auto s = b.local("main", "s", B::bool_type());
  auto n = b.local("main", "n", i);
  auto c = b.local("main", "c", B::bool_type());
  b.decl(s);
  b.decl(n);
  b.decl(c);
  b.nondet(s);
  // The jump is taken when s is false and sets n to 5. The start n = 0 is the telling one, since
  // adding 1 to it gives exactly the value that the first assertion forbids.
  b.jump("five", B::negation(s));
  b.assign(n, b.integer(0, i));
  b.jump("go", B::true_expr());
  b.label("five");
  b.assign(n, b.integer(5, i));
  b.label("go");
  b.coin(c, rationalt(1, 2));
  b.user_assert(B::relation("notequal", n, b.integer(1, i)));
  // Trace for n = 0: the outcome false passes the first assertion, makes n 1 and fails the second
  // with 1/2. If n stayed 1, the outcome true would fail the first assertion too and the mass
  // would reach 1.
  b.assign(n, B::binary("+", n, b.integer(1, i), i));
  b.user_assert(c);
  b.end_function();
}

// A certain coin first: its outcome false has probability 0.
// x = coin(1); y = coin(1/2); assert(!(x && y));  The maximum is 1/2.
void certain_coin_first(program_buildert &b)
{
  b.begin_function("main");
  auto x = b.local("main", "x", B::bool_type());
  auto y = b.local("main", "y", B::bool_type());
  b.decl(x);
  b.decl(y);
  // The outcome false is tried first and has probability 0. Multiplying the path probability by 0
  // could not be undone by a division, so the rewrite has to pass over this outcome.
  b.coin(x, rationalt(1));
  b.coin(y, rationalt(1, 2));
  b.user_assert(B::negation(B::relation("and", x, y)));
  b.end_function();
}

// A coin whose probability is a variable that the run changes later:
// q = 1/4; x = coin(q); q = 1/3; assert(false);  The maximum is 1: both
// outcomes fail, and the path probability must come back to 1 in between.
void variable_probability(program_buildert &b)
{
  b.begin_function("main");
  auto q = b.local("main", "q", B::rational_type());
  auto x = b.local("main", "x", B::bool_type());
  b.decl(q);
  b.decl(x);
  b.assign(q, b.rational(rationalt(1, 4)));
  // Built by hand because the operand must be the variable q, not a constant as in the other
  // programs.
  exprt coin("sideeffect", B::bool_type());
  coin.set("statement", "prob_coin");
  coin.copy_to_operands(q);
  b.assign(x, coin);
  // The outcome false multiplies the path probability by 3/4. Dividing with the new q would use
  // 2/3 and leave 9/8 instead of 1, so q has to be back at 1/4 before the division.
  b.assign(q, b.rational(rationalt(1, 3)));
  // The constant false fails on both outcomes, which add 3/4 and 1/4 to the mass.
  exprt never("constant", B::bool_type());
  never.set("value", "false");
  b.user_assert(never);
  b.end_function();
}

// A user variable named like the copy of another: x_copy is written after
// the choice too. x = coin(1/2); x_copy = x; assert(!x_copy);  1/2.
void copy_name_taken(program_buildert &b)
{
  b.begin_function("main");
  auto x = b.local("main", "x", B::bool_type());
  // An int on purpose: a copy of the coin x under this name would be an array of booleans, so a
  // clash would change the type of a variable the program uses.
  auto x_copy = b.local("main", "x_copy", B::int_type());
  b.decl(x);
  b.decl(x_copy);
  b.coin(x, rationalt(1, 2));
  // The coin is a boolean and x_copy an int, so the value needs a cast; true becomes 1 and fails
  // the assertion below.
  exprt as_int("typecast", B::int_type());
  as_int.copy_to_operands(x);
  b.assign(x_copy, as_int);
  b.user_assert(B::relation("=", x_copy, b.integer(0, B::int_type())));
  b.end_function();
}
}

TEST(array_dfs_info, location_width_fits_every_choice)
{
  // The square root where it leaves a value per choice, more bits where
  // it does not (nine choices).
  const std::vector<std::pair<std::size_t, unsigned>> table{
    {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {10, 4}, {16, 4},
    {17, 5}, {25, 5}, {26, 6}, {1000, 32}};
  // The square root is rounded up: 10 gives 4, 26 gives 6 and 1000 gives 32. For 9 it is 3, which
  // leaves only eight values, so the width becomes 4.
  for(const auto &row : table)
  {
    EXPECT_EQ(array_dfs_instrumentert::location_width(row.first), row.second) << row.first;
    // With no choices there is nothing to number, and the width is 0.
    if(row.first > 0)
    {
      // The row for 1000 shifts by 32, so this line relies on a std::size_t of more than 32 bits.
      EXPECT_GE(std::size_t(1) << row.second, row.first) << row.first;
    }
  }
}

TEST(array_dfs_info, symbols_of_the_instrumenter_and_of_each_choice)
{
  // The counter is a static member shared by every instrumenter in the process. Tests that spell
  // out numbered names set it first, so that they do not depend on which tests ran before.
  array_dfs_instrumentert::prob_ctr = 0;
  program_buildert b;
  example_programs()[2].build(b); // two coins
  prepared p(b);
  const array_dfs_instrumentert &ins = p.instrumenter;

  const symbolt &location = lookup(b, "__quorvel::location");
  EXPECT_EQ(location.base_name, "location");
  EXPECT_EQ(location.type.id(), "array");
  EXPECT_EQ(location.type.subtype().id(), "unsignedbv");
  // Two choices give a width of 2, the square root of 2 rounded up, although one bit would be
  // enough to tell them apart.
  EXPECT_EQ(location.type.subtype().get("width"), "2");
  // The array is indexed by the depth of the walk, an unbounded integer, so no size limits how
  // many choices one run can make.
  EXPECT_EQ(location.type.find("size").id(), "infinity");
  EXPECT_FALSE(location.lvalue);

  const symbolt &index = lookup(b, "__quorvel::index");
  EXPECT_EQ(index.type.id(), "integer");
  EXPECT_TRUE(index.lvalue);
  EXPECT_EQ(lookup(b, "__quorvel::prob_location_tmp").type.id(), "integer");
  const symbolt &mark = lookup(b, "__quorvel::mark");
  EXPECT_EQ(mark.type.subtype().id(), "bool");
  EXPECT_FALSE(mark.lvalue);
  EXPECT_EQ(b.context.symbols.count("__quorvel::probability"), 1u);
  EXPECT_EQ(b.context.symbols.count("__quorvel::mass"), 1u);
  EXPECT_EQ(b.context.symbols.count("__quorvel::i"), 1u);

  // Numbered in program order, with the counter's value as location.
  ASSERT_EQ(ins.info_map.size(), 2u);
  // Read in the order of prob_targets, which is the order of the program; the order of info_map
  // itself is not relied on.
  std::vector<std::string> ids, values;
  for(const auto choice : ins.prob_targets)
  {
    const auto &info = ins.info_map.at(choice);
    ids.push_back(info.id);
    values.push_back(info.location_value.get("value").as_string());
    // The location value is compared with and stored in elements of the location array, so both
    // must have the same type.
    EXPECT_EQ(info.location_value.type(), ins.location_type);
    EXPECT_EQ(name_of(info.prres_symbol), "__quorvel::prres" + info.id);
    EXPECT_EQ(info.prres_symbol.type.subtype().id(), "bool");
    EXPECT_EQ(name_of(info.skip_symbol), "__quorvel::prres" + info.id + "_skip");
    EXPECT_TRUE(info.skip_symbol.lvalue);
    EXPECT_EQ(b.context.symbols.count(info.prres_symbol.name), 1u);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"0", "1"}));
  // The values are the identifiers in binary, written to the width of 2: 0 is 00 and 1 is 01.
  EXPECT_EQ(values, (std::vector<std::string>{"00", "01"}));
  EXPECT_EQ(array_dfs_instrumentert::prob_ctr, 2);

  // A second bound of the same run continues the count.
  program_buildert again;
  // A new builder and a new instrumenter, so only the static counter can carry the count over; it
  // stands at 2 here.
  example_programs()[2].build(again);
  prepared q(again);
  ids.clear();
  values.clear();
  for(const auto choice : q.instrumenter.prob_targets)
  {
    ids.push_back(q.instrumenter.info_map.at(choice).id);
    values.push_back(q.instrumenter.info_map.at(choice).location_value.get("value").as_string());
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"2", "3"}));
  // The numbers 2 and 3 still fit the two bits, as 10 and 11.
  EXPECT_EQ(values, (std::vector<std::string>{"10", "11"}));
}

TEST(array_dfs_info, main_without_choices)
{
  // Started at 5, so that a counter left alone can be told from one that was set back to 0.
  array_dfs_instrumentert::prob_ctr = 5;
  program_buildert b;
  b.begin_function("main");
  auto n = b.local("main", "n", B::int_type());
  b.assign(n, b.integer(1, B::int_type()));
  b.user_assert(B::relation("=", n, b.integer(1, B::int_type())));
  b.end_function();
  // Counted once n is in the table, so the difference below holds the instrumenter's own symbols
  // only.
  const std::size_t symbols_before = b.context.symbols.size();

  prepared p(b);
  EXPECT_TRUE(p.instrumenter.prob_targets.empty());
  EXPECT_EQ(p.instrumenter.assert_targets.size(), 1u);
  EXPECT_EQ(p.instrumenter.end_function_targets.size(), 1u);
  EXPECT_TRUE(p.instrumenter.info_map.empty());
  // The assignment to n is not collected, because the walk starts only at choices. With nothing to
  // restore there are no copies either.
  EXPECT_TRUE(p.instrumenter.written_symbols.empty());
  EXPECT_TRUE(p.instrumenter.copies.empty());
  EXPECT_EQ(array_dfs_instrumentert::prob_ctr, 5);
  // probability, mass, i, location, index, prob_location_tmp, mark, target.
  EXPECT_EQ(b.context.symbols.size(), symbols_before + 8);
}

// What the walk from one choice collects, each choice on its own.
TEST(array_dfs_info, walk_for_written_variables)
{
  struct caset
  {
    const char *name;
    void (*build)(program_buildert &);
    // One set for each choice, in program order. The names are those the walk from that choice
    // alone should collect.
    std::vector<std::set<std::string>> per_choice;
  };

  const typet i = B::int_type();
  // Static so that the lambdas below can use it without a capture; a lambda that captures does not
  // convert to the plain function pointer in caset.
  static const typet int_t = i;

  const std::vector<caset> cases{
    {"two choices in a row: the first stops at the second",
     [](program_buildert &b) {
       b.begin_function("main");
       auto a = b.local("main", "a", B::bool_type());
       auto c = b.local("main", "c", B::bool_type());
       auto n = b.local("main", "n", int_t);
       b.coin(a, rationalt(1, 2));
       // The walk from the first coin collects a and halts here, so c and n are found only by the
       // walk from this second coin.
       b.coin(c, rationalt(1, 2));
       b.assign(n, b.integer(1, int_t));
       b.end_function();
     },
     {{"a"}, {"c", "n"}}},
    {"a passing user assertion does not end the walk",
     [](program_buildert &b) {
       b.begin_function("main");
       auto c = b.local("main", "c", B::bool_type());
       auto n = b.local("main", "n", int_t);
       b.coin(c, rationalt(1, 2));
       // If the walk halted here, n would not be saved, and the next outcome would begin with the
       // value this one left behind.
       b.user_assert(c);
       b.assign(n, b.integer(1, int_t));
       b.end_function();
     },
     {{"c", "n"}}},
    {"an unconditional jump is followed only to its target",
     [](program_buildert &b) {
       b.begin_function("main");
       auto c = b.local("main", "c", B::bool_type());
       auto m = b.local("main", "m", int_t);
       auto n = b.local("main", "n", int_t);
       b.coin(c, rationalt(1, 2));
       // The assignment to m can never run after this jump, so collecting it would mean the walk
       // had simply gone on to the next line.
       b.jump("l", B::true_expr());
       b.assign(m, b.integer(1, int_t));
       b.label("l");
       b.assign(n, b.integer(1, int_t));
       b.end_function();
     },
     {{"c", "n"}}},
    {"a conditional jump is followed both ways; an assumption of false ends",
     [](program_buildert &b) {
       b.begin_function("main");
       auto c = b.local("main", "c", B::bool_type());
       auto m = b.local("main", "m", int_t);
       auto n = b.local("main", "n", int_t);
       auto k = b.local("main", "k", int_t);
       b.coin(c, rationalt(1, 2));
       // Falling through writes m and then meets the false assumption, so k stays out. Taking the
       // jump skips both and writes n.
       b.jump("l", c);
       b.assign(m, b.integer(1, int_t));
       exprt f("constant", B::bool_type());
       f.set("value", "false");
       b.assume(f);
       b.assign(k, b.integer(1, int_t));
       b.label("l");
       b.assign(n, b.integer(1, int_t));
       b.end_function();
     },
     {{"c", "m", "n"}}},
    {"a loop back to the choice ends there",
     [](program_buildert &b) {
       b.begin_function("main");
       auto c = b.local("main", "c", B::bool_type());
       auto n = b.local("main", "n", int_t);
       b.label("head");
       b.coin(c, rationalt(1, 2));
       b.assign(n, B::binary("+", n, b.integer(1, int_t), int_t));
       // Taken, this jump leads back to the coin, where the walk must halt or it would go round
       // forever; not taken, it leads to the end of "main".
       b.jump("head", c);
       b.end_function();
     },
     {{"c", "n"}}},
  };

  for(const auto &test : cases)
  {
    program_buildert b;
    test.build(b);
    cmdlinet cmdline = command_line();
    collecting_handlert handler;
    // Built without the struct above because get_info would walk from all the choices and leave
    // one joint set, while this test wants a set for each.
    array_dfs_instrumentert ins(cmdline, b.context, handler, b.functions);
    goto_programt &main_program = b.functions.function_map["main"].body;
    ins.get_targets(main_program);
    scripted_value_setst value_sets;

    // Fatal, because the loop below steps through the expected sets and would run past their end
    // if more choices were found.
    ASSERT_EQ(ins.prob_targets.size(), test.per_choice.size()) << test.name;
    auto expected = test.per_choice.begin();
    for(const auto choice : ins.prob_targets)
    {
      // The walk adds to the instrumenter's one set, so without this the variables of earlier
      // choices would show up again.
      ins.written_symbols.clear();
      array_dfs_instrumentert::infot info;
      ins.get_info_written_symbols(main_program, choice, info, value_sets);
      EXPECT_EQ(names(ins.written_symbols), *expected++) << test.name;
    }
  }
}

TEST(array_dfs_info, writes_through_pointers_follow_the_value_sets)
{
  program_buildert b;
  b.begin_function("main");
  const typet i = B::int_type();
  typet pointer("pointer");
  pointer.subtype() = i;
  auto c = b.local("main", "c", B::bool_type());
  auto x = b.local("main", "x", i);
  auto y = b.local("main", "y", i);
  auto p = b.local("main", "p", pointer);
  b.coin(c, rationalt(1, 2));
  // This is the assignment *p = 3, whose target is an expression and not a symbol, so the walk has
  // to ask the value sets what it may write.
  exprt deref("dereference", i);
  deref.copy_to_operands(p);
  b.assign(deref, b.integer(3, i));
  b.end_function();

  cmdlinet cmdline = command_line();
  collecting_handlert handler;
  array_dfs_instrumentert ins(cmdline, b.context, handler, b.functions);
  goto_programt &main_program = b.functions.function_map["main"].body;
  ins.get_targets(main_program);
  scripted_value_setst value_sets;
  // The scripted table is looked up by the name of the pointer. Here p may point to x or to y, and
  // both have to be saved.
  value_sets.table[p.get_identifier()] = {scripted_value_setst::descriptor(x),
                                          scripted_value_setst::descriptor(y)};
  ins.get_info(main_program, value_sets);
  // The pointer p is read but not written, so it is not in the set.
  EXPECT_EQ(names(ins.written_symbols), (std::set<std::string>{"c", "x", "y"}));

  // A write that may reach an object that cannot be saved is refused.
  array_dfs_instrumentert refusing(cmdline, b.context, handler, b.functions);
  refusing.get_targets(main_program);
  // x and y remain in the list. One target that cannot be named is enough to refuse the write,
  // since a change to it could not be undone.
  value_sets.table[p.get_identifier()].push_back(exprt("unknown"));
  array_dfs_instrumentert::infot info;
  EXPECT_THROW(refusing.get_info_written_symbols(main_program, refusing.prob_targets.front(),
                                                 info, value_sets),
               instrumentation_errort);
}

TEST(array_dfs_info, shapes_the_walk_cannot_handle_are_refused)
{
  // A return after the choice, and a "main" that runs off its end.
  for(int variant = 0; variant < 2; variant++)
  {
    program_buildert b;
    b.begin_function("main");
    auto c = b.local("main", "c", B::bool_type());
    b.coin(c, rationalt(1, 2));
    // The builder's own end_function is not called, so that the last instructions can be put in by
    // hand.
    goto_programt &body = b.body();
    if(variant == 0)
    {
      auto ret = body.add_instruction(RETURN);
      ret->code = code_returnt();
      // Variant 0 does have an end, so the return is the only thing there is to refuse. Variant 1
      // ends with an ordinary assignment.
      body.add_instruction(END_FUNCTION);
    }
    else
      b.assign(c, B::true_expr());

    cmdlinet cmdline = command_line();
    collecting_handlert handler;
    array_dfs_instrumentert ins(cmdline, b.context, handler, b.functions);
    ins.get_targets(body);
    scripted_value_setst value_sets;
    // Caught by hand, because the two refusals have the same type and are told apart only by their
    // text.
    try
    {
      ins.get_info(body, value_sets);
      ADD_FAILURE() << "variant " << variant << " was not refused";
    }
    catch(const instrumentation_errort &e)
    {
      EXPECT_NE(std::string(e.what()).find(variant == 0 ? "return" : "ends without"),
                std::string::npos)
        << e.what();
    }
  }
}

TEST(array_dfs_info, copies_live_in_the_instrumenter_scope)
{
  array_dfs_instrumentert::prob_ctr = 0;
  program_buildert b;
  copy_name_taken(b);
  // A copy by value, taken before the instrumenter adds its symbols. A reference would show any
  // later change on both sides of the last comparison.
  const symbolt user_copy = lookup(b, "c::main::1::x_copy");
  prepared p(b);

  // One copy for x and one for x_copy, as both are written once the coin is flipped.
  ASSERT_EQ(p.instrumenter.copies.size(), 2u);
  std::set<std::string> copy_names;
  for(const auto &entry : p.instrumenter.copies)
  {
    const symbolt &original = lookup(b, entry.first.get("identifier"));
    // The prefix goes before the whole name, scope included. Without it, the copy of x would be
    // called c::main::1::x_copy, which the program has taken already.
    EXPECT_EQ(name_of(entry.second), "__quorvel::" + name_of(original) + "_copy");
    EXPECT_EQ(entry.second.base_name, original.base_name.as_string() + "_copy");
    EXPECT_EQ(entry.second.type.id(), "array");
    // An element has the type of the variable, and one element is kept for each depth, so nested
    // choices do not overwrite each other's saved values.
    EXPECT_EQ(entry.second.type.subtype(), original.type);
    EXPECT_EQ(entry.second.type.find("size").id(), "infinity");
    EXPECT_EQ(b.context.symbols.count(entry.second.name), 1u);
    copy_names.insert(name_of(entry.second));
  }
  EXPECT_EQ(copy_names, (std::set<std::string>{"__quorvel::c::main::1::x_copy",
                                                "__quorvel::c::main::1::x_copy_copy"}));
  // The user's variable is left as it was.
  EXPECT_EQ(lookup(b, "c::main::1::x_copy").type, user_copy.type);
}

TEST(array_dfs_info, a_written_expression_that_is_no_symbol_cannot_be_stored)
{
  use_printer();
  program_buildert b;
  one_coin(b);
  cmdlinet cmdline = command_line();
  collecting_handlert handler;
  array_dfs_instrumentert ins(cmdline, b.context, handler, b.functions);
  // Put into the set by hand, which bypasses the walk and tests the making of copies alone.
  ins.written_symbols.insert(exprt("NULL-object"));
  try
  {
    ins.add_copies_symbols();
    ADD_FAILURE() << "not refused";
  }
  catch(const std::string &text)
  {
    // Only the start is compared; the rest of the message depends on how the expression is
    // printed.
    EXPECT_EQ(text.rfind("could not work out how to store ", 0), 0u) << text;
  }

  array_dfs_instrumentert missing(cmdline, b.context, handler, b.functions);
  // A proper symbol this time, but one that has no entry in the symbol table.
  missing.written_symbols.insert(symbol_exprt("c::nowhere", B::bool_type()));
  try
  {
    missing.add_copies_symbols();
    ADD_FAILURE() << "not refused";
  }
  catch(const std::string &text)
  {
    // Both refusals arrive as plain std::string, unlike the walk's instrumentation_errort, so code
    // that calls these steps directly must be ready for either type.
    EXPECT_EQ(text, "identifier c::nowhere not found");
  }
}

TEST(array_dfs_rewrite, shape_of_one_coin)
{
  array_dfs_instrumentert::prob_ctr = 0;
  program_buildert b;
  one_coin(b);
  prepared p(b, rationalt(1, 3));
  // False means success here, as it is the failure flag that is returned.
  EXPECT_FALSE(p.instrumenter.do_instrumentation(p.main_program));

  EXPECT_EQ(p.body("main"),
            "0 mass := 0\n"
            "1 probability := 1\n"
            "2 index := 0\n"
            "3 DECL x\n"
            "4 index := (index + 1)\n"
            "5 CALL prob0_store\n"
            "6 prres0[index] := false\n"
            "7 CALL prob0_mult\n"
            "8 prres0_skip := nondet()\n"
            "9 IF prres0_skip GOTO 14\n"
            "10 mark[index] := true\n"
            "11 x := prres0[index]\n"
            "12 IF x GOTO 25\n"
            "13 ASSUME false\n"
            "14 CALL prob0_div\n"
            "15 CALL prob0_restore\n"
            "16 IF (prres0[index] = true) GOTO 19\n"
            "17 prres0[index] := true\n"
            "18 GOTO 7\n"
            "19 ASSUME (mark[index] = true)\n"
            "20 ASSUME >(index, 1)\n"
            "21 index := (index - 1)\n"
            "22 LOCATION\n"
            "23 IF (location[index] = 0) GOTO 14\n"
            "24 ASSUME false\n"
            "25 CALL target\n"
            "26 ASSUME >(index, 0)\n"
            "27 GOTO 22\n"
            "28 END_FUNCTION\n");

  // Runs once for each visit of the choice, after index has grown and before an outcome is set.
  // The location tells the shared way back which choice to resume, and the cleared mark records
  // that no outcome has been followed yet.
  EXPECT_EQ(p.body("__quorvel::prob0_store"),
            "0 location[index] := 0\n"
            "1 mark[index] := false\n"
            "2 x_copy[index] := x\n"
            "3 RETURN\n"
            "4 END_FUNCTION\n");
  // Reads the element at the same index that the store wrote, so it has to run before index is
  // lowered.
  EXPECT_EQ(p.body("__quorvel::prob0_restore"),
            "0 x := x_copy[index]\n"
            "1 RETURN\n"
            "2 END_FUNCTION\n");
  // The factor depends on the outcome held in prres0, so the outcome must be set before the call.
  EXPECT_EQ(p.body("__quorvel::prob0_mult"),
            "0 IF !prres0[index] GOTO 3\n"
            "1 probability := (probability * 1/3)\n"
            "2 GOTO 4\n"
            "3 probability := (probability * 2/3)\n"
            "4 LOCATION\n"
            "5 RETURN\n"
            "6 END_FUNCTION\n");
  // Multiplies by the reciprocals: 2/3 times 3/2 and 1/3 times 3 are both exactly 1. It has to run
  // before prres0 moves on to the next outcome, or it would undo the wrong factor.
  EXPECT_EQ(p.body("__quorvel::prob0_div"),
            "0 IF !prres0[index] GOTO 3\n"
            "1 probability := (probability * 3)\n"
            "2 GOTO 4\n"
            "3 probability := (probability * 3/2)\n"
            "4 LOCATION\n"
            "5 RETURN\n"
            "6 END_FUNCTION\n");

  // Generated code carries the instrumenter's location; the choice keeps
  // its own. Generated functions are stamped with their names.
  auto it = p.main_program.instructions.begin();
  // Instruction 11 is the user's assignment to x, now reading prres0; the one before it, which
  // sets the mark, is generated.
  std::advance(it, 11);
  EXPECT_EQ(it->location.get("file"), "example.c");
  EXPECT_EQ(std::prev(it)->location.get("file"), "<quorvel-instrumenter>");
  for(const auto &i : b.functions.function_map["__quorvel::prob0_store"].body.instructions)
    EXPECT_EQ(i.function, "__quorvel::prob0_store");
  const symbolt &store = lookup(b, "__quorvel::prob0_store");
  EXPECT_EQ(store.base_name, "prob0_store");
  EXPECT_EQ(store.type.id(), "code");
  // An empty return type is void: the function works on the global symbols only.
  EXPECT_EQ(store.type.find("return_type").id(), "empty");
  EXPECT_TRUE(b.functions.function_map["__quorvel::prob0_div"].body_available);
}

TEST(array_dfs_rewrite, jumps_and_labels_of_a_choice_move_to_its_site)
{
  array_dfs_instrumentert::prob_ctr = 0;
  program_buildert b;
  b.begin_function("main");
  auto c = b.local("main", "c", B::bool_type());
  auto choice = b.coin(c, rationalt(1, 2));
  b.end_function();
  goto_programt &body = b.body();
  // The jump goes to the instruction right after it, so it does not change the run; it is there to
  // see where its target ends up.
  body.insert_before(choice)->make_goto(choice, true_exprt());
  choice->labels.push_back("flip");

  prepared p(b);
  // The comparison after the rewrite makes sure that the instructions did grow, so the checks that
  // follow look at a rewritten "main".
  const std::size_t before = body.instructions.size();
  p.instrumenter.do_instrumentation(body);
  ASSERT_GT(body.instructions.size(), before);

  // Main starts with three assignments; then the jump, now to the site.
  auto jump = std::next(body.instructions.begin(), 3);
  ASSERT_TRUE(jump->is_goto());
  const auto site = jump->targets.front();
  // The site is still the same list element with new contents, so jumps to the choice need no
  // change. A jump that led to the later assignment of c would miss the step of index and the
  // store, and overwrite the values of the choice before it.
  EXPECT_TRUE(site == choice);
  EXPECT_EQ(site->code.get("statement"), "assign");
  EXPECT_EQ(text(site->code.op0()), "index");
  EXPECT_EQ(text(site->code.op1()), "(index + 1)");
  // The label occurs on the first instruction of the site, so anything that finds the choice by
  // its label also enters through the step of index.
  EXPECT_EQ(site->labels, (std::list<irep_idt>{"flip"}));
  // Without user assertions there is no call of the target.
  EXPECT_EQ(p.body("main").find("CALL target"), std::string::npos);
}

TEST(array_dfs_rewrite, main_without_choices)
{
  array_dfs_instrumentert::prob_ctr = 0;
  program_buildert b;
  b.begin_function("main");
  auto n = b.local("main", "n", B::int_type());
  b.assign(n, b.integer(1, B::int_type()));
  b.user_assert(B::relation("=", n, b.integer(1, B::int_type())));
  b.end_function();
  prepared p(b);
  EXPECT_EQ(p.instrumenter.location_type.get("width"), "0");
  EXPECT_FALSE(p.instrumenter.do_instrumentation(p.main_program));
  EXPECT_EQ(p.body("main"), "0 mass := 0\n"
                            "1 probability := 1\n"
                            "2 index := 0\n"
                            "3 n := 1\n"
                            "4 IF !(n = 1) GOTO 11\n"
                            "5 ASSUME false\n"
                            "6 ASSUME (mark[index] = true)\n"
                            "7 ASSUME >(index, 1)\n"
                            "8 index := (index - 1)\n"
                            "9 LOCATION\n"
                            "10 ASSUME false\n"
                            "11 CALL target\n"
                            "12 ASSUME >(index, 0)\n"
                            "13 GOTO 9\n"
                            "14 END_FUNCTION\n");
}

TEST(array_dfs_rewrite, coins_that_can_give_an_outcome_of_probability_zero)
{
  array_dfs_instrumentert::prob_ctr = 0;
  program_buildert b;
  certain_coin_first(b);
  prepared p(b);
  p.instrumenter.do_instrumentation(p.main_program);
  const std::string main_text = p.body("main");
  // The certain coin's outcome false is passed over before multiplying.
  // It jumps straight to the test for the last outcome, and every next
  // outcome comes back to it.
  EXPECT_NE(main_text.find("7 prres0[index] := false\n"
                           "8 IF !prres0[index] GOTO 26\n"
                           "9 CALL prob0_mult\n"),
            std::string::npos)
    << main_text;
  // The jump goes to the test at 8, not to the call at 9, so that an outcome true of probability 0
  // would be passed over as well.
  EXPECT_NE(main_text.find("26 IF (prres0[index] = true) GOTO 34\n"
                           "27 prres0[index] := true\n"
                           "28 GOTO 8\n"),
            std::string::npos)
    << main_text;

  // A coin of a variable probability tests at run time, and restores
  // before it divides.
  array_dfs_instrumentert::prob_ctr = 0;
  program_buildert v;
  variable_probability(v);
  prepared q(v);
  q.instrumenter.do_instrumentation(q.main_program);
  const std::string variable_text = q.body("main");
  // With q a variable the probability of the outcome is not known while rewriting, so the test
  // computes it: q for true and 1 - q for false, here 1/4 and 3/4.
  EXPECT_NE(variable_text.find("9 IF ((prres0[index] ? q : (1 - q)) = 0) GOTO 20\n"),
            std::string::npos)
    << variable_text;
  EXPECT_NE(variable_text.find("CALL prob0_restore\n"), std::string::npos);
  // The division reads q when it is called, so the value from before the choice must be in place
  // by then.
  EXPECT_LT(variable_text.find("CALL prob0_restore\n"), variable_text.find("CALL prob0_div\n"));
}

TEST(array_dfs_instrument, prints_the_inlined_program)
{
  array_dfs_instrumentert::prob_ctr = 0;
  program_buildert b;
  one_coin(b);
  // Unlike the shape tests, this goes through the whole of instrument(), with the normalisation
  // before the rewrite and the inlining after it.
  runt r = run<array_dfs_instrumentert>(b, rationalt(1, 3));
  EXPECT_FALSE(r.failed);

  std::vector<std::string> progress;
  for(const auto &m : r.handler.messages)
    if(m.first == 1)
      progress.push_back(m.second);
  // The first inlining brings the user's functions into "main", where the walk can follow them;
  // the second takes in the generated ones.
  EXPECT_EQ(progress, (std::vector<std::string>{"removing function pointers", "inlining",
                                                "instrumenting", "inlining"}));

  // Only "main" keeps a body: the generated functions are inlined into it.
  for(const auto &entry : b.functions.function_map)
    EXPECT_EQ(entry.second.body_available, entry.first == "main") << entry.first;
  const std::string main_text = text(b.functions.function_map["main"].body);
  EXPECT_EQ(main_text.find("CALL"), std::string::npos) << main_text;
  // This line comes from the target function, so finding it shows that the body was inlined and
  // not just that the call was dropped.
  EXPECT_NE(main_text.find("mass := (mass + probability)"), std::string::npos);
  EXPECT_NE(main_text.find("location[index] := 0"), std::string::npos);

  EXPECT_EQ(r.printed.rfind("^^^^", 0), 0u);
  EXPECT_NE(r.printed.find("\nmain:\n"), std::string::npos);
  EXPECT_EQ(r.printed.find("prob0_store:"), std::string::npos);

  // Renumbered from 0 and numbered jump targets.
  unsigned expected = 0;
  for(const auto &i : b.functions.function_map["main"].body.instructions)
    EXPECT_EQ(i.location_number, expected++);
}

TEST(array_dfs_instrument, failures_are_reported_cleanly)
{
  struct caset
  {
    const char *name;
    void (*build)(program_buildert &);
    // Only part of the message is given, as the check looks for it inside a longer text.
    const char *message;
  };
  const std::vector<caset> cases{
    {"no main",
     [](program_buildert &b) {
       b.begin_function("helper");
       b.end_function();
     },
     "failed to find entry function 'main'"},
    {"main without body",
     [](program_buildert &b) {
       b.begin_function("main");
       b.end_function();
       // The entry exists but is marked as having no body, which is a different failure from a
       // missing "main".
       b.functions.function_map["main"].body_available = false;
     },
     "failed to find body for entry function 'main'"},
    {"uniform choice with bounds out of order",
     [](program_buildert &b) {
       b.begin_function("main");
       auto u = b.local("main", "u", B::int_type());
       // From 5 to 2 there is no value to choose, so no outcome could be tried first.
       b.uniform(u, 5, 2);
       b.end_function();
     },
     "malformed probabilistic choice in function 'main'"},
    {"uniform choice of a floating-point variable",
     uniform_of_a_float,
     "malformed probabilistic choice in function 'main'"},
  };

  for(const auto &test : cases)
  {
    program_buildert b;
    test.build(b);
    runt r = run<array_dfs_instrumentert>(b, rationalt(1, 2));
    EXPECT_TRUE(r.failed) << test.name;
    EXPECT_TRUE(r.handler.has_containing(1, test.message)) << test.name;
    // A refusal has to come before any symbol is added, so that a failed run does not leave the
    // symbol table half filled.
    EXPECT_EQ(b.context.symbols.count("__quorvel::index"), 0u) << test.name;
    EXPECT_EQ(r.printed, "") << test.name;
  }
}

TEST(array_dfs_instrument, a_second_bound_gets_new_names)
{
  array_dfs_instrumentert::prob_ctr = 0;
  program_buildert b;
  one_coin(b);
  // The first run rewrites "main" in place, so the second bound needs an untouched body. copy_from
  // makes the jumps of the copy point into the copy.
  goto_functionst pristine;
  pristine.function_map["main"].body.copy_from(b.functions.function_map["main"].body);
  pristine.function_map["main"].body_available = true;
  pristine.function_map["main"].type = b.functions.function_map["main"].type;

  EXPECT_FALSE(run<array_dfs_instrumentert>(b, rationalt(1, 2)).failed);
  // Only the functions go back to their first state. The symbol table still holds everything the
  // first run added, which is why the names need new numbers.
  b.functions.function_map.swap(pristine.function_map);
  EXPECT_FALSE(run<array_dfs_instrumentert>(b, rationalt(1, 4)).failed);

  EXPECT_EQ(b.context.symbols.count("__quorvel::prob0_store"), 1u);
  EXPECT_EQ(b.context.symbols.count("__quorvel::prob1_store"), 1u);
  EXPECT_EQ(b.context.symbols.count("__quorvel::prres1"), 1u);
  // The bound of the second run is the one in the program; a target kept from the first run would
  // compare with 1/2.
  EXPECT_NE(text(b.functions.function_map["main"].body).find("(mass <= 1/4)"),
            std::string::npos);
  const std::string report = check(b);
  EXPECT_NE(report.find("VERIFICATION FAILED"), std::string::npos) << report;
  // The coin fails with 1/3, which is above 1/4, and the report gives that mass and not the bound.
  EXPECT_EQ(reported_mass(report), "1/3");
}

// The exact checker on the instrumented examples: "dfs-arrays" finds the
// same maximum as "dfs-functions", and it is the example's own.
TEST(array_dfs_semantics, same_maximum_as_dfs_functions)
{
  for(const auto &example : example_programs())
  {
    const std::string expected = rational_text(example.maximum);
    EXPECT_EQ(maximum_under<array_dfs_instrumentert>(example.build, example.maximum), expected)
      << example.name;
    EXPECT_EQ(maximum_under<func_dfs_instrumentert>(example.build, example.maximum), expected)
      << example.name;

    // Half of 0 is 0 again, a bound that holds, so there is no smaller bound to test.
    if(example.maximum.is_zero())
      continue;
    program_buildert b;
    example.build(b);
    rationalt lower = example.maximum;
    // A bound strictly below the maximum, 1/6 for a maximum of 1/3, has to be broken. Together
    // with the success above, this shows that the verdict follows the bound.
    lower /= rationalt(2);
    runt r = run<array_dfs_instrumentert>(b, lower);
    ASSERT_FALSE(r.failed);
    EXPECT_NE(check(b).find("VERIFICATION FAILED"), std::string::npos) << example.name;
  }
}

TEST(array_dfs_semantics, mended_faults)
{
  struct caset
  {
    const char *name;
    void (*build)(program_buildert &);
    rationalt maximum;
  };
  const std::vector<caset> cases{
    {"an assertion fails before any choice", fails_before_choices, rationalt(1)},
    {"nine choices, each with its own location", nine_coins, rationalt(1, 512)},
    {"a write after a passing user assertion", write_after_assertion, rationalt(1, 2)},
    {"an outcome of probability zero", certain_coin_first, rationalt(1, 2)},
    {"a coin of a probability the run changes", variable_probability, rationalt(1)},
    {"a user variable named like a copy", copy_name_taken, rationalt(1, 2)},
  };
  // The counter is not reset here: the maximum must not depend on which numbers the choices happen
  // to get.
  for(const auto &test : cases)
  {
    const std::string expected = rational_text(test.maximum);
    EXPECT_EQ(maximum_under<array_dfs_instrumentert>(test.build, test.maximum), expected)
      << test.name;
  }
}

TEST(array_dfs_semantics, nine_choices_have_distinct_locations)
{
  // From 7 the nine choices are numbered 7 to 15, the last of which just fits four bits. Three
  // bits could not tell nine choices apart wherever the count starts.
  array_dfs_instrumentert::prob_ctr = 7;
  program_buildert b;
  nine_coins(b);
  prepared p(b);
  // A set drops duplicates, so its size is nine only if no two choices share a location; sharing
  // one would send the way back to the wrong choice.
  std::set<std::string> values;
  for(const auto &entry : p.instrumenter.info_map)
    values.insert(entry.second.location_value.get("value").as_string());
  EXPECT_EQ(values.size(), 9u);
  EXPECT_EQ(p.instrumenter.location_type.get("width"), "4");
}
