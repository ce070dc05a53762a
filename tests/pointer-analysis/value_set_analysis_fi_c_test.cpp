// The three program-wide value-set analyses over small C programs compiled
// with the project's own front end: each runs to completion and knows the
// objects the program makes its pointers point to; the flow-sensitive
// answers lie inside the program-wide ones and the range-keeping answers
// inside the unranged one; each drives the dereferencing pass to a case
// split that misses no object; and a copy and a recursive call keep what
// their pointers point to.

#include <gtest/gtest.h>

#include <tests/c_program_test_util.h>

#include <list>
#include <set>
#include <string>
#include <vector>

#include "value_set_fi_contains_util.h"
#include "value_set_test_util.h"
#include <pointer-analysis/goto_program_dereference.h>
#include <pointer-analysis/value_set_analysis_fi.h>
#include <util/options.h>

namespace
{
const char *const declarations = "void *malloc(unsigned);\n"
                                 "void free(void *);\n"
                                 "char *strcpy(char *, const char *);\n"
                                 "unsigned strlen(const char *);\n";

struct expectedt
{
  std::string pointer;
  // the objects it must point to at the end of main ("dyn" for any
  // allocated block)
  std::vector<std::string> objects;
};

struct programt
{
  std::string what;
  std::string text;
  std::vector<expectedt> expected;
};

const std::vector<programt> &programs()
{
  static const std::vector<programt> table = {
    {"pointers to locals and globals",
     "int g; int *gp;\n"
     "int main(void) { int x; int *p = &x; int **pp = &p; gp = &g; *pp = &g; return 0; }\n",
     {{"c::gp", {"c::g@0"}},
      {"c::program::main::1::p", {"c::g@0"}},
      {"c::program::main::1::pp", {"c::program::main::1::p@0"}}}},
    {"malloc and free",
     "int *p; int *q;\n"
     "int main(void) { p = malloc(sizeof(int)); *p = 1; q = p; free(p); return 0; }\n",
     {{"c::p", {"dyn"}}, {"c::q", {"dyn"}}}},
    {"structs with pointer members",
     "struct s { int *a; struct s *next; }; int x; struct s n1, n2; int *r;\n"
     "int main(void) { n1.a = &x; n1.next = &n2; n2.next = n1.next; n2.a = n1.a;\n"
     "  r = n2.next->a; return 0; }\n",
     {{"c::r", {"c::x@0"}}}},
    {"arrays of pointers",
     "int x, y; int *arr[2]; int *r;\n"
     "int main(void) { arr[0] = &x; arr[1] = &y; r = arr[1]; return 0; }\n",
     {{"c::r", {"c::y@0"}}}},
    {"pointer arguments and returned pointers",
     "int x, y; int *a, *b;\n"
     "int *id(int *p) { return p; }\n"
     "int main(void) { a = id(&x); b = id(&y); return 0; }\n",
     {{"c::a", {"c::x@0"}}, {"c::b", {"c::y@0"}}}},
    {"recursion",
     "int x; int *r;\n"
     "int *walk(int *p, int n) { if(n > 0) return walk(p, n - 1); return p; }\n"
     "int main(void) { int n; r = walk(&x, n); return 0; }\n",
     {{"c::r", {"c::x@0"}}}},
    {"a call through a function pointer",
     "int x, y; int *r; int *(*f)(void);\n"
     "int *fx(void) { return &x; }\n"
     "int *fy(void) { return &y; }\n"
     "int main(void) { int c; f = c ? fx : fy; r = f(); return 0; }\n",
     {{"c::f", {"c::fx@0", "c::fy@0"}}, {"c::r", {"c::x@0", "c::y@0"}}}},
    {"string functions",
     "char buf[8]; char *s, *d, *e;\n"
     "int main(void) { s = \"ab\"; d = buf; strcpy(d, s); e = d + strlen(s); return 0; }\n",
     {{"c::s", {"string-constant[]@0"}}, {"c::d", {"c::buf[]@0"}}, {"c::e", {"c::buf[]@0"}}}},
  };
  return table;
}

// The answers for a pointer variable at an instruction, dynamic objects
// by kind (their numbers depend on the conversion).
std::set<std::string> answers_at(value_setst &analysis, goto_programt::const_targett l,
                                 const namespacet &ns, const std::string &identifier)
{
  std::list<exprt> answers;
  analysis.get_values(l, symbol_exprt(identifier, ns.lookup(identifier).type), answers);
  std::set<std::string> texts;
  for(const exprt &a : answers)
  {
    const std::string text = fi_contains::describe_answer(a);
    texts.insert(text.rfind("dyn", 0) == 0 ? "dyn" : text);
  }
  return texts;
}

std::string joined(const std::set<std::string> &texts)
{
  std::string result;
  for(const auto &t : texts)
    result += (result.empty() ? "" : ", ") + t;
  return result;
}

void expect_objects(value_setst &analysis, const c_programt &program,
                    const std::vector<expectedt> &expected)
{
  namespacet ns(program.context);
  const goto_programt &main = program.functions.function_map.at("c::main").body;
  for(const expectedt &e : expected)
  {
    const std::set<std::string> texts =
      answers_at(analysis, std::prev(main.instructions.end()), ns, e.pointer);
    for(const std::string &object : e.objects)
      EXPECT_TRUE(texts.count(object) != 0 ||
                  texts.count(object.substr(0, object.rfind('@')) + "@*") != 0)
        << e.pointer << ": " << object << " not in " << joined(texts);
  }
}

// A program compiled with the declarations and the three analyses run over
// it, each to completion.
struct analysedt
{
  c_programt program;
  namespacet ns{program.context};
  value_set_analysis_fit fit{ns};
  value_set_analysis_fivrt fivrt{ns};
  value_set_analysis_fivrnst fivrnst{ns};

