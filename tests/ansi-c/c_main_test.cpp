// The finalisation of a linked program on hand-built symbol tables: extern
// arrays that nobody defines, and the entry function "main" with the
// initialisation of static objects and the arguments of the entry.
#include <ansi-c/c_final.h>
#include <ansi-c/c_main.h>

#include "expr2c_test_util.h"
#include "recording_handler.h"

#include <util/std_code.h>

#include <string>
#include <vector>

namespace
{
typet symbol_type(const char *identifier)
{
  typet t("symbol");
  t.set("identifier", identifier);
  return t;
}

// The return type is int for each function built here; tests vary only the parameters.
typet code_type(const std::vector<typet> &parameters)
{
  typet t("code");
  t.add("return_type") = int_type();
  irept &arguments = t.add("arguments");
  for(const typet &parameter : parameters)
    arguments.get_sub().push_back(exprt("argument", parameter));
  return t;
}

// Tests fill the inherited context with symbols, run the finalisation on it and inspect the
// symbols it changed or added. The entry function is chosen through the global config, so that is
// saved with the fixture and restored after each test.
class finalisation_testt : public printer_testt
{
protected:
  recording_handlert handler;
  configt saved_config = config;

  void TearDown() override { config = saved_config; }

  // Returns the symbol as stored in the table, so callers can set further flags or a location on
  // it in place.
  symbolt &add(const char *name, const typet &type,
               const exprt &value = static_cast<const exprt &>(get_nil_irep()))
  {
    symbolt s;
    s.name = name;
    const std::string text = name;
    // Keeps what follows the last colon, so "c::m1::h" gives "h". A name without a colon is kept
    // whole, since npos + 1 is 0.
    s.base_name = text.substr(text.rfind(':') + 1);
    s.mode = "C";
    s.type = type;
    s.value = value;
    // A default line that differs from those set by single tests, so a check can tell whose
    // location was used.
    s.location.set("line", "3");
    symbolt *stored;
    context.move(s, stored);
    return *stored;
  }

  symbolt &add_variable(const char *name, const typet &type, const exprt &value)
  {
    symbolt &s = add(name, type, value);
    // Static lifetime is what makes the initialisation consider a variable at all.
    s.static_lifetime = true;
    s.lvalue = true;
    return s;
  }

  // The prelude's initialisation function and the entry's argument
  // symbols, as the checker makes them.
  void add_program(const std::vector<typet> &main_parameters)
  {
    // Starts as an empty block, so whatever is found in it later was put there by the
    // finalisation.
    add("c::__ZANTHEK_initialize", code_type({}), codet("block"));
    // This variable and the next have values and static lifetime, yet must not be assigned by the
    // initialisation function; the tests expect only the program's own variables there.
    add_variable("c::__ZANTHEK_architecture_int_width", int_type(), int_constant(32));
    add_variable("c::__ZANTHEK_constant_infinity_uint", uint_type(), int_constant(0, uint_type()));
    // The argument symbols have no value, so they get no assignment either.
    add_variable("c::argc'", int_type(), static_cast<const exprt &>(get_nil_irep()));
    add_variable("c::argv'", array_of_pointers(), static_cast<const exprt &>(get_nil_irep()));
    add_variable("c::envp'", array_of_pointers(), static_cast<const exprt &>(get_nil_irep()));
    add_variable("c::envp_size'", uint_type(), static_cast<const exprt &>(get_nil_irep()));
    add("c::main", code_type(main_parameters), codet("block")).location.set("line", "7");
  }

  static typet char_pointer() { return pointer_to(char_type()); }

  static typet array_of_pointers()
  {
    typet t("array");
    t.subtype() = char_pointer();
    static_cast<exprt &>(t.add("size")) = sym("c::argc'");
    return t;
  }

  // The name must be in the table.
  const exprt &body(const char *name) { return context.symbols.find(name)->second.value; }

