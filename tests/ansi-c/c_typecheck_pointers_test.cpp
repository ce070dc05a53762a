/*
 * Runs the C type checker on hand-built expression trees about pointers and lvalues: indexing,
 * arithmetic, dereference, member access, conditionals, casts, side effects, sizeof and offsetof.
 * The fixture fills a symbol table with variables, and helpers build trees whose operands are
 * mostly wrapped as already checked, so a test reaches the rule for the outer operator directly.
 * The expression then goes through a small checker subclass, which rewrites the tree in place, and
 * the outcome is condensed into one string: either the resulting shape or the recorded messages.
 * Tables of cases compare these strings, and assertions after them look into the rewritten tree
 * for what the string does not show.
 */
#include <ansi-c/ansi_c_typecheck.h>

#include "c_conversion_test_util.h"
#include "recording_handler.h"

#include <string>
#include <vector>

namespace
{
// A checker over a small table: int i, double d, unsigned u, int a[10],
// int *p, char *q, void *vp, struct S { int m; } s, *sp, sa[2], an
// incomplete struct value and pointer, a void value and a function pointer.
class pointers_testt : public c_conversion_testt
{
protected:
  // Stays empty, since nothing is parsed here; a checker just needs a tree to be constructed.
  ansi_c_parse_treet parse_tree;
  recording_handlert handler;
  // Declared after parse_tree and handler because its initializer uses both, and members are
  // initialized in the order of their declaration.
  ansi_c_typecheckt checker{parse_tree, context, "m", handler};

  // The tests take s_type and union_type again as cast targets and operand types, so they outlive
  // SetUp.
  typet s_type, incomplete, union_type;

  void SetUp() override
  {
    c_conversion_testt::SetUp();
    s_type = type_symbol("c::tag-S", struct_type("S", {"m"}));
    incomplete = type_symbol("c::tag-I", typet("incomplete_struct"));
    // The union has two members of different types, int a and double d, so a cast that names d can
    // be told from one that just takes the first member.
    typet u("union");
    u.set("tag", "U");
    irept &list = u.add("components");
    for(const auto &[name, type] : {std::pair<const char *, typet>{"a", int_type()},
                                    {"d", float_bits(64, 52)}})
    {
      irept c("component");
      c.set("name", name);
      c.set("pretty_name", name);
      static_cast<typet &>(c.add("type")) = type;
      list.get_sub().push_back(c);
    }
    union_type = type_symbol("c::tag-U", u);

    variable("i", int_type());
    variable("d", float_bits(64, 52));
    variable("u", uint_type());
    variable("a", array_of(int_type(), 10));
    variable("p", pointer_to(int_type()));
    variable("q", pointer_to(bv_type("signedbv", 8)));
    variable("vp", pointer_to(typet("empty")));
    variable("s", s_type);
    variable("sp", pointer_to(s_type));
    variable("sa", array_of(s_type, 2));
    variable("ip", pointer_to(incomplete));
    variable("iv", incomplete);
    variable("v", typet("empty"));
    // Here the constant mark sits on the type of the variable, while the members test puts it on
    // the symbol expression itself.
    variable("ci", qualified(int_type(), "#constant"));
    typet code("code");
    static_cast<typet &>(code.add("return_type")) = int_type();
    variable("fp", pointer_to(code));
  }

  // The identifier is the name behind "c::", so variable("i", ...) registers c::i, while the
  // expected messages print the short form `i'.
  void variable(const char *name, const typet &type)
  {
    const std::string identifier = std::string("c::") + name;
    add_symbol(identifier.c_str(), name, type);
  }

  // A checked operand: the variable as the symbol check leaves it.
  exprt var(const char *name)
  {
    const std::string identifier = std::string("c::") + name;
    // The type is read back from the symbol table, so the name must have been registered with
    // variable() first. Operands such as sym("c", ...) in the tables are not registered; they
    // bring their own type and are wrapped directly.
    exprt e = sym(identifier.c_str(), lookup_type(identifier));
    e.set("#lvalue", 1L);
    return wrap(e);
  }

