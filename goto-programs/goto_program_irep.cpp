#include <goto-programs/goto_program_irep.h>

#include <iostream>
#include <vector>

#include <util/i2string.h>

namespace
{
// The value of the leading decimal digits of a text, 0 when there are
// none; wraps like an unsigned 32-bit number instead of overflowing.
unsigned leading_number(const std::string &text)
{
  unsigned value = 0;
  for(char c : text)
  {
    if(c < '0' || c > '9')
      break;
    value = value * 10u + unsigned(c - '0');
  }
  return value;
}

// end is the end position of the instruction's program: a target there is
// no instruction (it has no number to read) and is stored as end_number, a
// location number that no instruction of the program carries.
void convert_instruction(const goto_programt::instructiont &instruction, irept &irep,
                         const goto_programt::const_targett *end, unsigned end_number)
{
  irep.set("code", instruction.code);

  if(!instruction.function.empty())
    irep.set("function", instruction.function);

  if(instruction.location.is_not_nil())
    irep.set("location", instruction.location);

  irep.set("type", i2string((unsigned long)instruction.type));

  irep.set("guard", instruction.guard);

  if(!instruction.event.empty())
    irep.set("event", instruction.event);

  if(!instruction.targets.empty())
  {
    irept &targets = irep.add("targets");
    for(const auto &target : instruction.targets)
    {
      unsigned n = (end != nullptr && goto_programt::const_targett(target) == *end)
                     ? end_number
                     : target->location_number;
      targets.get_sub().push_back(irept(i2string((unsigned long)n)));
    }
  }

  if(!instruction.labels.empty())
  {
    irept &labels = irep.add("labels");
    for(const auto &label : instruction.labels)
      labels.get_sub().push_back(irept(label));
  }
}
} // namespace

void convert(const goto_programt &program, goto_programt::const_targett instruction, irept &irep)
{
  const goto_programt::const_targett end = program.instructions.end();
  convert_instruction(*instruction, irep, &end,
                      static_cast<unsigned>(program.instructions.size()));
}

void convert(const irept &irep, goto_programt::instructiont &instruction)
{
  static_cast<irept &>(instruction.code) = irep.find("code");
  instruction.function = irep.get("function");
  static_cast<irept &>(instruction.location) = irep.find("location");
  instruction.type =
    static_cast<goto_program_instruction_typet>(leading_number(irep.find("type").id_string()));
  static_cast<irept &>(instruction.guard) = irep.find("guard");
  instruction.event = irep.get("event");

  for(const auto &label : irep.find("labels").get_sub())
    instruction.labels.push_back(label.id());
}

void convert(const goto_programt &program, irept &irep)
{
  irep.id("goto-program");
  const goto_programt::const_targett end = program.instructions.end();
  const auto end_number = static_cast<unsigned>(program.instructions.size());
  for(const auto &instruction : program.instructions)
  {
    irep.get_sub().push_back(irept());
    convert_instruction(instruction, irep.get_sub().back(), &end, end_number);
  }
}

void convert(const irept &irep, goto_programt &program)
{
  QUORVEL_ASSERT_MSG(irep.id() == "goto-program", "irep.id()==\"goto-program\"");

  program.instructions.clear();

  std::vector<goto_programt::targett> by_number;
  std::list<std::pair<goto_programt::targett, std::list<unsigned>>> pending;

  for(const auto &sub : irep.get_sub())
  {
    goto_programt::targett it = program.add_instruction();
    convert(sub, *it);

    const irept &targets = sub.find("targets");
    if(!targets.get_sub().empty())
    {
      pending.emplace_back(it, std::list<unsigned>());
      for(const auto &t : targets.get_sub())
        pending.back().second.push_back(leading_number(t.id_string()));
    }
  }

  // Targets name location numbers 0, 1, 2 ..., so the instruction a number
  // names is the one at that index. The numbers are set before the targets
  // are resolved, so a program left by a failed link carries them too.
  unsigned cnt = 0;
  for(auto it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    it->location_number = cnt++;
    by_number.push_back(it);
  }

  for(auto &p : pending)
  {
    for(unsigned n : p.second)
    {
      if(n >= by_number.size())
      {
        std::cout << "Warning: could not resolve target link "
                  << "during irep->goto_program translation." << std::endl;
        throw 0;
      }
      p.first->targets.push_back(by_number[n]);
    }
  }

  program.renumber();
}
