// C that users and program generators write every day, compiled through the
// whole front end and checked: each construct compiles as C says it does,
// and the checker answers on it.
#include <tests/fendra/c_verdict_util.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using caset = c_verdict_caset;

// Hands small C programs, written as strings, to the front end and compares the outcome with what
// is expected. Acceptance tables ask only whether a program compiles: each row is wrapped into a
// whole program, built in a c_programt of its own, and the negated result of compile is compared
// with the row's flag. Verdict tables go on to the checker, where a program must end as
// SUCCESSFUL, as FAILED or with a given message. Each verdict table holds both true and false
// assertions, so a checker giving one answer to everything cannot pass. Declarations shared by
// several rows are kept apart and put in front of each.
struct assignmentt
{
  // Carries its own semicolons, because a row may need a typedef before the variable it declares.
  const char *declaration;
  // An expression without its semicolon, which the test adds.
  const char *assignment;
  bool accepted; // what gcc answers
};

// A qualifier after a `*` qualifies that pointer, at every level of the
// declarator: the table holds gcc's answer on each pair.
TEST(c_everyday_programs, a_qualifier_after_a_star_qualifies_that_pointer)
{
  // Rows on one declaration try each level in turn. For `int *const *q` the const belongs to the
  // pointer that q points at: `q = &py` and `**q = 1` are accepted, while `*q = &y` is refused.
  // With a typedef the const applies to the whole named type, so `const ip p` means `int *const p`
  // and not `const int *p`.
  const assignmentt table[] = {
    {"int *const p = &x;", "*p = 1", true},
    {"int *const p = &x;", "*p += 1", true},
    {"int *const p = &x;", "(*p)++", true},
    {"int *const p = &x;", "p = &y", false},
    {"int *const p = &x;", "p++", false},
    {"const int *p = &x;", "*p = 1", false},
    {"const int *p = &x;", "p = &y", true},
    {"const int *const p = &x;", "p = &y", false},
    {"const int *const p = &x;", "*p = 1", false},
    {"int **const q = &px;", "q = &py", false},
    {"int **const q = &px;", "*q = &y", true},
    {"int **const q = &px;", "**q = 1", true},
    {"int *const *q = &px;", "q = &py", true},
    {"int *const *q = &px;", "*q = &y", false},
    {"int *const *q = &px;", "**q = 1", true},
    {"int *volatile const p = &x;", "p = &y", false},
    {"int *volatile const p = &x;", "*p = 1", true},
    {"int *const a[2] = { &x, &y };", "*a[0] = 1", true},
    {"int *const a[2] = { &x, &y };", "a[0] = &y", false},
    {"int (*const r)[2] = 0;", "(*r)[1] = 0", true},
    {"int (*const r)[2] = 0;", "r = 0", false},
    {"int (*const g)(void) = 0;", "g = 0", false},
    // A qualifier with a type name qualifies the type it names.
    {"typedef int *ip; const ip p = &x;", "p = &y", false},
    {"typedef int *ip; ip const p = &x;", "p = &y", false},
    {"typedef int *ip; const ip p = &x;", "*p = 1", true},
    {"typedef int *ip; const ip *q = &px;", "q = &py", true},
    {"typedef int *ip; const ip *q = &px;", "*q = &y", false},
    {"typedef const int *cip; cip p = &x;", "p = &y", true},
    {"typedef const int *cip; cip p = &x;", "*p = 1", false},
  };
  for(const assignmentt &c : table)
  {
    // Built anew for each row, since the rows declare the same names again and again.
    c_programt program;
    // The globals give the rows objects of both levels: x and y for an `int *`, px and py for a
    // pointer to one.
    const std::string text = std::string("int x, y, *px = &x, *py = &y;\n"
                                          "int main(void) { ") +
                             c.declaration + " " + c.assignment + "; return 0; }\n";
    // compile returns true on an error, hence the negation. Only acceptance is compared, not the
    // message, so a refused row must be valid C in everything but the assignment it tests.
    EXPECT_EQ(!program.compile(text), c.accepted)
      << c.declaration << " " << c.assignment << "\n" << program.messages();
  }
}

