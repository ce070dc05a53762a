// State keys with large aggregates and deep stacks, which a key writes as
// parts of their own (numbered once, shared between states): states are
// equal exactly when their values are, however the aggregates or frames were
// built or copied, and the choices inside them keep their identity.
#include <fendra/state.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using fendra::arrayt;
using fendra::statet;
using fendra::structt;
using fendra::valuet;

class tablet : public fendra::key_tablet
{
public:
  std::uint32_t intern(std::string_view bytes) override
  {
    return numbers.emplace(std::string(bytes), static_cast<std::uint32_t>(numbers.size() + 1))
      .first->second;
  }

private:
  std::map<std::string, std::uint32_t> numbers;
};

const irep_idt x_name("x"), array_name("arr");

std::string key_of(const statet &s, fendra::key_tablet &table)
{
  return s.key(irep_idt(), fendra::dead_localst(), table);
}

// An array of 12 elements 0, 10, 20, ..., with element `at` set to `v`.
valuet array_with(std::size_t at, const valuet &v)
{
  auto a = std::make_shared<arrayt>();
  a->fill = valuet(mp_integer(0));
  for(long i = 0; i < 12; i++)
    a->elements.emplace(mp_integer(i), valuet(mp_integer(10 * i)));
  a->elements[mp_integer(static_cast<long>(at))] = v;
  return valuet(std::shared_ptr<const arrayt>(std::move(a)));
}

valuet changed(const valuet &array, long at, long v)
{
  auto a = std::make_shared<arrayt>(array.get_array());
  a->elements[mp_integer(at)] = valuet(mp_integer(v));
  return valuet(std::shared_ptr<const arrayt>(std::move(a)));
}

statet state_with(const valuet &array)
{
  statet s;
  s.lay_out_globals({x_name, array_name});
  s.global_w(x_name) = valuet(mp_integer(1));
  s.global_w(array_name) = array;
  return s;
}

TEST(state_keys, large_arrays_key_by_their_contents)
{
  tablet table;
  const statet a = state_with(array_with(3, valuet(mp_integer(7))));
  const std::string key_a = key_of(a, table);
  // Built apart with the same contents; then with one element more.
  EXPECT_EQ(key_of(state_with(array_with(3, valuet(mp_integer(7)))), table), key_a);
  EXPECT_NE(key_of(state_with(array_with(3, valuet(mp_integer(8)))), table), key_a);
  EXPECT_NE(key_of(state_with(array_with(11, valuet(mp_integer(7)))), table), key_a);

  // A fork that changes an element of the shared array gets another key;
  // the original keeps its own, and a fork that changes it back matches.
  statet fork = a;
  fork.global_w(array_name) = changed(a.find_global(array_name)[0], 5, 99);
  const std::string key_fork = key_of(fork, table);
  EXPECT_NE(key_fork, key_a);
  EXPECT_EQ(key_of(a, table), key_a);
  fork.global_w(array_name) = changed(fork.find_global(array_name)[0], 5, 50);
  EXPECT_EQ(key_of(fork, table), key_a);

  // Another table numbers everything afresh: equal states, equal keys.
  tablet other;
  EXPECT_EQ(key_of(a, other), key_of(state_with(array_with(3, valuet(mp_integer(7)))), other));
}

TEST(state_keys, large_structs_key_by_their_members)
{
  tablet table;
  auto make = [](long last) {
    auto s = std::make_shared<structt>();
    for(long i = 0; i < 9; i++)
      s->members.push_back(valuet(mp_integer(i == 8 ? last : i)));
    return valuet(std::shared_ptr<const structt>(std::move(s)));
  };
  const std::string key = key_of(state_with(make(8)), table);
  EXPECT_EQ(key_of(state_with(make(8)), table), key);
  EXPECT_NE(key_of(state_with(make(9)), table), key);
}

const fendra::choicet coin = [] {
  fendra::choicet c;
  c.lower = mp_integer(0);
  c.upper = mp_integer(1);
  return c;
}();

// `state(same, first_first)` puts one choice in two places, or two
// different ones; `first_first` draws them in the other order. The keys
// tell one choice from two, whatever numbers the choices were drawn with.
void expect_choices_keep_their_identity(const std::function<statet(bool, bool)> &state)
{
  tablet table;
  const std::string same = key_of(state(true, true), table);
  const std::string different = key_of(state(false, true), table);
  EXPECT_NE(same, different);
  EXPECT_EQ(key_of(state(true, false), table), same);
  EXPECT_EQ(key_of(state(false, false), table), different);
}

TEST(state_keys, choices_inside_a_large_array_keep_their_identity)
{
  // x and the array's element 3.
  expect_choices_keep_their_identity([](bool same, bool x_first) {
    statet s;
    s.lay_out_globals({x_name, array_name});
    const valuet first = s.draw(coin), second = s.draw(coin);
    const valuet in_x = x_first ? first : second;
    s.global_w(x_name) = in_x;
    s.global_w(array_name) = array_with(3, same ? in_x : (x_first ? second : first));
    return s;
  });
}

const irep_idt v_name("v");

// A stack of frames deep enough for a key to number some in blocks, frame
// i with the local v = i, except v = `bottom` in frame 0 and v = `top` in
// the top frame.
constexpr long depth = 20;

