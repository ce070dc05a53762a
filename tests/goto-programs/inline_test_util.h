// Fixtures for the inliner's tests: a symbol table with the parameters, a
// function map, a recording message handler, and builders for calls,
// returns and bodies.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_INLINE_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_INLINE_TEST_UTIL_H

#include <optional>
#include <string>
#include <vector>

#include "pass_test_util.h"
#include <tests/language/registry_scope.h>
#include <util/context.h>
#include <util/irep_language.h>
#include <util/namespace.h>
#include <util/symbol.h>

namespace inline_test
{
inline typet bv(const char *kind, unsigned width)
{
  typet t(kind);
  t.set("width", std::to_string(width));
  return t;
}

// The file is fixed to main.c and the function defaults to main. ret passes "f" instead, which
// keeps a return's location apart from that of the call.
inline locationt at_line(const std::string &line, const std::string &function = "main")
{
  locationt l = goto_test::location("main.c", line);
  l.set_function(function);
  return l;
}

// A function expression with a location of its own.
inline exprt function_symbol(const std::string &name, const std::string &line = "1")
{
  exprt f = symbol_exprt(name, typet("code"));
  f.location() = at_line(line);
  return f;
}

// ns is built from context, so context has to stay declared above it. parameter fills the symbol
// table, define and declare fill the function map, and texts reads back what handler collected.
struct fixturet
{
  contextt context;
  namespacet ns{context};
  goto_functionst functions;
  pass_test::recording_handlert handler;

  // Types in messages print through the first registered language.
  language_registry_scopet registry{new_intrep_language};

  // A formal parameter, with its symbol in the table.
  code_typet::argumentt parameter(const std::string &identifier,
                                  const typet &type = goto_test::int_type())
  {
    symbolt s;
    s.name = identifier;
    s.base_name = identifier;
    s.type = type;
    s.lvalue = true;
    context.add(s);

    // The argument carries the same identifier as the symbol, which ties a parameter in a function
    // type to its table entry. The caller puts it into the type given to define or declare.
    code_typet::argumentt a(type);
    a.set_identifier(identifier);
    return a;
  }

  // The body of a new function with a body.
  goto_programt &define(const std::string &name, const code_typet &type = code_typet())
  {
    // The entry is made on first use. A second define of the same name replaces the type but keeps
    // the instructions already in the body.
    auto &f = functions.function_map[name];
    f.type = type;
    f.body_available = true;
    return f.body;
  }

  // Sets just the type and leaves body_available as the entry has it, so declaring a name after
  // define does not take its body away.
  void declare(const std::string &name, const code_typet &type = code_typet())
  {
    functions.function_map[name].type = type;
  }

  std::vector<std::string> texts(unsigned level) const
  {
    std::vector<std::string> result;
    // The level must match exactly; it is not a threshold.
    for(const auto &m : handler.messages)
      if(m.level == level)
        result.push_back(m.text);
    return result;
  }
};

inline goto_programt::targett call(goto_programt &p, const exprt &lhs, const exprt &function,
                                   const std::vector<exprt> &arguments = {})
{
  auto it = p.add_instruction(FUNCTION_CALL);
  code_function_callt c;
  c.lhs() = lhs;
  c.function() = function;
  for(const auto &a : arguments)
    c.arguments().push_back(a);
  it->code = c;
  // The instruction takes its location from the function expression, so a test moves a call to
  // another line by giving function_symbol that line.
  it->location = function.location();
  return it;
}

inline goto_programt::targett call(goto_programt &p, const std::string &name,
                                   const std::vector<exprt> &arguments = {})
{
  return call(p, static_cast<const exprt &>(get_nil_irep()), function_symbol(name), arguments);
}

inline goto_programt::targett ret(goto_programt &p, const std::optional<exprt> &value,
                                  const std::string &line = "20")
{
  auto it = p.add_instruction(RETURN);
  codet r("return");
  // Without a value the return has no operand at all, which differs from one nil operand.
  if(value)
    r.copy_to_operands(*value);
  r.location() = at_line(line, "f");
  it->code = r;
  it->location = at_line(line, "f");
  return it;
}

inline goto_programt::targett assign(goto_programt &p, const exprt &lhs, const exprt &rhs)
{
  auto it = p.add_instruction(ASSIGN);
  it->code = goto_test::assign(lhs, rhs);
  return it;
}

// END_FUNCTION, then the derived data.
inline void end(goto_programt &p)
{
  // This goes last: edges and target numbers are computed from the instructions present now, so
  // anything added later would be missing from them.
  p.add_instruction(END_FUNCTION);
  p.compute_incoming_edges();
  p.compute_target_numbers();
}

inline const exprt &nil()
{
  return static_cast<const exprt &>(get_nil_irep());
}
} // namespace inline_test

#endif
