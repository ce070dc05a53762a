/*
 * Checks which expressions and objects a goto instruction is reported to read and to write. Small
 * builders make the expressions and wrap them in instructions, and a table runs the four query
 * functions over one instruction per row. Separate tests cover calls with a result, nested
 * left-hand sides and malformed operand counts. Results are compared as sequences, so a change in
 * the order of the reported items fails a test just as a missing item does.
 */
#include <gtest/gtest.h>

#include <goto-programs/instruction_rw.h>

#include "goto_test_util.h"

using namespace goto_test;

namespace
{
exprt deref(const exprt &p)
{
  return unary("dereference", p);
}

// The conditional takes its type from the first branch, so both branches should have the same
// type.
exprt if_expr(const exprt &c, const exprt &a, const exprt &b)
{
  exprt e("if", a.type());
  e.copy_to_operands(c, a, b);
  return e;
}

exprt member(const exprt &s, const char *name)
{
  exprt e = unary("member", s);
  e.set("component_name", name);
  return e;
}

// Turns a result list into a vector, keeping order and duplicates, so that it compares directly
// with the brace-written expectations.
std::vector<exprt> v(const std::list<exprt> &l)
{
  return std::vector<exprt>(l.begin(), l.end());
}

// Rows about the guard pass an empty codet and a guard of their own; the others keep the true
// guard.
goto_programt::instructiont instruction(goto_program_instruction_typet kind, const codet &code,
                                        const exprt &guard = true_guard())
{
  goto_programt::instructiont i(kind);
  i.code = code;
  i.guard = guard;
  return i;
}
} // namespace

TEST(instruction_rw, sets_by_instruction)
{
  const exprt a = symbol("a"), b = symbol("b"), i = symbol("i"), p = symbol("p"),
              q = symbol("q"), c = condition("c"), x = symbol("x"), y = symbol("y"),
              s = symbol("s"), w = symbol("w"), vv = symbol("v");

  const exprt element = binary("index", a, i);
  const exprt sum = binary("+", b, deref(p));
  const exprt conditional = if_expr(c, x, y);

  code_function_callt call;
  call.function() = symbol("f");
  // Taking the address of v does not read v: the row for this call expects the whole address_of
  // among the expressions read, but just w among the objects.
  call.arguments().push_back(unary("address_of", vv));
  call.arguments().push_back(w);

  codet return_void("return");
  codet return_nil("return");
  // A nil operand must count as no value, so this row expects the same empty results as the return
  // without operands.
  return_nil.copy_to_operands(static_cast<const exprt &>(get_nil_irep()));

  struct rowt
  {
    const char *name;
    goto_programt::instructiont instruction;
    // For a[i] = b + *p the right side comes first and the index i after it. As objects, the sum
    // splits into b, *p and p, since reaching *p also reads the pointer. For (c ? x : y) = b the
    // written expression is the whole conditional, while the written objects are both branches.
    std::vector<exprt> expressions_read, expressions_written, objects_read, objects_written;
  } table[] = {
    {"a[i] = b + *p", instruction(ASSIGN, assign(element, sum)),
     {sum, i}, {element}, {b, deref(p), p, i}, {element}},
    {"*q = b", instruction(ASSIGN, assign(deref(q), b)),
     {b, q}, {deref(q)}, {b, q}, {deref(q)}},
    {"(c ? x : y) = b", instruction(ASSIGN, assign(conditional, b)),
     {b, c}, {conditional}, {b, c}, {x, y}},
    {"f(&v, w)", instruction(FUNCTION_CALL, call),
     {unary("address_of", vv), w}, {}, {w}, {}},
    {"s.f = b", instruction(ASSIGN, assign(member(s, "f"), b)),
     {b}, {member(s, "f")}, {b}, {member(s, "f")}},
    {"return;", instruction(RETURN, return_void), {}, {}, {}, {}},
    {"return nil", instruction(RETURN, return_nil), {}, {}, {}, {}},
    {"decl x", instruction(DECL, decl(x)), {}, {}, {}, {}},
    {"assert c", instruction(ASSERT, codet(), c), {c}, {}, {c}, {}},
    {"skip", instruction(SKIP, codet(), c), {}, {}, {}, {}},
  };

  for(const auto &row : table)
  {
    EXPECT_EQ(v(expressions_read(row.instruction)), row.expressions_read) << row.name;
    EXPECT_EQ(v(expressions_written(row.instruction)), row.expressions_written) << row.name;
    EXPECT_EQ(v(objects_read(row.instruction)), row.objects_read) << row.name;
    EXPECT_EQ(v(objects_written(row.instruction)), row.objects_written) << row.name;
  }
}

TEST(instruction_rw, call_with_result_and_return_value)
{
  const exprt a = symbol("a"), i = symbol("i"), r = symbol("r");
  code_function_callt call;
  call.lhs() = binary("index", a, i);
  call.function() = symbol("f");
  call.arguments().push_back(r);
  goto_programt::instructiont ci = instruction(FUNCTION_CALL, call);

  // The argument r is listed before i, which is read to locate the result's element a[i].
  EXPECT_EQ(v(expressions_read(ci)), (std::vector<exprt>{r, i}));
  EXPECT_EQ(v(expressions_written(ci)), (std::vector<exprt>{binary("index", a, i)}));

  codet ret("return");
  ret.copy_to_operands(binary("+", r, deref(symbol("p"))));
  goto_programt::instructiont ri = instruction(RETURN, ret);
  EXPECT_EQ(v(objects_read(ri)), (std::vector<exprt>{r, deref(symbol("p")), symbol("p")}));
}

TEST(instruction_rw, lhs_reads_nested)
{
  // (c ? *p : a[i]).f
  const exprt lhs = member(if_expr(condition("c"), deref(symbol("p")),
                                   binary("index", symbol("a"), symbol("i"))),
                           "f");
  // The list starts non-empty to show that results are appended and earlier entries stay in front.
  std::list<exprt> dest{symbol("kept")};
  parse_lhs_read(lhs, dest);
  // The walk passes through the member to the conditional: first c, then the pointer p of the
  // first branch, then the index i of the second. The array a itself is not a read.
  EXPECT_EQ(v(dest), (std::vector<exprt>{symbol("kept"), condition("c"), symbol("p"), symbol("i")}));
}

TEST(instruction_rw_death, operand_counts)
{
  std::list<exprt> dest;
  exprt bad_if("if");
  bad_if.copy_to_operands(symbol("x"));
  exprt bad_deref("dereference");
  bad_deref.copy_to_operands(symbol("x"), symbol("y"));
  exprt bad_index("index");
  bad_index.copy_to_operands(symbol("x"));

  // The pattern is a regular expression matched against the dying child's error output, hence the
  // escaped parentheses. It has to follow the spelling of the asserted condition, spaces included.
  EXPECT_DEATH(objects_written(bad_if, dest), "src.operands\\(\\).size\\(\\)==3");
  EXPECT_DEATH(parse_lhs_read(bad_if, dest), "src.operands\\(\\).size\\(\\)==3");
  EXPECT_DEATH(objects_read(bad_deref, dest), "src.operands\\(\\).size\\(\\)==1");
  EXPECT_DEATH(parse_lhs_read(bad_index, dest), "src.operands\\(\\).size\\(\\)==2");
}
