// The records and expression builders of the string abstraction, over a
// small symbol table of char buffers and pointers.
#include <goto-programs/string_abstraction.h>

#include "pass_test_util.h"

#include <ansi-c/expr2c.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every test starts from the symbol table that SetUp fills. The static helpers make expression
// trees by hand, var() makes symbol expressions from the table, and c() turns results into text
// for comparison. A string_abstractiont made by a test works on this same context, so the symbols
// it creates appear beside the program's own and can be looked up or counted.
class string_builderst : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // config is global and set_32 changes it, so TearDown puts this copy back; otherwise the tests
    // that run later would see the changed settings. The change comes before the first type is
    // built below.
    saved = config;
    config.ansi_c.set_32();
    // The last argument decides how the abstraction is initialised: the records for the static
    // c::g and c::s get assignments in the initialisation program, while those for buf, m and p
    // are noted as local abstractions.
    add("c::g", "g", array(char_type(), 10), true);
    add("main::1::buf", "buf", array(char_type(), 10), false);
    add("main::1::m", "m", array(array(char_type(), 8), 4), false);
    add("main::1::p", "p", gen_pointer_type(char_type()), false);
    add("main::1::v", "v", gen_pointer_type(int_type()), false);
    add("main::1::i", "i", int_type(), false);
    add("main::1::pa", "pa", gen_pointer_type(array(char_type(), 10)), false);

    // One array member and one pointer member, so that member expressions can be given to both
    // build_symbol_buffer and build_symbol_ptr.
    struct_union_typet record;
    record.id("struct");
    record.components().push_back(struct_union_typet::componentt("c", array(char_type(), 6)));
    record.components().push_back(
      struct_union_typet::componentt("q", gen_pointer_type(char_type())));
    add("c::s", "s", record, true);
  }
  void TearDown() override { config = saved; }

  static typet array(const typet &subtype, int size)
  {
    typet t("array");
    t.subtype() = subtype;
    // The size is an int constant, which is why the expected records show it cast, as in (unsigned
    // int)10.
    t.add("size") = from_integer(size, int_type());
    return t;
  }

  void add(const std::string &name, const std::string &base, const typet &type, bool is_static)
  {
    symbolt s;
    s.name = name;
    s.base_name = base;
    s.pretty_name = base;
    s.module = "main";
    s.mode = "C";
    s.type = type;
    s.lvalue = true;
    s.static_lifetime = is_static;
    context.add(s);
  }

  // The type is taken from the table, so the expression always agrees with its symbol. The name
  // must be the full identifier, such as main::1::buf, and must have been added before.
  exprt var(const std::string &name) const
  {
    const symbolt &s = namespacet(context).lookup(name);
    return symbol_exprt(s.name, s.type);
  }

  // The result has the subtype of the array, so indexing main::1::m gives a char[8] that is itself
  // a buffer, while indexing main::1::buf gives a single char.
  static exprt element(const exprt &array, const exprt &index)
  {
    exprt e("index", array.type().subtype());
    e.copy_to_operands(array, index);
    return e;
  }

  // The type is not looked up in the struct; the caller must pass the one the component was
  // declared with.
  static exprt member_of(const exprt &object, const std::string &name, const typet &type)
  {
    exprt e("member", type);
    e.copy_to_operands(object);
    e.set("component_name", name);
    return e;
  }

  // The result takes the type of the first operand, so the order matters for pointer arithmetic: p
  // + 3 must have p first to stay a pointer.
  static exprt sum(const char *id, const exprt &a, const exprt &b)
  {
    exprt e(id, a.type());
    e.copy_to_operands(a, b);
    return e;
  }

  // (char *)e
  static exprt cast(const exprt &e)
  {
    // make_typecast changes the expression in place, hence the copy.
    exprt result = e;
    result.make_typecast(gen_pointer_type(char_type()));
    return result;
  }

  // The operand's type must have a subtype. For main::1::pa the result is a char[10], which
  // element() can then index.
  static exprt deref(const exprt &pointer)
  {
    exprt e("dereference", pointer.type().subtype());
    e.copy_to_operands(pointer);
    return e;
  }

  // Builds &"text"[0], the form of a literal used as a char pointer. The array type gets no size,
  // so the text is all that tells the length.
  static exprt literal(const std::string &text)
  {
    typet t("array");
    t.subtype() = char_type();
    exprt constant("string-constant", t);
    constant.set("value", text);
    return gen_address_of(element(constant, gen_zero(uint_type())));
  }

  // Gives nil a text of its own, so that a refused build can sit in the same table as the others.
  // Symbols print by base name: main::1::buf#str comes out as buf#str.
  std::string c(const exprt &e) const
  {
    return e.is_nil() ? "nil" : expr2c(e, namespacet(context));
  }

  configt saved;
  contextt context;
  pass_test::recording_handlert handler;
};

