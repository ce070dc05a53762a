// Shapes of what the default instrumenter generates for one coin and one
// uniform choice: "main", the continuation, the enumeration in each
// variant, the target function, the symbols per choice, the messages, and
// the numbering that goes on from bound to bound.
#include "func_dfs_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace quorvel_test;

// "{k}" in a golden stands for the number of the first choice.
std::string golden(std::string text, const instrumentedt &r)
{
  // Searching from the start each time ends, because the number put in holds no "{k}" itself.
  for(std::size_t at; (at = text.find("{k}")) != std::string::npos;)
    text.replace(at, 3, r.k(0));
  return text;
}

// x = coin(1/3); assert(!x);
void coin_third(program_buildert &b)
{
  // Relies on the coin being the first of the example programs; moving it there breaks the goldens
  // here, whereas the uniform example is looked up by name.
  example_programs()[0].build(b);
}

// u = uniform(0, 9); assert(u < 7);
void uniform_ten(program_buildert &b)
{
  for(const auto &e : example_programs())
    if(e.name == "uniform-ten")
      e.build(b);
}

// mass and probability get their start values before the call, since the target adds to the one
// and the enumeration multiplies the other. Nothing of the assertion is left in "main": what
// followed the choice now runs in the continuation, so after the call it goes straight to the
// return.
const char *coin_main = "0 mass := 0\n"
                        "1 probability := 1\n"
                        "2 OTHER decl x\n"
                        "3 x := nondet()\n"
                        "4 CALL prob{k}_loop\n"
                        "5 GOTO 6\n"
                        "6 RETURN\n"
                        "7 END_FUNCTION\n";

// The assertion !x has become a branch. When x is true it fails and the target is called;
// otherwise the run is blocked by the assumption. Blocking is harmless only because the
// enumeration can skip an outcome, so that another run gets past it.
const char *coin_continuation = "0 x := prres{k}\n"
                                "1 IF x GOTO 4\n"
                                "2 ASSUME false\n"
                                "3 GOTO 5\n"
                                "4 CALL target\n"
                                "5 RETURN\n"
                                "6 END_FUNCTION\n";

