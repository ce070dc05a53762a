// The simplifier's frame: entry points, the bottom-up walk, the dispatch of
// each node to its rule, the flattening and ordering of associative
// operators, and the small guards that every rule family shares.

#include <util/simplify_expr.h>

#include <algorithm>
#include <cstring>

#include <util/arith_tools.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/simplify_expr_class.h>
#include <util/std_types.h>
#include <util/symbol.h>

#include <utility>

bool simplify(exprt &expr, const namespacet &ns)
{
  simplify_exprt simplifier(ns);
  return simplifier.simplify_rec(expr, simplify_exprt::MODE_NORMAL);
}

bool simplify_exprt::simplify(exprt &expr)
{
  return simplify_rec(expr, MODE_NORMAL);
}

bool simplify_exprt::simplify_rec(exprt &expr, modet mode)
{
  const modet op_mode = expr.id() == "address_of" ? MODE_ADDRESS_OF : mode;
  bool result = flatten_chain(expr);

  if(expr.has_operands())
  {
    // Each operand is simplified in a copy that shares its nodes, and only
    // written back when it changed: unchanged subtrees stay shared.
    const std::size_t n = static_cast<const exprt &>(expr).operands().size();
    for(std::size_t i = 0; i < n; i++)
    {
      exprt tmp = static_cast<const exprt &>(expr).operands()[i];
      if(!simplify_rec(tmp, op_mode))
      {
        expr.operands()[i].swap(tmp);
        result = false;
      }
    }
  }

  // The rule, too, works on a copy: reading through a writable reference
  // unshares nodes, which must not happen to a tree that stays unchanged.
  exprt tmp = expr;
  if(!simplify_node(tmp, mode))
  {
    expr.swap(tmp);
    result = false;
  }

  return result;
}

bool simplify_exprt::simplify_node(exprt &expr, modet mode)
{
  if(!expr.has_operands())
    return true;

  const bool joined = sort_and_join(expr);
  const std::size_t n = static_cast<const exprt &>(expr).operands().size();
  const irep_idt id = expr.id();
  bool result = true;

  if(id == "typecast")
    result = simplify_typecast(expr, mode);
  else if(id == "=" || id == "notequal" || id == ">" || id == "<" || id == ">=" ||
          id == "<=")
    result = simplify_relation(expr, mode);
  else if(id == "if")
    result = simplify_if(expr);
  else if(id == "lambda")
    result = simplify_lambda(expr);
  else if(id == "with")
    result = simplify_with(expr);
  else if(id == "index")
  {
    if(n == 2)
      result = simplify_index(to_index_expr(expr), mode);
  }
  else if(id == "member")
    result = simplify_member(to_member_expr(expr));
  else if(id == "pointer_object" || id == "is_dynamic_object" || id == "same-object" ||
          id == "dynamic_size" || id == "valid_object")
  {
    if(id == "same-object")
      result = simplify_same_object(expr);
    else if(n == 1)
    {
      // The object rule works on the operand; the predicate keeps its id.
      exprt tmp = static_cast<const exprt &>(expr).op0();
      if(!simplify_object(tmp))
      {
        expr.op0().swap(tmp);
        result = false;
      }
    }
  }
  else if(id == "switch")
    result = simplify_switch(expr);
  else if(id == "/")
    result = simplify_division(expr);
  else if(id == "mod")
    result = simplify_modulo(expr);
  else if(id == "bitnot")
    result = simplify_bitnot(expr);
  else if(id == "bitand" || id == "bitor" || id == "bitxor")
    result = simplify_bitwise(expr);
  else if(id == "ashr" || id == "lshr" || id == "shl")
    result = simplify_shifts(expr);
  else if(id == "+")
    result = simplify_addition(expr, mode);
  else if(id == "-")
    result = simplify_subtraction(expr, mode);
  else if(id == "*")
    result = simplify_multiplication(expr);
  else if(id == "unary-")
    result = simplify_unary_minus(expr);
  else if(id == "not")
    result = simplify_not(expr, mode);
  else if(id == "=>" || id == "<=>" || id == "or" || id == "xor" || id == "and")
    result = simplify_boolean(expr, mode);
  else if(id == "comma")
  {
    if(n != 0)
    {
      replace_by(expr, static_cast<const exprt &>(expr).operands().back());
      result = false;
    }
  }
  else if(id == "dereference")
    result = simplify_dereference(expr);
  else if(id == "address_of")
    result = simplify_address_of(expr);
  else if(id == "pointer_offset")
    result = simplify_pointer_offset(expr);
  else if(id == "extractbit")
    result = simplify_extractbit(expr);
  else if(id == "concatenation")
    result = simplify_concatenation(expr);
  else if(id == "extractbits")
    result = simplify_extractbits(expr);
  else if(id == "ieee_float_equal" || id == "ieee_float_notequal")
    result = simplify_ieee_float_relation(expr);

  return result && joined;
}

