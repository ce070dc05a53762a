// The checker on programs compiled from C text, one table per family: each
// program's assertions hold exactly when C (32-bit data model, the front
// end's own sizes) says they do, and a construct the checker does not
// execute ends the run undecided with the construct named.
#include <tests/fendra/c_verdict_util.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using caset = c_verdict_caset;

TEST(c_programs, integers_wrap_divide_and_shift_as_c_does)
{
  check_table({
    {"int main(void) { int x = 2147483647; x = x + 1; assert(x == -2147483647 - 1);"
     " unsigned char c = 255; c++; assert(c == 0); unsigned u = 0; u--;"
     " assert(u == 4294967295u); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int a = -7, b = 2; assert(a / b == -3); assert(a % b == -1);"
     " assert(7 % -2 == 1); unsigned u = 7; assert(u / 2 == 3); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int a = -7; assert(a / 2 == -4); return 0; }", "FAILED"},
    {"int main(void) { int x = -8; assert((x >> 1) == -4); unsigned y = 0x80000000u;"
     " assert((y >> 31) == 1); assert((1u << 31) == 0x80000000u); long long z = 1;"
     " z <<= 40; assert(z == 1099511627776LL); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x = 300; unsigned char c = (unsigned char)x; assert(c == 44);"
     " signed char s = (signed char)200; assert(s == -56); _Bool b = 5; assert(b == 1);"
     " short h = (short)70000; assert(h == 4464); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { signed char s = (signed char)200; assert(s == 200); return 0; }",
     "FAILED"},
    // Sizes as the front end folds them: no padding in structures.
    {"enum color { RED, GREEN = 5, BLUE }; struct T { char a; int b; };"
     " int main(void) { enum color c = BLUE; assert(c == 6); assert(sizeof(int) == 4);"
     " assert(sizeof(long long) == 8); assert(sizeof(struct T) == 5); return 0; }",
     "SUCCESSFUL"},
  });
}

// `x op= y` is `x = x op y`: both sides meet in one type, and only the
// result is converted to x's (converting y first multiplied by 0.5 as by 0,
// divided by 300 as by 44 and by 2^32 as by 0).
TEST(c_programs, a_compound_assignment_computes_in_the_type_both_sides_meet_in)
{
  check_table({
    {"int main(void) { int i = 9; i *= 0.5; assert(i == 4); i = 9; i -= 0.5; assert(i == 8);"
     " i = 9; i /= 0.5; assert(i == 18); i = 9; i += 0.75; assert(i == 9); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int i = 9; i *= 0.5; assert(i == 5); return 0; }", "FAILED"},
    {"typedef unsigned char byte; int main(void) { byte c = 200; c /= 300; assert(c == 0);"
     " c = 200; c %= 300; assert(c == 200); c = 200; c += 300; assert(c == 244);"
     " c = 200; c *= 1000; assert(c == 64); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int i = -7; i /= 2u; assert(i == 2147483644); int j = -7; j %= 2u;"
     " assert(j == 1); int k = 10; k /= 4294967296LL; assert(k == 0); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { float f = 1.5f; f *= 2; assert(f == 3.0f); double d = 7; d /= 2;"
     " assert(d == 3.5); signed char s = 64; s <<= 1; assert(s == -128);"
     " unsigned u = 1; u <<= 31LL; assert(u == 2147483648u); return 0; }",
     "SUCCESSFUL"},
    {"enum E { A = 9 }; int main(void) { enum E e = A; e *= 0.5; assert(e == 4); e += 1;"
     " assert(e == 5); _Bool b = 0; b += 0.5; assert(b == 1); b = 0; b += 4294967296LL;"
     " assert(b == 1); b = 1; b <<= 1; assert(b == 1); b ^= 1; assert(b == 0); return 0; }",
     "SUCCESSFUL"},
  });
}