  // The statements of a block as C, one per entry, without the
  // printer's indentation and end of statement.
  std::vector<std::string> statements(const exprt &block)
  {
    std::vector<std::string> result;
    for(const exprt &statement : block.operands())
    {
      std::string text = c(statement);
      text.erase(0, text.find_first_not_of(' '));
      // Strips line ends and semicolons in whatever order they occur, so "x = 5;" followed by a
      // line end becomes "x = 5".
      while(!text.empty() && (text.back() == '\n' || text.back() == ';'))
        text.pop_back();
      result.push_back(text);
    }
    return result;
  }
};
}

TEST_F(finalisation_testt, extern_arrays_never_defined_become_infinite)
{
  typet incomplete("incomplete_array");
  incomplete.subtype() = int_type();
  typet sized("array");
  sized.subtype() = int_type();
  static_cast<exprt &>(sized.add("size")) = int_constant(4);

  // a: the one that qualifies; the others differ in one property each.
  const struct
  {
    const char *name;
    bool is_extern;
    const char *mode;
    const typet &type;
    bool qualifies;
  } cases[] = {
    {"c::a", true, "C", incomplete, true},
    {"c::sized", true, "C", sized, false},
    {"c::not_extern", false, "C", incomplete, false},
    {"c::other_mode", true, "Java", incomplete, false},
  };
  for(const auto &c : cases)
  {
    // Mirrors the checker's layout, where an array object refers to a type symbol named after it,
    // as c::a does to c::a$type.
    const std::string type_name = std::string(c.name) + "$type";
    symbolt &type_symbol = add(type_name.c_str(), c.type);
    type_symbol.is_type = true;
    symbolt &object = add(c.name, symbol_type(type_name.c_str()));
    object.is_extern = c.is_extern;
    object.mode = c.mode;
  }
  context.symbols.find("c::a")->second.pretty_name = "a";

  // An undefined extern array is only warned about, so the result is still false.
  EXPECT_FALSE(c_final(context, handler));

  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 2u);
  EXPECT_EQ(handler.messages[0].text,
            "symbol `a' is declared extern but never defined. The object will be modeled as "
            "an array of infinite size.");
  EXPECT_EQ(handler.messages[0].location.get("line"), "3");

  for(const auto &c : cases)
  {
    const typet &type = context.symbols.find(std::string(c.name) + "$type")->second.type;
    if(c.qualifies)
    {
      EXPECT_EQ(type.id(), "array");
      EXPECT_EQ(type.subtype(), int_type());
      // The size becomes the bare "infinity" node in place of a number.
      EXPECT_EQ(type.find("size"), irept("infinity"));
    }
    else
      EXPECT_EQ(type, c.type) << c.name;
    // Only the type symbol is rewritten; the object goes on referring to it by name.
    EXPECT_EQ(context.symbols.find(c.name)->second.type,
              symbol_type((std::string(c.name) + "$type").c_str()));
  }

  // Without a pretty name the warning names the symbol in full.
  handler.messages.clear();
  // The first run has made the type infinite, so it must be incomplete again to qualify a second
  // time.
  context.symbols.find("c::a$type")->second.type = incomplete;
  context.symbols.find("c::a")->second.pretty_name = irep_idt();
  EXPECT_FALSE(add_external_objects(context, handler));
  ASSERT_EQ(handler.messages.size(), 1u);
  // The quoted name with the word before it is 13 characters long.
  EXPECT_EQ(handler.messages[0].text.substr(0, 13), "symbol `c::a'");
}

