// Property checks on hand-built programs: the shapes C cannot give
// (arrays without a size, nodes without locations, malformed nodes), the
// placement of claims in front of an instruction, the overflow table and
// the failure texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pass_test_util.h"
#include "c_language_test_util.h"
#include <goto-programs/goto_check.h>
#include <language/language_util.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/context.h>
#include <util/expr_util.h>

namespace
{
using goto_test::binary;

// Builds a bit-vector type with an explicit width, so that the cast table does not depend on the
// width of int.
typet bv(const char *id, unsigned width)
{
  typet t(id);
  t.set("width", static_cast<long>(width));
  return t;
}

// Tests add symbols with var(), append instructions, call run() and read the program with text().
// The pass changes the program in place, so tests that loop over cases clear the instructions
// first.
class GotoCheckTest : public ::testing::Test
{
protected:
  contextt context;
  optionst options;
  goto_programt program;
  c_language_scopet c_language;

  // A global of mode C, as a symbol expression.
  exprt var(const std::string &name, const typet &type)
  {
    symbolt s;
    s.name = "c::" + name;
    s.base_name = name;
    s.mode = "C";
    s.type = type;
    s.lvalue = true;
    s.static_lifetime = true;
    context.add(s);
    return symbol_expr(s);
  }

  exprt constant(long value, const typet &type) { return from_integer(value, type); }

  goto_programt::targett assign(const exprt &lhs, const exprt &rhs)
  {
    goto_programt::targett t = program.add_instruction(ASSIGN);
    t->code = goto_test::assign(lhs, rhs);
    t->location = goto_test::location("main.c", std::to_string(program.instructions.size()));
    t->function = "c::main";
    return t;
  }

  void run()
  {
    // The namespace is built at each run, after the test has added its symbols to the context.
    namespacet ns(context);
    goto_check(ns, options, program);
  }

  // One line per instruction: its kind, and for a claim its condition as C,
  // its comment, property and location line.
  std::string text()
  {
    namespacet ns(context);
    std::string result;
    for(const auto &i : program.instructions)
    {
      if(!i.is_assert())
      {
        result += i.is_assign() ? "ASSIGN\n" : i.is_goto() ? "GOTO\n" : "OTHER\n";
        continue;
      }
      result += "ASSERT " + from_expr(ns, "", i.guard) + " [" + i.location.get_comment().as_string() +
                "|" + i.location.get_property().as_string() + "|" + i.location.get_line().as_string() +
                "]\n";
    }
    return result;
  }