struct definitiont
{
  // A whole definition at file scope rather than a statement, so that rows can test qualified
  // parameters as well as locals.
  const char *function;
  bool accepted; // what gcc answers
};

// m23 is two a3, that is `int[2][3]`, so a qualifier on it has two dimensions to pass through.
// struct s has a scalar, an array, a nested struct and a pointer, one for each way a member is
// reached. The verdict tables of the next two tests use these declarations too, so a change here
// affects them as well.
const char *qualified_aggregates = "struct in { int g; int h[2]; };\n"
                                   "struct s { int f; int a[2]; struct in n; int *ptr; } w;\n"
                                   "typedef int a3[3];\n"
                                   "typedef a3 m23[2];\n"
                                   "typedef struct s S;\n"
                                   "int x;\n";

// Each function compiles after `qualified_aggregates` as gcc answers.
void expect_gcc_answers(const std::vector<definitiont> &table)
{
  for(const definitiont &c : table)
  {
    c_programt program;
    // main does not call the function, so a row may write through a null pointer: only its types
    // matter here.
    const std::string text =
      std::string(qualified_aggregates) + c.function + "\nint main(void) { return 0; }\n";
    EXPECT_EQ(!program.compile(text), c.accepted) << c.function << "\n" << program.messages();
  }
}

// A qualifier on an array, also one a typedef name gives, qualifies its
// elements at every dimension; an array parameter so named is a pointer.
TEST(c_everyday_programs, a_qualifier_on_an_array_qualifies_its_elements)
{
  // As a parameter, `const a3 v` is adjusted to `const int *v`: the pointer may be assigned, so `v
  // = 0` is accepted, but `v[0] = 1` is refused. `const a3 *q` likewise leaves q itself
  // assignable.
  expect_gcc_answers({
    {"void f(void) { const a3 v = { 1, 2, 3 }; v[0] = 5; }", false},
    {"void f(void) { a3 const v = { 1 }; v[2]++; }", false},
    {"void f(void) { const a3 v = { 1 }; x = v[1]; }", true},
    {"void f(void) { const a3 *q = 0; (*q)[1] = 5; }", false},
    {"void f(void) { const a3 *q = 0; q = 0; }", true},
    {"void f(void) { const m23 v = { { 1 } }; v[1][2] = 4; }", false},
    {"void f(void) { typedef int ia[]; const ia v = { 1, 2 }; v[1] -= 1; }", false},
    {"void f(const a3 v) { v[0] = 1; }", false},
    {"void f(const a3 v) { v = 0; }", true},
    {"void f(a3 v) { v = 0; }", true},
  });
  // v[2] is 3 and m[1][1] is 6, which gives the 9. In the failing row v[1][1] is 3, not 2.
  check_table(
    {
      {"int main(void) { const a3 v = { 1, 2, 3 }; const m23 m = { { 4 }, { 5, 6 } };\n"
       "  assert(v[2] + m[1][1] == 9); return 0; }",
       "SUCCESSFUL"},
      {"int main(void) { const m23 v = { { 1 }, { 2, 3 } }; assert(v[1][1] == 2); return 0; }",
       "FAILED"},
      // The parameter points at the caller's array; it holds no copy.
      {"void set(a3 v) { v[0] = 5; assert(sizeof v == sizeof(int *)); }\n"
       "int main(void) { a3 z = { 1, 2, 3 }; set(z); assert(z[0] == 5); return 0; }",
       "SUCCESSFUL"},
    },
    qualified_aggregates);
}