TEST(func_dfs_shape, one_coin)
{
  loadedt b(coin_third);
  instrumentedt r;
  instrument(b, rationalt(1, 3), r);
  ASSERT_FALSE(r.failed);

  EXPECT_EQ(body_text(b, "main"), golden(coin_main, r));
  EXPECT_EQ(body_text(b, r.prob(0)), golden(coin_continuation, r));
  // With outcome false, an unskipped run is blocked in the continuation, so the run that counts
  // skips to 19. It sets the outcome to true and draws a new skip at 3. If that is false,
  // probability goes from 1 to 1/3, the target is called, and the factor 3 brings it back to 1.
  // The skip jumps past the restore as well, because a skipped outcome has saved nothing.
  EXPECT_EQ(body_text(b, r.prob(0, "_loop")),
            golden("0 DECL prres{k}\n"
                   "1 prres{k} := false\n"
                   "2 DECL prres{k}_skip\n"
                   "3 prres{k}_skip := nondet()\n"
                   "4 IF prres{k}_skip GOTO 19\n"
                   "5 DECL x_copy\n"
                   "6 x_copy := x\n"
                   "7 IF !prres{k} GOTO 10\n"
                   "8 probability := (probability * 1/3)\n"
                   "9 GOTO 11\n"
                   "10 probability := (probability * 2/3)\n"
                   "11 LOCATION\n"
                   "12 CALL prob{k}\n"
                   "13 IF !prres{k} GOTO 16\n"
                   "14 probability := (probability * 3)\n"
                   "15 GOTO 17\n"
                   "16 probability := (probability * 3/2)\n"
                   "17 LOCATION\n"
                   "18 x := x_copy\n"
                   "19 IF (prres{k} = true) GOTO 22\n"
                   "20 prres{k} := true\n"
                   "21 GOTO 3\n"
                   "22 RETURN\n"
                   "23 END_FUNCTION\n",
                   r));
  // mass is deliberately absent from the copies in the enumeration: it has to survive from one
  // outcome to the next, or there would be no sum to compare with the bound. The comparison comes
  // after the addition, so the current outcome is included.
  EXPECT_EQ(body_text(b, "__quorvel::target"), "0 mass := (mass + probability)\n"
                                               "1 ASSERT (mass <= 1/3)\n"
                                               "2 RETURN\n"
                                               "3 END_FUNCTION\n");

  // Every instruction knows its function, numbers run through all
  // functions, and derived data is current.
  unsigned number = 0;
  // The counter is not reset between functions, so this loop has to visit them in the order in
  // which they were numbered, that of the function map.
  for(const auto &f : b.functions.function_map)
  {
    for(const auto &i : f.second.body.instructions)
    {
      EXPECT_EQ(i.function, f.first);
      EXPECT_EQ(i.location_number, number++);
      // A jump target without a number would still hold the marker NO_TARGET_NUMBER.
      for(const auto &t : i.targets)
        EXPECT_NE(t->target_number, NO_TARGET_NUMBER);
    }
  }
  const auto &loop = b.functions.function_map[r.prob(0, "_loop")];
  // The closing END_FUNCTION carries the name of its function too, and must agree with the key in
  // the map.
  EXPECT_EQ(loop.body.instructions.back().code.get("identifier"), r.prob(0, "_loop"));
  EXPECT_EQ(static_cast<const typet &>(loop.type).find("return_type"), typet("empty"));
  // Generated instructions have a file name of their own, which tells them apart from the user's
  // code.
  for(const auto &i : loop.body.instructions)
    EXPECT_EQ(i.location.get_file(), "<quorvel-instrumenter>");

  // The choice keeps its location when it becomes the call.
  const auto &call = *std::next(b.functions.function_map["main"].body.instructions.begin(), 4);
  EXPECT_EQ(call.location.get_file(), "example.c");

  // Comparing the whole vector fixes the order as well as the texts: the continuation is generated
  // before "main" is trimmed, and the choice becomes a call last.
  EXPECT_EQ(r.handler.messages,
            (std::vector<std::pair<unsigned, std::string>>{
              {1, "removing function pointers"},
              {1, "inlining"},
              {1, "instrumenting"},
              {6, "generating control-flow '" + r.prob(0) +
                    "' for the probabilistic choice in function 'main' (file example.c line 2 "
                    "function main)"},
              {6, "trimming control-flow of function 'main'"},
              {6, "replacing probabilistic choice with a call to '" + r.prob(0, "_loop") +
                    "' in function 'main' (file example.c line 2 function main)"}}));
}