TEST_F(finalisation_testt, main_with_argc_and_argv_initialises_then_calls_the_entry)
{
  add_program({int_type(), pointer_to(char_pointer())});
  add_variable("c::x", int_type(), int_constant(5)).location.set("line", "2");

  EXPECT_FALSE(c_main(context, "c::", "c::main", handler));
  EXPECT_TRUE(handler.messages.empty());

  // Of all the static variables in the table, only c::x has a value to be assigned here.
  EXPECT_EQ(statements(body("c::__ZANTHEK_initialize")),
            (std::vector<std::string>{"x = 5"}));
  EXPECT_EQ(body("c::__ZANTHEK_initialize").location().get("line"), "7");
  EXPECT_EQ(body("c::__ZANTHEK_initialize").op0().location().get("line"), "2");

  const symbolt &main = context.symbols.find("main")->second;
  EXPECT_EQ(main.type.id(), "code");
  // The entry function returns nothing and takes no parameters, whatever the signature of c::main.
  EXPECT_EQ(main.type.find("return_type"), typet("empty"));
  EXPECT_TRUE(main.type.find("arguments").is_nil());

  // The order matters: static objects are set first, then the range of argc' is fixed before it
  // serves as an index, and the call comes last.
  EXPECT_EQ(statements(main.value),
            (std::vector<std::string>{
              "__ZANTHEK_initialize()",
              "assume(argc' >= 1)",
              "assume(argc' <= 268435456)",
              "argv'[argc'] = NULL",
              "main(argc', &argv'[0])",
            }));

  // The two calls carry the entry's location, the argument statements none;
  // the argv index is unchecked.
  const exprt &block = main.value;
  EXPECT_EQ(block.operands()[0].location().get("line"), "7");
  EXPECT_EQ(block.operands()[4].location().get("line"), "7");
  for(std::size_t i = 1; i < 4; i++)
    EXPECT_TRUE(block.operands()[i].find("#location").is_nil()) << i;
  // The first operand of the assignment is the element argv'[argc'].
  EXPECT_EQ(block.operands()[3].op0().get("bounds_check"), "0");
  // The third operand of a call holds its arguments, so this is &argv'[0], which must have the
  // type of the parameter.
  EXPECT_EQ(block.operands()[4].op2().op1().type(), pointer_to(char_pointer()));

  // Once is all: a second main is refused and the table keeps the first.
  const exprt first = main.value;
  EXPECT_TRUE(c_main(context, "c::", "c::main", handler));
  EXPECT_EQ(handler.texts(),
            std::vector<std::string>{"1: main already defined by another language module"});
  EXPECT_EQ(context.symbols.find("main")->second.value, first);
}

TEST_F(finalisation_testt, main_with_envp_bounds_its_size_and_passes_it)
{
  add_program({int_type(), pointer_to(char_pointer()), pointer_to(char_pointer())});

  EXPECT_FALSE(c_main(context, "c::", "c::main", handler));
  const exprt &block = context.symbols.find("main")->second.value;
  // The third parameter adds two assumptions and one argument. The terminator of argv' is
  // assigned, whereas that of envp' is only assumed, and the bound on envp_size' comes before its
  // use as an index.
  EXPECT_EQ(statements(block), (std::vector<std::string>{
                                 "__ZANTHEK_initialize()",
                                 "assume(argc' >= 1)",
                                 "assume(argc' <= 268435456)",
                                 "assume(envp_size' <= 4294967294)",
                                 "argv'[argc'] = NULL",
                                 "assume(envp'[envp_size'] == NULL)",
                                 "main(argc', &argv'[0], &envp'[0])",
                               }));
  // Only the argv element of the call is unchecked.
  const exprt &call = block.operands()[6];
  // Goes from the second argument through the address operator to the index expression.
  EXPECT_EQ(call.op2().op1().op0().get("bounds_check"), "0");
  EXPECT_TRUE(call.op2().operands()[2].op0().find("bounds_check").is_nil());
}

