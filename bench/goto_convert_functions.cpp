// Times the whole-program goto conversion on generated programs of 200 and
// 2,000 functions, as the C type checker leaves them. Each function has a
// parameter and four locals, a for loop whose body draws a biased coin and a
// uniform choice, calls the previous function on one branch and updates a
// sum with a post-increment on the other, then a while loop and a return.
// Only the conversion is timed: the symbol table is copied fresh for every
// run outside the clock, since conversion adds its temporaries to it. Ten
// times the program may cost at most twelve times the time; the counter
// shows functions per second.
#include <benchmark/benchmark.h>

#include <goto-programs/goto_convert_functions.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/context.h>
#include <util/message.h>
#include <util/options.h>
#include <util/std_code.h>
#include <util/std_types.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace
{
class null_message_handlert : public message_handlert
{
public:
  void print(unsigned, const std::string &) override {}
};

exprt nil()
{
  exprt e;
  e.make_nil();
  return e;
}

exprt symbol(const std::string &name, const typet &type)
{
  exprt e("symbol", type);
  e.set("identifier", name);
  return e;
}

exprt binary(const char *id, const exprt &a, const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

codet statement(const char *kind, std::initializer_list<exprt> operands)
{
  codet c(kind);
  for(const exprt &op : operands)
    c.operands().push_back(op);
  return c;
}

codet call(const exprt &lhs, const exprt &function, std::initializer_list<exprt> arguments)
{
  code_function_callt code;
  code.lhs() = lhs;
  code.function() = function;
  for(const exprt &argument : arguments)
    code.arguments().push_back(argument);
  return code;
}

code_typet function_type(const typet &return_type, const std::string &parameter)
{
  code_typet type;
  static_cast<irept &>(type) = irept("code");
  type.return_type() = return_type;
  if(!parameter.empty())
  {
    code_typet::argumentt argument(int_type());
    argument.set_identifier(parameter);
    type.arguments().push_back(argument);
  }
  return type;
}

void add(contextt &context, const std::string &name, const typet &type, const exprt &value)
{
  symbolt s;
  s.name = name;
  s.base_name = name.substr(name.rfind(':') + 1);
  s.mode = "C";
  s.type = type;
  s.value = value;
  s.lvalue = type.id() != "code";
  context.add(s);
}

// int f<k>(int a): a loop with choices, a call of f<k-1> and side effects.
void add_function(contextt &context, unsigned k)
{
  const std::string name = "c::f" + std::to_string(k);
  const typet t = int_type();
  const typet b("bool");

  const exprt a = symbol(name + "::a", t);
  const exprt i = symbol(name + "::i", t);
  const exprt s = symbol(name + "::s", t);
  const exprt u = symbol(name + "::u", t);
  const exprt c = symbol(name + "::c", b);
  add(context, name + "::a", t, nil());
  for(const exprt *local : {&i, &s, &u, &c})
    add(context, local->get("identifier").as_string(), local->type(), nil());

  const exprt coin = symbol("c::__ZANTHEK_prob_biased_coin", function_type(b, ""));
  const exprt uniform = symbol("c::__ZANTHEK_prob_uniform_int", function_type(t, ""));
  const code_typet own_type = function_type(t, name + "::a");

  exprt post_increment("sideeffect", t);
  post_increment.set("statement", "postincrement");
  post_increment.copy_to_operands(u);

  codet then_branch;
  if(k == 0)
    then_branch = statement("assign", {s, binary("+", s, from_integer(1, t), t)});
  else
  {
    side_effect_expr_function_callt previous;
    previous.type() = t;
    previous.function() = symbol("c::f" + std::to_string(k - 1), own_type);
    previous.arguments().push_back(i);
    then_branch = statement("assign", {s, binary("+", s, previous, t)});
  }
  const codet else_branch = statement("assign", {s, binary("+", s, post_increment, t)});

  const codet loop_body = statement(
    "block", {call(c, coin, {from_integer(1, uint_type()), from_integer(3, uint_type())}),
              statement("ifthenelse", {c, then_branch, else_branch}),
              call(u, uniform, {from_integer(0, t), from_integer(5, t)}),
              statement("assign", {s, binary("+", s, u, t)})});

  exprt step("sideeffect", t);
  step.set("statement", "postincrement");
  step.copy_to_operands(i);

  const codet body = statement(
    "block",
    {statement("decl", {i}), statement("decl", {s}), statement("decl", {u}),
     statement("decl", {c}), statement("assign", {s, from_integer(0, t)}),
     statement("assign", {u, from_integer(0, t)}),
     statement("for", {statement("assign", {i, from_integer(0, t)}),
                       binary("<", i, a, b), statement("expression", {step}), loop_body}),
     statement("while", {binary(">", s, from_integer(100, t), b),
                         statement("assign", {s, binary("-", s, from_integer(7, t), t)})}),
     statement("return", {s})});

  add(context, name, own_type, body);
}

contextt program(unsigned functions)
{
  contextt context;
  add(context, "c::__ZANTHEK_prob_biased_coin", function_type(typet("bool"), ""), nil());
  add(context, "c::__ZANTHEK_prob_uniform_int", function_type(int_type(), ""), nil());
  for(unsigned k = 0; k < functions; k++)
    add_function(context, k);
  return context;
}

void convert_functions(benchmark::State &state)
{
  config.ansi_c.set_32();
  const unsigned count = static_cast<unsigned>(state.range(0));
  const contextt base = program(count);
  const optionst options;
  null_message_handlert handler;

  std::unique_ptr<contextt> context;
  std::unique_ptr<goto_functionst> functions;
  for(auto _ : state)
  {
    state.PauseTiming();
    functions.reset();
    context = std::make_unique<contextt>(base);
    functions = std::make_unique<goto_functionst>();
    state.ResumeTiming();

    try
    {
      goto_convert(*context, options, *functions, handler);
    }
    catch(int)
    {
      state.SkipWithError("the generated program did not convert");
      break;
    }
    benchmark::DoNotOptimize(functions->function_map.size());
  }
  state.counters["functions/s"] =
    benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
}

// Two seconds each: a single run of the larger program is at the mercy of
// the allocator and the page cache.
BENCHMARK(convert_functions)->Arg(200)->Arg(2000)->MinTime(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