  // The pass reports failures both as string literals and as std::string, so both are caught. A
  // run without an exception returns a text that matches no expected message.
  std::string thrown()
  {
    try
    {
      run();
    }
    catch(const char *e)
    {
      return e;
    }
    catch(const std::string &e)
    {
      return e;
    }
    return "nothing thrown";
  }
};

// When claims are put in front of an instruction, jumps to it must land on the first claim, or
// they would skip the checks. Labels have to move to that claim for the same reason.
TEST_F(GotoCheckTest, ClaimsTakeTheInstructionsPlaceAndJumpsReachThem)
{
  const exprt x = var("x", int_type());
  const exprt k = var("k", int_type());
  options.set_option("div-by-zero-check", true);

  goto_programt::targett jump = program.add_instruction(GOTO);
  // The guarded jump is itself checked: it divides by k and by x.
  goto_programt::targett checked = program.add_instruction(GOTO);
  exprt condition(">", typet("bool"));
  // The condition is (x / k) / x > 1, which contains two divisions with different divisors and
  // thus two claims.
  condition.copy_to_operands(binary("/", binary("/", x, k), x), constant(1, int_type()));
  checked->guard = condition;
  checked->labels.push_back("here");
  checked->location = goto_test::location("main.c", "4");
  // The two jumps target each other, so the test covers both a target that gains claims and a
  // target held by the instruction that is moved.
  checked->targets.push_back(jump);
  jump->targets.push_back(checked);

  run();

  // Operands first: k, then the outer divisor x.
  EXPECT_EQ(text(), "GOTO\n"
                    "ASSERT k != 0 [division by zero|division-by-zero|4]\n"
                    "ASSERT x != 0 [division by zero|division-by-zero|4]\n"
                    "GOTO\n");
  auto first_claim = std::next(program.instructions.begin());
  auto moved = std::prev(program.instructions.end());
  // The iterator in jump was not rewritten by the test. It reaches the first claim because the
  // claim takes over the old list position and the original instruction moves behind it.
  EXPECT_EQ(jump->targets.front(), first_claim);
  EXPECT_EQ(first_claim->labels, std::list<irep_idt>{"here"});
  EXPECT_TRUE(moved->labels.empty());
  // The jump keeps its own target and condition.
  EXPECT_EQ(moved->targets.front(), jump);
  EXPECT_EQ(moved->guard, condition);
}

TEST_F(GotoCheckTest, ClaimsWithoutALocationKeepTheirComment)
{
  // The index node carries no location anywhere in it: the claim stands
  // where the instruction stands, and still says what it checks.
  typet array("array");
  array.subtype() = int_type();
  array.set("size", constant(10, index_type()));
  const exprt a = var("a", array);
  const exprt i = var("i", index_type());
  exprt element("index", int_type());
  element.copy_to_operands(a, i);
  options.set_option("bounds-check", true);

  assign(var("y", int_type()), element);
  run();

  EXPECT_EQ(text(), "ASSERT i >= 0 [array `a' lower bound|array bounds|1]\n"
                    "ASSERT i < 10 [array `a' upper bound|array bounds|1]\n"
                    "ASSIGN\n");
  EXPECT_EQ(program.instructions.front().function, "c::main");
}

// Neither type offers a size to compare with, so an upper bound cannot be stated; a negative index
// is wrong for both all the same.
TEST_F(GotoCheckTest, ArraysWithoutASizeGetTheLowerBoundOnly)
{
  typet incomplete("incomplete_array");
  incomplete.subtype() = int_type();
  typet infinite("array");
  infinite.subtype() = int_type();
  // The size is present but its id is "infinity", which differs from the incomplete type above,
  // where there is no size entry at all.
  infinite.add("size") = irept("infinity");

  const exprt i = var("i", index_type());
  options.set_option("bounds-check", true);
  for(const typet &type : {incomplete, infinite})
  {
    exprt element("index", int_type());
    element.copy_to_operands(var(type.id_string() == "array" ? "big" : "ext", type), i);
    assign(element, constant(0, int_type()));
  }

  // Standard error is captured because the omitted upper bound must also cause no output there.
  testing::internal::CaptureStderr();
  run();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  EXPECT_EQ(text(), "ASSERT i >= 0 [array `ext' lower bound|array bounds|1]\n"
                    "ASSIGN\n"
                    "ASSERT i >= 0 [array `big' lower bound|array bounds|2]\n"
                    "ASSIGN\n");
}

// The mark on the node decides: without one, or with "1", the array index gets its two claims,
// while "0" and even "true" turn them off. An index whose base is a pointer gets none, as there is
// no array type to take a size from.
TEST_F(GotoCheckTest, IndexesMarkedOrThroughPointersAreNotChecked)
{
  typet array("array");
  array.subtype() = int_type();
  array.set("size", constant(10, index_type()));
  typet pointer("pointer");
  pointer.subtype() = int_type();
  const exprt a = var("a", array);
  const exprt p = var("p", pointer);
  const exprt i = var("i", index_type());
  options.set_option("bounds-check", true);

  struct caset
  {
    exprt base;
    const char *mark; // the node's "bounds_check" child; none when null
    std::size_t claims;
  };
  const caset cases[] = {
    {a, nullptr, 2}, {a, "1", 2}, {a, "0", 0}, {a, "true", 0}, {p, nullptr, 0},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.base.get("identifier").as_string() + " " + (c.mark ? c.mark : "-"));
    program.instructions.clear();
    exprt element("index", int_type());
    element.copy_to_operands(c.base, i);
    if(c.mark != nullptr)
      element.set("bounds_check", c.mark);
    assign(element, constant(0, int_type()));
    run();
    // The extra one is the assignment itself, so an array row without a mark expects 2 + 1 = 3
    // instructions.
    EXPECT_EQ(program.instructions.size(), c.claims + 1);
  }
}