// A member of a qualified struct or union is qualified as its whole is,
// however the qualifier reaches it: a typedef name, a pointer, a parameter,
// an enclosing struct or array.
TEST(c_everyday_programs, a_member_of_a_qualified_struct_is_qualified)
{
  // `*v.ptr = 3` is accepted because the const makes the member an `int *const`: the pointer is
  // fixed, the int it points at is not. In the same way `struct s *const q` allows `q->f = 2`,
  // while `S const *q` does not.
  expect_gcc_answers({
    {"void f(void) { const struct s v = { 1 }; v.f = 2; }", false},
    {"void f(void) { const struct s v = { 1 }; v.f++; }", false},
    {"void f(void) { const struct s v = { 1 }; v.a[0] = 2; }", false},
    {"void f(void) { const struct s v = { 1 }; v.n.h[1] += 2; }", false},
    {"void f(void) { const struct s v = { 1 }; v.ptr = &x; }", false},
    {"void f(void) { const struct s v = { 1 }; *v.ptr = 3; }", true},
    {"void f(void) { const struct s v = { 1 }; x = v.f + v.a[1] + v.n.g; }", true},
    {"void f(void) { const struct s v[2] = { { 1 } }; v[1].f = 2; }", false},
    {"void f(void) { const union { int i; char c; } u = { 1 }; u.c = 2; }", false},
    {"void f(void) { const S v = { 1 }; v.f = 2; }", false},
    {"void f(void) { const struct s *q = &w; q->f = 2; }", false},
    {"void f(void) { const struct s *q = &w; --q->n.g; }", false},
    {"void f(void) { const struct s *q = &w; q = 0; }", true},
    {"void f(void) { struct s *const q = &w; q->f = 2; }", true},
    {"void f(void) { S const *q = &w; q->f *= 2; }", false},
    {"void f(const struct s *q) { q->n.h[0] = 1; }", false},
    {"void f(const struct s v) { v.f = 1; }", false},
  });
  // c.a[1] is 6 and q->n.g is 7, which gives 13. In the failing row c.a[0] is 5.
  check_table(
    {
      {"int main(void) { const struct s c = { 4, { 5, 6 }, { 7 } }; const struct s *q = &c;\n"
       "  assert(c.a[1] + q->n.g == 13); return 0; }",
       "SUCCESSFUL"},
      {"int main(void) { const struct s c = { 4, { 5, 6 } }; assert(c.a[0] == 6); return 0; }",
       "FAILED"},
    },
    qualified_aggregates);
}

TEST(c_everyday_programs, const_pointers_in_parameters_and_results)
{
  // The const result of pick fixes only the pointer, so the int behind it can be written. pick(1)
  // yields &x, so in the last row the 4 goes to x and y keeps its initial 0.
  check_table({
    {"void set(int *const p) { *p = 3; }\n"
     "int main(void) { int y = 0; set(&y); assert(y == 3); return 0; }",
     "SUCCESSFUL"},
    {"int x, y;\n"
     "int *const pick(int c) { return c ? &x : &y; }\n"
     "int main(void) { *pick(1) = 4; *pick(0) = 5; assert(x == 4 && y == 5); return 0; }",
     "SUCCESSFUL"},
    {"int x, y;\n"
     "int *const pick(int c) { return c ? &x : &y; }\n"
     "int main(void) { *pick(1) = 4; assert(y == 4); return 0; }",
     "FAILED"},
  });
}
}

TEST(c_everyday_programs, an_unnamed_zero_width_bit_field_separates_its_neighbours)
{
  // An unnamed bit-field takes no initialiser, so in `{ 5, 3 }` the 3 goes to b. Incrementing 3 in
  // two bits wraps to 0 and must leave the 5 in a untouched.
  check_table({
    {"struct s { unsigned a : 3; unsigned : 0; unsigned b : 2; };\n"
     "int main(void) { struct s v = { 5, 3 }; v.b++; assert(v.a == 5 && v.b == 0); return 0; }",
     "SUCCESSFUL"},
    {"struct s { unsigned a : 3; unsigned : 0; unsigned b : 2; };\n"
     "int main(void) { struct s v = { 5, 3 }; assert(v.b == 3 && v.a == 4); return 0; }",
     "FAILED"},
  });
  // Only an unnamed bit-field may be zero bits wide.
  const std::string named = verdict("struct s { unsigned a : 3; unsigned z : 0; };\n"
                                    "int main(void) { return 0; }");
  EXPECT_NE(named.find("bit field size too small"), std::string::npos) << named;
}