TEST_F(string_builderst, buffers_pointers_and_constants)
{
  // One abstraction serves all the cases, so they also share its symbols: "abc" and "xyz" both
  // have length 3 and yield the same record.
  string_abstractiont abstraction(context, handler);
  const exprt three = from_integer(3, int_type());

  struct caset
  {
    std::string what;
    exprt result;
    std::string text;
  };
  // The explicit length 5 keeps the characters after the inner zero; a plain C string would end
  // there. Only the two characters before the zero count, hence str_2. The bool passed to build
  // tells whether the result is written to: the integer cast gives NULL when read and NULL-object
  // when written. For p + 3 the built pointer is just p#str; the offset shows up again when a
  // length is asked for, as the subtracted POINTER_OFFSET(p + 3).
  const std::vector<caset> cases = {
    {"constant", abstraction.build_symbol_constant("abc"), "string_constant_str_3"},
    {"same length", abstraction.build_symbol_constant("xyz"), "string_constant_str_3"},
    {"empty", abstraction.build_symbol_constant(""), "string_constant_str_0"},
    {"inner zero", abstraction.build_symbol_constant(std::string("ab\0cd", 5)),
     "string_constant_str_2"},
    {"global buffer", abstraction.build_symbol_buffer(var("c::g")), "g#str"},
    {"local buffer", abstraction.build_symbol_buffer(var("main::1::buf")), "buf#str"},
    {"member buffer",
     abstraction.build_symbol_buffer(member_of(var("c::s"), "c", array(char_type(), 6))),
     "s#c#str"},
    {"row of a 2-d array",
     abstraction.build_symbol_buffer(element(var("main::1::m"), var("main::1::i"))),
     "m#str_array[i]"},
    {"not an array", abstraction.build_symbol_buffer(var("main::1::p")), "nil"},
    {"pointer", abstraction.build_symbol_ptr(var("main::1::p")), "p#str"},
    {"member pointer",
     abstraction.build_symbol_ptr(
       member_of(var("c::s"), "q", gen_pointer_type(char_type()))),
     "s#q#str"},
    // what build makes of pointers
    {"p + 3", abstraction.build(sum("+", var("main::1::p"), three), false),
     "p#str"},
    {"&buf[2]",
     abstraction.build(gen_address_of(element(var("main::1::buf"), from_integer(2, int_type()))),
                       false),
     "&buf#str"},
    {"literal", abstraction.build(literal("abc"), false), "&string_constant_str_3"},
    {"cast of an integer", abstraction.build(cast(var("main::1::i")), false), "NULL"},
    {"cast of an integer, written", abstraction.build(cast(var("main::1::i")), true),
     "NULL-object"},
    {"through a pointer",
     abstraction.build(gen_address_of(element(deref(var("main::1::pa")), three)), false), "NULL"},
    {"cast of a pointer", abstraction.build(cast(var("main::1::v")), false), "v#str"},
    // the predicates
    {"length of p + 3",
     abstraction.zero_string_length(sum("+", var("main::1::p"), three), false,
                                    locationt()),
     "p#str->length - POINTER_OFFSET(p + 3)"},
    {"is_zero of buf",
     abstraction.is_zero_string(gen_address_of(element(var("main::1::buf"), three)), false,
                                locationt()),
     "(&buf#str)->is_zero"},
    {"size, even when written",
     abstraction.buffer_size(cast(var("main::1::v")), locationt()),
     "v#str->size - POINTER_OFFSET(v)"},
    {"is_zero of a cast integer", abstraction.is_zero_string(cast(var("main::1::i")), true,
                                                             locationt()),
     "NULL-object"},
  };

  // The name c_ keeps the fixture's c() visible inside the loop.
  for(const auto &c_ : cases)
    EXPECT_EQ(c(c_.result), c_.text) << c_.what;
}