// Compares the enumeration under different options with the same coin and bound, so that
// differences between the goldens come from the options alone.
TEST(func_dfs_shape, one_coin_variants)
{
  struct caset
  {
    std::vector<std::string> options;
    const char *loop;
  };
  // With arrays, each activation moves to the next index on entry and steps back before returning,
  // so the caller finds its own outcome and copy again. Without skipping there is no draw, and the
  // jump back lands on the LOCATION at 2, which makes a run go through both outcomes in turn.
  const std::vector<caset> cases{
    {{"--use-arrays"},
     "0 prres{k}_index := (prres{k}_index + 1)\n"
     "1 prres{k}_array[prres{k}_index] := false\n"
     "2 DECL prres{k}_skip\n"
     "3 prres{k}_skip := nondet()\n"
     "4 IF prres{k}_skip GOTO 18\n"
     "5 x_copy[prres{k}_index] := x\n"
     "6 IF !prres{k}_array[prres{k}_index] GOTO 9\n"
     "7 probability := (probability * 1/3)\n"
     "8 GOTO 10\n"
     "9 probability := (probability * 2/3)\n"
     "10 LOCATION\n"
     "11 CALL prob{k}\n"
     "12 IF !prres{k}_array[prres{k}_index] GOTO 15\n"
     "13 probability := (probability * 3)\n"
     "14 GOTO 16\n"
     "15 probability := (probability * 3/2)\n"
     "16 LOCATION\n"
     "17 x := x_copy[prres{k}_index]\n"
     "18 IF (prres{k}_array[prres{k}_index] = true) GOTO 21\n"
     "19 prres{k}_array[prres{k}_index] := true\n"
     "20 GOTO 3\n"
     "21 prres{k}_index := (prres{k}_index - 1)\n"
     "22 RETURN\n"
     "23 END_FUNCTION\n"},
    {{"--no-skip"},
     "0 DECL prres{k}\n"
     "1 prres{k} := false\n"
     "2 LOCATION\n"
     "3 DECL x_copy\n"
     "4 x_copy := x\n"
     "5 IF !prres{k} GOTO 8\n"
     "6 probability := (probability * 1/3)\n"
     "7 GOTO 9\n"
     "8 probability := (probability * 2/3)\n"
     "9 LOCATION\n"
     "10 CALL prob{k}\n"
     "11 IF !prres{k} GOTO 14\n"
     "12 probability := (probability * 3)\n"
     "13 GOTO 15\n"
     "14 probability := (probability * 3/2)\n"
     "15 LOCATION\n"
     "16 x := x_copy\n"
     "17 IF (prres{k} = true) GOTO 20\n"
     "18 prres{k} := true\n"
     "19 GOTO 2\n"
     "20 RETURN\n"
     "21 END_FUNCTION\n"},
    {{"--no-restore", "--do-ifs"},
     "0 DECL prres{k}\n"
     "1 prres{k} := false\n"
     "2 DECL prres{k}_skip\n"
     "3 prres{k}_skip := nondet()\n"
     "4 IF prres{k}_skip GOTO 8\n"
     "5 probability := (probability * (prres{k} ? 1/3 : 2/3))\n"
     "6 CALL prob{k}\n"
     "7 probability := (probability * (prres{k} ? 3 : 3/2))\n"
     "8 IF (prres{k} = true) GOTO 11\n"
     "9 prres{k} := true\n"
     "10 GOTO 3\n"
     "11 RETURN\n"
     "12 END_FUNCTION\n"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.options.front());
    loadedt b(coin_third);
    instrumentedt r;
    // The last case has no x_copy, and its factor is one conditional expression instead of a
    // branch. Leaving out the restore loses nothing here: the continuation sets x from the outcome
    // before reading it, so a value left by the previous outcome is not seen.
    instrument(b, rationalt(1, 3), r, c.options);
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(body_text(b, r.prob(0, "_loop")), golden(c.loop, r));
  }

  // With arrays the index starts at 0 in "main", and the continuation reads
  // the element of the current enumeration.
  loadedt b(coin_third);
  instrumentedt r;
  instrument(b, rationalt(1, 3), r, {"--use-arrays"});
  // The enumeration raises the index before using it, so the outermost activation works on element
  // 1 and not on element 0.
  EXPECT_EQ(body_text(b, "main"), golden("0 mass := 0\n"
                                         "1 probability := 1\n"
                                         "2 prres{k}_index := 0\n"
                                         "3 OTHER decl x\n"
                                         "4 x := nondet()\n"
                                         "5 CALL prob{k}_loop\n"
                                         "6 GOTO 7\n"
                                         "7 RETURN\n"
                                         "8 END_FUNCTION\n",
                                         r));
  // Position 0 means that the body starts with this line; the rest of it is not compared here.
  EXPECT_EQ(body_text(b, r.prob(0)).find(golden("0 x := prres{k}_array[prres{k}_index]\n", r)),
            0u);

  // Without skipping, a run that ends without reaching the target returns
  // to the enumeration instead of blocking it.
  loadedt n(coin_third);
  instrumentedt rn;
  instrument(n, rationalt(1, 3), rn, {"--no-skip"});
  // Here the outcome false comes first in every run. An assumption at 2 would end the run there,
  // the outcome true would not be tried, and the mass of 1/3 would be missed.
  EXPECT_EQ(body_text(n, rn.prob(0)), golden("0 x := prres{k}\n"
                                             "1 IF x GOTO 4\n"
                                             "2 SKIP\n"
                                             "3 GOTO 5\n"
                                             "4 CALL target\n"
                                             "5 RETURN\n"
                                             "6 END_FUNCTION\n",
                                             rn));
}