  const typet &lookup_type(const std::string &identifier)
  {
    return ns.lookup(identifier).type;
  }

  // Marks an operand as done. The wrapper does not survive the check: the expected strings list
  // the inner operand, as in [symbol].
  static exprt wrap(const exprt &operand)
  {
    exprt wrapper("already_typechecked");
    wrapper.copy_to_operands(operand);
    return wrapper;
  }

  static exprt op(const char *id, const std::vector<exprt> &operands)
  {
    exprt e(id);
    for(const exprt &o : operands)
      e.copy_to_operands(o);
    e.location().set("line", "9");
    return e;
  }

  static exprt cast(const typet &type, const exprt &operand)
  {
    exprt e = op("typecast", {operand});
    // The target type of a cast is stored as the type of the unchecked node, which is where the
    // checker reads it from.
    e.type() = type;
    return e;
  }

  static exprt side_effect(const char *statement, const std::vector<exprt> &operands)
  {
    exprt e = op("sideeffect", operands);
    e.set("statement", statement);
    return e;
  }

  static exprt member(const char *id, const exprt &operand, const char *name)
  {
    exprt e = op(id, {operand});
    e.set("component_name", name);
    return e;
  }

  // "id: type [operand ids]" with " lvalue" when flagged, or the message.
  std::string check(exprt &e)
  {
    // The handler is shared by all checks of a test and its messages are joined below, so without
    // this an earlier failure would show up in the next result.
    handler.messages.clear();
    checker.error_flag = false;
    // True means failure. On success e has been rewritten in place, which is why the tests can
    // inspect it after the call.
    const bool failed = ansi_c_typecheck_test_entry(e);
    if(failed)
    {
      std::string texts;
      for(const recording_handlert::messaget &m : handler.messages)
        texts += (texts.empty() ? "" : "\n") + m.text + " @" + m.location.get("line").as_string();
      return texts;
    }
    std::string ops;
    // Only the ids of the direct operands are listed. For p[i] the result is "dereference:
    // signedbv 32 [+] lvalue", with nothing about what the sum consists of, so deeper facts need
    // assertions of their own.
    forall_operands(it, e)
      ops += (ops.empty() ? "" : " ") + it->id_string();
    return e.id_string() + ": " + describe(e.type()) + " [" + ops + "]" +
           (e.get_bool("#lvalue") ? " lvalue" : "");
  }

  bool ansi_c_typecheck_test_entry(exprt &e)
  {
    // typecheck_main() calls the virtual typecheck(), so overriding it runs a single expression
    // through the checker's normal error reporting. Each call makes a new runner, so no checker
    // state carries over, but the symbol table and the handler are shared.
    struct runnert : public ansi_c_typecheckt
    {
      using ansi_c_typecheckt::ansi_c_typecheckt;
      exprt *subject = nullptr;
      void typecheck() override { typecheck_expr(*subject); }
    } runner(parse_tree, context, "m", handler);
    // Must be set before typecheck_main(), because the inherited constructor leaves the pointer
    // null and typecheck() dereferences it.
    runner.subject = &e;
    return runner.typecheck_main();
  }
};
}

