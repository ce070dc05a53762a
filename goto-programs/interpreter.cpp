/*
 * Runs a goto program one instruction at a time over a flat vector of cells. operator() lays out
 * the static objects, then alternates between showing the instruction at PC, reading a command and
 * stepping. A step presets next_PC to the following instruction, lets an execute_ method change
 * memory or next_PC, and only then moves PC. A call pushes a frame and places the callee's locals
 * at stack_pointer; the step taken at the end of a body pops that frame and restores the caller's
 * position and stack pointer. An expression without a value makes the methods here skip the write
 * that needed it.
 */
#include <goto-programs/interpreter.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <util/arith_tools.h>
#include <util/c_escape.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
const char *const too_large = "object too large to interpret";
// Counts the named types being sized at the same time, since each of them adds levels to the
// recursion of size_of.
const std::size_t max_type_nesting = 1000;

// An identifier from the program as it may stand in a terminal line.
std::string printable(const irep_idt &identifier)
{
  std::string result;
  MetaString(result, identifier.as_string());
  return result;
}
} // namespace

// Keeps references to the symbol table, the program and the streams, so all of them must outlive
// the object. The end iterator in function marks that nothing is running yet; function_identifier
// turns it into an empty identifier.
interpretert::interpretert(const contextt &_context, const goto_functionst &_goto_functions,
                           std::istream &_in, std::ostream &_out)
  : context(_context),
    ns(_context),
    goto_functions(_goto_functions),
    in(_in),
    out(_out),
    function(_goto_functions.function_map.end())
{
}

irep_idt interpretert::function_identifier() const
{
  if(function == goto_functions.function_map.end())
    return irep_idt();
  return function->first;
}

void interpretert::operator()()
{
  // The layout must exist before the first step: address_of finds static objects through
  // memory_map, and a call finds its callee through the identifier of a cell.
  build_memory_map();

  const auto main = goto_functions.function_map.find("main");
  if(main == goto_functions.function_map.end())
    throw "main not found";
  if(!main->second.body_available)
    throw "main has no body";

  function = main;
  done = false;
  PC = main->second.body.instructions.begin();

  while(!done)
  {
    show_state();
    command();
    // The command may just have ended the run; the instruction already shown must then not be
    // executed.
    if(!done)
      step();
  }
}

void interpretert::command()
{
  std::string line;
  if(!std::getline(in, line))
  {
    done = true;
    return;
  }
  if(!line.empty() && (line[0] == 'q' || line[0] == 'Q'))
    done = true;
}

void interpretert::show_state()
{
  out << "\n" << std::string(52, '-') << "\n";
  if(PC == function->second.body.instructions.end())
    out << "End of function `" << printable(function->first) << "'\n";
  else
  {
    // The address of the instruction is the key, which relies on the program staying unchanged and
    // in place during the run.
    auto text = shown.find(&*PC);
    if(text == shown.end())
    {
      std::ostringstream printed;
      function->second.body.output_instruction(ns, function->first, printed, PC);
      text = shown.emplace(&*PC, printed.str()).first;
    }
    out << text->second;
  }
  out << std::endl;
}

void interpretert::build_memory_map()
{
  memory.clear();
  memory_map.clear();
  // Cell 0 is taken before any object, so that no object can get the address that assign and
  // execute_function_call treat as null.
  memory_cellt null_cell;
  null_cell.identifier = "NULL-OBJECT";
  memory.push_back(null_cell);

  forall_symbols(it, context.symbols)
    build_memory_map(it->second);

  // The first free cell after the static objects; the locals of calls are stacked from here.
  stack_pointer = static_cast<unsigned>(memory.size());
}

void interpretert::build_memory_map(const symbolt &symbol)
{
  unsigned size = 0;
  // A function takes one cell so that its address is a distinct number which a call can map back
  // to the name. Other symbols without static lifetime keep size 0 and are left out; locals get
  // cells at each call.
  if(symbol.type.id() == "code")
    size = 1;
  else if(symbol.static_lifetime)
    size = get_size(symbol.type);

  if(size == 0)
    return;

  const unsigned first = static_cast<unsigned>(memory.size());
  memory_map[symbol.name] = first;
  allocate(symbol.name, first, size);
}

void interpretert::allocate(const irep_idt &identifier, unsigned first, unsigned n)
{
  // The sum is taken in 64 bits so that it cannot wrap. Once it has passed the test, first + n
  // fits an unsigned as well.
  if(std::uint64_t(first) + n > max_cells)
    throw too_large;
  // Memory is not shrunk when a call returns, so a later call at the same stack position finds old
  // cells there. That is why identifier, offset and value are all reset below.
  if(memory.size() < first + n)
    memory.resize(first + n);
  for(unsigned i = 0; i < n; i++)
  {
    memory_cellt &cell = memory[first + i];
    cell.identifier = identifier;
    cell.offset = i;
    cell.value = 0;
  }
}

