// Variables found by the slot an earlier frame held them at: the slot is
// only a first guess, so a frame laid out otherwise (a variable more or
// less before it, a slot past its end) still gives the variable of that
// name, from the frame evaluation would take it from; a declaration adds
// its variable in order when the frame lacks it. Globals are found the same
// way by their chunk and their position in it.
#include <fendra/machine_code.h>
#include <fendra/state.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using fendra::framet;
using fendra::statet;
using fendra::valuet;

framet frame_of(std::size_t function, const std::vector<std::pair<irep_idt, long>> &locals)
{
  framet f;
  f.function = function;
  for(const auto &[name, value] : locals)
    f.locals[name] = valuet(mp_integer(value));
  return f;
}
}

TEST(frame_slots, a_variable_is_found_whatever_slot_is_remembered)
{
  // Named first, so numbered below the others: it goes before them.
  const irep_idt first("slot_first");
  const irep_idt a("slot_a"), b("slot_b"), c("slot_c"), missing("slot_missing");
  fendra::localst locals;
  locals[a] = valuet(mp_integer(1));
  locals[b] = valuet(mp_integer(2));
  locals[c] = valuet(mp_integer(3));
  const std::uint32_t where_b = 1, where_c = 2;
  ASSERT_EQ(&locals.begin()[where_b].second, &locals.at(b));
  ASSERT_EQ(&locals.begin()[where_c].second, &locals.at(c));
  for(std::uint32_t slot : {0u, 1u, 2u, 7u, UINT32_MAX})
  {
    SCOPED_TRACE("slot " + std::to_string(slot));
    std::uint32_t remembered = slot;
    auto it = locals.find(b, remembered);
    ASSERT_TRUE(it != locals.end());
    EXPECT_EQ(it->second.get_word(), 2);
    EXPECT_EQ(remembered, where_b);
    // At its own slot the quick look finds it; anywhere else it does not.
    EXPECT_EQ(locals.at_slot(b, slot) != nullptr, slot == where_b);
    std::uint32_t none = slot;
    EXPECT_TRUE(locals.find(missing, none) == locals.end());
    EXPECT_EQ(none, slot);
    EXPECT_EQ(locals.at_slot(missing, slot), nullptr);
  }
  // A variable removed or added before it moves it: the stale slot is
  // passed over and set anew.
  for(const bool add : {false, true})
  {
    fendra::localst changed = locals;
    if(add)
      changed[first] = valuet(mp_integer(0));
    else
      changed.erase(a);
    std::uint32_t remembered = where_c;
    for(int twice = 0; twice < 2; twice++)
    {
      auto it = changed.find(c, remembered);
      ASSERT_TRUE(it != changed.end());
      EXPECT_EQ(it->second.get_word(), 3);
      EXPECT_EQ(changed.at_slot(c, remembered), &it->second);
    }
  }
}

TEST(frame_slots, the_topmost_holder_frame_gives_the_variable_whatever_slot_is_remembered)
{
  // Named in this order, so numbered and laid out in it.
  const irep_idt early("slot_early"), x("slot_x"), y("slot_y");
  // Function 0 is the entry (only ever at the bottom), function 1 a
  // recursive one; both hold variables that instructions of function 1 read.
  fendra::programt::holderst entry_holders{{0}, true};
  fendra::programt::holderst own_holders{{1}, false};
  struct casest
  {
    std::string what;
    std::vector<framet> frames;
    const fendra::programt::holderst *holders;
    std::size_t own;
    irep_idt name;
    long expected; // -1: no frame has it
    std::size_t frame;
  };
  const std::vector<casest> cases = {
    {"in the bottom frame",
     {frame_of(0, {{x, 10}}), frame_of(1, {{y, 20}})}, &entry_holders, SIZE_MAX, x, 10, 0},
    {"in the bottom frame, after a variable more",
     {frame_of(0, {{early, 5}, {x, 11}}), frame_of(1, {{y, 21}})}, &entry_holders, SIZE_MAX,
     x, 11, 0},
    {"in the top frame",
     {frame_of(0, {{x, 12}}), frame_of(1, {{y, 22}}), frame_of(1, {{early, 6}, {y, 23}})},
     &own_holders, 1, y, 23, 2},
    {"below a top frame that lacks it",
     {frame_of(0, {{x, 13}}), frame_of(1, {{early, 7}, {y, 24}}), frame_of(1, {{early, 8}})},
     &own_holders, 1, y, 24, 1},
    {"in no frame", {frame_of(0, {{early, 9}}), frame_of(1, {{early, 9}})}, &entry_holders,
     SIZE_MAX, x, -1, 0},
  };
  // One remembered slot for every case in turn, as one instruction reads
  // its variable in states laid out differently.
  for(const irep_idt &name : {x, y})
  {
    std::uint32_t slot = 0;
    for(int round = 0; round < 2; round++)
      for(const auto &c : cases)
      {
        if(c.name != name)
          continue;
        SCOPED_TRACE(c.what);
        statet s;
        for(const framet &f : c.frames)
          s.push(f);
        std::size_t frame = SIZE_MAX;
        const valuet *v = fendra::topmost_local(s, c.name, *c.holders, c.own, slot, &frame);
        if(c.expected < 0)
        {
          EXPECT_EQ(v, nullptr);
          continue;
        }
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->get_word(), c.expected);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(v, &s.frame(frame).locals.at(c.name));
      }
  }
}