statet stack_of(const valuet &bottom, const valuet &top)
{
  statet s;
  for(long i = 0; i < depth; i++)
  {
    fendra::framet f;
    f.pc = static_cast<std::size_t>(i);
    f.locals.emplace(v_name, i == 0 ? bottom : i == depth - 1 ? top : valuet(mp_integer(i)));
    s.push(std::move(f));
  }
  return s;
}

TEST(state_keys, deep_stacks_key_by_every_frame)
{
  const valuet zero(mp_integer(0)), one(mp_integer(1)), five(mp_integer(5));
  tablet table;
  const statet a = stack_of(zero, five);
  const std::string key_a = key_of(a, table);
  EXPECT_EQ(key_of(stack_of(zero, five), table), key_a);
  EXPECT_NE(key_of(stack_of(one, five), table), key_a);
  EXPECT_NE(key_of(stack_of(zero, one), table), key_a);
  statet shorter = a;
  shorter.pop();
  EXPECT_NE(key_of(shorter, table), key_a);

  // A fork that changes one frame still shares the others with `a`: its
  // key follows its own frames, a's stays; changed back, the keys agree.
  for(std::size_t changed : {std::size_t(0), std::size_t(7), std::size_t(12)})
  {
    statet fork = a;
    fork.frame_w(changed).locals[v_name] = valuet(mp_integer(99));
    const std::string key_fork = key_of(fork, table);
    EXPECT_NE(key_fork, key_a) << changed;
    statet apart = stack_of(zero, five);
    apart.frame_w(changed).locals[v_name] = valuet(mp_integer(99));
    EXPECT_EQ(key_of(apart, table), key_fork) << changed;
    EXPECT_EQ(key_of(a, table), key_a) << changed;
    fork.frame_w(changed).locals[v_name] = a.frame(changed).locals.at(v_name);
    EXPECT_EQ(key_of(fork, table), key_a) << changed;
  }
}

TEST(state_keys, choices_in_different_frames_keep_their_identity)
{
  // The bottom and the top frame.
  auto state = [](bool same, bool bottom_first) {
    statet draws;
    const valuet first = draws.draw(coin), second = draws.draw(coin);
    const valuet bottom = bottom_first ? first : second;
    statet s = stack_of(bottom, same ? bottom : (bottom_first ? second : first));
    s.next_choice = draws.next_choice;
    return s;
  };
  expect_choices_keep_their_identity(state);
  tablet table;

  // A value written over the choice in the top frame changes the key;
  // deciding the choice then gives the key of the values alone.
  statet s = state(true, true);
  const std::string before = key_of(s, table);
  s.frame_w(depth - 1).locals[v_name] = valuet(mp_integer(1));
  EXPECT_NE(key_of(s, table), before);
  s.decide(s.frame(0).locals.at(v_name).lazy_id(), valuet(mp_integer(1)));
  EXPECT_EQ(key_of(s, table), key_of(stack_of(valuet(mp_integer(1)), valuet(mp_integer(1))), table));
}

// A stack of `depth` frames, frame i with the local v = i unless `values`
// gives it another.
statet stack_with(const std::map<long, valuet> &values)
{
  statet s;
  for(long i = 0; i < depth; i++)
  {
    fendra::framet f;
    f.pc = static_cast<std::size_t>(i);
    auto v = values.find(i);
    f.locals.emplace(v_name, v != values.end() ? v->second : valuet(mp_integer(i)));
    s.push(std::move(f));
  }
  return s;
}

// Choices in frames of different blocks below the top frames keep their
// identity, and a state keyed once keys by its frames as they are after a
// change below the top, a pop or a push: the same as a state built afresh.
// Past the first few choices a key numbers, and past those it looks up in
// order: the last two of many keep their identity.
TEST(state_keys, choices_after_many_others_keep_their_identity)
{
  expect_choices_keep_their_identity([](bool same, bool in_order) {
    constexpr int many = 20;
    statet s;
    std::vector<valuet> drawn;
    for(int i = 0; i < many + 2; i++)
      drawn.push_back(s.draw(coin));
    fendra::framet f;
    for(int i = 0; i < many; i++)
      f.locals.emplace(irep_idt("w" + std::to_string(i)), drawn[in_order ? i : many - 1 - i]);
    const valuet &x = drawn[in_order ? many : many + 1], &y = drawn[in_order ? many + 1 : many];
    f.locals.emplace(irep_idt("x"), x);
    f.locals.emplace(irep_idt("y"), same ? x : y);
    s.push(std::move(f));
    return s;
  });
  // The last one again one of the first few: which one counts.
  auto again = [](int which) {
    statet s;
    fendra::framet f;
    std::vector<valuet> drawn;
    for(int i = 0; i < 20; i++)
    {
      drawn.push_back(s.draw(coin));
      f.locals.emplace(irep_idt("w" + std::to_string(i)), drawn.back());
    }
    f.locals.emplace(irep_idt("x"), drawn[static_cast<std::size_t>(which)]);
    s.push(std::move(f));
    return s;
  };
  tablet table;
  EXPECT_NE(key_of(again(3), table), key_of(again(5), table));
  EXPECT_EQ(key_of(again(3), table), key_of(again(3), table));
}

