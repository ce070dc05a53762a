#include <goto-programs/read_goto_binary.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <list>
#include <istream>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <goto-programs/goto_binary_symbol_flags.h>
#include <goto-programs/goto_binary_unshared_size.h>
#include <util/message_stream.h>
#include <util/std_expr.h>

namespace
{
// Ends reading the body: the text says what is wrong with the file.
struct read_errort
{
  std::string text;
};

// The format has no length fields: every read past the end of the file
// leaves the stream failed (numbers then read as all ones or 0), so the
// stream is tested after every field that a count repeats. This bounds
// each loop by the size of the file, whatever the counts claim.
void check_stream(std::istream &in)
{
  if(!in.good())
    throw read_errort{"unexpected end of file"};
}

// The bound on the unshared size of the trees read (see
// goto_binary_unshared_size.h), at the stream's position.
class unshared_limitt
{
public:
  explicit unshared_limitt(std::istream &_in) : in(_in) {}

  void add(const irept &tree)
  {
    if(!budget.add(sizes.of(tree), [this] { return std::streamoff(in.tellg()); }))
      throw read_errort{"trees too large when unshared"};
  }

private:
  std::istream &in;
  unshared_sizet sizes;
  unshared_budgett budget;
};

// The statements that the instruction's kind requires, as the model's
// operations take them apart (declared identifiers, read and write sets).
// A file may hold any tree, so the shape is tested here rather than
// asserted later.
const char *malformed_code(const goto_programt::instructiont &instruction)
{
  const codet &code = instruction.code;

  switch(instruction.type)
  {
  case DECL:
    // The declared symbol, and possibly its initial value.
    if(code.get_statement() != "decl" || code.operands().empty() ||
       code.operands().size() > 2 || code.op0().id() != "symbol" ||
       code.op0().has_operands())
      return "DECL instruction without a declared symbol";
    break;

  case ASSIGN:
    if(code.get_statement() != "assign" || code.operands().size() != 2)
      return "ASSIGN instruction without an assignment";
    break;

  case FUNCTION_CALL:
    if(code.get_statement() != "function_call" || code.operands().size() != 3)
      return "FUNCTION_CALL instruction without a function call";
    break;

  case RETURN:
    if(code.get_statement() != "return")
      return "RETURN instruction without a return statement";
    break;

  default:
    break;
  }

  return nullptr;
}

// The type symbols that a type holds by value: through members and array
// elements, not through pointers or functions.
std::vector<irep_idt> held_type_symbols(const typet &type)
{
  std::vector<irep_idt> held;
  std::vector<const typet *> todo{&type};
  while(!todo.empty())
  {
    const typet &t = *todo.back();
    todo.pop_back();
    const irep_idt &id = t.id();
    if(id == "symbol")
      held.push_back(t.get(QUORVEL_ID("identifier")));
    else if(id == "struct" || id == "union")
    {
      for(const irept &component : t.find(QUORVEL_ID("components")).get_sub())
        todo.push_back(&static_cast<const typet &>(component.find(QUORVEL_ID("type"))));
    }
    else if(id == "array" || id == "incomplete_array" || id == "vector")
      todo.push_back(&t.subtype());
  }
  return held;
}

// A type that holds itself by value (`struct s { struct s b; }`, also
// through other types) has no finite size, and every walk over its members
// would go on forever; C cannot declare one, but a file may hold one.
void check_types_are_finite(const contextt &context)
{
  enum colourt { on_path, finished };
  std::unordered_map<irep_idt, colourt, dstring_hash> colour;
  struct framet
  {
    irep_idt name;
    std::vector<irep_idt> held;
    std::size_t next = 0;
  };

  auto type_of = [&](const irep_idt &name) -> const typet * {
    const auto it = context.symbols.find(name);
    if(it == context.symbols.end() || !it->second.is_type)
      return nullptr;
    return &it->second.type;
  };

  for(const auto &entry : context.symbols)
  {
    if(!entry.second.is_type || colour.count(entry.first) != 0)
      continue;
    std::vector<framet> stack;
    stack.push_back({entry.first, held_type_symbols(entry.second.type)});
    colour[entry.first] = on_path;
    while(!stack.empty())
    {
      framet &top = stack.back();
      if(top.next == top.held.size())
      {
        colour[top.name] = finished;
        stack.pop_back();
        continue;
      }
      const irep_idt name = top.held[top.next++];
      const typet *type = type_of(name);
      if(type == nullptr)
        continue;
      const auto seen = colour.find(name);
      if(seen != colour.end())
      {
        if(seen->second == on_path)
          throw read_errort{"type `" + name.as_string() + "' contains itself"};
        continue;
      }
      colour[name] = on_path;
      stack.push_back({name, held_type_symbols(*type)}); // `top` is invalid from here
    }
  }
}

// A "symbol" type names a type symbol: following it to a symbol of any
// other kind is a broken invariant of every walk over types, which a file
// may hold all the same. Every tree read is looked at once (however often
// it is shared) for the types it holds, and so is every symbol's own type.
void check_type_names(const contextt &context, const irep_serializationt &trees)
{
  const auto check = [&](const irept &type) {
    if(type.id() != QUORVEL_ID("symbol"))
      return;
    const irep_idt &name = type.get(QUORVEL_ID("identifier"));
    const auto it = context.symbols.find(name);
    if(it != context.symbols.end() && !it->second.is_type)
      throw read_errort{"type `" + name.as_string() + "' names a symbol that is no type"};
  };
  for(const auto &[seen, tree] : trees.trees_read())
    if(seen)
      for(const auto *subs : {&tree.get_named_sub(), &tree.get_comments()})
        for(const auto &[name, sub] : *subs)
          if(name == QUORVEL_ID("type") || name == QUORVEL_ID("subtype") ||
             name == QUORVEL_ID("return_type"))
            check(static_cast<const typet &>(sub));
  for(const auto &entry : context.symbols)
    check(entry.second.type);
}

void read_symbols(std::istream &in, contextt &context, goto_functionst &functions,
                  irep_serializationt &irepconverter, unshared_limitt &unshared)
{
  unsigned count = irepconverter.read_long(in);
  check_stream(in);

  for(unsigned i = 0; i < count; i++)
  {
    symbolt symbol;

    irepconverter.reference_convert(in, symbol.type);
    irepconverter.reference_convert(in, symbol.value);
    irepconverter.reference_convert(in, symbol.location);

    symbol.name = irepconverter.read_string_ref(in);
    symbol.module = irepconverter.read_string_ref(in);
    symbol.base_name = irepconverter.read_string_ref(in);
    symbol.mode = irepconverter.read_string_ref(in);
    symbol.pretty_name = irepconverter.read_string_ref(in);

    symbol.ordering = static_cast<int>(irepconverter.read_long(in));
    unsigned flags = irepconverter.read_long(in);
    check_stream(in);

    unshared.add(symbol.type);
    unshared.add(symbol.value);
    unshared.add(symbol.location);

    unpack_symbol_flags(flags, symbol);

    if(!symbol.is_type && symbol.type.id() == "code")
      functions.function_map[symbol.name].type = to_code_type(symbol.type);

    // A name already in the table keeps its symbol.
    context.add(symbol);
  }
}

// Reads one instruction record; its target numbers go to target_numbers.
void read_instruction(std::istream &in, irep_serializationt &irepconverter,
                      unshared_limitt &unshared, goto_programt::instructiont &instruction,
                      std::vector<unsigned> &target_numbers)
{
  irepconverter.reference_convert(in, instruction.code);
  instruction.function = irepconverter.read_string_ref(in);
  irepconverter.reference_convert(in, instruction.location);

  unsigned type = irepconverter.read_long(in);

  irepconverter.reference_convert(in, instruction.guard);
  instruction.event = irepconverter.read_string_ref(in);
  instruction.target_number = irepconverter.read_long(in);

  unsigned target_count = irepconverter.read_long(in);
  check_stream(in);

  unshared.add(instruction.code);
  unshared.add(instruction.location);
  unshared.add(instruction.guard);

  if(type > LAST_INSTRUCTION_TYPE)
    throw read_errort{"instruction kind " + std::to_string(type) + " out of range"};
  instruction.type = static_cast<goto_program_instruction_typet>(type);

  for(unsigned t = 0; t < target_count; t++)
  {
    target_numbers.push_back(irepconverter.read_long(in));
    check_stream(in);
  }

  unsigned label_count = irepconverter.read_long(in);
  check_stream(in);

  for(unsigned l = 0; l < label_count; l++)
  {
    instruction.labels.push_back(irepconverter.read_string_ref(in));
    check_stream(in);
  }

  if(const char *problem = malformed_code(instruction))
    throw read_errort{problem};
}

void read_function(std::istream &in, goto_functionst &functions,
                   irep_serializationt &irepconverter, unshared_limitt &unshared,
                   std::unordered_set<irep_idt, dstring_hash> &names_read)
{
  irep_idt name = irepconverter.read_string(in);
  unsigned count = irepconverter.read_long(in);
  check_stream(in);

  // A writer writes each function once. A second record of one name would
  // have the whole body relinked and renumbered again, which a file of many
  // such records turns into quadratic work.
  if(!names_read.insert(name).second)
    throw read_errort{"function `" + name.as_string() + "' appears twice"};

  // The record is read aside and joins the entry's body only when it is
  // complete and its targets resolve, so a failure leaves no half-linked
  // instructions behind.
  goto_programt record;

  // The stored target numbers of each instruction, in reading order.
  std::vector<std::pair<goto_programt::targett, std::vector<unsigned>>> pending;

  for(unsigned i = 0; i < count; i++)
  {
    goto_programt::instructiont instruction;
    std::vector<unsigned> target_numbers;

    try
    {
      read_instruction(in, irepconverter, unshared, instruction, target_numbers);
    }
    catch(read_errort &e)
    {
      e.text = "function `" + name.as_string() + "': " + e.text;
      throw;
    }

    record.instructions.push_back(std::move(instruction));

    if(!target_numbers.empty())
      pending.emplace_back(std::prev(record.instructions.end()), std::move(target_numbers));
  }

  goto_function_templatet<goto_programt> &function = functions.function_map[name];
  goto_programt &body = function.body;

  // The target of a number is the first instruction of the whole body, in
  // program order, that carries it: the body read so far comes first.
  std::unordered_map<unsigned, goto_programt::targett> first_with_number;
  if(!pending.empty())
  {
    for(auto *program : {&body, &record})
      for(auto it = program->instructions.begin(); it != program->instructions.end(); ++it)
        first_with_number.emplace(it->target_number, it);
  }

  std::vector<std::list<goto_programt::targett>> resolved(pending.size());

  for(std::size_t k = 0; k < pending.size(); k++)
  {
    for(unsigned n : pending[k].second)
    {
      // All ones is what the writer stores for the end position; it cannot
      // mean an instruction, since every non-target carries it too.
      if(n == NO_TARGET_NUMBER)
      {
        resolved[k].push_back(body.instructions.end());
        continue;
      }

      auto f_it = first_with_number.find(n);
      if(f_it == first_with_number.end())
        throw read_errort{"function `" + name.as_string() + "': jump target " + std::to_string(n) +
                          " matches no instruction"};
      resolved[k].push_back(f_it->second);
    }
  }

  // Splicing keeps every position valid, the record's end aside, which no
  // resolved target uses.
  body.destructive_append(record);

  for(std::size_t k = 0; k < pending.size(); k++)
    pending[k].first->targets.splice(pending[k].first->targets.end(), resolved[k]);

  body.renumber();

  function.body_available = !body.instructions.empty();
}
} // namespace

