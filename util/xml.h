// An XML element held in memory (name, character data, attributes, child
// elements) and its indented text form, plus the escaping and unescaping of
// character data. There is no parser: the system writes XML, it never reads
// it.
//
// Guarantees: data and attribute values are stored as given (already escaped
// by the caller) and written byte for byte; attributes are written in name
// order; an element owns its children (copies are deep).
// Cost: output is linear in the size of the element tree; find is linear in
// the number of children.
#ifndef QUORVEL_UTIL_XML_H
#define QUORVEL_UTIL_XML_H

#include <list>
#include <map>
#include <ostream>
#include <string>

class xmlt
{
public:
  typedef std::list<xmlt> elementst;
  typedef std::map<std::string, std::string> attributest;

  std::string name;
  std::string data; // stored escaped
  attributest attributes; // values stored escaped
  elementst elements;

  // Appends an empty child called `name` and returns it.
  xmlt &new_element(const std::string &name);

  // Stores `value` under `name`. One enclosing pair of double or single
  // quotes is removed; nothing else is changed, so the caller escapes.
  void set_attribute(const std::string &name, const std::string &value);
  void set_attribute(const std::string &name, unsigned value);

  // The first child called `name`, or elements.end().
  elementst::iterator find(const std::string &name);
  elementst::const_iterator find(const std::string &name) const;

  void clear();
  void swap(xmlt &other);

  // Writes the element at `indent` blanks, its children at indent + 2.
  void output(std::ostream &out, unsigned indent = 0) const;

  static void do_indent(std::ostream &out, unsigned n);

  // Both escapes give text that well-formed XML can hold: well-formed UTF-8
  // passes unchanged, and a byte XML cannot carry (a control character other
  // than tab, line feed and carriage return, or a byte that is not part of
  // well-formed UTF-8) is written as the visible text \xHH (two upper-case
  // hexadecimal digits).
  // Character data: <, > and & as entities, tab, line feed and carriage
  // return as decimal character references.
  static std::string escape(const std::string &s);
  // Attribute values: ", &, < and > as entities; tab, line feed and carriage
  // return pass unchanged.
  static std::string escape_attribute(const std::string &s);
  // Decodes gt, lt, amp and decimal references; throws the C string
  // "XML escape code not implemented" for any other entity.
  static std::string unescape(const std::string &s);
};

#endif