TEST(state_keys, choices_in_blocks_of_the_stack_keep_their_identity)
{
  // Frames 2 and 13: the first two blocks of eight.
  auto state = [](bool same, bool low_first) {
    statet draws;
    const valuet first = draws.draw(coin), second = draws.draw(coin);
    const valuet low = low_first ? first : second;
    statet s = stack_with({{2, low}, {13, same ? low : (low_first ? second : first)}});
    s.next_choice = draws.next_choice;
    return s;
  };
  expect_choices_keep_their_identity(state);

  tablet table;
  const valuet one(mp_integer(1));
  statet s = state(true, true);
  const std::string before = key_of(s, table);
  const std::uint32_t id = s.frame(2).locals.at(v_name).lazy_id();
  statet fork = s;
  fork.decide(id, one);
  EXPECT_EQ(key_of(fork, table), key_of(stack_with({{2, one}, {13, one}}), table));
  EXPECT_EQ(key_of(s, table), before);

  // The choice stays in frame 13 only; frame 2 is written over.
  statet other = s;
  other.frame_w(2).locals[v_name] = valuet(mp_integer(7));
  const std::string only_13 = key_of(other, table);
  EXPECT_NE(only_13, before);
  statet apart;
  const valuet fresh = apart.draw(coin);
  EXPECT_EQ(only_13, key_of(stack_with({{2, valuet(mp_integer(7))}, {13, fresh}}), table));

  // Popped down into the second block and pushed back up with other frames.
  for(long i = depth; i > 10; i--)
    s.pop();
  for(long i = 10; i < depth; i++)
  {
    fendra::framet f;
    f.pc = static_cast<std::size_t>(i);
    f.locals.emplace(v_name, i == 13 ? one : valuet(mp_integer(i)));
    s.push(std::move(f));
  }
  statet expected = stack_with({{2, s.frame(2).locals.at(v_name)}, {13, one}});
  expected.next_choice = s.next_choice;
  EXPECT_EQ(key_of(s, table), key_of(expected, table));
  EXPECT_NE(key_of(s, table), key_of(stack_with({{13, one}}), table));
}

// Scalars are written in their shortest forms: values of every size and
// kind still key apart, and alike when built again.
TEST(state_keys, scalars_of_every_size_key_apart)
{
  const mp_integer two_61 = power(mp_integer(2), mp_integer(61));
  const mp_integer two_64 = power(mp_integer(2), mp_integer(64));
  fendra::choicet bounded = coin, above, fraction, flag;
  flag.kind = fendra::choicet::kindt::boolean;
  bounded.ranges = {{mp_integer(0), mp_integer(0)}, {mp_integer(1), mp_integer(1)}};
  above.lower = mp_integer(1);
  above.upper.reset();
  fraction.kind = fendra::choicet::kindt::rational;
  fraction.lower.reset();
  fraction.upper.reset();
  fraction.rupper = rationalt(mp_integer(1)) / rationalt(mp_integer(2));
  fendra::objreft at_x, byte_of_x;
  at_x.root = fendra::objreft::roott::global;
  at_x.name = x_name;
  byte_of_x = at_x;
  byte_of_x.in_bytes = true;
  const std::vector<valuet> values{
    valuet(false), valuet(true), valuet(mp_integer(0)), valuet(mp_integer(1)),
    valuet(mp_integer(-1)), valuet(mp_integer(31)), valuet(mp_integer(-32)),
    valuet(mp_integer(64)), valuet(mp_integer(119)), valuet(mp_integer(120)),
    valuet(mp_integer(-120)), valuet(mp_integer(-121)), valuet(mp_integer(9)),
    valuet(two_61 - 1), valuet(two_61), valuet(-two_61),
    valuet(-two_61 + 1), valuet(two_64), valuet(-two_64), valuet(two_64 * two_64 + 1),
    valuet(LLONG_MAX), valuet(LLONG_MIN), valuet(two_64 / 2), valuet(-two_64 / 2 - 1),
    valuet(rationalt(mp_integer(1)) / rationalt(mp_integer(3))), valuet(rationalt(mp_integer(3))),
    valuet(rationalt(two_64) / rationalt(mp_integer(7))), valuet(at_x), valuet(byte_of_x),
    valuet(fendra::lazyt{0, std::make_shared<const fendra::choicet>(coin)}),
    valuet(fendra::lazyt{0, std::make_shared<const fendra::choicet>(bounded)}),
    valuet(fendra::lazyt{0, std::make_shared<const fendra::choicet>(above)}),
    valuet(fendra::lazyt{0, std::make_shared<const fendra::choicet>(fraction)}),
    valuet(fendra::lazyt{0, std::make_shared<const fendra::choicet>(flag)})};
  tablet table;
  std::map<std::string, std::size_t> keys;
  for(std::size_t i = 0; i < values.size(); i++)
  {
    statet s;
    s.global_w(x_name) = values[i];
    const auto added = keys.emplace(key_of(s, table), i);
    EXPECT_TRUE(added.second) << "value " << i << " keys like value " << added.first->second;
    statet again;
    again.global_w(x_name) = valuet(values[i]);
    EXPECT_EQ(key_of(again, table), added.first->first) << "value " << i;
    if(values[i].is_integer())
    {
      // The same number by way of a big one keys the same.
      statet made;
      made.global_w(x_name) = valuet((values[i].get_integer() + two_64) - two_64);
      EXPECT_EQ(key_of(made, table), added.first->first) << "value " << i;
    }
  }
}

