// Programs that call the modelled C library, compiled as a user compiles
// them and bounded by the tool with the built checker. In each a coin
// decides whether the library call makes an assertion fail, so a model that
// does less than C, or lets the adversary pick its answer, moves the bound
// away from the exact maximum every row states (worked out by hand from
// what the C library does). Programs that write dynamic objects after a
// choice are bounded the same way under every instrumenter that enumerates
// the outcomes one after another.
#include "compile_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace compile_test;

struct library_caset
{
  std::string name;
  std::string body; // the statements of main
  std::string maximum;
  std::string instrumenter = "dfs-functions";
};

const std::vector<library_caset> string_cases = {
  // The terminating zero is written behind the appended text.
  {"strcat_appends",
   "char w[8] = {'a', 'b', 0, 'x', 'x', 'x', 'x', 0};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 5)) strcat(w, \"cd\");\n"
   "assert(!(w[2] == 'c' && w[3] == 'd' && w[4] == 0));",
   "1/5"},
  {"strcat_changes_the_length",
   "char w[8] = \"ab\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 5)) strcat(w, \"cd\");\n"
   "assert(strlen(w) == 2);",
   "1/5"},
  // At most n characters, then the zero.
  {"strncat_appends_at_most_n",
   "char w[8] = {'a', 'b', 0, 'x', 'x', 'x', 'x', 0};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 3)) strncat(w, \"cdef\", 2);\n"
   "assert(!(w[2] == 'c' && w[3] == 'd' && w[4] == 0));",
   "1/3"},
  {"strncat_stops_at_the_source_end",
   "char w[8] = {'a', 0, 'x', 'x', 'x', 'x', 'x', 0};\n"
   "if(__ZANTHEK_prob_biased_coin(2, 7)) strncat(w, \"b\", 5);\n"
   "assert(!(w[1] == 'b' && w[2] == 0 && w[3] == 'x'));",
   "2/7"},

  // Comparisons: tests read the sign only, which is all C promises.
  {"strcmp_equal_strings",
   "char a[4] = \"ab\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) a[1] = 'c';\n"
   "assert(strcmp(a, \"ab\") == 0);",
   "1/4"},
  {"strcmp_first_difference_decides",
   "char a[4] = \"ab\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) a[1] = 'd';\n"
   "assert(strcmp(a, \"ac\") < 0);",
   "1/4"},
  {"strcmp_a_prefix_is_smaller",
   "char a[4] = \"abc\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 3)) a[2] = 0;\n"
   "assert(strcmp(a, \"ab\") > 0 && strcmp(\"ab\", a) <= 0);",
   "1/3"},
  {"strcmp_reads_unsigned_characters",
   "char a[2] = {(char)200, 0};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 2)) a[0] = 'a';\n"
   "assert(strcmp(a, \"b\") > 0);",
   "1/2"},
  {"strncmp_within_n",
   "char a[4] = \"abc\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 5)) a[2] = 'x';\n"
   "assert(strncmp(a, \"abd\", 2) == 0 && strncmp(a, \"abd\", 3) < 0);",
   "1/5"},
  {"strncmp_stops_at_the_end_of_both",
   "char a[4] = {'a', 0, 'x', 0};\n"
   "char b[4] = {'a', 0, 'y', 0};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 2)) b[0] = 'b';\n"
   "assert(strncmp(a, b, 4) == 0);",
   "1/2"},
  {"strncmp_of_nothing_is_equal",
   "char a[2] = \"a\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 6)) a[0] = 'z';\n"
   "assert(strncmp(a, \"b\", 0) == 0 && strncmp(a, \"b\", 1) < 0);",
   "1/6"},
  {"memcmp_equal_bytes",
   "char a[3] = {1, 2, 3};\n"
   "char b[3] = {1, 2, 3};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) b[2] = 4;\n"
   "assert(memcmp(a, b, 3) == 0);",
   "1/4"},
  {"memcmp_reads_unsigned_bytes",
   "char a[3] = {1, 2, 3};\n"
   "char b[3] = {1, (char)200, 3};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) b[1] = 0;\n"
   "assert(memcmp(a, b, 3) < 0);",
   "1/4"},
  {"memcmp_of_nothing_is_equal",
   "char a[2] = {1, 2};\n"
   "char b[2] = {1, 7};\n"
   "unsigned n = __ZANTHEK_prob_biased_coin(1, 4) ? 2 : 0;\n"
   "assert(memcmp(a, b, n) == 0);",
   "1/4"},
  // Bytes of numbers, low bytes first: 256 starts with a smaller byte
  // than 1, though the number is larger.
  {"memcmp_of_int_arrays_reads_low_bytes_first",
   "int a[2] = {1, 256};\n"
   "int b[2] = {1, 256};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) b[1] = 1;\n"
   "assert(memcmp(a, b, sizeof a) >= 0);",
   "1/4"},

  // Copies and fills.
  {"strlen_counts_to_the_zero",
   "char w[6] = \"abc\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 3)) w[1] = 0;\n"
   "assert(strlen(w) == 3);",
   "1/3"},
  {"strcpy_copies_the_zero",
   "char w[6] = \"xyzuv\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) strcpy(w, \"ab\");\n"
   "assert(!(w[0] == 'a' && w[1] == 'b' && w[2] == 0 && w[3] == 'u'));",
   "1/4"},
  {"strncpy_fills_with_zeros",
   "char w[6] = \"xyzuv\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) strncpy(w, \"ab\", 4);\n"
   "assert(!(w[1] == 'b' && w[2] == 0 && w[3] == 0 && w[4] == 'v'));",
   "1/4"},
  {"strncpy_writes_no_zero_past_n",
   "char w[6] = \"xyzuv\";\n"
   "if(__ZANTHEK_prob_biased_coin(3, 4)) strncpy(w, \"abcdef\", 3);\n"
   "assert(!(w[2] == 'c' && w[3] == 'u'));",
   "3/4"},
  {"memcpy_copies_n_bytes",
   "char a[4] = {1, 2, 3, 4};\n"
   "char b[4] = {0, 0, 0, 0};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) memcpy(b, a, 3);\n"
   "assert(!(b[0] == 1 && b[2] == 3 && b[3] == 0));",
   "1/4"},
  {"memset_writes_the_byte",
   "char b[4] = {1, 1, 1, 1};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) memset(b, 0x107, 3);\n"
   "assert(!(b[0] == 7 && b[2] == 7 && b[3] == 1));",
   "1/4"},
  {"memmove_to_a_higher_overlap",
   "char b[6] = {1, 2, 3, 4, 5, 6};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) memmove(b + 1, b, 4);\n"
   "assert(!(b[1] == 1 && b[2] == 2 && b[4] == 4 && b[5] == 6));",
   "1/4"},
  {"memmove_to_a_lower_overlap",
   "char b[6] = {1, 2, 3, 4, 5, 6};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) memmove(b, b + 1, 4);\n"
   "assert(!(b[0] == 2 && b[3] == 5 && b[4] == 5 && b[5] == 6));",
   "1/4"},
  {"memmove_between_objects",
   "char a[3] = {7, 8, 9};\n"
   "char b[3] = {0, 0, 0};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 4)) memmove(b, a, 2);\n"
   "assert(!(b[0] == 7 && b[1] == 8 && b[2] == 0));",
   "1/4"},
};

