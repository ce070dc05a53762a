/*
 * Checks the byte stream of the irep and symbol writers, and the readers that turn it back into
 * trees. Expected bytes are put together by hand from be32, first_ref and nul and compared with
 * the output of write_all; hand-made input goes through read_all, or through read_outcome where
 * the way the read ends matters. These helpers set up a new container and serializer on each call,
 * so tree numbers start again at 0. Tests that keep a container look into its tables or go on
 * numbering over several calls.
 */
#include <util/irep.h>
#include <util/irep_serialization.h>
#include <util/symbol.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <streambuf>

namespace
{
// 4 bytes, most significant first.
std::string be32(unsigned n)
{
  std::string s;
  // The shift has to be signed: after 0 it becomes -8 and ends the loop, where an unsigned one
  // would wrap round. For 0x01020304 the shifts 24, 16, 8 and 0 append 01, 02, 03 and 04.
  for(int shift = 24; shift >= 0; shift -= 8)
    s += static_cast<char>((n >> shift) & 0xff);
  return s;
}

std::string nul()
{
  // The count constructor is needed because a string made from the plain literal would stop at the
  // zero byte and be empty.
  return std::string(1, '\0');
}

// A string reference at its first occurrence, in the writer's numbering.
std::string first_ref(const irep_idt &id)
{
  // The text goes in unescaped, so this holds for ids without a backslash or zero byte; tests with
  // such ids spell out the escaped form.
  return be32(id.get_no()) + id.as_string() + nul();
}

std::string write_all(const std::vector<irept> &trees)
{
  irep_serializationt::ireps_containert container;
  // One serializer takes the whole list, so a tree equal to an earlier one comes out as its number
  // alone.
  irep_serializationt serializer(container);
  std::ostringstream out;
  for(const auto &t : trees)
    serializer.reference_convert(t, out);
  return out.str();
}

std::vector<irept> read_all(const std::string &bytes, std::size_t count)
{
  irep_serializationt::ireps_containert container;
  irep_serializationt serializer(container);
  std::istringstream in(bytes);
  // The stream does not say how many trees it holds, so the caller passes the count; the peek
  // below catches a count that is too low.
  std::vector<irept> trees(count);
  for(auto &t : trees)
    serializer.reference_convert(in, t);
  EXPECT_EQ(in.peek(), EOF) << "bytes left after the last tree";
  return trees;
}

irept leaf(const irep_idt &id)
{
  return irept(id);
}

// Reads one tree reference and tells how it ended: "ok", "int 0" (with
// the standard error text) or the thrown C string.
std::string read_outcome(const std::string &bytes)
{
  irep_serializationt::ireps_containert container;
  irep_serializationt serializer(container);
  std::istringstream in(bytes);
  irept tree;
  // Capturing starts before the read, because the int outcome prints its message before it throws.
  // Both thrown types are caught so that the capture is ended on those paths too.
  testing::internal::CaptureStderr();
  std::string outcome = "ok";
  try
  {
    serializer.reference_convert(in, tree);
  }
  catch(int e)
  {
    outcome = "int " + std::to_string(e) + ": ";
  }
  catch(const char *e)
  {
    outcome = e;
  }
  const std::string err = testing::internal::GetCapturedStderr();
  // With position 0, rfind can match at the start alone, so this is a prefix test. Any other
  // outcome must leave stderr empty.
  if(outcome.rfind("int ", 0) == 0)
    outcome += err;
  else
    EXPECT_EQ(err, "") << outcome;
  return outcome;
}

// Every pair of full_eq subtrees is one node in memory.
void expect_shared(const std::vector<irept> &roots)
{
  std::vector<irept> seen;
  // Pointers to const matter here: non-const access to a shared node would give the tree a node of
  // its own and spoil the comparison.
  std::vector<const irept *> todo;
  for(const auto &r : roots)
    todo.push_back(&r);
  while(!todo.empty())
  {
    const irept &t = *todo.back();
    // This drops the pointer, not the tree: t lies inside one of the roots and stays valid while
    // its children are pushed.
    todo.pop_back();
    for(const auto &s : seen)
    {
      if(full_eq(s, t))
      {
        EXPECT_EQ(s.node(), t.node()) << t.pretty();
      }
    }
    seen.push_back(t);
    for(const auto &s : t.get_sub())
      todo.push_back(&s);
    for(const auto &n : t.get_named_sub())
      todo.push_back(&n.second);
    for(const auto &c : t.get_comments())
      todo.push_back(&c.second);
  }
}

// A stream buffer that accepts `capacity` bytes and then fails.
class short_bufft : public std::streambuf
{
public:
  // No put area is set up, so each character arrives in overflow() by itself and the limit is
  // exact to the byte.
  explicit short_bufft(std::size_t _capacity) : capacity(_capacity) {}
  std::string written;

protected:
  int_type overflow(int_type c) override
  {
    // Returning eof makes the ostream above go bad. With capacity 2, two bytes are kept and the
    // third is refused.
    if(written.size() >= capacity || traits_type::eq_int_type(c, traits_type::eof()))
      return traits_type::eof();
    written += traits_type::to_char_type(c);
    return c;
  }

private:
  std::size_t capacity;
};
} // namespace