TEST(c_programs, floating_point_is_ieee_arithmetic_in_the_rounding_mode_set)
{
  check_table({
    {"int main(void) { double d = 0.1 + 0.2; assert(d != 0.3); float f = 1.0f / 3.0f;"
     " assert(f * 3.0f == 1.0f); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { double a = 0.1 * 3; assert(a == 0.3); return 0; }", "FAILED"},
    {"int main(void) { double d = -2.5; assert(__ZANTHEK_fabs(d) == 2.5 && __ZANTHEK_fabs(2.5) == 2.5);"
     " assert(__ZANTHEK_fabsf(-0.0f) == 0.0f && 1.0 / __ZANTHEK_fabs(-0.0) > 0); return 0; }",
     "SUCCESSFUL"},
    // NaN is unequal to everything and unordered; zeros are equal but keep
    // their sign.
    {"int main(void) { double z = 0.0; double n = z / z; assert(n != n);"
     " assert(!(n < 1.0)); assert(!(n >= 1.0)); double nz = -0.0; assert(nz == 0.0);"
     " assert(1.0 / nz < 0); if(nz) assert(0); if(!n) assert(0); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { double d = -3.7; int i = (int)d; assert(i == -3); unsigned u = 7;"
     " double e = u; assert(e == 7.0); float f = 16777217; assert(f == 16777216.0f);"
     " float g = (float)0.1; assert((double)g != 0.1); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { float x = 1.0f; __ZANTHEK_rounding_mode = 2; float up = x / 3.0f;"
     " __ZANTHEK_rounding_mode = 3; float down = x / 3.0f; assert(up > down); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { float x = 1.0f; __ZANTHEK_rounding_mode = 2; float up = x / 3.0f;"
     " __ZANTHEK_rounding_mode = 3; float down = x / 3.0f; assert(up == down); return 0; }",
     "FAILED"},
    {"int main(void) { double a = 1e10; int i = (int)a; return i; }",
     "a floating-point value out of the range of `signedbv' is converted to it"},
    {"int main(void) { double z = 0.0; int i = (int)(z / z); return i; }",
     "a floating-point value that is not a number is converted to an integer"},
    // On this data model long double is double.
    {"int main(void) { long double x = 1.0L / 3; double d = 1.0 / 3; assert(x == d);"
     " assert(sizeof(long double) == 8); return 0; }",
     "SUCCESSFUL"},
  });
  // A data model with a wider long double (64 fraction bits) computes in it.
  check_table({
    {"int main(void) { long double x = 1.0L / 3; double d = 1.0 / 3; assert(x != d);"
     " assert((double)x == d); long double y = 9007199254740993.0L;"
     " assert(y - 9007199254740992.0L == 1.0L); assert(sizeof(long double) == 10); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { long double x = 1.0L / 3; double d = 1.0 / 3; assert(x == d); return 0; }",
     "FAILED"},
  }, "", [] { config.ansi_c.long_double_width = 80; });
}

// The data model of the compile program stores float, double and long
// double in fixed point: 32 and 64 bits with half of them before the
// binary point.
TEST(c_programs, fixed_point_where_the_data_model_selects_it)
{
  const data_modelt fixed = [] { config.ansi_c.fixed_for_float = true; };
  check_table({
    {"int main(void) { double a = 1.5; double b = a * 2; assert(b == 3.0); double c = b / 4;"
     " assert(c == 0.75 && -c < 0 && c > 0.5); int i = (int)(c * 10); assert(i == 7);"
     " float f = 2.25f; assert((double)f == 2.25 && (int)-f == -2); long double l = c;"
     " assert(l == 0.75L); assert(sizeof(double) == 8); if(c - 0.75) assert(0); return 0; }",
     "SUCCESSFUL"},
    // 1/3 keeps 32 fraction bits, truncated: three of it fall short of 1.
    {"int main(void) { double x = 1.0 / 3; assert(x * 3 == 1.0); return 0; }", "FAILED"},
    {"int main(void) { double x = 1.0 / 3; assert(x * 3 < 1.0 && x * 3 > 0.999999); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { double z = 0; double y = 1 / z; return 0; }", "a division by zero"},
    // A value beyond the format would wrap around: no verdict rests on it.
    {"int main(void) { int n = 40000; float f = n; return 0; }",
     "a fixed-point value out of the range of its format"},
    {"int main(void) { float f = 30000; f = f + f; return 0; }",
     "a fixed-point value out of the range of its format"},
    // Nor where the front end meets such a value in constants.
    {"int main(void) { float g = 40000; assert(g > 0); return 0; }",
     "a fixed-point value out of the range of its format"},
    {"int main(void) { float g = 30000.0f + 30000.0f; assert(g > 0); return 0; }",
     "a fixed-point value out of the range of its format"},
    {"int main(void) { float g = (float)100000.0; assert(g > 0); return 0; }",
     "a fixed-point value out of the range of its format"},
    {"int main(void) { short s = (short)100000.5; assert(s != 0); return 0; }",
     "a fixed-point value out of the range of `signedbv' is converted to it"},
    {"int main(void) { float g = -32768; assert(g < 0 && 32767.5f > 0); return 0; }", "SUCCESSFUL"},
    {"int main(void) { double d = 100000.5; short s = (short)d; return s; }",
     "a fixed-point value out of the range of `signedbv' is converted to it"},
    {"double ext(void); int main(void) { double d = ext(); assert(d != 2.5); return 0; }",
     "the result of `ext' is too wide to enumerate: function `ext' has no body"},
  }, "", fixed);

  // A literal beyond its format is refused where it is read.
  const std::string literal = verdict("int main(void) { float g = 40000.0f; return 0; }", fixed);
  EXPECT_NE(literal.find("program.c:1: floating constant beyond the range of its fixed-point type"
                         " before `40000.0f'"),
            std::string::npos)
    << literal;
}

