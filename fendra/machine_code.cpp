// Decoded instructions: decoding an instruction's expressions into
// operations once, and running them at every step (see machine_code.h).
// Every operation mirrors its family of the tree walk in machine.cpp and
// machine_arithmetic.cpp, and takes the same helpers for every value off its
// fast path.
#include <fendra/machine.h>

#include <fendra/machine_values.h>

#include <algorithm>
#include <climits>

namespace fendra
{
namespace
{
// Whether `e` reads the number of the program's arguments or environment
// entries.
bool mentions_environment(const irept &e)
{
  if(e.id() == QUORVEL_ID("symbol") &&
     (e.get(QUORVEL_ID("identifier")) == "c::argc'" ||
      e.get(QUORVEL_ID("identifier")) == "c::envp_size'"))
    return true;
  for(const auto &op : e.get_sub())
    if(mentions_environment(op))
      return true;
  return false;
}

// An element of an environment array: `argv'[i]`.
bool is_environment_element(const exprt &e)
{
  return e.id() == QUORVEL_ID("index") && e.operands().size() == 2 &&
         e.op0().id() == QUORVEL_ID("symbol") &&
         is_environment_array(e.op0().get(QUORVEL_ID("identifier")));
}
}

namespace
{
using opt = operationt::opt;
using operatort = operationt::operatort;

struct operator_namet
{
  const char *id;
  operatort op;
};

// The operator of `id` among `family`, by the expression ids the tree walk
// dispatches on. Decoding runs once per instruction, so a walk of a short
// table costs nothing a step would see.
template <std::size_t n>
std::optional<operatort> operator_in(const irep_idt &id, const operator_namet (&family)[n])
{
  for(const operator_namet &o : family)
    if(id == o.id)
      return o.op;
  return std::nullopt;
}

const operator_namet arithmetic_operators[] = {
  {"+", operatort::plus},  {"-", operatort::minus}, {"*", operatort::mult},
  {"/", operatort::div},   {"mod", operatort::mod}, {"unary-", operatort::negate}};
const operator_namet relation_operators[] = {
  {"=", operatort::eq}, {"notequal", operatort::ne}, {"<", operatort::lt},
  {"<=", operatort::le}, {">", operatort::gt},       {">=", operatort::ge}};
const operator_namet bitwise_operators[] = {
  {"bitand", operatort::bit_and}, {"bitor", operatort::bit_or}, {"bitxor", operatort::bit_xor},
  {"bitnot", operatort::bit_not}, {"shl", operatort::shl},      {"ashr", operatort::ashr},
  {"lshr", operatort::lshr}};

// The binary operators a chain of them may mix (see chain_terms).
const operator_namet chained_arithmetic[] = {
  {"+", operatort::plus}, {"-", operatort::minus}, {"*", operatort::mult},
  {"/", operatort::div},  {"mod", operatort::mod}};
const operator_namet chained_bitwise[] = {
  {"bitand", operatort::bit_and}, {"bitor", operatort::bit_or}, {"bitxor", operatort::bit_xor}};

// A term of a chain of binary operators, and the operator that joins it to
// the result of the terms before it.
struct termt
{
  const exprt *expr;
  operatort joined;
};

// The terms of `root`, left to right, when it is a chain of binary operators
// of `family` whose results and operands all have the type `t` (followed);
// else `root` alone. A left operand continues the chain with any operator
// of the family: ((a - b) * c) is a, then - b, then * c, each partial result
// a value of `t`. A right operand continues it only with the same operator
// and when `regroups` says regrouping keeps the value: a + (b + c) is
// (a + b) + c, wrapped or not. Walked with a stack of its own, however deep
// the chain.
template <std::size_t n>
std::vector<termt> chain_terms(const exprt &root, const operator_namet (&family)[n],
                               const typet &t, const namespacet &ns,
                               bool (*regroups)(operatort))
{
  struct pendingt
  {
    const exprt *expr;
    std::optional<operatort> joined; // none on the leftmost path
  };
  std::vector<termt> terms;
  std::vector<pendingt> work{{&root, std::nullopt}};
  while(!work.empty())
  {
    const pendingt p = work.back();
    work.pop_back();
    const exprt &e = *p.expr;
    std::optional<operatort> o;
    if(e.operands().size() == 2 && follow_type(ns, e.type()) == t &&
       follow_type(ns, e.op0().type()) == t && follow_type(ns, e.op1().type()) == t)
      o = operator_in(e.id(), family);
    if(o && (!p.joined || (*o == *p.joined && regroups(*o))))
    {
      work.push_back({&e.op1(), *o});
      work.push_back({&e.op0(), p.joined});
    }
    else
      terms.push_back({p.expr, p.joined.value_or(operatort::plus)});
  }
  return terms;
}

bool is_float_or_fixed(const typet &t)
{
  return t.id() == QUORVEL_ID("floatbv") || t.id() == QUORVEL_ID("fixedbv");
}

// The number in `v` as as_integer reads it: a machine word in `word` (true),
// else the whole number in `big` (a number is made only then: even zero
// takes memory).
bool load_integer(const valuet &v, long long &word, std::optional<mp_integer> &big)
{
  if(v.is_word())
  {
    word = v.get_word();
    return true;
  }
  if(v.is_bool())
  {
    word = v.get_bool() ? 1 : 0;
    return true;
  }
  big = as_integer(v); // throws the reason of every other kind
  return false;
}

// The operators each helper below takes are listed with every other one,
// under an error-level -Wswitch, so that a new operator does not compile
// until each says what it does with it.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

// `r op x` on machine words; false when the result is no machine word.
bool word_step(operatort op, long long &r, long long x)
{
  switch(op)
  {
  case operatort::plus:
    return !__builtin_add_overflow(r, x, &r);
  case operatort::minus:
    return !__builtin_sub_overflow(r, x, &r);
  case operatort::mult:
    return !__builtin_mul_overflow(r, x, &r);
  case operatort::div:
    if(r == LLONG_MIN && x == -1)
      return false;
    r /= x;
    return true;
  case operatort::mod:
    if(r == LLONG_MIN && x == -1)
      return false;
    r %= x;
    return true;
  case operatort::negate:
  case operatort::eq:
  case operatort::ne:
  case operatort::lt:
  case operatort::le:
  case operatort::gt:
  case operatort::ge:
  case operatort::bit_and:
  case operatort::bit_or:
  case operatort::bit_xor:
  case operatort::bit_not:
  case operatort::shl:
  case operatort::ashr:
  case operatort::lshr:
    break;
  }
  QUORVEL_ASSERT_MSG(false, "word_step of an operator that is no binary arithmetic");
  return false;
}

void big_step(operatort op, mp_integer &r, const mp_integer &x)
{
  switch(op)
  {
  case operatort::plus:
    r += x;
    return;
  case operatort::minus:
    r -= x;
    return;
  case operatort::mult:
    r *= x;
    return;
  case operatort::div:
    r /= x;
    return;
  case operatort::mod:
    r %= x;
    return;
  case operatort::negate:
  case operatort::eq:
  case operatort::ne:
  case operatort::lt:
  case operatort::le:
  case operatort::gt:
  case operatort::ge:
  case operatort::bit_and:
  case operatort::bit_or:
  case operatort::bit_xor:
  case operatort::bit_not:
  case operatort::shl:
  case operatort::ashr:
  case operatort::lshr:
    break;
  }
  QUORVEL_ASSERT_MSG(false, "big_step of an operator that is no binary arithmetic");
}

bool compares(operatort op, int cmp)
{
  switch(op)
  {
  case operatort::eq:
    return cmp == 0;
  case operatort::ne:
    return cmp != 0;
  case operatort::lt:
    return cmp < 0;
  case operatort::le:
    return cmp <= 0;
  case operatort::gt:
    return cmp > 0;
  case operatort::ge:
    return cmp >= 0;
  case operatort::plus:
  case operatort::minus:
  case operatort::mult:
  case operatort::div:
  case operatort::mod:
  case operatort::negate:
  case operatort::bit_and:
  case operatort::bit_or:
  case operatort::bit_xor:
  case operatort::bit_not:
  case operatort::shl:
  case operatort::ashr:
  case operatort::lshr:
    break;
  }
  QUORVEL_ASSERT_MSG(false, "compares of an operator that is no relation");
  return false;
}
#pragma GCC diagnostic pop
}

numeric_typet decoded_codet::numeric_type(const typet &t) const
{
  numeric_typet n;
  if(is_bv(t))
  {
    n.kind = numeric_typet::kindt::bv;
    n.width = width_of(t);
    n.is_signed = t.id() == QUORVEL_ID("signedbv");
  }
  else if(t.id() == QUORVEL_ID("bool"))
    n.kind = numeric_typet::kindt::boolean;
  else if(is_integral(t))
    n.kind = numeric_typet::kindt::integer;
  return n;
}

compiled_instructiont &decoded_codet::decode(std::size_t function, std::size_t pc)
{
  if(compiled.size() != program.functions.size())
    compiled.resize(program.functions.size());
  auto &body = compiled[function];
  const functiont &f = program.functions[function];
  if(body.size() != f.body.size())
    body.resize(f.body.size());
  compiled_instructiont &ci = body[pc];
  if(ci.ready)
    return ci;
  const instructiont &ins = f.body[pc];
  // Every kind of instruction is listed: a new one does not compile until
  // it says what of it is decoded.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
  switch(ins.type)
  {
  case GOTO:
  case ASSERT:
    ci.guard_true = ins.guard->is_true();
    if(!ci.guard_true)
      ci.guard = compile(*ins.guard, ci);
    if(ins.type == GOTO)
    {
      const exprt *g = ins.guard;
      if(g->id() == QUORVEL_ID("not") && g->operands().size() == 1)
        g = &g->op0();
      if(g->id() == QUORVEL_ID("symbol") && g->type().id() == QUORVEL_ID("bool"))
      {
        ci.guard_variable = true;
        ci.guard_name = g->get(QUORVEL_ID("identifier"));
        ci.guard_holders = program.holders(ci.guard_name);
        const operationt &root = ci.operations[ci.guard];
        ci.guard_negated = root.op == opt::logic_not;
        const operationt &read = ci.guard_negated ? ci.operations[root.operands[0]] : root;
        ci.guard_direct = read.op == opt::variable && !read.copy;
      }
      else if(!ci.guard_true)
      {
        // A variable compared with a truth value (`x == true`): as the
        // relation compares two truth values, the variable or its negation.
        const operationt &root = ci.operations[ci.guard];
        if(root.op == opt::relation &&
           (root.what == operatort::eq || root.what == operatort::ne) &&
           root.operands.size() == 2)
        {
          const operationt &read = ci.operations[root.operands[0]];
          const operationt &truth = ci.operations[root.operands[1]];
          if(read.op == opt::variable && !read.copy && truth.op == opt::constant &&
             truth.value.is_bool())
          {
            ci.guard_name = read.name;
            ci.guard_holders = read.holders;
            ci.guard_negated = truth.value.get_bool() != (root.what == operatort::eq);
            ci.guard_direct = true;
          }
        }
      }
    }
    break;
  case ASSUME:
    ci.guard_true = ins.guard->is_true();
    ci.guard_false = ins.guard->is_false();
    ci.unread = ins.guard->id() == QUORVEL_ID("=") && ins.guard->operands().size() == 2 &&
                is_environment_element(ins.guard->op0());
    ci.sets_up_environment = mentions_environment(*ins.guard);
    break;
  case ASSIGN:
    compile_assignment(*ins.code, ci, f, pc);
    break;
  case DECL:
    compile_declaration(*ins.code, ci);
    break;
  case FUNCTION_CALL:
    compile_call(*ins.code, ci);
    break;
  case RETURN:
    if(!ins.code->operands().empty() && ins.code->op0().is_not_nil())
      ci.rhs = compile(ins.code->op0(), ci);
    break;
  case OTHER:
  {
    // A statement that does nothing but move on (see machinet::step_other).
    const irep_idt &statement = ins.code->get(QUORVEL_ID("statement"));
    ci.does_nothing = statement == QUORVEL_ID("skip") || statement == QUORVEL_ID("dead") ||
                      statement == QUORVEL_ID("output") || statement.empty();
    // An expression statement without a side effect: its value is dropped,
    // and what it is made of is the same at every step.
    if(statement == QUORVEL_ID("expression") && !ins.code->operands().empty())
    {
      try
      {
        machine.expression_statement(ins.code->op0());
        ci.does_nothing = true;
      }
      catch(const undecidedt &)
      {
        // The step gives the reason.
      }
    }
    break;
  }
  case END_FUNCTION:
  case NO_INSTRUCTION_TYPE:
  case SYNC:
  case SKIP:
  case START_THREAD:
  case END_THREAD:
  case LOCATION:
  case ATOMIC_BEGIN:
  case ATOMIC_END:
    // Nothing to decode: the step reads no expression of these.
    break;
  }
#pragma GCC diagnostic pop
  // The variables this function's frames can hold: looked for first in the
  // top frame, where the instruction runs.
  const auto own = [function](const programt::holderst *h) {
    return h && std::binary_search(h->functions.begin(), h->functions.end(), function)
             ? function
             : SIZE_MAX;
  };
  for(operationt &o : ci.operations)
    if(o.op == opt::variable)
      o.own = own(o.holders);
  ci.lhs_own = own(ci.lhs_holders);
  ci.guard_own = own(ci.guard_holders);
  ci.code_operands = ins.code->operands().size();
  ci.ready = true;
  return ci;
}

void decoded_codet::compile_assignment(const exprt &code, compiled_instructiont &ci,
                                  const functiont &f, std::size_t pc)
{
  if(code.operands().size() != 2)
    return;
  const exprt &lhs = code.op0();
  ci.unread = is_environment_element(lhs);
  if(lhs.id() != QUORVEL_ID("symbol"))
    return;
  ci.lhs = lhs.get(QUORVEL_ID("identifier"));
  ci.dead = f.is_dead(pc + 1, ci.lhs);
  try
  {
    ci.lhs_followed = &follow_type(ns, lhs.type());
    ci.lhs_type = numeric_type(*ci.lhs_followed);
  }
  catch(const undecidedt &)
  {
    return; // the tree walk meets the same reason when it needs the type
  }
  ci.lhs_holders = program.holders(ci.lhs);
  ci.rhs = compile(code.op1(), ci, is_variable_access(code.op1().id()));
  const exprt &rhs = code.op1();
  ci.rhs_result_of = rhs.get(QUORVEL_ID("#result_of"));
  const bool draws = rhs.id() == QUORVEL_ID("nondet_symbol") ||
                     (rhs.id() == QUORVEL_ID("sideeffect") &&
                      rhs.get(QUORVEL_ID("statement")) == QUORVEL_ID("nondet"));
  if(draws)
  {
    // A choice drawn for the variable itself (see eval_nondet): the same
    // description every time, but for its number.
    operationt &o = ci.operations[ci.rhs];
    o.drawn = scalar_choice(rhs.type(), ci.lhs, ci.rhs_result_of);
    if(o.drawn)
      o.op = opt::draw;
  }
  ci.assign_tree = false;
}

std::shared_ptr<const choicet> decoded_codet::scalar_choice(const typet &type,
                                                           const irep_idt &variable,
                                                           const irep_idt &origin)
{
  // As nondet draws it for a number or a truth value, named after
  // `variable`; null for other types, and for a type nondet refuses.
  choicet c;
  c.variable = variable;
  c.origin = origin;
  try
  {
    const typet &t = follow_type(ns, type);
    const irep_idt &id = t.id();
    if(id == QUORVEL_ID("bool"))
      c.kind = choicet::kindt::boolean;
    else if(is_bv(t) || (id == QUORVEL_ID("c_enum") && t.get_int(QUORVEL_ID("width")) > 0))
    {
      const auto &range = machine.bv_range(width_of(t), t.id() != QUORVEL_ID("unsignedbv"));
      c.lower = range.first;
      c.upper = range.second;
    }
    else if(id == QUORVEL_ID("natural"))
      c.lower = mp_integer(0);
    else if(id == QUORVEL_ID("rational"))
      c.kind = choicet::kindt::rational;
    else if(id != QUORVEL_ID("integer") && id != QUORVEL_ID("c_enum"))
      return nullptr;
  }
  catch(const undecidedt &)
  {
    return nullptr;
  }
  return std::make_shared<const choicet>(std::move(c));
}

void decoded_codet::compile_declaration(const exprt &code, compiled_instructiont &ci)
{
  // As declare: a variable of a number or truth type starts as a choice
  // named after it.
  if(code.operands().size() != 1 || code.op0().id() != QUORVEL_ID("symbol"))
    return;
  ci.lhs = code.op0().get(QUORVEL_ID("identifier"));
  ci.declared = scalar_choice(code.op0().type(), ci.lhs);
}

std::uint32_t decoded_codet::compile(const exprt &e, compiled_instructiont &ci, bool copy)
{
  const auto at = static_cast<std::uint32_t>(ci.operations.size());
  ci.operations.emplace_back();
  ci.operations[at].expr = &e;
  ci.operations[at].op = copy ? opt::tree_copy : opt::tree;
  // Too deep to decode: the tree walk gives the reason when it runs.
  if(machine.expression_nesting >= machinet::max_nesting)
    return at;
  const nestingt level(machine.expression_nesting, machinet::max_nesting, nested_too_deeply);
  try
  {
    compile_operation(e, ci, at, copy);
    fold(ci, at);
  }
  catch(const undecidedt &)
  {
    // Left to the tree walk, which gives the reason when it runs; the
    // operands decoded so far stay unused.
    operationt &o = ci.operations[at];
    o.op = copy ? opt::tree_copy : opt::tree;
    o.operands.clear();
    o.steps.clear();
  }
  return at;
}

void decoded_codet::compile_operation(const exprt &e, compiled_instructiont &ci, std::uint32_t at,
                                 bool copy)
{
  // `ci.operations` grows while the operands are decoded: the operation is
  // found again by its position after each.
  const auto op = [&]() -> operationt & { return ci.operations[at]; };
  // A chain of more than one operator: its terms as the operands.
  const auto decode_chain = [&](const std::vector<termt> &terms) {
    if(terms.size() <= 2)
      return false;
    for(const termt &term : terms)
    {
      const std::uint32_t n = compile(*term.expr, ci);
      op().operands.push_back(n);
      op().steps.push_back(term.joined);
    }
    op().what = terms[1].joined;
    return true;
  };
  const irep_idt &id = e.id();
  const auto &ops = e.operands();
  const typet &t = follow_type(ns, e.type());
  op().followed = &t;
  op().type = numeric_type(t);
  op().float_condition = t.id() == QUORVEL_ID("floatbv");
  if(id == QUORVEL_ID("symbol"))
  {
    const irep_idt &name = e.get(QUORVEL_ID("identifier"));
    const symbolt *symbol;
    if(ns.lookup(name, symbol))
      return;
    op().number_type = is_number_type(follow_type(ns, symbol->type));
    op().name = name;
    op().holders = program.holders(name);
    op().copy = copy;
    op().op = opt::variable;
    return;
  }
  if(copy)
    return; // a part of a variable, copied
  if(id == QUORVEL_ID("constant") && ops.empty() && t.id() != QUORVEL_ID("array") &&
     t.id() != QUORVEL_ID("struct"))
  {
    valuet v = machine.constant(e);
    if(v.is_array() || v.is_struct())
      return;
    op().value = std::move(v);
    op().op = opt::constant;
    return;
  }
  if(id == QUORVEL_ID("unary+") && ops.size() == 1 && e.type() == e.op0().type())
  {
    const std::uint32_t a = compile(e.op0(), ci);
    op().operands = {a};
    op().op = opt::same;
    return;
  }
  if(id == QUORVEL_ID("typecast") && ops.size() == 1)
  {
    const typet &from = follow_type(ns, e.op0().type());
    if(t == from)
    {
      const std::uint32_t a = compile(e.op0(), ci);
      op().operands = {a};
      op().op = opt::same;
      return;
    }
    if(is_float_or_fixed(t) || is_float_or_fixed(from))
      return;
    const std::uint32_t a = compile(e.op0(), ci);
    op().operands = {a};
    op().op = opt::cast;
    return;
  }
  if(auto a = operator_in(id, arithmetic_operators))
  {
    if(ops.empty())
      return;
    if(t.id() == QUORVEL_ID("rational"))
    {
      if(*a == operatort::mod)
        return;
      op().what = *a;
      for(const auto &x : ops)
      {
        const std::uint32_t n = compile(x, ci);
        op().operands.push_back(n);
      }
      op().op = opt::rational;
      return;
    }
    if(op().type.kind == numeric_typet::kindt::other)
      return; // pointers, floating and fixed point, and what is refused
    if(*a == operatort::minus && ops.size() == 2 &&
       follow_type(ns, ops[0].type()).id() == QUORVEL_ID("pointer"))
      return; // a distance between pointers
    // Regrouped only where every partial result wraps as the whole does.
    const auto regroups = op().type.kind == numeric_typet::kindt::boolean
                            ? +[](operatort) { return false; }
                            : +[](operatort o) { return o == operatort::plus || o == operatort::mult; };
    if(ops.size() == 2 && decode_chain(chain_terms(e, chained_arithmetic, t, ns, regroups)))
    {
      op().op = opt::arithmetic;
      return;
    }
    op().what = *a;
    const std::size_t used = *a == operatort::negate ? 1 : ops.size();
    for(std::size_t i = 0; i < used; i++)
    {
      const std::uint32_t n = compile(ops[i], ci);
      op().operands.push_back(n);
    }
    op().op = opt::arithmetic;
    return;
  }
  if(auto r = operator_in(id, relation_operators))
  {
    if(ops.size() != 2 || follow_type(ns, ops[0].type()).id() == QUORVEL_ID("floatbv") ||
       follow_type(ns, ops[1].type()).id() == QUORVEL_ID("floatbv"))
      return;
    op().what = *r;
    const std::uint32_t a = compile(ops[0], ci);
    const std::uint32_t b = compile(ops[1], ci);
    op().operands = {a, b};
    op().op = opt::relation;
    op().offset = machine.may_offset(e);
    return;
  }
  if(auto b = operator_in(id, bitwise_operators))
  {
    // Truth values and vectors wider than a word take the tree walk.
    const bool shift = *b == operatort::shl || *b == operatort::ashr || *b == operatort::lshr;
    if(ops.empty() || op().type.kind != numeric_typet::kindt::bv || op().type.width > 64 ||
       (shift && ops.size() != 2))
      return;
    if(ops.size() == 2 && decode_chain(chain_terms(e, chained_bitwise, t, ns,
                                                   +[](operatort) { return true; })))
    {
      op().op = opt::bitwise;
      return;
    }
    op().what = *b;
    const std::size_t used = *b == operatort::bit_not ? 1 : ops.size();
    for(std::size_t i = 0; i < used; i++)
    {
      const std::uint32_t n = compile(ops[i], ci);
      op().operands.push_back(n);
    }
    op().op = opt::bitwise;
    return;
  }
  const bool is_not = id == QUORVEL_ID("not") && ops.size() == 1;
  const bool is_and = id == QUORVEL_ID("and"), is_or = id == QUORVEL_ID("or");
  const bool is_if = id == QUORVEL_ID("if") && ops.size() == 3;
  if(is_not || is_and || is_or || is_if)
  {
    // The operands of nested conjunctions (disjunctions) are the
    // conjunction's own, in order: the short cut stops at the same one.
    std::vector<const exprt *> work;
    for(auto it = ops.rbegin(); it != ops.rend(); ++it)
      work.push_back(&*it);
    while(!work.empty())
    {
      const exprt &x = *work.back();
      work.pop_back();
      if((is_and || is_or) && x.id() == id && !x.operands().empty() &&
         x.type().id() == QUORVEL_ID("bool"))
      {
        for(auto it = x.operands().rbegin(); it != x.operands().rend(); ++it)
          work.push_back(&*it);
        continue;
      }
      const std::uint32_t n = compile(x, ci);
      op().operands.push_back(n);
    }
    op().op = is_not ? opt::logic_not : is_and ? opt::logic_and : is_or ? opt::logic_or : opt::choose;
  }
}

valuet machinet::eval_decoded(const exprt &e, statet &s)
{
  return decoded.eval(e, s);
}

std::optional<valuet> decoded_codet::eval_decoded_root(const exprt &e, statet &s)
{
  compiled_instructiont ci;
  const std::uint32_t root = compile(e, ci);
  if(ci.operations[root].op == opt::tree)
    return std::nullopt;
  return run(ci, root, s);
}

valuet decoded_codet::eval(const exprt &e, statet &s)
{
  compiled_instructiont ci;
  const std::uint32_t root = compile(e, ci);
  return run_forced(ci, root, s);
}

void decoded_codet::fold(compiled_instructiont &ci, std::uint32_t at)
{
  // Operations on numbers alone read no state: one of constant numbers has
  // its value from the start. One the tree walk refuses stays, to refuse
  // when it runs.
  operationt &o = ci.operations[at];
  switch(o.op)
  {
  case opt::arithmetic:
  case opt::rational:
  case opt::bitwise:
  case opt::relation:
  case opt::logic_not:
  case opt::logic_and:
  case opt::logic_or:
    break;
  case opt::cast:
    if(o.type.kind == numeric_typet::kindt::other)
      return;
    break;
  default:
    return;
  }
  for(std::uint32_t n : o.operands)
  {
    const operationt &x = ci.operations[n];
    if(x.op != opt::constant ||
       !(x.value.is_integer() || x.value.is_bool() || x.value.is_rational()))
      return;
  }
  statet none;
  valuet v;
  try
  {
    v = run(ci, at, none);
  }
  catch(const undecidedt &)
  {
    return;
  }
  o.value = std::move(v);
  o.op = opt::constant;
  o.operands.clear();
}

const valuet &decoded_codet::run(compiled_instructiont &ci, std::uint32_t n, statet &s)
{
  operationt &o = ci.operations[n];
  if(o.op == opt::constant || o.op == opt::variable)
  {
    // Most operations are these leaves, which nest nothing below them:
    // checked against the limit as any operation is, without being counted.
    if(machine.expression_nesting >= machinet::max_nesting)
      throw undecidedt(nested_too_deeply);
    return o.op == opt::constant ? o.value : run_variable(o, s);
  }
  const nestingt level(machine.expression_nesting, machinet::max_nesting, nested_too_deeply);
  switch(o.op)
  {
  case opt::tree:
    o.value = machine.eval_keep(*o.expr, s);
    return o.value;
  case opt::tree_copy:
    o.value = machine.eval_access(*o.expr, s, true);
    return o.value;
  case opt::constant:
    return o.value;
  case opt::draw:
    o.value = valuet(lazyt{s.next_choice++, o.drawn});
    return o.value;
  case opt::variable:
    return run_variable(o, s);
  case opt::same:
    return run(ci, o.operands[0], s);
  case opt::arithmetic:
    return run_arithmetic(ci, o, s);
  case opt::rational:
    return run_rational(ci, o, s);
  case opt::cast:
    return run_cast(ci, o, s);
  case opt::relation:
    return run_relation(ci, o, s);
  case opt::bitwise:
    return run_bitwise(ci, o, s);
  case opt::logic_not:
  {
    const bool b = !run_condition(ci, o.operands[0], s);
    o.value.set_bool(b);
    return o.value;
  }
  case opt::logic_and:
  case opt::logic_or:
  {
    // Left to right with short cut, as the tree walk.
    const bool is_and = o.op == opt::logic_and;
    bool result = is_and;
    for(std::uint32_t x : o.operands)
      if(run_condition(ci, x, s) != is_and)
      {
        result = !is_and;
        break;
      }
    o.value.set_bool(result);
    return o.value;
  }
  case opt::choose:
    return run_condition(ci, o.operands[0], s) ? run(ci, o.operands[1], s)
                                                : run(ci, o.operands[2], s);
  }
  throw undecidedt("an operation of unknown kind");
}

const valuet &decoded_codet::run_forced(compiled_instructiont &ci, std::uint32_t n, statet &s)
{
  return machine.force(run(ci, n, s));
}

bool decoded_codet::run_condition(compiled_instructiont &ci, std::uint32_t n, statet &s)
{
  const operationt &o = ci.operations[n];
  if(o.float_condition)
    return machine.eval_condition(*o.expr, s);
  return truth_value(run_forced(ci, n, s));
}

const valuet *find_topmost_local(const statet &s, const irep_idt &name,
                                 const programt::holderst &holders, std::size_t own,
                                 std::uint32_t &slot, std::size_t *frame)
{
  // A frame of a holder that has the variable: the top one, if it does, is
  // the topmost (and with `bottom`, the top frame of the entry function is
  // the bottom one, as nothing calls it).
  const framet &top = s.top();
  if(top.function == own)
  {
    auto it = top.locals.find(name, slot);
    if(it != top.locals.end())
    {
      if(frame)
        *frame = s.depth() - 1;
      return &it->second;
    }
  }
  // Only frames of the holders can have it: the others are passed by their
  // function alone.
  const auto &functions = holders.functions;
  if(holders.bottom && s.depth() > 0 && s.frame(0).function == functions[0])
  {
    const framet &fr = s.frame(0);
    auto it = fr.locals.find(name, slot);
    if(it == fr.locals.end())
      return nullptr;
    if(frame)
      *frame = 0;
    return &it->second;
  }
  for(std::size_t f = s.depth(); f-- > 0;)
  {
    const framet &fr = s.frame(f);
    if(std::find(functions.begin(), functions.end(), fr.function) == functions.end())
      continue;
    auto it = fr.locals.find(name, slot);
    if(it != fr.locals.end())
    {
      if(frame)
        *frame = f;
      return &it->second;
    }
  }
  return nullptr;
}

objreft decoded_codet::variable_ref(const irep_idt &name, const programt::holderst *holders,
                                    std::size_t own, std::uint32_t &slot, const statet &s) const
{
  // As eval_lvalue finds a symbol.
  objreft r;
  r.name = name;
  r.root = objreft::roott::global;
  if(holders && topmost_local(s, name, *holders, own, slot, &r.frame))
    r.root = objreft::roott::local;
  return r;
}

const valuet &decoded_codet::run_variable(operationt &o, statet &s)
{
  // As eval_lvalue finds a symbol: the topmost frame that has it, else the
  // globals; and as read checks it.
  const valuet *v = o.holders ? topmost_local(s, o.name, *o.holders, o.own, o.slot) : nullptr;
  if(!v)
    v = s.find_global(o.name, o.global_slot);
  if(!v)
  {
    // A global that nothing declared yet: the tree walk makes it, one level
    // below this operation.
    const nestingt level(machine.expression_nesting, machinet::max_nesting, nested_too_deeply);
    o.value = o.copy ? machine.eval_access(*o.expr, s, true) : machine.eval_keep(*o.expr, s);
    return o.value;
  }
  if(v->is_none() && !o.copy)
    throw undecidedt("variable `" + machine.c_name(o.name) + "' has no value");
  if(v->is_array() && !o.copy && o.number_type)
    throw undecidedt("a number is read whose bytes were written only in part");
  return *v;
}

void decoded_codet::set_normalised(valuet &into, long long i, const numeric_typet &t,
                              const typet &followed)
{
  switch(t.kind)
  {
  case numeric_typet::kindt::bv:
    if(const auto word = wrap_word(i, t.width, t.is_signed))
      into.set_integer(*word);
    else
      into = machine.normalise(mp_integer(i), followed);
    return;
  case numeric_typet::kindt::boolean:
    into.set_bool(i != 0);
    return;
  case numeric_typet::kindt::integer:
    into.set_integer(i);
    return;
  case numeric_typet::kindt::other:
    break;
  }
  into = machine.normalise(mp_integer(i), followed);
}

void decoded_codet::normalise_result(operationt &o, long long word,
                                const std::optional<mp_integer> &big)
{
  if(!big)
    set_normalised(o.value, word, o.type, *o.followed);
  else
    o.value = machine.normalise(*big, *o.followed);
}

const valuet &decoded_codet::run_arithmetic(compiled_instructiont &ci, operationt &o, statet &s)
{
  // As eval_arithmetic on integers: every operand forced and read as an
  // integer in order, machine words while the result stays one.
  long long word = 0;
  std::optional<mp_integer> big;
  load_integer(run_forced(ci, o.operands[0], s), word, big);
  const operatort what = o.what;
  if(what == operatort::negate)
  {
    if(!big && word != LLONG_MIN)
      word = -word;
    else
    {
      if(!big)
        big = mp_integer(word);
      *big = -*big;
    }
  }
  const bool chain = !o.steps.empty();
  for(std::size_t i = 1; i < o.operands.size(); i++)
  {
    const operatort what_i = chain ? o.steps[i] : what;
    long long x = 0;
    std::optional<mp_integer> xbig;
    load_integer(run_forced(ci, o.operands[i], s), x, xbig);
    if((what_i == operatort::div || what_i == operatort::mod) &&
       (xbig ? xbig->is_zero() : x == 0))
      throw undecidedt("a division by zero");
    const long long before = word;
    if(big || xbig || !word_step(what_i, word, x))
    {
      if(!big)
        big = mp_integer(before);
      if(!xbig)
        xbig = mp_integer(x);
      big_step(what_i, *big, *xbig);
    }
    if(chain)
    {
      // A partial result is a value of the type, as the nested operator
      // made it, and is read again as the next operator reads its operand.
      normalise_result(o, word, big);
      big.reset();
      load_integer(o.value, word, big);
    }
  }
  normalise_result(o, word, big);
  return o.value;
}

const valuet &decoded_codet::run_rational(compiled_instructiont &ci, operationt &o, statet &s)
{
  // As eval_arithmetic on rationals.
  rationalt *result;
  {
    const valuet &first = run_forced(ci, o.operands[0], s);
    result = first.is_rational() ? &o.value.rational_result(first.get_rational())
                                 : &o.value.rational_result(as_rational(first));
  }
  rationalt &r = *result;
  if(o.what == operatort::negate)
  {
    r = rationalt() - r;
    return o.value;
  }
  for(std::size_t i = 1; i < o.operands.size(); i++)
  {
    const valuet &v = run_forced(ci, o.operands[i], s);
    // Even a rational zero allocates its parts: one is made only to convert.
    std::optional<rationalt> converted;
    if(!v.is_rational())
      converted = as_rational(v);
    const rationalt &x = converted ? *converted : v.get_rational();
    switch(o.what)
    {
    case operatort::plus:
      r += x;
      break;
    case operatort::minus:
      r -= x;
      break;
    case operatort::mult:
      r *= x;
      break;
    default:
      if(x.is_zero())
        throw undecidedt("a division by zero");
      r /= x;
      break;
    }
  }
  return o.value;
}

const valuet &decoded_codet::run_cast(compiled_instructiont &ci, operationt &o, statet &s)
{
  const valuet &v = run(ci, o.operands[0], s);
  if(v.is_lazy() && machine.keeps_choice(v, follow_type(ns, o.expr->op0().type()), *o.followed))
    return v;
  machine.force(v);
  if((v.is_integer() || v.is_bool()) && o.type.kind != numeric_typet::kindt::other)
  {
    long long word = 0;
    std::optional<mp_integer> big;
    if(load_integer(v, word, big))
      set_normalised(o.value, word, o.type, *o.followed);
    else if(o.type.kind == numeric_typet::kindt::boolean)
      o.value.set_bool(!big->is_zero());
    else
      o.value = machine.normalise(*big, *o.followed);
    return o.value;
  }
  o.value = machine.convert_plain(v, *o.followed, s);
  return o.value;
}

const valuet &decoded_codet::run_relation(compiled_instructiont &ci, operationt &o, statet &s)
{
  // As eval_relation: a choice plus a number that needs the choice's value
  // is compared with another choice by their relation, if it can be.
  if(o.offset)
    try
    {
      return run_plain_relation(ci, o, s);
    }
    catch(const need_choicet &)
    {
      auto v = machine.offset_relation(*o.expr, s);
      if(!v)
        throw;
      o.value = std::move(*v);
      return o.value;
    }
  return run_plain_relation(ci, o, s);
}

const valuet &decoded_codet::run_plain_relation(compiled_instructiont &ci, operationt &o,
                                                statet &s)
{
  // The first value is kept apart while the second is evaluated, which may
  // change the state: a machine word or a truth value as itself.
  enum class formt : std::uint8_t { other, word, truth };
  formt a_form = formt::other;
  long long a_word = 0;
  {
    const valuet &a = run(ci, o.operands[0], s);
    if(a.is_lazy())
    {
      // As eval_relation: an undecided operand may decide the relation or
      // split, without being enumerated.
      o.held = a;
      valuet b = run(ci, o.operands[1], s);
      if(!b.is_lazy())
        machine.force(b);
      o.value = machine.lazy_relation(*o.expr, o.held, b, s);
      return o.value;
    }
    machine.force(a);
    if(a.is_word())
    {
      a_word = a.get_word();
      a_form = formt::word;
    }
    else if(a.is_bool())
    {
      a_word = a.get_bool() ? 1 : 0;
      a_form = formt::truth;
    }
    else
      o.held = a;
  }
  const valuet &b = run(ci, o.operands[1], s);
  if(b.is_lazy())
  {
    if(a_form == formt::word)
      o.held.set_integer(a_word);
    else if(a_form == formt::truth)
      o.held.set_bool(a_word != 0);
    o.value = machine.lazy_relation(*o.expr, o.held, b, s);
    return o.value;
  }
  machine.force(b);
  if(a_form == formt::word && b.is_integer())
  {
    int cmp;
    if(b.is_word())
    {
      const long long bw = b.get_word();
      cmp = a_word < bw ? -1 : (a_word == bw ? 0 : 1);
    }
    else
      cmp = b.get_big().is_negative() ? 1 : -1;
    o.value.set_bool(compares(o.what, cmp));
    return o.value;
  }
  if(a_form == formt::truth && b.is_bool())
  {
    // As relation_value orders truth values: false before true.
    const long long bw = b.get_bool() ? 1 : 0;
    o.value.set_bool(compares(o.what, a_word < bw ? -1 : (a_word == bw ? 0 : 1)));
    return o.value;
  }
  if(a_form == formt::word)
    o.held.set_integer(a_word);
  else if(a_form == formt::truth)
    o.held.set_bool(a_word != 0);
  o.value = machine.relation_value(*o.expr, o.held, b, s);
  return o.value;
}

const valuet &decoded_codet::run_bitwise(compiled_instructiont &ci, operationt &o, statet &s)
{
  // As eval_bitwise on a bit vector: the operands' bit patterns.
  const std::size_t w = o.type.width;
  const std::uint64_t mask = w == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << w) - 1);
  const auto bits_of = [&](std::uint32_t n) {
    const valuet &v = run_forced(ci, n, s);
    if(v.is_integer())
      return to_bits(v, w);
    return to_bits(as_integer(v), w);
  };
  std::uint64_t r = bits_of(o.operands[0]) & mask;
  switch(o.what)
  {
  case operatort::bit_not:
    r = ~r & mask;
    break;
  case operatort::shl:
  case operatort::ashr:
  case operatort::lshr:
  {
    const valuet &distance = run_forced(ci, o.operands[1], s);
    long long word = 0;
    std::optional<mp_integer> big;
    const bool small = load_integer(distance, word, big);
    if(small ? word < 0 : big->is_negative())
      throw undecidedt("a shift by a negative distance");
    const std::uint64_t dist =
      !small || static_cast<unsigned long long>(word) >= w ? w : static_cast<std::uint64_t>(word);
    if(o.what == operatort::shl)
      r = dist >= w ? 0 : (r << dist) & mask;
    else if(o.what == operatort::lshr)
      r = dist >= w ? 0 : r >> dist;
    else
    {
      const bool negative = (r >> (w - 1)) & 1;
      r = dist >= w ? 0 : r >> dist;
      if(negative)
        r |= dist >= w ? mask : (mask & ~(mask >> dist));
    }
    break;
  }
  default:
    for(std::size_t i = 1; i < o.operands.size(); i++)
    {
      // A chain's partial results need no making into values: the next
      // operator would read the same bits of them.
      const operatort what = o.steps.empty() ? o.what : o.steps[i];
      const std::uint64_t x = bits_of(o.operands[i]);
      if(what == operatort::bit_and)
        r &= x;
      else if(what == operatort::bit_or)
        r |= x;
      else
        r ^= x;
    }
  }
  r &= mask;
  if(r >> 63 == 0)
    set_normalised(o.value, static_cast<long long>(r), o.type, *o.followed);
  else
    o.value = machine.normalise(from_bits(r), *o.followed);
  return o.value;
}

