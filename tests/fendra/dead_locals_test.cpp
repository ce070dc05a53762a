// The table of dead names: lists given whole, and lists repeated from the
// pc before, read back the same.
#include <fendra/dead_locals.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
std::vector<unsigned> read(const fendra::dead_localst &dead, std::size_t function, std::size_t pc)
{
  const auto d = dead.at(function, pc);
  return std::vector<unsigned>(d.begin(), d.end());
}
}

TEST(dead_locals, repeated_lists_read_as_given)
{
  using lists = std::vector<std::vector<unsigned>>;
  // Per function its lists; `same` marks the pcs added as a repetition.
  const struct
  {
    lists per_pc;
    std::vector<bool> same;
  } functions[] = {
    {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {2}, {2}, {}}, {false, true, true, false, true, false}},
    {{}, {}},
    {{{7}, {7}}, {false, true}},
  };
  fendra::dead_localst whole, shared;
  for(const auto &f : functions)
  {
    whole.add(f.per_pc);
    shared.begin_function();
    for(std::size_t pc = 0; pc < f.per_pc.size(); pc++)
      if(f.same[pc])
        shared.add_same();
      else
        shared.add_list(f.per_pc[pc]);
  }
  for(std::size_t function = 0; function < 4; function++)
    for(std::size_t pc = 0; pc < 8; pc++)
    {
      EXPECT_EQ(read(shared, function, pc), read(whole, function, pc)) << function << " " << pc;
      const std::vector<unsigned> expected =
        function < 3 && !functions[function].per_pc.empty()
          ? functions[function].per_pc[std::min(pc, functions[function].per_pc.size() - 1)]
          : std::vector<unsigned>();
      EXPECT_EQ(read(shared, function, pc), expected) << function << " " << pc;
    }
  EXPECT_TRUE(shared.dead(0, 4, 2));
  EXPECT_FALSE(shared.dead(0, 4, 1));

  // A repetition with nothing before it in its function repeats no list.
  fendra::dead_localst first;
  first.add({{5}});
  first.begin_function();
  first.add_same();
  EXPECT_TRUE(read(first, 1, 0).empty());
  EXPECT_EQ(read(first, 0, 0), std::vector<unsigned>{5});
}