TEST(c_programs, aggregates_strings_and_pointers_within_an_object)
{
  check_table({
    {"struct P { int x; int y; };"
     " struct P swap(struct P p) { struct P q; q.x = p.y; q.y = p.x; return q; }"
     " int main(void) { struct P a = {1, 2}; struct P b = swap(a); assert(b.x == 2 && b.y == 1);"
     " a = b; b.x = 9; assert(a.x == 2); return 0; }",
     "SUCCESSFUL"},
    {"struct S { int a[3]; int n; }; int main(void) { struct S s; s.n = 3;"
     " for(int i = 0; i < 3; i++) s.a[i] = i * i; struct S t = s; t.a[2] = 0;"
     " assert(s.a[2] == 4); int m[2][3]; for(int i = 0; i < 2; i++)"
     " for(int j = 0; j < 3; j++) m[i][j] = i * 3 + j; assert(m[1][2] == 5); return 0; }",
     "SUCCESSFUL"},
    {"int g = 3; int arr[4] = {1, 2}; struct { int a; char b; } gs = {7, 'x'};"
     " int main(void) { assert(g == 3 && arr[1] == 2 && arr[3] == 0 && gs.b == 'x'); return 0; }",
     "SUCCESSFUL"},
    {"int arr[4] = {1, 2}; int main(void) { assert(arr[1] == 1); return 0; }", "FAILED"},
    // Casts the front end leaves inside a constant initializer.
    {"struct T { int a; char b[2]; }; struct T gt = {(int)3, {(char)1}};"
     " int ga[3] = {(int)200}; int main(void) { assert(gt.a == 3 && gt.b[0] == 1 &&"
     " gt.b[1] == 0 && ga[0] == 200 && ga[2] == 0); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { char s[] = \"abc\"; assert(s[1] == 'b'); assert(s[3] == 0); return 0; }",
     "SUCCESSFUL"},
    // A literal is an object of its own that is never written.
    {"int main(void) { const char *s = \"abc\"; assert(s[1] == 'b' && s[3] == 0);"
     " int n = 0; for(const char *p = \"hello\"; *p; p++) n++; assert(n == 5);"
     " const char *t = \"abd\"; assert(s[0] == t[0] && s[2] < t[2] && *(t + 2) == 'd');"
     " return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { const char *s = \"abc\"; assert(s[1] == 'c'); return 0; }", "FAILED"},
    {"int main(void) { char *s = \"abc\"; s[0] = 'x'; return 0; }", "a string literal is written"},
    {"int main(void) { const char *s = \"ab\"; return s[3]; }", "the index 3 is out of the bounds of a string literal (3 elements)"},
    {"int main(void) { int a[5] = {1, 2, 3, 4, 5}; int *p = a; int *q = &a[3];"
     " assert(q - p == 3); assert(p < q); p += 2; assert(*p == 3); int *n = 0;"
     " assert(n == 0); assert(p != n); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int a[5]; int *p = &a[1]; int *q = &a[4]; assert(p - q == 3); return 0; }",
     "FAILED"},
    {"int main(void) { int a[2], b[2]; int *p = a, *q = b; return (int)(p - q); }",
     "a subtraction of pointers into different objects"},
    // A pointer to a struct converted to its first member's type reaches
    // that member, through nested structs and arrays too; another type
    // stays refused.
    {"struct W { int x; int y; }; struct O { struct W w[2]; int z; };"
     " int main(void) { struct W w = {1, 2}; int *f = (int *)&w; *f = 5;"
     " struct O o = {{{3, 4}, {0, 0}}, 6}; int *g = (int *)&o; *g += 1;"
     " assert(w.x == 5 && *f == 5 && w.y == 2 && o.w[0].x == 4 && o.w[0].y == 4 && *g == 4);"
     " return 0; }",
     "SUCCESSFUL"},
    {"struct W { int x; int y; }; int main(void) { struct W w = {1, 2}; int *f = (int *)&w;"
     " *f = 5; assert(w.x == 1); return 0; }",
     "FAILED"},
    {"struct W { char c; int x; }; int main(void) { struct W w = {1, 2}; int *f = (int *)&w;"
     " return *f; }",
     "an object is accessed through a pointer to another type"},
  });
}

