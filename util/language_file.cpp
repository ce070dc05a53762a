/*
 * Drives the front-end phases over `filemap`, which is walked in file name order. Parsing fills
 * the `modules` set of an entry, and typecheck turns those sets into `modulemap`, so parse has to
 * come first. The module entries point back into `filemap`, so the file entries must stay in place
 * while they are in use. typecheck runs the interface phase itself, then the files without
 * modules, then the modules, where typecheck_module recurses through dependencies.
 */
#include <util/language_file.h>

#include <util/invariant.h>

#include <fstream>

void language_filet::get_modules()
{
  if(language != nullptr)
    language->modules_provided(modules);
}

namespace
{
// print tolerates a missing handler, but the language calls take a reference, so the pointer is
// checked before it is dereferenced.
message_handlert &handler_of(const messaget &m)
{
  message_handlert *h = m.get_message_handler();
  QUORVEL_ASSERT_MSG(h != nullptr, "language files need a message handler");
  return *h;
}
}

bool language_filest::parse()
{
  for(auto &entry : filemap)
  {
    if(entry.second.language == nullptr)
      continue;

    // The map key is the path that is opened; the entry's `filename` is not read here.
    std::ifstream infile(entry.first);
    if(!infile)
    {
      print(1, "Failed to open " + entry.first);
      return true;
    }

    languaget &language = *entry.second.language;
    if(language.parse(infile, entry.first, handler_of(*this)))
    {
      print(1, "Parsing of " + entry.first + " failed");
      return true;
    }

    entry.second.get_modules();
  }

  return false;
}

void language_filest::show_parse(std::ostream &out)
{
  for(auto &entry : filemap)
    if(entry.second.language != nullptr)
      entry.second.language->show_parse(out);
}

bool language_filest::interfaces(contextt &context)
{
  for(auto &entry : filemap)
  {
    if(entry.second.language == nullptr)
      continue;
    if(entry.second.language->interfaces(context, handler_of(*this)))
      return true;
  }
  return false;
}

bool language_filest::typecheck(contextt &context)
{
  if(interfaces(context))
    return true;

  for(auto &entry : filemap)
  {
    if(entry.second.language == nullptr)
      continue;
    for(const std::string &name : entry.second.modules)
    {
      // The first file in name order provides a module that two provide.
      if(modulemap.find(name) == modulemap.end())
      {
        language_modulet &module = modulemap[name];
        module.name = name;
        module.file = &entry.second;
      }
    }
  }

  for(auto &entry : filemap)
  {
    // A file that lists no modules is checked as a whole, under an empty module name, before the
    // named modules.
    if(entry.second.language == nullptr || !entry.second.modules.empty())
      continue;
    if(entry.second.language->typecheck(context, "", handler_of(*this)))
      return true;
  }

  for(auto &entry : modulemap)
    if(typecheck_module(context, entry.second))
      return true;

  return false;
}

bool language_filest::typecheck_module(contextt &context, const std::string &module)
{
  modulemapt::iterator it = modulemap.find(module);

  if(it == modulemap.end())
  {
    print(1, "found no file that provides module " + module);
    return true;
  }

  return typecheck_module(context, it->second);
}

// Depth-first: dependencies are checked before the module itself. If a needs b and b needs a, a
// and b are marked in turn, a is then met while in progress, and the failure unwinds through both.
bool language_filest::typecheck_module(contextt &context, language_modulet &module)
{
  if(module.typechecked)
    return false;

  if(module.in_progress)
  {
    print(1, "circular dependency in " + module.name);
    return true;
  }

  // Set before the dependencies are visited, so that a path leading back here is noticed, and
  // cleared on both ways out below.
  module.in_progress = true;

  languaget &language = *module.file->language;

  std::set<std::string> dependency_set;
  language.dependencies(module.name, dependency_set);

  for(const std::string &dependency : dependency_set)
  {
    if(typecheck_module(context, dependency))
    {
      module.in_progress = false;
      return true;
    }
  }

  print(6, "Type-checking " + module.name);

  const bool failed = language.typecheck(context, module.name, handler_of(*this));
  if(!failed)
    module.typechecked = true;
  module.in_progress = false;

  return failed;
}

bool language_filest::final(contextt &context)
{
  std::set<std::string> languages;

  for(auto &entry : filemap)
  {
    if(entry.second.language == nullptr)
      continue;
    // insert reports whether the id is new, so the first file of a language stands for the later
    // ones.
    if(languages.insert(entry.second.language->id()).second)
      if(entry.second.language->final(context, handler_of(*this)))
        return true;
  }

  return false;
}
