/*
 * Interns texts. A lookup hashes the text and probes the slot array, then either returns the
 * number found there or stores the text under the next number. Growing rebuilds only the slot
 * array; texts and numbers stay as they are.
 */
#include <util/string_container.h>

string_containert &string_container = get_string_container();

string_containert::string_containert() : lookup_table(256, slott{0, 0})
{
  // "" is always number 0
  get("");
}

unsigned string_containert::get(const string_ptrt &key)
{
  const std::size_t full = string_ptr_hash()(key);
  const std::uint32_t hash = static_cast<std::uint32_t>(full);
  const std::size_t mask = lookup_table.size() - 1;
  std::size_t i = full & mask;
  // A free slot always exists, as the array is at most half full, so the probe ends; it leaves i
  // at the slot a new text will take.
  for(; lookup_table[i].number_plus_one != 0; i = (i + 1) & mask)
  {
    if(lookup_table[i].hash != hash)
      continue;
    const unsigned no = lookup_table[i].number_plus_one - 1;
    const std::string &text = *number_to_text[no];
    if(string_ptrt(text.data(), static_cast<unsigned>(text.size())) == key)
      return no;
  }

  const unsigned no = static_cast<unsigned>(number_to_text.size());
  text_store.emplace_back(key.text, key.length);
  number_to_text.push_back(&text_store.back());
  lookup_table[i] = slott{hash, no + 1};
  // With 256 slots the 129th text makes the array grow, as 258 > 256.
  if(2 * number_to_text.size() > lookup_table.size())
    grow();
  return no;
}

void string_containert::grow()
{
  std::vector<slott> old(2 * lookup_table.size(), slott{0, 0});
  old.swap(lookup_table);
  // The low bits of the kept hash place a slot as the full hash would: the
  // array has fewer than 2^32 slots.
  const std::size_t mask = lookup_table.size() - 1;
  for(const slott &slot : old)
  {
    if(slot.number_plus_one == 0)
      continue;
    std::size_t i = slot.hash & mask;
    // Stored texts are distinct, so finding a free slot is enough and no text is compared.
    while(lookup_table[i].number_plus_one != 0)
      i = (i + 1) & mask;
    lookup_table[i] = slot;
  }
}