TEST(irep_serialization, write_long_and_plain_strings)
{
  std::ostringstream out;
  write_long(out, 0x01020304u);
  write_long(out, 0xffffffffu);
  // The length 5 keeps the zero byte inside the literal. The backslash and the zero byte each get
  // a backslash in front, so 5 bytes become 7 and the terminator makes 8; the empty string is a
  // terminator alone. With the two numbers that is 4 + 4 + 8 + 1 = 17.
  write_string(out, std::string("a\\b\0c", 5));
  write_string(out, "");
  EXPECT_EQ(out.str(), std::string("\x01\x02\x03\x04\xff\xff\xff\xff"
                                   "a\\\\b\\\0c\0\0",
                                   17));
}

TEST(irep_serialization, nil_written_twice)
{
  const irept &nil = get_nil_irep();
  // The first nil is tree 0 with a body: id reference, no children, closing zero byte. The second
  // is found by its number and has no body, so no closing byte follows it.
  EXPECT_EQ(write_all({nil, nil}),
            be32(0) + first_ref("nil") + nul() + be32(0));
}

TEST(irep_serialization, node_with_unnamed_and_named_child)
{
  const irep_idt id = "node", name = "name", a = "a", b = "b";

  irept node(id);
  node.get_sub().push_back(leaf(a));
  node.set(name, leaf(b));
  // Tree numbers follow the order of writing: node is 0, a is 1, b is 2. Of the last two zero
  // bytes, the first closes b and the second closes node.
  EXPECT_EQ(write_all({node}), be32(0) + first_ref(id) + "S" + be32(1) +
                                 first_ref(a) + nul() + "N" + first_ref(name) +
                                 be32(2) + first_ref(b) + nul() + nul());

  // A fully equal named child is the first child's number alone, even as a
  // separate node.
  irept same(id);
  same.get_sub().push_back(leaf(a));
  same.set(name, leaf(a));
  EXPECT_EQ(write_all({same}), be32(0) + first_ref(id) + "S" + be32(1) +
                                 first_ref(a) + nul() + "N" + first_ref(name) +
                                 be32(1) + nul());
}

TEST(irep_serialization, sections_follow_the_writers_interning_order)
{
  // zz is interned before aa: the map, and so the stream, puts it first.
  const irep_idt t = "t", zz = "zz", aa = "aa", c = "#c", v = "v";
  irept tree(t);
  // The names are set in the order #c, aa, zz and must come out as zz, aa, #c, so neither the
  // order of setting nor the text can explain a pass.
  tree.set(c, leaf(v));
  tree.set(aa, leaf(v));
  tree.set(zz, leaf(v));

  EXPECT_EQ(write_all({tree}), be32(0) + first_ref(t) + "N" + first_ref(zz) +
                                 be32(1) + first_ref(v) + nul() + "N" +
                                 first_ref(aa) + be32(1) + "C" + first_ref(c) +
                                 be32(1) + nul());
}

