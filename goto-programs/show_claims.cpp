/*
 * Walks programs instruction by instruction and prints each assert as it is met, without building
 * a list first. The two forms without a counter parameter create empty counters and hand them to
 * the per-program form, which names the claims as it goes. Output goes straight to std::cout, as
 * XML or plain text depending on the ui value.
 */
#include <goto-programs/show_claims.h>

#include <iostream>

#include <language/language_util.h>
#include <util/xml.h>
#include <util/xml_irep.h>

void show_claims(const namespacet &ns, const irep_idt &identifier, ui_message_handlert::uit ui,
                 const goto_programt &goto_program, claim_counterst &counters)
{
  for(const auto &instruction : goto_program.instructions)
  {
    if(!instruction.is_assert())
      continue;

    const locationt &location = instruction.location;
    const irep_idt &comment = location.get_comment();
    const irep_idt &property = location.get_property();
    const std::string description = comment.empty() ? std::string("assertion") : comment.as_string();

    // The same call, in the same order of asserts, as in set_claims, so a name printed here
    // selects that claim there.
    const std::string name = claim_name(location, counters);
    const std::string condition = from_expr(ns, identifier, instruction.guard);

    if(ui == ui_message_handlert::UI_XML)
    {
      xmlt xml;
      xml.name = "claim";

      // Holds the same text as the name element, not a bare count.
      xml.new_element("number").data = xmlt::escape(name);
      xml.new_element("name").data = xmlt::escape(name);

      // This reference is used up before the next child is added to xml, so it does not matter
      // whether adding one moves the children.
      xmlt &xml_location = xml.new_element("location");
      convert(location, xml_location);
      xml_location.new_element("line").data = xmlt::escape(location.get_line().as_string());
      xml_location.new_element("file").data = xmlt::escape(location.get_file().as_string());
      xml_location.new_element("function").data = xmlt::escape(location.get_function().as_string());

      xml.new_element("description").data = xmlt::escape(description);
      xml.new_element("property").data = xmlt::escape(property.as_string());
      xml.new_element("expression").data = xmlt::escape(condition);

      xml.output(std::cout, 0);
      std::cout << std::endl;
    }
    else
    {
      std::cout << "Claim " << name << ":" << std::endl;
      std::cout << "  " << location << std::endl;
      std::cout << "  " << description << std::endl;
      std::cout << "  " << condition << std::endl;
      std::cout << std::endl;
    }
  }
}

void show_claims(const namespacet &ns, ui_message_handlert::uit ui, const goto_functionst &goto_functions)
{
  claim_counterst counters;

  for(const auto &entry : goto_functions.function_map)
  {
    // Skipped before any name is computed, so these asserts do not touch the counters; set_claims
    // leaves out the same functions, which keeps the names equal.
    if(entry.second.type.get_bool(QUORVEL_ID("#inlined")))
      continue;
    show_claims(ns, entry.first, ui, entry.second.body, counters);
  }
}

void show_claims(const namespacet &ns, ui_message_handlert::uit ui, const goto_programt &goto_program)
{
  claim_counterst counters;
  show_claims(ns, irep_idt(), ui, goto_program, counters);
}
