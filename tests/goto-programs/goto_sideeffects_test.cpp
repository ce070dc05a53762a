/*
 * Builds expressions with side effects as plain trees, converts them to goto programs and compares
 * the resulting text or error message exactly. The fixture supplies variables, functions and
 * builders that wrap them into calls, increments and other effects. Two tests drive a
 * goto_convertt directly to look at the rewritten expression and the temporaries it records; the
 * others go through convert, text and error. The numbers in names such as tmp$1 come from a
 * counter, so the expected texts also pin the order in which temporaries are made.
 */
#include "goto_convert_test_util.h"

using namespace convert_test;

namespace
{
// The variables and functions are expressions that refer to symbols by identifier. The builders
// are static except function, which has to enter a symbol into the context.
class goto_sideeffectst : public convertert
{
protected:
  void SetUp() override
  {
    convertert::SetUp();
    x = local("x");
    y = local("y");
    i = local("i");
    a = local("a", bool_type());
    c = local("c", bool_type());
    f = function("f", int_type());
    g = function("g", int_type());
    p = function("p", bool_type());
  }

  // A function "c::name" of mode C returning the type.
  exprt function(const std::string &name, const typet &return_type)
  {
    code_typet type;
    // Assigning through the base class replaces the whole tree by a bare "code" node and drops
    // whatever the constructor put in. The return type has to be set after this, or it would be
    // lost.
    static_cast<irept &>(type) = irept("code");
    type.return_type() = return_type;
    symbolt s;
    s.name = "c::" + name;
    s.base_name = name;
    s.mode = "C";
    s.type = type;
    context.add(s);
    // The expression carries the full function type because call reads the return type from it and
    // not from the symbol table.
    exprt e("symbol", type);
    e.set("identifier", s.name);
    return e;
  }

  // Gives the call the return type of its callee. A function type without one makes the call's
  // type "empty", the void type, instead of nil.
  static exprt call(const exprt &function, std::initializer_list<exprt> arguments = {})
  {
    side_effect_expr_function_callt e;
    e.type() = function.type().find("return_type") == get_nil_irep()
                 ? typet("empty")
                 : static_cast<const typet &>(function.type().find("return_type"));
    e.function() = function;
    for(const exprt &argument : arguments)
      e.arguments().push_back(argument);
    return e;
  }

  // The type is passed in and not taken from an operand, since the operands may differ from it or,
  // in the malformed cases, be absent.
  static exprt effect(const char *kind, std::initializer_list<exprt> operands, const typet &type)
  {
    side_effect_exprt e(kind);
    e.type() = type;
    for(const exprt &op : operands)
      e.operands().push_back(op);
    return e;
  }

  static exprt post_increment(const exprt &object)
  {
    return effect("postincrement", {object}, object.type());
  }

  static exprt void_cast(const exprt &e)
  {
    exprt cast("typecast", typet("empty"));
    cast.copy_to_operands(e);
    return cast;
  }

  // A bit-vector type of `width` bits (`fraction` of them the fraction of
  // a floating-point one).
  static typet bits(const char *id, unsigned width, unsigned fraction = 0)
  {
    // The fraction is stored only when it is not zero: bits("floatbv", 64, 52) gets width 64 and f
    // 52, while bits("signedbv", 64) gets the width alone.
    typet t(id);
    t.set("width", std::to_string(width));
    if(fraction)
      t.set("f", std::to_string(fraction));
    return t;
  }

  static codet expression(const exprt &e, unsigned line_number = 0)
  {
    return statement("expression", {e}, line_number);
  }