// A character from 0 to 255, each equally likely, fails the assertion when
// the class holds it (the classes of the "C" locale, none above 127).
const std::vector<library_caset> character_cases = {
  {"isalnum", "assert(!isalnum(__ZANTHEK_prob_uniform_int(0, 255)));", "31/128"},
  {"isalpha", "assert(!isalpha(__ZANTHEK_prob_uniform_int(0, 255)));", "13/64"},
  {"isblank", "assert(!isblank(__ZANTHEK_prob_uniform_int(0, 255)));", "1/128"},
  {"iscntrl", "assert(!iscntrl(__ZANTHEK_prob_uniform_int(0, 255)));", "33/256"},
  {"isdigit", "assert(!isdigit(__ZANTHEK_prob_uniform_int(0, 255)));", "5/128"},
  {"isgraph", "assert(!isgraph(__ZANTHEK_prob_uniform_int(0, 255)));", "47/128"},
  {"islower", "assert(!islower(__ZANTHEK_prob_uniform_int(0, 255)));", "13/128"},
  {"isprint", "assert(!isprint(__ZANTHEK_prob_uniform_int(0, 255)));", "95/256"},
  {"ispunct", "assert(!ispunct(__ZANTHEK_prob_uniform_int(0, 255)));", "1/8"},
  {"isspace", "assert(!isspace(__ZANTHEK_prob_uniform_int(0, 255)));", "3/128"},
  {"isupper", "assert(!isupper(__ZANTHEK_prob_uniform_int(0, 255)));", "13/128"},
  {"isxdigit", "assert(!isxdigit(__ZANTHEK_prob_uniform_int(0, 255)));", "11/128"},
  // 'q' and 'Q' map to 'q', every other character elsewhere.
  {"tolower", "assert(tolower(__ZANTHEK_prob_uniform_int(0, 255)) != 'q');", "1/128"},
  {"toupper", "assert(toupper(__ZANTHEK_prob_uniform_int(0, 255)) != 'Q');", "1/128"},
};

