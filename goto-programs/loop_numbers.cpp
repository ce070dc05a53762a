/*
 * Loops are recognised by location numbers alone, so these must be current before the call. The
 * overload for all functions hands each body to the single-program one.
 */
#include <goto-programs/loop_numbers.h>

#include <iostream>

#include <util/i2string.h>
#include <util/xml.h>
#include <util/xml_irep.h>

void show_loop_numbers(ui_message_handlert::uit ui, const goto_programt &program)
{
  for(const auto &instruction : program.instructions)
  {
    if(!instruction.is_goto())
      continue;

    bool backward = false;
    // The end position is no instruction, so it is ruled out before t is dereferenced. Equality
    // counts: a GOTO at location 7 targeting 7 is a loop.
    for(const auto &t : instruction.targets)
      if(t != program.instructions.end() && t->location_number <= instruction.location_number)
      {
        // One such target is enough; a GOTO with several is still listed once.
        backward = true;
        break;
      }

    if(!backward)
      continue;

    if(ui == ui_message_handlert::UI_XML)
    {
      xmlt xml;
      xml.name = "loop";
      xml.new_element("loop-id").data = i2string(instruction.loop_number);

      xmlt &location = xml.new_element("location");
      convert(instruction.location, location);
      location.name = "location";

      xml.output(std::cout, 0);
      std::cout << std::endl;
    }
    else
    {
      std::cout << "Loop " << instruction.loop_number << ":" << std::endl;
      std::cout << "  " << instruction.location << std::endl;
      std::cout << std::endl;
    }
  }
}

void show_loop_numbers(ui_message_handlert::uit ui, const goto_functionst &functions)
{
  for(const auto &entry : functions.function_map)
    show_loop_numbers(ui, entry.second.body);
}