framet *decoded_codet::run_assign(compiled_instructiont &ci, const exprt &code, statet &s)
{
  if(ci.assign_tree)
  {
    machine.assign(code, s);
    return nullptr;
  }
  // As assign with a variable on the left: found as eval_lvalue finds it,
  // before the value is computed.
  std::size_t frame = 0;
  const bool local =
    ci.lhs_holders &&
    topmost_local(s, ci.lhs, *ci.lhs_holders, ci.lhs_own, ci.lhs_slot, &frame);
  machinet::drawing_fort naming(machine, ci.lhs, false);
  operationt &rhs = ci.operations[ci.rhs];
  if(rhs.op == opt::draw && local)
  {
    // A new choice, written in its place: drawn for this variable, it is
    // named after it already.
    framet &f = s.frame_w(frame);
    f.locals.find(ci.lhs, ci.lhs_slot)->second.set_lazy(s.next_choice++, rhs.drawn);
    return frame + 1 == s.depth() ? &f : nullptr;
  }
  const valuet *v = &run(ci, ci.rhs, s);
  // As write and root_slot do for a whole variable that is there; one that
  // is not yet there (a global that nothing declared) takes the general
  // write.
  framet *top = nullptr;
  const auto slot = [&]() -> valuet * {
    if(!local)
      return s.find_global_w(ci.lhs, ci.lhs_global_slot);
    framet &f = s.frame_w(frame);
    if(frame + 1 == s.depth())
      top = &f;
    return &f.locals.find(ci.lhs, ci.lhs_slot)->second;
  };
  const auto variable = [&] {
    objreft r;
    r.name = ci.lhs;
    r.root = local ? objreft::roott::local : objreft::roott::global;
    r.frame = frame;
    return r;
  };
  if(v->is_word() || v->is_bool())
  {
    // A number or a truth value, as normalise_in_place makes it of the
    // variable's type, taken out of the state before the write changes it.
    long long word = v->is_word() ? v->get_word() : v->get_bool() ? 1 : 0;
    bool written = true;
    switch(ci.lhs_type.kind)
    {
    case numeric_typet::kindt::bv:
      if(const auto wrapped = wrap_word(word, ci.lhs_type.width, ci.lhs_type.is_signed))
        word = *wrapped;
      else
        written = false;
      break;
    case numeric_typet::kindt::integer:
      break;
    case numeric_typet::kindt::boolean:
      word = word != 0;
      break;
    case numeric_typet::kindt::other:
      written = false;
      break;
    }
    if(written)
    {
      const bool truth = ci.lhs_type.kind == numeric_typet::kindt::boolean;
      if(valuet *to = slot())
      {
        if(truth)
          to->set_bool(word != 0);
        else
          to->set_integer(word);
      }
      else
        machine.write(variable(), s, truth ? valuet(word != 0) : valuet(word));
      return top;
    }
  }
  // A value read from the state is written from where it is: a slot that
  // the write copies to own leaves the shared original as it was. Only the
  // general write, which may add a variable beside it (and move the values
  // of its chunk), needs it kept apart: whatever operation found it, a
  // variable, a member or a branch of a condition.
  valuet *const to = slot();
  if(!to && v != &ci.scratch)
  {
    ci.scratch = *v;
    v = &ci.scratch;
  }
  if(v->is_integer() || v->is_bool())
  {
    // As normalise_in_place, to the variable's type.
    const auto kind = ci.lhs_type.kind;
    bool keeps = (v->is_bool() && kind == numeric_typet::kindt::boolean) ||
                 (v->is_integer() && kind == numeric_typet::kindt::integer);
    if(v->is_word() && kind == numeric_typet::kindt::bv)
    {
      const auto wrapped = wrap_word(v->get_word(), ci.lhs_type.width, ci.lhs_type.is_signed);
      keeps = wrapped && *wrapped == v->get_word();
    }
    if(!keeps)
    {
      if(v->is_integer() && !v->is_word())
        ci.scratch = machine.normalise(v->get_big(), *ci.lhs_followed);
      else
        set_normalised(ci.scratch, v->is_word() ? v->get_word() : v->get_bool() ? 1 : 0,
                       ci.lhs_type, *ci.lhs_followed);
      v = &ci.scratch;
    }
  }
  if(to)
  {
    if(to != v)
    {
      // A choice is copied as its number and its description, without the
      // visit of a general copy.
      if(v->is_lazy())
        to->set_lazy(v->lazy_id(), v->get_lazy().choice);
      else
        *to = *v;
    }
  }
  else
    machine.write(variable(), s, *v);
  // Renaming a choice may make other frames writable, never copy this one
  // again: it is the state's own. It reads the choice before it renames.
  if(v->is_lazy())
    machine.name_after(v->get_lazy(), ci.lhs, s, ci.rhs_result_of);
  return top;
}