TEST_F(pointers_testt, indexing_and_pointer_arithmetic)
{
  // The index rows show when a conversion is inserted: the 32-bit unsigned u stays a symbol, while
  // 8-bit and 64-bit indices get a typecast. Subtracting two pointers gives a 32-bit signed
  // integer even for int * and char *, pointer minus integer stays a pointer, and integer minus
  // pointer is refused. A pointer to an incomplete struct cannot be indexed, as the size of its
  // elements is unknown.
  struct caset
  {
    exprt expr;
    const char *result;
  } cases[] = {
    {op("index", {var("a"), wrap(sym("c", bv_type("signedbv", 8)))}),
     "index: signedbv 32 [symbol typecast] lvalue"},
    {op("index", {var("a"), wrap(sym("c", bv_type("unsignedbv", 8)))}),
     "index: signedbv 32 [symbol typecast] lvalue"},
    {op("index", {var("a"), var("u")}), "index: signedbv 32 [symbol symbol] lvalue"},
    {op("index", {var("a"), wrap(sym("l", long_long_int_type()))}),
     "index: signedbv 32 [symbol typecast] lvalue"},
    {op("index", {var("a"), var("d")}), "expected integer type, but got `double' @"},
    {op("index", {var("i"), var("a")}), "index: signedbv 32 [symbol symbol] lvalue"},
    {op("index", {var("p"), var("i")}), "dereference: signedbv 32 [+] lvalue"},
    {op("index", {var("ip"), var("i")}), "pointer arithmetic with unknown object size @"},
    {op("index", {var("i"), var("i")}), "operator [] must take array or pointer but got `int' @9"},
    {op("-", {var("p"), var("p")}), "-: signedbv 32 [symbol symbol]"},
    {op("-", {var("p"), var("q")}), "-: signedbv 32 [symbol symbol]"},
    {op("-", {var("p"), var("u")}), "-: pointer -> signedbv 32 [symbol symbol]"},
    {op("-", {var("i"), var("p")}), "operator `-' not defined for types `int' and `int *' @9"},
    {op("*", {var("p"), var("i")}), "operator `*' not defined for types `int *' and `int' @9"},
    {op("+", {var("i"), var("p")}), "+: pointer -> signedbv 32 [symbol symbol]"},
    {op("+", {var("p"), wrap(sym("b", typet("bool")))}),
     "+: pointer -> signedbv 32 [symbol typecast]"},
  };
  for(caset &c : cases)
  {
    // check() changes its argument, so it gets a copy and the row keeps the tree as written.
    exprt e = c.expr;
    EXPECT_EQ(check(e), c.result);
  }

  // The index's conversion and the swapped operands.
  exprt narrow = op("index", {var("a"), wrap(sym("c", bv_type("unsignedbv", 8)))});
  check(narrow);
  // The string says only "typecast"; the target type has to be read from the tree. An unsigned
  // char index becomes unsigned int.
  EXPECT_EQ(narrow.op1().type(), uint_type());
  exprt swapped = op("index", {var("i"), var("a")});
  check(swapped);
  // For i[a] the string "[symbol symbol]" would be the same in either order, so the identifier
  // shows that the array has moved to the front.
  EXPECT_EQ(swapped.op0().get("identifier"), "c::a");

  // p[i] is *(p + i), the sum typed as the pointer.
  exprt indexed = op("index", {var("p"), var("i")});
  check(indexed);
  EXPECT_EQ(indexed.op0().type(), pointer_to(int_type()));
  EXPECT_EQ(indexed.op0().op0().get("identifier"), "c::p");
  EXPECT_TRUE(indexed.op0().find("#location").is_nil());
}

