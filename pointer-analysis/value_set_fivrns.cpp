// The text of value_set_fivrnst.

#include <pointer-analysis/value_set_fivrns.h>

void value_set_fivrnst::output(const namespacet &ns, std::ostream &out) const
{
  for(const auto &v : values)
    output_entry(v.second, ns, out);
}

void value_set_fivrnst::output_entry(const entryt &e, const namespacet &ns,
                                     std::ostream &out) const
{
  output_objects(e, e.object_map.read(), irep_idt(), true, false, ns, out);
}