TEST(c_programs, calls_recursion_function_pointers_and_library_functions)
{
  check_table({
    {"int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }"
     " int main(void) { assert(fact(5) == 120); return 0; }",
     "SUCCESSFUL"},
    {"int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }"
     " int main(void) { assert(fact(5) == 24); return 0; }",
     "FAILED"},
    {"int inc(int x) { return x + 1; } int dbl(int x) { return 2 * x; }"
     " int main(void) { int (*f)(int) = inc; assert(f(3) == 4); f = dbl; assert(f(3) == 6);"
     " return 0; }",
     "SUCCESSFUL"},
    // A function without a body returns any value of its type.
    {"unsigned char ext(void); int main(void) { unsigned char c = ext(); assert(c <= 255);"
     " return 0; }",
     "SUCCESSFUL"},
    {"unsigned char ext(void); int main(void) { unsigned char c = ext(); assert(c != 200);"
     " return 0; }",
     "FAILED"},
    // Output changes no state, but its arguments are read as C reads them.
    {"int printf(const char *f, ...); int main(void) { int x = 3; printf(\"x=%d\\n\", x++);"
     " int n = printf(\"%s\", \"abc\"); assert(x == 4); return 0; }",
     "SUCCESSFUL"},
    {"int printf(const char *f, ...); int main(void) { int x = 3; printf(\"%d\", x); assert(x == 4);"
     " return 0; }",
     "FAILED"},
    {"int printf(const char *f, ...); int main(void) { int *p = 0; printf(\"%d\", *p); return 0; }",
     "a null pointer is dereferenced"},
    // Deep recursion: every frame waits with its result not yet written, and
    // endless recursion ends at the default bound on the depth of calls.
    {"int depth(int n) { return n == 0 ? 0 : depth(n - 1) + 1; }"
     " int main(void) { assert(depth(3000) == 3000); return 0; }",
     "SUCCESSFUL"},
    {"int depth(int n) { return n == 0 ? 0 : depth(n - 1) + 1; }"
     " int main(void) { assert(depth(3000) != 3000); return 0; }",
     "FAILED"},
    // A variable is read in the topmost frame that holds it.
    {"int f(int n) { int x = n; if(n > 0) return f(n - 1) + x; return x; }"
     " int main(void) { assert(f(5) == 15); return 0; }",
     "SUCCESSFUL"},
    {"int f(int n) { int x = n; if(n > 0) return f(n - 1) + x; return x; }"
     " int main(void) { assert(f(5) == 25); return 0; }",
     "FAILED"},
    {"int main(void) { return main(); }",
     "calls are nested more than 10000 deep; if the recursion ends at all, raise the bound with "
     "`--max-call-depth', an option of fendra run directly"},
  });
}

// A `for` statement is a block of its own: the variable its first clause
// declares hides a parameter, a global or an outer local of the same name
// (once merged with it, which changed what the program computes), and
// loops of one block may declare one name with two types.
TEST(c_programs, a_for_statement_is_a_block_of_its_own)
{
  const std::string two_loops =
    "int main(void) { int s = 0;"
    " for(int i = 0; i < 3; i++) s += i;"
    " for(unsigned char i = 254; i != 1; i++) s += i;"
    " for(int i = 10; i < 12; i++) s += i;";
  const std::string nested =
    "int main(void) { int s = 0;"
    " for(int i = 0; i < 1; i++) s += 100;"
    " for(short i = -2; i < 0; i++) for(int i = 5; i < 7; i++) s += i;";
  // Each loop declares its name again and leaves the outer variable as it
  // was: the parameter, the global, the local before the loop, and the
  // outer loop's counter, whose loop still runs twice.
  const std::string hidden =
    "int i = 5;"
    " static int f(int k) { for(int k = 0; k < 4; k++) ; return k; }"
    " int main(void) { int s = 0; int j = 7;"
    " for(int i = 0; i < 3; i++) ;"
    " for(int j = 0; j < 2; j++) ;"
    " for(int k = 0; k < 2; k++) for(int k = 0; k < 3; k++) s++;";
  const std::string texts[] = {
    two_loops + " assert(s == 3 + 509 + 21); return 0; }",
    two_loops + " assert(s != 3 + 509 + 21); return 0; }",
    nested + " assert(s == 100 + 2 * 11); return 0; }",
    nested + " assert(s != 100 + 2 * 11); return 0; }",
    hidden + " assert(f(9) == 9 && i == 5 && j == 7 && s == 6); return 0; }",
    hidden + " assert(!(f(9) == 9 && i == 5 && j == 7 && s == 6)); return 0; }",
  };
  check_table({
    {texts[0].c_str(), "SUCCESSFUL"},
    {texts[1].c_str(), "FAILED"},
    {texts[2].c_str(), "SUCCESSFUL"},
    {texts[3].c_str(), "FAILED"},
    {texts[4].c_str(), "SUCCESSFUL"},
    {texts[5].c_str(), "FAILED"},
  });
}

