// Writing and reading goto binaries of 10^5 and 10^6 instructions. The
// synthetic program is what a compiled C program looks like to the format:
// assignments, conditional jumps, calls and assertions over a pool of
// variables, constants and source locations, all sharing one int type, so
// that the file's sharing of repeated trees is exercised. Both directions
// must scale linearly; the counters show instructions per second and bytes per instruction
// (bytes per instruction stays flat when sharing is kept).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_set>

#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <util/message.h>

namespace
{
class null_message_handlert : public message_handlert
{
public:
  void print(unsigned, const std::string &) override {}
};

const unsigned variables = 200;
const unsigned constants = 100;
const unsigned lines = 2000;
// instructions per function, as in a program of many functions
const unsigned function_size = 1000;

// prefix followed by the decimal number
std::string numbered(const char *prefix, unsigned n)
{
  std::string result(prefix);
  result += std::to_string(n);
  return result;
}

typet int_type()
{
  typet t("signedbv");
  t.set("width", "32");
  return t;
}

// The parts that all instructions are built from. type is initialised before the constructor body
// runs, so every variable and constant is given this one type rather than a newly built one.
struct poolt
{
  typet type = int_type();
  typet bool_type = typet("bool");
  std::vector<exprt> vars;
  std::vector<exprt> consts;
  std::vector<locationt> locations;