// Whether sort_and_join flattens this node: its operator and type, and the
// type of every operand, form pairs of the join table. Floating-point sums
// and products are evaluated in order: regrouping them changes the rounding
// ((x + 1e16) + -1e16 is not x), so they are never flattened or reordered.
static bool is_joinable(const exprt &expr)
{
  const irep_idt &id = expr.id();
  const irep_idt &type = std::as_const(expr).type().id();
  if(!expr.has_operands() || !sort_and_join(id, type))
    return false;
  if(type == "floatbv" && (id == "+" || id == "*"))
    return false;
  for(const auto &op : std::as_const(expr).operands())
    if(!sort_and_join(id, op.type().id()))
      return false;
  return true;
}

// Whether the subtraction rule would turn this node into a sum that joins:
// a binary "-" over number types whose sums are joined.
static bool is_joinable_difference(const exprt &expr)
{
  if(expr.id() != "-")
    return false;
  const typet &type = std::as_const(expr).type();
  const exprt::operandst &ops = std::as_const(expr).operands();
  if(ops.size() != 2 || !is_number(type) || type.id() == "floatbv" || !sort_and_join("+", type.id()))
    return false;
  for(const auto &op : ops)
    if(!is_number(op.type()) || !sort_and_join("+", op.type().id()))
      return false;
  return true;
}

bool simplify_exprt::flatten_chain(exprt &expr)
{
  const exprt &cexpr = expr;
  irep_idt id;
  if(is_joinable(cexpr))
    id = cexpr.id();
  else if(is_joinable_difference(cexpr))
    id = QUORVEL_ID("+");
  else
    return true;

  auto expands = [&id](const exprt &e) {
    return (e.id() == id && is_joinable(e)) || (id == "+" && is_joinable_difference(e));
  };

  // Only a chain: a node whose operands do not expand is left to the rules.
  bool nested = false;
  for(const auto &op : cexpr.operands())
    if(expands(op))
      nested = true;
  if(!nested)
    return true;

  // Operands in left-to-right order; a subtrahend enters negated, with the
  // type of its difference, as the subtraction rule would write it.
  struct entryt
  {
    const exprt *expr;
    const typet *negated_as;
  };
  exprt::operandst flat;
  std::vector<entryt> stack{{&cexpr, nullptr}};
  while(!stack.empty())
  {
    const entryt entry = stack.back();
    stack.pop_back();
    const exprt &e = *entry.expr;

    if(entry.negated_as == nullptr && (&e == &cexpr || expands(e)))
    {
      const exprt::operandst &ops = e.operands();
      if(e.id() == "-")
      {
        stack.push_back({&ops[1], &e.type()});
        stack.push_back({&ops[0], nullptr});
      }
      else
        for(auto it = ops.rbegin(); it != ops.rend(); ++it)
          stack.push_back({&*it, nullptr});
      continue;
    }

    if(entry.negated_as != nullptr)
    {
      exprt negation("unary-", *entry.negated_as);
      negation.copy_to_operands(e);
      flat.push_back(std::move(negation));
    }
    else
      flat.push_back(e);
  }

  expr.id(id);
  expr.operands().swap(flat);
  return false;
}