// Dynamic objects written after a choice: every outcome must start from the
// objects as they were at the choice, under each instrumenter that
// enumerates the outcomes one after another.
std::vector<library_caset> dynamic_cases()
{
  const std::vector<library_caset> programs = {
    // Three coins; the sum over the list fails the assertion on two heads.
    {"list_built_after_coins",
     "struct node { int val; struct node *next; } *head = 0, *p;\n"
     "int i, sum = 0;\n"
     "for(i = 0; i < 3; i++) {\n"
     "  int heads = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  struct node *n = malloc(sizeof *n);\n"
     "  n->val = heads;\n"
     "  n->next = head;\n"
     "  head = n;\n"
     "}\n"
     "for(p = head; p != 0; p = p->next) sum += p->val;\n"
     "assert(sum != 2);",
     "3/8"},
    // The object exists before the coins; each outcome adds to it.
    {"object_made_before_the_coins",
     "int *c = malloc(sizeof *c);\n"
     "*c = 0;\n"
     "if(__ZANTHEK_prob_biased_coin(1, 2)) *c += 1;\n"
     "if(__ZANTHEK_prob_biased_coin(1, 2)) *c += 1;\n"
     "assert(*c != 1);",
     "1/2"},
    // The outcome explored first frees the object and makes another; the
    // next one finds the first object again, alive and unchanged.
    {"object_freed_in_an_earlier_outcome",
     "int *c = malloc(sizeof *c);\n"
     "*c = 5;\n"
     "if(!__ZANTHEK_prob_biased_coin(1, 3)) { free(c); c = malloc(sizeof *c); *c = 7; }\n"
     "assert(*c != 5);",
     "1/3"},
    // The outcome explored first frees the object without assigning to
    // it, and fails on its own; the next one must still read it.
    {"object_freed_and_read_in_other_outcomes",
     "int *c = malloc(sizeof *c);\n"
     "*c = 5;\n"
     "if(!__ZANTHEK_prob_biased_coin(1, 3)) {\n"
     "  int again = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  free(c);\n"
     "  assert(again);\n"
     "} else assert(*c != 5);",
     "2/3"},
    // Bytes take the type of the first pointer they become: the outcome
    // explored first reads them as an int, the next one as chars.
    {"bytes_typed_in_an_earlier_outcome",
     "char *v = calloc(4, 1);\n"
     "if(!__ZANTHEK_prob_biased_coin(1, 3)) assert(*(int *)v != 0);\n"
     "else assert(v[1] == 0);",
     "2/3"},
    {"strdup_after_a_coin",
     "char w[4] = \"ab\";\n"
     "if(__ZANTHEK_prob_biased_coin(1, 3)) w[0] = 'c';\n"
     "char *d = strdup(w);\n"
     "assert(!(d[0] == 'c' && d[1] == 'b' && d[2] == 0));",
     "1/3"},
  };
  std::vector<library_caset> cases;
  for(const library_caset &program : programs)
    for(const char *instrumenter : {"dfs-functions", "dfs-arrays", "loop"})
    {
      library_caset c = program;
      c.instrumenter = instrumenter;
      c.name += std::string("_") + instrumenter;
      std::replace(c.name.begin(), c.name.end(), '-', '_');
      cases.push_back(c);
    }
  return cases;
}

void PrintTo(const library_caset &c, std::ostream *out)
{
  *out << c.name;
}

class library_model : public ::testing::TestWithParam<library_caset>
{
};

TEST_P(library_model, bounds_are_the_exact_maximum)
{
  const library_caset &c = GetParam();
  temp_dirt work;
  write_file(work / "choices.h", read_file(examples_dir() + "/choices.h"));
  write_file(work / "program.c", std::string("#include <string.h>\n"
                                             "#include <stdlib.h>\n"
                                             "int isalnum(int), isalpha(int), isblank(int);\n"
                                             "int iscntrl(int), isdigit(int), isgraph(int);\n"
                                             "int islower(int), isprint(int), ispunct(int);\n"
                                             "int isspace(int), isupper(int), isxdigit(int);\n"
                                             "int tolower(int), toupper(int);\n"
                                             // <string.h> declares it only
                                             // beyond strict C
                                             "char *strdup(const char *);\n"
                                             "#include \"choices.h\"\n"
                                             "int main(void)\n{\n") +
                                   c.body + "\n  return 0;\n}\n");
  const std::string program = work / "program.gb";
  const tool_resultt compiled = compile({"-o", program, work / "program.c"}, work.path);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;

  const tool_resultt result = bound({"--instrumenter", c.instrumenter, program}, work.path);
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_NE(result.out.find("\nVERIFICATION SUCCESSFUL\n  bounds              : [" +
                            c.maximum + ", " + c.maximum + "]\n"),
            std::string::npos)
    << result.out;
}

std::string case_name(const ::testing::TestParamInfo<library_caset> &info)
{
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(strings_and_memory, library_model, ::testing::ValuesIn(string_cases),
                         case_name);
INSTANTIATE_TEST_SUITE_P(character_classes, library_model,
                         ::testing::ValuesIn(character_cases), case_name);
INSTANTIATE_TEST_SUITE_P(dynamic_memory, library_model, ::testing::ValuesIn(dynamic_cases()),
                         case_name);
}