// A function without a body returns any value of its type: every value is
// explored, and one too wide to explore is refused with the function named.
TEST(c_programs, functions_without_a_body_return_any_value_of_their_type)
{
  const std::string decls = "int ext_int(void); double ext_double(void); int *ext_pointer(void);"
                            " struct P { unsigned char a; _Bool b; }; struct P ext_struct(void);"
                            " void ext_log(int);";
  check_table({
    {"int main(void) { int x = ext_int(); __ZANTHEK_assume(x >= 0 && x < 3); assert(x != 2);"
     " return 0; }",
     "FAILED"},
    {"int main(void) { int x = ext_int(); assert(x * 2 != 14); return 0; }",
     "the result of `ext_int' is too wide to enumerate: function `ext_int' has no body"},
    {"int main(void) { struct P p = ext_struct(); assert(p.a != 9 || !p.b); return 0; }",
     "FAILED"},
    {"int main(void) { struct P p = ext_struct(); ext_log(p.a); assert(p.a <= 255); return 0; }",
     "SUCCESSFUL"},
    // Any bit pattern: far too many to explore, unless the value is unused.
    {"int main(void) { double d = ext_double(); assert(d == d); return 0; }",
     "the result of `ext_double' is too wide to enumerate: function `ext_double' has no body"},
    {"int main(void) { double d = ext_double(); d = 1.0; assert(d == 1.0); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int *p = ext_pointer(); return 0; }",
     "the result of `ext_pointer', a function without a body, is a pointer"},
  }, decls);
}

// A nondet_ function without a body is the adversary's choice; one the
// program defines is its own code, called as any other. Taken as a choice,
// its body was lost: each defined one below failed.
TEST(c_programs, a_nondet_function_the_program_defines_is_called)
{
  const std::string decls = "int nondet_int(void);"
                            " int nondet_small(void)"
                            " { int x = nondet_int(); __ZANTHEK_assume(0 <= x && x < 2); return x; }";
  check_table({
    {"int nondet_four(void) { return 4; }"
     " int main(void) { assert(nondet_four() == 4); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int y = nondet_small(); assert(y == 0 || y == 1); return 0; }",
     "SUCCESSFUL"},
    // Its address is that of an ordinary function.
    {"int main(void) { int (*f)(void) = nondet_small; assert(f() < 2); return 0; }",
     "SUCCESSFUL"},
    {"int count; int nondet_step(void) { count++; return 1; }"
     " int main(void) { nondet_step(); nondet_step(); assert(count == 2); return 0; }",
     "SUCCESSFUL"},
    // The adversary picks the bodyless one's value, inside the body too.
    {"int main(void) { assert(nondet_small() == 0); return 0; }", "FAILED"},
    {"int main(void) { int x = nondet_int(); __ZANTHEK_assume(x >= 0 && x < 2); assert(x == 0);"
     " return 0; }",
     "FAILED"},
  }, decls);
}

// An assumption that limits a fresh value by a disjunction of equalities and
// ranges leaves it just those values, which are then explored one by one.
TEST(c_programs, a_disjunction_limits_a_nondeterministic_value_to_its_cases)
{
  const std::string decls = "int nondet_int(void); unsigned char nondet_uchar(void);"
                            " long long nondet_ll(void); _Bool nondet_bool(void);";
  check_table({
    {"int main(void) { int x = nondet_int(); __ZANTHEK_assume(x == 1 || x == 5);"
     " assert(x == 1 || x == 5); assert(x != 3); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x = nondet_int(); __ZANTHEK_assume(x == 1 || x == 5); assert(x != 5);"
     " return 0; }",
     "FAILED"},
    {"int main(void) { int x = nondet_int();"
     " __ZANTHEK_assume(x == -4 || (x >= 10 && x < 13) || 1 == x);"
     " assert(x <= 12 && x != 9 && x != 0); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x = nondet_int();"
     " __ZANTHEK_assume(x == -4 || (x >= 10 && x < 13) || 1 == x); assert(x < 12); return 0; }",
     "FAILED"},
    // Through the conversions that keep every value (here to int and to
    // long long), and narrowed further by later assumptions.
    {"int main(void) { unsigned char c = nondet_uchar(); long long y = nondet_ll();"
     " __ZANTHEK_assume(c == 3 || c == 250); __ZANTHEK_assume(y < -5000000000LL || y == 2);"
     " __ZANTHEK_assume(y > -5000000002LL); assert(c != 250 || y != -5000000001LL); return 0; }",
     "FAILED"},
    {"int main(void) { int x = nondet_int(); __ZANTHEK_assume(x == 1 || x == 5 || x == 9);"
     " __ZANTHEK_assume(x > 1 && x < 9); assert(x == 5); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x = nondet_int(); __ZANTHEK_assume(x == 1 || x == 5);"
     " __ZANTHEK_assume(x > 1 && x < 5); assert(0); return 0; }",
     "SUCCESSFUL"},
    // Sets with the same bounds are different states: {1, 3, 5} and
    // {1, 2, 5} meet after the branch, and only the second holds 2.
    {"int main(void) { int x = nondet_int(); if(nondet_bool())"
     " __ZANTHEK_assume(x == 1 || x == 3 || x == 5); else"
     " __ZANTHEK_assume(x == 1 || x == 2 || x == 5); assert(x != 2); return 0; }",
     "FAILED"},
    // A conjunct that reads the value (an index, a sum that may overflow)
    // waits for the cases beside it, whichever comes first.
    {"int pc[2] = {0, 5}; int main(void) { int i = nondet_int();"
     " __ZANTHEK_assume((i == 0 || i == 1) && pc[i] > 0); assert(i == 1); return 0; }",
     "SUCCESSFUL"},
    {"int pc[2] = {0, 5}; int main(void) { int i = nondet_int();"
     " __ZANTHEK_assume(pc[i] < 9 && (i == 0 || i == 1)); assert(i == 1); return 0; }",
     "FAILED"},
    {"int main(void) { int i = nondet_int();"
     " __ZANTHEK_assume((i == 0 || i == 7) && i + 1 > 5); assert(i == 7); return 0; }",
     "SUCCESSFUL"},
    // What stays too wide, or is no set of cases of one value, is split
    // where it is compared, and refused where its value is needed.
    {"int main(void) { int x = nondet_int(); __ZANTHEK_assume(x < 0 || x > 5); assert(x != 3);"
     " return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x = nondet_int(); __ZANTHEK_assume(x < 0 || x > 5);"
     " assert(x * 2 != 6); return 0; }",
     "the value of `x' is too wide to enumerate; limit it with `__ZANTHEK_assume'"},
    {"int main(void) { int x = nondet_int(), y = nondet_int(); __ZANTHEK_assume(x == 1 || y == 2);"
     " assert(x != 3); return 0; }",
     "FAILED"},
    {"int main(void) { int x = nondet_int(), y = nondet_int(); __ZANTHEK_assume(x == 1 || y == 2);"
     " assert(x != 3 || y == 2); return 0; }",
     "SUCCESSFUL"},
  }, decls);
}

