#include "c_expression_test_util.h"

#include <ansi-c/ansi_c_typecheck.h>

#include <util/c_types.h>

#include <functional>
#include <string>

namespace
{
// A table of functions and variables: int f(int, long long); int v(int, ...);
// void nothing(void); int b(_Bool); int (*fp)(int); int i, a[3], *p;
// char c; double d; and some of the framework's built-in functions as the
// prelude declares them.
class calls_testt : public c_expression_testt
{
protected:
  void SetUp() override
  {
    c_expression_testt::SetUp();
    const typet void_ptr = pointer_to(qualified(typet("empty"), "#constant"));
    const typet dbl = double_type();

    declare("f", code_type(int_type(), {int_type(), long_long_int_type()}));
    declare("v", code_type(int_type(), {int_type()}, true));
    declare("nothing", code_type(typet("empty"), {}));
    declare("b", code_type(int_type(), {typet("bool")}));
    declare("fp", pointer_to(code_type(int_type(), {int_type()})));
    declare("i", int_type());
    declare("a", array_of(int_type(), 3));
    declare("p", pointer_to(int_type()));
    declare("c", char_type());
    declare("d", dbl);

    declare("__ZANTHEK_same_object", code_type(typet("bool"), {void_ptr, void_ptr}));
    declare("__ZANTHEK_buffer_size", code_type(uint_type(), {void_ptr}));
    declare("__ZANTHEK_is_zero_string", code_type(typet("bool"), {void_ptr}));
    declare("__ZANTHEK_POINTER_OFFSET", code_type(int_type(), {void_ptr}));
    declare("__ZANTHEK_fabs", code_type(dbl, {dbl}));
    declare("__ZANTHEK_isinf", code_type(typet("bool"), {dbl}));
    declare("__builtin_expect", code_type(int_type(), {int_type(), int_type()}));
  }

  struct caset
  {
    const char *text;
    // The checked tree, or "error: " + the messages.
    std::string result;
  };

  void run_cases(const std::vector<caset> &cases)
  {
    for(const caset &c : cases)
    {
      exprt e;
      const std::string messages = check(c.text, e);
      if(c.result.rfind("error: ", 0) == 0)
        EXPECT_EQ(messages, c.result.substr(7)) << c.text;
      else
      {
        EXPECT_EQ(messages, "") << c.text;
        EXPECT_EQ(tree(e), c.result) << c.text;
      }
    }
  }
};

}

TEST_F(calls_testt, direct_and_pointer_calls_convert_their_arguments)
{
  // The function's name is on line 1 of each text, the call (its opening
  // parenthesis) on line 2.
  run_cases({
    // A direct call keeps the function symbol, without its address.
    {"f\n(c, 2)", "(sideeffect:int (symbol c::f:int (int, long long int)) (arguments "
                  "(typecast:int (symbol! c::c:signed char)) (constant 2:long long int)))"},
    {"nothing\n()", "(sideeffect:void (symbol c::nothing:void ()) (arguments))"},
    // Through a pointer: an implicit dereference to the pointer's subtype.
    {"fp\n(c)", "(sideeffect:int (dereference~:int (int) (symbol! c::fp:int (*)(int))) "
                "(arguments (typecast:int (symbol! c::c:signed char))))"},
    {"(*fp)\n(1)", "(sideeffect:int (dereference!:int (int) (symbol! c::fp:int (*)(int))) "
                   "(arguments (constant 1:int)))"},
    {"(&f)\n(1, 2)",
     "(sideeffect:int (dereference~:int (int, long long int) (address_of:int (*)(int, long long "
     "int) (symbol c::f:int (int, long long int)))) (arguments (constant 1:int) "
     "(constant 2:long long int)))"},
    // Variadic: the extra arguments stay as they are, arrays become void *.
    {"v\n(1, a, d, c)",
     "(sideeffect:int (symbol c::v:int (int)) (arguments (constant 1:int) (typecast:void * "
     "(address_of:int * (index:int (symbol! c::a:int [3]) (constant 0:int)))) (symbol! "
     "c::d:double) (symbol! c::c:signed char)))"},
    {"v\n()", "error: 1: not enough arguments @2"},
    {"f\n(1)", "error: 1: wrong number of arguments: expected 2, but got 1 @2"},
    {"f\n(1, 2, 3)", "error: 1: wrong number of arguments: expected 2, but got 3 @2"},
    {"nothing\n(1)", "error: 1: wrong number of arguments: expected 0, but got 1 @2"},
    {"i\n(1)", "error: 1: expected function/function pointer as argument but got `int' @1"},
    {"p\n(1)", "error: 1: expected code as argument @1"},
    // Each argument is converted as an assignment to its parameter would be.
    {"f\n(nothing(), 1)",
     "error: 1: conversion from `void' to `int': implicit conversion not permitted @2"},
  });
}

