// The source files of one run, each with the language object that parses
// it, driven through the phases of a front end: parse, the interface phase,
// type checking module by module in dependency order (a cycle is an error),
// and the final phase once per language. Every phase stops at the first
// failure and returns true. A file entry owns its language object.
// A file without a language (one whose parse failed before a language was
// chosen) is skipped by every phase.
#ifndef QUORVEL_UTIL_LANGUAGE_FILE_H
#define QUORVEL_UTIL_LANGUAGE_FILE_H

#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include <util/language.h>
#include <util/message.h>

class contextt;

class language_filet
{
public:
  typedef std::set<std::string> modulest;
  modulest modules;
  languaget *language = nullptr;
  std::string filename;

  language_filet() = default;
  // Copies the names only: a copy never shares the language object, which
  // would otherwise be deleted twice.
  language_filet(const language_filet &other) : modules(other.modules), filename(other.filename) {}
  language_filet &operator=(const language_filet &) = delete;
  ~language_filet() { delete language; }

  // The language fills `modules`.
  void get_modules();
};

class language_modulet
{
public:
  std::string name;
  bool typechecked = false;
  bool in_progress = false;
  language_filet *file = nullptr;
};

class language_filest : public messaget
{
public:
  typedef std::map<std::string, language_filet> filemapt;
  filemapt filemap;

  typedef std::map<std::string, language_modulet> modulemapt;
  modulemapt modulemap;

  bool parse();
  void show_parse(std::ostream &out);
  bool typecheck(contextt &context);
  bool final(contextt &context);
  bool interfaces(contextt &context);

  // Empties both maps, deleting every file's language object.
  void clear()
  {
    modulemap.clear();
    filemap.clear();
  }

  ~language_filest() override
  {
    modulemap.clear();
    filemap.clear();
  }

protected:
  bool typecheck_module(contextt &context, language_modulet &module);
  bool typecheck_module(contextt &context, const std::string &module);
};

#endif
