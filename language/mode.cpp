/*
 * Keeps the list of languages and creates language objects from it. Registration copies the id and
 * extensions out of a temporary object, so a lookup compares stored data and calls only the
 * factory of the entry it picks.
 */
#include <language/mode.h>

#include <util/invariant.h>

#include <memory>

std::list<language_entryt> languages;

void register_language(language_factoryt factory)
{
  std::unique_ptr<languaget> language(factory());

  language_entryt entry;
  entry.factory = factory;
  entry.extensions = language->extensions();
  entry.mode = language->id();

  languages.push_back(std::move(entry));
}

languaget *get_language_from_mode(const irep_idt &mode)
{
  for(const language_entryt &entry : languages)
    if(entry.mode == mode)
      return entry.factory();

  return nullptr;
}

languaget *get_language_from_filename(const std::string &filename)
{
  const std::size_t dot = filename.rfind('.');
  if(dot == std::string::npos)
    return nullptr;

  // For "a.tar.gz" the extension is "gz"; a name ending in '.' gives an empty one and finds no
  // language.
  const std::string extension = filename.substr(dot + 1);
  if(extension.empty())
    return nullptr;

  for(const language_entryt &entry : languages)
    if(entry.extensions.count(extension) != 0)
      return entry.factory();

  return nullptr;
}

languaget *get_default_language()
{
  QUORVEL_ASSERT(!languages.empty());
  return languages.front().factory();
}