bool read_bin_goto_object_v2(std::istream &in, const std::string &file_name, contextt &context,
                             goto_functionst &functions, message_handlert &message_handler,
                             irep_serializationt &irepconverter, goto_function_serializationt &)
{
  std::string problem;

  try
  {
    unshared_limitt unshared(in);

    read_symbols(in, context, functions, irepconverter, unshared);
    check_types_are_finite(context);

    unsigned count = irepconverter.read_long(in);
    check_stream(in);

    std::unordered_set<irep_idt, dstring_hash> names_read;
    for(unsigned i = 0; i < count; i++)
      read_function(in, functions, irepconverter, unshared, names_read);
    check_type_names(context, irepconverter);

    return false;
  }
  catch(const read_errort &e)
  {
    problem = e.text;
  }
  catch(const char *e)
  {
    problem = e;
  }
  catch(const std::string &e)
  {
    problem = e;
  }
  catch(int)
  {
    // the tree reader has written its own complaint
    problem = "malformed tree";
  }
  catch(const std::bad_alloc &)
  {
    problem = "out of memory";
  }
  catch(const std::length_error &)
  {
    problem = "out of memory";
  }

  message_streamt message_stream(message_handler);
  message_stream.send_msg(1, "Failed to read goto-binary `" + file_name + "': " + problem);
  return true;
}