  void run(const std::string &text)
  {
    ASSERT_FALSE(program.compile(std::string(declarations) + text)) << program.messages();
    ASSERT_NO_THROW(fit(program.functions));
    ASSERT_NO_THROW(fivrt(program.functions));
    ASSERT_NO_THROW(fivrnst(program.functions));
  }

  std::vector<std::pair<const char *, value_setst *>> all()
  {
    return {{"fit", &fit}, {"fivrt", &fivrt}, {"fivrnst", &fivrnst}};
  }
};

TEST(value_set_analysis_fi_c_test, analyses_run_to_completion_and_know_the_objects)
{
  vs_test::short_language_scopet short_language;
  for(const programt &p : programs())
  {
    SCOPED_TRACE(p.what);
    analysedt a;
    ASSERT_NO_FATAL_FAILURE(a.run(p.text));
    for(const auto &[name, analysis] : a.all())
    {
      SCOPED_TRACE(name);
      expect_objects(*analysis, a.program, p.expected);
    }
  }
}

// Every function of a compiled program runs inside the call of the entry,
// where the range-keeping sets may rightly know more than the
// flow-sensitive analysis; they are held to the unranged set below.
TEST(value_set_analysis_fi_c_test, flow_sensitive_answers_are_inside_the_unranged_ones)
{
  vs_test::short_language_scopet short_language;
  for(const programt &p : programs())
  {
    SCOPED_TRACE(p.what);
    c_programt program;
    ASSERT_FALSE(program.compile(std::string(declarations) + p.text)) << program.messages();
    fi_contains::check_contains(program.functions, program.context, false);
  }
}

// The ranges only say where an object is valid: at every instruction, the
// answer of a range-keeping set lies inside the unranged answer.
TEST(value_set_analysis_fi_c_test, range_keeping_answers_are_inside_the_unranged_ones)
{
  vs_test::short_language_scopet short_language;
  for(const programt &p : programs())
  {
    SCOPED_TRACE(p.what);
    analysedt a;
    ASSERT_NO_FATAL_FAILURE(a.run(p.text));
    const auto ranged = a.all();

    for(const auto &f : a.program.functions.function_map)
    {
      const std::vector<symbol_exprt> pointers =
        fi_contains::pointers_in_scope(f.second, a.program.context);
      for(auto l = f.second.body.instructions.begin(); l != f.second.body.instructions.end();
          ++l)
        for(const symbol_exprt &pointer : pointers)
        {
          std::list<exprt> unranged;
          a.fit.get_values(l, pointer, unranged);
          for(const auto &[name, analysis] : ranged)
          {
            if(analysis == &a.fit)
              continue;
            std::list<exprt> answers;
            analysis->get_values(l, pointer, answers);
            fi_contains::expect_contained(answers, unranged,
                                          std::string(name) + " at " + f.first.as_string() +
                                            ":" + std::to_string(l->location_number) + " " +
                                            pointer.get_identifier().as_string());
          }
        }
    }
  }
}

// The symbols named anywhere in an expression, and "dyn" when it has a
// case for allocated blocks (which stay a dereference under their test).
void objects_named(const exprt &e, std::set<std::string> &dest)
{
  if(e.id() == "symbol")
    dest.insert(e.get("identifier").as_string());
  else if(e.id() == "dynamic_object" || e.id() == "is_dynamic_object")
    dest.insert("dyn");
  forall_operands(it, e)
    objects_named(*it, dest);
}

template <class analysist>
class value_set_analysis_fi_c_dereference_test : public ::testing::Test
{
};

typedef ::testing::Types<value_set_analysis_fit, value_set_analysis_fivrt,
                         value_set_analysis_fivrnst>
  fi_analyses;
TYPED_TEST_SUITE(value_set_analysis_fi_c_dereference_test, fi_analyses);

// The pointer reaches a global through a callee's argument or its return,
// a local, and an allocated block: the write through it must name each.
TYPED_TEST(value_set_analysis_fi_c_dereference_test, the_case_split_misses_no_object)
{
  vs_test::short_language_scopet short_language;
  c_programt program;
  ASSERT_FALSE(program.compile(std::string(declarations) +
                               "int x, y; int *p;\n"
                               "int *pick(int c, int *a) { if(c) return a; return &y; }\n"
                               "int main(void) { int c; int z; p = pick(c, &x);\n"
                               "  if(c == 2) p = &z; if(c == 3) p = malloc(sizeof(int));\n"
                               "  *p = 5;\n"
                               "  return 0; }\n"))
    << program.messages();
  namespacet ns(program.context);
  TypeParam analysis(ns);
  analysis(program.functions);

  optionst options;
  options.set_option("pointer-check", true);
  remove_pointers(program.functions, program.context, options, analysis);

  std::set<std::string> named;
  bool found = false;
  for(const auto &i : program.functions.function_map.at("c::main").body.instructions)
    if(i.is_assign() && i.location.get_line() == "9")
    {
      found = true;
      objects_named(i.code.op0(), named);
    }
  ASSERT_TRUE(found);
  for(const char *object : {"c::x", "c::y", "c::program::main::1::z", "dyn"})
    EXPECT_EQ(named.count(object), 1u) << object << " missing from the split";
}

template <class analysist>
class value_set_analysis_fi_c_soundness_test : public ::testing::Test
{
protected:
  // What the pointer variable may point to at the instruction that `pick`
  // chooses in the function's body.
  template <class pickt>
  std::set<std::string> answers(const std::string &text, const std::string &function,
                                pickt pick, const std::string &pointer)
  {
    vs_test::short_language_scopet short_language;
    c_programt program;
    if(program.compile(text))
    {
      ADD_FAILURE() << program.messages();
      return {};
    }
    namespacet ns(program.context);
    analysist analysis(ns);
    analysis(program.functions);
    const goto_programt &body = program.functions.function_map.at(function).body;
    return answers_at(analysis, pick(body), ns, pointer);
  }
};

TYPED_TEST_SUITE(value_set_analysis_fi_c_soundness_test, fi_analyses);

// A copy keeps what its source pointed to when copied, however the source
// is overwritten afterwards: through a plain variable, a struct member, a
// call argument, or in a loop after the copy.
TYPED_TEST(value_set_analysis_fi_c_soundness_test, a_copy_outlives_an_overwrite_of_its_source)
{
  struct copyt
  {
    const char *what;
    const char *text;
    const char *pointer;
  };
  const copyt copies[] = {
    {"a variable", "int x; int *p, *q;\n"
                   "int main(void) { p = &x; q = p; p = 0; return 0; }\n",
     "c::q"},
    {"a struct member", "struct s { int *a; }; int x; struct s v; int *q;\n"
                        "int main(void) { v.a = &x; q = v.a; v.a = 0; return 0; }\n",
     "c::q"},
    {"a call argument", "int x; int *p, *q;\n"
                        "void keep(int *a) { q = a; p = 0; }\n"
                        "int main(void) { p = &x; keep(p); return 0; }\n",
     "c::q"},
    {"a loop", "int x, y; int *p, *q;\n"
               "int main(void) { int i; p = &x;\n"
               "  for(i = 0; i < 3; i++) { q = p; p = &y; }\n"
               "  p = 0; return 0; }\n",
     "c::q"},
  };
  for(const copyt &c : copies)
  {
    SCOPED_TRACE(c.what);
    const std::set<std::string> q = this->answers(
      c.text, "c::main",
      [](const goto_programt &body) { return std::prev(body.instructions.end()); }, c.pointer);
    EXPECT_TRUE(q.count("c::x@0") != 0 || q.count("c::x@*") != 0) << joined(q);
  }
}

// The instruction after a recursive call is reached with the parameter
// still pointing at its argument.
TYPED_TEST(value_set_analysis_fi_c_soundness_test, objects_reach_past_a_recursive_call)
{
  const std::string text = "int x;\n"
                           "int *walk(int *p, int n) { if(n > 0) return walk(p, n - 1);\n"
                           "  return p; }\n"
                           "int main(void) { int n; return *walk(&x, n); }\n";
  auto after_the_call = [](const goto_programt &body) {
    auto l = body.instructions.begin();
    while(!l->is_function_call())
      ++l;
    return std::next(l);
  };
  const std::set<std::string> p =
    this->answers(text, "c::walk", after_the_call, "c::program::walk::p");
  EXPECT_TRUE(p.count("c::x@0") != 0 || p.count("c::x@*") != 0) << joined(p);
}
} // namespace