  exprt x, y, i, a, c, f, g, p;
};

TEST_F(goto_sideeffectst, examples)
{
  exprt b = local("b", bool_type());
  exprt n = local("n");

  struct caset
  {
    const char *name;
    codet code;
    std::string text;
  };
  // In the conditional without middle operand, n = 5 makes tmp$1 true, so !(!tmp$1) holds, the
  // jump to 1 skips f() and y becomes 5; n = 0 falls through to the call. The result of a call
  // that is the whole right side goes straight to the target, as in y=f(...), while a call inside
  // a larger expression needs a return_value temporary. Incrementing a _Bool goes through int:
  // true gives 2, which the cast turns back into true.
  const std::vector<caset> cases = {
    {"the later operand of a conjunction runs only when the first holds",
     assign(b, binary("and", a, call(p), bool_type())),
     "          _Bool tmp$1;\n"
     "          tmp$1 = a;\n"
     "          _Bool return_value_p$2;\n"
     "        IF !tmp$1 THEN GOTO 1\n"
     "        return_value_p$2=p()\n"
     "     1: SKIP\n"
     "          b = tmp$1 ? return_value_p$2 ? TRUE : FALSE : FALSE;\n"},
    {"a post-increment used as a value",
     assign(y, post_increment(x)),
     "          int tmp$1;\n"
     "          tmp$1 = x;\n"
     "          x = x + 1;\n"
     "          y = tmp$1;\n"},
    {"arguments in order before the call",
     assign(y, call(f, {post_increment(i), call(g)})),
     "          int tmp$1;\n"
     "          tmp$1 = i;\n"
     "          i = i + 1;\n"
     "          int return_value_g$2;\n"
     "        return_value_g$2=g()\n"
     "        y=f(tmp$1, return_value_g$2)\n"},
    {"one counter for copies and call results",
     assign(y, plus(call(f, {post_increment(x)}), num(1))),
     "          int tmp$1;\n"
     "          tmp$1 = x;\n"
     "          x = x + 1;\n"
     "          int return_value_f$2;\n"
     "        return_value_f$2=f(tmp$1)\n"
     "          y = return_value_f$2 + 1;\n"},
    {"the two-operand conditional calls the alternative only when needed",
     assign(y, effect("gcc_conditional_expression", {n, call(f)}, int_type())),
     "          _Bool tmp$1;\n"
     "          tmp$1 = (_Bool)n;\n"
     "          int return_value_f$2;\n"
     "        IF !(!tmp$1) THEN GOTO 1\n"
     "        return_value_f$2=f()\n"
     "     1: SKIP\n"
     "          y = tmp$1 ? n : return_value_f$2;\n"},
    {"a cast call as a statement is called once",
     expression(void_cast(call(f))),
     "        f()\n"},
    {"a statement expression keeps its branch",
     assign(y, effect("statement_expression",
                      {block({statement("ifthenelse", {c, expression(post_increment(x))}),
                              expression(x)})},
                      int_type())),
     "        IF c THEN GOTO 1\n"
     "        GOTO 2\n"
     "     1: SKIP\n"
     "          x = x + 1;\n"
     "     2: SKIP\n"
     "          y = x;\n"},
    {"increments as statements", block({expression(post_increment(x)), expression(post_increment(b)),
                                        expression(effect("predecrement", {x}, int_type()))}),
     "          x = x + 1;\n"
     "          b = (_Bool)((int)b + 1);\n"
     "          x = x - 1;\n"},
    {"compound assignment",
     expression(effect("assign+", {x, num(2)}, int_type())),
     "          x = x + 2;\n"},
    {"comma drops all but the last value",
     assign(y, binary("comma", call(f), x, int_type())),
     "        f()\n"
     "          y = x;\n"},
    {"an expression without effect stays as it is",
     expression(x),
     "          x;\n"},
    {"a nondeterministic value stays in place but makes the rewrite",
     assign(b, binary("and", a, side_effect_expr_nondett(bool_type()), bool_type())),
     "          _Bool tmp$1;\n"
     "          tmp$1 = a;\n"
     "          b = tmp$1 ? NONDET(_Bool) ? TRUE : FALSE : FALSE;\n"},
  };

  // Every case starts from the same table, without the temporaries of the
  // cases before.
  const contextt start = context;
  for(const caset &test : cases)
  {
    SCOPED_TRACE(test.name);
    // After the swap this local holds the table of the previous case and is destroyed with it at
    // the end of the iteration.
    contextt fresh = start;
    context.swap(fresh);
    // A failed conversion ends the whole test here, since there would be no text to compare; a
    // wrong text is only recorded and the next case still runs.
    ASSERT_TRUE(convert(test.code)) << error();
    EXPECT_EQ(text(), test.text);
  }
}

TEST_F(goto_sideeffectst, conditions_with_side_effects_are_evaluated_before_every_test)
{
  // The call cannot stay inside a guard, so the loops below have to place it in front of the test
  // as instructions of its own.
  exprt test = lt(call(f), num(3));

  ASSERT_TRUE(convert(statement("while", {test, block({statement("continue"), assign(x, num(1))})})));
  // Label 1 sits on the temporary's declaration and not on the test, so the jump back from 3 calls
  // f again. The continue becomes GOTO 3, which leads to that jump. The assignment after it can no
  // longer be reached but is kept in the program.
  EXPECT_EQ(text(), "     1:   int return_value_f$1;\n"
                    "        return_value_f$1=f()\n"
                    "        IF return_value_f$1 < 3 THEN GOTO 2\n"
                    "        GOTO 4\n"
                    "     2: SKIP\n"
                    "        GOTO 3\n"
                    "          x = 1;\n"
                    "     3: GOTO 1\n"
                    "     4: SKIP\n");

  // do-while: continue goes to the evaluation of the condition.
  ASSERT_TRUE(convert(statement("dowhile", {test, block({statement("continue")})})));
  // Label 2 is where the evaluation starts. Were it on the IF, a continue would test the result of
  // an earlier call, or none at all in the first round.
  EXPECT_EQ(text(), "     1: GOTO 2\n"
                    "     2:   int return_value_f$1;\n"
                    "        return_value_f$1=f()\n"
                    "        IF return_value_f$1 < 3 THEN GOTO 1\n"
                    "        SKIP\n");

  // for: the condition's call before every test, continue to the step.
  ASSERT_TRUE(convert(statement("for", {nil(), test, assign(i, plus(i, num(1))),
                                        block({statement("continue")})})));
  // The nil initialisation leaves no instruction. The continue goes to label 2, the step, and from
  // there to 1, so that i is increased before f is called again.
  EXPECT_EQ(text(), "     1:   int return_value_f$1;\n"
                    "        return_value_f$1=f()\n"
                    "        IF !(return_value_f$1 < 3) THEN GOTO 3\n"
                    "        GOTO 2\n"
                    "     2:   i = i + 1;\n"
                    "        GOTO 1\n"
                    "     3: SKIP\n");
}

TEST_F(goto_sideeffectst, declarations_calls_and_statement_expressions)
{
  struct caset
  {
    const char *name;
    codet code;
    std::string text;
  };

  // The declaration takes its initial value as a second operand. The call and the increment inside
  // it are numbered from left to right: the call's result gets 1 and the copy of x gets 2.
  codet declaration = decl(y, 2);
  declaration.copy_to_operands(plus(call(f), post_increment(x)));

  // The compound assignments show where the casts go. With x = 3 and d = 1.5 the product is formed
  // in double, 4.5, and cut to 4; computing in int would give 3. For a shift the wider count
  // brings no cast, as the two sides of a shift need no common type. A statement expression used
  // as a statement needs no value, so its last statement may be a branch.
  const std::vector<caset> cases = {
    {"the side effects of the initial value, then the declaration", declaration,
     "          int return_value_f$1;\n"
     "        return_value_f$1=f()\n"
     "          int tmp$2;\n"
     "          tmp$2 = x;\n"
     "          x = x + 1;\n"
     "          int y;\n"
     "          y = return_value_f$1 + tmp$2;\n"},
    {"a call assigned directly", assign(y, call(f, {x}), 3), "        y=f(x)\n"},
    {"a call as a statement", expression(call(f, {x})), "        f(x)\n"},
    {"a statement expression ending in an increment",
     assign(y, effect("statement_expression", {block({expression(post_increment(x))})},
                      int_type())),
     // What remains of the block is empty.
     "        SKIP\n"
     "          int tmp$1;\n"
     "          tmp$1 = x;\n"
     "          x = x + 1;\n"
     "          y = tmp$1;\n"},
    {"a statement expression as a statement",
     expression(effect("statement_expression",
                       {block({statement("ifthenelse", {c, expression(post_increment(x))})})},
                       int_type())),
     "        IF c THEN GOTO 1\n"
     "        GOTO 2\n"
     "     1: SKIP\n"
     "          x = x + 1;\n"
     "     2: SKIP\n"},
    {"a compound assignment to a Boolean computes in int",
     expression(effect("assign_bitor", {a, c}, bool_type())),
     "          a = (_Bool)((int)a | (int)c);\n"},
    // The type checker leaves the value in the type both sides meet in.
    {"a compound assignment computes in its value's type",
     expression(effect("assign*", {x, local("d", bits("floatbv", 64, 52))}, int_type())),
     "          x = (int)((double)x * d);\n"},
    {"a shift keeps the target's type whatever the count's",
     expression(effect("assign_shl", {x, local("n", bits("signedbv", 64))}, int_type())),
     "          x = x << n;\n"},
  };

  // Copied after the case list is built, so that whatever building d and n puts into the context
  // is there for every case.
  const contextt start = context;
  for(const caset &test : cases)
  {
    SCOPED_TRACE(test.name);
    contextt fresh = start;
    context.swap(fresh);
    ASSERT_TRUE(convert(test.code)) << error();
    EXPECT_EQ(text(), test.text);
  }
}

// A callee reached through a pointer has no name to build on, so its result is plainly
// return_value and the second one gets the suffix _1. The named call still gets $1, which shows
// that the two results before it did not use up the counter.
TEST_F(goto_sideeffectst, call_results_through_pointers_get_unique_plain_names)
{
  code_typet type;
  static_cast<irept &>(type) = irept("code");
  type.return_type() = int_type();
  exprt fp = local("fp", gen_pointer_type(type));
  exprt through_pointer("dereference", type);
  through_pointer.copy_to_operands(fp);

  // Made directly because convert gives no access to the prefix and to the list of new
  // temporaries.
  goto_convertt converter(context, options, handler);
  // Has to be set before the rewrite, as the prefix becomes part of each identifier made there.
  converter.temporary_prefix = "c::f::$tmp::";
  exprt e = plus(plus(call(through_pointer), call(through_pointer)), call(f));
  converter.remove_sideeffects(e, program, true);

  // The list is compared in order, which is the order in which the calls are met, left to right.
  EXPECT_EQ(converter.new_temporaries,
            (std::list<irep_idt>{"c::f::$tmp::return_value", "c::f::$tmp::return_value_1",
                                 "c::f::$tmp::return_value_f$1"}));
  const symbolt &result = namespacet(context).lookup("c::f::$tmp::return_value_f$1");
  // The result variable has to be a full symbol: assignable, part of the program state and
  // separate for each thread, so that threads calling the same function do not share it.
  EXPECT_EQ(result.mode, "C");
  EXPECT_TRUE(result.lvalue);
  EXPECT_TRUE(result.is_statevar);
  EXPECT_TRUE(result.is_thread_local);
}

TEST_F(goto_sideeffectst, malformed_side_effects_are_refused)
{
  // Only two operands, condition and call, so the count is what fails. This and the next three
  // expressions all contain a call to f, which gives the conversion a side effect to remove.
  exprt three_way("if", int_type());
  three_way.copy_to_operands(c, call(f));
  exprt int_condition("if", int_type());
  // The count is right here; the condition is the int x where a Boolean is needed.
  int_condition.copy_to_operands(x, call(f), x);
  // Both operands are of type int, yet the expected message names the call, the second one.
  exprt and_of_ints = binary("and", x, call(f), bool_type());
  exprt cast("typecast", int_type());
  cast.copy_to_operands(call(f), x);

  // Messages are compared in full. Those with a line number at the end come from effects placed
  // with at; the assignments carry no line and their messages end without one. The function_call
  // case has the function but no argument list, hence one operand instead of two. A nondet effect
  // is refused as a statement, although it is accepted as a value in the examples above.
  const std::vector<std::pair<codet, std::string>> cases = {
    {assign(y, effect("frobnicate", {}, int_type())), "cannot remove side effect (frobnicate)"},
    {assign(y, three_way), "if takes three arguments"},
    {assign(y, int_condition),
     "first argument of if must be boolean, but got " + x.to_string()},
    {assign(a, and_of_ints), "`and' takes Boolean operands only, but got " + call(f).pretty()},
    {assign(y, cast), "typecast takes one argument"},
    {assign(y, effect("postincrement", {}, int_type())),
     "postincrement/postdecrement must have one operand"},
    {assign(y, effect("assign", {x}, int_type())), "assignment must have two operands"},
    {assign(y, effect("statement_expression", {block({decl(x)})}, int_type())),
     "statement_expression expects expression as last statement"},
    {assign(y, effect("statement_expression", {block({})}, int_type())),
     "statement_expression expects non-empty block"},
    {assign(y, effect("gcc_conditional_expression", {x}, int_type())),
     "conditional_expression takes two operands"},
    {expression(at(4, effect("preincrement", {x, x}, int_type()))),
     "preincrement takes one argument @ 4"},
    {expression(at(5, effect("assign-", {x}, int_type()))), "assign- takes two arguments @ 5"},
    {expression(at(6, effect("function_call", {f}, int_type()))),
     "function_call sideeffect takes two arguments, but got 1 @ 6"},
    {expression(at(7, effect("nondet", {}, int_type()))), "sideeffect nondet not supported @ 7"},
    {expression(at(8, effect("postincrement", {local("s", typet("struct"))}, int_type()))),
     "no constant one of type " + typet("struct").to_string() + " @ 8"},
  };

  for(const auto &[code, expected] : cases)
  {
    // Messages pile up in the handler, so without this error() would also return those of the
    // cases before.
    handler.messages.clear();
    EXPECT_FALSE(convert(code));
    EXPECT_EQ(error(), expected);
  }
}

TEST_F(goto_sideeffectst, the_conditional_without_middle_operand_has_the_type_of_its_value)
{
  exprt n = local("n");
  goto_convertt converter(context, options, handler);
  // Rewritten in place: afterwards e itself is the "if" whose parts are checked.
  exprt e = effect("gcc_conditional_expression", {n, call(f)}, int_type());
  converter.remove_sideeffects(e, program, true);

  ASSERT_EQ(e.id(), "if");
  EXPECT_EQ(e.type(), int_type());
  // The condition is a Boolean copy of n, while the second operand is n itself, so the value keeps
  // its int type and is not reduced to 0 or 1. The prefix in the name is the one used when none is
  // set.
  EXPECT_EQ(e.op0().get("identifier"), "goto_convertt::tmp$1");
  EXPECT_EQ(e.op1(), n);
  EXPECT_EQ(e.op2().get("identifier"), "goto_convertt::return_value_f$2");
}
}
