// Builders for goto-conversion tests: statement trees as the C type checker
// leaves them (locals "c::f::x" of mode C, statements with line locations),
// a fixture that converts one statement through the entry point and the
// program's text through the goto program's own output, printed as C.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_GOTO_CONVERT_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_GOTO_CONVERT_TEST_UTIL_H

#include <goto-programs/goto_convert.h>
#include <goto-programs/goto_convert_class.h>

#include "../ansi-c/recording_handler.h"

#include "c_language_test_util.h"
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/context.h>
#include <util/expr_util.h>
#include <util/options.h>
#include <util/std_code.h>
#include <util/std_types.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace convert_test
{
inline typet int_type()
{
  typet t("signedbv");
  t.set("width", "32");
  return t;
}

inline typet bool_type()
{
  return typet("bool");
}

inline locationt line(unsigned n)
{
  locationt l;
  l.set_file("t.c");
  l.set_line(n);
  return l;
}

// Gives the tree a location at the line (0: none).
template <class T>
T at(unsigned n, T tree)
{
  if(n != 0)
    tree.location() = line(n);
  return tree;
}

inline exprt var(const std::string &name, const typet &type = int_type())
{
  exprt e("symbol", type);
  e.set("identifier", "c::f::" + name);
  return e;
}

inline exprt cond(const std::string &name)
{
  return var(name, bool_type());
}

inline exprt num(int value)
{
  return from_integer(value, int_type());
}

inline exprt binary(const char *id, const exprt &a, const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

inline exprt lt(const exprt &a, const exprt &b)
{
  return binary("<", a, b, bool_type());
}

inline exprt plus(const exprt &a, const exprt &b)
{
  return binary("+", a, b, a.type());
}

inline codet statement(const char *kind, std::initializer_list<exprt> operands = {},
                       unsigned line_number = 0)
{
  codet c(kind);
  for(const exprt &op : operands)
    c.operands().push_back(op);
  return at(line_number, c);
}

inline codet block(std::initializer_list<exprt> statements, unsigned line_number = 0)
{
  return statement("block", statements, line_number);
}

inline codet assign(const exprt &lhs, const exprt &rhs, unsigned line_number = 0)
{
  return statement("assign", {lhs, rhs}, line_number);
}

inline codet decl(const exprt &symbol, unsigned line_number = 0)
{
  return statement("decl", {symbol}, line_number);
}

inline codet goto_(const std::string &label, unsigned line_number = 0)
{
  codet c = statement("goto", {}, line_number);
  c.set("destination", label);
  return c;
}

inline codet label(const std::string &name, const codet &body, unsigned line_number = 0)
{
  codet c = statement("label", {body}, line_number);
  c.set("label", name);
  return c;
}

// A case label (no name) with its values.
inline codet case_(std::initializer_list<exprt> values, const codet &body)
{
  codet c = statement("label", {body});
  exprt &case_values = static_cast<exprt &>(c.add("case"));
  for(const exprt &v : values)
    case_values.operands().push_back(v);
  return c;
}

inline codet default_(const codet &body)
{
  codet c = statement("label", {body});
  c.set("default", 1l);
  return c;
}

inline codet skip()
{
  return statement("skip");
}

// A call statement of the function with the left side (nil: none).
inline codet call(const exprt &lhs, const exprt &function, std::vector<exprt> arguments = {})
{
  code_function_callt code;
  code.lhs() = lhs;
  code.function() = function;
  code.arguments() = std::move(arguments);
  return code;
}

inline exprt nil()
{
  exprt e;
  e.make_nil();
  return e;
}

// A struct type "s" with a destructor component "c::s::~s" (a code type
// returning "destructor" and taking a pointer to "s"), behind a symbol type;
// the destructor is a function symbol of its own.
inline typet struct_with_destructor(contextt &context, const std::string &name)
{
  typet symbol_type("symbol");
  symbol_type.set("identifier", "c::tag-" + name);

  code_typet destructor;
  static_cast<irept &>(destructor) = irept("code");
  destructor.return_type() = typet("destructor");
  destructor.arguments().push_back(code_typet::argumentt(gen_pointer_type(symbol_type)));

  struct_typet s;
  static_cast<irept &>(s) = irept("struct");
  struct_union_typet::componentt value;
  value.set("name", "value");
  value.type() = int_type();
  struct_union_typet::componentt component;
  component.set("name", "c::" + name + "::~" + name);
  component.type() = destructor;
  s.components().push_back(value);
  s.components().push_back(component);

  symbolt method;
  method.name = "c::" + name + "::~" + name;
  method.base_name = "~" + name;
  method.mode = "C";
  method.type = destructor;
  context.add(method);

  symbolt tag;
  tag.name = "c::tag-" + name;
  tag.base_name = name;
  tag.type = s;
  tag.is_type = true;
  tag.mode = "C";
  context.add(tag);

  return symbol_type;
}

class convertert : public ::testing::Test
{
protected:
  contextt context;
  optionst options;
  recording_handlert handler;
  goto_programt program;

  // Expressions print as C, in the 32-bit data model; the registry and the
  // configuration are put back as they were found, so that tests before and
  // after in the same process are not affected.
  c_language_scopet c_language;

  void SetUp() override
  {
    symbolt f;
    f.name = "c::f";
    f.base_name = "f";
    f.mode = "C";
    f.type = typet("code");
    context.add(f);
  }

  // Adds the local "c::f::name" of mode C.
  exprt local(const std::string &name, const typet &type = int_type(), bool is_static = false)
  {
    symbolt s;
    s.name = "c::f::" + name;
    s.base_name = name;
    s.mode = "C";
    s.type = type;
    s.lvalue = true;
    s.static_lifetime = is_static;
    context.add(s);
    return var(name, type);
  }

  // Converts through the entry point; false when it threw the integer 0.
  bool convert(const codet &code)
  {
    try
    {
      goto_convert(code, context, options, program, handler);
      return true;
    }
    catch(int)
    {
      return false;
    }
  }

  // The program's text, with (or without) the location line before every
  // instruction.
  std::string text(bool with_locations = false)
  {
    unsigned number = 0;
    for(auto &i : program.instructions)
      i.location_number = number++;
    program.compute_target_numbers();
    return program_text(program, with_locations);
  }

  // A program's text as it stands, without renumbering.
  std::string program_text(const goto_programt &p, bool with_locations = false)
  {
    namespacet ns(context);
    std::ostringstream out;
    p.output(ns, "c::f", out);

    // Statements print with a blank line after them; those carry nothing.
    std::istringstream in(out.str());
    std::string result, l;
    while(std::getline(in, l))
    {
      if(l.empty())
        continue;
      if(with_locations || l.rfind("        // ", 0) != 0 || l.rfind("        // Labels:", 0) == 0)
        result += l + "\n";
    }
    return result;
  }

  // The one error message as "text @ line", or what was reported instead.
  std::string error()
  {
    std::string result;
    for(const auto &m : handler.messages)
    {
      if(!result.empty())
        result += " | ";
      result += m.text;
      if(m.location.is_not_nil() && !m.location.get_line().empty())
        result += " @ " + m.location.get_line().as_string();
    }
    return result;
  }
};
}

#endif