TEST(c_everyday_programs, designated_array_initialisers_and_compound_literals)
{
  // u takes its length from its largest designator, 3, so it has 4 elements. The later `[3] = 8`
  // replaces the 7, and elements without a designator are zero.
  const std::string declarations = "enum { TWO = 2 };\n"
                                   "int t[6] = { [TWO] = 1, [4] = 1 };\n"
                                   "int u[] = { [3] = 7, [1] = 2, [3] = 8 };\n"
                                   "struct p { int m[3]; int n; } q = { { [1] = 5 }, 4 };\n"
                                   "struct s { int a, b; };\n";
  // The loop row subscripts the literal directly: elements 0 and 3 are 1, exactly where `k % 3 ==
  // 0` holds. The failing rows read elements that no designator names, which are 0.
  check_table(
    {
      {"int main(void) { assert(t[2] == 1 && t[4] == 1 && t[0] + t[3] + t[5] == 0); return 0; }",
       "SUCCESSFUL"},
      {"int main(void) { assert(sizeof u == 4 * sizeof(int) && u[3] == 8 && u[1] == 2 && u[0] == 0);"
       " return 0; }",
       "SUCCESSFUL"},
      {"int main(void) { assert(q.m[1] == 5 && q.m[2] == 0 && q.n == 4); return 0; }", "SUCCESSFUL"},
      {"int main(void) { int d[4] = { [3] = 1 }; assert(d[0] == 1); return 0; }", "FAILED"},
      {"int main(void) { for(int k = 0; k < 4; k++) assert((int[]){ 1, 0, 0, 1 }[k] == (k % 3 == 0));"
       " return 0; }",
       "SUCCESSFUL"},
      {"int main(void) { int k = 2; assert((int[4]){ [3] = 1 }[k] == 1); return 0; }", "FAILED"},
      {"int main(void) { struct s v = (struct s){ 1, 2 }; assert(v.a == 1 && v.b == 2); return 0; }",
       "SUCCESSFUL"},
    },
    declarations);

  // Each declaration is paired with a fragment of the message it must produce. Index 2 is the
  // first one outside `a[2]`.
  const char *refused[][2] = {
    {"int a[2] = { [2] = 1 };", "is beyond the end of the array"},
    {"int a[2] = { [-1] = 1 };", "is not a non-negative constant"},
    {"int a[2] = { .x = 1 };", "member designator cannot initialize"},
    {"struct s { int x; } v = { [0] = 1 };", "array designator cannot initialize"},
  };
  for(const auto &[text, message] : refused)
  {
    const std::string result = verdict(std::string(text) + "\nint main(void) { return 0; }");
    EXPECT_NE(result.find(message), std::string::npos) << text << "\n" << result;
  }
}

TEST(c_everyday_programs, hexadecimal_floating_constants)
{
  // 0x1.8p1 is 1.5 times 2, so 3.0, and 0x1p-2f is a quarter. 0x.8p0 is a half, so the second row
  // must fail.
  check_table({
    {"int main(void) { double h = 0x1.8p1; float q = 0x1p-2f; int e = 0x1e+2;\n"
     " assert(h == 3.0 && q == 0.25f && e == 32); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { assert(0x.8p0 == 0.25); return 0; }", "FAILED"},
  });
}

TEST(c_everyday_programs, old_style_parameters_declared_by_name_only_are_int)
{
  // In sum only b has a declaration, so a is an int. The argument 300 would not fit in a char, so
  // the result 302 shows that a did not take b's type.
  check_table({
    {"static int twice(x) { return x + x; }\n"
     "static int sum(a, b) char b; { return a + b; }\n"
     "main(c) { assert(twice(21) == 42 && sum(300, 2) == 302); return 0; }",
     "SUCCESSFUL"},
    {"static int twice(x) { return x + x; }\n"
     "int main(void) { assert(twice(2) == 5); return 0; }",
     "FAILED"},
  });
}

