// A small scripted language for tests of the language layer. A source file
// is a list of lines:
//   module NAME        the file provides the module NAME
//   depends A B ...    every module of the file depends on A, B, ...
//   fail               parsing fails with "syntax error"
//   typefail           type checking of the file's modules fails
//   interfacefail      the interface phase fails
// Phases are logged in test_language_log(); type checking adds one symbol per
// module (named after the module, or after the path for a file without
// modules). Expressions print as "<id>:" followed by the tree's id.
#ifndef QUORVEL_TESTS_UTIL_TEST_LANGUAGE_H
#define QUORVEL_TESTS_UTIL_TEST_LANGUAGE_H

#include <util/context.h>
#include <util/expr.h>
#include <util/language.h>
#include <util/message.h>
#include <util/type.h>

#include <istream>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> &test_language_log()
{
  static std::vector<std::string> log;
  return log;
}

// Language objects alive right now.
inline int &test_language_objects()
{
  static int count = 0;
  return count;
}

class test_languaget : public languaget
{
public:
  test_languaget(std::string _id, std::set<std::string> _extensions)
    : language_id(std::move(_id)), language_extensions(std::move(_extensions))
  {
    test_language_objects()++;
  }
  ~test_languaget() override { test_language_objects()--; }

  bool parse(std::istream &in, const std::string &_path, message_handlert &handler) override
  {
    path = _path;
    test_language_log().push_back("parse " + path);
    std::string line;
    while(std::getline(in, line))
    {
      std::istringstream words(line);
      std::string word;
      words >> word;
      if(word == "module")
      {
        words >> word;
        provided.insert(word);
      }
      else if(word == "depends")
      {
        while(words >> word)
          depends.insert(word);
      }
      else if(word == "fail")
      {
        handler.print(1, "syntax error");
        return true;
      }
      else if(word == "typefail")
        typefail = true;
      else if(word == "interfacefail")
        interfacefail = true;
    }
    return false;
  }

  void dependencies(const std::string &, std::set<std::string> &modules) override
  {
    modules.insert(depends.begin(), depends.end());
  }

  void modules_provided(std::set<std::string> &modules) override
  {
    modules.insert(provided.begin(), provided.end());
  }

  bool interfaces(contextt &, message_handlert &) override
  {
    test_language_log().push_back("interfaces " + path);
    return interfacefail;
  }

  bool typecheck(contextt &context, const std::string &module, message_handlert &) override
  {
    test_language_log().push_back("typecheck " + path + " " + module);
    if(typefail)
      return true;
    symbolt symbol;
    symbol.name = module.empty() ? path : module;
    symbol.mode = language_id;
    context.add(symbol);
    return false;
  }

  bool final(contextt &, message_handlert &) override
  {
    test_language_log().push_back("final " + language_id + " " + path);
    return false;
  }

  std::string id() const override { return language_id; }
  std::string description() const override { return "test language " + language_id; }
  std::set<std::string> extensions() const override { return language_extensions; }

  void show_parse(std::ostream &out) override { out << "parse tree of " << path << "\n"; }

  bool from_expr(const exprt &expr, std::string &code, const namespacet &) override
  {
    if(expr.id() == "throw")
      throw std::string("printing failed");
    code = language_id + ":" + expr.id_string();
    return false;
  }

  bool from_type(const typet &type, std::string &code, const namespacet &) override
  {
    code = language_id + ":" + type.id_string();
    return false;
  }

  bool to_expr(const std::string &, const std::string &, exprt &, message_handlert &,
               const namespacet &) override
  {
    return true;
  }

  languaget *new_language() override { return new test_languaget(language_id, language_extensions); }

  std::string language_id;
  std::set<std::string> language_extensions;
  std::string path;
  std::set<std::string> provided, depends;
  bool typefail = false;
  bool interfacefail = false;
};

// Two languages: T (extensions t and tt) and U (extensions t and u).
inline languaget *new_t_language()
{
  return new test_languaget("T", {"t", "tt"});
}

inline languaget *new_u_language()
{
  return new test_languaget("U", {"t", "u"});
}

// Stands in for the C language: mode "C", extensions c and i.
inline languaget *new_c_like_language()
{
  return new test_languaget("C", {"c", "i"});
}

// Records every message as "level|text"; located messages arrive with
// their location prefix.
class log_handlert : public message_handlert
{
public:
  void print(unsigned level, const std::string &text) override
  {
    lines.push_back(std::to_string(level) + "|" + text);
  }
  std::vector<std::string> lines;
};

#endif