TEST(irep_serialization, comments_count_for_sharing)
{
  irept plain("x");
  irept commented("x");
  commented.set("#location", leaf("here"));
  // A write table that compared with == would merge these two trees, and #location would be lost
  // on reading.
  ASSERT_TRUE(plain == commented);

  irep_serializationt::ireps_containert container;
  irep_serializationt serializer(container);
  std::ostringstream out;
  serializer.reference_convert(plain, out);
  serializer.reference_convert(commented, out);
  serializer.reference_convert(irept("x"), out); // equal to the first

  EXPECT_EQ(container.irep_write_table.size(), 3u); // plain, commented, "here"
  // A tree already in the table gets its old number back, which confirms the order of numbering:
  // plain is 0 and commented is 1.
  EXPECT_EQ(serializer.insert_on_write(plain), 0u);
  EXPECT_EQ(serializer.insert_on_write(commented), 1u);
  EXPECT_EQ(out.str().substr(out.str().size() - 4), be32(0));

  // Three references were written for two distinct trees, so the count is 3. The last one is tree
  // 0 again and must yield the very node of the first.
  const auto back = read_all(out.str(), 3);
  EXPECT_TRUE(full_eq(back[0], plain));
  EXPECT_TRUE(full_eq(back[1], commented));
  EXPECT_EQ(back[0].node(), back[2].node());
}

TEST(irep_serialization, string_reference_text_only_at_first_occurrence)
{
  irep_serializationt::ireps_containert container;
  irep_serializationt serializer(container);
  std::ostringstream out;
  const irep_idt s = "some\\text";
  serializer.write_string_ref(out, s);
  serializer.write_string_ref(out, s);
  // The id holds one backslash and is written with two. The repeat is four bytes, with neither
  // text nor terminator.
  EXPECT_EQ(out.str(), be32(s.get_no()) + "some\\\\text" + nul() + be32(s.get_no()));

  // A later construction over the container starts the file afresh.
  irep_serializationt again(container);
  std::ostringstream out2;
  again.write_string_ref(out2, s);
  EXPECT_EQ(out2.str(), be32(s.get_no()) + "some\\\\text" + nul());
}

TEST(irep_serialization, reading_places_hash_names_among_comments)
{
  // A comment sent in the named section is still a comment, and a plain name
  // in the comment section is a named child.
  const std::string bytes = be32(0) + be32(7000) + "t" + nul() + "N" +
                            be32(7001) + "#loc" + nul() + be32(1) + be32(7002) +
                            "v" + nul() + nul() + "C" + be32(7003) + "plain" +
                            nul() + be32(1) + nul();
  // Tree 0 has the id t. Its N entry names #loc and defines tree 1 with the id v; its C entry
  // names plain and refers back to tree 1 by number, which is why both children end up on one
  // node.
  const auto trees = read_all(bytes, 1);
  const irept &t = trees[0];
  EXPECT_EQ(t.id(), "t");
  ASSERT_EQ(t.get_comments().size(), 1u);
  EXPECT_EQ(t.find("#loc").id(), "v");
  ASSERT_EQ(t.get_named_sub().size(), 1u);
  EXPECT_EQ(t.find("plain").node(), t.find("#loc").node());
}

TEST(irep_serialization, sparse_string_numbers_read)
{
  // The writer's string numbers are its own: any value may come first.
  const std::string bytes =
    be32(0) + be32(0xfffffffeu) + "big" + nul() + "S" + be32(1) + be32(0xfffffffeu) + nul() + nul();
  // A table indexed by 0xfffffffe would need more than four billion entries, so the reader has to
  // look string numbers up some other way. The child's id comes without text and relies on what
  // was remembered from the first occurrence.
  const auto trees = read_all(bytes, 1);
  EXPECT_EQ(trees[0].id(), "big");
  EXPECT_EQ(trees[0].get_sub().at(0).id(), "big");
}

TEST(irep_serialization, read_long_at_the_end_of_the_stream)
{
  irep_serializationt::ireps_containert container;
  irep_serializationt serializer(container);

  std::istringstream full(be32(0x0a0b0c0du));
  EXPECT_EQ(serializer.read_long(full), 0x0a0b0c0du);

  std::istringstream cut(std::string("\x01\x02", 2));
  // Both results are also legal numbers, so a caller cannot recognise a short read by the value
  // and has to look at the state of the stream.
  EXPECT_EQ(serializer.read_long(cut), 0xffffffffu);
  EXPECT_EQ(serializer.read_long(cut), 0u); // already failed
}

