// Feeds arbitrary bytes to the goto binary reader. The reader must end in a
// result, never in a crash, a hang, a leak or an escaping exception. When a
// file reads completely, its programs are written again and read back, and
// must come back the same: instructions, kinds, trees, labels and target
// links (by position), and the symbols. Trees that would be too costly to
// write (a small file can describe a shared tree whose unshared size is
// huge) skip the round trip.
#include "quiet_output.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <vector>

#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <util/message.h>

namespace
{
const std::uint64_t work_limit = 200000;

// What writing the tree costs: hashing visits every subtree once per
// occurrence below each ancestor. Memoised by node.
std::uint64_t write_cost(const irept &t, std::unordered_map<const void *, std::uint64_t> &size_memo,
                         std::uint64_t &work)
{
  const auto found = size_memo.find(t.node());
  if(t.node() != nullptr && found != size_memo.end())
  {
    work += found->second;
    return found->second;
  }

  std::uint64_t size = 1;
  auto add = [&](const irept &child) {
    size = std::min(size + write_cost(child, size_memo, work), work_limit);
  };
  for(const auto &s : t.get_sub())
    add(s);
  for(const auto &n : t.get_named_sub())
    add(n.second);
  for(const auto &n : t.get_comments())
    add(n.second);

  work = std::min(work + size, work_limit);
  if(t.node() != nullptr)
    size_memo[t.node()] = size;
  return size;
}

bool cheap_to_write(const contextt &context, const goto_functionst &functions)
{
  std::unordered_map<const void *, std::uint64_t> memo;
  std::uint64_t work = 0;
  for(const auto &entry : context.symbols)
  {
    write_cost(entry.second.type, memo, work);
    write_cost(entry.second.value, memo, work);
    write_cost(entry.second.location, memo, work);
  }
  for(const auto &entry : functions.function_map)
    for(const auto &i : entry.second.body.instructions)
    {
      write_cost(i.code, memo, work);
      write_cost(i.location, memo, work);
      write_cost(i.guard, memo, work);
    }
  return work < work_limit;
}

// Target links of a program as instruction indices (the end is the size).
std::vector<std::vector<std::size_t>> links(const goto_programt &p)
{
  std::unordered_map<const void *, std::size_t> index;
  std::size_t n = 0;
  for(const auto &i : p.instructions)
    index[&i] = n++;

  std::vector<std::vector<std::size_t>> result;
  for(const auto &i : p.instructions)
  {
    result.emplace_back();
    for(const auto &t : i.targets)
      result.back().push_back(t == p.instructions.end() ? n : index.at(&*t));
  }
  return result;
}

void check(bool condition)
{
  if(!condition)
    __builtin_trap();
}

void check_same(const goto_programt &a, const goto_programt &b)
{
  check(a.instructions.size() == b.instructions.size());
  auto b_it = b.instructions.begin();
  for(const auto &i : a.instructions)
  {
    check(i.type == b_it->type);
    check(full_eq(i.code, b_it->code));
    check(full_eq(i.guard, b_it->guard));
    check(full_eq(i.location, b_it->location));
    check(i.function == b_it->function);
    check(i.event == b_it->event);
    check(i.labels == b_it->labels);
    check(i.target_number == b_it->target_number);
    check(i.location_number == b_it->location_number);
    ++b_it;
  }
  check(links(a) == links(b));
}

void round_trip(const contextt &context, const goto_functionst &functions)
{
  if(!cheap_to_write(context, functions))
    return;

  std::ostringstream out;
  check(!write_goto_binary(out, context, functions, 2));

  std::istringstream in(out.str());
  contextt context2;
  goto_functionst functions2;
  null_message_handlert handler;
  check(!read_bin_goto_object(in, "", context2, functions2, handler));

  check(context.symbols.size() == context2.symbols.size());
  for(const auto &entry : context.symbols)
  {
    auto found = context2.symbols.find(entry.first);
    check(found != context2.symbols.end());
    check(full_eq(found->second.type, entry.second.type));
    check(found->second.is_type == entry.second.is_type);
    check(found->second.ordering == entry.second.ordering);
  }

  for(const auto &entry : functions.function_map)
  {
    if(!entry.second.body_available)
      continue;
    auto found = functions2.function_map.find(entry.first);
    check(found != functions2.function_map.end());
    check_same(entry.second.body, found->second.body);
  }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // the tree reader's complaints would flood the fuzzer's output
  static null_bufft null_buffer;
  std::cerr.rdbuf(&null_buffer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  contextt context;
  goto_functionst functions;
  null_message_handlert handler;

  if(!read_bin_goto_object(in, "fuzz", context, functions, handler))
    round_trip(context, functions);

  return 0;
}
