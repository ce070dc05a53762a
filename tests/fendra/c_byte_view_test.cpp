// Objects read and written through character types: the bytes of numbers,
// structs, arrays and unions, low bytes first, in the layout objects have
// here (members one after the other), directly and through the library's
// memset, memcmp and memcpy. Each answer is C's on that layout; what the
// checker cannot know exactly (a pointer's bytes, a byte never written) or
// C does not define (an access outside the object) ends undecided.
#include <tests/fendra/c_verdict_util.h>

#include <gtest/gtest.h>

namespace
{
// The library models on, as the tool compiles programs that use them.
void with_library()
{
  config.ansi_c.target = configt::ansi_ct::TARGET_I386_LINUX;
  config.ansi_c.library = 1;
}

const char *const declarations =
  "void *memset(void *s, int c, unsigned n);\n"
  "int memcmp(const void *a, const void *b, unsigned n);\n"
  "void *memcpy(void *d, const void *s, unsigned n);\n"
  "void *memmove(void *d, const void *s, unsigned n);\n"
  "struct S { int a; char c; short b; };\n"
  "union U { int i; short h; };\n";

TEST(c_byte_view, the_bytes_of_a_number)
{
  check_table({
    {"int main(void) { int x = 0x01020304; unsigned char *p = (unsigned char *)&x;"
     " assert(p[0] == 4 && p[1] == 3 && p[2] == 2 && p[3] == 1); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x = 0x01020304; unsigned char *p = (unsigned char *)&x;"
     " assert(p[0] == 1); return 0; }",
     "FAILED"},
    // A loop over the bytes, through a pointer that walks them.
    {"int main(void) { int x = 0x10203; int sum = 0;"
     " for(unsigned char *p = (unsigned char *)&x; p != (unsigned char *)&x + sizeof x; p++)"
     " sum = sum * 10 + *p; assert(sum == 3210); return 0; }",
     "SUCCESSFUL"},
    // The same byte read as signed and as unsigned.
    {"int main(void) { int x = -1; signed char *s = (signed char *)&x; char *c = (char *)&x;"
     " unsigned char *u = (unsigned char *)&x; assert(s[2] == -1 && c[1] == -1 && u[3] == 255);"
     " return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { short h = 0x7f80; signed char *s = (signed char *)&h;"
     " assert(s[0] == -128 && s[1] == 127); return 0; }",
     "SUCCESSFUL"},
    // One byte written, the others kept.
    {"int main(void) { int x = 0; unsigned char *p = (unsigned char *)&x; p[1] = 0xff;"
     " assert(x == 0xff00); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x = -1; unsigned char *p = (unsigned char *)&x; p[3] = 0x7f;"
     " assert(x == 0x7fffffff); *p = 0; assert(x == 0x7fffff00); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { unsigned short h = 1; signed char *p = (signed char *)&h; p[1] = -2;"
     " assert(h == 0xfe01); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x = 0; unsigned char *p = (unsigned char *)&x; p[1] = 1;"
     " assert(x == 1); return 0; }",
     "FAILED"},
    // A number never written gets its value once every byte is written.
    {"int main(void) { int x; unsigned char *p = (unsigned char *)&x;"
     " for(int i = 0; i < 4; i++) p[i] = i + 1; assert(x == 0x04030201); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x; unsigned char *p = (unsigned char *)&x; p[0] = 1; return x; }",
     "a number is read whose bytes were written only in part"},
    {"int main(void) { int x; unsigned char *p = (unsigned char *)&x; p[0] = 1; return p[1]; }",
     "a byte of a number is read that was never written"},
    // An undetermined byte is not enumerated into a wider number.
    {"int main(void) { int x = 0; unsigned char c; unsigned char *p = (unsigned char *)&x;"
     " p[1] = c; return 0; }",
     "an undetermined byte is written into an object of several bytes"},
    // Floating point as its IEEE bytes.
    {"int main(void) { float f = 1.0f; unsigned char *p = (unsigned char *)&f;"
     " assert(p[3] == 0x3f && p[2] == 0x80 && p[1] == 0 && p[0] == 0); p[3] = 0x40; p[2] = 0;"
     " assert(f == 2.0f); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { _Bool b = 1; unsigned char *p = (unsigned char *)&b; assert(*p == 1);"
     " *p = 0; assert(!b); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { _Bool b = 1; unsigned char *p = (unsigned char *)&b; *p = 2; return 0; }",
     "a _Bool is given bytes other than 0 or 1"},
    // The end of the object may be pointed at, never read, and nothing
    // outside it may be pointed at.
    {"int main(void) { int x = 1; char *p = (char *)&x + 4; return *p; }",
     "a character pointer past the end of an object is dereferenced"},
    {"int main(void) { int x = 1; char *p = (char *)&x; p = p + 5; return 0; }",
     "pointer arithmetic outside an object"},
    {"int main(void) { int x = 1; char *p = (char *)&x; p = p - 1; return 0; }",
     "pointer arithmetic outside an object"},
    {"int main(void) { int a[2] = {1, 2}; char *p = (char *)a + 7; p = p + 2; return 0; }",
     "pointer arithmetic outside an object"},
    // A type other than a character of another width is no byte view.
    {"int main(void) { int x = 300; short *h = (short *)&x; return *h; }",
     "an object is accessed through a pointer to another type"},
    {"int main(void) { int x = 300; short *h = (short *)((char *)&x + 2); return *h; }",
     "an object is accessed through a pointer to another type"},
  });
}

TEST(c_byte_view, structs_arrays_and_unions_as_bytes)
{
  check_table({
    {"int main(void) { struct S s = {0x04030201, 5, 0x0706}; unsigned char *p = (unsigned char *)&s;"
     " assert(p[0] == 1 && p[3] == 4 && p[4] == 5 && p[5] == 6 && p[6] == 7); p[5] = 0;"
     " assert(s.b == 0x0700 && s.a == 0x04030201); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int a[2] = {1, 0x100}; unsigned char *p = (unsigned char *)a;"
     " assert(p[4] == 0 && p[5] == 1); p[0] = 2; assert(a[0] == 2); return 0; }",
     "SUCCESSFUL"},
    // Back from bytes to the part that starts there.
    {"int main(void) { int a[3] = {1, 2, 3}; int *q = (int *)((char *)a + 4); assert(q == &a[1]);"
     " *q = 9; assert(a[1] == 9 && (char *)&a[2] - (char *)a == 8);"
     " assert((char *)a + 12 == (char *)(a + 3)); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { struct S s = {1, 2, 3}; assert((char *)&s == (char *)&s.a);"
     " assert((void *)&s == (void *)&s.a && (char *)&s.b > (char *)&s.c);"
     " struct S *q = (struct S *)(void *)(unsigned char *)&s; short *h = (short *)((char *)&s + 5);"
     " assert(q->b == 3 && *h == 3); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { union U u; u.i = 0x12345678; unsigned char *p = (unsigned char *)&u;"
     " assert(p[0] == 0x78 && p[3] == 0x12); p[1] = 0; assert(u.i == 0x12340078 && u.h == 0x78);"
     " return 0; }",
     "SUCCESSFUL"},
    // A pointer takes the room of the program's pointer width; the bytes
    // after it are known, its own are not.
    {"struct P { int *p; int v; }; int main(void) { struct P a = {0, 1};"
     " unsigned char *c = (unsigned char *)&a; assert(c[4] == 1 && c[5] == 0); return 0; }",
     "SUCCESSFUL"},
    // What is not known byte by byte stays undecided.
    {"struct P { int *p; int v; }; int main(void) { struct P a = {0, 1};"
     " unsigned char *c = (unsigned char *)&a; return c[0]; }",
     "an object of type `pointer' is read through its bytes"},
    {"struct B { unsigned f : 3; int v; }; int main(void) { struct B b = {1, 2};"
     " unsigned char *c = (unsigned char *)&b; return c[1]; }",
     "a bit-field is accessed through its bytes"},
  }, declarations);
}

TEST(c_byte_view, library_functions_over_objects_of_any_type)
{
  check_table({
    {"int main(void) { struct S s; memset(&s, 0, sizeof s);"
     " assert(s.a == 0 && s.c == 0 && s.b == 0); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { struct S s; memset(&s, 1, sizeof s);"
     " assert(s.a == 0x01010101 && s.c == 1 && s.b == 0x0101); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { struct S s; memset(&s, 1, sizeof s); assert(s.b == 1); return 0; }",
     "FAILED"},
    {"int main(void) { struct S s = {1, 2, 3}; memset(&s.b, 0xff, sizeof s.b);"
     " assert(s.b == -1 && s.c == 2); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { unsigned char b[4]; memset(b, 0x1ab, sizeof b);"
     " assert(b[0] == 0xab && b[3] == 0xab); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int a[3] = {1, 2, 3}, b[3] = {1, 2, 3};"
     " assert(memcmp(a, b, sizeof a) == 0); return 0; }",
     "SUCCESSFUL"},
    // Bytes compare low first: 0x100 is below 1 there.
    {"int main(void) { int a[2] = {5, 0x100}, b[2] = {5, 1};"
     " assert(memcmp(a, b, sizeof a) < 0 && memcmp(b, a, 4) == 0); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int a[2] = {5, 0x100}, b[2] = {5, 1}; assert(memcmp(a, b, sizeof a) > 0);"
     " return 0; }",
     "FAILED"},
    {"int main(void) { struct S s = {-1, 'x', 300}, t; memcpy(&t, &s, sizeof s);"
     " assert(t.a == -1 && t.c == 'x' && t.b == 300); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { float f; int i = 0x40000000; memcpy(&f, &i, sizeof f); assert(f == 2.0f);"
     " return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int a[3] = {7, 8, 9}, b[3] = {0, 0, 5}; memcpy(b, a, 8);"
     " assert(b[0] == 7 && b[1] == 8 && b[2] == 5); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int a[3] = {7, 8, 9}, b[3] = {0, 0, 5}; memcpy(b, a, 9); assert(b[2] == 5);"
     " return 0; }",
     "FAILED"},
    // Overlapping copies, forwards and backwards.
    {"int main(void) { int a[4] = {1, 2, 3, 4}; memmove(a + 1, a, 8);"
     " assert(a[0] == 1 && a[1] == 1 && a[2] == 2 && a[3] == 4); memmove(a, a + 2, 8);"
     " assert(a[0] == 2 && a[1] == 4); return 0; }",
     "SUCCESSFUL"},
    {"int main(void) { int x; memset(&x, 0, 5); return 0; }",
     "a character pointer past the end of an object is dereferenced"},
    {"struct P { int *p; int v; }; int main(void) { struct P a = {0, 1}, b;"
     " memcpy(&b, &a, sizeof a); return 0; }",
     "an object of type `pointer' is read through its bytes"},
  }, declarations, with_library);
}
}