// The join table: (operator, operand type) pairs whose operands are
// flattened and sorted, ended by a pair of null pointers.
static const char *const join_table[][2] = {
  {"+", "integer"},     {"+", "natural"},     {"+", "real"},        {"+", "complex"},
  {"+", "rational"},    {"+", "unsignedbv"},  {"+", "signedbv"},    {"+", "floatbv"},
  {"+", "fixedbv"},     {"+", "pointer"},     {"*", "integer"},     {"*", "natural"},
  {"*", "real"},        {"*", "complex"},     {"*", "rational"},    {"*", "unsignedbv"},
  {"*", "signedbv"},    {"*", "floatbv"},     {"*", "fixedbv"},     {"and", "bool"},
  {"or", "bool"},       {"xor", "bool"},      {"bitand", "unsignedbv"},
  {"bitand", "signedbv"}, {"bitand", "floatbv"}, {"bitand", "fixedbv"},
  {"bitor", "unsignedbv"}, {"bitor", "signedbv"}, {"bitor", "floatbv"},
  {"bitor", "fixedbv"}, {"bitxor", "unsignedbv"}, {"bitxor", "signedbv"},
  {"bitxor", "floatbv"}, {"bitxor", "fixedbv"},   {nullptr, nullptr}};

bool sort_and_join(const dstring &id, const dstring &type)
{
  // Texts are compared, so the look-up interns nothing.
  for(unsigned i = 0; join_table[i][0] != nullptr; i++)
    if(id == join_table[i][0] && type == join_table[i][1])
      return true;
  return false;
}

bool sort_operands(std::vector<exprt> &operands)
{
  bool in_order = true;
  for(std::size_t i = 1; i < operands.size(); i++)
    if(operands[i] < operands[i - 1])
    {
      in_order = false;
      break;
    }

  if(in_order)
    return true;

  // Stable, so operands that compare equal keep their order and the result
  // does not depend on the sort algorithm.
  std::stable_sort(operands.begin(), operands.end(),
                   [](const exprt &a, const exprt &b) { return a < b; });
  return false;
}

bool simplify_exprt::sort_and_join(exprt &expr)
{
  if(!expr.has_operands())
    return true;

  const exprt &cexpr = expr;
  if(!is_joinable(cexpr))
    return true;

  bool splice = false;
  for(const auto &op : cexpr.operands())
    if(op.id() == cexpr.id())
      splice = true;

  bool result = true;

  if(splice)
  {
    exprt::operandst &ops = expr.operands();
    const irep_idt id = expr.id();
    for(std::size_t i = 0; i < ops.size();)
    {
      if(ops[i].id() == id)
      {
        // Keep the nested node alive while its operands are copied out.
        exprt nested;
        nested.swap(ops[i]);
        const exprt::operandst &inner = static_cast<const exprt &>(nested).operands();
        ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(i));
        ops.insert(ops.begin() + static_cast<std::ptrdiff_t>(i), inner.begin(), inner.end());
        i += inner.size();
        result = false;
      }
      else
        i++;
    }
  }

  // Sort only when needed, so an ordered node stays shared.
  const exprt::operandst &ordered = cexpr.operands();
  for(std::size_t i = 1; i < ordered.size(); i++)
    if(ordered[i] < ordered[i - 1])
    {
      sort_operands(expr.operands());
      result = false;
      break;
    }

  return result;
}

// ---------------------------------------------------------------------------
// Guards shared by the rule families.

static bool is_bitvector_kind(const irep_idt &id)
{
  return id == "unsignedbv" || id == "signedbv" || id == "bv" || id == "verilogbv";
}

bool simplify_exprt::is_sane_type(const typet &type)
{
  const irep_idt &id = type.id();

  if(is_bitvector_kind(id))
  {
    const long w = bv_width(type);
    return w >= 1 && w <= static_cast<long>(max_width);
  }

  if(id == "c_enum" || id == "incomplete_c_enum")
  {
    const long w = bv_width(type);
    return w >= 0 && w <= static_cast<long>(max_width);
  }

  if(id == "fixedbv")
  {
    const long w = bv_width(type);
    if(w < 1 || w > static_cast<long>(max_width))
      return false;
    if(type.get("integer_bits").empty())
      return false;
    const long ib = type.get_int("integer_bits");
    return ib >= 0 && ib <= w;
  }

  if(id == "floatbv")
  {
    const long w = bv_width(type);
    if(w < 3 || w > static_cast<long>(max_width))
      return false;
    if(type.get("f").empty())
      return false;
    const long f = type.get_int("f");
    if(f < 1 || f >= w)
      return false;
    const long e = w - f - 1;
    return e >= 1 && e <= static_cast<long>(max_float_exponent_bits);
  }

  return true;
}