// A key of what a call reaches: of the frames below the call's, only the
// topmost variable of each imported name, in the order of the list, and a
// missing or dead one alike; lists of other numbers never share a key.
TEST(state_keys, imports_below_a_call_key_by_place_and_list)
{
  const irep_idt a_name("a"), b_name("b");
  const std::vector<irep_idt> imports{a_name, b_name};
  // Frame 0 holds a and b, frame 1 only a (so its a hides frame 0's), and
  // frame 2 is the call's.
  auto state = [&](long a0, long b0, std::optional<long> a1, long local) {
    statet s;
    fendra::framet f0, f1, f2;
    f0.locals.emplace(a_name, valuet(mp_integer(a0)));
    f0.locals.emplace(b_name, valuet(mp_integer(b0)));
    if(a1)
      f1.locals.emplace(a_name, valuet(mp_integer(*a1)));
    f2.locals.emplace(v_name, valuet(mp_integer(local)));
    s.push(std::move(f0));
    s.push(std::move(f1));
    s.push(std::move(f2));
    return s;
  };
  tablet table;
  auto view_key = [&](const statet &s, std::uint32_t list, irep_idt dead = irep_idt()) {
    statet::viewt view;
    view.base = 2;
    view.imports = &imports;
    view.imports_number = list;
    // Every frame is at pc 0 of function 0.
    fendra::dead_localst dead_at;
    dead_at.add({dead.empty() ? std::vector<unsigned>() : std::vector<unsigned>{dead.get_no()}});
    return s.key(irep_idt(), dead_at, table, &view);
  };
  const std::string key = view_key(state(1, 2, 3, 4), 0);
  EXPECT_EQ(view_key(state(9, 2, 3, 4), 0), key); // a hidden by frame 1
  EXPECT_NE(view_key(state(1, 2, 4, 4), 0), key);
  EXPECT_NE(view_key(state(1, 3, 3, 4), 0), key);
  EXPECT_NE(view_key(state(1, 2, 3, 5), 0), key);
  // Without frame 1's a, frame 0's shows.
  EXPECT_EQ(view_key(state(3, 2, std::nullopt, 4), 0), key);
  EXPECT_NE(view_key(state(1, 2, std::nullopt, 4), 0), key);
  EXPECT_NE(view_key(state(1, 2, 3, 4), 1), key);
  // b dead, whatever it holds; and which one is dead counts.
  EXPECT_EQ(view_key(state(1, 2, 3, 4), 0, b_name), view_key(state(1, 7, 3, 4), 0, b_name));
  EXPECT_NE(view_key(state(1, 2, 3, 4), 0, b_name), key);
  EXPECT_NE(view_key(state(1, 2, 2, 4), 0, b_name), view_key(state(1, 2, 3, 4), 0, a_name));
  // Swapping what a and b hold changes the key, though the values are the
  // same ones.
  EXPECT_NE(view_key(state(0, 3, 2, 4), 0), view_key(state(0, 2, 3, 4), 0));
  // A view's key never equals the whole state's.
  EXPECT_NE(key_of(state(1, 2, 3, 4), table), key);
}

// A view that holds pointers into the frames below its base is keyed with
// the variables they point to (and those these point to in turn), and
// with whether the call's code naming such a variable reaches it or one
// that hides it; a pointer into the call's own frames says so instead.
TEST(state_keys, pointers_below_a_view_key_what_they_point_to)
{
  static const irep_idt a_name("a"), b_name("b"), q_name("q"), p_name("p");
  const std::vector<irep_idt> imports{a_name};
  const auto pointer = [](std::size_t frame, const irep_idt &name) {
    fendra::objreft r;
    r.root = fendra::objreft::roott::local;
    r.frame = frame;
    r.name = name;
    return valuet(r);
  };
  // Frame 0 holds a, b and q (pointing to b), frame 1 perhaps a of its own,
  // and frame 2 is the call's, with p.
  struct shapet
  {
    long a0 = 1, b0 = 2;
    std::optional<long> a1;
    std::size_t to_frame = 0;
    irep_idt to = b_name;
  };
  auto state = [&](const shapet &c) {
    statet s;
    fendra::framet f0, f1, f2;
    f0.locals.emplace(a_name, valuet(mp_integer(c.a0)));
    f0.locals.emplace(b_name, valuet(mp_integer(c.b0)));
    f0.locals.emplace(q_name, pointer(0, b_name));
    if(c.a1)
      f1.locals.emplace(a_name, valuet(mp_integer(*c.a1)));
    f2.locals.emplace(p_name, pointer(c.to_frame, c.to));
    s.push(std::move(f0));
    s.push(std::move(f1));
    s.push(std::move(f2));
    return s;
  };
  tablet table;
  bool local_pointers = false;
  auto view_key = [&](const shapet &c) {
    statet::viewt view;
    view.base = 2;
    view.imports = &imports;
    const std::string key = state(c).key(irep_idt(), fendra::dead_localst(), table, &view);
    local_pointers = view.local_pointers;
    return key;
  };
  const std::string to_b = view_key({});
  EXPECT_FALSE(local_pointers);
  // b is no import, yet what it holds counts; a does as an import.
  EXPECT_NE(view_key({1, 3, std::nullopt, 0, b_name}), to_b);
  EXPECT_NE(view_key({4, 2, std::nullopt, 0, b_name}), to_b);
  // Through q, which p points to.
  const std::string to_q = view_key({1, 2, std::nullopt, 0, q_name});
  EXPECT_FALSE(local_pointers);
  EXPECT_NE(view_key({1, 3, std::nullopt, 0, q_name}), to_q);
  // p points to frame 0's a; the code naming a reaches it, or frame 1's a
  // holding the same value: the two are apart.
  const std::string to_a = view_key({5, 2, std::nullopt, 0, a_name});
  EXPECT_FALSE(local_pointers);
  EXPECT_NE(view_key({5, 2, 5, 0, a_name}), to_a);
  EXPECT_EQ(view_key({5, 2, std::nullopt, 0, a_name}), to_a);
  // Into the call's own frame.
  view_key({1, 2, std::nullopt, 2, p_name});
  EXPECT_TRUE(local_pointers);
}