bool read_bin_goto_object(std::istream &in, const std::string &file_name, contextt &context,
                          goto_functionst &functions, message_handlert &message_handler)
{
  message_streamt message_stream(message_handler);

  char header[4] = {0, 0, 0, 0};
  in.read(header, 4);
  bool complete = in.gcount() == 4;

  if(complete && header[0] == 0x7f && header[1] == 'G' && header[2] == 'B' && header[3] == 'F')
  {
    irep_serializationt::ireps_containert ireps_container;
    irep_serializationt irepconverter(ireps_container);
    goto_function_serializationt gfconverter(ireps_container);

    unsigned version = irepconverter.read_long(in);

    switch(version)
    {
    case 1:
      message_stream.send_msg(
        2, "The input was compiled with an old version of fornix; please recompile");
      return true;

    case 2:
      return read_bin_goto_object_v2(in, file_name, context, functions, message_handler,
                                     irepconverter, gfconverter);

    default:
      message_stream.send_msg(
        2, "The input was compiled with an unsupported version of fornix; please recompile");
      return true;
    }
  }

  if(complete && header[0] == 0x7f && header[1] == 'E' && header[2] == 'L' && header[3] == 'F')
  {
    if(file_name != "")
      message_stream.send_msg(1, "Sorry, but I can't read ELF binary `" + file_name + "'");
    else
      message_stream.send_msg(1, "Sorry, but I can't read ELF binaries");
    return true;
  }

  message_stream.send_msg(1, "`" + file_name + "' is not a goto-binary");
  return true;
}

bool read_goto_binary(const std::string &file_name, contextt &context, goto_functionst &functions,
                      message_handlert &message_handler)
{
  std::ifstream in(file_name, std::ios::binary);

  if(!in)
  {
    messaget message(message_handler);
    message.print(1, "Failed to open `" + file_name + "'");
    return true;
  }

  return read_bin_goto_object(in, file_name, context, functions, message_handler);
}

bool is_goto_binary(const std::string &file_name)
{
  std::ifstream in(file_name, std::ios::binary);

  if(!in)
    return false;

  char header[4] = {0, 0, 0, 0};
  in.read(header, 4);

  return in.gcount() == 4 && header[0] == 0x7f && header[1] == 'G' && header[2] == 'B' &&
         header[3] == 'F';
}
