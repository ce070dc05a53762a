// The three flow-insensitive value-set analyses on hand-built goto
// programs: calls with pointer arguments and returned pointers, recursion,
// unnamed parameters, free, calls through function pointers, declarations
// with values, the statements of conversion, tracking and text output; and
// every answer compared with the flow-sensitive analysis on the same
// programs, which it must contain.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "value_set_fi_contains_util.h"
#include "value_set_test_util.h"
#include <examples/program_builder.h>
#include <goto-programs/goto_functions.h>
#include <pointer-analysis/value_set_analysis.h>
#include <pointer-analysis/value_set_analysis_fi.h>
#include <util/std_code.h>

namespace
{
using B = program_buildert;

const typet int_t = B::int_type(32);
const typet int_ptr = B::pointer_type(int_t);

using fi_contains::describe;

goto_programt::const_targett last_of(const program_buildert &b, const std::string &function)
{
  return std::prev(b.functions.function_map.at(function).body.instructions.end());
}

template <class analysist>
class value_set_analysis_fi_test : public ::testing::Test
{
protected:
  program_buildert b;
  namespacet ns{b.context};

  vs_test::short_language_scopet short_language;

  symbol_exprt global(const std::string &name, const typet &type = int_t)
  {
    return b.global(name, type);
  }

  // What expr may point to at the END_FUNCTION of the function.
  std::string at_end(analysist &analysis, const std::string &function, const exprt &expr)
  {
    std::list<exprt> answers;
    analysis.get_values(last_of(b, function), expr, answers);
    return describe(answers);
  }

