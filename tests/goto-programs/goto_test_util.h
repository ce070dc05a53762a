// Small builders for goto-program tests: symbols, Boolean guards,
// statements and whole instructions, made from plain trees so that the
// tests depend only on the tree vocabulary.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_GOTO_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_GOTO_TEST_UTIL_H

#include <string>

#include <goto-programs/goto_functions.h>
#include <goto-programs/goto_program.h>
#include <util/expr.h>
#include <util/std_code.h>

namespace goto_test
{
inline typet bool_type()
{
  return typet("bool");
}

inline typet int_type()
{
  typet t("signedbv");
  t.set("width", "32");
  return t;
}

inline exprt symbol(const std::string &identifier, const typet &type = int_type())
{
  exprt e("symbol", type);
  e.set("identifier", identifier);
  return e;
}

inline exprt condition(const std::string &identifier)
{
  return symbol(identifier, bool_type());
}

inline exprt true_guard()
{
  exprt e;
  e.make_true();
  return e;
}

inline exprt false_guard()
{
  exprt e;
  e.make_false();
  return e;
}

inline exprt unary(const char *id, const exprt &op)
{
  exprt e(id, op.type());
  e.copy_to_operands(op);
  return e;
}

inline exprt binary(const char *id, const exprt &a, const exprt &b)
{
  exprt e(id, a.type());
  e.copy_to_operands(a, b);
  return e;
}

inline codet assign(const exprt &lhs, const exprt &rhs)
{
  codet c("assign");
  c.copy_to_operands(lhs, rhs);
  return c;
}

inline codet decl(const exprt &symbol_expr)
{
  codet c("decl");
  c.copy_to_operands(symbol_expr);
  return c;
}

inline locationt location(const std::string &file, const std::string &line)
{
  locationt l;
  l.set("file", file);
  l.set("line", line);
  return l;
}

// Appends an instruction of the kind, with the given guard.
inline goto_programt::targett add(goto_programt &p, goto_program_instruction_typet kind,
                                  const exprt &guard = true_guard())
{
  goto_programt::targett it = p.add_instruction(kind);
  it->guard = guard;
  return it;
}

// The positions of a program, by index.
inline std::vector<goto_programt::targett> positions(goto_programt &p)
{
  std::vector<goto_programt::targett> result;
  for(auto it = p.instructions.begin(); it != p.instructions.end(); ++it)
    result.push_back(it);
  return result;
}

// Indices (in program order) of a list of positions; the end is -1.
template <class List>
std::vector<int> indices(goto_programt &p, const List &list)
{
  std::vector<int> result;
  for(const auto &t : list)
  {
    if(t == p.instructions.end())
    {
      result.push_back(-1);
      continue;
    }
    int i = 0;
    for(auto it = p.instructions.begin(); it != p.instructions.end(); ++it, ++i)
      if(it == t)
        break;
    result.push_back(i);
  }
  return result;
}
} // namespace goto_test

#endif
