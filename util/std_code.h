// Statements and side effects. A statement (codet) is an expression with
// id "code", type "code" and a named child "statement" naming its kind; its
// operands are its parts. The classes here are views that add no data. The
// checked casts test the "statement" (to_code tests the id) and stop the
// program when the test fails: callers use them only on trees already known
// to be of that kind.
#ifndef QUORVEL_UTIL_STD_CODE_H
#define QUORVEL_UTIL_STD_CODE_H

#include <util/expr.h>
#include <util/invariant.h>
#include <util/std_expr.h>

class codet : public exprt
{
public:
  codet() : exprt(QUORVEL_ID("code"), typet(QUORVEL_ID("code"))) {}
  explicit codet(const irep_idt &statement) : exprt(QUORVEL_ID("code"), typet(QUORVEL_ID("code")))
  {
    set_statement(statement);
  }

  const irep_idt &get_statement() const { return get(QUORVEL_ID("statement")); }
  void set_statement(const irep_idt &statement) { set(QUORVEL_ID("statement"), statement); }

  // Wraps the statement into a block of its own (nothing when it is one).
  codet &make_block();

  // The first (last) elementary statement inside blocks and labels. The
  // writable forms make each node on the way private.
  codet &first_statement();
  const codet &first_statement() const;
  codet &last_statement();
  const codet &last_statement() const;
};

inline const codet &to_code(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "code", "expr.id()==\"code\"");
  return static_cast<const codet &>(expr);
}

inline codet &to_code(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "code", "expr.id()==\"code\"");
  return static_cast<codet &>(expr);
}

class code_assignt : public codet
{
public:
  code_assignt() : codet(QUORVEL_ID("assign")) { operands().resize(2); }
  code_assignt(const exprt &_lhs, const exprt &_rhs) : codet(QUORVEL_ID("assign"))
  {
    copy_to_operands(_lhs, _rhs);
  }

  exprt &lhs() { return op0(); }
  const exprt &lhs() const { return op0(); }
  exprt &rhs() { return op1(); }
  const exprt &rhs() const { return op1(); }
};

inline const code_assignt &to_code_assign(const codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "assign" && code.operands().size() == 2,
                     "code.get_statement()==\"assign\" && code.operands().size()==2");
  return static_cast<const code_assignt &>(code);
}

inline code_assignt &to_code_assign(codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "assign" &&
                       static_cast<const codet &>(code).operands().size() == 2,
                     "code.get_statement()==\"assign\" && code.operands().size()==2");
  return static_cast<code_assignt &>(code);
}

// Operand 0 receives the result (nil when unused), 1 is the function,
// 2 an "arguments" node whose operands are the actual arguments.
class code_function_callt : public codet
{
public:
  code_function_callt() : codet(QUORVEL_ID("function_call"))
  {
    operands().resize(3);
    op0() = static_cast<const exprt &>(get_nil_irep());
    op2().id(QUORVEL_ID("arguments"));
  }

  typedef exprt::operandst argumentst;

  exprt &lhs() { return op0(); }
  const exprt &lhs() const { return op0(); }
  exprt &function() { return op1(); }
  const exprt &function() const { return op1(); }
  argumentst &arguments() { return op2().operands(); }
  const argumentst &arguments() const { return op2().operands(); }
};

inline const code_function_callt &to_code_function_call(const codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "function_call",
                     "code.get_statement()==\"function_call\"");
  return static_cast<const code_function_callt &>(code);
}

inline code_function_callt &to_code_function_call(codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "function_call",
                     "code.get_statement()==\"function_call\"");
  return static_cast<code_function_callt &>(code);
}

// Operand 0 the declared symbol, 1 (optional) its initial value.
class code_declt : public codet
{
public:
  code_declt() : codet(QUORVEL_ID("decl")) {}
  explicit code_declt(const exprt &symbol) : codet(QUORVEL_ID("decl")) { copy_to_operands(symbol); }

  exprt &symbol() { return op0(); }
  const exprt &symbol() const { return op0(); }

  const irep_idt &get_identifier() const { return to_symbol_expr(op0()).get_identifier(); }
};

inline const code_declt &to_code_decl(const codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "decl" && code.operands().size() >= 1,
                     "code.get_statement()==\"decl\" && code.operands().size()>=1");
  return static_cast<const code_declt &>(code);
}

class code_blockt : public codet
{
public:
  code_blockt() : codet(QUORVEL_ID("block")) {}
};

