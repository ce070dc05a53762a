/*
 * Turns a symbol table and a function map into a version 2 goto binary. The overload taking a file
 * name opens the stream and calls the stream overload, which writes the header and hands over to
 * write_goto_binary_v2 for the symbols and then the functions. One serializer and one size budget
 * run through both parts, so what is written later depends on what went before. Stream errors
 * raised as C strings become a true result, while a refused program travels as an exception up to
 * the file overload, which reports it.
 */
#include <goto-programs/write_goto_binary.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

#include <goto-programs/goto_binary_symbol_flags.h>
#include <goto-programs/goto_binary_unshared_size.h>

namespace
{
// Where the reader checks its bound on unshared sizes, the writer does too,
// with the sizes that the sharing table measures as it enters each tree.
class unshared_checkt
{
public:
  explicit unshared_checkt(std::ostream &_out) : out(_out) {}

  void record(std::uint64_t size, const locationt &location)
  {
    // The stream position is passed as a function, so tellp runs only if the budget asks for it.
    // It covers the bytes written up to this call, so moving a call of record changes the position
    // the budget sees.
    if(budget.add(size, [this] { return std::streamoff(out.tellp()); }))
      return;
    throw goto_binary_too_larget{"type or expression too large for a goto binary (" +
                                   std::to_string(budget.spent()) +
                                   " tree nodes when unshared, at most " +
                                   std::to_string(budget.allowed()) + ")",
                                 location};
  }

private:
  std::ostream &out;
  unshared_budgett budget;
};

void write_symbols(std::ostream &out, const contextt &context, irep_serializationt &irepconverter,
                   unshared_checkt &unshared)
{
  write_long(out, static_cast<unsigned>(context.symbols.size()));

  for(const auto &entry : context.symbols)
  {
    const symbolt &symbol = entry.second;

    // The three trees of a symbol are charged to the budget as one sum; its texts are not counted.
    // If the sum is refused, the symbol has already been written.
    std::uint64_t size = irepconverter.reference_convert(symbol.type, out);
    size += irepconverter.reference_convert(symbol.value, out);
    size += irepconverter.reference_convert(symbol.location, out);

    irepconverter.write_string_ref(out, symbol.name);
    irepconverter.write_string_ref(out, symbol.module);
    irepconverter.write_string_ref(out, symbol.base_name);
    irepconverter.write_string_ref(out, symbol.mode);
    irepconverter.write_string_ref(out, symbol.pretty_name);

    write_long(out, static_cast<unsigned>(symbol.ordering));
    write_long(out, pack_symbol_flags(symbol));
    unshared.record(size, symbol.location);
  }
}

void write_function(std::ostream &out, const irep_idt &name, const goto_programt &body,
                    irep_serializationt &irepconverter, unshared_checkt &unshared)
{
  write_string(out, name.as_string());
  write_long(out, static_cast<unsigned>(body.instructions.size()));

  for(const auto &instruction : body.instructions)
  {
    std::uint64_t size = irepconverter.reference_convert(instruction.code, out);
    irepconverter.write_string_ref(out, instruction.function);
    size += irepconverter.reference_convert(instruction.location, out);
    write_long(out, static_cast<unsigned>(instruction.type));
    size += irepconverter.reference_convert(instruction.guard, out);
    irepconverter.write_string_ref(out, instruction.event);
    write_long(out, instruction.target_number);

    write_long(out, static_cast<unsigned>(instruction.targets.size()));
    // Comes after the number of targets and before the targets themselves, at a fixed place in the
    // byte sequence, because the budget may look at the stream position.
    unshared.record(size, instruction.location);
    // An instruction with two targets, one numbered 3 and one at the end, writes 2, 3 and
    // NO_TARGET_NUMBER. The comparison must come first, as the end iterator must not be
    // dereferenced.
    for(const auto &target : instruction.targets)
    {
      // The end position is no instruction and carries no number.
      if(goto_programt::const_targett(target) == body.instructions.end())
        write_long(out, NO_TARGET_NUMBER);
      else
        write_long(out, target->target_number);
    }

    write_long(out, static_cast<unsigned>(instruction.labels.size()));
    for(const auto &label : instruction.labels)
      irepconverter.write_string_ref(out, label);
  }
}
} // namespace

bool write_goto_binary_v2(std::ostream &out, const contextt &context,
                          const goto_functionst &functions, irep_serializationt &irepconverter,
                          goto_function_serializationt &)
{
  unshared_checkt unshared(out);
  try
  {
    write_symbols(out, context, irepconverter, unshared);

    // The number of functions precedes them in the stream, so they are counted in a pass of their
    // own. Both loops must use the same condition: with five entries, two of them without a body,
    // 3 is written and three functions follow.
    unsigned count = 0;
    for(const auto &entry : functions.function_map)
      if(entry.second.body_available)
        count++;

    write_long(out, count);

    for(const auto &entry : functions.function_map)
      if(entry.second.body_available)
        write_function(out, entry.first, entry.second.body, irepconverter, unshared);
  }
  catch(const char *)
  {
    // the encoder stops as soon as the stream fails
    return true;
  }

  return out.fail();
}

bool write_goto_binary(std::ostream &out, const contextt &context, const goto_functionst &functions,
                       int version)
{
  // A stream failure is only noted at first, so an unsupported version throws even when the header
  // could not be written.
  bool failed = false;

  try
  {
    out.put(0x7f).write("GBF", 3);
    write_long(out, static_cast<unsigned>(version));
  }
  catch(const char *)
  {
    failed = true;
  }

  if(version == 1)
    throw "version 1 no longer supported";
  if(version != 2)
    throw "Unknown goto binary version";

  if(failed)
    return true;

  // Made anew for each call, so no reference in this stream relies on a tree or text written to
  // another one.
  irep_serializationt::ireps_containert ireps_container;
  irep_serializationt irepconverter(ireps_container);
  goto_function_serializationt gfconverter(ireps_container);

  failed = write_goto_binary_v2(out, context, functions, irepconverter, gfconverter);

  // A short write may only show when the buffer goes out.
  out.flush();
  return failed || out.fail();
}

bool write_goto_binary(const std::string &file_name, const contextt &context,
                       const goto_functionst &functions, message_handlert &message_handler)
{
  std::ofstream out(file_name, std::ios::binary | std::ios::trunc);

  if(!out)
  {
    messaget message(message_handler);
    message.print(1, "Failed to open `" + file_name + "'");
    return true;
  }

  bool failed;
  try
  {
    failed = write_goto_binary(out, context, functions, 2);
  }
  catch(const goto_binary_too_larget &refusal)
  {
    messaget message(message_handler);
    message.print(1, refusal.text, -1, refusal.location);
    return true;
  }
  // Closing writes out what is still buffered and sets the fail state on error. It must come
  // before the test, since an error during the destructor's close would go unnoticed.
  out.close();

  if(failed || out.fail())
  {
    messaget message(message_handler);
    message.print(1, "Failed to write `" + file_name + "'");
    return true;
  }

  return false;
}