bool simplify_exprt::is_sane_constant(const exprt &expr)
{
  // Reading a value text is quadratic in its length: texts longer than any
  // sane constant are not read.
  return expr.is_constant() && is_sane_type(std::as_const(expr).type()) &&
         expr.get(QUORVEL_ID("value")).size() <= max_width;
}

bool simplify_exprt::safe_is_zero(const exprt &expr)
{
  return is_sane_constant(expr) && expr.is_zero();
}

bool simplify_exprt::safe_is_one(const exprt &expr)
{
  return is_sane_constant(expr) && expr.is_one();
}

bool simplify_exprt::is_negative_float_zero(const exprt &expr)
{
  if(std::as_const(expr).type().id() != "floatbv" || !is_sane_constant(expr))
    return false;
  const std::string &v = expr.get("value").as_string();
  // A zero is a sign bit followed only by zero bits.
  if(v.size() != static_cast<std::size_t>(bv_width(std::as_const(expr).type())) || v.empty() || v[0] != '1')
    return false;
  return v.find('1', 1) == std::string::npos;
}

bool simplify_exprt::read_integer(const exprt &expr, BigInt &value)
{
  // Reading is quadratic in the length of the text: texts longer than any
  // sane constant are not read.
  if(!expr.is_constant() || expr.get("value").size() > max_width)
    return true;
  return to_integer(expr, value);
}

const typet *simplify_exprt::follow_type(const typet &type) const
{
  const typet *t = &type;
  for(unsigned depth = 0; t->id() == "symbol"; depth++)
  {
    if(depth > 1000)
      return nullptr;
    const symbolt *symbol = nullptr;
    if(ns.lookup(t->get("identifier"), symbol) || symbol == nullptr || !symbol->is_type)
      return nullptr;
    t = &symbol->type;
  }
  return t;
}

bool simplify_exprt::sizes_computable(const typet &type) const
{
  std::vector<irep_idt> path;
  std::set<irep_idt> done;
  return sizes_computable_rec(type, path, done);
}

bool simplify_exprt::sizes_computable_rec(const typet &type, std::vector<irep_idt> &path,
                                          std::set<irep_idt> &done) const
{
  const irep_idt &id = type.id();

  if(id == "array")
    return sizes_computable_rec(type.subtype(), path, done);

  if(id == "struct" || id == "union")
  {
    for(const auto &c : type.find("components").get_sub())
      if(!sizes_computable_rec(static_cast<const typet &>(c.find("type")), path, done))
        return false;
    return true;
  }

  if(id == "symbol")
  {
    const irep_idt &name = type.get("identifier");
    if(done.count(name) != 0)
      return true;
    if(std::find(path.begin(), path.end(), name) != path.end())
      return false; // a type that contains itself has no size
    const symbolt *symbol = nullptr;
    if(ns.lookup(name, symbol) || symbol == nullptr || !symbol->is_type)
      return false;
    path.push_back(name);
    const bool ok = sizes_computable_rec(symbol->type, path, done);
    path.pop_back();
    if(ok)
      done.insert(name);
    return ok;
  }

  return true;
}

void simplify_exprt::replace_by(exprt &expr, const exprt &what)
{
  // Copy first: `what` may be a part of `expr` that the swap releases.
  exprt tmp = what;
  expr.swap(tmp);
}

BigInt simplify_exprt::power_of_two(unsigned k)
{
  BigInt result = 1;
  BigInt base = 2;
  while(k != 0)
  {
    if(k & 1u)
      result *= base;
    k >>= 1;
    if(k != 0)
      base *= base;
  }
  return result;
}