// The C library's assert expands to a void conditional that calls the
// library's failure function; the answer is the built-in assert's.
TEST(c_everyday_programs, the_library_assert_answers_as_the_built_in_one)
{
  // The assumption leaves x as 1, 2 or 3, so x * x is at most 9: below 10 always holds, below 9
  // fails at 3.
  const caset bodies[] = {
    {"int x = 1; assert(x == 1);", "SUCCESSFUL"},
    {"int x = 1; assert(x == 2);", "FAILED"},
    {"int x = nondet_int(); __ZANTHEK_assume(x > 0 && x < 4); assert(x * x < 10);", "SUCCESSFUL"},
    {"int x = nondet_int(); __ZANTHEK_assume(x > 0 && x < 4); assert(x * x < 9);", "FAILED"},
  };
  for(const caset &c : bodies)
  {
    // nondet_int has no body, so its result may be any int. The text has no include, so that the
    // same program can be checked again below with the library's header put in front.
    const std::string body = std::string("int nondet_int(void);\nint main(void) { ") + c.program +
                             " return 0; }\n";
    EXPECT_EQ(verdict(body), c.expected) << c.program;
    // The host's 32-bit C library headers.
    const data_modelt host_headers = [] {
      config.ansi_c.target = configt::ansi_ct::TARGET_I386_LINUX;
    };
    EXPECT_EQ(verdict("#include <assert.h>\n" + body, host_headers), c.expected) << c.program;
  }

  // bump runs in the first conditional, is skipped in the second and runs in the third, which
  // makes n 2. In the other row it runs once, so n is 1.
  check_table({
    {"int n;\nvoid bump(void) { n++; }\n"
     "int main(void) { int x = 0; x ? (void)0 : bump(); x = 1; x ? (void)0 : bump();"
     " (void)(x ? bump() : (void)0); assert(n == 2); return 0; }",
     "SUCCESSFUL"},
    {"int n;\nvoid bump(void) { n++; }\n"
     "int main(void) { int x = 0; x ? (void)0 : bump(); assert(n == 0); return 0; }",
     "FAILED"},
  });
}

TEST(c_everyday_programs, comma_and_unary_plus_are_evaluated)
{
  // b becomes 2, then 3 through the second comma. Unary plus keeps the sign, so `+a` stays -5. In
  // the last row i is one past the end of t, and the dropped `t[i]` must still be reported.
  check_table({
    {"int main(void) { int a = 5, b; b = (a, 2); int c = +a; char d = 3; int e = +d;"
     " b = ((void)a, b + 1); assert(b == 3 && c == 5 && e == 3); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int a = 5, b; b = (a, 2); assert(b == 5); return 0; }", "FAILED"},
    {"int main(void) { int a = -5; assert(+a == 5); return 0; }", "FAILED"},
    // The dropped operand is still evaluated.
    {"int main(void) { int t[2] = { 0, 0 }, i = 2, b; b = (t[i], 1); return b; }",
     "the index 2 is out of the bounds of `t' (2 elements)"},
  });
}

// A bit-field takes the whole bytes its width needs, in sizeof and offsetof
// as in the objects the checker lays out: a struct of narrow bit-fields is
// no object of 0 bytes.
TEST(c_everyday_programs, bit_fields_take_whole_bytes_in_sizeof_and_offsetof)
{
  const std::string declarations = "void *malloc(unsigned int n);\n"
                                   "struct t { unsigned a : 3; unsigned b : 5; };\n"
                                   "struct u { unsigned a : 3; unsigned b : 12; char c; };\n";
  // 17 needs all five bits of b: cut to three or four bits it would read as 1, and the second row
  // would wrongly succeed. In struct u, a takes a byte, so b starts above 0. Its 12 bits round up
  // to two bytes, which puts c two bytes after b, and c's single byte ends the struct.
  check_table(
    {
      {"int main(void) { struct t *p = malloc(sizeof *p); p->a = 5; p->b = 17;"
       " assert(p->a == 5 && p->b == 17); return 0; }",
       "SUCCESSFUL"},
      {"int main(void) { struct t *p = malloc(2 * sizeof(struct t)); p[1].b = 17;"
       " assert(p[1].b == 1); return 0; }",
       "FAILED"},
      {"int main(void) { assert(0 < __builtin_offsetof(struct u, b) &&"
       " __builtin_offsetof(struct u, b) + 2 == __builtin_offsetof(struct u, c) &&"
       " sizeof(struct u) == __builtin_offsetof(struct u, c) + 1); return 0; }",
       "SUCCESSFUL"},
    },
    declarations);
}