// A uniform choice enumerates a range of values instead of two outcomes. The bound 1/2 shows up
// only in the target's assertion.
TEST(func_dfs_shape, one_uniform_choice)
{
  loadedt b(uniform_ten);
  instrumentedt r;
  instrument(b, rationalt(1, 2), r);
  ASSERT_FALSE(r.failed);

  // The assertion u < 7 fails for 7, 8 and 9, and those three outcomes call the target, for a mass
  // of 3/10.
  EXPECT_EQ(body_text(b, r.prob(0)), golden("0 u := prres{k}\n"
                                            "1 IF !(u < 7) GOTO 4\n"
                                            "2 ASSUME false\n"
                                            "3 GOTO 5\n"
                                            "4 CALL target\n"
                                            "5 RETURN\n"
                                            "6 END_FUNCTION\n",
                                            r));
  // Both bounds are included, so 0 to 9 makes ten outcomes of 1/10 each. As the factor is the same
  // for all of them, no branch on the outcome is needed. The test for 9 stands before the
  // increment, so the outcome stays within the bounds of the choice.
  EXPECT_EQ(body_text(b, r.prob(0, "_loop")), golden("0 DECL prres{k}\n"
                                                     "1 prres{k} := 0\n"
                                                     "2 DECL prres{k}_skip\n"
                                                     "3 prres{k}_skip := nondet()\n"
                                                     "4 IF prres{k}_skip GOTO 11\n"
                                                     "5 DECL u_copy\n"
                                                     "6 u_copy := u\n"
                                                     "7 probability := (probability * 1/10)\n"
                                                     "8 CALL prob{k}\n"
                                                     "9 probability := (probability * 10)\n"
                                                     "10 u := u_copy\n"
                                                     "11 IF (prres{k} = 9) GOTO 14\n"
                                                     "12 prres{k} := (prres{k} + 1)\n"
                                                     "13 GOTO 3\n"
                                                     "14 RETURN\n"
                                                     "15 END_FUNCTION\n",
                                                     r));
  EXPECT_EQ(body_text(b, "__quorvel::target"), "0 mass := (mass + probability)\n"
                                               "1 ASSERT (mass <= 1/2)\n"
                                               "2 RETURN\n"
                                               "3 END_FUNCTION\n");
}

TEST(func_dfs_shape, symbols_per_choice)
{
  // One symbol that must exist. The type is compared by its id only, so element type and size of
  // an array are checked separately.
  struct expectedt
  {
    std::string name, base;
    std::string type;
    bool lvalue;
  };
  struct caset
  {
    std::vector<std::string> options;
    std::vector<expectedt> symbols; // names after "__quorvel::PROB{k}::"
    std::vector<std::string> absent;
  };
  // The options exchange the storage: a plain outcome variable by default, an array with its index
  // under --use-arrays. The skip variable belongs to the default and disappears with --no-skip.
  const std::vector<caset> cases{
    {{}, {{"prres{k}", "prres{k}", "bool", true}, {"prres{k}_skip", "prres{k}_skip", "bool", true}},
     {"prres{k}_array", "prres{k}_index"}},
    {{"--use-arrays", "--no-skip"},
     {{"prres{k}_array", "prres{k}_array", "array", false},
      {"prres{k}_index", "prres{k}_index", "integer", true}},
     {"prres{k}", "prres{k}_skip"}},
  };

  for(const auto &c : cases)
  {
    loadedt b(coin_third);
    instrumentedt r;
    instrument(b, rationalt(1, 3), r, c.options);
    ASSERT_FALSE(r.failed);
    // Variables live under PROB in capitals, while the generated functions are named with prob in
    // small letters.
    const std::string scope = golden("__quorvel::PROB{k}::", r);

    for(const auto &e : c.symbols)
    {
      SCOPED_TRACE(e.name);
      auto it = b.context.symbols.find(scope + golden(e.name, r));
      // Has to be an ASSERT, since the lines below dereference the iterator.
      ASSERT_NE(it, b.context.symbols.end());
      EXPECT_EQ(it->second.base_name, golden(e.base, r));
      EXPECT_EQ(it->second.type.id(), e.type);
      EXPECT_EQ(it->second.lvalue, e.lvalue);
      EXPECT_FALSE(it->second.static_lifetime);
      // The index grows with the nesting of activations, for which no limit is fixed here, hence
      // the infinite size.
      if(e.type == "array")
      {
        EXPECT_EQ(it->second.type.subtype(), typet("bool"));
        EXPECT_EQ(it->second.type.find("size").id(), "infinity");
      }
    }
    for(const auto &a : c.absent)
      EXPECT_EQ(b.context.symbols.find(scope + golden(a, r)), b.context.symbols.end()) << a;

    for(const std::string suffix : {"", "_loop"})
    {
      auto it = b.context.symbols.find(r.prob(0, suffix));
      ASSERT_NE(it, b.context.symbols.end());
      EXPECT_EQ(it->second.base_name, "prob" + r.k(0) + suffix);
      EXPECT_EQ(it->second.type.id(), "code");
      EXPECT_EQ(it->second.type.find("return_type"), typet("empty"));
      // The function symbols point to the choice they stand for, the second instruction of the
      // example.
      EXPECT_EQ(it->second.location.get_line(), "2");
      EXPECT_FALSE(it->second.lvalue);
    }

    // The copy of a written symbol, named after the loop function.
    auto copy = b.context.symbols.find(r.prob(0, "_loop") + "::c::main::1::x_copy");
    // The full identifier of x follows the name of the loop function, which keeps the copies made
    // for different choices apart.
    ASSERT_NE(copy, b.context.symbols.end());
    EXPECT_EQ(copy->second.base_name, "x_copy");
    if(c.options.empty())
      EXPECT_EQ(copy->second.type, typet("bool"));
    else
      EXPECT_EQ(copy->second.type.id(), "array");
  }
}