// The symbols made once per identifier, their records, which get an
// initialising assignment (static ones) and which are noted as local.
TEST_F(string_builderst, symbols_records_and_initialisation)
{
  string_abstractiont abstraction(context, handler);
  // Taken before the first build, so that the difference at the end counts exactly the symbols the
  // abstraction added.
  const std::size_t before = context.symbols.size();

  abstraction.build_symbol_constant("abc");
  abstraction.build_symbol_constant("xyz");
  abstraction.build_symbol_constant("");
  abstraction.build_symbol_buffer(var("c::g"));
  abstraction.build_symbol_buffer(var("c::g"));
  abstraction.build_symbol_buffer(var("main::1::buf"));
  // Indexing m makes one array symbol for the whole of m, not one per row. The 8 in its records is
  // the row length.
  abstraction.build_symbol_buffer(element(var("main::1::m"), var("main::1::i")));
  abstraction.build_symbol_ptr(var("main::1::p"));
  abstraction.build_symbol_buffer(member_of(var("c::s"), "c", array(char_type(), 6)));

  // The field type holds only the id of the symbol's type. The module is copied from the program's
  // symbol, and is empty for constants, which have no such symbol.
  struct expectedt
  {
    std::string name;
    std::string type;
    std::string value;
    bool is_static;
    std::string module;
  };
  // array sizes are int constants here: the records cast them
  const std::vector<expectedt> expected = {
    {"string_abstraction::string_constant_str_3", "struct", "nil", true, ""},
    {"string_abstraction::string_constant_str_0", "struct", "nil", true, ""},
    {"c::g#str", "struct", "{ .is_zero=FALSE, .length=(unsigned int)10, .size=(unsigned int)10 }", true, "main"},
    {"main::1::buf#str", "struct", "{ .is_zero=FALSE, .length=(unsigned int)10, .size=(unsigned int)10 }", false, "main"},
    {"main::1::m#str_array", "array",
     "ARRAY_OF({ .is_zero=FALSE, .length=(unsigned int)8, .size=(unsigned int)8 })", false, "main"},
    {"main::1::p#str", "pointer", "nil", false, "main"},
    {"c::s#c#str", "struct", "{ .is_zero=FALSE, .length=(unsigned int)6, .size=(unsigned int)6 }", true, "main"},
  };
  // Nine calls make seven symbols: "xyz" reuses the record of "abc", and the second call for c::g
  // finds the first one's.
  EXPECT_EQ(context.symbols.size(), before + expected.size());

  const namespacet ns(context);
  for(const auto &e : expected)
  {
    const symbolt *symbol;
    // lookup returns true on failure. This has to be an ASSERT, since the checks below dereference
    // the pointer that lookup sets.
    ASSERT_FALSE(ns.lookup(e.name, symbol)) << e.name;
    EXPECT_EQ(symbol->type.id_string(), e.type) << e.name;
    EXPECT_EQ(c(symbol->value), e.value) << e.name;
    EXPECT_EQ(symbol->static_lifetime, e.is_static) << e.name;
    EXPECT_EQ(symbol->module.as_string(), e.module) << e.name;
    EXPECT_TRUE(symbol->is_statevar && symbol->lvalue) << e.name;
    EXPECT_TRUE(symbol->location.is_nil()) << e.name;
  }
  // There is one record per row, so the abstraction's array takes over the outer size of m, here
  // 4.
  EXPECT_EQ(ns.lookup("main::1::m#str_array").type.find("size"),
            ns.lookup("main::1::m").type.find("size"));

  // static ones in the order of creation; a record per constant length
  std::vector<std::string> init;
  // Constants have a nil symbol value and receive their contents only here: "abc" gets length 3
  // and size 4, one more for the terminating zero. Comparing whole vectors also fixes the order
  // and rules out a second assignment for the repeated c::g.
  for(const auto &instruction : abstraction.get_init_program().instructions)
  {
    ASSERT_TRUE(instruction.is_assign());
    init.push_back(c(instruction.code.op0()) + " = " + c(instruction.code.op1()));
  }
  const std::vector<std::string> expected_init = {
    "string_constant_str_3 = { .is_zero=TRUE, .length=3, .size=4 }",
    "string_constant_str_0 = { .is_zero=TRUE, .length=0, .size=1 }",
    "g#str = { .is_zero=FALSE, .length=(unsigned int)10, .size=(unsigned int)10 }",
    "s#c#str = { .is_zero=FALSE, .length=(unsigned int)6, .size=(unsigned int)6 }",
  };
  EXPECT_EQ(init, expected_init);

  // Maps the identifier of each non-static variable to that of its abstraction. For m this is the
  // array symbol, although only an element of it was asked for.
  const std::map<irep_idt, irep_idt> locals = {{"main::1::buf", "main::1::buf#str"},
                                               {"main::1::m", "main::1::m#str_array"},
                                               {"main::1::p", "main::1::p#str"}};
  EXPECT_EQ(abstraction.get_local_abstractions(), locals);
}