TEST_F(pointers_testt, dereference_and_address)
{
  // Arrays are handled through their elements: *a becomes an index with a constant, and &a is the
  // address of such an index, typed pointer to int and not pointer to array. Dereferencing a
  // function pointer gives a function, which at once turns back into a pointer, hence the
  // address_of around the dereference.
  struct caset
  {
    exprt expr;
    const char *result;
  } cases[] = {
    {op("dereference", {var("a")}), "index: signedbv 32 [symbol constant] lvalue"},
    {op("dereference", {var("p")}), "dereference: signedbv 32 [symbol] lvalue"},
    {op("dereference", {var("vp")}), "operand of unary * is a void * pointer @9"},
    {op("dereference", {var("i")}), "operand of unary * `i' is not a pointer @9"},
    {op("dereference", {var("fp")}), "address_of: pointer -> code [dereference]"},
    {op("dereference", {var("p"), var("p")}), "unary operator * expects one operand @9"},
    {op("address_of", {var("a")}), "address_of: pointer -> signedbv 32 [index]"},
    {op("address_of", {var("i")}), "address_of: pointer -> signedbv 32 [symbol]"},
    {op("address_of", {wrap(int_constant(1))}), "address_of error: `1' not an lvalue @9"},
    {op("address_of", {}), "unary operator & expects one operand @9"},
  };
  for(caset &c : cases)
  {
    exprt e = c.expr;
    EXPECT_EQ(check(e), c.result);
  }

  // &f of a function named directly is its implicit address.
  typet code("code");
  static_cast<typet &>(code.add("return_type")) = int_type();
  exprt f = sym("c::f", code);
  // Builds what naming a function leaves behind: an address_of flagged #implicit around the
  // symbol. The explicit & must not add a second level.
  exprt implicit("address_of", pointer_to(code));
  implicit.set("#implicit", 1L);
  implicit.copy_to_operands(f);
  exprt address = op("address_of", {wrap(implicit)});
  EXPECT_EQ(check(address), "address_of: pointer -> code [symbol]");
  // The same address is now an explicit one, so the flag is present and off.
  EXPECT_EQ(address.get("#implicit"), "0");
}

TEST_F(pointers_testt, members)
{
  // Built without var(), which would set #lvalue; the operand is constant and no lvalue, so both
  // flags can be followed into the member access below.
  exprt constant_s = sym("c::s", s_type);
  constant_s.set("#constant", 1L);

  // The arrow is rewritten as a plain member access on the object pointed to: over a dereference
  // for the pointer sp, and over an index for the array sa, whose first element is meant. An
  // incomplete struct is refused before the member name matters.
  struct caset
  {
    exprt expr;
    const char *result;
  } cases[] = {
    {member("member", var("s"), "m"), "member: signedbv 32 [symbol] lvalue"},
    {member("ptrmember", var("sp"), "m"), "member: signedbv 32 [dereference] lvalue"},
    {member("ptrmember", var("sa"), "m"), "member: signedbv 32 [index] lvalue"},
    {member("ptrmember", var("i"), "m"),
     "ptrmember operator requires pointer type on left hand side, but got `int' @9"},
    {member("member", var("s"), "nope"), "member `nope' not found @9"},
    {member("member", var("iv"), "m"),
     "member operator got incomplete structure type on left hand side @9"},
    {member("member", var("i"), "m"),
     "member operator requires structure type on left hand side but got `int' @9"},
    {op("member", {}), "member operator expects one operand @9"},
  };
  for(caset &c : cases)
  {
    exprt e = c.expr;
    EXPECT_EQ(check(e), c.result);
  }

  exprt of_constant = member("member", wrap(constant_s), "m");
  check(of_constant);
  // A member takes over the flags of its object: constant because s is marked constant here, and
  // no lvalue because s is not flagged as one.
  EXPECT_TRUE(of_constant.get_bool("#constant"));
  EXPECT_FALSE(of_constant.get_bool("#lvalue"));
}

TEST_F(pointers_testt, conditionals)
{
  // In each accepted row the leading typecast is the int condition. The branches then meet in one
  // type: a pointer and the constant 0 give the pointer type, int * and char * are both cast to
  // void *, int and double give double, and a void branch makes the whole expression void with the
  // other branch left as it is.
  struct caset
  {
    exprt expr;
    const char *result;
  } cases[] = {
    {op("if", {var("i"), var("p"), wrap(int_constant(0))}),
     "if: pointer -> signedbv 32 [typecast symbol constant]"},
    {op("if", {var("i"), var("p"), var("q")}), "if: pointer -> empty [typecast typecast typecast]"},
    {op("if", {var("i"), var("v"), wrap(int_constant(1))}), "if: empty [typecast symbol constant]"},
    {op("if", {var("i"), var("i"), var("d")}), "if: floatbv 64 [typecast typecast symbol]"},
    {op("if", {var("i"), var("s"), wrap(int_constant(1))}),
     "operator ?: not defined for types `struct S' and `int' @9"},
    {op("if", {var("i"), var("i")}), "Boolean operator ?: expects three operands @9"},
  };
  for(caset &c : cases)
  {
    exprt e = c.expr;
    EXPECT_EQ(check(e), c.result);
  }
}

