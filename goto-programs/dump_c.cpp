/*
 * Writes functions as a C-like skeleton. The overload for all functions calls the one for a single
 * function, which writes the comments, the head and the braces and hands each instruction to the
 * third overload. Names and locations that go inside comments pass through comment_text first.
 */
#include <goto-programs/dump_c.h>

#include <ansi-c/expr2c.h>
#include <util/location.h>
#include <util/symbol.h>

#include <ostream>
#include <sstream>

namespace
{
// A text from the program as it may stand inside a comment.
std::string comment_text(const std::string &text)
{
  std::string result;
  for(std::size_t i = 0; i < text.size(); i++)
  {
    result += text[i];
    if(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')
      result += ' ';
  }
  return result;
}

void ignoring(const char *kind, std::ostream &out)
{
  out << "/* ignoring " << kind << " */" << std::endl << std::endl;
}
}

std::string convert_id(const dstring &identifier)
{
  // compare looks at no more than the first three characters, so names shorter than the prefix
  // come back unchanged; c::f::x gives f::x.
  const std::string &text = identifier.as_string();
  return text.compare(0, 3, "c::") == 0 ? text.substr(3) : text;
}

void gen_indent(unsigned n, std::ostream &out)
{
  for(unsigned i = 0; i < n; i++)
    out << "  ";
}

void dump_c(const goto_functionst &functions, const namespacet &ns, std::ostream &out)
{
  for(const auto &entry : functions.function_map)
    if(entry.second.body_available && entry.first != "main")
      dump_c(entry, ns, out);
}

void dump_c(const goto_functionst::function_mapt::value_type &entry, const namespacet &ns,
            std::ostream &out)
{
  const irep_idt &name = entry.first;
  out << "/* " << comment_text(name.as_string()) << " */" << std::endl;

  const symbolt &symbol = ns.lookup(name);
  // The symbol may hold a named type, so it is followed before the test; to_code_type below needs
  // a code type.
  const typet &type = ns.follow(symbol.type);
  if(type.id() != "code")
    throw "function `" + name.as_string() + "' has no code type";
  const code_typet &code_type = to_code_type(type);

  // The location is printed into a string first because comment_text works on whole strings, and a
  // file name could hold a comment end.
  std::ostringstream location;
  location << symbol.location;
  out << "/* " << comment_text(location.str()) << " */" << std::endl << std::endl;

  out << type2c(code_type.return_type(), ns) << " " << convert_id(symbol.name);
  const code_typet::argumentst &arguments = code_type.arguments();
  // In older C, empty brackets leave the parameters unspecified, so void states that there are
  // none.
  if(arguments.empty())
    out << "(void)" << std::endl;
  else
  {
    out << "(" << std::endl;
    bool first = true;
    for(const code_typet::argumentt &argument : arguments)
    {
      if(!first)
        out << ", " << std::endl;
      first = false;
      out << "  " << type2c(argument.type(), ns) << " " << convert_id(argument.get_identifier());
    }
    out << ")" << std::endl;
  }

  out << "{" << std::endl;
  const goto_programt &body = entry.second.body;
  for(goto_programt::const_targett it = body.instructions.begin(); it != body.instructions.end();
      ++it)
    dump_c(1, body, it, ns, out);
  out << "}  /* end of " << comment_text(symbol.name.as_string()) << " */" << std::endl
      << std::endl;
}

void dump_c(unsigned indent, const goto_programt &, goto_programt::const_targett instruction,
            const namespacet &, std::ostream &out)
{
  // The switch has no default: NO_INSTRUCTION_TYPE and numbers outside the listed kinds both reach
  // the throw at the end.
  switch(instruction->type)
  {
  case SYNC:
    ignoring("SYNC", out);
    return;
  case START_THREAD:
    ignoring("START_THREAD", out);
    return;
  case END_THREAD:
    ignoring("END_THREAD", out);
    return;
  case ATOMIC_BEGIN:
    ignoring("ATOMIC_BEGIN", out);
    return;
  case ATOMIC_END:
    ignoring("ATOMIC_END", out);
    return;
  case RETURN:
    gen_indent(indent, out);
    out << "return;" << std::endl;
    return;
  case GOTO:
  case ASSUME:
  case ASSERT:
  case OTHER:
  case SKIP:
  case LOCATION:
  case END_FUNCTION:
  case ASSIGN:
  case DECL:
  case FUNCTION_CALL:
    return;
  case NO_INSTRUCTION_TYPE:
    break;
  }
  throw "unexpected goto instruction";
}