unsigned interpretert::get_size(const typet &type) const
{
  const std::uint64_t size = size_of(type);
  if(size > max_cells)
    throw too_large;
  return static_cast<unsigned>(size);
}

// Sizes saturate just above the limit, so that sums and products of any
// type tree stay exact up to it and can never overflow.
std::uint64_t interpretert::size_of(const typet &type) const
{
  // One above the limit is enough to mark a type as too large, since get_size rejects anything
  // over max_cells. With the limit at 262144 the cap is 262145, and the largest product formed
  // below, the cap times a smaller count, fits easily in 64 bits.
  const std::uint64_t cap = std::uint64_t(max_cells) + 1;
  const irep_idt &id = type.id();

  if(id == "struct" || id == "union" || id == "class")
  {
    std::uint64_t size = 0;
    for(const auto &component : to_struct_union_type(type).components())
    {
      const typet &component_type = std::as_const(component).type();
      // Code components take no cells. The offset loop in address_of and evaluate_struct skip them
      // too; the three must agree, or members would be looked for in the wrong cells.
      if(component_type.id() == "code")
        continue;
      const std::uint64_t s = size_of(component_type);
      // Members of 1 and 3 cells make 4 in a structure but 3 in a union, whose members share their
      // cells.
      size = id == "union" ? std::max(size, s) : std::min(cap, size + s);
    }
    return size;
  }

  if(id == "array")
  {
    // Nested arrays multiply from the inside: for 3 rows of 4 single-cell elements the row is
    // sized as 4 first, then the whole as 12.
    const std::uint64_t element = size_of(static_cast<const typet &>(type.find("subtype")));
    mp_integer count;
    const exprt &size_expr = static_cast<const exprt &>(type.find("size"));
    // a long constant text is no sane array size, and reading it is slow
    if(size_expr.get("value").size() > max_value_bits || to_integer(size_expr, count))
      return element;
    if(count.is_negative())
      return 0;
    // Tested before the count is compared with the cap: elements without cells need no memory,
    // however many there are.
    if(element == 0)
      return 0;
    if(count.compare(static_cast<unsigned long long>(cap)) >= 0)
      return cap;
    // The count lies between 0 and cap - 1 here, so the conversion loses nothing.
    return std::min<std::uint64_t>(cap, element * count.to_ulong());
  }

  if(id == "symbol")
  {
    const irep_idt &name = type.get("identifier");
    const auto cached = size_cache.find(name);
    if(cached != size_cache.end())
      return cached->second;
    // a name met again contains itself; a chain of thousands of names is
    // no type of a real program and would only exhaust the stack
    if(sizing.size() >= max_type_nesting ||
       std::find(sizing.begin(), sizing.end(), name) != sizing.end())
      throw too_large;
    const symbolt *symbol;
    if(ns.lookup(name, symbol) || !symbol->is_type)
      throw "identifier " + name.as_string() + " not found";
    // The name is listed only while its definition is being measured. The catch block removes it
    // on a throw as well, since a later query would otherwise take the leftover name for a cycle.
    sizing.push_back(name);
    std::uint64_t size;
    try
    {
      size = size_of(symbol->type);
    }
    catch(...)
    {
      sizing.pop_back();
      throw;
    }
    sizing.pop_back();
    // The stored size may be the cap itself, so get_size has to test cached results too.
    size_cache[name] = size;
    return size;
  }

  // Everything else, such as a number or a pointer, is a single cell whatever its bit width.
  return 1;
}

const typet *interpretert::follow_type(const typet &type) const
{
  const typet *result = &type;
  std::vector<irep_idt> seen;
  while(result->id() == "symbol")
  {
    const irep_idt &name = result->get("identifier");
    if(std::find(seen.begin(), seen.end(), name) != seen.end())
      return nullptr;
    seen.push_back(name);
    const symbolt *symbol;
    if(ns.lookup(name, symbol) || !symbol->is_type)
      return nullptr;
    result = &symbol->type;
  }
  return result;
}