// A view may key one global as holding another value without writing it:
// the key is that of the state with the value written, the state keeps its
// own (its whole key is unchanged after), and a later write anywhere in the
// global's chunk, or another value put in, is seen. The same with the
// global in a chunk of its own (laid out apart), where a write to the other
// global leaves its chunk's number standing.
TEST(state_keys, a_replaced_global_keys_as_if_written)
{
  const irep_idt scale_name("replaced_scale"), y_name("replaced_y");
  for(const irep_idt &apart : {irep_idt(), scale_name})
  {
    SCOPED_TRACE(apart.empty() ? "one chunk" : "the scale apart");
    const std::vector<irep_idt> imports;
    auto state = [&](long scale, long y) {
      statet s;
      s.lay_out_globals({scale_name, y_name}, apart);
      s.global_w(scale_name) = valuet(mp_integer(scale));
      s.global_w(y_name) = valuet(mp_integer(y));
      fendra::framet f;
      f.locals.emplace(v_name, valuet(mp_integer(0)));
      s.push(std::move(f));
      return s;
    };
    tablet table;
    auto view_key = [&](const statet &s, const valuet *replacement) {
      statet::viewt view;
      view.base = 0;
      view.imports = &imports;
      if(replacement)
      {
        view.replaced = &scale_name;
        view.replacement = replacement;
      }
      return s.key(irep_idt(), fendra::dead_localst(), table, &view);
    };
    const valuet one(mp_integer(1)), two(mp_integer(2));
    statet s = state(5, 7);
    const std::string whole = key_of(s, table);
    const std::string own = view_key(s, nullptr);
    EXPECT_EQ(view_key(s, &one), view_key(state(1, 7), nullptr));
    EXPECT_NE(view_key(s, &one), own);
    // Asked again, and the state's own keys after: unchanged.
    EXPECT_EQ(view_key(s, &one), view_key(state(1, 7), nullptr));
    EXPECT_EQ(view_key(s, nullptr), own);
    EXPECT_EQ(key_of(s, table), whole);
    // Another value put in.
    EXPECT_EQ(view_key(s, &two), view_key(state(2, 7), nullptr));
    // A write to the other global of the chunk, and to the replaced one.
    s.global_w(y_name) = valuet(mp_integer(8));
    EXPECT_EQ(view_key(s, &two), view_key(state(2, 8), nullptr));
    s.global_w(scale_name) = valuet(mp_integer(9));
    EXPECT_EQ(view_key(s, &two), view_key(state(2, 8), nullptr));
    EXPECT_EQ(view_key(s, nullptr), view_key(state(9, 8), nullptr));
    // States apart only in the replaced global share the key.
    EXPECT_EQ(view_key(state(3, 8), &one), view_key(state(4, 8), &one));
  }
}

// A global laid out apart is found, written and keyed as any other, whether
// or not it is among the globals laid out; states alike but for one global
// have alike keys only where that global is alike.
TEST(state_keys, a_global_laid_out_apart_is_keyed_like_the_others)
{
  const irep_idt a_name("apart_a"), b_name("apart_b"), c_name("apart_c");
  struct layout_caset
  {
    const char *name;
    std::vector<irep_idt> names;
    irep_idt apart;
  };
  const std::vector<layout_caset> cases{
    {"none apart", {a_name, b_name, c_name}, irep_idt()},
    {"the first apart", {a_name, b_name, c_name}, a_name},
    {"the last apart", {a_name, b_name, c_name}, c_name},
    {"apart but not laid out", {a_name, b_name}, c_name},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    tablet table;
    auto state = [&](long a, long b, long cv) {
      statet s;
      s.lay_out_globals(c.names, c.apart);
      s.global_w(a_name) = valuet(mp_integer(a));
      s.global_w(b_name) = valuet(mp_integer(b));
      s.global_w(c_name) = valuet(mp_integer(cv));
      return s;
    };
    statet s = state(1, 2, 3);
    for(const auto &[name, v] : {std::pair{a_name, 1L}, {b_name, 2L}, {c_name, 3L}})
    {
      ASSERT_NE(s.find_global(name), nullptr);
      EXPECT_EQ(s.find_global(name)->get_integer(), v);
    }
    const std::string key = key_of(s, table);
    EXPECT_EQ(key_of(state(1, 2, 3), table), key);
    EXPECT_NE(key_of(state(4, 2, 3), table), key);
    EXPECT_NE(key_of(state(1, 4, 3), table), key);
    EXPECT_NE(key_of(state(1, 2, 4), table), key);
    // A write and its undoing, each global in turn: the key follows.
    for(const irep_idt &name : {a_name, b_name, c_name})
    {
      *s.find_global_w(name) = valuet(mp_integer(9));
      EXPECT_NE(key_of(s, table), key);
      *s.find_global_w(name) = valuet(mp_integer(name == a_name ? 1 : name == b_name ? 2 : 3));
      EXPECT_EQ(key_of(s, table), key);
    }
  }
}

