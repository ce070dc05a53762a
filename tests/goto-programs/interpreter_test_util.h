// A small C-like program builder for interpreter tests: globals, locals,
// functions with parameters and bodies, all symbols in the C mode so that
// the dialogue prints C text, and a runner that feeds scripted input and
// returns the output and the thrown text.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_INTERPRETER_TEST_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_INTERPRETER_TEST_UTIL_H

#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <ansi-c/ansi_c_language.h>
#include <goto-programs/goto_functions.h>
#include <goto-programs/interpreter.h>
#include <tests/language/registry_scope.h>
#include <tests/util/config_scope.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/context.h>
#include <util/irep_language.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <gtest/gtest.h>

namespace interpreter_test
{
inline typet bv(const char *id, unsigned width)
{
  typet t(id);
  t.set("width", width);
  return t;
}
inline typet int_type() { return bv("signedbv", 32); }
inline typet uint_type() { return bv("unsignedbv", 32); }
inline typet schar_type() { return bv("signedbv", 8); }
inline typet uchar_type() { return bv("unsignedbv", 8); }
inline typet bool_type() { return typet("bool"); }

// The width of 32 agrees with the 32-bit configuration that programt sets.
inline typet pointer_type(const typet &subtype)
{
  typet t("pointer");
  t.add("subtype") = subtype;
  t.set("width", 32);
  return t;
}

inline typet array_type(const typet &element, long size)
{
  typet t("array");
  t.add("subtype") = element;
  // The size is an expression, here an int constant, not a plain number in the type.
  t.add("size") = from_integer(size, int_type());
  return t;
}

inline typet compound_type(const char *id, const std::vector<std::pair<const char *, typet>> &members)
{
  // Structures and unions are built alike from their components; just the id tells them apart.
  struct_union_typet t;
  t.id(id);
  for(const auto &m : members)
    t.components().push_back(struct_union_typet::componentt(m.first, m.second));
  return t;
}

inline exprt constant(long value, const typet &type = int_type())
{
  return from_integer(value, type);
}

inline exprt null_pointer(const typet &type)
{
  exprt e("constant", type);
  // The null pointer is marked by the word NULL in place of a number.
  e.set("value", "NULL");
  return e;
}

// The result type is the caller's choice and is not checked against the operands, which lets tests
// build expressions that do not fit together.
inline exprt op(const char *id, const typet &type, const std::vector<exprt> &operands)
{
  exprt e(id, type);
  for(const auto &o : operands)
    e.copy_to_operands(o);
  return e;
}

inline exprt member(const exprt &compound, const char *name, const typet &type)
{
  exprt e("member", type);
  e.copy_to_operands(compound);
  e.set("component_name", name);
  return e;
}

// The element type is taken from the array's type, so the array expression must already carry its
// full type. dereference does the same with a pointer.
inline exprt index(const exprt &array, const exprt &i)
{
  exprt e("index", static_cast<const typet &>(std::as_const(array).type().find("subtype")));
  e.copy_to_operands(array, i);
  return e;
}

inline exprt dereference(const exprt &pointer)
{
  exprt e("dereference", static_cast<const typet &>(std::as_const(pointer).type().find("subtype")));
  e.copy_to_operands(pointer);
  return e;
}

inline exprt address_of(const exprt &object)
{
  exprt e("address_of", pointer_type(std::as_const(object).type()));
  e.copy_to_operands(object);
  return e;
}

struct resultt
{
  std::string output;
  std::string thrown; // empty when the run ended normally
};

// Every interpreter test: expressions print in the first registered
// language, symbols of mode C as C; the registry and the configuration
// found before are put back at the end.
class interpreter_testt : public ::testing::Test
{
protected:
  // The programt constructor changes the global configuration, and this member puts it back after
  // the test. Programs should therefore be made inside a test that uses this fixture.
  config_scopet config_scope;
  language_registry_scopet registry{new_intrep_language, new_ansi_c_language};
};

// Calls go in a fixed order: make globals and locals, start a function, add its instructions, fill
// in jump targets, then call end. The adders append to the function started last, so one function
// is finished before the next begins. run comes after all of them.
class programt
{
public:
  contextt context;
  goto_functionst functions;

  programt() { config.ansi_c.set_32(); }

  symbol_exprt global(const std::string &name, const typet &type)
  {
    add_symbol(name, type, true);
    return symbol_exprt(name, type);
  }

  // A local of the function; a DECL makes it one of the function's locals.
  symbol_exprt local(const std::string &name, const typet &type)
  {
    add_symbol(name, type, false);
    return symbol_exprt(name, type);
  }

