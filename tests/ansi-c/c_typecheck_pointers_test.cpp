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
  ansi_c_parse_treet parse_tree;
  recording_handlert handler;
  ansi_c_typecheckt checker{parse_tree, context, "m", handler};

  typet s_type, incomplete, union_type;

  void SetUp() override
  {
    c_conversion_testt::SetUp();
    s_type = type_symbol("c::tag-S", struct_type("S", {"m"}));
    incomplete = type_symbol("c::tag-I", typet("incomplete_struct"));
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
    typet code("code");
    static_cast<typet &>(code.add("return_type")) = int_type();
    variable("fp", pointer_to(code));
  }

  void variable(const char *name, const typet &type)
  {
    const std::string identifier = std::string("c::") + name;
    add_symbol(identifier.c_str(), name, type);
  }

  // A checked operand: the variable as the symbol check leaves it.
  exprt var(const char *name)
  {
    const std::string identifier = std::string("c::") + name;
    exprt e = sym(identifier.c_str(), lookup_type(identifier));
    e.set("#lvalue", 1L);
    return wrap(e);
  }

  const typet &lookup_type(const std::string &identifier)
  {
    return ns.lookup(identifier).type;
  }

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
    e.type() = type;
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
    handler.messages.clear();
    checker.error_flag = false;
    const bool failed = ansi_c_typecheck_test_entry(e);
    if(failed)
    {
      std::string texts;
      for(const recording_handlert::messaget &m : handler.messages)
        texts += (texts.empty() ? "" : "\n") + m.text + " @" + m.location.get("line").as_string();
      return texts;
    }
    std::string ops;
    forall_operands(it, e)
      ops += (ops.empty() ? "" : " ") + it->id_string();
    return e.id_string() + ": " + describe(e.type()) + " [" + ops + "]" +
           (e.get_bool("#lvalue") ? " lvalue" : "");
  }

  bool ansi_c_typecheck_test_entry(exprt &e)
  {
    struct runnert : public ansi_c_typecheckt
    {
      using ansi_c_typecheckt::ansi_c_typecheckt;
      exprt *subject = nullptr;
      void typecheck() override { typecheck_expr(*subject); }
    } runner(parse_tree, context, "m", handler);
    runner.subject = &e;
    return runner.typecheck_main();
  }
};
}

TEST_F(pointers_testt, indexing_and_pointer_arithmetic)
{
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
    exprt e = c.expr;
    EXPECT_EQ(check(e), c.result);
  }

  // The index's conversion and the swapped operands.
  exprt narrow = op("index", {var("a"), wrap(sym("c", bv_type("unsignedbv", 8)))});
  check(narrow);
  EXPECT_EQ(narrow.op1().type(), uint_type());
  exprt swapped = op("index", {var("i"), var("a")});
  check(swapped);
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
  exprt implicit("address_of", pointer_to(code));
  implicit.set("#implicit", 1L);
  implicit.copy_to_operands(f);
  exprt address = op("address_of", {wrap(implicit)});
  EXPECT_EQ(check(address), "address_of: pointer -> code [symbol]");
  EXPECT_EQ(address.get("#implicit"), "0");
}

TEST_F(pointers_testt, members)
{
  exprt constant_s = sym("c::s", s_type);
  constant_s.set("#constant", 1L);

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
  EXPECT_TRUE(of_constant.get_bool("#constant"));
  EXPECT_FALSE(of_constant.get_bool("#lvalue"));
}

TEST_F(pointers_testt, conditionals)
{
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
  const std::string code_text = checker.to_string(code);

  exprt one_member("designated_initializer_list");
  exprt designated("designated_initializer");
  designated.set("component_name", "d");
  designated.copy_to_operands(int_constant(1));
  one_member.copy_to_operands(designated);
  exprt unknown_member = one_member;
  unknown_member.op0().set("component_name", "x");
  exprt two_members = one_member;
  two_members.copy_to_operands(designated);

  struct caset
  {
    exprt expr;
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
  EXPECT_EQ(describe(literal.op0().type()), "floatbv 64");
  EXPECT_EQ(literal.location().get("line"), "9");
}
