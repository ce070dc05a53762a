// String instrumentation of small C programs: the instrumented main as
// text.
#include <goto-programs/string_instrumentation.h>

#include "c_golden_util.h"

#include <tests/c_program_test_util.h>

#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char *const declarations = "typedef struct file FILE;\n"
                                 "char *strchr(const char *, int);\n"
                                 "char *strstr(const char *, const char *);\n"
                                 "char *strerror(int);\n"
                                 "int sprintf(char *, const char *, ...);\n"
                                 "int snprintf(char *, unsigned, const char *, ...);\n"
                                 "int fscanf(FILE *, const char *, ...);\n";

struct instrumentedt
{
  std::string text;
  // Problems are collected here and not asserted on the spot, so that the caller can report them
  // next to the name of the case. Empty means that the program compiled and its numbers and claims
  // were in order.
  std::vector<std::string> faults;
};

// Compiles main with the body, instruments the program and prints main,
// temporaries as <tmp>.
// Every generated claim must be a "string" property at the call's line.
instrumentedt instrument(const std::string &body)
{
  instrumentedt result;
  c_programt program;
  // True means failure. Returning here leaves the text empty and avoids looking up a main that may
  // not exist; the compiler's messages then show up in the caller's comparison of faults.
  if(program.compile(std::string(declarations) + "int main(void) {\n" + body + "\n}\n"))
  {
    result.faults.push_back(program.messages());
    return result;
  }
  string_instrumentation(program.context, program.handler, program.functions);

  // Refers into the local program, so what the caller needs has to be copied into the result
  // before the return.
  const goto_programt &main = program.functions.function_map.at("c::main").body;
  // Generated names of temporaries are replaced because the expected texts should not depend on
  // how the pass numbers them.
  result.text =
    c_golden::without_temporary_names(c_golden::text(namespacet(program.context), main));

  // The pass puts several instructions in place of one call, so old location numbers would repeat
  // or leave gaps. The expected number advances with each instruction whatever was found: for 0,
  // 2, 3 both the second and the third are reported, as 2 is not 1 and 3 is not 2.
  unsigned number = 0;
  for(const auto &instruction : main.instructions)
  {
    if(instruction.location_number != number++)
      result.faults.push_back("location numbers not consecutive");
    // The bodies in the table contain no assertion of their own, so an ASSERT found here was made
    // by the pass. Its line has to be that of the replaced call for a failed claim to point at the
    // user's code.
    if(instruction.is_assert() && (instruction.location.get("property") != "string" ||
                                   instruction.location.get_line() != "9"))
      result.faults.push_back("claim without property or call location");
  }
  return result;
}