void interpretert::assign(const mp_integer &address, const std::vector<mp_integer> &values)
{
  if(values.empty())
    return;
  if(address.is_zero())
    throw "NULL pointer dereference";
  // The size test comes first to keep the unsigned subtraction from wrapping. With 10 cells and 3
  // values the last valid address is 7.
  if(address.is_negative() || values.size() > memory.size() ||
     address.compare(static_cast<unsigned long long>(memory.size() - values.size())) > 0)
    throw "invalid address";

  const std::size_t first = address.to_ulong();
  for(std::size_t i = 0; i < values.size(); i++)
  {
    memory_cellt &cell = memory[first + i];
    out << "** assigning " << printable(cell.identifier) << "[" << cell.offset
        << "]:=" << values[i] << "\n";
    cell.value = values[i];
  }
}

bool interpretert::read(const mp_integer &address, std::vector<mp_integer> &dest) const
{
  if(address.is_negative() || dest.size() > memory.size() ||
     address.compare(static_cast<unsigned long long>(memory.size() - dest.size())) > 0)
    return true;

  const std::size_t first = address.to_ulong();
  for(std::size_t i = 0; i < dest.size(); i++)
    dest[i] = memory[first + i].value;
  return false;
}

void interpretert::assign_checked(const mp_integer &address, unsigned size,
                                  const std::vector<mp_integer> &values)
{
  // A count that does not match is reported and the write dropped, so an object is not left partly
  // overwritten.
  if(values.size() != size)
  {
    out << "!! failed to obtain rhs (" << values.size() << " vs. " << size << ")\n";
    return;
  }
  assign(address, values);
}

void interpretert::step()
{
  const goto_programt::instructionst &body = function->second.body.instructions;

  // Leaving a body is a step of its own, so its end is shown before the caller resumes.
  if(PC == body.end())
  {
    if(call_stack.empty())
    {
      done = true;
      return;
    }
    // This is a reference into the stack, so its fields must be copied out before pop destroys the
    // frame.
    const stack_framet &frame = call_stack.top();
    PC = frame.return_PC;
    function = frame.return_function;
    stack_pointer = frame.old_stack_pointer;
    call_stack.pop();
    return;
  }

  // The default successor; execute_goto, execute_return and execute_function_call replace it.
  next_PC = std::next(PC);
  step_reads = 0;

  switch(PC->type)
  {
  case GOTO:
    execute_goto();
    break;
  case ASSUME:
    execute_assume();
    break;
  case ASSERT:
    execute_assert();
    break;
  case OTHER:
    execute_other();
    break;
  case SYNC:
    throw "SYNC not yet implemented";
  case START_THREAD:
    throw "START_THREAD not yet implemented";
  case END_THREAD:
    throw "END_THREAD not yet implemented";
  case ATOMIC_BEGIN:
    throw "ATOMIC_BEGIN not yet implemented";
  case ATOMIC_END:
    throw "ATOMIC_END not yet implemented";
  case SKIP:
  case LOCATION:
  case END_FUNCTION:
    break;
  case RETURN:
    execute_return();
    break;
  case ASSIGN:
    execute_assign();
    break;
  case DECL:
    execute_decl();
    break;
  case FUNCTION_CALL:
    execute_function_call();
    break;
  default:
    throw "encountered instruction with undefined instruction type";
  }

  // PC moves last because the execute_ methods read their instruction through it. After a throw it
  // still names the instruction that failed.
  PC = next_PC;
}

bool interpretert::evaluate_guard() const
{
  std::vector<mp_integer> values;
  evaluate(PC->guard, values);
  if(values.size() != 1)
    throw "invalid boolean value";
  return !values.front().is_zero();
}

void interpretert::execute_assume()
{
  if(!evaluate_guard())
    throw "assumption failed";
}

void interpretert::execute_assert()
{
  if(!evaluate_guard())
    throw "assertion failed";
}

void interpretert::execute_goto()
{
  if(!evaluate_guard())
    return;
  if(PC->targets.empty())
    throw "taken goto without target";
  if(PC->targets.size() > 1)
    throw "non-deterministic goto encountered";
  next_PC = PC->targets.front();
}

void interpretert::execute_other()
{
  const codet &code = PC->code;
  const irep_idt &statement = code.get_statement();
  if(statement != "expression" || code.operands().size() != 1)
    throw "unexpected OTHER statement: " + statement.as_string();
  std::vector<mp_integer> values;
  evaluate(code.op0(), values);
}

void interpretert::execute_decl()
{
  // Locals get their cells when the function is entered.
  if(PC->code.get_statement() != "decl")
    throw "DECL instruction without a declared symbol";
}