TEST_F(pointers_testt, casts)
{
  typet code("code");
  static_cast<typet &>(code.add("return_type")) = int_type();
  // The text of the function type comes from the checker, so the expected message does not depend
  // on how such a type is spelled.
  const std::string code_text = checker.to_string(code);

  // Stands for the braces of a union literal with the single entry .d = 1. The two variants are
  // copies, changed afterwards without touching this one: one names the unknown member x, the
  // other holds the entry twice.
  exprt one_member("designated_initializer_list");
  exprt designated("designated_initializer");
  designated.set("component_name", "d");
  designated.copy_to_operands(int_constant(1));
  one_member.copy_to_operands(designated);
  exprt unknown_member = one_member;
  unknown_member.op0().set("component_name", "x");
  exprt two_members = one_member;
  two_members.copy_to_operands(designated);

  // Casting the constant 0 to a pointer folds into a pointer constant with no typecast left. An
  // array operand is first turned into the address of its element. The pointer cast of p stays an
  // lvalue in its result, while the cast of i to its own type int is not flagged as one.
  struct caset
  {
    exprt expr;
    // A std::string, since one row puts its text together at run time from code_text.
    std::string result;
  } cases[] = {
    {cast(pointer_to(int_type()), wrap(int_constant(0))), "constant: pointer -> signedbv 32 []"},
    {cast(typet("empty"), var("i")), "typecast: empty [symbol]"},
    {cast(int_type(), var("v")), "type cast from void only permitted to void, but got `int' @9"},
    {cast(s_type, var("i")),
     "type cast to struct requires designated_initializer_list or initializer_list argument @9"},
    {cast(int_type(), var("s")), "type cast from `struct S' not permitted @9"},
    {cast(code, var("i")), "type cast to `" + code_text + "' not permitted @9"},
    {cast(pointer_to(bv_type("signedbv", 8)), var("p")),
     "typecast: pointer -> signedbv 8 [symbol] lvalue"},
    {cast(int_type(), var("i")), "typecast: signedbv 32 [symbol]"},
    {cast(pointer_to(int_type()), var("a")), "typecast: pointer -> signedbv 32 [address_of]"},
    {cast(union_type, wrap(one_member)), "union: union [constant]"},
    {cast(union_type, wrap(unknown_member)), "member `x' not found @9"},
    {cast(union_type, wrap(two_members)), "temporary union expects exactly one initializer @9"},
    {cast(union_type, var("i")),
     "type cast to union requires designated_initializer_list argument @9"},
    {op("typecast", {}), "typecast operator expects one operand @9"},
  };
  for(caset &c : cases)
  {
    exprt e = c.expr;
    EXPECT_EQ(check(e), c.result);
  }

  // The union's value is converted to the member's type.
  exprt literal = cast(union_type, wrap(one_member));
  check(literal);
  EXPECT_EQ(literal.get("component_name"), "d");
  // The literal wrote the int 1, and the named member d is a double, so the stored operand has
  // become a 64-bit float.
  EXPECT_EQ(describe(literal.op0().type()), "floatbv 64");
  // The union node replaces the cast and keeps its source line.
  EXPECT_EQ(literal.location().get("line"), "9");
}

