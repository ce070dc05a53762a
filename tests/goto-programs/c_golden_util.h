// Goldens of goto programs compiled from C: the text of one program as the
// goto-program output prints it, expressions as C, without the location
// lines (they name the fixture's temporary file) but with labels and
// target numbers; empty lines dropped. Goldens that are not about
// temporaries can leave their names out.
#ifndef QUORVEL_TESTS_GOTO_PROGRAMS_C_GOLDEN_UTIL_H
#define QUORVEL_TESTS_GOTO_PROGRAMS_C_GOLDEN_UTIL_H

#include <cctype>
#include <regex>
#include <sstream>
#include <string>

#include <ansi-c/ansi_c_language.h>
#include <goto-programs/goto_program.h>
#include <tests/language/registry_scope.h>
#include <util/namespace.h>

namespace c_golden
{
inline std::string text(const namespacet &ns, const goto_programt &program,
                        const irep_idt &function = "c::main")
{
  // Every expression prints as C, whatever the process registered before.
  std::ostringstream out;
  {
    language_registry_scopet c_only{new_ansi_c_language};
    program.output(ns, function, out);
  }

  std::istringstream in(out.str());
  std::string result, line;
  while(std::getline(in, line))
  {
    const std::string comment = "        // ";
    if(line.compare(0, comment.size(), comment) == 0 && line.size() > comment.size() &&
       std::isdigit(static_cast<unsigned char>(line[comment.size()])))
      continue;
    while(!line.empty() && line.back() == ' ')
      line.pop_back();
    if(!line.empty())
      result += line + "\n";
  }
  return result;
}

// The text with every temporary the conversion makes ("name$n") written
// <tmp>, for goldens whose subject is not the temporaries: a temporary
// more or less elsewhere renumbers them without changing what the program
// does.
inline std::string without_temporary_names(const std::string &text)
{
  static const std::regex temporary("[A-Za-z_][A-Za-z0-9_]*\\$[0-9]+");
  return std::regex_replace(text, temporary, "<tmp>");
}
} // namespace c_golden

#endif