  poolt()
  {
    for(unsigned i = 0; i < variables; i++)
    {
      exprt e("symbol", type);
      e.set("identifier", numbered("c::main::x", i));
      vars.push_back(e);
    }
    for(unsigned i = 0; i < constants; i++)
    {
      exprt e("constant", type);
      std::string bits(32, '0');
      // Writes i with its most significant bit first, in the 32 digits that the type's width asks
      // for: i = 5 sets bits[31] and bits[29], giving 29 zeros and then 101.
      for(unsigned b = 0; b < 32; b++)
        if(i & (1u << b))
          bits[31 - b] = '1';
      e.set("value", bits);
      consts.push_back(e);
    }
    for(unsigned i = 0; i < lines; i++)
    {
      locationt l;
      l.set("file", "main.c");
      l.set("line", std::to_string(i + 1));
      l.set("function", "main");
      locations.push_back(l);
    }
  }
};

// Deterministic pseudo-random numbers.
struct lcgt
{
  // The fixed start gives each new generator the same sequence, so the write and read benchmarks
  // build the same program for the same size.
  std::uint64_t state = 42;
  unsigned operator()(unsigned n)
  {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Takes the high bits, since the low bits of a generator modulo 2^64 repeat with short
    // periods. The result lies in 0 .. n - 1, and n must not be zero.
    return static_cast<unsigned>((state >> 33) % n);
  }
};

void make_program(unsigned instructions, contextt &context, goto_functionst &functions)
{
  poolt pool;
  lcgt random;

  for(unsigned i = 0; i < variables; i++)
  {
    symbolt s;
    s.name = pool.vars[i].get("identifier");
    s.base_name = numbered("x", i);
    s.mode = "C";
    s.type = pool.type;
    s.lvalue = true;
    s.location = pool.locations[i % lines];
    context.add(s);
  }

  // Rounds up, so that a remainder gets its own shorter function: 1,500 instructions would give
  // two functions, of 1,000 and 500.
  unsigned function_count = (instructions + function_size - 1) / function_size;

  for(unsigned f = 0; f < function_count; f++)
  {
    irep_idt name = numbered("c::f", f);

    symbolt s;
    s.name = name;
    s.base_name = numbered("f", f);
    s.mode = "C";
    s.type = typet("code");
    s.type.add("return_type") = pool.type;
    context.add(s);

    auto &function = functions.function_map[name];
    function.type = to_code_type(s.type);
    goto_programt &body = function.body;

    unsigned size = std::min(function_size, instructions - f * function_size);
    // The instructions in body order, kept because a forward jump can only get its target once the
    // later instructions exist.
    std::vector<goto_programt::targett> pos;

    // Stops one short of size to leave room for END_FUNCTION, so that the total is exactly the
    // number asked for and the per-instruction counters hold.
    for(unsigned i = 0; i + 1 < size; i++)
    {
      goto_programt::targett it;
      // The three operands are drawn before the kind, even where one goes unused, as b does in a
      // jump. Adding, dropping or reordering a draw changes the rest of the program, and with it
      // the figures.
      const exprt &a = pool.vars[random(variables)];
      const exprt &b = pool.vars[random(variables)];
      const exprt &c = pool.consts[random(constants)];

      switch(random(10))
      {
      case 0:
      case 1:
      {
        it = body.add_instruction(GOTO);
        exprt guard("<", pool.bool_type);
        guard.copy_to_operands(a, c);
        it->guard = guard;
        break;
      }
      case 2:
      {
        it = body.add_instruction(ASSERT);
        exprt guard("notequal", pool.bool_type);
        guard.copy_to_operands(a, c);
        it->guard = guard;
        it->location = pool.locations[random(lines)];
        it->location.set("comment", "assertion");
        break;
      }
      case 3:
      {
        it = body.add_instruction(FUNCTION_CALL);
        codet call("function_call");
        exprt fn("symbol", s.type);
        // The callee can be a later function or the caller itself, since the program is only
        // written and read, never run. s.type fits them all because every function is given the
        // same type.
        fn.set("identifier", numbered("c::f", random(function_count)));
        exprt arguments("arguments");
        arguments.copy_to_operands(b, c);
        call.copy_to_operands(a, fn, arguments);
        it->code = call;
        break;
      }
      default:
      {
        it = body.add_instruction(ASSIGN);
        exprt sum("+", pool.type);
        sum.copy_to_operands(b, c);
        codet assign("assign");
        assign.copy_to_operands(a, sum);
        it->code = assign;
      }
      }

      it->function = name;
      // An assertion already has its location, with the comment set on it, and must keep it.
      if(it->location.is_nil())
        it->location = pool.locations[random(lines)];
      pos.push_back(it);
    }

    goto_programt::targett end = body.add_instruction(END_FUNCTION);
    end->function = name;
    pos.push_back(end);

    // jumps go forward or backward within their function
    for(auto &it : pos)
      if(it->is_goto())
        it->targets.push_back(pos[random(static_cast<unsigned>(pos.size()))]);

    // Both depend on the jumps, so they come after the loop that sets the targets.
    body.compute_incoming_edges();
    body.compute_target_numbers();
    function.body_available = true;
  }
}

// Writes into memory, so that no disk access enters the timing. A failure throws, and neither
// benchmark catches it, so the run ends.
std::string write_program(const contextt &context, const goto_functionst &functions)
{
  std::ostringstream out;
  if(write_goto_binary(out, context, functions, 2))
    throw "write failed";
  return out.str();
}

void BM_write_goto_binary(benchmark::State &state)
{
  contextt context;
  goto_functionst functions;
  make_program(static_cast<unsigned>(state.range(0)), context, functions);

  std::size_t bytes = 0;
  for(auto _ : state)
  {
    std::string file = write_program(context, functions);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }

  state.counters["bytes_per_instruction"] = double(bytes) / double(state.range(0));
  state.SetItemsProcessed(state.range(0) * static_cast<std::int64_t>(state.iterations()));
}

void BM_read_goto_binary(benchmark::State &state)
{
  std::string file;
  {
    // This scope frees the source program before the timed loop, leaving just the file's bytes.
    contextt context;
    goto_functionst functions;
    make_program(static_cast<unsigned>(state.range(0)), context, functions);
    file = write_program(context, functions);
  }

  null_message_handlert handler;
  std::size_t type_nodes = 0;

  for(auto _ : state)
  {
    std::istringstream in(file);
    contextt context;
    goto_functionst functions;
    if(read_bin_goto_object(in, "bench", context, functions, handler))
      state.SkipWithError("read failed");

    // sharing kept in memory: every variable's type is one node
    std::unordered_set<const void *> nodes;
    // lvalue picks out the variables, as make_program sets it for them and not for functions.
    // Their types are then counted by node address: 1 when all share, up to 200 when none do.
    for(const auto &entry : context.symbols)
      if(entry.second.lvalue)
        nodes.insert(entry.second.type.node());
    type_nodes = nodes.size();

    state.PauseTiming();
    {
      // Swapping the contents into objects that die inside the pause keeps the cost of freeing
      // them off the clock; otherwise they would be destroyed at the end of the timed iteration.
      contextt discard_context;
      goto_functionst discard_functions;
      context.swap(discard_context);
      functions.function_map.swap(discard_functions.function_map);
    }
    state.ResumeTiming();
  }

  state.counters["bytes_per_instruction"] = double(file.size()) / double(state.range(0));
  state.counters["shared_type_nodes"] = double(type_nodes);
  state.SetItemsProcessed(state.range(0) * static_cast<std::int64_t>(state.iterations()));
}
} // namespace

// The sizes differ tenfold, so linear scaling shows as about ten times the time.
BENCHMARK(BM_write_goto_binary)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_goto_binary)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
