// Fixtures for the dereferencing tests: a one-line text of expressions that
// tables can hold ("if(same-object(p, &y), y, x)"), and a client of the
// dereferencer with fixed points-to targets that records what it is told.
#ifndef QUORVEL_TESTS_POINTER_ANALYSIS_DEREFERENCE_TEST_UTIL_H
#define QUORVEL_TESTS_POINTER_ANALYSIS_DEREFERENCE_TEST_UTIL_H

#include <list>
#include <string>
#include <vector>

#include <goto-programs/goto_program.h>
#include <pointer-analysis/dereference_callback.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/expr.h>
#include <util/guard.h>

namespace deref_test
{
// Symbols by name without the "c::" prefix, constants by value (NULL for
// the null pointer, true/false), address_of as "&", typecasts with the
// target type's id; everything else as id(operands).
inline std::string text(const exprt &e)
{
  const std::string &id = e.id_string();
  if(id == "symbol")
  {
    std::string name = e.get("identifier").as_string();
    return name.rfind("c::", 0) == 0 ? name.substr(3) : name;
  }
  if(id == "constant")
  {
    mp_integer value;
    if(e.type().id() != "bool" && e.get("value") != "NULL" && !to_integer(e, value))
      return integer2string(value);
    return e.get("value").as_string();
  }
  if(id == "address_of" && e.operands().size() == 1)
    return "&" + text(e.op0());
  std::string result = id;
  if(id == "typecast")
    result += ":" + e.type().id_string();
  if(id == "member")
    result += "." + e.get("component_name").as_string();
  result += "(";
  for(std::size_t i = 0; i < e.operands().size(); ++i)
    result += (i == 0 ? "" : ", ") + text(e.operands()[i]);
  return result + ")";
}

// A points-to target: the object at a constant offset.
inline exprt descriptor(const exprt &object, long offset)
{
  exprt d("object_descriptor");
  d.copy_to_operands(object, from_integer(mp_integer(offset), index_type()));
  return d;
}

// One instruction: its labels, its kind, and the code or the asserted
// condition with the assertion's comment.
inline std::string line_of(const goto_programt::instructiont &i)
{
  std::string line;
  for(const auto &l : i.labels)
    line += l.as_string() + ": ";
  switch(i.type)
  {
  case ASSERT:
    return line + "ASSERT " + text(i.guard) + " // " + i.location.get("comment").as_string();
  case ASSIGN:
    if(i.code.operands().size() == 2)
      return line + text(i.code.op0()) + " := " + text(i.code.op1());
    break;
  case GOTO:
    return line + "GOTO";
  case END_FUNCTION:
    return line + "END_FUNCTION";
  default:
    break;
  }
  return line + text(i.code);
}

inline std::vector<std::string> listing(const goto_programt &program)
{
  std::vector<std::string> result;
  for(const auto &i : program.instructions)
    result.push_back(line_of(i));
  return result;
}

struct failuret
{
  std::string property;
  std::string message;
  exprt guard;
};

// "message | guard".
inline std::vector<std::string> texts(const std::vector<failuret> &failures)
{
  std::vector<std::string> result;
  for(const auto &f : failures)
    result.push_back(f.message + " | " + text(f.guard));
  return result;
}

class fake_callbackt : public dereference_callbackt
{
public:
  std::list<exprt> targets;
  std::vector<failuret> failures;
  std::vector<irep_idt> validity_questions;
  const symbolt *failed_symbol = nullptr;

  bool is_valid_object(const irep_idt &identifier) override
  {
    validity_questions.push_back(identifier);
    return true;
  }

  void dereference_failure(const std::string &property, const std::string &msg,
                           const guardt &guard) override
  {
    failures.push_back({property, msg, guard.as_expr()});
  }

  void get_value_set(const exprt &, std::list<exprt> &dest) override { dest = targets; }

  bool has_failed_symbol(const exprt &, const symbolt *&symbol) override
  {
    if(failed_symbol == nullptr)
      return false;
    symbol = failed_symbol;
    return true;
  }
};
} // namespace deref_test

#endif
