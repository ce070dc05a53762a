/*
 * Assembles goto programs one instruction at a time. `begin_function` selects the body to which
 * `add` appends, and the statement methods fill in the code or guard of the instruction `add`
 * returns. Expression helpers only build trees and leave the builder's state alone. Jumps and
 * labels are collected by name while a body grows, and `end_function` connects them, so it must
 * run before another function is begun. For a function with parameters the order is
 * `begin_function`, `signature`, then the calls to it.
 */
#include "program_builder.h"

#include <util/arith_tools.h>
#include <util/choice_statements.h>
#include <util/invariant.h>
#include <util/rational_tools.h>
#include <util/std_code.h>
#include <util/std_types.h>

typet program_buildert::bool_type()
{
  return typet("bool");
}

typet program_buildert::int_type(unsigned width, bool is_signed)
{
  typet t(is_signed ? "signedbv" : "unsignedbv");
  t.set("width", static_cast<long>(width));
  return t;
}

typet program_buildert::rational_type()
{
  return typet("rational");
}

symbol_exprt program_buildert::global(const std::string &name,
                                      const typet &type, const exprt &value)
{
  symbolt s;
  s.name = name;
  s.base_name = name;
  s.type = type;
  // A default-constructed exprt has an empty id and stands for "no value given"; it is stored as
  // nil, not as an empty expression.
  s.value = value.id().empty() ? static_cast<const exprt &>(get_nil_irep())
                               : value;
  s.static_lifetime = true;
  s.lvalue = true;
  context.add(s);
  return symbol_exprt(s.name, type);
}

symbol_exprt program_buildert::local(const std::string &function,
                                     const std::string &name,
                                     const typet &type)
{
  symbolt s;
  // The function name is part of the identifier, so `local("main", "x0", i)` gives c::main::1::x0
  // and equal short names in two functions stay apart.
  s.name = "c::" + function + "::1::" + name;
  s.base_name = name;
  s.type = type;
  s.lvalue = true;
  context.add(s);
  return symbol_exprt(s.name, type);
}