TEST_F(pointers_testt, increments_and_assignments)
{
  // Both casts go into the assignment rows without the wrapper, so the checker checks the cast
  // first. Assigning through a cast is accepted when the operand is an lvalue, as in (int)i = i,
  // and refused for (int)1.
  exprt cast_of_lvalue = cast(int_type(), var("i"));
  exprt cast_of_value = cast(int_type(), wrap(int_constant(1)));

  // An accepted assignment has the type of its left side, and only the right side is converted: d
  // = i casts i to double, and u <<= c casts the 8-bit c. With a pointer on the left, adding an
  // integer is allowed and multiplying is not. Constness is reported for increments as well as for
  // assignments.
  struct caset
  {
    exprt expr;
    std::string result;
  } cases[] = {
    {side_effect("postincrement", {var("i")}), "sideeffect: signedbv 32 [symbol]"},
    {side_effect("predecrement", {var("p")}), "sideeffect: pointer -> signedbv 32 [symbol]"},
    {side_effect("preincrement", {var("ip")}), "pointer arithmetic with unknown object size @"},
    {side_effect("postincrement", {var("ci")}), "error: `ci' is constant @"},
    {side_effect("postdecrement", {wrap(located(int_constant(1), "4"))}),
     "prefix operator error: `1' not an lvalue @4"},
    {side_effect("postincrement", {var("s")}),
     "operator `postincrement' not defined for type `struct S' @9"},
    {side_effect("preincrement", {}), "preincrementoperator expects one operand @9"},
    {side_effect("assign", {var("d"), var("i")}), "sideeffect: floatbv 64 [symbol typecast]"},
    {side_effect("assign", {var("s"), var("i")}),
     "conversion from `int' to `struct S': implicit conversion not permitted @"},
    {side_effect("assign", {var("ci"), var("i")}), "error: `ci' is constant @9"},
    {side_effect("assign", {wrap(int_constant(1)), var("i")}),
     "assignment error: `1' not an lvalue @9"},
    {side_effect("assign", {cast_of_lvalue, var("i")}), "sideeffect: signedbv 32 [typecast symbol]"},
    {side_effect("assign", {cast_of_value, var("i")}),
     "assignment error: `(int)1' not an lvalue @9"},
    {side_effect("assign_shr", {var("u"), var("i")}), "sideeffect: unsignedbv 32 [symbol symbol]"},
    {side_effect("assign_shr", {var("i"), var("u")}), "sideeffect: signedbv 32 [symbol symbol]"},
    {side_effect("assign_shl", {var("u"), wrap(sym("c", bv_type("signedbv", 8)))}),
     "sideeffect: unsignedbv 32 [symbol typecast]"},
    {side_effect("assign_shr", {var("d"), var("i")}),
     "assignment `assign_shr' not defined for types `double' and `int' @9"},
    {side_effect("assign+", {var("p"), var("i")}), "sideeffect: pointer -> signedbv 32 [symbol symbol]"},
    {side_effect("assign*", {var("p"), var("i")}),
     "assignment `assign*' not defined for types `int *' and `int' @9"},
    {side_effect("assign+", {var("d"), var("i")}), "sideeffect: floatbv 64 [symbol typecast]"},
    {side_effect("assign", {var("i")}), "operator `assign' expects two operands @9"},
    {side_effect("frobnicate", {}), "unknown side effect: frobnicate @9"},
  };
  for(caset &c : cases)
  {
    exprt e = c.expr;
    EXPECT_EQ(check(e), c.result);
  }

  // The right shifts are renamed by the target's signedness.
  exprt logical = side_effect("assign_shr", {var("u"), var("i")});
  check(logical);
  EXPECT_EQ(logical.get("statement"), "assign_lshr");
  exprt arithmetic = side_effect("assign_shr", {var("i"), var("u")});
  check(arithmetic);
  EXPECT_EQ(arithmetic.get("statement"), "assign_ashr");
  exprt left = side_effect("assign_shl", {var("i"), var("u")});
  check(left);
  // A left shift does not depend on signedness and keeps its name.
  EXPECT_EQ(left.get("statement"), "assign_shl");
}