// Two claims count as the same even when their operands carry different locations. The comparison
// starts afresh for each instruction, because k could have changed in between.
TEST_F(GotoCheckTest, IdenticalClaimsOncePerInstruction)
{
  const exprt x = var("x", int_type());
  const exprt k = var("k", int_type());
  exprt k_here = k;
  // The copy differs from k only in its location, so a comparison that took locations into account
  // would produce a second claim.
  k_here.location() = goto_test::location("other.c", "99");
  options.set_option("div-by-zero-check", true);

  // x / k + x / k, the second k with a location of its own: one claim.
  assign(x, binary("+", binary("/", x, k), binary("/", x, k_here)));
  // The same claim in the next instruction is made again.
  assign(x, binary("/", x, k));
  run();

  EXPECT_EQ(text(), "ASSERT k != 0 [division by zero|division-by-zero|1]\n"
                    "ASSIGN\n"
                    "ASSERT k != 0 [division by zero|division-by-zero|2]\n"
                    "ASSIGN\n");
}

struct cast_caset
{
  typet from;
  typet to;
  // The number at the end is the target width, less one if the source is unsigned: signed 64 to
  // signed 32 gives 32, unsigned 8 to signed 8 gives 7.
  const char *claim; // the negated operator's id; empty for no claim
};

// A claim is needed only if some source value cannot be represented in a signed target. Unsigned 8
// to signed 32 fits, as 255 is far below the limit, whereas unsigned 8 to signed 8 does not,
// because 255 exceeds 127.
TEST_F(GotoCheckTest, OverflowOnCasts)
{
  const cast_caset cases[] = {
    {bv("unsignedbv", 32), bv("signedbv", 32), "overflow-typecast-31"},
    {bv("signedbv", 32), bv("signedbv", 16), "overflow-typecast-16"},
    {bv("signedbv", 64), bv("signedbv", 32), "overflow-typecast-32"},
    {bv("unsignedbv", 8), bv("signedbv", 8), "overflow-typecast-7"},
    {bv("unsignedbv", 8), bv("signedbv", 32), ""},
    {bv("signedbv", 16), bv("signedbv", 32), ""},
    {bv("signedbv", 32), bv("signedbv", 32), ""},
    // only casts to signed types are checked
    {bv("signedbv", 32), bv("unsignedbv", 8), ""},
  };
  options.set_option("overflow-check", true);

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.from.pretty() + " to " + c.to.pretty());
    program.instructions.clear();
    exprt cast("typecast", c.to);
    // The symbol name contains type and width, so a name that occurs in several rows stands for
    // the same type each time.
    cast.copy_to_operands(var("v" + c.from.id_string() + c.from.get("width").as_string(), c.from));
    assign(var("r" + c.to.id_string() + c.to.get("width").as_string(), c.to), cast);
    run();

    if(*c.claim == 0)
    {
      EXPECT_EQ(program.instructions.size(), 1u);
      continue;
    }
    ASSERT_EQ(program.instructions.size(), 2u);
    const exprt &claim = program.instructions.front().guard;
    ASSERT_EQ(claim.id(), "not");
    EXPECT_EQ(claim.op0().id(), c.claim);
    // The overflow operator takes over the operands of the cast itself, so the claim speaks about
    // the value before conversion.
    EXPECT_EQ(claim.op0().operands(), cast.operands());
    EXPECT_EQ(program.instructions.front().location.get_comment(), "arithmetic overflow on typecast");
    EXPECT_EQ(program.instructions.front().location.get_property(), "overflow");
  }
}

