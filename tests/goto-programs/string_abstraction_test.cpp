// String abstraction of small C programs: the abstracted functions as text.
#include <goto-programs/string_abstraction.h>

#include "c_golden_util.h"

#include <tests/c_program_test_util.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The function's text after the pass over the whole program, then the
// entry function's; or the text thrown.
std::string abstracted(const std::string &text, const char *function)
{
  c_programt program;
  // A compile that fails returns true. EXPECT is used because the ASSERT macros return without a
  // value, which a function returning std::string cannot do. After a failure the run therefore
  // goes on with whatever was compiled.
  EXPECT_FALSE(program.compile(text)) << program.messages();
  // The pass can throw either a string literal or a std::string, and C++ does not convert between
  // them when matching handlers, so both need their own. The prefix keeps a thrown text from being
  // mistaken for program text. An exception of another type leaves this function.
  try
  {
    string_abstraction(program.context, program.handler, program.functions);
  }
  catch(const char *e)
  {
    return std::string("thrown: ") + e;
  }
  catch(const std::string &e)
  {
    return "thrown: " + e;
  }

  const namespacet ns(program.context);
  // The two keys name different functions: "c::main" is the main written in the case, while "main"
  // is the entry function that calls __ZANTHEK_initialize() and then it. Records of literals and
  // static buffers are initialised in the entry function, so a case needs both texts. The lookups
  // are outside the try block, so a key missing from the map raises std::out_of_range in the test.
  return c_golden::text(ns, program.functions.function_map.at(function).body, function) +
         "--- main\n" + c_golden::text(ns, program.functions.function_map.at("main").body, "main");
}

