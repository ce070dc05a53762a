// Statements, calls and returns of the three program-wide value sets, one
// implementation for all three: every effect becomes assignments between
// tracked variables. Arguments travel through the entries
// "value_set::" + callee + "::argument$" + position, return values through
// "value_set::return_value" + the returning function's number.
//
// Guarantees: statements without pointer effect change nothing; a
// constrained assignment ("bp_constrain") acts as its assignment; "input"
// makes its pointer-holding operands point anywhere. A statement that the
// value sets do not know is printed on standard error and refused with
// "<class>: unexpected statement: S"; every other malformed tree is refused
// with a thrown text, never asserted. The n-th parameter of a callee takes
// the n-th argument, named or not.
//
// Cost: one assignment per argument and per named parameter.
//
// Included only by the .cpp files of the three classes.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_CODE_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_CODE_H

#include <iostream>
#include <string>
#include <vector>

#include <util/i2string.h>
#include <util/namespace.h>
#include <util/std_expr.h>
#include <util/std_types.h>

template <class V>
class value_set_fi_codet
{
public:
  value_set_fi_codet(V &_v, const namespacet &_ns) : v(_v), ns(_ns) {}

  void apply_code(const exprt &code)
  {
    const irep_idt &statement = code.get(QUORVEL_ID("statement"));
    const exprt::operandst &operands = code.operands();

    if(statement == "block")
    {
      for(const exprt &op : operands)
        apply_code(op);
    }
    else if(statement == "function_call")
      throw std::string(V::class_name) + ": function call reached as a statement";
    else if(statement == "assign" || statement == "init")
    {
      if(operands.size() != 2)
        throw "assignment expected to have two operands";
      assign(operands[0], operands[1], false);
    }
    else if(statement == "decl")
    {
      if(operands.size() != 1)
        throw "decl expected to have one operand";
      if(operands[0].id() != "symbol")
        throw "decl expected to have symbol on lhs";
      assign(operands[0], exprt(QUORVEL_ID("invalid"), operands[0].type()), false);
    }
    else if(statement == "specc_notify" || statement == "specc_wait" ||
            statement == "expression" || statement == "cpp_delete" ||
            statement == "cpp_delete[]" || statement == "lock" || statement == "unlock" ||
            statement == "asm" || statement == "nondet" || statement == "printf")
    {
      // no pointer is written
    }
    else if(statement == "free")
    {
      if(operands.size() != 1)
        throw "free expected to have one operand";
      v.do_free(operands[0], ns);
    }
    else if(statement == "return")
    {
      if(operands.size() == 1)
        assign(return_value(operands[0].type()), operands[0], false);
    }
    else if(statement == "bp_constrain")
    {
      // the constraint only narrows what the assignment may store
      if(operands.size() != 2)
        throw "bp_constrain takes two operands";
      apply_code(operands[0]);
    }
    else if(statement == "input")
    {
      for(const exprt &op : operands)
        if(is_lvalue(op) && may_hold_pointer(ns.follow(op.type())))
          assign(op, exprt(QUORVEL_ID("unknown"), op.type()), false);
    }
    else
    {
      std::cerr << code.pretty(0) << std::endl;
      throw std::string(V::class_name) + ": unexpected statement: " + statement.as_string();
    }
  }

  void do_end_function(const exprt &lhs)
  {
    if(lhs.is_nil())
      return;
    assign(lhs, return_value(lhs.type()), false);
  }

  void do_function_call(const irep_idt &function, const exprt::operandst &arguments)
  {
    const symbolt *symbol;
    if(ns.lookup(function, symbol))
      throw "identifier " + function.as_string() + " not found";
    if(symbol->type.id() != "code")
      throw "function " + function.as_string() + " does not have a code type";

    const std::string argument_prefix = "value_set::" + function.as_string() + "::argument$";

    {
      // The arguments are stored at the call site, so that the parameters,
      // read there, see them.
      to_point_at_fromt at_call(v);

      for(std::size_t i = 0; i < arguments.size(); i++)
      {
        const irep_idt identifier = argument_prefix + i2string(static_cast<unsigned long>(i));
        v.get_entry(identifier, "");
        assign(symbol_exprt(identifier, arguments[i].type()), arguments[i], true);

        if constexpr(V::keeps_validity)
        {
          const typename V::object_mapt pending = v.temporary_values[identifier].object_map;
          typename V::entryt &entry = v.get_entry(identifier, "");
          for(const auto &o : pending.read())
            v.insert_to_entry(identifier, entry, o.first, o.second);
        }
      }
    }

    const code_typet::argumentst &parameters = to_code_type(symbol->type).arguments();
    for(std::size_t k = 0; k < parameters.size(); k++)
    {
      const irep_idt &identifier = parameters[k].get_identifier();
      if(identifier.empty())
        continue;
      const typet &type = parameters[k].type();
      v.get_entry(identifier, "");
      assign(symbol_exprt(identifier, type),
             symbol_exprt(argument_prefix + i2string(static_cast<unsigned long>(k)), type), true);
    }
  }

private:
  V &v;
  const namespacet &ns;

  // Moves the to point onto the from point for its lifetime.
  class to_point_at_fromt
  {
  public:
    explicit to_point_at_fromt(V &_v) : v(_v), function(_v.to_function), location(_v.to_location)
    {
      if constexpr(V::keeps_validity)
      {
        v.to_function = v.from_function;
        v.to_location = v.from_location;
      }
    }
    ~to_point_at_fromt()
    {
      v.to_function = function;
      v.to_location = location;
    }
    to_point_at_fromt(const to_point_at_fromt &) = delete;
    to_point_at_fromt &operator=(const to_point_at_fromt &) = delete;

  private:
    V &v;
    unsigned function, location;
  };

  void assign(const exprt &lhs, const exprt &rhs, bool keep_old_values)
  {
    if constexpr(V::keeps_validity)
      v.assign(lhs, rhs, ns, keep_old_values);
    else
    {
      (void)keep_old_values;
      v.assign(lhs, rhs, ns);
    }
  }

  // The entry of the returning function's value.
  symbol_exprt return_value(const typet &type)
  {
    const irep_idt identifier = "value_set::return_value" + i2string(v.from_function);
    v.get_entry(identifier, "");
    return symbol_exprt(identifier, type);
  }

  static bool is_lvalue(const exprt &e)
  {
    const irep_idt &id = e.id();
    return id == "symbol" || id == "member" || id == "index" || id == "dereference";
  }

  static bool may_hold_pointer(const typet &type)
  {
    const irep_idt &id = type.id();
    return id == "pointer" || id == "struct" || id == "union" || id == "array";
  }
};

#endif