TEST(irep_serialization, read_table_grows_to_twice_the_number_plus_one)
{
  irep_serializationt::ireps_containert container;
  irep_serializationt serializer(container);
  // Number 5 is accepted on an empty table here, while reference_convert rejects a first number of
  // 5: the range check is not part of insert_on_read. The new size is 2*5+1 = 11, which leaves
  // unread slots marked false and nil.
  EXPECT_EQ(serializer.insert_on_read(5, leaf("x")), 5u);
  EXPECT_EQ(container.irep_read_table.size(), 11u);
  EXPECT_TRUE(container.irep_read_table[5].first);
  EXPECT_FALSE(container.irep_read_table[4].first);
  EXPECT_TRUE(container.irep_read_table[4].second.is_nil());
  // A number can be filled once; a second tree for it is refused, whatever its content.
  EXPECT_THROW(serializer.insert_on_read(5, leaf("y")), const char *);

  // Numbers as the writer hands them out grow the table the same way.
  std::ostringstream out;
  irept a("a"), b("b"), c("c");
  a.get_sub().push_back(b);
  a.get_sub().push_back(c);
  irep_serializationt writer(container);
  writer.reference_convert(a, out);
  std::istringstream in(out.str());
  // Constructing a serializer resets the container, so the 11 entries from above are gone. The
  // bytes are already in the stream and do not depend on it. The trees a, b and c are 0, 1 and 2,
  // and 2 still fits into three entries.
  irep_serializationt reader(container);
  irept back;
  reader.reference_convert(in, back);
  EXPECT_EQ(container.irep_read_table.size(), 3u); // 1, then 2*1+1
}

TEST(irep_serialization, body_without_number)
{
  irep_serializationt::ireps_containert container;
  irep_serializationt serializer(container);
  irept t("f");
  t.set("x", leaf("y"));
  std::ostringstream out;
  // The body starts at the id reference with no tree number in front, so it must be read with
  // read_irep and not with reference_convert.
  serializer.write_irep(out, t);

  irep_serializationt::ireps_containert container2;
  irep_serializationt reader(container2);
  std::istringstream in(out.str());
  // The old id shows that read_irep replaces what the target held before.
  irept back("stale");
  reader.read_irep(in, back);
  EXPECT_TRUE(full_eq(back, t));
}

TEST(irep_serialization, malformed_input_fails_cleanly)
{
  const std::string nil = be32(1) + "nil" + nul();
  const std::string ended = "irep stream ended early.";
  const std::string range = "irep reference number out of range.";
  // The prefix comes from read_outcome, the rest is the text on stderr, including its trailing
  // space and newline.
  const std::string unterminated = "int 0: irep not terminated. \n";

  struct caset
  {
    const char *what;
    std::string bytes;
    std::string outcome;
  };
  // The rows vary one small stream: tree 0 with the id nil. Children must come in the order S, N,
  // C; a tag out of order counts as a bad terminator and ends like the row with X. Numbers far
  // ahead must be refused, since growing the read table to twice 0xffffffff plus one would ask for
  // billions of entries. The last row shows that a tree cannot be its own child.
  const caset cases[] = {
    {"well formed", be32(0) + nil + nul(), "ok"},
    {"empty input", "", ended},
    {"number cut short", std::string("\0\0", 2), ended},
    {"id number cut short", be32(0) + std::string("\0", 1), ended},
    {"text without its 0x00", be32(0) + be32(1) + "nil", ended},
    {"text ending in a backslash", be32(0) + be32(1) + "nil\\", ended},
    {"body cut before its 0x00", be32(0) + nil, unterminated},
    {"wrong terminator", be32(0) + nil + "X", unterminated},
    {"child number cut short", be32(0) + nil + "S" + std::string("\0", 1), ended},
    {"first number not 0", be32(5) + nil + nul(), range},
    {"huge first number", be32(0xffffffffu) + nil + nul(), range},
    {"child number far ahead", be32(0) + nil + "S" + be32(1000) + be32(1) + nul() + nul(), range},
    {"S after N", be32(0) + nil + "N" + be32(1) + be32(1) + nul() + "S" + be32(1) + nul(),
     unterminated},
    {"N after C", be32(0) + nil + "C" + be32(2) + "#c" + nul() + be32(1) + be32(1) + nul() +
       "N" + be32(1) + be32(1) + nul(),
     unterminated},
    {"body defines its own number", be32(0) + nil + "S" + be32(0) + be32(1) + nul() + nul(),
     "irep id read twice."},
  };
  for(const auto &c : cases)
    EXPECT_EQ(read_outcome(c.bytes), c.outcome) << c.what;
}

