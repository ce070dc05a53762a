/*
 * Builds small expression trees by hand and compares the printed text with the exact string
 * expected, parentheses and spaces included. The first test covers well-formed trees, where an
 * operand is wrapped or left bare according to how tightly it binds against its parent. The second
 * covers nodes with a wrong operand count, which print as raw tree text yet still take part in the
 * same decision. The tests share the fixture's symbol table and 32-bit data model, which give the
 * cast its C type name.
 */
#include "expr2c_test_util.h"

TEST_F(printer_testt, parentheses_follow_precedence)
{
  // The symbol for "c" is held in c_ because c is the fixture's printing method; a local of that
  // name would hide it from the loop below.
  const exprt a = sym("a"), b = sym("b"), c_ = sym("c"), d = sym("d"), e = sym("e"), x = sym("x");
  typet pointer = pointer_to(int_type());
  exprt cast = node("typecast", {x}, bv_type("unsignedbv", 8));

  // Operands that bind as tightly as their parent are the delicate rows. Under "+", "*", "bitand"
  // and "comma" they stay bare, so both sum shapes of a, b and c give "a + b + c". Under "-", "/",
  // "mod", shifts and "=" they are wrapped even on the left, as in "(c - d) - b". A row added here
  // must give the text character for character.
  struct caset
  {
    exprt expr;
    const char *text;
  } cases[] = {
    {node("+", {a, node("-", {c_, d})}), "a + c - d"},
    {node("-", {a, node("+", {c_, d})}), "a - (c + d)"},
    {node("-", {node("-", {c_, d}), b}), "(c - d) - b"},
    {node("-", {a, node("-", {b, c_})}), "a - (b - c)"},
    {node("+", {node("+", {a, b}), c_}), "a + b + c"},
    {node("+", {a, b, c_}), "a + b + c"},
    {node("*", {a, node("/", {c_, d})}), "a * c / d"},
    {node("/", {node("*", {a, b}), c_}), "(a * b) / c"},
    {node("and", {node("or", {a, b}), node("or", {c_, d})}), "(a || b) && (c || d)"},
    {node("or", {node("and", {a, b}), node("and", {c_, d})}), "a && b || c && d"},
    {node("+", {node("pow", {a, b}), c_}), "(POW(a, b)) + c"},
    {node("if", {node("if", {a, b, c_}), d, e}), "a ? b : c ? d : e"},
    {node("if", {a, node("=", {b, c_}), node("comma", {d, e})}), "a ? b == c : (d, e)"},
    {node("not", {node("not", {x})}), "!(!x)"},
    {node("unary-", {node("unary-", {x})}), "-(-x)"},
    {node("unary+", {x}), "+x"},
    {node("not", {node("and", {a, b})}), "!(a && b)"},
    {node("address_of", {node("index", {a, x})}), "&a[x]"},
    {node("dereference", {node("+", {a, x})}), "*(a + x)"},
    {node("bitnot", {x}), "~x"},
    {node("index", {cast, sym("i")}), "((unsigned char)x)[i]"},
    {node("index", {node("dereference", {a}), node("+", {x, b})}), "(*a)[x + b]"},
    {node("mod", {a, node("mod", {b, c_})}), "a % (b % c)"},
    {node("shl", {node("+", {a, b}), c_}), "a + b << c"},
    {node("shl", {node("shl", {a, b}), c_}), "(a << b) << c"},
    {node("lshr", {a, b}), "a >> b"},
    {node("ashr", {a, b}), "a >> b"},
    {node("<=", {node("shl", {a, b}), c_}), "a << b <= c"},
    {node("notequal", {node("<", {a, b}), c_}), "a < b != c"},
    {node("=", {node("=", {a, b}), c_}), "(a == b) == c"},
    {node("bitand", {node("bitand", {a, b}), node("=", {c_, d})}), "a & b & c == d"},
    {node("bitor", {node("bitxor", {a, b}), c_}), "a ^ b | c"},
    {node("bitxor", {node("bitor", {a, b}), c_}), "(a | b) ^ c"},
    {node("=>", {node("or", {a, b}), c_}), "a || b => c"},
    {node("=>", {node("=>", {a, b}), c_}), "(a => b) => c"},
    {node("comma", {a, b}), "a, b"},
    {node("comma", {node("comma", {a, b}), c_}), "a, b, c"},
    {side_effect("postincrement", {x}), "x++"},
    {side_effect("postdecrement", {node("dereference", {x})}), "(*x)--"},
    {side_effect("preincrement", {x}), "++x"},
    {side_effect("predecrement", {side_effect("predecrement", {x})}), "--(--x)"},
    {side_effect("assign", {x, node("+", {a, b})}), "x = a + b"},
    {side_effect("assign", {x, side_effect("assign", {a, b})}), "x = (a = b)"},
    {side_effect("assign+", {x, a}), "x += a"},
    {side_effect("assign-", {x, a}), "x -= a"},
    {side_effect("assign*", {x, a}), "x *= a"},
    {side_effect("assign_div", {x, a}), "x /= a"},
    {side_effect("assign_mod", {x, a}), "x %= a"},
    {side_effect("assign_shl", {x, a}), "x <<= a"},
    {side_effect("assign_shr", {x, a}), "x >>= a"},
    {side_effect("assign_lshr", {x, a}), "x >>= a"},
    {side_effect("assign_ashr", {x, a}), "x >>= a"},
    {side_effect("assign_bitand", {x, a}), "x &= a"},
    {side_effect("assign_bitxor", {x, a}), "x ^= a"},
    {side_effect("assign_bitor", {x, a}), "x |= a"},
    // A typecast reports 14: inside a sum it needs no parentheses.
    {node("+", {cast, a}), "(unsigned char)x + a"},
    {node("unary-", {cast}), "-((unsigned char)x)"},
    {node("+", {node("implicit_address_of", {node("+", {a, b})}), c_}), "a + b + c"},
    {node("*", {node("implicit_address_of", {node("+", {a, b})}), c_}), "(a + b) * c"},
    {node("*", {node("overflow-+", {a, b}), c_}), "overflow(\"+\", a, b) * c"},
    {node("dereference", {node("byte_extract_little_endian", {a, b})}),
     "*(byte_extract_little_endian(a, b))"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every row that differs; the
  // expected text in the message tells which one.
  for(const caset &t : cases)
    EXPECT_EQ(c(t.expr), t.text) << t.text;
}

// The expected strings are put together from the printer's own output for the inner node, so these
// checks fix just the parentheses around it and not the wording of the fallback.
TEST_F(printer_testt, fallback_rows_keep_their_precedence)
{
  const exprt a = sym("a"), b = sym("b"), c_ = sym("c"), d = sym("d"), e = sym("e"), x = sym("x");
  // A one-operand "-" is not a subtraction; as the operand of a sum it
  // reports 12 still, and a fallback by reference reports 15.
  const exprt minus_one = node("-", {x});
  EXPECT_EQ(c(node("+", {minus_one, a})), c(minus_one) + " + a");
  EXPECT_EQ(c(node("-", {a, minus_one})), "a - (" + c(minus_one) + ")");
  // Shows that minus_one really takes the fallback path. Without this line the two checks above
  // would also hold if the node were printed as an ordinary negation. Searching backwards from
  // position 0 makes rfind a plain prefix test.
  EXPECT_EQ(c(minus_one).rfind("irep(\"", 0), 0u);

  // A "unary-" with two operands also falls back, and is wrapped under "not" just as a proper
  // negation would be.
  const exprt two_unary = node("unary-", {x, a});
  EXPECT_EQ(c(node("not", {two_unary})), "!(" + c(two_unary) + ")");

  const exprt bad_cast = node("typecast", {});
  // A cast without an operand is wrapped under a unary minus and as the base of an index, as the
  // well-formed cast is in the table above.
  EXPECT_EQ(c(node("unary-", {bad_cast})), "-(" + c(bad_cast) + ")");
  EXPECT_EQ(c(node("index", {bad_cast, a})), "(" + c(bad_cast) + ")[a]");
}
