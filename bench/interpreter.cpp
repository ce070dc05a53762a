// The interactive interpreter on a C counting loop, stepped 10^5 and 10^6
// times with the dialogue's output discarded (the instructions are still
// printed as C, as a user would see them):
//
//   int i, s;  int main() { i = 0; s = 0; while(i < 2147483647) { s = s + i; i = i + 1; } }
//
// The counter shows steps per second; the time must grow linearly with the
// steps (10x the steps at most 12x the time), since memory does not grow in
// the loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include <ansi-c/ansi_c_language.h>
#include <goto-programs/interpreter.h>
#include <language/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
class null_bufft : public std::streambuf
{
protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

typet int_type()
{
  typet t("signedbv");
  t.set("width", "32");
  return t;
}

struct loop_programt
{
  contextt context;
  goto_functionst functions;

  void add_symbol(const char *name, const typet &type)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.mode = "C";
    s.type = type;
    s.static_lifetime = true;
    s.lvalue = type.id() != "code";
    context.add(s);
  }

  goto_programt::targett assign(goto_programt &body, const exprt &lhs, const exprt &rhs)
  {
    auto it = body.add_instruction(ASSIGN);
    codet code("assign");
    code.copy_to_operands(lhs, rhs);
    it->code = code;
    it->function = "main";
    return it;
  }

  loop_programt()
  {
    const typet type = int_type();
    add_symbol("i", type);
    add_symbol("s", type);
    code_typet main_type;
    static_cast<irept &>(main_type) = irept("code");
    add_symbol("main", main_type);

    auto &main = functions.function_map["main"];
    main.type = main_type;
    main.body_available = true;
    goto_programt &body = main.body;

    const symbol_exprt i("i", type), s("s", type);
    auto plus = [&](const exprt &a, const exprt &b) {
      exprt e("+", type);
      e.copy_to_operands(a, b);
      return e;
    };

    assign(body, i, from_integer(0, type));
    assign(body, s, from_integer(0, type));
    auto test = body.add_instruction(GOTO);
    exprt less("<", typet("bool"));
    less.copy_to_operands(i, from_integer(2147483647, type));
    test->guard = less;
    test->guard.make_not();
    assign(body, s, plus(s, i));
    assign(body, i, plus(i, from_integer(1, type)));
    auto back = body.add_instruction(GOTO);
    auto end = body.add_instruction(END_FUNCTION);
    test->targets.push_back(end);
    back->targets.push_back(test);
    body.compute_incoming_edges();
    body.compute_target_numbers();
  }
};

void interpret_loop(benchmark::State &state)
{
  config.ansi_c.set_32();
  {
    std::unique_ptr<languaget> c(get_language_from_mode("C"));
    if(!c)
      register_language(new_ansi_c_language);
  }
  const loop_programt program;
  const auto steps = static_cast<std::size_t>(state.range(0));
  const std::string commands(steps, '\n');

  for(auto _ : state)
  {
    std::istringstream in(commands);
    null_bufft null_buffer;
    std::ostream out(&null_buffer);
    interpreter(program.context, program.functions, in, out);
  }

  state.counters["steps/s"] = benchmark::Counter(
    static_cast<double>(steps) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(interpret_loop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