// Nested bodies: tree k holds tree k+1 as its only unnamed child; all have
// the id "n".
std::string nested_bodies(unsigned levels)
{
  std::string bytes;
  for(unsigned k = 0; k < levels; k++)
  {
    // Tree number first, then string number 1, whose text follows at tree 0 alone. Two levels give
    // 0, 1, "n", 0x00, S, 1, 1, and then two closing zero bytes.
    bytes += be32(k) + be32(1);
    if(k == 0)
      bytes += "n" + nul();
    if(k + 1 < levels)
      bytes += "S";
  }
  // Each body is still open when its child begins, so the closing bytes of all levels gather at
  // the end.
  return bytes + std::string(levels, '\0');
}

TEST(irep_serialization, height_is_bounded)
{
  const unsigned max = irep_serializationt::max_height;

  // A tree without children has height 1, so max levels are just allowed and one more is not.
  EXPECT_EQ(read_outcome(nested_bodies(max)), "ok");
  EXPECT_EQ(read_outcome(nested_bodies(max + 1)), "irep nesting too deep.");

  // Back references stack up height without nesting in the stream: each
  // tree holds the previous one.
  std::string chained = be32(0) + be32(1) + "n" + nul() + nul();
  // Tree 1 holds tree 0, tree 2 holds tree 1, and so on; tree k has height k + 1 although each
  // body is a single level in the stream.
  for(unsigned k = 1; k < max; k++)
    chained += be32(k) + be32(1) + "S" + be32(k - 1) + nul();

  irep_serializationt::ireps_containert container;
  irep_serializationt serializer(container);
  std::istringstream in(chained);
  irept t;
  for(unsigned k = 0; k < max; k++)
    serializer.reference_convert(in, t);
  EXPECT_EQ(container.irep_read_heights[max - 1], max);
  EXPECT_EQ(in.peek(), EOF);

  // The same serializer goes on, so max is the next free number. Its child has height max, which
  // makes this tree max + 1 high. A limit on the reader's own recursion would not notice, hence
  // the stored heights.
  std::istringstream more(be32(max) + be32(1) + "S" + be32(max - 1) + nul());
  try
  {
    serializer.reference_convert(more, t);
    ADD_FAILURE() << "a tree one level too high was read";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "irep nesting too deep.");
  }
}

TEST(irep_serialization, trees_of_the_highest_height_are_usable)
{
  // The rest of the system walks trees recursively: a tree of the highest
  // height that reading allows must compare, hash and be freed without
  // exhausting the stack.
  irept built("n");
  // Built from the leaf upwards: the start has height 1 and each of the max - 1 rounds puts one
  // parent on top. The copy into the parent shares the node, so a round costs the same at any
  // height.
  for(unsigned k = 1; k < irep_serializationt::max_height; k++)
  {
    irept parent("n");
    parent.get_sub().push_back(built);
    built = parent;
  }

  // The tree read back has nodes of its own, so equality with built cannot be settled by comparing
  // addresses at the root.
  const auto back = read_all(nested_bodies(irep_serializationt::max_height), 1);
  EXPECT_TRUE(full_eq(back[0], built));
  EXPECT_EQ(back[0].full_hash(), built.full_hash());
  EXPECT_EQ(back[0].compare(built), 0);
}

TEST(irep_serialization, texts_with_nul_and_backslash_round_trip)
{
  // The final backslash is the hard case: left unescaped, it would turn the terminator after it
  // into part of the text.
  const irep_idt odd = std::string("a\0b\\", 4);
  irept t(odd);
  t.set(std::string("n\0", 2), leaf("\\"));
  const auto back = read_all(write_all({t}), 1);
  EXPECT_EQ(back[0].id(), odd);
  EXPECT_TRUE(full_eq(back[0], t));
}

