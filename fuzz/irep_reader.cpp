// Feeds arbitrary bytes to the binary tree reader, the way the goto binary
// reader calls it: tree references, string references, numbers and plain
// strings in turn, chosen by one byte before each. The reader must fail
// only by its documented exceptions. A tree that is read and small enough
// to write in reasonable time is written again and read back, and must come
// back equal.
#include "quiet_output.h"

#include <util/irep_serialization.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <unordered_map>

namespace
{
struct costt
{
  std::uint64_t size;
  std::uint64_t work; // nodes visited when every subtree is hashed once
};

const std::uint64_t work_limit = 200000;

// Size of the tree with every shared node counted once per occurrence, and
// what writing it costs; memoised by node, so a heavily shared tree is
// measured in time linear in its distinct nodes.
costt cost_of(const irept &t, std::unordered_map<const void *, costt> &memo)
{
  const auto found = memo.find(t.node());
  if(t.node() != nullptr && found != memo.end())
    return found->second;

  costt c{1, 0};
  auto add = [&c, &memo](const irept &child) {
    const costt cc = cost_of(child, memo);
    c.size = std::min(c.size + cc.size, work_limit);
    c.work = std::min(c.work + cc.work, work_limit);
  };
  for(const auto &s : t.get_sub())
    add(s);
  for(const auto &n : t.get_named_sub())
    add(n.second);
  for(const auto &n : t.get_comments())
    add(n.second);
  c.work = std::min(c.work + c.size, work_limit);

  if(t.node() != nullptr)
    memo[t.node()] = c;
  return c;
}

void check_round_trip(const irept &tree)
{
  std::unordered_map<const void *, costt> memo;
  if(cost_of(tree, memo).work >= work_limit)
    return;

  std::ostringstream out;
  {
    irep_serializationt::ireps_containert container;
    irep_serializationt writer(container);
    writer.reference_convert(tree, out);
  }

  std::istringstream in(out.str());
  irep_serializationt::ireps_containert container;
  irep_serializationt reader(container);
  irept back;
  reader.reference_convert(in, back);

  if(!full_eq(back, tree) || in.peek() != EOF)
    __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // "irep not terminated. " would flood the fuzzer's output.
  static null_bufft null_buffer;
  std::cerr.rdbuf(&null_buffer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  irep_serializationt::ireps_containert container;
  irep_serializationt serializer(container);

  try
  {
    while(in.peek() != EOF)
    {
      switch(in.get() % 5)
      {
      case 0:
      {
        irept tree;
        serializer.reference_convert(in, tree);
        check_round_trip(tree);
        break;
      }
      case 1:
        serializer.read_string_ref(in);
        break;
      case 2:
        serializer.read_long(in);
        break;
      case 3:
        serializer.read_string(in);
        break;
      default:
      {
        irept tree;
        serializer.read_irep(in, tree);
        break;
      }
      }
    }
  }
  catch(int)
  {
  }
  catch(const char *)
  {
  }

  return 0;
}