void decoded_codet::compile_call(const exprt &code, compiled_instructiont &ci)
{
  // A call of a function with a body by its name, its result (if any) to a
  // variable: everything else takes the tree walk.
  if(code.operands().size() < 2 || code.op1().id() != QUORVEL_ID("symbol"))
    return;
  auto index = program.find_function(code.op1().get(QUORVEL_ID("identifier")));
  if(!index || !program.functions[*index].has_body)
    return;
  const exprt &lhs = code.op0();
  const bool has_lhs = lhs.is_not_nil() && !lhs.id().empty();
  if(has_lhs)
  {
    if(lhs.id() != QUORVEL_ID("symbol"))
      return;
    ci.lhs = lhs.get(QUORVEL_ID("identifier"));
    ci.lhs_holders = program.holders(ci.lhs);
  }
  ci.call_result = has_lhs;
  if(code.operands().size() > 2)
    for(const auto &a : code.op2().operands())
      ci.arguments.push_back(compile(a, ci));
  ci.callee = *index;
}

void decoded_codet::run_call(compiled_instructiont &ci, const instructiont &ins, statet &s)
{
  if(ci.callee == compiled_instructiont::none)
  {
    machine.call(ins, s);
    return;
  }
  // As call, in its order: the result's place, the arguments, then the
  // frame.
  std::optional<objreft> lhs;
  if(ci.call_result)
    lhs = variable_ref(ci.lhs, ci.lhs_holders, ci.lhs_own, ci.lhs_slot, s);
  // The arguments go to a list kept for every call, so that a call makes
  // no room for them; nothing a call runs before the frame is pushed makes
  // another call.
  std::vector<valuet> &arguments = call_arguments;
  arguments.clear();
  for(std::uint32_t a : ci.arguments)
    arguments.push_back(run(ci, a, s));
  s.top_w().pc++;
  machine.enter(ci.callee, std::move(lhs), arguments, s);
  arguments.clear();
}
}