TEST_F(finalisation_testt, a_configured_entry_gets_nondeterministic_arguments)
{
  add_program({});
  // The two parameters differ in type, so arguments in the wrong order would be noticed.
  add("c::f", code_type({int_type(), char_type()}), codet("block"));
  add_variable("c::g", int_type(), int_constant(0));
  // Both functions have the base name h, which is how the entry is looked up.
  add("c::h", code_type({}), codet("block"));
  add("c::m1::h", code_type({}), codet("block"));

  // The configured name takes precedence over the c::main passed in, although that function exists
  // and has a body.
  config.entry_function = "f";
  EXPECT_FALSE(c_main(context, "c::", "c::main", handler));
  const exprt &block = context.symbols.find("main")->second.value;
  // Only the initialisation and the call remain, as an entry other than main gets no assumptions
  // about argc' or argv'.
  ASSERT_EQ(block.operands().size(), 2u);
  const code_function_callt &call = to_code_function_call(to_code(block.operands()[1]));
  EXPECT_EQ(call.function().get("identifier"), "c::f");
  ASSERT_EQ(call.arguments().size(), 2u);
  const typet types[] = {int_type(), char_type()};
  for(std::size_t i = 0; i < 2; i++)
  {
    // Each argument is a nondeterministic choice of the parameter's type, so the program is
    // checked for any value.
    EXPECT_EQ(call.arguments()[i].id(), "sideeffect");
    EXPECT_EQ(call.arguments()[i].get("statement"), "nondet");
    EXPECT_EQ(call.arguments()[i].type(), types[i]);
  }

  // A variable is no entry; two functions of one base name are ambiguous.
  const struct
  {
    const char *entry, *text;
  } failures[] = {
    {"g", "1: main symbol `g' not found"},
    {"nothing", "1: main symbol `nothing' not found"},
    {"h", "1: main symbol `h' is ambiguous"},
  };
  // The table already holds "main" from the successful call above. That these texts appear, and
  // not the one about a second main, shows that the entry is looked up first.
  for(const auto &f : failures)
  {
    handler.messages.clear();
    config.entry_function = f.entry;
    EXPECT_TRUE(c_main(context, "c::", "c::main", handler)) << f.entry;
    EXPECT_EQ(handler.texts(), std::vector<std::string>{f.text});
  }
}

TEST_F(finalisation_testt, without_an_entry_body_nothing_changes)
{
  // Covers a program with no main at all and one that merely declares it.
  for(bool declared : {false, true})
  {
    context = contextt();
    add("c::__ZANTHEK_initialize", code_type({}), codet("block"));
    add_variable("c::x", int_type(), int_constant(1));
    if(declared)
      add("c::main", code_type({}));
    // A copy of the whole table, to compare the initialisation function with afterwards.
    const contextt before = context;

    EXPECT_FALSE(c_main(context, "c::", "c::main", handler));
    EXPECT_TRUE(handler.messages.empty());
    EXPECT_EQ(context.symbols.count("main"), 0u);
    // Even c::x, static and with a value, gets no assignment when there is no entry to run.
    EXPECT_EQ(body("c::__ZANTHEK_initialize"), before.symbols.find("c::__ZANTHEK_initialize")->second.value);
  }
}

TEST_F(finalisation_testt, static_initialisation_in_table_order_then_initialization_functions)
{
  add("c::__ZANTHEK_initialize", code_type({}), codet("block"));
  // This variable and the next must be left out, like those of the prelude in add_program.
  add_variable("c::__ZANTHEK_architecture_endianess", int_type(), int_constant(1));
  add_variable("c::__ZANTHEK_constant_infinity_uint", uint_type(), int_constant(0, uint_type()));
  const char *names[] = {"c::a", "c::b", "c::c", "c::d"};
  for(const char *name : names)
    add_variable(name, int_type(), int_constant(1));
  // Without a value there is nothing to assign, so this name must not appear.
  add_variable("c::no_value", int_type(), static_cast<const exprt &>(get_nil_irep()));
  add("c::local", int_type(), int_constant(9)); // not static
  typet init_type = code_type({});
  // The attribute on the function's type is what gets it called; its name plays no part.
  init_type.set("initialization", "1");
  add("c::setup", init_type, codet("block"));

  locationt where;
  where.set("line", "11");
  static_lifetime_init(context, where);

  std::vector<std::string> expected;
  // The expected order is read from the table itself, since the walk order is not fixed by the
  // order of insertion. Dropping the 3 characters of "c::" gives the printed form, so c::a becomes
  // "a = 1".
  for(const auto &entry : context.symbols)
    for(const char *name : names)
      if(entry.first == name)
        expected.push_back(std::string(name).substr(3) + " = 1");
  // Calls come after the assignments, so that such a function finds the static objects already
  // set.
  expected.push_back("setup()");
  EXPECT_EQ(statements(body("c::__ZANTHEK_initialize")), expected);
  EXPECT_EQ(body("c::__ZANTHEK_initialize").operands().back().location().get("line"), "11");
}
