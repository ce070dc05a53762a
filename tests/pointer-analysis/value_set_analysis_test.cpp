// The value-set analysis over whole programs: tracked variables, flow,
// calls and returns, allocation and free, queries, and the listings.

#include <gtest/gtest.h>

#include <examples/program_builder.h>
#include <pointer-analysis/value_set_analysis.h>
#include <util/xml_irep.h>

#include <functional>
#include <iostream>
#include <sstream>

#include "value_set_test_util.h"

namespace
{
using namespace vs_test;

class value_set_analysis_test : public ::testing::Test
{
protected:
  program_buildert b;
  namespacet ns{b.context};
  typet int_ptr = pointer_to(int32());

  config_scopet config_scope;
  short_language_scopet short_language;

  value_set_analysis_test() { config.ansi_c.set_32(); }

  // The sorted descriptions of what expr may point to before l.
  std::string values(value_setst &analysis, goto_programt::const_targett l, const exprt &e)
  {
    std::list<exprt> answers;
    analysis.get_values(l, e, answers);
    return describe(answers);
  }

  // The keys of the entries of a state, in entry-map order.
  std::vector<std::string> keys(value_set_analysist &analysis, goto_programt::const_targett l)
  {
    std::vector<std::string> result;
    for(const auto &e : analysis[l].points_to.entry_map)
      result.push_back(e.first.as_string());
    return result;
  }

  bool has_entry(value_set_analysist &analysis, goto_programt::const_targett l,
                 const std::string &key)
  {
    return analysis[l].points_to.entry_map.count(key) != 0;
  }

  // Gives the current function of the builder named parameters, in the
  // goto function and in its symbol.
  void parameters(const std::string &function,
                  const std::vector<std::pair<std::string, typet>> &params)
  {
    code_typet &type = b.functions.function_map[function].type;
    symbolt &symbol = b.context.symbols.find(function)->second;
    for(const auto &p : params)
    {
      code_typet::argumentt a(p.second);
      a.set_identifier(p.first);
      type.arguments().push_back(a);
      to_code_type(symbol.type).arguments().push_back(a);
      symbolt s;
      s.name = p.first;
      s.base_name = p.first;
      s.type = p.second;
      s.lvalue = true;
      s.mode = "C";
      b.context.add(s);
    }
  }

  goto_programt::targett call(const std::string &function, const exprt &lhs,
                              const std::vector<exprt> &arguments)
  {
    goto_programt::targett it = b.call(function);
    code_function_callt &c = to_code_function_call(it->code);
    if(lhs.is_not_nil())
      c.lhs() = lhs;
    for(const exprt &a : arguments)
      c.arguments().push_back(a);
    return it;
  }

  goto_programt::targett other(const codet &code)
  {
    goto_programt::targett it = b.assign(exprt("nil"), exprt("nil"));
    it->type = OTHER;
    it->code = code;
    return it;
  }