// A frame is searched for an imported name only where the numbers of its
// first and last local enclose the name's: one that encloses it without
// holding it must not stop the search, nor hide the frame below that holds
// it.
TEST(state_keys, imports_pass_frames_whose_names_enclose_them)
{
  // Fresh names, numbered in this order.
  const irep_idt low("imports_enclosed_low"), mid("imports_enclosed_mid"),
    high("imports_enclosed_high");
  ASSERT_LT(low.get_no(), mid.get_no());
  ASSERT_LT(mid.get_no(), high.get_no());
  const std::vector<irep_idt> imports{mid};
  auto state = [&](long below, std::optional<long> enclosing) {
    statet s;
    fendra::framet f0, f1, f2;
    f0.locals.emplace(mid, valuet(mp_integer(below)));
    f1.locals.emplace(low, valuet(mp_integer(0)));
    f1.locals.emplace(high, valuet(mp_integer(0)));
    if(enclosing)
      f1.locals.emplace(mid, valuet(mp_integer(*enclosing)));
    f2.locals.emplace(v_name, valuet(mp_integer(0)));
    s.push(std::move(f0));
    s.push(std::move(f1));
    s.push(std::move(f2));
    return s;
  };
  tablet table;
  auto view_key = [&](const statet &s) {
    statet::viewt view;
    view.base = 2;
    view.imports = &imports;
    return s.key(irep_idt(), fendra::dead_localst(), table, &view);
  };
  EXPECT_NE(view_key(state(1, std::nullopt)), view_key(state(2, std::nullopt)));
  // Held by the enclosing frame, it hides the one below.
  EXPECT_EQ(view_key(state(1, 5)), view_key(state(2, 5)));
  EXPECT_NE(view_key(state(1, 5)), view_key(state(1, 6)));
}

// A state keyed with a view keeps the part of its imports between keys: a
// change below the call after that key, however it comes (a write, a pop
// and a push, a decided choice, a key of the whole state or of another view
// in between), gives the key of a state built afresh with the change.
TEST(state_keys, imports_follow_changes_below_the_call)
{
  const irep_idt a_name("a"), b_name("b");
  const std::vector<irep_idt> imports{a_name, b_name};
  // Frame 0 holds a and b, frame 1 holds a (hiding frame 0's), frame 2 is
  // the call's.
  auto state = [&](const valuet &a0, const valuet &b0, std::optional<long> a1) {
    statet s;
    fendra::framet f0, f1, f2;
    f0.locals.emplace(a_name, a0);
    f0.locals.emplace(b_name, b0);
    if(a1)
      f1.locals.emplace(a_name, valuet(mp_integer(*a1)));
    f2.locals.emplace(v_name, valuet(mp_integer(4)));
    s.push(std::move(f0));
    s.push(std::move(f1));
    s.push(std::move(f2));
    return s;
  };
  const valuet one(mp_integer(1)), seven(mp_integer(7));
  tablet table;
  auto view_key = [&](const statet &s, std::size_t base = 2) {
    statet::viewt view;
    view.base = base;
    view.imports = &imports;
    return s.key(irep_idt(), fendra::dead_localst(), table, &view);
  };
  statet drawn;
  const valuet choice = drawn.draw(coin);
  struct changet
  {
    const char *what;
    std::function<void(statet &)> change;
    statet expected;
  };
  const std::vector<changet> changes{
    {"write below", [&](statet &s) { s.frame_w(0).locals[b_name] = seven; },
     state(one, seven, 3)},
    {"write then a whole key",
     [&](statet &s) {
       s.frame_w(1).locals.erase(a_name);
       key_of(s, table);
     },
     state(one, choice, std::nullopt)},
    {"write then another view",
     [&](statet &s) {
       s.frame_w(0).locals[b_name] = seven;
       view_key(s, 1);
     },
     state(one, seven, 3)},
    {"pop and push",
     [&](statet &s) {
       const fendra::framet call = s.frame(2);
       s.pop();
       s.pop();
       fendra::framet f1;
       f1.locals.emplace(a_name, valuet(mp_integer(5)));
       s.push(std::move(f1));
       s.push(call);
     },
     state(one, choice, 5)},
    {"decided choice", [&](statet &s) { s.decide(choice.lazy_id(), one); },
     state(one, one, 3)},
  };
  for(const changet &c : changes)
  {
    statet s = state(one, choice, 3);
    s.next_choice = drawn.next_choice;
    const std::string before = view_key(s);
    EXPECT_EQ(view_key(s), before) << c.what;
    c.change(s);
    const std::string after = view_key(s);
    EXPECT_NE(after, before) << c.what;
    EXPECT_EQ(after, view_key(c.expected)) << c.what;
  }
}
}

