/*
 * Numbers each function's claims from 1: the counter is raised before use, giving f.1, then f.2.
 */
#include <goto-programs/claim_name.h>

std::string claim_name(const locationt &location, claim_counterst &counters)
{
  const irep_idt &function = location.get_function();
  const std::string number = std::to_string(++counters[function]);

  if(function.empty())
    return number;
  return function.as_string() + "." + number;
}