// Operand types are not checked against `type`; the caller must pass operands that fit.
exprt program_buildert::binary(const char *id, const exprt &a,
                               const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

exprt program_buildert::relation(const char *id, const exprt &a,
                                 const exprt &b)
{
  return binary(id, a, b, bool_type());
}

exprt program_buildert::negation(const exprt &a)
{
  exprt e("not", bool_type());
  e.copy_to_operands(a);
  return e;
}

exprt program_buildert::true_expr()
{
  exprt e("constant", bool_type());
  e.set("value", "true");
  return e;
}

typet program_buildert::pointer_type(const typet &subtype)
{
  typet p("pointer");
  p.subtype() = subtype;
  return p;
}

exprt program_buildert::address_of(const exprt &object)
{
  exprt a("address_of", pointer_type(object.type()));
  a.copy_to_operands(object);
  return a;
}

// Takes the result type from the pointer's subtype, so the operand must carry a type built as in
// `pointer_type`.
exprt program_buildert::dereference(const exprt &pointer)
{
  exprt d("dereference", pointer.type().subtype());
  d.copy_to_operands(pointer);
  return d;
}

exprt program_buildert::conditional(const exprt &c, const exprt &a, const exprt &b)
{
  exprt e("if", a.type());
  e.copy_to_operands(c, a, b);
  return e;
}

exprt program_buildert::integer(long value, const typet &type) const
{
  return from_integer(mp_integer(value), type);
}

exprt program_buildert::rational(const rationalt &r) const
{
  return from_rational(r);
}

// The entry in the function map is reset to a parameterless type on each call, while an existing
// symbol keeps its type. Calling this again after `signature` would therefore make the two differ.
void program_buildert::begin_function(const std::string &name)
{
  current = name;
  auto &f = functions.function_map[current];
  f.body_available = true;
  typet code("code");
  code.add("return_type") = typet("empty");
  code.add("arguments");
  static_cast<typet &>(f.type) = code;
  if(context.symbols.find(current) == context.symbols.end())
  {
    symbolt s;
    s.name = current;
    s.base_name = name;
    s.type = code;
    context.add(s);
  }
}

goto_programt::targett program_buildert::add(goto_program_instruction_typet type)
{
  auto it = body().add_instruction(type);
  it->function = current;
  // A fresh instruction's location is nil; a located one is not.
  it->location = locationt();
  it->location.set_file("example.c");
  it->location.set_line(++line);
  it->location.set("function", current);
  return it;
}

goto_programt::targett program_buildert::decl(const symbol_exprt &s)
{
  auto it = add(DECL);
  codet code("decl");
  code.copy_to_operands(s);
  it->code = code;
  return it;
}

goto_programt::targett program_buildert::decl(const symbol_exprt &s,
                                             const exprt &value)
{
  auto it = decl(s);
  // The initial value becomes the second operand of the decl code, after the symbol, with no
  // separate ASSIGN.
  it->code.copy_to_operands(value);
  return it;
}

goto_programt::targett program_buildert::assign(const exprt &lhs,
                                               const exprt &rhs)
{
  auto it = add(ASSIGN);
  it->code = code_assignt(lhs, rhs);
  return it;
}

// The choice is a side effect on the right of an ordinary ASSIGN, typed like `lhs`, with the
// probability as its single rational operand.
goto_programt::targett program_buildert::coin(const exprt &lhs,
                                             const rationalt &p)
{
  exprt choice("sideeffect", lhs.type());
  choice.set("statement", prob_coin_statement());
  choice.copy_to_operands(from_rational(p));
  return assign(lhs, choice);
}

goto_programt::targett program_buildert::uniform(const exprt &lhs,
                                                long lower, long upper)
{
  exprt choice("sideeffect", lhs.type());
  choice.set("statement", prob_uniform_statement());
  // Both bounds are constants of the target's type, lower first; `uniform(u, 0, 9)` has ten
  // outcomes.
  choice.copy_to_operands(integer(lower, lhs.type()),
                          integer(upper, lhs.type()));
  return assign(lhs, choice);
}

goto_programt::targett program_buildert::nondet(const exprt &lhs)
{
  exprt choice("sideeffect", lhs.type());
  choice.set("statement", "nondet");
  return assign(lhs, choice);
}

goto_programt::targett program_buildert::assume(const exprt &cond)
{
  auto it = add(ASSUME);
  it->guard = cond;
  return it;
}

goto_programt::targett program_buildert::user_assert(const exprt &cond)
{
  auto it = add(ASSERT);
  it->guard = cond;
  // These two location entries are the only difference from `plain_assert`; they mark the
  // assertion as the user's own.
  it->location.set("user-provided", "1");
  it->location.set("comment", "assertion");
  return it;
}

goto_programt::targett program_buildert::plain_assert(const exprt &cond)
{
  auto it = add(ASSERT);
  it->guard = cond;
  return it;
}

// Looks nothing up, so the callee may be begun later. The function symbol gets a bare code type
// without parameters, so use the other overload when there are arguments or a result.
goto_programt::targett program_buildert::call(const std::string &function)
{
  auto it = add(FUNCTION_CALL);
  code_function_callt c;
  c.op1() = symbol_exprt(function, typet("code"));
  it->code = c;
  return it;
}

typet program_buildert::signature(const std::string &function,
                                  const std::vector<symbol_exprt> &parameters,
                                  const typet &return_type)
{
  typet code("code");
  code.add("return_type") = return_type;
  irept &arguments = code.add("arguments");
  for(const auto &p : parameters)
  {
    code_typet::argumentt a(p.type());
    // The argument carries the identifier of the local symbol, so the body's uses of that symbol
    // refer to the parameter.
    a.set_identifier(p.get_identifier());
    arguments.get_sub().push_back(a);
  }
  // The type goes into both the function map and the symbol table; they must agree, since `call`
  // reads the symbol's copy.
  static_cast<typet &>(functions.function_map[function].type) = code;
  auto symbol = context.symbols.find(function);
  QUORVEL_ASSERT_MSG(symbol != context.symbols.end(), "signature of an unknown function");
  symbol->second.type = code;
  return code;
}

goto_programt::targett program_buildert::call(const exprt &lhs, const std::string &function,
                                             const std::vector<exprt> &arguments)
{
  auto it = add(FUNCTION_CALL);
  auto symbol = context.symbols.find(function);
  QUORVEL_ASSERT_MSG(symbol != context.symbols.end(), "call of an unknown function");
  code_function_callt c;
  if(!lhs.id().empty())
    c.lhs() = lhs;
  // The callee's type is copied now; a `signature` made afterwards would not change this call.
  c.function() = symbol_exprt(function, symbol->second.type);
  c.arguments() = arguments;
  it->code = c;
  return it;
}

goto_programt::targett program_buildert::return_value(const exprt &value)
{
  auto it = add(RETURN);
  code_returnt r;
  r.copy_to_operands(value);
  it->code = r;
  return it;
}

goto_programt::targett program_buildert::jump(const std::string &name,
                                             const exprt &cond)
{
  auto it = add(GOTO);
  it->guard = cond;
  // The target may not exist yet, so only the instruction is remembered. A multimap lets several
  // jumps wait for one label.
  pending.emplace(name, it);
  return it;
}

goto_programt::targett program_buildert::label(const std::string &name)
{
  // The SKIP gives the label an instruction of its own to point at, whatever is added next.
  // Placing a name twice in one function sends all its jumps to the later place.
  auto it = add(SKIP);
  it->labels.push_back(name);
  labels[name] = it;
  return it;
}

void program_buildert::end_function()
{
  add(END_FUNCTION);
  // Runs once the body is complete, so forward and backward jumps resolve alike; a name that was
  // never placed trips the assertion.
  for(auto &p : pending)
  {
    auto l = labels.find(p.first);
    QUORVEL_ASSERT_MSG(l != labels.end(), "jump to an unknown label");
    p.second->targets.push_back(l->second);
  }
  // Clearing both maps lets the next function reuse names such as "else" without linking into this
  // body.
  pending.clear();
  labels.clear();
  functions.renumber();
}