TEST(func_dfs_shape, names_go_on_from_bound_to_bound)
{
  // Carries the symbol table from one bound to the next, while program and functions are loaded
  // anew in each round.
  contextt context;
  std::int64_t first = 0;
  std::vector<std::string> loops;
  for(const rationalt &bound : {rationalt(1, 2), rationalt(1, 4)})
  {
    // Each bound reads the program again into the same symbol table.
    loadedt b(example_programs()[2].build); // two coins
    // Puts the symbols of the previous round into the new program before instrumenting, so the
    // second run meets the names that the first one generated.
    for(const auto &entry : context.symbols)
      b.context.add(entry.second);
    instrumentedt r;
    instrument(b, bound, r);
    ASSERT_FALSE(r.failed);
    // loops is still empty in the first round only, so first keeps the number of the very first
    // choice.
    if(loops.empty())
      first = r.first_choice;
    // From here on b holds the old table; the lines below use only its functions.
    context.swap(b.context);
    for(const auto &f : b.functions.function_map)
      if(f.first.as_string().find("_loop") != std::string::npos)
        loops.push_back(f.first.as_string());
    // The first 52 characters are 31 for the addition with its newline, 18 up to the bound and 3
    // for the bound itself. Each round's target must therefore compare with its own bound, not
    // with the earlier one.
    EXPECT_EQ(text(b.functions.function_map["__quorvel::target"].body).substr(0, 52),
              "0 mass := (mass + probability)\n1 ASSERT (mass <= " +
                std::string(bound == rationalt(1, 2) ? "1/2" : "1/4"));
  }

  // Both lists are sorted as text, because numbers may gain a digit on the way: prob10_loop sorts
  // before prob9_loop.
  std::sort(loops.begin(), loops.end());
  std::vector<std::string> expected;
  // Two bounds with two coins each use four numbers in a row, without gaps or repeats.
  for(std::int64_t k = first; k < first + 4; k++)
    expected.push_back("__quorvel::prob" + std::to_string(k) + "_loop");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(loops, expected);
  // The counter is shared by all instrumenters in the process and holds the next free number.
  // Tests that ran earlier have moved it, which is why the numbers are taken relative to first and
  // the goldens use "{k}".
  EXPECT_EQ(func_dfs_instrumentert::prob_ctr, first + 4);

  // The first bound's symbols stay in the table.
  for(std::int64_t k = first; k < first + 4; k++)
    EXPECT_NE(context.symbols.find("__quorvel::prob" + std::to_string(k)), context.symbols.end());
  // Both rounds produce a target function, but its name has no number, so the merged table must
  // hold a single symbol for it.
  std::size_t targets = 0;
  for(const auto &entry : context.symbols)
    targets += entry.second.name == "__quorvel::target";
  EXPECT_EQ(targets, 1u);
}

TEST(func_dfs_shape_death, one_program_overload_is_not_supported)
{
  cmdlinet cmdline = command_line();
  contextt context;
  collecting_handlert handler;
  goto_functionst functions;
  func_dfs_instrumentert instrumenter(cmdline, context, handler, functions);
  goto_programt program;
  rationalt bound(1, 2);
  // The call runs in a child process, so its abort does not end the test run, and "false" has to
  // appear in what the child writes to standard error.
  EXPECT_DEATH(instrumenter.instrument(program, bound), "false");
}
}
