// A fixture for checks of C expressions written as text: the text goes
// through the real expression parser and conversion, then through the
// checker's expression entry over the fixture's small symbol table (the
// 32-bit data model); `tree` gives a compact text of the checked result.
#ifndef QUORVEL_TESTS_ANSI_C_C_EXPRESSION_TEST_UTIL_H
#define QUORVEL_TESTS_ANSI_C_C_EXPRESSION_TEST_UTIL_H

#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_parse.h>
#include <ansi-c/ansi_c_typecheck.h>

#include "c_conversion_test_util.h"
#include "recording_handler.h"

#include <string>
#include <vector>

// A code type; `ellipsis` for a variadic one.
inline typet code_type(const typet &return_type, const std::vector<typet> &parameters,
                       bool ellipsis = false)
{
  typet code("code");
  static_cast<typet &>(code.add("return_type")) = return_type;
  irept &arguments = code.add("arguments");
  for(const typet &parameter : parameters)
  {
    exprt argument("argument");
    argument.type() = parameter;
    arguments.get_sub().push_back(argument);
  }
  if(ellipsis)
    arguments.set("ellipsis", 1L);
  return code;
}

class c_expression_testt : public c_conversion_testt
{
protected:
  recording_handlert handler;

  // A variable "c::" + name (an lvalue) or a function of the code type.
  void declare(const std::string &name, const typet &type)
  {
    symbolt s;
    s.name = "c::" + name;
    s.base_name = name;
    s.type = type;
    s.lvalue = type.id() != "code";
    s.mode = "C";
    context.add(s);
  }

  // Parses and converts `text` into `expr`; false (with a test failure)
  // when either step fails. Lines count from 1.
  bool parse(const std::string &text, exprt &expr)
  {
    recording_handlert parse_messages;
    // A line is counted once its end is read.
    if(ansi_c_parse_expression(text + "\n", parse_messages, expr) ||
       ansi_c_convert(expr, "", parse_messages))
    {
      ADD_FAILURE() << "cannot parse " << text << ": "
                    << (parse_messages.messages.empty() ? ""
                                                        : parse_messages.messages[0].text);
      return false;
    }
    return true;
  }

  // Parses, converts and checks `text` through the expression entry over
  // `check_ns`; "level: text @line" of every message, one per line.
  std::string check(const std::string &text, exprt &expr, const namespacet *check_ns = nullptr)
  {
    handler.messages.clear();
    if(!parse(text, expr))
      return "<no parse>";
    const bool failed = ansi_c_typecheck(expr, handler, check_ns == nullptr ? ns : *check_ns);
    std::string texts;
    bool error = false;
    for(const recording_handlert::messaget &m : handler.messages)
    {
      error = error || m.level == 1;
      texts += (texts.empty() ? "" : "\n") + std::to_string(m.level) + ": " + m.text + " @" +
               m.location.get("line").as_string();
    }
    EXPECT_EQ(failed, error) << text;
    return texts;
  }

  // "(id[ name or C value]:C type operands...)", with "!" after the id for
  // an lvalue and "~" for an implicit node; types print as C.
  std::string tree(const exprt &e)
  {
    std::string text = "(" + e.id_string();
    if(e.get_bool("#lvalue"))
      text += "!";
    if(e.get_bool("#implicit"))
      text += "~";
    if(e.id() == "symbol")
      text += " " + e.get("identifier").as_string();
    else if(e.id() == "constant")
      text += " " + c(e);
    if(e.type().is_not_nil() && !e.type().id().empty())
      text += ":" + c(e.type());
    forall_operands(it, e)
      text += " " + tree(*it);
    return text + ")";
  }
};

#endif