  // Starts a function with the named parameters (already made with local).
  void function(const std::string &name, const std::vector<symbol_exprt> &parameters = {},
                const typet &return_type = typet("empty"))
  {
    code_typet type;
    // Replaces whatever the constructor put into the type with a bare code node, so that it holds
    // just the return type and arguments set below.
    static_cast<irept &>(type) = irept("code");
    type.return_type() = return_type;
    for(const auto &p : parameters)
    {
      code_typet::argumentt argument(p.type());
      // The identifier links the argument to the symbol that local made for the parameter.
      argument.set_identifier(p.get_identifier());
      type.arguments().push_back(argument);
    }
    // The symbol table and the function map get the same type. Since the symbol exists before the
    // body is filled, a function can already call itself through function_symbol.
    add_symbol(name, type, true);
    current = name;
    functions.function_map[name].type = type;
    functions.function_map[name].body_available = true;
  }

  // A function symbol without a body.
  void declare(const std::string &name)
  {
    code_typet type;
    static_cast<irept &>(type) = irept("code");
    add_symbol(name, type, true);
    // Neither current nor body_available is touched, so instructions added afterwards still go to
    // the function started last.
    functions.function_map[name].type = type;
  }

  symbol_exprt function_symbol(const std::string &name)
  {
    // The name must have been introduced by function or declare before, because the search result
    // is used without a check.
    return symbol_exprt(name, context.symbols.find(name)->second.type);
  }

  goto_programt &body() { return functions.function_map[current].body; }

  goto_programt::targett add(goto_program_instruction_typet kind)
  {
    goto_programt::targett it = body().add_instruction(kind);
    it->function = current;
    return it;
  }

  goto_programt::targett assign(const exprt &lhs, const exprt &rhs)
  {
    auto it = add(ASSIGN);
    codet code("assign");
    code.copy_to_operands(lhs, rhs);
    it->code = code;
    return it;
  }

  goto_programt::targett decl(const symbol_exprt &s)
  {
    auto it = add(DECL);
    codet code("decl");
    code.copy_to_operands(s);
    it->code = code;
    return it;
  }

  // A call; an empty lhs (exprt()) stands for a call without one.
  goto_programt::targett call(const exprt &lhs, const exprt &function,
                              const std::vector<exprt> &arguments)
  {
    auto it = add(FUNCTION_CALL);
    codet code("function_call");
    // A default expression has an empty id. Nil takes its place, so the function is always the
    // second operand and the arguments the third.
    if(lhs.id().empty())
      code.copy_to_operands(static_cast<const exprt &>(get_nil_irep()), function);
    else
      code.copy_to_operands(lhs, function);
    // All arguments sit under one node, which is added even when there are none.
    exprt args("arguments");
    for(const auto &a : arguments)
      args.copy_to_operands(a);
    code.copy_to_operands(args);
    it->code = code;
    return it;
  }

  goto_programt::targett ret(const exprt &value = exprt())
  {
    auto it = add(RETURN);
    codet code("return");
    if(value.is_not_nil())
      code.copy_to_operands(value);
    it->code = code;
    return it;
  }

  // For a GOTO the caller adds the targets through the returned iterator, before end.
  goto_programt::targett guarded(goto_program_instruction_typet kind, const exprt &guard)
  {
    auto it = add(kind);
    it->guard = guard;
    return it;
  }

  // Ends the body and numbers its instructions.
  void end()
  {
    add(END_FUNCTION);
    body().compute_incoming_edges();
    body().compute_target_numbers();
    // Numbers start at 0 in each function, so they identify an instruction just within its own
    // function. The dialogue prints them.
    unsigned number = 0;
    for(auto &instruction : body().instructions)
      instruction.location_number = number++;
  }

  resultt run(const std::string &input)
  {
    std::istringstream in(input);
    std::ostringstream out;
    resultt result;
    // The interpreter reports errors by throwing text, either as a literal or as a string, so both
    // kinds are caught. Anything else passes on to the test.
    try
    {
      interpreter(context, functions, in, out);
    }
    catch(const char *text)
    {
      result.thrown = text;
    }
    catch(const std::string &text)
    {
      result.thrown = text;
    }
    // Read after the try block, so the output written before an error is kept as well.
    result.output = out.str();
    return result;
  }

private:
  std::string current;

  void add_symbol(const std::string &name, const typet &type, bool static_lifetime)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.pretty_name = name;
    s.mode = "C";
    s.type = type;
    // Everything but a function can be assigned to.
    s.lvalue = type.id() != "code";
    s.static_lifetime = static_lifetime;
    context.add(s);
  }
};

// Every line of the output that begins with the prefix, in order.
inline std::vector<std::string> lines_with(const std::string &output, const std::string &prefix)
{
  std::vector<std::string> result;
  std::istringstream in(output);
  std::string line;
  // Lines are compared from their first character, so an indented line does not match a prefix
  // without the indentation. The results carry no line ends.
  while(std::getline(in, line))
    if(line.compare(0, prefix.size(), prefix) == 0)
      result.push_back(line);
  return result;
}
} // namespace interpreter_test

#endif
