// The checker on shapes that generated C programs write all the time, each
// reduced from a program that ran natively without undefined behaviour:
// the answer must be the one C gives.
#include <tests/fendra/c_verdict_util.h>

#include <gtest/gtest.h>

namespace
{
TEST(c_generated_shapes, an_integer_is_accessed_through_the_other_signedness)
{
  check_table({
    // Reads see the same bits as the pointer's type; writes keep the
    // object's own type, by assignment, by increment and by a call's result.
    {"unsigned u[2] = {4294967295u, 5u}; int neg(void) { return -3; }"
     " int main(void) { int *p = (int *)&u[0]; assert(*p == -1); *p = -2;"
     " assert(u[0] == 4294967294u); p[1] = -1; assert(u[1] == 4294967295u);"
     " ++*p; assert(u[0] == 4294967295u); *p = neg(); assert(u[0] == 4294967293u);"
     " return 0; }",
     "SUCCESSFUL"},
    {"unsigned u = 4294967295u; int main(void) { int *p = (int *)&u; assert(*p > 0);"
     " return 0; }",
     "FAILED"},
    {"unsigned char c = 200; int main(void) { signed char *q = (signed char *)&c;"
     " assert(*q == -56); *q = -1; assert(c == 255); return 0; }",
     "SUCCESSFUL"},
    // Any value a function without a body returns is one of the object's
    // type.
    {"signed char any(void); unsigned char c; int main(void)"
     " { signed char *q = (signed char *)&c; *q = any(); if(*q < 0) assert(c > 127);"
     " return 0; }",
     "SUCCESSFUL"},
    {"signed char any(void); unsigned char c; int main(void)"
     " { signed char *q = (signed char *)&c; *q = any(); assert(*q >= 0); return 0; }",
     "FAILED"},
    {"signed char any(void); unsigned char c; int main(void)"
     " { signed char *q = (signed char *)&c; *q = any(); signed char y = *q; assert(y >= 0);"
     " return 0; }",
     "FAILED"},
    {"unsigned char any(void); signed char c; int main(void)"
     " { unsigned char *q = (unsigned char *)&c; *q = any(); if(*q == 200) assert(c != -56);"
     " return 0; }",
     "FAILED"},
    // Another width is another object layout.
    {"short h; int main(void) { int *p = (int *)&h; *p = 1; return 0; }",
     "an object is accessed through a pointer to another type"},
  });
}
}
