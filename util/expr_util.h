// Builders of the expressions every part of the system needs: the zero and
// the one of a type, the expression reading a symbol, Boolean connectives,
// generic unary and binary nodes, pointer types and address-of, the
// flattening of an n-ary operator into binary nodes, and the renaming of
// symbols into next-state symbols.
//
// Guarantees: builders never simplify and never change their arguments;
// results share the argument trees (no deep copies). A type without a zero
// or one gives the nil tree. The in-place functions say so.
#ifndef QUORVEL_UTIL_EXPR_UTIL_H
#define QUORVEL_UTIL_EXPR_UTIL_H

#include <string>

#include <util/expr.h>
#include <util/symbol.h>

exprt gen_zero(const typet &type);
exprt gen_one(const typet &type);

exprt symbol_expr(const symbolt &symbol);

typet gen_pointer_type(const typet &subtype);
exprt gen_address_of(const exprt &op);

exprt gen_unary(const std::string &id, const typet &type, const exprt &op);
exprt gen_binary(const std::string &id, const typet &type, const exprt &op0, const exprt &op1);

exprt gen_not(const exprt &op);
exprt gen_and(const exprt &a, const exprt &b);
exprt gen_or(const exprt &a, const exprt &b);
exprt gen_implies(const exprt &a, const exprt &b);
exprt gen_and(const exprt &a, const exprt &b, const exprt &c);
exprt gen_or(const exprt &a, const exprt &b, const exprt &c);

// In place: no operand gives the Boolean constant default_value, one
// operand replaces the expression, more make it a Boolean `id` node.
void gen_binary(exprt &expr, const std::string &id, bool default_value);
void gen_and(exprt &expr);
void gen_or(exprt &expr);

// op(a, b, c, d) becomes op(op(op(a, b), c), d); every node copies the
// original's id, type, attributes and comments.
exprt make_binary(const exprt &expr);

// In place: every "symbol" node becomes a "next_symbol" node.
void make_next_state(exprt &expr);

#endif