// Dynamic memory as converted: the allocation arrays of the prelude record
// which objects are live and their sizes, and what C leaves undefined ends
// the run undecided.
TEST(c_programs, dynamic_objects_live_from_malloc_to_free)
{
  const std::string decls = "void *malloc(unsigned int n); void free(void *p);"
                            " _Bool nondet_bool(void); unsigned char nondet_uchar(void);";
  check_table({
    {"int main(void) { int *p = malloc(3 * sizeof(int)); p[0] = 1; *(p + 2) = 5; int *q = p + 1;"
     " *q = 4; q++; assert(*q == 5 && p[0] + p[1] == 5); assert(q - p == 2); free(p);"
     " free((void *)0); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int *p = malloc(2 * sizeof(int)); p[1] = 7; assert(p[1] == 8); return 0; }",
     "FAILED"},
    // What the converted program asks of its allocation arrays.
    {"int main(void) { int *p = malloc(3 * sizeof(int));"
     " assert(__ZANTHEK_alloc[__ZANTHEK_POINTER_OBJECT(p)]);"
     " assert(__ZANTHEK_alloc_size[__ZANTHEK_POINTER_OBJECT(p)] == 3);"
     " assert(__ZANTHEK_POINTER_OFFSET(p + 2) == 8); int *q = malloc(sizeof(int));"
     " assert(__ZANTHEK_POINTER_OBJECT(q) != __ZANTHEK_POINTER_OBJECT(p)); free(p);"
     " assert(!__ZANTHEK_alloc[__ZANTHEK_POINTER_OBJECT(p)]);"
     " assert(__ZANTHEK_alloc[__ZANTHEK_POINTER_OBJECT(q)]); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int *p = malloc(sizeof(int)); free(p);"
     " assert(__ZANTHEK_alloc[__ZANTHEK_POINTER_OBJECT(p)]); return 0; }",
     "FAILED"},
    // Structures and arrays of them: a list built and walked.
    {"struct N { int v; struct N *next; };"
     " int main(void) { struct N *head = 0; for(int i = 1; i <= 3; i++) {"
     " struct N *n = malloc(sizeof(struct N)); n->v = i; n->next = head; head = n; }"
     " int sum = 0; for(struct N *n = head; n; n = n->next) sum += n->v; assert(sum == 6);"
     " assert(head->v == 3 && head->next->next->v == 1 && !head->next->next->next);"
     " while(head) { struct N *next = head->next; free(head); head = next; } return 0; }",
     "SUCCESSFUL"},
    {"struct P { int x; char s[2]; }; int main(void) { struct P *a = malloc(2 * sizeof(struct P));"
     " a[1].x = 5; (a + 1)->s[1] = 'k'; a[0] = a[1]; assert(a->x == 5 && a[0].s[1] == 'k');"
     " assert(__ZANTHEK_POINTER_OFFSET(&a[1].s[1]) == 11); return 0; }",
     "SUCCESSFUL"},
    // Bytes take the type of the first pointer they become, in its units.
    {"int main(void) { int *p = malloc(8); p[1] = 7; assert(p[1] == 7); return 0; }", "SUCCESSFUL"},
    {"int main(void) { int *p = malloc(8); p[2] = 7; return 0; }",
     "an access outside a dynamic object"},
    // Fresh memory holds any value; a heap value keeps runs apart.
    {"int main(void) { unsigned char *c = malloc(1); assert(*c != 7); return 0; }", "FAILED"},
    {"int main(void) { int *q = malloc(sizeof(int)); if(nondet_bool()) *q = 0; else *q = 1;"
     " assert(*q == 0); return 0; }",
     "FAILED"},
    {"int main(void) { int *p = malloc(2 * sizeof(int)); p[2] = 1; return 0; }",
     "an access outside a dynamic object"},
    {"int main(void) { int *p = malloc(2 * sizeof(int)); return p[-1]; }",
     "an access outside a dynamic object"},
    {"int main(void) { int *p = malloc(sizeof(int)); *p = 1; free(p); return *p; }",
     "a dynamic object is used after it is freed"},
    {"int main(void) { int *p = malloc(sizeof(int)); free(p); free(p); return 0; }",
     "a dynamic object is freed twice"},
    {"int main(void) { int x; free(&x); return 0; }",
     "free of a pointer that is not to a dynamic object"},
    {"int main(void) { int *p = malloc(2 * sizeof(int)); free(p + 1); return 0; }",
     "free of a pointer into the middle of a dynamic object"},
    {"int main(void) { short *p = malloc(sizeof(int)); return *p; }",
     "an object is accessed through a pointer to another type"},
  }, decls);
}