TEST_F(string_builderst, macros_and_moved_arithmetic)
{
  string_abstractiont abstraction(context, handler);
  const exprt p = var("main::1::p");
  // n has no entry in the symbol table; the expression is complete without one.
  const exprt n = symbol_exprt("n", uint_type());

  auto macro = [](const char *id, const exprt &pointer, const typet &type) {
    exprt e(id, type);
    e.copy_to_operands(pointer);
    return e;
  };

  // zero_string_length(p) := n  becomes  p#str->length := n + offset
  exprt lhs = macro("zero_string_length", p, uint_type());
  exprt rhs = n;
  ASSERT_TRUE(string_abstractiont::has_string_macros(lhs));
  // Replacement has to come first: it turns the macro into a length minus POINTER_OFFSET(p), which
  // cannot be assigned to. move_lhs_arithmetic then adds the subtracted offset to the right-hand
  // side, leaving a plain member on the left.
  abstraction.replace_string_macros(lhs, true, locationt());
  abstraction.move_lhs_arithmetic(lhs, rhs);
  EXPECT_EQ(c(lhs), "p#str->length");
  EXPECT_EQ(c(rhs), "n + POINTER_OFFSET(p)");

  // only the outer difference moves
  exprt nested = sum("-", sum("-", n, var("main::1::i")), n);
  exprt value = n;
  // (n - i) - n := n becomes n - i := n + n. The inner subtraction stays on the left, so a single
  // call does not reduce nested differences to a plain operand.
  abstraction.move_lhs_arithmetic(nested, value);
  EXPECT_EQ(c(nested), "n - i");
  EXPECT_EQ(c(value), "n + n");

  // macros below other operators; not inside a replaced macro's operand
  exprt guard = sum("and", macro("is_zero_string", p, typet("bool")),
                    predicate_exprt("<", macro("buffer_size", p, uint_type()), n));
  guard.type() = typet("bool");
  // Both macros are found below the "and", one of them a level deeper inside the comparison.
  // is_zero has no offset to correct, while the size is reduced by the pointer's offset.
  abstraction.replace_string_macros(guard, true, locationt());
  EXPECT_EQ(c(guard), "p#str->is_zero && p#str->size - POINTER_OFFSET(p) < n");
  EXPECT_FALSE(string_abstractiont::has_string_macros(guard));

  // A macro without its pointer operand must throw a std::string, not a const char *, since
  // EXPECT_THROW checks the type.
  exprt bad("is_zero_string", typet("bool"));
  EXPECT_THROW(abstraction.replace_string_macros(bad, false, locationt()), std::string);
}

