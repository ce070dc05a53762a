/*
 * Builds small statement trees by hand, converts them to goto programs and checks the
 * instructions, jump targets, temporaries, destructor calls and error messages that come out. Most
 * tests go through the fixture's convert, which returns false on failure, and then compare text()
 * or single instructions of the shared `program`, or error() for what was reported. Others
 * construct a goto_convertt themselves so that they can set or read its state, such as its
 * targets, saved location or message text. Symbols have to be in `context` before a conversion
 * that uses them. The last two tests need no fixture and call helper functions directly.
 */
#include <goto-programs/destructor.h>

#include "goto_convert_test_util.h"

using namespace convert_test;

namespace
{
class goto_convert_coret : public convertert
{
};

TEST_F(goto_convert_coret, statements_that_produce_nothing_leave_one_skip_with_nil_code)
{
  // The third argument makes `s` static, and `g` has a code type, so neither declaration yields a
  // DECL. The empty block is the third way to produce nothing.
  exprt s = local("s", int_type(), true);
  symbolt g;
  g.name = "c::f::g";
  g.type = typet("code");
  context.add(g);

  for(const codet &code : {block({}, 1), decl(s, 2), decl(var("g", typet("code")), 3)})
  {
    SCOPED_TRACE(code.pretty());
    ASSERT_TRUE(convert(code));
    // `program` is shared by the three rounds, so a size of one also shows that the previous
    // round's skip was replaced and not added to.
    ASSERT_EQ(program.instructions.size(), 1u);
    const auto &i = program.instructions.front();
    EXPECT_TRUE(i.is_skip());
    EXPECT_TRUE(i.code.is_nil());
    EXPECT_TRUE(i.location.is_nil());
  }
}

TEST_F(goto_convert_coret, unknown_kinds_and_specc_statements_become_one_other_carrying_them)
{
  // The first kind is unknown to the converter and the other three are known, yet all must end in
  // the same OTHER instruction with operand and location intact.
  for(const char *kind : {"no_such_kind", "specc_notify", "specc_wait", "specc_par"})
  {
    SCOPED_TRACE(kind);
    codet code = statement(kind, {var("x")}, 4);
    ASSERT_TRUE(convert(code));
    ASSERT_EQ(program.instructions.size(), 1u);
    EXPECT_TRUE(program.instructions.front().is_other());
    EXPECT_EQ(program.instructions.front().code, code);
    EXPECT_EQ(program.instructions.front().location, line(4));
  }
}

TEST_F(goto_convert_coret, convert_discards_what_the_destination_held)
{
  goto_convertt converter(context, options, handler);
  // Two leftover assertions make the difference visible: appending would give three instructions,
  // replacing gives one.
  program.add_instruction(ASSERT);
  program.add_instruction(ASSERT);

  converter.convert(at(2, skip()), program);

  ASSERT_EQ(program.instructions.size(), 1u);
  EXPECT_TRUE(program.instructions.front().is_skip());
  // A skip that was written as a statement keeps its code and its location, unlike the filler skip
  // for statements that produce nothing.
  EXPECT_EQ(program.instructions.front().code.get_statement(), "skip");
  EXPECT_EQ(program.instructions.front().location, line(2));
}

TEST_F(goto_convert_coret, temporaries_skip_names_already_in_the_table)
{
  symbolt taken;
  // Occupies the first name the counter would give, so the first temporary has to move on to
  // tmp$2.
  taken.name = "goto_convertt::tmp$1";
  context.add(taken);

  goto_convertt converter(context, options, handler);
  // `a` is a reference into the symbol table and is read again after `b` has been added, so adding
  // a symbol must not move the existing ones.
  symbolt &a = converter.new_tmp_symbol(int_type(), program, line(3));
  EXPECT_EQ(a.name, "goto_convertt::tmp$2");
  symbolt &b = converter.new_tmp_symbol(bool_type(), program, line(4));
  EXPECT_EQ(b.name, "goto_convertt::tmp$3");
  EXPECT_EQ(b.base_name, "tmp$3");
  EXPECT_EQ(b.type, bool_type());
  EXPECT_TRUE(b.lvalue);
  EXPECT_TRUE(b.is_thread_local);
  EXPECT_FALSE(b.static_lifetime);
  // The counter advances for each name tried, not for each symbol made: tmp$1 was taken, tmp$2 and
  // tmp$3 were created, which gives 3 for two temporaries.
  EXPECT_EQ(converter.temporary_count, 3u);
  // Only the symbols the converter made itself are listed, in order of creation; the occupied
  // tmp$1 is not among them.
  EXPECT_EQ(converter.new_temporaries,
            (std::list<irep_idt>{"goto_convertt::tmp$2", "goto_convertt::tmp$3"}));

  // Each temporary is declared where it was made.
  ASSERT_EQ(program.instructions.size(), 2u);
  EXPECT_TRUE(program.instructions.front().is_decl());
  EXPECT_EQ(program.instructions.front().code, code_declt(symbol_expr(a)));
  EXPECT_EQ(program.instructions.front().location, line(3));
  EXPECT_EQ(program.instructions.back().location, line(4));
}

TEST_F(goto_convert_coret, destructors_run_at_block_end_in_reverse_order_of_declaration)
{
  typet s = struct_with_destructor(context, "s");
  exprt a = local("a", s);
  exprt b = local("b", s);
  exprt x = local("x");
  exprt kept = local("kept", s, true);

  ASSERT_TRUE(convert(block({decl(a, 1), decl(kept, 2), decl(b, 3), assign(x, num(1), 4)})));
  // The static object is neither declared nor destroyed.
  EXPECT_EQ(text(), "          struct a;\n"
                    "        SKIP\n"
                    "          struct b;\n"
                    "          x = 1;\n"
                    "        ~s(&b)\n"
                    "        ~s(&a)\n");

  // The call is the destructor component applied to the object's address.
  const auto &call = to_code_function_call(std::prev(program.instructions.end())->code);
  EXPECT_EQ(call.function().get("identifier"), "c::s::~s");
  ASSERT_EQ(call.arguments().size(), 1u);
  EXPECT_EQ(call.arguments()[0].id(), "address_of");
  EXPECT_EQ(call.arguments()[0].type(), gen_pointer_type(s));
  // The last instruction belongs to the object declared first, hence `a` and not `b`.
  EXPECT_EQ(call.arguments()[0].op0(), a);
}

TEST_F(goto_convert_coret, leaving_a_block_by_goto_calls_no_destructor)
{
  typet s = struct_with_destructor(context, "s");
  exprt a = local("a", s);
  exprt x = local("x");

  ASSERT_TRUE(convert(block({block({decl(a), goto_("out")}), label("out", assign(x, num(1)))})));
  // Target 1 lies behind ~s(&a), so the jump passes over the call. The call itself still stands at
  // the end of the inner block, where control falling through would reach it.
  EXPECT_EQ(text(), "          struct a;\n"
                    "        GOTO 1\n"
                    "        ~s(&a)\n"
                    "        // Labels: out\n"
                    "     1:   x = 1;\n");
}

TEST_F(goto_convert_coret, gotos_reach_the_first_of_two_labels_of_one_name)
{
  exprt x = local("x");
  // One goto comes before both labels and one after them, so the choice of the first label cannot
  // depend on the direction of the jump or on which label is nearer.
  ASSERT_TRUE(convert(block({goto_("L", 1), label("L", assign(x, num(1)), 2),
                             label("L", assign(x, num(2)), 3), goto_("L", 4)})));
  EXPECT_EQ(text(), "        GOTO 1\n"
                    "        // Labels: L\n"
                    "     1:   x = 1;\n"
                    "        // Labels: L\n"
                    "          x = 2;\n"
                    "        GOTO 1\n");
  // A resolved goto keeps its statement and location.
  EXPECT_EQ(program.instructions.front().code.get_statement(), "goto");
  EXPECT_EQ(program.instructions.front().location, line(1));
}

TEST_F(goto_convert_coret, a_goto_to_a_missing_label_is_reported_at_the_goto)
{
  exprt x = local("x");
  // The label L exists and nothing jumps to it, which is no error. Only the goto to M fails, and
  // the 7 is that goto's own line.
  EXPECT_FALSE(convert(block({label("L", assign(x, num(1))), goto_("M", 7)})));
  EXPECT_EQ(error(), "goto label M not found @ 7");
  EXPECT_EQ(handler.messages.at(0).level, 1u);
}

TEST_F(goto_convert_coret, non_deterministic_goto_jumps_to_its_destinations_in_order)
{
  exprt x = local("x");
  codet choice = statement("non-deterministic-goto", {}, 1);
  // The destinations are listed in the opposite order to the labels in the program. Targets are
  // numbered by position, A as 1 and B as 2, so "GOTO 2, 1" shows that the list's order is kept.
  choice.add("destinations").get_sub() = {irept("B"), irept("A")};

  ASSERT_TRUE(convert(block({choice, label("A", assign(x, num(1))), label("B", assign(x, num(2)))})));
  EXPECT_EQ(text(), "        GOTO 2, 1\n"
                    "        // Labels: A\n"
                    "     1:   x = 1;\n"
                    "        // Labels: B\n"
                    "     2:   x = 2;\n");
  // Unlike a resolved plain goto, which keeps its statement, this one is left with nil code.
  EXPECT_TRUE(program.instructions.front().code.is_nil());

  // One destination that exists does not help: the missing C makes the whole conversion fail,
  // reported at the line of the choice statement.
  choice.add("destinations").get_sub() = {irept("A"), irept("C")};
  EXPECT_FALSE(convert(block({choice, label("A", skip())})));
  EXPECT_EQ(error(), "goto label C not found @ 1");
}

TEST_F(goto_convert_coret, the_error_label_gets_an_assertion_that_gotos_reach)
{
  // The option names the label to watch. OK, which is not named, gets no assertion below.
  options.set_option("error-label", "ERR");
  exprt x = local("x");

  ASSERT_TRUE(
    convert(block({goto_("ERR", 1), label("ERR", assign(x, num(1), 3), 2), label("OK", skip())})));
  // The assertion comes before the labelled statement and takes over both label and target number,
  // so a goto to ERR cannot get past it.
  EXPECT_EQ(text(), "        GOTO 1\n"
                    "        // Labels: ERR\n"
                    "     1: ASSERT FALSE // error label\n"
                    "          x = 1;\n"
                    "        // Labels: OK\n"
                    "        SKIP\n");

  const auto &assertion = *std::next(program.instructions.begin());
  EXPECT_TRUE(assertion.guard.is_false());
  EXPECT_EQ(assertion.location.get_line(), "2");
  EXPECT_EQ(assertion.location.get_property(), "error label");
  EXPECT_EQ(assertion.location.get("user-provided"), "1");
}

TEST_F(goto_convert_coret, a_label_with_the_async_prefix_starts_a_thread)
{
  exprt x = local("x");

  // The prefix counts only at the start of the name. The second label contains the same text
  // further on and stays an ordinary label.
  ASSERT_TRUE(convert(block({label("ZANTHEK_ASYNC_1", assign(x, num(1)), 1),
                             label("L_ZANTHEK_ASYNC_", assign(x, num(2)), 2)})));
  // The labelled statement is enclosed by START THREAD and END THREAD, and a SKIP is appended to
  // give START THREAD its target.
  EXPECT_EQ(text(), "        // Labels: ZANTHEK_ASYNC_1\n"
                    "        START THREAD 1\n"
                    "          x = 1;\n"
                    "        END THREAD\n"
                    "     1: SKIP\n"
                    "        // Labels: L_ZANTHEK_ASYNC_\n"
                    "          x = 2;\n");
  EXPECT_EQ(program.instructions.front().location, line(1));
}

TEST_F(goto_convert_coret, label_and_goto_errors)
{
  EXPECT_FALSE(convert(statement("label", {}, 5)));
  EXPECT_EQ(error(), "label statement expected to have one operand @ 5");

  // Only "goto" statements are resolved as gotos.
  handler.messages.clear();
  goto_convertt converter(context, options, handler);
  // Puts a GOTO with a "break" statement into the program and registers it by hand. The set holds
  // an iterator into `program`, so the instruction has to stay there until finish_gotos has run.
  auto t = program.add_instruction(GOTO);
  t->code = statement("break", {}, 6);
  converter.targets.gotos.insert(t);
  EXPECT_THROW(goto_convert_reporting(converter, [&] { converter.finish_gotos(); }), int);
  EXPECT_EQ(error(), "finish_gotos: unexpected goto @ 6");
}

TEST_F(goto_convert_coret, every_failure_is_reported_and_ends_in_the_integer_zero)
{
  // Replaces the handling of a call to a symbol with a function chosen by the test, so that the
  // exception starts deep inside an ordinary conversion.
  struct throwing_convertert : goto_convertt
  {
    using goto_convertt::goto_convertt;
    std::function<void()> thrower;
    void do_function_call_symbol(const exprt &, const exprt &, const std::vector<exprt> &,
                                 goto_programt &) override
    {
      thrower();
    }
  };

  code_function_callt call;
  call.function() = at(9, var("g", typet("code")));

  struct caset
  {
    const char *name;
    std::function<void(goto_convertt &)> thrower;
    std::string reported;
  };

  // Thrown text is reported as it is, and a thrown 0 takes the text from message_text. Without any
  // text a general message is used, unless something was reported before, in which case nothing is
  // added.
  const std::vector<caset> cases = {
    {"C string at the saved location",
     [](goto_convertt &c) {
       c.saved_location = line(3);
       throw "bad";
     },
     "bad @ 3"},
    {"std::string", [](goto_convertt &) { throw std::string("worse"); }, "worse"},
    {"message text and 0",
     [](goto_convertt &c) {
       c.message_text << "text";
       throw 0;
     },
     "text"},
    {"empty C string", [](goto_convertt &) { throw ""; }, "goto conversion failed"},
    {"empty std::string", [](goto_convertt &) { throw std::string(); }, "goto conversion failed"},
    {"0 without text", [](goto_convertt &) { throw 0; }, "goto conversion failed"},
    {"reported before", [](goto_convertt &c) {
       c.send_msg(1, "said already");
       throw 0;
     },
     "said already"},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.name);
    handler.messages.clear();
    // A new converter for each case keeps message text and saved location from carrying over into
    // the next.
    throwing_convertert converter(context, options, handler);
    converter.thrower = [&] { c.thrower(converter); };
    // Whether a C string, a std::string or an integer was thrown inside, an int has to come out.
    EXPECT_THROW(goto_convert_reporting(converter, [&] { converter.goto_convert(call, program); }),
                 int);
    EXPECT_EQ(error(), c.reported);
  }
}