TEST_F(pointers_testt, statement_expressions_and_gcc_conditionals)
{
  typet function_type("code");
  static_cast<typet &>(function_type.add("return_type")) = int_type();

  // The leading skip makes the block longer than one statement, so the tests show that the last
  // statement alone decides the type of the whole expression.
  auto block_ending_in = [](const codet &last) {
    codet block("block");
    block.copy_to_operands(codet("skip"), last);
    exprt e("sideeffect");
    e.set("statement", "statement_expression");
    e.copy_to_operands(block);
    return e;
  };
  // Calls the method for statement expressions directly instead of going through typecheck_expr,
  // so the hand-built blocks reach it as they are.
  auto run = [&](exprt &e) {
    handler.messages.clear();
    struct runnert : public ansi_c_typecheckt
    {
      using ansi_c_typecheckt::ansi_c_typecheckt;
      exprt *subject = nullptr;
      void typecheck() override
      {
        typecheck_side_effect_statement_expression(static_cast<side_effect_exprt &>(*subject));
      }
    } runner(parse_tree, context, "m", handler);
    runner.subject = &e;
    return runner.typecheck_main();
  };

  codet expression("expression");
  expression.copy_to_operands(sym("c::d", float_bits(64, 52)));
  exprt by_expression = block_ending_in(expression);
  EXPECT_FALSE(run(by_expression));
  EXPECT_EQ(describe(by_expression.type()), "floatbv 64");

  code_function_callt call;
  call.function() = sym("c::f", function_type);
  call.arguments().push_back(int_constant(1));
  // The line is set to see it again on the statement that will replace the call.
  call.location().set("line", "3");
  exprt by_call = block_ending_in(call);
  EXPECT_FALSE(run(by_call));
  EXPECT_EQ(describe(by_call.type()), "signedbv 32");
  // A call statement yields no value by itself, so the checker replaces it by an expression
  // statement holding a function_call side effect. That one has the function's return type, int,
  // and keeps the single argument in its second operand.
  const exprt &last = by_call.op0().operands().back();
  EXPECT_EQ(last.get("statement"), "expression");
  EXPECT_EQ(last.location().get("line"), "3");
  ASSERT_EQ(last.operands().size(), 1u);
  EXPECT_EQ(last.op0().get("statement"), "function_call");
  EXPECT_EQ(last.op0().op1().operands().size(), 1u);
  EXPECT_EQ(describe(last.op0().type()), "signedbv 32");

  // Copied from the call as it was built, since block_ending_in took a copy and the rewriting
  // above did not reach it.
  code_function_callt assigning = call;
  assigning.lhs() = sym("c::i");
  exprt by_assigning_call = block_ending_in(assigning);
  EXPECT_FALSE(run(by_assigning_call));
  const exprt &kept = by_assigning_call.op0().operands().back();
  ASSERT_EQ(kept.operands().size(), 1u);
  // With a left side the value of the block is that of the assignment, so the call is nested: c::i
  // on the left and the function_call on the right.
  EXPECT_EQ(kept.op0().get("statement"), "assign");
  EXPECT_EQ(kept.op0().op0().get("identifier"), "c::i");
  EXPECT_EQ(kept.op0().op1().get("statement"), "function_call");

  exprt by_skip = block_ending_in(codet("skip"));
  EXPECT_FALSE(run(by_skip));
  // A last statement without a value makes the whole expression void.
  EXPECT_EQ(by_skip.type().id(), "empty");

  // x ?: y keeps two operands in the common type.
  exprt conditional = side_effect("gcc_conditional_expression",
                                  {var("i"), wrap(sym("l", long_long_int_type()))});
  // There is no separate condition operand: the int operand is cast straight to the 64-bit common
  // type.
  EXPECT_EQ(check(conditional), "sideeffect: signedbv 64 [typecast symbol]");
  exprt short_one = side_effect("gcc_conditional_expression", {var("i")});
  EXPECT_EQ(check(short_one), "gcc conditional_expr expects two operands @9");
}