TEST_F(string_builderst, char_types)
{
  symbolt typedef_symbol;
  typedef_symbol.name = "c::tag-mychar";
  // Marks the symbol as a type name, so that the symbol type below can be resolved to char through
  // the table.
  typedef_symbol.is_type = true;
  typedef_symbol.type = char_type();
  context.add(typedef_symbol);

  string_abstractiont abstraction(context, handler);
  typet unsigned_char("unsignedbv");
  unsigned_char.set("width", 8);
  typet symbol_type("symbol");
  symbol_type.set("identifier", "c::tag-mychar");

  EXPECT_TRUE(abstraction.is_char_type(char_type()));
  EXPECT_TRUE(abstraction.is_char_type(unsigned_char));
  EXPECT_TRUE(abstraction.is_char_type(symbol_type));
  EXPECT_FALSE(abstraction.is_char_type(int_type()));
  EXPECT_FALSE(abstraction.is_char_type(typet("bool")));
  EXPECT_FALSE(abstraction.is_char_type(gen_pointer_type(char_type())));
  // A width of 8 alone is not enough: the enumeration has the same width as unsigned_char but a
  // different type id.
  typet enumeration("c_enum");
  enumeration.set("width", 8);
  EXPECT_FALSE(abstraction.is_char_type(enumeration));
}
// Calls whose function or arguments do not fit, and trees of a malformed
// goto binary: thrown texts, never a stop of the program.
TEST_F(string_builderst, refused_calls_and_malformed_trees)
{
  code_typet type;
  type.id("code");
  // This parameter has no identifier, so there is nothing to name an abstract argument after; its
  // position still uses up one actual argument.
  code_typet::argumentt unnamed(gen_pointer_type(char_type()));
  code_typet::argumentt x(gen_pointer_type(char_type()));
  x.set_identifier("c::f::x");
  type.arguments().push_back(unnamed);
  type.arguments().push_back(x);
  symbolt f;
  f.name = "c::f";
  f.base_name = "f";
  f.mode = "C";
  f.type = type;
  context.add(f);
  add("c::f::x", "x", gen_pointer_type(char_type()), false);

  auto call_program = [&](const std::string &function, std::vector<exprt> arguments) {
    goto_programt program;
    goto_programt::targett it = program.add_instruction(FUNCTION_CALL);
    code_function_callt call;
    call.function() = symbol_exprt(function, type);
    call.arguments() = arguments;
    it->code = call;
    it->location.set_line(7);
    return program;
  };
  // Runs a fresh abstraction over the program, changing it in place, and returns the thrown text,
  // or an empty string if nothing was thrown. Both kinds of text need a handler; an exception of
  // another type would escape and fail the test. The location is filled in only for a const char
  // *, and must be copied here because the abstraction ends with this call.
  auto thrown = [&](goto_programt &program, locationt *location = nullptr) -> std::string {
    string_abstractiont abstraction(context, handler);
    try
    {
      abstraction(program);
    }
    catch(const char *text)
    {
      if(location != nullptr)
        *location = abstraction.saved_location;
      return text;
    }
    catch(const std::string &text)
    {
      return text;
    }
    return "";
  };

  const exprt p = var("main::1::p");

  // the unnamed parameter pairs with p and adds nothing; x pairs with q
  goto_programt paired = call_program("c::f", {p, p, p});
  // Three arguments for two parameters: the surplus one is accepted.
  EXPECT_EQ(thrown(paired), "");
  // The single assignment before the call passes the abstraction of the second argument in x#str.
  EXPECT_EQ(pass_test::shape(paired), "A C");
  EXPECT_EQ(c(paired.instructions.front().code.op0()), "x#str");

  goto_programt short_call = call_program("c::f", {p});
  locationt location;
  // One argument for two parameters. The unnamed parameter takes it, and none is left for x.
  EXPECT_EQ(thrown(short_call, &location), "function call: not enough arguments");
  EXPECT_EQ(location.get_line(), "7");

  goto_programt unknown = call_program("c::nowhere", {p});
  EXPECT_EQ(thrown(unknown), "invalid function call");

  // trees of the wrong shape
  goto_programt assignment;
  // An assignment with neither side, so reading its operands without a check would go past the
  // end.
  assignment.add_instruction(ASSIGN)->code = codet("assign");
  EXPECT_EQ(thrown(assignment), "string abstraction: malformed instruction: "
                                "code.get_statement()==\"assign\" && code.operands().size()==2");

  goto_programt guard;
  exprt macro("is_zero_string", typet("bool"));
  // The same operand-less macro as in the macro test, but reached through a whole program, as the
  // guard of an assertion.
  guard.add_instruction()->make_assertion(macro);
  EXPECT_EQ(thrown(guard), "string abstraction: malformed expression: expr.operands().size()==1");

  goto_programt cast;
  exprt bad_cast("typecast", gen_pointer_type(char_type()));
  // The left side is a char pointer, so the abstraction has to look into the right side, where it
  // meets a typecast without an operand.
  cast.add_instruction(ASSIGN)->code = code_assignt(p, bad_cast);
  EXPECT_EQ(thrown(cast), "string abstraction: malformed instruction: typecast with one operand");
}
} // namespace