TEST_F(calls_testt, an_assignment_for_a_boolean_parameter_is_warned_about)
{
  exprt e;
  EXPECT_EQ(check("b\n(i = 2)", e), "2: assignment where Boolean argument is expected @2");
  EXPECT_EQ(tree(e), "(sideeffect:int (symbol c::b:int (_Bool)) (arguments (typecast:_Bool "
                     "(sideeffect:int (symbol! c::i:int) (constant 2:int)))))");
  EXPECT_EQ(check("b\n(i == 2)", e), "");
}

TEST_F(calls_testt, an_undeclared_function_is_declared_once_and_warned_about_once)
{
  // Its arguments stay as they are, arrays become void *; it returns int.
  exprt e;
  EXPECT_EQ(check("foo\n(i, a, 1.5) +\n\nfoo()", e), "2: function `c::foo' is not declared @1");
  EXPECT_EQ(tree(e), "(+:int (sideeffect:int (symbol c::foo:int ()) (arguments (symbol! "
                     "c::i:int) (typecast:void * (address_of:int * (index:int (symbol! c::a:int "
                     "[3]) (constant 0:int)))) (constant 1.5:double))) (sideeffect:int (symbol "
                     "c::foo:int ()) (arguments)))");
  // The declaration went into the check's own table, not the given one.
  EXPECT_EQ(context.symbols.find("c::foo"), context.symbols.end());
}

TEST_F(calls_testt, an_undeclared_function_is_declared_where_it_is_first_called)
{
  // A check whose table keeps what the check declares.
  class declaring_checkert : public ansi_c_typecheckt
  {
  public:
    declaring_checkert(ansi_c_parse_treet &tree, contextt &table, message_handlert &handler,
                       exprt &_expr)
      : ansi_c_typecheckt(tree, table, "m", handler), expr(_expr)
    {
    }
    void typecheck() override { typecheck_expr(expr); }
    exprt &expr;
  };

  exprt e;
  ASSERT_TRUE(parse("\nfoo\n(1)", e));
  ansi_c_parse_treet parse_tree;
  declaring_checkert checker(parse_tree, context, handler, e);
  EXPECT_FALSE(checker.typecheck_main());

  const symbolt &foo = ns.lookup("c::foo");
  EXPECT_EQ(foo.base_name, "foo");
  EXPECT_EQ(foo.mode, "C");
  EXPECT_EQ(foo.module, "m");
  EXPECT_EQ(foo.location.get("line"), "3");
  EXPECT_TRUE(foo.value.is_nil());
  EXPECT_FALSE(foo.lvalue || foo.is_type || foo.static_lifetime || foo.file_local);
  ASSERT_EQ(foo.type.id(), "code");
  EXPECT_EQ(to_code_type(foo.type).return_type(), int_type());
  EXPECT_TRUE(to_code_type(foo.type).arguments().empty());
  EXPECT_TRUE(foo.type.get_bool("#incomplete"));
}