inline code_blockt &to_code_block(codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "block", "code.get_statement()==\"block\"");
  return static_cast<code_blockt &>(code);
}

class code_labelt : public codet
{
public:
  code_labelt() : codet(QUORVEL_ID("label")) {}

  const irep_idt &get_label() const { return get(QUORVEL_ID("label")); }
  void set_label(const irep_idt &label) { set(QUORVEL_ID("label"), label); }

  codet &code() { return static_cast<codet &>(op0()); }
  const codet &code() const { return static_cast<const codet &>(op0()); }
};

inline const code_labelt &to_code_label(const codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "label", "code.get_statement()==\"label\"");
  return static_cast<const code_labelt &>(code);
}

inline code_labelt &to_code_label(codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "label", "code.get_statement()==\"label\"");
  return static_cast<code_labelt &>(code);
}

// No operand, or operand 0 the returned value.
class code_returnt : public codet
{
public:
  code_returnt() : codet(QUORVEL_ID("return")) {}

  bool has_return_value() const { return operands().size() == 1; }
  exprt &return_value() { return op0(); }
  const exprt &return_value() const { return op0(); }
};

inline const code_returnt &to_code_return(const codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "return", "code.get_statement()==\"return\"");
  return static_cast<const code_returnt &>(code);
}

class code_breakt : public codet
{
public:
  code_breakt() : codet(QUORVEL_ID("break")) {}
};

inline const code_breakt &to_code_break(const codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "break", "code.get_statement()==\"break\"");
  return static_cast<const code_breakt &>(code);
}

class code_continuet : public codet
{
public:
  code_continuet() : codet(QUORVEL_ID("continue")) {}
};

inline const code_continuet &to_code_continue(const codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "continue", "code.get_statement()==\"continue\"");
  return static_cast<const code_continuet &>(code);
}

// Operand 0 the expression evaluated for its effect.
class code_expressiont : public codet
{
public:
  code_expressiont() : codet(QUORVEL_ID("expression")) {}
  explicit code_expressiont(const exprt &expr) : codet(QUORVEL_ID("expression"))
  {
    copy_to_operands(expr);
  }

  exprt &expression() { return op0(); }
  const exprt &expression() const { return op0(); }
};

inline const code_expressiont &to_code_expression(const codet &code)
{
  QUORVEL_ASSERT_MSG(code.get_statement() == "expression" && code.operands().size() == 1,
                     "code.get_statement()==\"expression\" && code.operands().size()==1");
  return static_cast<const code_expressiont &>(code);
}

// An expression with an effect; "statement" names the kind ("nondet",
// "function_call", "prob_coin", "prob_uniform" ...).
class side_effect_exprt : public exprt
{
public:
  explicit side_effect_exprt(const irep_idt &statement) : exprt(QUORVEL_ID("sideeffect"))
  {
    set_statement(statement);
  }

  const irep_idt &get_statement() const { return get(QUORVEL_ID("statement")); }
  void set_statement(const irep_idt &statement) { set(QUORVEL_ID("statement"), statement); }
};

inline side_effect_exprt &to_side_effect_expr(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "sideeffect", "expr.id()==\"sideeffect\"");
  return static_cast<side_effect_exprt &>(expr);
}

// A nondeterministic value of the type; no operands.
class side_effect_expr_nondett : public side_effect_exprt
{
public:
  explicit side_effect_expr_nondett(const typet &_type) : side_effect_exprt(QUORVEL_ID("nondet"))
  {
    type() = _type;
  }
};

// Operand 0 the function, 1 a node whose operands are the arguments.
class side_effect_expr_function_callt : public side_effect_exprt
{
public:
  side_effect_expr_function_callt() : side_effect_exprt(QUORVEL_ID("function_call"))
  {
    operands().resize(2);
    op1().id(QUORVEL_ID("arguments"));
  }

  exprt &function() { return op0(); }
  const exprt &function() const { return op0(); }
  exprt::operandst &arguments() { return op1().operands(); }
  const exprt::operandst &arguments() const { return op1().operands(); }
};

inline side_effect_expr_function_callt &to_side_effect_expr_function_call(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "sideeffect", "expr.id()==\"sideeffect\"");
  QUORVEL_ASSERT_MSG(expr.get(QUORVEL_ID("statement")) == "function_call",
                     "expr.get(\"statement\")==\"function_call\"");
  return static_cast<side_effect_expr_function_callt &>(expr);
}

#endif