// The rows trace how a record follows its buffer. For char buf[10] it starts with length 10 and
// size 10. Storing 0 at index 5 sets is_zero and takes the smaller of 5 and 10 as length. Storing
// 'a' at index 5 then makes both fields unknown, since 5 <= 5 means the terminator may be
// overwritten; at index 6 they would be kept. A pointer has a pointer to a record instead, so q =
// p also copies p#str.
TEST(string_abstraction, programs_keep_their_records_up_to_date)
{
  struct caset
  {
    std::string what;
    std::string program;
    // Key into the function map, with the "c::" prefix of the symbol name. It is "c::g" in the one
    // case whose program has no main.
    const char *function;
    // Compared character for character, so the indentation right after the opening of the raw
    // string counts. A literal's size includes its terminator: "abc" gives length 3 and size 4.
    std::string expected;
  };
  const std::vector<caset> cases = {
    {"a zero in a local buffer",
     "int main(void) { char buf[10]; buf[5] = 0; return 0; }",
     "c::main",
     R"(          signed char [10] buf;
          struct buf#str;
          buf#str = { .is_zero=FALSE, .length=(unsigned int)10, .size=(unsigned int)10 };
          buf[5] = 0;
          buf#str.is_zero = TRUE;
          buf#str.length = (unsigned int)5 < buf#str.length ? (unsigned int)5 : buf#str.length;
          return 0;
        END_FUNCTION
--- main
        __ZANTHEK_initialize()
        main()
        END_FUNCTION
)"},
    {"other characters leave the record unknown where they may hit the end",
     "int main(void) { char buf[10]; int k; char c; buf[5] = 0; buf[5] = 'a'; buf[k] = c; return 0; }",
     "c::main",
     R"(          signed char [10] buf;
          struct buf#str;
          buf#str = { .is_zero=FALSE, .length=(unsigned int)10, .size=(unsigned int)10 };
          int k;
          signed char c;
          buf[5] = 0;
          buf#str.is_zero = TRUE;
          buf#str.length = (unsigned int)5 < buf#str.length ? (unsigned int)5 : buf#str.length;
          buf[5] = 97;
          buf#str.is_zero = (unsigned int)5 <= buf#str.length ? NONDET(_Bool) : buf#str.is_zero;
          buf#str.length = (unsigned int)5 <= buf#str.length ? NONDET(unsigned int) : buf#str.length;
          buf[k] = c;
          buf#str.is_zero = (unsigned int)k <= buf#str.length ? NONDET(_Bool) : buf#str.is_zero;
          buf#str.length = (unsigned int)k <= buf#str.length ? NONDET(unsigned int) : buf#str.length;
          return 0;
        END_FUNCTION
--- main
        __ZANTHEK_initialize()
        main()
        END_FUNCTION
)"},
    {"pointers share the record of a literal; a cast int pointer adds nothing",
     "int main(void) { char *p, *q; int *v; p = \"abc\"; q = p; p = (char *)v; return 0; }",
     "c::main",
     R"(          signed char * p;
          struct * p#str;
          signed char * q;
          struct * q#str;
          int * v;
          p = &"abc"[0];
          p#str = &string_constant_str_3;
          q = p;
          q#str = p#str;
          p = (signed char *)v;
          return 0;
        END_FUNCTION
--- main
          string_constant_str_3 = { .is_zero=TRUE, .length=3, .size=4 };
        __ZANTHEK_initialize()
        main()
        END_FUNCTION
)"},
    {"a char pointer argument is bound to the parameter",
     "void f(char *x, int n) { } int main(void) { char *s; f(s, 1); f(\"ab\", 2); return 0; }",
     "c::main",
     R"(          signed char * s;
          struct * s#str;
          x#str = s#str;
        f(s, 1)
          x#str = &string_constant_str_2;
        f(&"ab"[0], 2)
          return 0;
        END_FUNCTION
--- main
          string_constant_str_2 = { .is_zero=TRUE, .length=2, .size=3 };
        __ZANTHEK_initialize()
        main()
        END_FUNCTION
)"},
    {"a jump to a call runs the binding",
     "void f(char *x) { } int main(void) { char *s; int c; l: f(s); if(c) goto l; return 0; }",
     "c::main",
     R"(          signed char * s;
          struct * s#str;
          int c;
        // Labels: l
     1:   x#str = s#str;
        f(s)
        IF (_Bool)c THEN GOTO 1
          return 0;
        END_FUNCTION
--- main
        __ZANTHEK_initialize()
        main()
        END_FUNCTION
)"},
    {"a call through a pointer binds nothing",
     "void f(char *x) { } int main(void) { char *s; void (*fp)(char *) = f; fp(s); return 0; }",
     "c::main",
     R"(          signed char * s;
          void (*)(signed char *) fp;
          fp = &f;
        *fp(s)
          return 0;
        END_FUNCTION
--- main
        __ZANTHEK_initialize()
        main()
        END_FUNCTION
)"},
    {"predicates become record fields",
     "char g[4]; int main(void) { char *s; unsigned n; __ZANTHEK_assert(__ZANTHEK_is_zero_string(g), \"\"); __ZANTHEK_zero_string_length(s) = n; n = __ZANTHEK_buffer_size(s + 1); return 0; }",
     "c::main",
     R"(          signed char * s;
          struct * s#str;
          unsigned int n;
        ASSERT (&g#str)->is_zero
          s#str->length = n + POINTER_OFFSET(s);
          n = s#str->size - POINTER_OFFSET(s + 1);
          return 0;
        END_FUNCTION
--- main
          g#str = { .is_zero=FALSE, .length=(unsigned int)4, .size=(unsigned int)4 };
        __ZANTHEK_initialize()
        main()
        END_FUNCTION
)"},
    {"without main the records have nowhere to be initialised",
     "void f(char *x) { } int g(void) { f(\"ab\"); return 0; }",
     "c::g",
     R"(thrown: string abstraction: entry function `main' not found: nowhere to initialise the records of string constants and static buffers)"},
  };

  // Each row compiles into a fresh c_programt, so records made for one case cannot turn up in the
  // next. EXPECT lets the remaining rows run after a mismatch.
  for(const auto &c : cases)
    EXPECT_EQ(abstracted(c.program, c.function), c.expected) << c.what;
}

// A single program gets the initialisation in front of it, with or
// without an entry function.
TEST(string_abstraction, a_single_program_is_initialised_in_front)
{
  c_programt program;
  // There is no main here on purpose: the overload for whole programs throws in that situation,
  // while the one for a single body must not need it. A failed compile ends the test before the
  // lookup below.
  ASSERT_FALSE(program.compile("void f(char *x) { } int g(void) { l: f(\"ab\"); goto l; }"))
    << program.messages();
  // A reference, so the text printed below is that of the body the pass changed in place.
  goto_programt &body = program.functions.function_map.at("c::g").body;
  string_abstraction(program.context, program.handler, body);

  // The label ends up on the binding of x#str and not on the initialisation. GOTO 1 thus repeats
  // the binding and the call, while the record of "ab" is set just once, before the loop.
  EXPECT_EQ(c_golden::text(namespacet(program.context), body, "c::g"),
            "          string_constant_str_2 = { .is_zero=TRUE, .length=2, .size=3 };\n"
            "        // Labels: l\n"
            "     1:   x#str = &string_constant_str_2;\n"
            "        f(&\"ab\"[0])\n"
            "        GOTO 1\n"
            "        END_FUNCTION\n");
}
} // namespace