TEST_F(goto_convert_coret, the_main_entry_point_converts_the_value_of_main)
{
  // This entry point lets the C string through instead of turning it into an int. EXPECT_THROW
  // checks only the type, so the inner handler compares the text and throws again.
  EXPECT_THROW(
    {
      try
      {
        goto_convert(context, options, program, handler);
      }
      catch(const char *e)
      {
        EXPECT_STREQ(e, "failed to find main symbol");
        throw;
      }
    },
    const char *);

  exprt x = local("x");
  symbolt main_symbol;
  main_symbol.name = "main";
  main_symbol.value = block({assign(x, num(4))});
  context.add(main_symbol);
  goto_convert(context, options, program, handler);
  // Just the block's own instruction is there; this entry point adds no END_FUNCTION, as the
  // conversion of whole programs does.
  EXPECT_EQ(text(), "          x = 4;\n");
}

TEST(get_destructor, finds_the_first_component_taking_a_pointer_to_the_struct_itself)
{
  contextt context;
  namespacet ns(context);
  typet s = struct_with_destructor(context, "s");
  typet other = struct_with_destructor(context, "o");

  codet call = get_destructor(ns, s);
  ASSERT_EQ(call.get_statement(), "function_call");
  EXPECT_TRUE(to_code_function_call(call).lhs().is_nil());
  EXPECT_EQ(to_code_function_call(call).function().get("identifier"), "c::s::~s");
  // The call comes back without its argument; the object's address has to be filled in by whoever
  // uses it.
  EXPECT_TRUE(to_code_function_call(call).arguments().empty());

  // Components that look like destructors but are not are passed over.
  typet t("symbol");
  t.set("identifier", "c::tag-t");
  auto method = [](const char *name, std::vector<typet> arguments) {
    code_typet code;
    // Replaces everything the constructor set up, so it has to come before the return type and
    // arguments are filled in.
    static_cast<irept &>(code) = irept("code");
    code.return_type() = typet("destructor");
    for(const typet &argument : arguments)
      code.arguments().push_back(code_typet::argumentt(argument));
    struct_union_typet::componentt c;
    c.set("name", name);
    c.type() = code;
    return c;
  };
  struct_typet t_struct;
  static_cast<irept &>(t_struct) = irept("struct");
  // "other" takes a pointer to a different struct and "two" takes one argument too many. "real"
  // and "second" both fit, so the order of the components decides for "real".
  t_struct.components() = {method("other", {gen_pointer_type(other)}),
                           method("two", {gen_pointer_type(t), gen_pointer_type(t)}),
                           method("real", {gen_pointer_type(t)}), method("second", {gen_pointer_type(t)})};
  symbolt tag;
  tag.name = "c::tag-t";
  tag.type = t_struct;
  tag.is_type = true;
  context.add(tag);
  EXPECT_EQ(to_code_function_call(get_destructor(ns, t)).function().get("identifier"), "real");

  // Cuts the list down to the two near misses, so no destructor is left to find.
  t_struct.components().resize(2);
  EXPECT_TRUE(get_destructor(ns, t_struct).is_nil());

  // The union keeps the struct's components, the matching destructor included, so its id alone
  // must rule it out.
  typet u = ns.follow(s);
  u.id("union");
  for(const typet &t : {u, gen_pointer_type(s), int_type()})
    EXPECT_TRUE(get_destructor(ns, t).is_nil()) << t.pretty();
}