TEST_F(calls_testt, built_in_functions_become_their_expressions)
{
  run_cases({
    {"__ZANTHEK_same_object\n(p, a)",
     "(same-object:_Bool (typecast:const void * (symbol! c::p:int *)) (typecast:const void * "
     "(address_of:int * (index:int (symbol! c::a:int [3]) (constant 0:int)))))"},
    {"__ZANTHEK_buffer_size\n(p)",
     "(buffer_size:unsigned int (typecast:const void * (symbol! c::p:int *)))"},
    // Both string built-ins can be assigned to.
    {"__ZANTHEK_is_zero_string\n(p)",
     "(is_zero_string!:_Bool (typecast:const void * (symbol! c::p:int *)))"},
    // The declared return type stays.
    {"__ZANTHEK_POINTER_OFFSET\n(p)",
     "(pointer_offset:int (typecast:const void * (symbol! c::p:int *)))"},
    {"__ZANTHEK_fabs\n(i)", "(abs:double (typecast:double (symbol! c::i:int)))"},
    {"__ZANTHEK_isinf\n(d)", "(isinf:_Bool (symbol! c::d:double))"},
    // The hint is dropped; the value is converted to the parameter's type.
    {"__builtin_expect\n(c, 1)", "(typecast:int (symbol! c::c:signed char))"},
    // The declared parameters are counted first.
    {"__ZANTHEK_same_object\n(p)",
     "error: 1: wrong number of arguments: expected 2, but got 1 @2"},
    // Undeclared, only the built-in's own count holds.
    {"__ZANTHEK_isnan\n(d, d)",
     "error: 2: function `c::__ZANTHEK_isnan' is not declared @1\n1: isnan expects one "
     "operand @1"},
    {"__ZANTHEK_POINTER_OBJECT\n()",
     "error: 2: function `c::__ZANTHEK_POINTER_OBJECT' is not declared @1\n1: pointer_object "
     "expects one argument @1"},
  });
}

TEST_F(calls_testt, every_built_in_has_its_expression_and_its_count)
{
  // Called without a declaration, so that only the built-in's own count
  // holds and the arguments stay as they are; the result, then the error
  // for three arguments.
  struct rowt
  {
    const char *name;
    const char *arguments;
    const char *result;
    const char *count_error;
  } rows[] = {
    {"__ZANTHEK_same_object", "p, p",
     "(same-object:_Bool (symbol! c::p:int *) (symbol! c::p:int *))",
     "same_object expects two operands"},
    {"__ZANTHEK_buffer_size", "p", "(buffer_size:unsigned int (symbol! c::p:int *))",
     "buffer_size expects one operand"},
    {"__ZANTHEK_is_zero_string", "p", "(is_zero_string!:_Bool (symbol! c::p:int *))",
     "is_zero_string expects one operand"},
    {"__ZANTHEK_zero_string_length", "p",
     "(zero_string_length!:unsigned int (symbol! c::p:int *))",
     "zero_string_length expects one operand"},
    {"__ZANTHEK_POINTER_OFFSET", "p", "(pointer_offset:int (symbol! c::p:int *))",
     "pointer_offset expects one argument"},
    {"__ZANTHEK_POINTER_OBJECT", "p", "(pointer_object:int (symbol! c::p:int *))",
     "pointer_object expects one argument"},
    {"__ZANTHEK_isnan", "d", "(isnan:_Bool (symbol! c::d:double))", "isnan expects one operand"},
    {"__ZANTHEK_isfinite", "d", "(isfinite:_Bool (symbol! c::d:double))",
     "isfinite expects one operand"},
    {"__ZANTHEK_abs", "i", "(abs:int (symbol! c::i:int))", "abs-functions expect one operand"},
    {"__ZANTHEK_labs", "i", "(abs:int (symbol! c::i:int))", "abs-functions expect one operand"},
    {"__ZANTHEK_fabs", "d", "(abs:int (symbol! c::d:double))", "abs-functions expect one operand"},
    {"__ZANTHEK_fabsf", "d", "(abs:int (symbol! c::d:double))",
     "abs-functions expect one operand"},
    {"__ZANTHEK_fabsl", "d", "(abs:int (symbol! c::d:double))",
     "abs-functions expect one operand"},
    {"__ZANTHEK_isinf", "d", "(isinf:_Bool (symbol! c::d:double))", "isinf expects one operand"},
    {"__ZANTHEK_isnormal", "d", "(isnormal:_Bool (symbol! c::d:double))",
     "isnormal expects one operand"},
    {"__ZANTHEK_sign", "d", "(sign:_Bool (symbol! c::d:double))", "sign expects one operand"},
    {"__builtin_expect", "c, 1", "(symbol! c::c:signed char)",
     "__builtin_expect expects two arguments"},
  };

  for(const rowt &row : rows)
  {
    const std::string name = row.name;
    // Declared by the prelude in the fixture; undeclared here.
    context.symbols.erase("c::" + name);
    const std::string warning = "2: function `c::" + name + "' is not declared @1";
    exprt e;
    EXPECT_EQ(check(name + "(" + row.arguments + ")", e), warning) << name;
    EXPECT_EQ(tree(e), row.result) << name;
    EXPECT_EQ(check(name + "(i, i, i)", e), warning + "\n1: " + row.count_error + " @1") << name;
  }
}

