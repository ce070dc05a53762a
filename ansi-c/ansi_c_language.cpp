#include <ansi-c/ansi_c_language.h>

#include <ostream>

#include <util/message.h>
#include <util/symbol.h>

#include <ansi-c/ansi_c_declaration.h>
#include <ansi-c/expr2c.h>

namespace
{
bool not_available(message_handlert &message_handler)
{
  messaget message(message_handler);
  message.print(1, "C front end not available yet");
  return true;
}
}

bool ansi_c_languaget::preprocess(std::istream &, const std::string &, std::ostream &,
                                  message_handlert &message_handler)
{
  return not_available(message_handler);
}

bool ansi_c_languaget::parse(std::istream &, const std::string &path,
                             message_handlert &message_handler)
{
  parse_path = path;
  return not_available(message_handler);
}

bool ansi_c_languaget::final(contextt &, message_handlert &message_handler)
{
  return not_available(message_handler);
}

bool ansi_c_languaget::typecheck(contextt &, const std::string &,
                                 message_handlert &message_handler)
{
  return not_available(message_handler);
}

bool ansi_c_languaget::merge_context(contextt &, contextt &, message_handlert &message_handler,
                                     const std::string &, replace_symbolt &) const
{
  return not_available(message_handler);
}

bool ansi_c_languaget::to_expr(const std::string &, const std::string &, exprt &,
                               message_handlert &message_handler, const namespacet &)
{
  return not_available(message_handler);
}

void ansi_c_languaget::modules_provided(std::set<std::string> &modules)
{
  modules.insert(translation_unit(parse_path));
}

std::set<std::string> ansi_c_languaget::extensions() const
{
  return {"c", "i"};
}

void ansi_c_languaget::show_parse(std::ostream &out)
{
  for(const exprt &declaration : parse_tree.declarations)
  {
    symbolt symbol;
    to_ansi_c_declaration(declaration).to_symbol(symbol);
    out << symbol;
  }
}

bool ansi_c_languaget::from_expr(const exprt &expr, std::string &code, const namespacet &ns)
{
  code = expr2c(expr, ns);
  return false;
}

bool ansi_c_languaget::from_type(const typet &type, std::string &code, const namespacet &ns)
{
  code = type2c(type, ns);
  return false;
}

languaget *ansi_c_languaget::new_language()
{
  return new_ansi_c_language();
}

languaget *new_ansi_c_language()
{
  return new ansi_c_languaget;
}

std::string translation_unit(const std::string &path)
{
  std::string result = path;

  const std::string::size_type slash = result.find_last_of("/\\");
  if(slash != std::string::npos)
    result.erase(0, slash + 1);

  const std::string::size_type dot = result.rfind('.');
  if(dot != std::string::npos)
    result.erase(dot);

  return result;
}