// A local that is dead where its frame stands is left out of the key, in
// the top frame, in a frame above the blocks of the stack and in a frame
// inside one: the key is that of the frame without it. Where it is not
// dead (another pc, another function) its value counts.
TEST(state_keys, dead_locals_are_left_out_where_their_frame_stands)
{
  // Function 0: x is dead from pc 1 on (a pc past the list reads its last
  // entry); function 1 has nothing dead; function 2 is not in the table.
  fendra::dead_localst dead;
  dead.add({{}, {x_name.get_no()}});
  dead.add({});
  struct caset
  {
    std::size_t function, pc;
    bool x_dead;
  };
  const std::vector<caset> cases{
    {0, 0, false}, {0, 1, true}, {0, 7, true}, {1, 1, false}, {2, 1, false}};
  // A stack of `frames` frames, the one at `at` standing at the case's
  // place with x holding `x` (none: no x).
  auto state = [](std::size_t frames, std::size_t at, const caset &c, std::optional<long> x) {
    statet s;
    for(std::size_t i = 0; i < frames; i++)
    {
      fendra::framet f;
      f.locals.emplace(v_name, valuet(mp_integer(static_cast<long>(i))));
      if(i == at)
      {
        f.function = c.function;
        f.pc = c.pc;
        if(x)
          f.locals.emplace(x_name, valuet(mp_integer(*x)));
      }
      s.push(std::move(f));
    }
    return s;
  };
  for(const auto &[frames, at] : {std::pair<std::size_t, std::size_t>{1, 0}, {3, 1}, {12, 2}})
    for(const caset &c : cases)
    {
      tablet table;
      auto key = [&](std::optional<long> x) {
        return state(frames, at, c, x).key(irep_idt(), dead, table);
      };
      const std::string one = key(1);
      EXPECT_EQ(key(2) == one, c.x_dead) << frames << " " << c.function << " " << c.pc;
      EXPECT_EQ(key(std::nullopt) == one, c.x_dead) << frames << " " << c.function << " " << c.pc;
    }
}

// A frame's variables are kept in the order of their names' numbers,
// however they were added (the key writes them in that order, so two frames
// alike but for the order of their declarations key alike), and each keeps
// its own value through additions and removals around it.
TEST(state_keys, frame_variables_are_found_and_keyed_whatever_order_they_come_in)
{
  std::vector<irep_idt> names;
  for(int i = 0; i < 12; i++) // more than a frame makes room for at first
    names.emplace_back("fv" + std::to_string(i));
  auto frame_of = [&](const std::vector<std::size_t> &order) {
    fendra::framet f;
    for(std::size_t i : order)
      f.locals[names[i]] = valuet(mp_integer(static_cast<long>(i)));
    return f;
  };
  std::vector<std::size_t> ascending(names.size()), descending, interleaved;
  for(std::size_t i = 0; i < names.size(); i++)
    ascending[i] = i;
  descending.assign(ascending.rbegin(), ascending.rend());
  for(std::size_t i = 0; i < names.size(); i += 2)
    interleaved.push_back(i);
  for(std::size_t i = names.size() - 1; i < names.size(); i -= 2)
    interleaved.push_back(i);
  tablet table;
  std::string first;
  for(const auto &order : {ascending, descending, interleaved})
  {
    fendra::framet f = frame_of(order);
    ASSERT_EQ(f.locals.size(), names.size());
    unsigned last = 0;
    for(const auto &l : f.locals)
    {
      EXPECT_LT(last, l.first.get_no());
      last = l.first.get_no();
    }
    for(std::size_t i = 0; i < names.size(); i++)
      EXPECT_EQ(f.locals.at(names[i]).get_word(), static_cast<long long>(i));
    // Adding one that is there keeps its value; a missing one is not found.
    EXPECT_FALSE(f.locals.emplace(names[3], valuet(mp_integer(99))).second);
    EXPECT_EQ(f.locals.at(names[3]).get_word(), 3);
    EXPECT_EQ(f.locals.count(x_name), 0u);
    EXPECT_TRUE(f.locals.find(x_name) == f.locals.end());
    statet s;
    s.push(std::move(f));
    const std::string k = key_of(s, table);
    if(first.empty())
      first = k;
    EXPECT_EQ(k, first);
  }
  // Removing a variable in the middle leaves the others where they are found.
  fendra::framet f = frame_of(interleaved);
  EXPECT_EQ(f.locals.erase(names[5]), 1u);
  EXPECT_EQ(f.locals.erase(names[5]), 0u);
  EXPECT_EQ(f.locals.count(names[5]), 0u);
  for(std::size_t i = 0; i < names.size(); i++)
  {
    if(i == 5)
      continue;
    EXPECT_EQ(f.locals.at(names[i]).get_word(), static_cast<long long>(i));
  }
  EXPECT_THROW(f.locals.at(names[5]), std::out_of_range);
}

