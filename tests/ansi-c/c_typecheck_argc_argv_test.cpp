/*
 * Checks which symbols the parameters of main leave in the symbol table: a count and an argument
 * vector, and for a third parameter an environment size and vector. A small checker puts
 * add_argc_argv in place of the whole check, so typecheck_main supplies the error handling around
 * that one step. The fixture's run starts from an empty table each time and flattens messages and
 * symbols into text that the tests compare as a whole; the size expressions are compared as trees
 * in a test of their own.
 */
#include <ansi-c/ansi_c_typecheck.h>

#include "c_expression_test_util.h"

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/expr_util.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Runs add_argc_argv for a main of the given parameter types inside the
// error handling of a whole check.
class argc_argv_checkert : public ansi_c_typecheckt
{
public:
  argc_argv_checkert(ansi_c_parse_treet &_parse_tree, contextt &_context,
                     message_handlert &handler)
    : ansi_c_typecheckt(_parse_tree, _context, "m", handler)
  {
  }

  // Needs its name and type set before typecheck_main runs; refusals are reported at its location,
  // hence the @4 in the expected texts.
  symbolt main_symbol;

  void typecheck() override { add_argc_argv(main_symbol); }
};

class argc_argv_testt : public c_expression_testt
{
protected:
  ansi_c_parse_treet parse_tree;

  // The messages ("level: text @line"), then per added symbol, in the order
  // of `names`: "name base_name: C type [static] [lvalue]".
  std::string run(const std::vector<typet> &parameters)
  {
    contextt table;
    argc_argv_checkert checker(parse_tree, table, handler);
    checker.main_symbol.name = "c::main";
    checker.main_symbol.type = code_type(int_type(), parameters);
    checker.main_symbol.location.set("line", "4");
    // The handler outlives a single run, so messages of an earlier one would otherwise lead the
    // text.
    handler.messages.clear();
    checker.typecheck_main();

    std::string text;
    for(const recording_handlert::messaget &m : handler.messages)
      text += std::to_string(m.level) + ": " + m.text + " @" +
              m.location.get("line").as_string() + "\n";
    namespacet table_ns(table);
    // The apostrophe cannot occur in a C identifier, so these names cannot clash with a variable
    // of the program.
    for(const char *name : {"c::argc'", "c::argv'", "c::envp_size'", "c::envp'"})
    {
      const auto it = table.symbols.find(name);
      if(it == table.symbols.end())
        continue;
      const symbolt &s = it->second;
      // The line also ends in mode and module, such as C/m, and says " valued" if the symbol has a
      // value.
      text += s.name.as_string() + " " + s.base_name.as_string() + ": " +
              type2c(s.type, table_ns) + (s.static_lifetime ? " static" : "") +
              (s.lvalue ? " lvalue" : "") + " " + s.mode.as_string() + "/" +
              s.module.as_string() + (s.value.is_nil() ? "" : " valued") + "\n";
    }
    return text;
  }
};
}

TEST_F(argc_argv_testt, main_parameters_become_symbols)
{
  const typet char_ptr = pointer_to(char_type());
  const typet char_ptr_ptr = pointer_to(char_ptr);

  EXPECT_EQ(run({}), "");
  EXPECT_EQ(run({int_type(), char_ptr_ptr}),
            "c::argc' argc: int static lvalue C/m\n"
            "c::argv' argv: signed char * [argc + 1] static lvalue C/m\n");
  EXPECT_EQ(run({uint_type(), char_ptr_ptr}),
            "c::argc' argc: unsigned int static lvalue C/m\n"
            "c::argv' argv: signed char * [argc + 1] static lvalue C/m\n");
  // The environment has no count among main's parameters, so its size is a symbol of its own, and
  // the vector has exactly that many elements where argv has one more than argc.
  EXPECT_EQ(run({int_type(), char_ptr_ptr, char_ptr_ptr}),
            "c::argc' argc: int static lvalue C/m\n"
            "c::argv' argv: signed char * [argc + 1] static lvalue C/m\n"
            "c::envp_size' envp_size: int static C/m\n"
            "c::envp' envp: signed char * [envp_size] static C/m\n");
}

TEST_F(argc_argv_testt, the_vector_sizes_refer_to_the_count_symbols)
{
  const typet char_ptr_ptr = pointer_to(pointer_to(char_type()));
  contextt table;
  // An argc' already there is the one the size refers to.
  symbolt earlier;
  earlier.name = "c::argc'";
  // Unsigned where main's parameter is int, so the unsigned sum expected below shows that the size
  // was built from this symbol.
  earlier.type = uint_type();
  table.add(earlier);

  argc_argv_checkert checker(parse_tree, table, handler);
  checker.main_symbol.name = "c::main";
  checker.main_symbol.type = code_type(int_type(), {int_type(), char_ptr_ptr, char_ptr_ptr});
  EXPECT_FALSE(checker.typecheck_main());

  const namespacet table_ns(table);
  const typet &argv = table_ns.lookup("c::argv'").type;
  ASSERT_EQ(argv.id(), "array");
  EXPECT_EQ(argv.subtype(), pointer_to(char_type()));
  exprt plus("+", uint_type());
  plus.copy_to_operands(symbol_expr(table_ns.lookup("c::argc'")), from_integer(1, uint_type()));
  EXPECT_EQ(static_cast<const exprt &>(argv.find("size")), plus);

  const typet &envp = table_ns.lookup("c::envp'").type;
  ASSERT_EQ(envp.id(), "array");
  EXPECT_EQ(static_cast<const exprt &>(envp.find("size")),
            symbol_expr(table_ns.lookup("c::envp_size'")));
  EXPECT_EQ(table_ns.lookup("c::envp_size'").type, int_type());
}

TEST_F(argc_argv_testt, unusable_parameters_are_refused)
{
  const typet char_ptr = pointer_to(char_type());
  const typet char_ptr_ptr = pointer_to(char_ptr);
  // The number of parameters is checked first, so no symbol is entered.
  EXPECT_EQ(run({int_type(), char_ptr_ptr, char_ptr_ptr, char_ptr_ptr}),
            "1: main expected to have at most three arguments @4\n");
  // An old-style main(c) gets the count alone.
  EXPECT_EQ(run({int_type()}), "c::argc' argc: int static lvalue C/m\n");
  EXPECT_EQ(run({double_type(), char_ptr_ptr}),
            "1: argc argument expected to be integer type, but got `double' @4\n");
  // The parameters are handled in order, so argc is already in the table when argv is refused, and
  // it stays there. A bad argc, as above, leaves nothing.
  EXPECT_EQ(run({int_type(), char_ptr}),
            "1: argv argument expected to be pointer-to-pointer type, but got `signed char *' "
            "@4\nc::argc' argc: int static lvalue C/m\n");
  // The length of the environment is entered before its vector is refused.
  EXPECT_EQ(run({int_type(), char_ptr_ptr, int_type()}),
            "1: envp argument expected to be pointer type, but got `int' @4\n"
            "c::argc' argc: int static lvalue C/m\n"
            "c::argv' argv: signed char * [argc + 1] static lvalue C/m\n"
            "c::envp_size' envp_size: int static C/m\n");
}