// A variable that was never written can be copied whole (the instrumenters
// save every variable the rest of a run may write), but a computation that
// uses the copy is undecided.
TEST(c_programs, a_value_not_yet_written_is_copied_not_used)
{
  check_table({
    {"int main(void) { int *p; int *q = p; int a = 1; q = &a; assert(*q == 1);"
     " double d; double e = d; e = 2.0; assert(e > 1.0); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int *p; int *q = p; assert(q == 0); return 0; }",
     "variable `q' has no value"},
    {"int main(void) { int *p; int *q[2]; q[1] = p; assert(q[1] + 0 == 0); return 0; }",
     "variable `q' has no value"},
    {"int main(void) { double d; double e = d + 1.0; return 0; }",
     "variable `d' has no value"},
  });
}

// An undecided value copied into arrays, structs and the frames of callers
// is decided in every copy at once: after the branch on it, each copy
// reads the value taken, also in aggregates that an earlier decision had
// already looked through and that were changed since.
TEST(c_programs, a_value_decided_is_the_same_in_every_copy)
{
  const std::string decls = "_Bool flip(void); int pick(void);"
                            " struct S { int a[10]; _Bool f; int n; }; struct S g; int arr[12];"
                            " int inner(int c, int *at) { *at = c; return c; }";
  check_table({
    {"int main(void) { if(flip()) arr[0] = 1; _Bool c = flip(); g.a[3] = c; arr[5] = c;"
     " g.f = c; if(c) assert(g.a[3] == 1 && arr[5] == 1 && g.f);"
     " else assert(g.a[3] == 0 && arr[5] == 0 && !g.f); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { if(flip()) g.n = 1; int x = pick(); __ZANTHEK_assume(x >= 0 && x < 3);"
     " struct S local = g; local.a[9] = x; g = local; arr[x] = x;"
     " if(x == 2) assert(g.a[9] == 2 && local.a[9] == 2 && arr[2] == 2);"
     " else assert(g.a[9] != 2 && arr[2] == 0); return 0; }",
     "SUCCESSFUL"},
    // The choice is held by a caller's local and a callee's: deciding it in
    // the callee decides it in the caller.
    {"int main(void) { if(flip()) arr[1] = 1; int x = pick(); __ZANTHEK_assume(x >= 0 && x < 2);"
     " int y = x; int r = inner(x, &arr[7]); if(r) assert(y == 1 && arr[7] == 1);"
     " else assert(y == 0 && arr[7] == 0); return 0; }",
     "SUCCESSFUL"},
    // Overwritten before the decision: only the copies still held follow it.
    {"int main(void) { if(flip()) arr[0] = 1; _Bool c = flip(); arr[5] = c; g.a[3] = c;"
     " arr[5] = 0; if(c) assert(arr[5] == 1); return 0; }",
     "FAILED"},
  }, decls);
}