// Calls turn into claims about the arguments, then assignments of unknown values for what the
// function writes or returns, and a SKIP. A jump to the call must land on the first of these, as
// in the strchr row, or the claim would be passed over. Without a left side no result is assigned,
// and strerror then leaves nothing but the SKIP.
TEST(string_instrumentation, calls_become_claims_and_models)
{
  struct caset
  {
    std::string what;
    // Has to stay on a single line, because the line of the claims is compared. No body returns a
    // value, which is why each expected text closes with return NONDET(int).
    std::string body;
    std::string expected;
  };
  // Conversions are matched to arguments from left to right. In sprintf the star of "%*s|%s" takes
  // w, leaving a and b for the two strings. In fscanf a star suppresses the conversion, so "%d %*d
  // %d" writes just a and b. With a variable format there are no conversions to read, so the
  // argument types decide: in the sprintf row s gets a claim and the int x gets none. For "%10s"
  // the claim is 10 + 1 <= size, and the loop writes indices 0 to 10, that is 11 characters.
  // Without a width it runs up to the buffer size.
  const std::vector<caset> cases = {
    {"a jump to strchr reaches the first claim",
     "char *s, *p; int c; l: p = strchr(s, c); if(c) goto l;",
     R"(          signed char * s;
          signed char * p;
          int c;
        // Labels: l
     1: ASSERT IS_ZERO_STRING(s) // zero-termination of string argument of strchr
          p = NONDET(signed char *);
        SKIP
        IF (_Bool)c THEN GOTO 1
          return NONDET(int);
        END_FUNCTION
)"},
    {"strstr: first argument first",
     "char *a, *b; strstr(a, b);",
     R"(          signed char * a;
          signed char * b;
        ASSERT IS_ZERO_STRING(a) // zero-termination of 1st string argument of strstr
        ASSERT IS_ZERO_STRING(b) // zero-termination of 2nd string argument of strstr
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"strerror without a left side, then twice",
     "char *m; void *v; int e; strerror(e); m = strerror(e); v = strerror(e);",
     R"(          signed char * m;
          void * v;
          int e;
        SKIP
          __strerror_buffer_size = NONDET(unsigned int);
        ASSUME __strerror_buffer_size != 0
          IS_ZERO_STRING(&__strerror_buffer[0]) = TRUE;
          m = &__strerror_buffer[0];
        SKIP
          signed char * <tmp>;
          __strerror_buffer_size = NONDET(unsigned int);
        ASSUME __strerror_buffer_size != 0
          IS_ZERO_STRING(&__strerror_buffer[0]) = TRUE;
          <tmp> = &__strerror_buffer[0];
        SKIP
          v = (void *)<tmp>;
          return NONDET(int);
        END_FUNCTION
)"},
    {"sprintf %s",
     "char buf[10]; char *s; sprintf(buf, \"%s\", s);",
     R"(          signed char [10] buf;
          signed char * s;
        ASSERT FALSE // sprintf buffer overflow
        ASSERT IS_ZERO_STRING(s) // zero-termination of string argument of sprintf
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"sprintf: a star takes an unchecked argument",
     "char buf[10]; int w; char *a, *b; sprintf(buf, \"%*s|%s\", w, a, b);",
     R"(          signed char [10] buf;
          int w;
          signed char * a;
          signed char * b;
        ASSERT FALSE // sprintf buffer overflow
        ASSERT IS_ZERO_STRING(a) // zero-termination of string argument of sprintf
        ASSERT IS_ZERO_STRING(b) // zero-termination of string argument of sprintf
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"sprintf: %% takes none, a literal is checked",
     "char buf[10]; char *s; sprintf(buf, \"100%% %s %s\", s, \"lit\");",
     R"(          signed char [10] buf;
          signed char * s;
        ASSERT FALSE // sprintf buffer overflow
        ASSERT IS_ZERO_STRING(s) // zero-termination of string argument of sprintf
        ASSERT IS_ZERO_STRING(&"lit"[0]) // zero-termination of string argument of sprintf
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"sprintf with a variable format",
     "char buf[10]; char *s, *fmt; int n, x; n = sprintf(buf, fmt, x, s);",
     R"(          signed char [10] buf;
          signed char * s;
          signed char * fmt;
          int n;
          int x;
        ASSERT FALSE // sprintf buffer overflow
        ASSERT IS_ZERO_STRING(fmt) // zero-termination of format string of sprintf
        ASSERT IS_ZERO_STRING(s) // zero-termination of string argument of sprintf
          n = NONDET(int);
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"snprintf with a variable format",
     "char buf[10]; char *s, *fmt; unsigned k; snprintf(buf, k, fmt, s);",
     R"(          signed char [10] buf;
          signed char * s;
          signed char * fmt;
          unsigned int k;
        ASSERT BUFFER_SIZE(&buf[0]) >= k // snprintf buffer overflow
        ASSERT IS_ZERO_STRING(fmt) // zero-termination of format string of snprintf
        ASSERT IS_ZERO_STRING(s) // zero-termination of string argument of snprintf
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"fscanf %10s into char[20]",
     "FILE *f; char buf[20]; fscanf(f, \"%10s\", buf);",
     R"(          struct file * f;
          signed char [20] buf;
        ASSERT 10 + 1 <= BUFFER_SIZE(&buf[0]) // format string buffer overflow in fscanf
          $counter = 0;
     1: IF $counter > 10 THEN GOTO 2
          *(&buf[0] + $counter) = NONDET(signed char);
          $counter = $counter + 1;
        GOTO 1
     2: SKIP
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"fscanf %s into a pointer",
     "FILE *f; char *p; fscanf(f, \"%s\", p);",
     R"(          struct file * f;
          signed char * p;
        ASSERT FALSE // format string buffer overflow in fscanf
          $counter = 0;
     1: IF $counter >= BUFFER_SIZE(p) THEN GOTO 2
          *(p + $counter) = NONDET(signed char);
          $counter = $counter + 1;
        GOTO 1
     2: SKIP
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"fscanf: a suppressed conversion takes no argument",
     "FILE *f; int a, b; fscanf(f, \"%d %*d %d\", &a, &b);",
     R"(          struct file * f;
          int a;
          int b;
          *(&a) = NONDET(int);
          *(&b) = NONDET(int);
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"fscanf with a variable format",
     "FILE *f; char buf[10]; char *fmt; int i; fscanf(f, fmt, &i, buf);",
     R"(          struct file * f;
          signed char [10] buf;
          signed char * fmt;
          int i;
          *(&i) = NONDET(int);
        ASSERT FALSE // format string buffer overflow in fscanf
          $counter = 0;
     1: IF $counter >= BUFFER_SIZE(&buf[0]) THEN GOTO 2
          *(&buf[0] + $counter) = NONDET(signed char);
          $counter = $counter + 1;
        GOTO 1
     2: SKIP
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"sprintf: %n is written, %zu accepted",
     "char buf[10]; char *s; int x, count; unsigned long z; sprintf(buf, \"%d%n %zu %s\", x, &count, z, s);",
     R"(          signed char [10] buf;
          signed char * s;
          int x;
          int count;
          unsigned int z;
        ASSERT FALSE // sprintf buffer overflow
          *(&count) = NONDET(int);
        ASSERT IS_ZERO_STRING(s) // zero-termination of string argument of sprintf
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
    {"fscanf: a scan set reads a string",
     "FILE *f; char buf[10]; int i, r; r = fscanf(f, \"%[a-z]%d\", buf, &i);",
     R"(          struct file * f;
          signed char [10] buf;
          int i;
          int r;
        ASSERT FALSE // format string buffer overflow in fscanf
          $counter = 0;
     1: IF $counter >= BUFFER_SIZE(&buf[0]) THEN GOTO 2
          *(&buf[0] + $counter) = NONDET(signed char);
          $counter = $counter + 1;
        GOTO 1
     2: SKIP
          *(&i) = NONDET(int);
          r = NONDET(int);
        SKIP
          return NONDET(int);
        END_FUNCTION
)"},
  };

  for(const auto &c : cases)
  {
    const instrumentedt result = instrument(c.body);
    EXPECT_EQ(result.text, c.expected) << c.what;
    // Compared with an empty vector and not just tested for emptiness, so that a failure prints
    // the faults themselves.
    EXPECT_EQ(result.faults, std::vector<std::string>()) << c.what;
  }
}

// Two functions call strerror, so the pass meets the need for its buffer twice in one symbol
// table. The second call has to find the symbols of the first and use them again.
TEST(string_instrumentation, strerror_symbols_are_made_once)
{
  c_programt program;
  ASSERT_FALSE(program.compile(std::string(declarations) +
                               "char *f(int e) { return strerror(e); }\n"
                               "int main(void) { char *m = strerror(1); return 0; }\n"))
    << program.messages();
  string_instrumentation(program.context, program.handler, program.functions);

  const namespacet ns(program.context);
  const symbolt &size = ns.lookup("c::__strerror_buffer_size");
  const symbolt &buffer = ns.lookup("c::__strerror_buffer");
  EXPECT_EQ(size.type, uint_type());
  EXPECT_EQ(buffer.type.id(), "array");
  EXPECT_EQ(buffer.type.subtype(), char_type());
  // The array's size is the size variable itself, not a constant. The extent of the buffer
  // therefore follows the unknown value that the code for each call assigns to that variable.
  EXPECT_EQ(buffer.type.find("size"), symbol_exprt("c::__strerror_buffer_size", uint_type()));
  for(const symbolt *s : {&size, &buffer})
  {
    EXPECT_EQ(s->mode, "C");
    // Static lifetime is what lets the returned pointer stay valid after the function that called
    // strerror has ended, as f does here by returning it.
    EXPECT_TRUE(s->is_statevar && s->lvalue && s->static_lifetime);
    // No initial value is stored in either symbol; the size and the termination of the text are
    // set by the instructions put in at the call.
    EXPECT_TRUE(s->value.is_nil());
  }

  // both functions write the same buffer
  for(const char *function : {"c::f", "c::main"})
  {
    // Looking for this one assignment is enough: it names the shared buffer, and the full sequence
    // is already compared in the strerror row of the table above.
    const std::string text =
      c_golden::text(ns, program.functions.function_map.at(function).body, function);
    EXPECT_NE(text.find("IS_ZERO_STRING(&__strerror_buffer[0]) = TRUE;"), std::string::npos)
      << text;
  }
}
// The pointer to the strerror buffer is cast only when the left side's type
// differs from it; a qualifier (a comment) is no difference.
TEST(string_instrumentation, strerror_result_is_cast_to_other_pointer_types)
{
  // Must come before the types below are made, since char_type() and the like depend on the
  // configured data model. The handler is borrowed from it as well, but the symbols go into the
  // separate context.
  c_programt program; // for the data model
  // Shared by all the cases, so the first one creates the strerror symbols and the later ones run
  // with them already present.
  contextt context;
  typet const_char = char_type();
  const_char.set("#constant", true);

  struct caset
  {
    typet lhs_type;
    // Id of the assigned expression: "typecast" when the buffer's address is wrapped in a cast,
    // "address_of" when it is assigned as it is.
    std::string rhs_id;
  };
  const std::vector<caset> cases = {
    {gen_pointer_type(typet("empty")), "typecast"},
    {gen_pointer_type(char_type()), "address_of"},
    {gen_pointer_type(const_char), "address_of"},
  };
  for(const auto &c : cases)
  {
    // Holds nothing but the call, without even an END_FUNCTION, so that the instruction count
    // below is that of the replacement alone.
    goto_programt body;
    code_function_callt call;
    call.lhs() = symbol_exprt("m", c.lhs_type);
    call.function() = symbol_exprt("c::strerror", typet("code"));
    call.arguments().push_back(symbol_exprt("e", int_type()));
    body.add_instruction(FUNCTION_CALL)->code = call;

    string_instrumentation(context, program.handler, body);
    // The five are the unknown size, the assumption that it is not zero, the termination of the
    // buffer, the assignment to the left side and the SKIP. This has to be an ASSERT, as stepping
    // back two places from the end of a shorter list would be undefined.
    ASSERT_EQ(body.instructions.size(), 5u);
    // Two back from the end is the assignment to the left side, because the SKIP comes last.
    const codet &last = std::prev(body.instructions.end(), 2)->code;
    EXPECT_EQ(last.op0(), call.lhs());
    EXPECT_EQ(last.op1().id(), c.rhs_id);
    // Holds for the const row without a cast too: the qualifier is kept under a name starting with
    // '#', which comparisons of types leave out.
    EXPECT_EQ(last.op1().type(), c.lhs_type) << c.rhs_id;
  }
}
} // namespace