  goto_programt::targett return_value(const exprt &value)
  {
    goto_programt::targett it = b.assign(exprt("nil"), exprt("nil"));
    it->type = RETURN;
    codet code("return");
    code.copy_to_operands(value);
    it->code = code;
    return it;
  }
};

TEST_F(value_set_analysis_test, tracked_variables)
{
  typet ints = struct_of({{"a", int32()}, {"b", int32()}});
  typet mixed = struct_of({{"a", int32()}, {"p", int_ptr}});

  // a struct type through a type symbol
  symbolt tag;
  tag.name = "tag-mixed";
  tag.type = mixed;
  tag.is_type = true;
  b.context.add(tag);
  typet mixed_symbol("symbol");
  mixed_symbol.set("identifier", "tag-mixed");

  b.global("g_int", int32());
  b.global("g_ints", array_of(int32(), 3));
  b.global("g_struct_ints", ints);
  b.global("g_ptr", int_ptr);
  b.global("g_ptr_ptr", pointer_to(int_ptr));
  b.global("g_mixed", mixed_symbol);
  b.global("g_mixed_array", array_of(mixed, 2));
  b.global("g_matrix", array_of(array_of(int_ptr, 2), 2));
  // not an lvalue: no entry
  symbolt constant_symbol;
  constant_symbol.name = "g_not_lvalue";
  constant_symbol.type = int_ptr;
  constant_symbol.static_lifetime = true;
  b.context.add(constant_symbol);

  symbol_exprt l = b.local("main", "l", int_ptr);
  symbol_exprt k = b.local("other", "k", int_ptr);

  b.begin_function("main");
  goto_programt::targett main_first = b.decl(l);
  b.end_function();

  b.begin_function("other");
  goto_programt::targett other_first = b.decl(k);
  b.end_function();

  value_set_analysist analysis(ns);
  analysis(b.functions);

  for(auto l_it : {main_first, other_first})
  {
    EXPECT_TRUE(has_entry(analysis, l_it, "g_ptr"));
    EXPECT_TRUE(has_entry(analysis, l_it, "g_ptr_ptr"));
    EXPECT_TRUE(has_entry(analysis, l_it, "g_mixed.p"));
    EXPECT_TRUE(has_entry(analysis, l_it, "g_mixed_array[].p"));
    EXPECT_TRUE(has_entry(analysis, l_it, "g_matrix[][]"));
    for(const char *absent : {"g_int", "g_ints", "g_ints[]", "g_struct_ints.a", "g_mixed.a",
                              "g_not_lvalue", "main", "other", "tag-mixed"})
      EXPECT_FALSE(has_entry(analysis, l_it, absent)) << absent;
  }

  EXPECT_TRUE(has_entry(analysis, main_first, l.get_identifier().as_string()));
  EXPECT_FALSE(has_entry(analysis, main_first, k.get_identifier().as_string()));
  EXPECT_TRUE(has_entry(analysis, other_first, k.get_identifier().as_string()));
  EXPECT_FALSE(has_entry(analysis, other_first, l.get_identifier().as_string()));
}

TEST_F(value_set_analysis_test, flow_through_branches_and_loops)
{
  symbol_exprt x = b.global("x", int32());
  symbol_exprt y = b.global("y", int32());
  symbol_exprt c = b.global("c", typet("bool"));
  symbol_exprt p = b.global("p", int_ptr);
  symbol_exprt q = b.global("q", int_ptr);

  b.begin_function("main");
  b.assign(p, address_of(x));
  goto_programt::targett after_first = b.assign(q, p);
  b.jump("join", c);
  b.assign(p, address_of(y));
  goto_programt::targett join = b.label("join");
  // a guard on the pointer refines nothing
  exprt is_null = program_buildert::relation("=", p, null_pointer(int_ptr));
  b.jump("join2", is_null);
  goto_programt::targett join2 = b.label("join2");
  // a loop that walks the pointer
  goto_programt::targett loop = b.label("loop");
  b.assign(q, binary("+", q, constant(1), int_ptr));
  b.jump("loop", c);
  goto_programt::targett after_loop = b.assign(x, constant(0));
  b.end_function();

  value_set_analysist analysis(ns);
  analysis(b.functions);

  EXPECT_EQ(values(analysis, after_first, p), "x@0");
  // never assigned: no objects
  EXPECT_EQ(values(analysis, after_first, q), "");
  EXPECT_EQ(values(analysis, join, p), "x@0, y@0");
  EXPECT_EQ(values(analysis, join2, p), "x@0, y@0");
  EXPECT_EQ(values(analysis, loop, q), "x@*");
  EXPECT_EQ(values(analysis, after_loop, q), "x@*");
  EXPECT_EQ(values(analysis, after_loop, dereference(address_of(p))), "x@0, y@0");
}

TEST_F(value_set_analysis_test, unreachable_code_keeps_empty_sets)
{
  symbol_exprt x = b.global("x", int32());
  symbol_exprt p = b.global("p", int_ptr);

  b.begin_function("main");
  b.jump("end", program_buildert::true_expr());
  goto_programt::targett dead = b.assign(p, address_of(x));
  goto_programt::targett after_dead = b.assign(x, constant(1));
  goto_programt::targett end = b.label("end");
  b.end_function();

  value_set_analysist analysis(ns);
  analysis(b.functions);

  EXPECT_FALSE(analysis[dead].seen);
  EXPECT_EQ(values(analysis, after_dead, p), "");
  EXPECT_EQ(values(analysis, end, p), "");
  EXPECT_TRUE(analysis[end].seen);
}

TEST_F(value_set_analysis_test, calls_pass_arguments_and_return_values)
{
  symbol_exprt x = b.global("x", int32());
  symbol_exprt y = b.global("y", int32());
  symbol_exprt r = b.global("r", int_ptr);
  symbol_exprt s = b.global("s", int_ptr);

  b.begin_function("id");
  parameters("id", {{"id::a", int_ptr}});
  goto_programt::targett id_first = return_value(symbol_exprt("id::a", int_ptr));
  b.end_function();

  b.begin_function("main");
  b.assign(s, address_of(y));
  call("id", r, {address_of(x)});
  goto_programt::targett after_call = b.assign(x, constant(0));
  // the result unused: nothing of the caller changes
  call("id", static_cast<const exprt &>(get_nil_irep()), {address_of(y)});
  goto_programt::targett after_second = b.assign(x, constant(1));
  b.end_function();

  value_set_analysist analysis(ns);
  analysis(b.functions);

  EXPECT_EQ(values(analysis, id_first, symbol_exprt("id::a", int_ptr)), "x@0, y@0");
  EXPECT_EQ(values(analysis, after_call, r), "x@0");
  EXPECT_EQ(values(analysis, after_second, r), "x@0");
  EXPECT_EQ(values(analysis, after_second, s), "y@0");
  // the join carries the return value on, not the arguments
  EXPECT_TRUE(has_entry(analysis, after_call, "value_set::return_value"));
  EXPECT_FALSE(has_entry(analysis, after_call, "value_set::dummy_arg_0"));
}

TEST_F(value_set_analysis_test, calls_through_function_pointers)
{
  symbol_exprt x = b.global("x", int32());
  symbol_exprt r = b.global("r", int_ptr);
  typet code_type("code");
  symbol_exprt fp = b.global("fp", pointer_to(code_type));

  b.begin_function("set_r");
  b.assign(r, address_of(x));
  b.end_function();

  b.begin_function("main");
  b.assign(fp, address_of(symbol_exprt("set_r", code_type)));
  goto_programt::targett c = b.call("set_r");
  to_code_function_call(c->code).function() = dereference(fp);
  goto_programt::targett after = b.assign(x, constant(0));
  b.end_function();

  value_set_analysist analysis(ns);
  analysis(b.functions);

  EXPECT_EQ(values(analysis, after, r), "x@0");
}

TEST_F(value_set_analysis_test, allocation_and_free)
{
  symbol_exprt x = b.global("x", int32());
  symbol_exprt p = b.global("p", pointer_to(int_ptr));
  symbol_exprt q = b.global("q", pointer_to(int_ptr));

  b.begin_function("main");
  goto_programt::targett allocation = b.assign(p, malloc_of(int_ptr));
  b.assign(dereference(p), address_of(x));
  goto_programt::targett before_free = b.assign(q, p);
  codet free_code("free");
  free_code.copy_to_operands(p);
  other(free_code);
  goto_programt::targett after_free = b.assign(x, constant(0));
  b.end_function();

  value_set_analysist analysis(ns);
  analysis(b.functions);

  const std::string n = std::to_string(allocation->location_number);
  EXPECT_EQ(values(analysis, before_free, p), "dyn" + n + "@0");
  EXPECT_EQ(values(analysis, before_free, dereference(p)), "x@0");
  EXPECT_EQ(values(analysis, after_free, q), "dyn" + n + "?@0");
  EXPECT_EQ(values(analysis, after_free, dereference(q)), "x@0");
  EXPECT_TRUE(has_entry(analysis, after_free, "value_set::dynamic_object" + n));
}

TEST_F(value_set_analysis_test, one_program_on_its_own)
{
  symbol_exprt x = b.global("x", int32());
  symbol_exprt r = b.global("r", int_ptr);
  symbol_exprt l = b.local("main", "l", int_ptr);

  b.begin_function("set_r");
  b.assign(r, address_of(x));
  b.end_function();

  b.begin_function("main");
  b.decl(l);
  b.assign(l, address_of(x));
  b.call("set_r");
  goto_programt::targett after = b.assign(x, constant(0));
  b.end_function();

  value_set_analysist analysis(ns);
  analysis(b.functions.function_map["main"].body);

  // calls have no effect; declared locals are tracked
  EXPECT_EQ(values(analysis, after, r), "");
  EXPECT_EQ(values(analysis, after, l), "x@0");
  EXPECT_FALSE(analysis.has_location(b.functions.function_map["set_r"].body.instructions.begin()));
}

TEST_F(value_set_analysis_test, queries_and_failures)
{
  symbol_exprt p = b.global("p", int_ptr);
  b.begin_function("main");
  b.assign(p, null_pointer(int_ptr));
  goto_programt::targett after = b.assign(p, p);
  b.end_function();

  value_set_analysist analysis(ns);
  value_setst &query = analysis;

  // not run yet
  try
  {
    std::list<exprt> dest;
    query.get_values(after, p, dest);
    FAIL() << "no exception";
  }
  catch(const char *s)
  {
    EXPECT_STREQ(s, "failed to find state");
  }

  analysis(b.functions);
  EXPECT_EQ(values(query, after, p), "NULL@0");

  // a second initialize adds only what is missing
  analysis.initialize(b.functions);
  EXPECT_EQ(values(query, after, p), "NULL@0");

  // a declared local without a symbol
  program_buildert b2;
  b2.begin_function("main");
  symbol_exprt ghost("ghost", int_ptr);
  b2.decl(ghost);
  b2.end_function();
  namespacet ns2(b2.context);
  value_set_analysist analysis2(ns2);
  try
  {
    analysis2(b2.functions);
    FAIL() << "no exception";
  }
  catch(const std::string &s)
  {
    EXPECT_EQ(s, "identifier ghost not found");
  }
  try
  {
    analysis2(b2.functions.function_map["main"].body);
    FAIL() << "no exception";
  }
  catch(const std::string &s)
  {
    EXPECT_EQ(s, "identifier ghost not found");
  }
}

std::string capture(const std::function<void()> &work)
{
  std::ostringstream out;
  std::streambuf *old = std::cout.rdbuf(out.rdbuf());
  work();
  std::cout.rdbuf(old);
  return out.str();
}

TEST_F(value_set_analysis_test, listings)
{
  symbol_exprt x = b.global("x", int32());
  symbol_exprt p = b.global("p", int_ptr);
  b.begin_function("main");
  b.assign(p, address_of(x));
  goto_programt::targett no_file = b.assign(p, p);
  goto_programt::targett empty_file = b.assign(p, p);
  empty_file->location.set("file", "");
  b.end_function();
  goto_programt &main = b.functions.function_map["main"].body;
  // locations as a goto binary carries them: not nil
  for(auto &i : main.instructions)
    i.location.id(irep_idt());
  no_file->location.make_nil();

  value_set_analysist analysis(ns);
  analysis(b.functions);

  xmlt xml;
  xml.new_element("stale");
  convert(b.functions, analysis, xml);

  EXPECT_EQ(xml.name, "value_set_analysis");
  EXPECT_TRUE(xml.data.empty());
  EXPECT_TRUE(xml.attributes.empty());
  ASSERT_EQ(xml.elements.size(), 1u);
  const xmlt &function = xml.elements.front();
  EXPECT_EQ(function.name, "function");
  ASSERT_EQ(function.elements.size(), 3u); // identifier, two instructions
  auto it = function.elements.begin();
  EXPECT_EQ(it->name, "identifier");
  EXPECT_EQ(it->data, "main");

  auto instruction_it = main.instructions.begin();
  for(++it; it != function.elements.end(); ++it, ++instruction_it)
  {
    if(instruction_it == no_file)
      instruction_it = std::next(empty_file);
    EXPECT_EQ(it->name, "instruction");
    ASSERT_EQ(it->elements.size(), 2u);
    xmlt location;
    location.name = "location";
    convert(instruction_it->location, location);
    std::ostringstream expected, actual;
    location.output(expected);
    it->elements.front().output(actual);
    EXPECT_EQ(actual.str(), expected.str());
    const xmlt &variable = it->elements.back();
    EXPECT_EQ(variable.name, "variable");
    ASSERT_EQ(variable.elements.size(), 1u);
    EXPECT_EQ(variable.elements.front().name, "identifier");
    EXPECT_EQ(variable.elements.front().data, "p");
  }

  // the listings on standard output
  const std::string xml_text = capture([&] {
    show_value_sets(ui_message_handlert::UI_XML, b.functions, analysis);
  });
  std::ostringstream expected_xml;
  xml.output(expected_xml, 0);
  EXPECT_EQ(xml_text, expected_xml.str() + "\n");

  const std::string plain = capture([&] {
    show_value_sets(ui_message_handlert::UI_PLAIN, b.functions, analysis);
  });
  std::ostringstream expected_plain;
  analysis.output(b.functions, expected_plain);
  EXPECT_EQ(plain, expected_plain.str());
  EXPECT_NE(plain.find("p = { <x, 0, signedbv> } \n"), std::string::npos);

  EXPECT_EQ(capture([&] {
              show_value_sets(ui_message_handlert::UI_OLD_GUI, b.functions, analysis);
            }),
            "");

  // one program
  xmlt program_xml;
  convert(main, analysis, program_xml);
  EXPECT_EQ(program_xml.name, "value_set_analysis");
  ASSERT_EQ(program_xml.elements.size(), 1u);
  EXPECT_EQ(program_xml.elements.front().name, "program");
  EXPECT_EQ(program_xml.elements.front().elements.size(), 2u);

  std::ostringstream expected_program;
  analysis.output(main, "", expected_program);
  EXPECT_EQ(capture([&] { show_value_sets(ui_message_handlert::UI_PLAIN, main, analysis); }),
            expected_program.str());
}
} // namespace