namespace
{
// A whole translation unit checked for real, except initial values, which
// are only converted to their declared types.
class unit_checkert : public ansi_c_typecheckt
{
public:
  using ansi_c_typecheckt::ansi_c_typecheckt;

  void do_initializer(symbolt &symbol) override
  {
    if(symbol.value.is_nil())
      return;
    typecheck_expr(symbol.value);
    implicit_typecast(symbol.value, symbol.type);
  }
};
}

TEST_F(calls_testt, calls_in_a_translation_unit)
{
  const std::string text = "int __builtin_expect(int, int);\n"
                           "static int twice(int x) { return 2 * x; }\n"
                           "int main(int argc, char **argv)\n"
                           "{\n"
                           "  int r;\n"
                           "  r = twice(argc);\n"
                           "  later(argv[0]);\n"
                           "  later(r);\n"
                           "  return __builtin_expect(r, 0);\n"
                           "}\n";
  ansi_c_parse_treet unit;
  ASSERT_FALSE(ansi_c_parse_file(text, "main.c", handler, unit));
  ASSERT_FALSE(ansi_c_convert(unit, "m", handler));
  unit.declarations.remove_if(
    [](const exprt &d) { return d.find("#location").get("file") == "<built-in>"; });

  contextt table;
  handler.messages.clear();
  unit_checkert checker(unit, table, "m", handler);
  EXPECT_FALSE(checker.typecheck_main());
  ASSERT_EQ(handler.texts(), std::vector<std::string>{"2: function `c::later' is not declared"});
  EXPECT_EQ(handler.messages[0].location.get("line"), "7");

  const namespacet table_ns(table);
  // Every call in the body, in order: the file-local function under its
  // new name; the hint around the returned value is gone.
  std::string calls;
  std::function<void(const exprt &)> collect = [&](const exprt &e) {
    if(e.id() == "code" && e.get("statement") == "function_call")
      calls += e.op1().get("identifier").as_string() + " ";
    if(e.id() == "sideeffect" && e.get("statement") == "function_call")
      calls += "expression " + e.op0().get("identifier").as_string() + " ";
    forall_operands(it, e)
      collect(*it);
  };
  collect(table_ns.lookup("c::main").value);
  EXPECT_EQ(calls, "c::m::twice c::later c::later ");
  EXPECT_TRUE(table_ns.lookup("c::later").type.get_bool("#incomplete"));
  EXPECT_EQ(table_ns.lookup("c::argc'").type, int_type());
  EXPECT_EQ(table_ns.lookup("c::argv'").type.id(), "array");
}