  goto_programt::targett other(const codet &code)
  {
    goto_programt::targett t = b.assign(exprt("nil"), exprt("nil"));
    t->type = OTHER;
    t->code = code;
    return t;
  }
};

typedef ::testing::Types<value_set_analysis_fit, value_set_analysis_fivrt,
                         value_set_analysis_fivrnst>
  fi_analyses;
TYPED_TEST_SUITE(value_set_analysis_fi_test, fi_analyses);

TYPED_TEST(value_set_analysis_fi_test, arguments_parameters_and_returned_pointers)
{
  program_buildert &b = this->b;
  const symbol_exprt gx = this->global("fa_gx"), gy = this->global("fa_gy");
  const symbol_exprt p = b.local("fa_id", "p", int_ptr);
  b.begin_function("fa_id");
  b.signature("fa_id", {p}, int_ptr);
  b.return_value(p);
  b.end_function();

  const symbol_exprt a = b.local("main", "a", int_ptr), c = b.local("main", "c", int_ptr);
  b.begin_function("main");
  b.decl(a);
  b.decl(c);
  b.call(a, "fa_id", {B::address_of(gx)});
  b.call(c, "fa_id", {B::address_of(gy)});
  b.end_function();

  TypeParam analysis(this->ns);
  analysis(b.functions);

  const symbol_exprt argument("value_set::fa_id::argument$0", int_ptr);
  EXPECT_EQ(this->at_end(analysis, "main", argument), "fa_gx@0, fa_gy@0");
  EXPECT_EQ(this->at_end(analysis, "fa_id", p), "fa_gx@0, fa_gy@0");
  EXPECT_EQ(this->at_end(analysis, "main", c), "fa_gx@0, fa_gy@0");
  // the range-keeping sets copy the return value's objects at the return
  // (no reference to its entry), which keeps the first call's objects apart
  EXPECT_EQ(this->at_end(analysis, "main", a),
            TypeParam::value_sett::keeps_validity ? "fa_gx@0" : "fa_gx@0, fa_gy@0");

  // the return value's entry is named by the function's number
  const unsigned n = TypeParam::value_sett::function_numbering.number("fa_id");
  EXPECT_EQ(analysis.value_set().values.count("value_set::return_value" + std::to_string(n)), 1u);
}

TYPED_TEST(value_set_analysis_fi_test, recursion_ends)
{
  program_buildert &b = this->b;
  const symbol_exprt gx = this->global("fr_gx"), gy = this->global("fr_gy");
  const symbol_exprt cond = this->global("fr_c", B::bool_type());
  const symbol_exprt p = b.local("fr_rec", "p", int_ptr);
  b.begin_function("fr_rec");
  b.signature("fr_rec", {p}, typet("empty"));
  b.jump("out", B::negation(cond));
  b.call(exprt(), "fr_rec", {B::address_of(gy)});
  b.label("out");
  b.end_function();

  b.begin_function("main");
  b.call(exprt(), "fr_rec", {B::address_of(gx)});
  b.end_function();

  TypeParam analysis(this->ns);
  analysis(b.functions);
  EXPECT_EQ(this->at_end(analysis, "fr_rec", p), "fr_gx@0, fr_gy@0");
}

TYPED_TEST(value_set_analysis_fi_test, an_unnamed_parameter_keeps_the_positions)
{
  program_buildert &b = this->b;
  const symbol_exprt gx = this->global("fu_gx"), gy = this->global("fu_gy");
  const symbol_exprt unnamed = b.local("fu_two", "unnamed", int_ptr);
  const symbol_exprt q = b.local("fu_two", "q", int_ptr);
  b.begin_function("fu_two");
  typet type = b.signature("fu_two", {unnamed, q}, typet("empty"));
  type.add("arguments").get_sub()[0].remove("#identifier");
  static_cast<typet &>(b.functions.function_map["fu_two"].type) = type;
  b.context.symbols.find("fu_two")->second.type = type;
  b.end_function();

  b.begin_function("main");
  b.call(exprt(), "fu_two", {B::address_of(gx), B::address_of(gy)});
  b.end_function();

  TypeParam analysis(this->ns);
  analysis(b.functions);
  EXPECT_EQ(this->at_end(analysis, "fu_two", q), "fu_gy@0");
}

TYPED_TEST(value_set_analysis_fi_test, free_of_an_allocated_block)
{
  program_buildert &b = this->b;
  const symbol_exprt p = b.local("main", "p", int_ptr);
  b.begin_function("main");
  b.decl(p);
  exprt allocation("sideeffect", int_ptr);
  allocation.set("statement", "malloc");
  allocation.set("#type", int_t);
  const goto_programt::targett malloc_at = b.assign(p, allocation);
  codet free_code("free");
  free_code.copy_to_operands(p);
  this->other(free_code);
  b.end_function();

  TypeParam analysis(this->ns);
  analysis(b.functions);
  const std::string dyn = "dyn" + std::to_string(malloc_at->location_number);
  EXPECT_EQ(this->at_end(analysis, "main", p), dyn + "?@0");
  // the range-keeping sets still know the block before the free
  std::list<exprt> before_free;
  analysis.get_values(std::next(goto_programt::const_targett(malloc_at)), p, before_free);
  EXPECT_EQ(describe(before_free), dyn + (TypeParam::value_sett::keeps_validity ? "@0" : "?@0"));
}

TYPED_TEST(value_set_analysis_fi_test, call_through_a_function_pointer)
{
  program_buildert &b = this->b;
  const symbol_exprt gx = this->global("ff_gx");
  const symbol_exprt p = b.local("ff_h", "p", int_ptr);
  b.begin_function("ff_h");
  const typet h_type = b.signature("ff_h", {p}, int_ptr);
  b.return_value(p);
  b.end_function();

  const symbol_exprt fp = this->global("ff_fp", B::pointer_type(h_type));
  const symbol_exprt r = b.local("main", "r", int_ptr);
  b.begin_function("main");
  b.decl(r);
  b.assign(fp, B::address_of(symbol_exprt("ff_h", h_type)));
  goto_programt::targett call = b.call(r, "ff_h", {B::address_of(gx)});
  to_code_function_call(call->code).function() = B::dereference(fp);
  b.end_function();

  TypeParam analysis(this->ns);
  analysis(b.functions);
  EXPECT_EQ(this->at_end(analysis, "ff_h", p), "ff_gx@0");
  EXPECT_EQ(this->at_end(analysis, "main", r), "ff_gx@0");
}

TYPED_TEST(value_set_analysis_fi_test, statements_of_conversion)
{
  program_buildert &b = this->b;
  const symbol_exprt gx = this->global("fs_gx"), gy = this->global("fs_gy");
  const symbol_exprt p = b.local("main", "p", int_ptr), q = b.local("main", "q", int_ptr);
  b.begin_function("main");
  b.decl(p, B::address_of(gx));
  b.decl(q);
  codet constrain("bp_constrain");
  constrain.copy_to_operands(code_assignt(q, B::address_of(gy)), B::true_expr());
  this->other(constrain);
  codet input("input");
  input.copy_to_operands(exprt("string-constant", int_ptr), p);
  const goto_programt::targett input_at = this->other(input);
  b.end_function();

  TypeParam analysis(this->ns);
  analysis(b.functions);
  std::list<exprt> before_input;
  analysis.get_values(input_at, p, before_input);
  EXPECT_EQ(describe(before_input),
            TypeParam::value_sett::keeps_validity ? "fs_gx@0" : "fs_gx@0, unknown");
  EXPECT_EQ(this->at_end(analysis, "main", q), "fs_gy@0");
  const std::string after_input = this->at_end(analysis, "main", p);
  EXPECT_NE(after_input.find("unknown"), std::string::npos) << after_input;

  // statements left unknown, and a call where only statements may be
  const std::string name = TypeParam::value_sett::class_name;
  struct caset
  {
    const char *statement;
    std::string text;
  };
  for(const caset &c : {caset{"output", name + ": unexpected statement: output"},
                        caset{"function_call", name + ": function call reached as a statement"}})
  {
    SCOPED_TRACE(c.statement);
    program_buildert bad;
    namespacet bad_ns(bad.context);
    bad.begin_function("main");
    goto_programt::targett t = bad.assign(exprt("nil"), exprt("nil"));
    t->type = OTHER;
    t->code = codet(c.statement);
    bad.end_function();
    TypeParam bad_analysis(bad_ns);
    std::string text;
    testing::internal::CaptureStderr();
    try
    {
      bad_analysis(bad.functions);
    }
    catch(const std::string &e)
    {
      text = e;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, c.text);
  }
}

TYPED_TEST(value_set_analysis_fi_test, tracked_pointers)
{
  program_buildert &b = this->b;
  typet code("code");
  const typet to_code = B::pointer_type(code);
  const typet s_type = vs_test::struct_of({{"i", int_t}, {"q", int_ptr}});
  typet named("symbol");
  named.set("identifier", "ft_code_type");
  symbolt type_symbol;
  type_symbol.name = "ft_code_type";
  type_symbol.type = code;
  type_symbol.is_type = true;
  b.context.add(type_symbol);

  typet union_type = vs_test::struct_of({{"a", int_ptr}, {"b", to_code}});
  union_type.id("union");

  struct caset
  {
    const char *name;
    typet type;
    const char *all;
    const char *code_only;
  };
  const std::vector<caset> cases = {
    {"int", int_t, "", ""},
    {"pointer", int_ptr, "()", ""},
    {"pointer to code", to_code, "()", "()"},
    {"pointer to pointer to code", B::pointer_type(to_code), "()", "()"},
    {"pointer to a named code type", B::pointer_type(named), "()", ""},
    {"struct", s_type, "(.q)", ""},
    {"array of structs", vs_test::array_of(s_type, 2), "([].q)", ""},
    {"union", union_type, "(.a)(.b)", "(.b)"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    for(const auto tracking : {TypeParam::POINTERS_ALL, TypeParam::POINTERS_TO_CODE_ONLY,
                               static_cast<typename TypeParam::tracked_pointerst>(2)})
    {
      TypeParam analysis(this->ns, tracking);
      typename TypeParam::entry_listt entries;
      analysis.get_entries_rec("v", "", c.type, entries);
      std::string text;
      for(const auto &e : entries)
        text += "(" + e.suffix + ")";
      EXPECT_EQ(text, tracking == TypeParam::POINTERS_ALL             ? c.all
                      : tracking == TypeParam::POINTERS_TO_CODE_ONLY ? c.code_only
                                                                     : "");
    }
  }

  // a type that contains itself ends the walk
  typet self("symbol");
  self.set("identifier", "ft_self");
  symbolt self_symbol;
  self_symbol.name = "ft_self";
  self_symbol.type = vs_test::struct_of({{"me", self}});
  self_symbol.is_type = true;
  b.context.add(self_symbol);
  TypeParam analysis(this->ns);
  EXPECT_FALSE(analysis.check_type(self));
}

TYPED_TEST(value_set_analysis_fi_test, text)
{
  program_buildert &b = this->b;
  const symbol_exprt gx = this->global("fo_gx");
  const symbol_exprt gp = this->global("fo_gp", int_ptr);
  b.begin_function("main");
  b.assign(gp, B::address_of(gx));
  b.end_function();

  TypeParam analysis(this->ns);
  analysis(b.functions);
  std::ostringstream out;
  analysis.output(b.functions, out);

  const std::string header = "////\n//// Function: main\n////\n\n";
  // the range-keeping sets print at the last transform's from point, the
  // assignment, before which fo_gp points nowhere
  const std::string expected =
    !TypeParam::value_sett::keeps_validity ? header + "fo_gp = { <fo_gx, 0, signedbv> } \n"
    : TypeParam::value_sett::has_references ? header + "fo_gp = {  } \n"
                                            : header + "fo_gp = { \n       } \n";
  EXPECT_EQ(out.str(), expected);

  // read at the end of main, the assigned object is there
  std::list<exprt> answers;
  analysis.get_values(last_of(b, "main"), gp, answers);
  EXPECT_EQ(describe(answers), "fo_gx@0");
}

// Every answer of the flow-sensitive analysis at every instruction is
// contained in the answer of each flow-insensitive one.
void check_contains(const std::string &name, const std::function<void(program_buildert &)> &build,
                    bool with_ranges = true)
{
  SCOPED_TRACE(name);
  vs_test::short_language_scopet short_language;
  program_buildert b;
  build(b);
  fi_contains::check_contains(b.functions, b.context, with_ranges);
}

TEST(value_set_analysis_fi_contains_test, flow_sensitive_answers)
{
  for(const auto &example : example_programs())
    check_contains(example.name, example.build);
  check_contains("pointer parameter",
                 [](program_buildert &b) { build_pointer_parameter(b, true); });
  check_contains("global pointer", [](program_buildert &b) { build_global_pointer(b, true); });

  // loops, allocation, pointer arithmetic, writes through pointers and
  // returns; with the write in the callee or in the loop
  for(const bool write_in_callee : {true, false})
    check_contains(
      write_in_callee ? "loop, callee writes" : "loop",
      [write_in_callee](program_buildert &b) {
        const symbol_exprt x = b.global("fc_x", int_t), y = b.global("fc_y", int_t);
        const symbol_exprt g = b.global("fc_g", int_ptr);
        const symbol_exprt pp = b.global("fc_pp", B::pointer_type(int_ptr));
        const symbol_exprt c = b.global("fc_c", B::bool_type());
        const symbol_exprt p = b.local("fc_f", "p", int_ptr);
        b.begin_function("fc_f");
        b.signature("fc_f", {p}, int_ptr);
        if(write_in_callee)
          b.assign(B::dereference(pp), p);
        b.return_value(g);
        b.end_function();

        const symbol_exprt l = b.local("main", "l", int_ptr);
        b.begin_function("main");
        b.decl(l, B::address_of(x));
        b.assign(pp, B::address_of(g));
        b.label("head");
        exprt allocation("sideeffect", int_ptr);
        allocation.set("statement", "malloc");
        allocation.set("#type", int_t);
        b.assign(g, B::conditional(c, allocation, l));
        b.call(l, "fc_f", {B::address_of(y)});
        exprt sum("+", int_ptr);
        sum.copy_to_operands(l, b.integer(1, int_t));
        b.assign(l, sum);
        if(!write_in_callee)
          b.assign(B::dereference(pp), l);
        codet free_code("free");
        free_code.copy_to_operands(g);
        goto_programt::targett t = b.assign(exprt("nil"), exprt("nil"));
        t->type = OTHER;
        t->code = free_code;
        b.jump("head", c);
        b.end_function();
      },
      !write_in_callee);
}
} // namespace