namespace
{
// Many globals share a chunk each (past a few dozen the chunks grow with
// their number): a write to one of them copies its chunk alone, keys tell
// states apart exactly, and the state written from stays as it was.
TEST(state_keys, many_globals_key_by_every_one)
{
  constexpr long n = 1000;
  std::vector<irep_idt> names;
  for(long i = 0; i < n; i++)
    names.emplace_back("g" + std::to_string(i));
  statet s;
  s.lay_out_globals(names);
  for(long i = 0; i < n; i++)
    s.global_w(names[i]) = valuet(mp_integer(i));

  tablet table;
  const std::string key_s = key_of(s, table);
  for(long at : {0L, 1L, 31L, 32L, 500L, n - 1})
  {
    statet fork = s;
    fork.global_w(names[at]) = valuet(mp_integer(-1));
    EXPECT_NE(key_of(fork, table), key_s) << at;
    EXPECT_EQ(s.find_global(names[at])->get_integer(), mp_integer(at)) << at;
    fork.global_w(names[at]) = valuet(mp_integer(at));
    EXPECT_EQ(key_of(fork, table), key_s) << at;
  }
  // A global outside the layout goes to a chunk by its number.
  statet extra = s;
  extra.global_w(irep_idt("late")) = valuet(mp_integer(7));
  EXPECT_NE(key_of(extra, table), key_s);
  EXPECT_EQ(s.find_global(irep_idt("late")), nullptr);
  EXPECT_EQ(extra.find_global(irep_idt("late"))->get_integer(), mp_integer(7));
}

// Two states that differ only in how their choices relate differ; a
// relation the bounds alone imply is none.
TEST(state_keys, relations_between_choices_are_part_of_the_state_and_its_key)
{
  const irep_idt y_name("y");
  // x and y in [0, 10] in one frame.
  using fendra::lazyt;
  const auto state = [&] {
    statet s;
    fendra::framet f;
    fendra::choicet c;
    c.lower = mp_integer(0);
    c.upper = mp_integer(10);
    f.locals.emplace(x_name, s.draw(c));
    f.locals.emplace(y_name, s.draw(c));
    s.push(std::move(f));
    return s;
  };
  const auto get = [](const statet &s, const irep_idt &name) {
    return s.top().locals.at(name).get_lazy();
  };
  tablet table;
  const auto key = [&](const statet &s) { return key_of(s, table); };
  statet plain = state(), less = state(), less_too = state(), at_most = state(),
         wide = state();
  ASSERT_TRUE(less.relate(get(less, x_name), get(less, y_name), mp_integer(-1)));
  ASSERT_TRUE(less_too.relate(get(less_too, x_name), get(less_too, y_name), mp_integer(-1)));
  ASSERT_TRUE(at_most.relate(get(at_most, x_name), get(at_most, y_name), mp_integer(0)));
  // Implied by the bounds alone: no relation at all.
  ASSERT_TRUE(wide.relate(get(wide, x_name), get(wide, y_name), mp_integer(10)));
  // x < y narrows both; x <= y leaves the bounds; each is kept.
  EXPECT_EQ(*get(less, x_name).choice->upper, mp_integer(9));
  EXPECT_EQ(*get(less, y_name).choice->lower, mp_integer(1));
  EXPECT_EQ(*get(at_most, x_name).choice->upper, mp_integer(10));
  EXPECT_NE(key(less), key(plain));
  EXPECT_NE(key(at_most), key(plain));
  EXPECT_NE(key(less), key(at_most));
  EXPECT_EQ(key(less), key(less_too));
  EXPECT_EQ(key(wide), key(plain));
  EXPECT_EQ(wide.relations(), nullptr);

  // Deciding x narrows y, which then relates to nothing; the key is that
  // of the numbers and bounds alone.
  less.decide(get(less, x_name).id, valuet(mp_integer(3)));
  EXPECT_EQ(*get(less, y_name).choice->lower, mp_integer(4));
  EXPECT_EQ(less.relations(), nullptr);
  // y > x + 1 and y < x + 3 leave y = x + 2: deciding y decides x.
  statet band = state();
  const mp_integer two(2);
  ASSERT_TRUE(band.relate(get(band, x_name), get(band, y_name), mp_integer(-2), &two));
  EXPECT_EQ(*get(band, y_name).choice->lower, mp_integer(2));
  band.decide(get(band, y_name).id, valuet(mp_integer(7)));
  EXPECT_EQ(band.top().locals.at(x_name).get_integer(), mp_integer(5));
  // A call's view that holds x but not y: relating them makes the view
  // one no search of the call stands for; relating two choices inside it
  // is part of its key.
  const auto split = [&](bool relate_out, bool relate_in) {
    statet s;
    fendra::framet caller, call;
    fendra::choicet c;
    c.lower = mp_integer(0);
    c.upper = mp_integer(10);
    caller.locals.emplace(y_name, s.draw(c));
    call.locals.emplace(x_name, s.draw(c));
    call.locals.emplace(v_name, s.draw(c));
    s.push(std::move(caller));
    s.push(std::move(call));
    const auto &locals = s.top().locals;
    const lazyt x = locals.at(x_name).get_lazy(), v = locals.at(v_name).get_lazy();
    const lazyt y = s.frame(0).locals.at(y_name).get_lazy();
    bool kept = true;
    if(relate_out)
      kept = s.relate(x, y, mp_integer(-1));
    if(relate_in)
      kept = kept && s.relate(x, v, mp_integer(-1));
    EXPECT_TRUE(kept);
    return s;
  };
  const std::vector<irep_idt> imports;
  const auto view_of = [&](const statet &s, bool &outside) {
    statet::viewt view;
    view.base = 1;
    view.imports = &imports;
    const std::string k = s.key(irep_idt(), fendra::dead_localst(), table, &view);
    outside = view.local_pointers;
    return k;
  };
  bool outside = true;
  const std::string alone = view_of(split(false, false), outside);
  EXPECT_FALSE(outside);
  EXPECT_NE(view_of(split(false, true), outside), alone);
  EXPECT_FALSE(outside);
  view_of(split(true, false), outside);
  EXPECT_TRUE(outside);

  // An impossible set: x < y and y < x.
  statet none = state();
  ASSERT_TRUE(none.relate(get(none, x_name), get(none, y_name), mp_integer(-1)));
  EXPECT_FALSE(none.relate(get(none, y_name), get(none, x_name), mp_integer(-1)));
}
}