// Unions on the 32-bit little-endian data model: a member reads the bytes
// the last write left, a narrower one the low bytes.
TEST(c_programs, union_members_share_their_bytes)
{
  const std::string decls = "void *malloc(unsigned int n);"
                            " union U { int i; char c; float f; unsigned short h; _Bool b;"
                            " struct { char a, b; } s; };";
  check_table({
    {"int main(void) { union U u; u.i = 0x01020304; assert(u.c == 4 && u.h == 0x0304);"
     " u.i = -1; assert(u.h == 65535 && u.c == -1); u.c = 1; assert(u.b);"
     " union U v = u; v.f = 1.0f; assert(v.i == 0x3f800000 && u.c == 1);"
     " int *p = &v.i; *p = 7; assert(v.c == 7); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { union U u; u.i = 0x01020304; assert(u.c == 1); return 0; }", "FAILED"},
    // Initialisers, static zero bytes, unions inside structures and on the heap.
    {"union U g; struct W { int tag; union U u; };"
     " union U make(int x) { union U r = {x}; return r; }"
     " int main(void) { assert(g.f == 0.0f && g.s.b == 0); union U u = make(258);"
     " assert(u.c == 2); struct W w; w.u.h = 0x4142; w.tag = 1; assert(w.u.c == 0x42);"
     " union U *d = malloc(sizeof(union U)); d->i = 513; assert(d->c == 1 && d->h == 513);"
     " return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { union U u; u.c = 1; return u.i; }",
     "a union member is read whose bytes were not all written"},
    {"int main(void) { union { int *p; int i; } x; int a; x.p = &a; return x.i; }",
     "a union member is read through a member that is not a number"},
    {"int main(void) { union U u; u.i = 0; u.s.a = 1; return 0; }",
     "a part of a union member is written while another member holds the bytes"},
    {"int main(void) { union U u; u.c = 2; return u.b; }",
     "a union member of type _Bool is read from bytes other than 0 or 1"},
  }, decls);
}

TEST(c_programs, what_the_checker_does_not_execute_is_named)
{
  check_table({
    {"int main(void) { int x = -2147483647 - 1; return __ZANTHEK_abs(x); }",
     "`abs' of the most negative integer"},
    // The object is kept as values: only a character type sees its bytes.
    {"int main(void) { int x = 300; short *h = (short *)&x; return *h; }",
     "an object is accessed through a pointer to another type"},
  });
}
// A chain of `n` terms `term` joined by `op`, leaning left as C groups it,
// or right when `right` (every later term in parentheses).
std::string chain(const std::string &term, const std::string &op, std::size_t n,
                  bool right = false)
{
  std::string text = term;
  for(std::size_t i = 1; i < n; i++)
    text += " " + op + (right ? " (" : " ") + term;
  if(right)
    text += std::string(n - 1, ')');
  return text;
}

// Chains of thousands of operators, as long as the front end accepts, are
// evaluated without recursing once per operator: the sanitizer build's
// stack, with its large frames, holds them, and every step wraps as C's.
TEST(c_programs, long_chains_of_operators_are_evaluated_exactly)
{
  const std::size_t n = 4990;
  const std::string main = "int main(void) { ";
  const std::vector<std::pair<std::string, std::string>> table = {
    {main + "int x = 1; int s = " + chain("x", "+", n) + "; assert(s == 4990); return 0; }",
     "SUCCESSFUL"},
    {main + "int x = 1; assert(" + chain("x", "+", n) + " == 4989); return 0; }", "FAILED"},
    // 4990 * 1000000 and 3 to the 4990th, modulo 2 to the 32nd.
    {main + "int x = 1000000; assert(" + chain("x", "+", n) + " == 695032704); return 0; }",
     "SUCCESSFUL"},
    {main + "unsigned m = 3; assert(" + chain("m", "*", n) + " == 2842227769u); return 0; }",
     "SUCCESSFUL"},
    {main + "int x = 7; assert(" + chain("x", "-", n) + " == 7 - 4989 * 7); return 0; }",
     "SUCCESSFUL"},
    {main + "unsigned v = 0x5a5a; assert((" + chain("v", "&", n) + ") == 0x5a5a && (" +
       chain("v", "|", n) + ") == 0x5a5a && (" + chain("v", "^", n) + ") == 0); return 0; }",
     "SUCCESSFUL"},
    {main + "int b = 1, z = 0; assert(" + chain("b", "&&", n) + " && !(" + chain("z", "||", n) +
       ")); return 0; }",
     "SUCCESSFUL"},
    // An assumption is evaluated by the tree walk, which hands the chain on.
    {main + "int x = 1; __ZANTHEK_assume(" + chain("x", "+", n) + " == 4990); assert(0); }",
     "FAILED"},
    {main + "int x = 1; __ZANTHEK_assume(" + chain("x", "+", n) + " != 4990); assert(0); }",
     "SUCCESSFUL"},
    // As deep as the front end nests parentheses.
    {main + "int x = 1; assert((" + chain("x", "+", 2000, true) + ") == 2000); return 0; }",
     "SUCCESSFUL"},
    // Operators that alternate are no chain: nested this deep, a reason.
    {main + "int x = 1; assert((x - (" + chain("x", "+ x -", 1000, true) + ")) == 0); return 0; }",
     "an expression nested too deeply (more than 400 levels)"},
    // The same through the tree walk, which floating-point arithmetic takes.
    {main + "double d = 1; assert((d - (" + chain("d", "+ d -", 1000, true) +
       ")) == 0); return 0; }",
     "an expression nested too deeply (more than 400 levels)"},
  };
  for(const auto &[program, expected] : table)
    EXPECT_EQ(verdict(program), expected) << program.substr(0, 80);
}
}