TEST(irep_serialization, random_trees_round_trip_with_sharing)
{
  const char *ids[] = {"", "nil", "symbol", "+", "constant", "a\\b", "x"};
  const char *names[] = {"type", "value", "", "#location", "#c", "operands", "id"};

  for(unsigned seed = 1; seed <= 20; seed++)
  {
    std::mt19937 random(seed);
    // The generator's sequence is fixed by the standard for a given seed, and a plain remainder
    // keeps it so; the library's distributions may differ between implementations.
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };

    std::vector<irept> pool; // earlier subtrees, reused as shared nodes
    // About one call in four returns an earlier subtree, and the copy shares its node. The pool
    // lasts over all five trees of a seed, so sharing also occurs between them.
    std::function<irept(unsigned)> make = [&](unsigned depth) -> irept {
      if(!pool.empty() && pick(4) == 0)
        return pool[pick(pool.size())];
      irept t(ids[pick(7)]);
      if(depth > 0)
      {
        // The count is drawn once, in the initialiser: 0 to 2 unnamed children here, up to 3 named
        // ones or comments below. A name drawn twice leaves one child.
        for(unsigned i = pick(3); i > 0; i--)
          t.get_sub().push_back(make(depth - 1));
        for(unsigned i = pick(4); i > 0; i--)
          t.set(names[pick(7)], make(depth - 1));
      }
      // A tree enters the pool after its children are complete, so it can never be drawn as a part
      // of itself.
      pool.push_back(t);
      return t;
    };

    std::vector<irept> trees;
    for(int i = 0; i < 5; i++)
      trees.push_back(make(5));

    const std::string bytes = write_all(trees);
    const auto back = read_all(bytes, trees.size());
    for(std::size_t i = 0; i < trees.size(); i++)
      EXPECT_TRUE(full_eq(back[i], trees[i])) << "seed " << seed;
    expect_shared(back);

    // Writing what was read gives the same bytes: same numbers, same order.
    EXPECT_EQ(write_all(back), bytes) << "seed " << seed;
  }
}

TEST(irep_serialization, writer_reports_a_failed_stream)
{
  irept t("tree");
  t.set("child", leaf("value"));
  const std::string full = write_all({t});

  // Each possible cut is tried, from no byte at all to one byte short; at full.size() the write
  // would succeed.
  for(std::size_t capacity = 0; capacity < full.size(); capacity++)
  {
    short_bufft buf(capacity);
    std::ostream out(&buf);
    // The tree has to be new in each round. One already numbered would be written as its four-byte
    // number and could fit into a short buffer.
    irep_serializationt::ireps_containert container;
    irep_serializationt serializer(container);
    try
    {
      serializer.reference_convert(t, out);
      ADD_FAILURE() << "short write passed at " << capacity;
    }
    catch(const char *e)
    {
      EXPECT_STREQ(e, "irep stream write failed.");
    }
  }

  short_bufft buf(2);
  std::ostream out(&buf);
  EXPECT_THROW(write_long(out, 1), const char *);
  // The buffer is full after two bytes of the number, so this write fails at once. It needs a new
  // stream because the first one is already in a failed state.
  std::ostream out2(&buf);
  EXPECT_THROW(write_string(out2, "abc"), const char *);
}

TEST(irep_serialization, symbols_round_trip_as_trees)
{
  symbolt sym;
  sym.name = "c::main";
  sym.base_name = "main";
  sym.mode = "C";
  sym.type = typet("code");
  sym.value = exprt("code");
  sym.ordering = -7;
  sym.lvalue = true;
  sym.is_volatile = true;

  symbolt other = sym;
  other.name = "c::other";

  irep_serializationt::ireps_containert container;
  symbol_serializationt writer(container);
  std::ostringstream out;
  writer.convert(sym, out);
  writer.convert(other, out);

  // The second symbol shares every subtree but its name.
  irept expected;
  sym.to_irep(expected);
  const auto first = write_all({expected});
  // A symbol is written as the tree that to_irep makes, so the first symbol's bytes equal those of
  // that tree from a fresh container.
  EXPECT_EQ(out.str().substr(0, first.size()), first);

  // The reader gets its own container and has to rebuild the sharing from the bytes alone.
  irep_serializationt::ireps_containert container2;
  symbol_serializationt reader(container2);
  std::istringstream in(out.str());
  irept t1, t2;
  reader.convert(in, t1);
  reader.convert(in, t2);
  EXPECT_EQ(in.peek(), EOF);

  symbolt back1, back2;
  back1.from_irep(t1);
  back2.from_irep(t2);
  EXPECT_EQ(back1.name, "c::main");
  EXPECT_EQ(back2.name, "c::other");
  EXPECT_EQ(back1.mode, "C");
  EXPECT_EQ(back1.ordering, -7);
  EXPECT_TRUE(back1.lvalue && back1.is_volatile && !back1.is_type);
  EXPECT_TRUE(full_eq(back1.type, sym.type));
  // The second symbol's type arrived as a back reference, and from_irep kept the node.
  EXPECT_EQ(back1.type.node(), back2.type.node());
}