TEST(goto_convert_helpers, string_constants_and_operand_chains)
{
  contextt context;
  optionst options;
  recording_handlert handler;
  goto_convertt converter(context, options, handler);

  exprt text("string-constant");
  text.set("value", "hello");
  exprt index("index");
  index.copy_to_operands(text, num(0));
  exprt address("address_of");
  address.copy_to_operands(index);
  exprt cast("typecast");
  // The constant lies under a typecast, an address_of and an index of 0, and all three have to be
  // looked through to reach "hello".
  cast.copy_to_operands(address);
  EXPECT_EQ(converter.get_string_constant(cast), "hello");

  exprt located = at(8, var("p"));
  EXPECT_THROW(converter.get_string_constant(located), int);
  // No reporting wrapper is used here, so the text and the location stay in the converter, where
  // they can be read after the throw.
  EXPECT_EQ(converter.message_text.str(),
            "expected string constant, but got: " + located.pretty() + "\n");
  EXPECT_EQ(converter.saved_location, line(8));

  // a && (b && c) && d, with a nested "or" kept whole.
  exprt inner = binary("and", cond("b"), cond("c"), bool_type());
  exprt either = binary("or", cond("d"), cond("e"), bool_type());
  // The tree is (a && (b && c)) && (d || e). Taking apart "and" nodes on both sides, left to
  // right, gives a, b, c and then the "or" as one leaf.
  exprt chain = binary("and", binary("and", cond("a"), inner, bool_type()), either, bool_type());
  std::list<exprt> leaves;
  goto_convertt::collect_operands(chain, "and", leaves);
  EXPECT_EQ(leaves, (std::list<exprt>{cond("a"), cond("b"), cond("c"), either}));
}
}