// All four checks are on at once, and each must pick only the operations that concern it. Signed
// multiplication gives overflow, division of doubles gives both a zero and a NaN claim but no
// overflow, and a pointer comparison asks for the same object.
TEST_F(GotoCheckTest, OverflowNanAndPointerClaims)
{
  const exprt x = var("x", int_type());
  const exprt u = var("u", uint_type());
  const exprt d = var("d", double_type());
  typet int_pointer("pointer");
  int_pointer.subtype() = int_type();
  const exprt p = var("p", int_pointer);
  const exprt q = var("q", int_pointer);

  options.set_option("overflow-check", true);
  options.set_option("nan-check", true);
  options.set_option("pointer-check", true);
  options.set_option("div-by-zero-check", true);

  assign(x, binary("*", x, x));
  assign(u, binary("+", u, u)); // unsigned: no claim
  assign(d, binary("/", d, d));
  exprt less("<", typet("bool"));
  less.copy_to_operands(p, q);
  assign(var("b", typet("bool")), less);
  run();

  std::vector<std::pair<std::string, std::string>> claims;
  // Claims are reduced to the operator id and the comment, with "!" for a negation, so the test
  // does not depend on how these operators print as C.
  for(const auto &i : program.instructions)
    if(i.is_assert())
      claims.push_back({i.guard.id() == "not" ? "!" + i.guard.op0().id_string() : i.guard.id_string(),
                        i.location.get_comment().as_string()});

  const std::vector<std::pair<std::string, std::string>> expected = {
    {"!overflow-*", "arithmetic overflow on *"},
    {"notequal", "division by zero"},
    {"!isnan", "NaN on /"},
    {"same-object", "same object violation"},
  };
  EXPECT_EQ(claims, expected);
}

// Malformed expressions must end in an exact message. Each row breaks one rule, such as the result
// type, an operand type or the operand count.
TEST_F(GotoCheckTest, FailureTexts)
{
  const exprt x = var("x", int_type());
  const exprt c = var("c", typet("bool"));

  exprt and_int("and", int_type());
  and_int.copy_to_operands(c, c);
  // Here the conjunction itself is Boolean and the second operand is not, so the message shows the
  // operand x and not the whole expression.
  exprt and_of_int("and", typet("bool"));
  and_of_int.copy_to_operands(c, x);
  exprt if_two("if", int_type());
  if_two.copy_to_operands(c, x);
  exprt if_int("if", int_type());
  if_int.copy_to_operands(x, x, x);
  exprt less_three("<", typet("bool"));
  less_three.copy_to_operands(x, x, x);

  typet pointer("pointer");
  pointer.subtype() = int_type();
  exprt deref_two("dereference", int_type());
  deref_two.copy_to_operands(x, x);
  exprt address_none("address_of", pointer);
  exprt address_of_deref("address_of", pointer);
  // The faulty dereference is placed below an address_of, so the row covers the walk through
  // addresses, which has its own operand checks. The index with three operands below serves the
  // same purpose.
  address_of_deref.copy_to_operands(deref_two);
  exprt index_three("index", int_type());
  index_three.copy_to_operands(x, x, x);
  exprt address_of_index("address_of", pointer);
  address_of_index.copy_to_operands(index_three);

  struct caset
  {
    exprt rhs;
    std::string text;
  };
  // No option is set: the walk runs all the same.
  const std::vector<caset> cases = {
    {and_int, "and must be Boolean, but got " + and_int.pretty()},
    {and_of_int, "and takes Boolean operands only, but got " + x.pretty()},
    {if_two, "if takes three arguments"},
    {if_int, "first argument of if must be boolean, but got " + x.to_string()},
    {less_three, "< takes two arguments"},
    // malformed trees from a file are reported with the instruction
    {address_none, "address_of takes one operand in instruction 5 of function c::main (file main.c line 1)"},
    {address_of_deref, "dereference takes one operand in instruction 5 of function c::main (file main.c line 1)"},
    {address_of_index, "index takes two operands in instruction 5 of function c::main (file main.c line 1)"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.text);
    program.instructions.clear();
    // The number 5 reappears in the texts that name the instruction. The line is 1 because the
    // program was cleared and this is its only instruction.
    assign(x, c.rhs)->location_number = 5;
    EXPECT_EQ(thrown(), c.text);
  }

  program.instructions.clear();
  // Taking away the right side leaves an assignment with one operand, which the pass must reject
  // before it can read the second.
  assign(x, x)->code.operands().pop_back();
  EXPECT_EQ(thrown(), "assignment expects two operands");

  options.set_option("bounds-check", true);
  program.instructions.clear();
  exprt index_int("index", int_type());
  // The operand count is correct this time, but the base is an int. With bounds checking on, the
  // type of the base is needed for the limits, and signedbv is neither an array nor a pointer.
  index_int.copy_to_operands(x, x);
  assign(x, index_int);
  EXPECT_EQ(thrown(), "bounds check expected array type, got signedbv");
}
} // namespace