TEST_F(pointers_testt, sizes_offsets_and_va_arg)
{
  exprt of_int = op("sizeof", {});
  // The form sizeof(type) has no operands; the measured type is passed in this attribute, and
  // sizeof of an expression uses an operand instead.
  of_int.add("sizeof-type") = int_type();
  EXPECT_EQ(check(of_int), "constant: unsignedbv 32 []");
  // The result compares equal to a plain 4 although it also carries the measured type, which the
  // next assertion finds.
  EXPECT_EQ(of_int, from_integer(4, uint_type()));
  EXPECT_EQ(of_int.find("#c_sizeof_type"), int_type());
  EXPECT_TRUE(of_int.find("#location").is_nil());

  exprt of_void = op("sizeof", {});
  of_void.add("sizeof-type") = typet("empty");
  EXPECT_EQ(check(of_void), "type has no size: void @9");

  // An expression is measured, not kept.
  exprt of_expression = op("sizeof", {var("a")});
  EXPECT_EQ(check(of_expression), "constant: unsignedbv 32 []");
  // The array is measured whole and does not decay to a pointer: 10 elements of 4 bytes give 40.
  EXPECT_EQ(of_expression, from_integer(40, uint_type()));

  // A size beyond unsigned int is refused, never wrapped: such an array
  // type is refused already.
  exprt huge = op("sizeof", {});
  // 2^30 elements of 4 bytes are 2^32 bytes, one more than the largest 32-bit unsigned value.
  huge.add("sizeof-type") = array_of(int_type(), located(int_constant(1L << 30), "9"));
  EXPECT_EQ(check(huge), "array too large @9");

  exprt two = op("sizeof", {var("i"), var("i")});
  EXPECT_EQ(check(two), "sizeof operator expects zero or one operand, but got 2 @9");

  // offsetof: plain sums of the sizes before the member.
  typet abc("struct");
  irept &list = abc.add("components");
  for(const auto &[name, type] : {std::pair<const char *, typet>{"a", bv_type("signedbv", 8)},
                                  {"b", int_type()},
                                  {"c", bv_type("signedbv", 8)}})
  {
    irept c("component");
    c.set("name", name);
    static_cast<typet &>(c.add("type")) = type;
    list.get_sub().push_back(c);
  }
  const typet tag = type_symbol("c::tag-ABC", abc);
  // The struct type and the member name travel as attributes of a node without operands.
  auto offsetof_ = [&](const typet &type, const char *member) {
    exprt e = op("builtin_offsetof", {});
    e.add("offsetof_type") = type;
    e.add("member").set("identifier", member);
    return e;
  };
  exprt third = offsetof_(tag, "c");
  EXPECT_EQ(check(third), "constant: unsignedbv 32 []");
  // One byte for a plus four for b gives 5. No padding is counted; with b aligned to four bytes it
  // would be 8.
  EXPECT_EQ(third, from_integer(5, uint_type()));
  exprt first = offsetof_(tag, "a");
  check(first);
  EXPECT_EQ(first, from_integer(0, uint_type()));
  exprt missing = offsetof_(tag, "z");
  EXPECT_EQ(check(missing), "builtin_offsetof references invalid member @9");
  exprt not_struct = offsetof_(int_type(), "a");
  EXPECT_EQ(check(not_struct), "builtin_offsetof expects struct type @9");

  exprt va_arg = op("builtin_va_arg", {var("p")});
  // The type set before the check is the one requested by va_arg, and it must still be there
  // afterwards; it prints as "symbol" because s_type refers to the struct by its tag.
  va_arg.type() = s_type;
  EXPECT_EQ(check(va_arg), "builtin_va_arg: symbol [symbol]");
  exprt no_list = op("builtin_va_arg", {});
  EXPECT_EQ(check(no_list), "builtin_va_arg expects one operand @9");
}
