#include <util/string_container.h>

string_containert &string_container = get_string_container();

string_containert::string_containert() : lookup_table(193)
{
  // "" is always number 0
  get("");
}

unsigned string_containert::get(const string_ptrt &key)
{
  auto found = lookup_table.find(key);
  if(found != lookup_table.end())
    return found->second;

  unsigned no = static_cast<unsigned>(lookup_table.size());
  text_store.emplace_back(key.text, key.length);
  const std::string &stored = text_store.back();
  lookup_table.emplace(string_ptrt(stored.c_str(), key.length), no);
  number_to_text.push_back(&stored);
  return no;
}
