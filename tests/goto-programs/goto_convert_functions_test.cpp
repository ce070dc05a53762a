// Whole programs: every function converted with its own temporaries and
// jump targets, returns added where the end can be reached, skips removed,
// location numbers running through the map, marked calls inlined, and every
// failure reported before the entry function throws.
#include "goto_convert_functions_test_util.h"

#include <util/std_code.h>


using namespace convert_test;

namespace
{
// Provides two int locals and a bool one to build bodies from. They are added during set-up, so
// they are part of every copy of the symbol table that a test saves and later restores.
class goto_convert_functionst_test : public whole_programt
{
protected:
  void SetUp() override
  {
    whole_programt::SetUp();
    x = local("x");
    y = local("y");
    c = local("c", bool_type());
  }

  exprt x, y, c;
};

TEST_F(goto_convert_functionst_test, a_nondeterministic_return_is_added_where_the_end_is_reached)
{
  codet falls_off = block({assign(x, num(1), 3)});
  // The end of the body gets a line of its own, 20 against 3 for the assignment, so the output
  // shows which instructions take the end location: the added return and END_FUNCTION.
  falls_off.add("#end_location") = line(20);

  struct caset
  {
    const char *name;
    typet return_type;
    codet body;
    std::string text;
  };
  // A return is added only if the function has a return type other than empty and control can
  // reach its end. The jump back in loops_forever is unconditional, so nothing is added there. In
  // loops_while_c control falls through once c is false, so a return follows the loop.
  const std::vector<caset> cases = {
    {"c::int_falls_off", int_type(), falls_off,
     "        // 0 file t.c line 3\n"
     "          x = 1;\n"
     "        // 1 file t.c line 20\n"
     "          return NONDET(int);\n"
     "        // 2 file t.c line 20\n"
     "        END_FUNCTION\n"},
    {"c::void_falls_off", typet("empty"), falls_off,
     "        // 0 file t.c line 3\n"
     "          x = 1;\n"
     "        // 1 file t.c line 20\n"
     "        END_FUNCTION\n"},
    {"c::bool_returns", bool_type(), block({ret(c)}),
     "        // 0 no location\n"
     "          return c;\n"
     "        // 1 no location\n"
     "        END_FUNCTION\n"},
    {"c::loops_forever", int_type(), block({label("L", assign(x, num(1))), goto_("L")}),
     "        // 0 no location\n"
     "        // Labels: L\n"
     "     1:   x = 1;\n"
     "        // 1 no location\n"
     "        GOTO 1\n"
     "        // 2 no location\n"
     "        END_FUNCTION\n"},
    {"c::loops_while_c", int_type(), block({statement("dowhile", {c, assign(x, num(1))})}),
     "        // 0 no location\n"
     "     1:   x = 1;\n"
     "        // 1 no location\n"
     "        IF c THEN GOTO 1\n"
     "        // 2 no location\n"
     "          return NONDET(int);\n"
     "        // 3 no location\n"
     "        END_FUNCTION\n"},
  };

  for(const caset &k : cases)
  {
    // One function at a time, so that each is numbered from 0.
    contextt saved = context;
    add_function(k.name, k.return_type, k.body);
    // Drops the previous case's result, so that the map holds only what this conversion puts
    // there.
    functions.function_map.clear();
    ASSERT_TRUE(convert_all()) << error();
    // The added function is removed from the table before its result is looked at; the converted
    // body is held by `functions`, not by the table.
    context = saved;

    const goto_programt &b = body(k.name);
    EXPECT_EQ(program_text(b, true), k.text) << k.name;

    for(const auto &instruction : b.instructions)
    {
      EXPECT_EQ(instruction.function, k.name);
      // Picks out the added returns: the one written in the cases returns the symbol c, which is
      // no side effect.
      if(instruction.is_return() && instruction.code.op0().id() == "sideeffect")
      {
        const exprt &value = instruction.code.op0();
        EXPECT_EQ(value.get("statement"), "nondet");
        EXPECT_TRUE(value.operands().empty());
        // The printed text shows the type by name only; this compares the whole type with the
        // declared one.
        EXPECT_EQ(value.type(), k.return_type);
      }
    }
    // The function's name is kept in the code of END_FUNCTION, which the printed text does not
    // show.
    EXPECT_EQ(b.instructions.back().code.get("identifier"), k.name);
  }
}

TEST_F(goto_convert_functionst_test, location_numbers_run_through_the_map_and_skip_bodiless_ones)
{
  // A nil body still gives the function an entry in the map, with its type but without
  // instructions.
  const exprt declared = add_function("c::declared", int_type(), nil());
  add_function("c::first", typet("empty"), block({assign(x, num(1)), skip(), assign(y, x)}));
  add_function("c::second", typet("empty"), block({assign(y, num(2)), assign(x, y)}));

  ASSERT_TRUE(convert_all()) << error();

  const auto &without_body = functions.function_map.at("c::declared");
  EXPECT_FALSE(without_body.body_available);
  EXPECT_TRUE(without_body.body.instructions.empty());
  EXPECT_EQ(static_cast<const typet &>(without_body.type), declared.type());
  // The fixture's own function has no body either, so it must not use up any location numbers.
  EXPECT_FALSE(functions.function_map.at("c::f").body_available);

  // Three instructions each once the skip is gone: 0 to 2, then 3 to 5, in
  // map order whichever function that puts first.
  std::vector<unsigned> numbers;
  for(const auto &entry : functions.function_map)
  {
    if(entry.second.body_available)
    {
      // Two assignments and END_FUNCTION: the skip in c::first is gone before numbers are given
      // out, otherwise that function would have four.
      EXPECT_EQ(entry.second.body.instructions.size(), 3u) << entry.first;
    }
    for(const auto &instruction : entry.second.body.instructions)
      numbers.push_back(instruction.location_number);
  }
  EXPECT_EQ(numbers, (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
}

TEST_F(goto_convert_functionst_test, temporaries_are_named_after_their_function_and_counted_anew)
{
  // The old value of x is needed after x has changed, so each use of this expression as a value
  // takes one temporary.
  exprt increment("sideeffect", int_type());
  increment.set("statement", "postincrement");
  increment.copy_to_operands(x);

  // Two temporaries in one function and one in the other tell a counter that restarts for each
  // function from one that runs through the program.
  add_function("c::main", typet("empty"), block({assign(y, increment), assign(y, increment)}));
  add_function("c::g", typet("empty"), block({assign(y, increment)}));

  ASSERT_TRUE(convert_all()) << error();

  namespacet ns(context);
  const symbolt *symbol;
  for(const char *name : {"c::main::$tmp::tmp$1", "c::main::$tmp::tmp$2", "c::g::$tmp::tmp$1"})
    EXPECT_FALSE(ns.lookup(name, symbol)) << name;
  // lookup returns true when the name is not found. A counter shared with c::main would not have
  // given c::g the number 1 and left 2 unused.
  EXPECT_TRUE(ns.lookup("c::g::$tmp::tmp$2", symbol));

  // The body has to refer to the function's own temporary, not just have it in the symbol table.
  EXPECT_EQ(body("c::g").instructions.front().code.op0().get("identifier"), "c::g::$tmp::tmp$1");
}

TEST_F(goto_convert_functionst_test, marked_calls_are_inlined_and_hidden_functions_flagged)
{
  const exprt inlined = add_function("c::inlined", int_type(), block({ret(num(7))}));
  const exprt plain = add_function("c::plain", int_type(), block({ret(num(8))}));
  // A label of this name marks the function as hidden. The label and its statement are still
  // converted like others, as the text below shows.
  add_function("c::hidden", typet("empty"),
               block({label("__ZANTHEK_HIDE", assign(x, num(1))), assign(y, num(2))}));

  // The mark is set on the symbol in the table, after the expression `inlined` was made. The call
  // therefore carries an unmarked type, and the mark has to be found through the table.
  context.symbols.find("c::inlined")->second.type.set("#inlined", 1l);
  add_function("c::caller", typet("empty"), block({call(x, inlined), call(y, plain)}));

  ASSERT_TRUE(convert_all()) << error();

  // The marked call is replaced by the callee's body between two LOCATION instructions, with
  // "return 7" turned into "x = 7". The call to c::plain stays a call.
  EXPECT_EQ(program_text(body("c::caller"), true),
            "        // 0 no location\n"
            "        LOCATION\n"
            "        // 1 no location\n"
            "          x = 7;\n"
            "        // 2 no location\n"
            "        LOCATION\n"
            "        // 3 no location\n"
            "        y=plain()\n"
            "        // 4 no location\n"
            "        END_FUNCTION\n");
  // A return and END_FUNCTION: the function that was not inlined keeps its own body.
  EXPECT_EQ(functions.function_map.at("c::plain").body.instructions.size(), 2u);

  EXPECT_EQ(functions.function_map.at("c::hidden").type.get("#hide"), "1");
  EXPECT_FALSE(functions.function_map.at("c::plain").type.find("#hide").is_not_nil());
  EXPECT_EQ(program_text(body("c::hidden")),
            "        // Labels: __ZANTHEK_HIDE\n"
            "          x = 1;\n"
            "          y = 2;\n"
            "        END_FUNCTION\n");
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(goto_convert_functionst_test, failures_are_reported_and_end_in_the_integer_zero)
{
  // The build steps run only inside expect_failures, after it has saved the symbol table, so
  // whatever they add is gone before the next case.
  const std::vector<failuret> cases = {
    {"a value that is no statement",
     [&] {
       exprt value = num(3);
       value.location() = line(4);
       add_function("c::g", int_type(), value);
     },
     "got invalid code for function `c::g' @ 4"},
    {"a statement the converter refuses",
     [&] { add_function("c::g", typet("empty"), block({statement("return", {x}, 5)})); },
     "function must not return value @ 5"},
    // The inliner reports its own failure and leaves with a bare integer;
    // the conversion must still fail, and say it once.
    {"a marked callee the inliner refuses",
     [&] {
       exprt callee = add_function("c::callee", typet("empty"), block({}), {"a"});
       context.symbols.find("c::callee")->second.type.set("#inlined", 1l);
       // The parameter of c::callee is an int, so passing a struct gives the inliner arguments it
       // cannot match.
       const exprt s = local("s", typet("struct"));
       add_function("c::g", typet("empty"), block({call(nil(), callee, {s})}));
     },
     "function call: argument `c::callee::a' type mismatch: got struct, expected int"},
  };

  // The map is emptied before each case, so entries from a failed conversion cannot affect the
  // next one.
  expect_failures(cases, [&] { return convert_all(); }, [&] { functions.function_map.clear(); });
}
}