TEST(frame_slots, a_declaration_writes_its_variable_whatever_slot_is_remembered)
{
  // Named in this order, so numbered and laid out in it.
  const irep_idt p("decl_slot_p"), q("decl_slot_q"), r("decl_slot_r");
  struct casest
  {
    std::string what;
    std::vector<irep_idt> before; // the frame's variables, each holding 1
    std::uint32_t slot;
  };
  const std::vector<casest> cases = {
    {"there, at its slot", {p, q, r}, 1},
    {"there, at another slot", {p, q, r}, 2},
    {"there, slot past the end", {p, q}, 9},
    {"missing, slot of another", {p, r}, 1},
    {"missing, slot of another, at the end", {p, r}, 0},
    {"missing from an empty frame", {}, 0},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    fendra::localst locals;
    for(const irep_idt &n : c.before)
      locals[n] = valuet(mp_integer(1));
    // Copied, as a frame is before a step changes it.
    fendra::localst copy = locals;
    std::uint32_t slot = c.slot;
    copy.at_or_add(q, slot) = valuet(mp_integer(7));
    // Every other variable kept, q holding 7 and found at the slot set.
    std::vector<irep_idt> names;
    for(const auto &[name, value] : copy)
    {
      names.push_back(name);
      EXPECT_EQ(value.get_word(), name == q ? 7 : 1);
    }
    std::vector<irep_idt> expected = c.before;
    if(std::find(expected.begin(), expected.end(), q) == expected.end())
      expected.push_back(q);
    std::sort(expected.begin(), expected.end(),
              [](const irep_idt &a, const irep_idt &b) { return a.get_no() < b.get_no(); });
    EXPECT_EQ(names, expected);
    EXPECT_EQ(copy.at_slot(q, slot), &copy.at(q));
    // The original is untouched.
    EXPECT_EQ(locals.count(q), std::count(c.before.begin(), c.before.end(), q));
  }
}

TEST(frame_slots, a_global_is_found_whatever_slot_is_remembered)
{
  // Named first, so numbered below the others: added late, it goes before
  // them.
  const irep_idt early("gslot_early");
  const irep_idt g1("gslot_1"), g2("gslot_2"), g3("gslot_3");
  const irep_idt missing("gslot_missing");
  statet s;
  s.lay_out_globals({g1, g2, g3});
  s.global_w(g1) = valuet(mp_integer(1));
  s.global_w(g2) = valuet(mp_integer(2));
  s.global_w(g3) = valuet(mp_integer(3));
  // The right slot, another global's, one past the end, one of a chunk
  // that does not exist, and a global added since, out of the layout.
  using slott = statet::global_slott;
  const slott right = [&] {
    slott found;
    EXPECT_EQ(s.find_global(g2, found), s.find_global(g2));
    return found;
  }();
  for(const slott start : {right, slott{right.chunk, right.index + 1}, slott{right.chunk, 99},
                           slott{UINT32_MAX, 0}, slott{7, 1}, slott{}})
  {
    SCOPED_TRACE("slot " + std::to_string(start.chunk) + "/" + std::to_string(start.index));
    slott slot = start;
    const valuet *v = s.find_global(g2, slot);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->get_word(), 2);
    EXPECT_EQ(slot.chunk, right.chunk);
    EXPECT_EQ(slot.index, right.index);
    slott none = start;
    EXPECT_EQ(s.find_global(missing, none), nullptr);
    // A write through a slot changes the copy alone, and that global alone.
    statet copy = s;
    slott w = start;
    valuet *to = copy.find_global_w(g2, w);
    ASSERT_NE(to, nullptr);
    *to = valuet(mp_integer(20));
    EXPECT_EQ(copy.find_global(g2)->get_word(), 20);
    EXPECT_EQ(copy.find_global(g1)->get_word(), 1);
    EXPECT_EQ(copy.find_global(g3)->get_word(), 3);
    EXPECT_EQ(s.find_global(g2)->get_word(), 2);
    slott w_missing = start;
    EXPECT_EQ(copy.find_global_w(missing, w_missing), nullptr);
  }
  // A global added before the others moves them: a stale slot still finds
  // each by its name, and is set anew.
  slott stale = right;
  s.global_w(early) = valuet(mp_integer(9));
  EXPECT_EQ(s.find_global(g2, stale)->get_word(), 2);
  EXPECT_EQ(stale.index, right.index + 1);
  slott early_slot;
  EXPECT_EQ(s.find_global(early, early_slot)->get_word(), 9);
  EXPECT_EQ(s.find_global(early, early_slot), s.find_global(early));
}
