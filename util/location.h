// locationt: a source location, a view of irept whose named children are its
// attributes ("file", "line", "column", "function", and others such as
// "comment" and "property"). A nil location stands for no location.
#ifndef QUORVEL_UTIL_LOCATION_H
#define QUORVEL_UTIL_LOCATION_H

#include <iosfwd>
#include <string>

#include <util/irep.h>

class locationt : public irept
{
public:
  locationt() {}

  const irep_idt &get_file() const { return get(QUORVEL_ID("file")); }
  const irep_idt &get_line() const { return get(QUORVEL_ID("line")); }
  const irep_idt &get_column() const { return get(QUORVEL_ID("column")); }
  const irep_idt &get_function() const { return get(QUORVEL_ID("function")); }
  const irep_idt &get_comment() const { return get(QUORVEL_ID("comment")); }
  const irep_idt &get_property() const { return get(QUORVEL_ID("property")); }

  void set_file(const irep_idt &file) { set(QUORVEL_ID("file"), file); }
  void set_line(const irep_idt &line) { set(QUORVEL_ID("line"), line); }
  void set_line(unsigned line) { set(QUORVEL_ID("line"), static_cast<long>(line)); }
  void set_column(const irep_idt &column) { set(QUORVEL_ID("column"), column); }
  void set_column(unsigned column) { set(QUORVEL_ID("column"), static_cast<long>(column)); }
  void set_function(const irep_idt &function) { set(QUORVEL_ID("function"), function); }
  void set_comment(const irep_idt &comment) { set(QUORVEL_ID("comment"), comment); }
  void set_property(const irep_idt &property) { set(QUORVEL_ID("property"), property); }

  // "file F line L column C function G", each part only when not empty.
  std::string as_string() const;
};

// Writes as_string(), nothing for a nil location.
std::ostream &operator<<(std::ostream &out, const locationt &location);

#endif