void interpretert::execute_return()
{
  if(call_stack.empty())
    throw "RETURN without call";

  const codet &code = PC->code;
  const stack_framet &frame = call_stack.top();
  // The operand is evaluated only when the caller has a place for the value; if the call ignores
  // its result, it is not evaluated at all.
  if(code.operands().size() == 1 && frame.has_return_value)
  {
    std::vector<mp_integer> values;
    // The callee's frame is still on top, so its locals are found, while the address to store to
    // was worked out in the caller.
    evaluate(code.op0(), values);
    if(!values.empty())
      assign_checked(frame.return_value_address, frame.return_value_size, values);
  }

  // The frame stays for now; the next step finds PC at the end of the body and pops it.
  next_PC = function->second.body.instructions.end();
}

void interpretert::execute_assign()
{
  const codet &code = PC->code;
  if(code.get_statement() != "assign" || code.operands().size() != 2)
    throw "ASSIGN instruction without an assignment";

  std::vector<mp_integer> values;
  evaluate(code.op1(), values);
  // an empty list: the evaluation has printed its failure
  if(values.empty())
    return;

  mp_integer address;
  if(!address_of(code.op0(), address))
    return;
  assign_checked(address, get_size(std::as_const(code.op0()).type()), values);
}

void interpretert::execute_function_call()
{
  const codet &code = PC->code;
  if(code.get_statement() != "function_call" || code.operands().size() != 3)
    throw "FUNCTION_CALL instruction without a function call";
  const exprt &lhs = code.op0();
  const exprt &function_expr = code.op1();
  const exprt::operandst &arguments = code.op2().operands();

  // A failed evaluation gives 0, so it ends in the same throw as a call through a null pointer.
  const mp_integer function_address = evaluate_address(function_expr);
  if(function_address.is_zero())
    throw "function call to NULL";
  if(function_address.is_negative() ||
     function_address.compare(static_cast<unsigned long long>(memory.size())) >= 0)
    throw "out-of-range function call";

  // This reference points into memory, which allocate may move when it grows, so it must not be
  // used once the locals are being placed.
  const irep_idt &identifier = memory[function_address.to_ulong()].identifier;
  const auto callee = goto_functions.function_map.find(identifier);
  if(callee == goto_functions.function_map.end())
    throw "failed to find function " + identifier.as_string();

  stack_framet frame;
  // The target's address and the arguments are worked out before the new frame is pushed, because
  // address_of looks for locals in the top frame only. In a recursive call the same names would
  // otherwise mean the callee's fresh cells.
  if(lhs.is_not_nil())
  {
    frame.has_return_value = address_of(lhs, frame.return_value_address);
    if(frame.has_return_value)
      frame.return_value_size = get_size(std::as_const(lhs).type());
  }

  std::vector<std::vector<mp_integer>> argument_values(arguments.size());
  for(std::size_t i = 0; i < arguments.size(); i++)
    evaluate(arguments[i], argument_values[i]);

  if(!callee->second.body_available)
    throw "no body for " + identifier.as_string();

  frame.return_PC = next_PC;
  frame.return_function = function;
  frame.old_stack_pointer = stack_pointer;
  call_stack.push(std::move(frame));

  std::set<irep_idt> locals;
  get_local_identifiers(callee->second, locals);
  for(const irep_idt &local : locals)
  {
    const unsigned n = get_size(ns.lookup(local).type);
    if(n == 0)
      continue;
    // From stack pointer 20, locals of 1 and 3 cells start at 20 and 21 and leave the pointer at
    // 24. A nested call starts there, so active calls do not share cells.
    call_stack.top().local_map[local] = stack_pointer;
    allocate(local, stack_pointer, n);
    stack_pointer += n;
  }

  const code_typet::argumentst &parameters = callee->second.type.arguments();
  // The loop below indexes argument_values by parameter and relies on this test. Surplus arguments
  // are accepted; they have been evaluated but are not stored.
  if(argument_values.size() < parameters.size())
    throw "not enough arguments";

  for(std::size_t i = 0; i < parameters.size(); i++)
  {
    const typet &type = std::as_const(parameters[i]).type();
    symbol_exprt parameter(parameters[i].get_identifier(), type);
    mp_integer address;
    // an unnamed parameter has no cells to receive its argument
    if(address_of(parameter, address) && !argument_values[i].empty())
      assign_checked(address, get_size(type), argument_values[i]);
  }

  function = callee;
  next_PC = callee->second.body.instructions.begin();
}

void interpreter(const contextt &context, const goto_functionst &goto_functions,
                 std::istream &in, std::ostream &out)
{
  interpretert interpreter(context, goto_functions, in, out);
  interpreter();
}

void interpreter(const contextt &context, const goto_functionst &goto_functions)
{
  interpreter(context, goto_functions, std::cin, std::cout);
}
