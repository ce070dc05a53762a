/*
 * Tests writing and reading of goto binaries, the saved form of a symbol table and its functions.
 * A sample program is written to a file or a string and read back for comparison; other inputs are
 * cut short, patched or built field by field and must be refused with a given message. The readers
 * and writers return true on failure, which is why success is asserted with the FALSE macros.
 * Messages are collected by a recording handler that the tests then inspect. The later tests pin
 * the limits on tree height and unshared size, where the writing side and the reader must agree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <goto-programs/goto_binary_height.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <util/std_code.h>

#include "goto_test_util.h"

using namespace goto_test;

namespace
{
// Keeps messages with their level in the order of arrival and is not cleared between calls. A test
// that passes one handler to several calls therefore has to count the messages of all of them
// together.
class recording_handlert : public message_handlert
{
public:
  std::vector<std::pair<unsigned, std::string>> messages;

  void print(unsigned level, const std::string &text) override
  {
    messages.emplace_back(level, text);
  }
};

// A file in a fresh directory, removed with the fixture.
class goto_binary_filet : public testing::Test
{
protected:
  std::string dir;

  void SetUp() override
  {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // string literal. If it fails, the ASSERT returns before dir is set.
    char pattern[] = "/tmp/goto_binary_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }

  void TearDown() override
  {
    // rmdir removes only an empty directory, so the files have to go first. Removing a name for
    // which no file was ever created merely fails, and the result is ignored.
    for(const auto &f : files)
      std::remove(f.c_str());
    rmdir(dir.c_str());
  }

  std::string file(const std::string &name)
  {
    // Registers the path for removal but creates nothing. A test that writes a file without asking
    // for its name here would leave the directory behind.
    files.push_back(dir + "/" + name);
    return files.back();
  }

  std::vector<std::string> files;
};

symbolt make_symbol(const std::string &name, const typet &type)
{
  symbolt s;
  s.name = name;
  // Takes what follows the last colon: for "c::main::x" rfind gives 8 and the base name is "x". A
  // name without a colon gives npos, which wraps to 0 when 1 is added, so "v" is kept whole.
  s.base_name = name.substr(name.rfind(':') + 1);
  s.module = "main";
  s.mode = "C";
  s.type = type;
  s.location = location("main.c", "1");
  return s;
}

typet code_type()
{
  typet t("code");
  t.add("return_type") = int_type();
  return t;
}

// main: every kind of instruction, a backward and a forward jump, a jump
// with two targets, labels, events, guards and locations.
void sample(contextt &context, goto_functionst &functions)
{
  symbolt x = make_symbol("c::main::x", int_type());
  x.lvalue = true;
  x.value = symbol("c::zero");
  // A negative value, to show that the sign survives the round trip.
  x.ordering = -5;
  context.add(x);

  symbolt main = make_symbol("c::main", code_type());
  main.pretty_name = "main";
  main.static_lifetime = true;
  main.is_thread_local = true;
  context.add(main);

  symbolt t = make_symbol("c::tag-s", code_type()); // a type symbol with a code type
  t.is_type = true;
  context.add(t);

  symbolt f = make_symbol("c::f", code_type()); // a function without body
  context.add(f);

  auto &entry = functions.function_map["c::main"];
  entry.type = to_code_type(main.type);
  goto_programt &p = entry.body;

  // The positions matter to the tests that compare links: DECL is 0, ASSIGN 1, GOTO 2,
  // START_THREAD 8, RETURN 14 and END_FUNCTION 15. An instruction inserted here shifts the numbers
  // expected there.
  goto_programt::targett head = add(p, DECL);
  head->code = decl(symbol("c::main::x"));
  head->labels.push_back("start");
  head->labels.push_back("again");
  head->location = location("main.c", "2");

  goto_programt::targett assignment = add(p, ASSIGN);
  assignment->code = assign(symbol("c::main::x"), binary("+", symbol("c::main::x"), symbol("y")));
  assignment->location = location("main.c", "3");

  goto_programt::targett jump = add(p, GOTO, condition("c"));
  add(p, ASSUME, condition("d"));
  add(p, ASSERT, unary("not", condition("e")))->location.set("comment", "user");
  add(p, OTHER)->code = codet("printf");
  add(p, SYNC)->event = "sync-event";
  add(p, SKIP);
  goto_programt::targett thread = add(p, START_THREAD);
  add(p, END_THREAD);
  add(p, LOCATION);
  add(p, ATOMIC_BEGIN);
  add(p, ATOMIC_END);
  code_function_callt call;
  call.function() = symbol("c::f", code_type());
  call.arguments().push_back(symbol("c::main::x"));
  add(p, FUNCTION_CALL)->code = call;
  codet ret("return");
  ret.copy_to_operands(symbol("c::main::x"));
  goto_programt::targett r = add(p, RETURN);
  r->code = ret;
  goto_programt::targett end = add(p, END_FUNCTION);

  // Jumps are linked once the whole body exists, because a forward target has no iterator before
  // it is added. The order of the targets counts: links() reports this one as {1, 14}.
  jump->targets.push_back(assignment); // backward
  jump->targets.push_back(r);          // forward
  thread->targets.push_back(end);

  for(auto &i : p.instructions)
    i.function = "c::main";

  // Both steps work from the jumps, so they have to follow the linking above. In a file a jump
  // names its goal by target number, so the numbers must be in place before the program is
  // written.
  p.compute_incoming_edges();
  p.compute_target_numbers();
  entry.body_available = true;

  // a body that is not available is not written
  auto &g = functions.function_map["c::f"];
  g.type = to_code_type(f.type);
  add(g.body, SKIP);
  g.body_available = false;
}

// Gives the jump targets as positions in the body, one list per instruction. Iterators of two
// programs cannot be compared with each other, but these lists can. A target at the end of the
// body shows as -1.
std::vector<std::vector<int>> links(goto_programt &p)
{
  std::vector<std::vector<int>> result;
  for(auto &i : p.instructions)
    result.push_back(indices(p, i.targets));
  return result;
}

std::string write_to_string(const contextt &context, const goto_functionst &functions)
{
  std::ostringstream out;
  // The last argument is the format version. Version 2 is the one these tests read back; 1 and 3
  // make the writer throw.
  EXPECT_FALSE(write_goto_binary(out, context, functions, 2));
  return out.str();
}

// Returns true on failure, like the reader it calls. The name stands for the file in messages,
// while the bytes come from the string.
bool read_from_string(const std::string &bytes, contextt &context, goto_functionst &functions,
                      recording_handlert &handler, const std::string &name = "in.gb")
{
  std::istringstream in(bytes);
  return read_bin_goto_object(in, name, context, functions, handler);
}

// Reads `bytes` as the file "bad.gb": the one message of its refusal, or
// empty where it reads, which it then does without a message.
std::string refusal_of(const std::string &bytes)
{
  contextt context;
  goto_functionst functions;
  recording_handlert handler;
  if(!read_from_string(bytes, context, functions, handler, "bad.gb"))
  {
    EXPECT_TRUE(handler.messages.empty());
    return "";
  }
  EXPECT_EQ(handler.messages.size(), 1u);
  // An empty result means that the file was read, so a refusal without a message needs a text of
  // its own or it would pass for success.
  return handler.messages.empty() ? "(refused without a message)" : handler.messages[0].second;
}

// Most significant byte first: 2 becomes 00 00 00 02 and 1 << 15 becomes 00 00 80 00. It is
// spelled out here instead of using write_long, so the tests pin the byte order independently. The
// shift is signed because the loop ends when it drops to -8.
std::string long_bytes(unsigned n)
{
  std::string s;
  for(int shift = 24; shift >= 0; shift -= 8)
    s += static_cast<char>((n >> shift) & 0xff);
  return s;
}

const std::string header = std::string("\x7fGBF", 4);
} // namespace

TEST_F(goto_binary_filet, round_trip_through_a_file)
{
  contextt context;
  goto_functionst functions;
  sample(context, functions);

  recording_handlert handler;
  const std::string name = file("sample.gb");
  ASSERT_FALSE(write_goto_binary(name, context, functions, handler));
  EXPECT_TRUE(handler.messages.empty());
  EXPECT_TRUE(is_goto_binary(name));

  contextt context2;
  goto_functionst functions2;
  ASSERT_FALSE(read_goto_binary(name, context2, functions2, handler));
  EXPECT_TRUE(handler.messages.empty());

  // symbols, field by field
  ASSERT_EQ(context2.symbols.size(), context.symbols.size());
  for(const auto &entry : context.symbols)
  {
    const symbolt &a = entry.second;
    auto found = context2.symbols.find(entry.first);
    ASSERT_NE(found, context2.symbols.end()) << entry.first;
    const symbolt &b = found->second;
    EXPECT_TRUE(full_eq(a.type, b.type));
    EXPECT_TRUE(full_eq(a.value, b.value));
    EXPECT_TRUE(full_eq(a.location, b.location));
    EXPECT_EQ(a.module, b.module);
    EXPECT_EQ(a.base_name, b.base_name);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.pretty_name, b.pretty_name);
    // The flags compared from here on are those that the sample sets. The full set of sixteen is
    // covered bit by bit in symbol_flag_bits.
    EXPECT_EQ(a.ordering, b.ordering);
    EXPECT_EQ(a.lvalue, b.lvalue);
    EXPECT_EQ(a.static_lifetime, b.static_lifetime);
    EXPECT_EQ(a.is_thread_local, b.is_thread_local);
    EXPECT_EQ(a.is_type, b.is_type);
  }

  // function map: main with its body; f through its symbol only; the type
  // symbol makes no entry
  EXPECT_EQ(functions2.function_map.count("c::tag-s"), 0u);
  ASSERT_EQ(functions2.function_map.count("c::f"), 1u);
  EXPECT_FALSE(functions2.function_map["c::f"].body_available);
  // The sample put one SKIP into c::f but marked its body as not available, so no instruction may
  // come back.
  EXPECT_TRUE(functions2.function_map["c::f"].body.instructions.empty());
  EXPECT_EQ(functions2.function_map["c::f"].type, code_type());

  goto_programt &a = functions.function_map["c::main"].body;
  goto_programt &b = functions2.function_map["c::main"].body;
  EXPECT_TRUE(functions2.function_map["c::main"].body_available);
  // Has to be an ASSERT: the loop below tests only the first iterator against its end, so a
  // shorter second body would be overrun.
  ASSERT_EQ(a.instructions.size(), b.instructions.size());

  unsigned n = 0;
  for(auto ai = a.instructions.begin(), bi = b.instructions.begin(); ai != a.instructions.end();
      ++ai, ++bi, ++n)
  {
    EXPECT_EQ(ai->type, bi->type) << n;
    EXPECT_TRUE(full_eq(ai->code, bi->code)) << n;
    EXPECT_TRUE(full_eq(ai->guard, bi->guard)) << n;
    EXPECT_TRUE(full_eq(ai->location, bi->location)) << n;
    EXPECT_EQ(ai->function, bi->function) << n;
    EXPECT_EQ(ai->event, bi->event) << n;
    EXPECT_EQ(ai->labels, bi->labels) << n;
    EXPECT_EQ(ai->target_number, bi->target_number) << n;
    // Compared with the position itself rather than with the source program, since the reader is
    // expected to number the body from 0.
    EXPECT_EQ(bi->location_number, n);
    // The edges point into two different programs, so only their number is compared; links() below
    // covers where the jumps lead.
    EXPECT_EQ(ai->incoming_edges.size(), bi->incoming_edges.size()) << n;
  }
  EXPECT_EQ(links(a), links(b));
  // Position 2 is the GOTO, with its backward target, the ASSIGN at 1, before its forward target,
  // the RETURN at 14. Spelled out as numbers, this also catches an error that would affect both
  // programs alike.
  EXPECT_EQ(links(b)[2], (std::vector<int>{1, 14}));
}

TEST(goto_binary, symbol_flag_bits)
{
  struct rowt
  {
    // A pointer to member lets one loop set, write and read back each flag without naming it.
    bool symbolt::*flag;
    unsigned bit;
  } table[] = {
    {&symbolt::is_type, 15},    {&symbolt::theorem, 14},         {&symbolt::is_macro, 13},
    {&symbolt::is_exported, 12}, {&symbolt::is_input, 11},       {&symbolt::is_output, 10},
    {&symbolt::is_statevar, 9},  {&symbolt::is_actual, 8},       {&symbolt::free_var, 7},
    {&symbolt::binding, 6},      {&symbolt::lvalue, 5},          {&symbolt::static_lifetime, 4},
    {&symbolt::is_thread_local, 3}, {&symbolt::file_local, 2},   {&symbolt::is_extern, 1},
    {&symbolt::is_volatile, 0},
  };

  for(const auto &row : table)
  {
    contextt context;
    goto_functionst functions;
    symbolt s = make_symbol("v", int_type());
    s.*row.flag = true;
    context.add(s);

    // one symbol and no functions: the flags word is followed only by the
    // function count
    std::string bytes = write_to_string(context, functions);
    ASSERT_GE(bytes.size(), 8u);
    // The last eight bytes are the flags word and a function count of 0, four bytes each. For
    // lvalue, bit 5, the word must be 00 00 00 20.
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), long_bytes(1u << row.bit)) << row.bit;

    contextt context2;
    goto_functionst functions2;
    recording_handlert handler;
    ASSERT_FALSE(read_from_string(bytes, context2, functions2, handler));
    const symbolt &back = context2.symbols.find("v")->second;
    // Checks the whole table and not just the flag that was set, so a bit that is read into two
    // flags, or into the wrong one, shows as well.
    for(const auto &other : table)
      EXPECT_EQ(back.*other.flag, other.bit == row.bit) << row.bit << " " << other.bit;
  }

  // bits 16 to 31 are not read
  contextt context;
  goto_functionst functions;
  context.add(make_symbol("v", int_type()));
  std::string bytes = write_to_string(context, functions);
  // Patches the flags word in place, four bytes for four, so the function count behind it keeps
  // its position. The lower sixteen bits are zero, hence all flags in the table must read as
  // false.
  bytes.replace(bytes.size() - 8, 4, long_bytes(0xFFFF0000u));
  contextt context2;
  goto_functionst functions2;
  recording_handlert handler;
  ASSERT_FALSE(read_from_string(bytes, context2, functions2, handler));
  for(const auto &row : table)
    EXPECT_FALSE(context2.symbols.find("v")->second.*row.flag);
}

TEST(goto_binary, header_cases)
{
  // A file with the right four first bytes but a wrong or absent version is reported at level 2,
  // while one that is no goto binary at all is reported at level 1. The ELF literals are split
  // after "\x7f" because E is a hexadecimal digit and would otherwise be taken into the escape;
  // the G of the goto header is none.
  struct rowt
  {
    const char *name;
    std::string bytes;
    std::string file_name;
    unsigned level;
    std::string text;
  } table[] = {
    {"version 1", header + long_bytes(1), "a.gb", 2,
     "The input was compiled with an old version of fornix; please recompile"},
    {"version 3", header + long_bytes(3), "a.gb", 2,
     "The input was compiled with an unsupported version of fornix; please recompile"},
    {"no version", header, "a.gb", 2,
     "The input was compiled with an unsupported version of fornix; please recompile"},
    {"ELF", std::string("\x7f" "ELF\x02\x01", 6), "a.out", 1,
     "Sorry, but I can't read ELF binary `a.out'"},
    {"ELF without name", std::string("\x7f" "ELF", 4), "", 1,
     "Sorry, but I can't read ELF binaries"},
    {"text", "int main() {}", "main.c", 1, "`main.c' is not a goto-binary"},
    {"GB and another byte", std::string("\x7fGBX", 4) + long_bytes(2), "b.gb", 1,
     "`b.gb' is not a goto-binary"},
    {"short file", std::string("\x7fGB", 3), "c.gb", 1, "`c.gb' is not a goto-binary"},
    {"empty file", "", "d.gb", 1, "`d.gb' is not a goto-binary"},
  };

  for(const auto &row : table)
  {
    contextt context;
    goto_functionst functions;
    recording_handlert handler;
    EXPECT_TRUE(read_from_string(row.bytes, context, functions, handler, row.file_name))
      << row.name;
    // An ASSERT, because the next lines index the first message. Besides the one message, a
    // refusal at the header must leave the symbol table and the function map empty.
    ASSERT_EQ(handler.messages.size(), 1u) << row.name;
    EXPECT_EQ(handler.messages[0].first, row.level) << row.name;
    EXPECT_EQ(handler.messages[0].second, row.text) << row.name;
    EXPECT_EQ(context.symbols.size(), 0u) << row.name;
    EXPECT_TRUE(functions.function_map.empty()) << row.name;
  }
}

TEST_F(goto_binary_filet, files_that_cannot_be_opened)
{
  contextt context;
  goto_functionst functions;
  recording_handlert handler;

  // Built by hand and not through file(), since nothing is created under this name and there is
  // nothing to remove.
  const std::string missing = dir + "/missing.gb";
  EXPECT_TRUE(read_goto_binary(missing, context, functions, handler));
  EXPECT_FALSE(is_goto_binary(missing));

  const std::string unwritable = dir + "/no/such/dir.gb";
  EXPECT_TRUE(write_goto_binary(unwritable, context, functions, handler));

  // Reader and writer share the handler, so both failures are here in call order. The two
  // is_goto_binary calls get no handler and add nothing to the count.
  ASSERT_EQ(handler.messages.size(), 2u);
  EXPECT_EQ(handler.messages[0], std::make_pair(1u, "Failed to open `" + missing + "'"));
  EXPECT_EQ(handler.messages[1], std::make_pair(1u, "Failed to open `" + unwritable + "'"));

  const std::string shortfile = file("short.gb");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read. It holds three bytes, one less than the header.
  std::ofstream(shortfile) << "\x7fGB";
  EXPECT_FALSE(is_goto_binary(shortfile));
}

TEST(goto_binary, writer_reports_failed_streams)
{
  contextt context;
  goto_functionst functions;
  sample(context, functions);

  // a stream that fails on its first byte
  std::ostringstream broken;
  // The stream is marked bad before the call, so nothing can be stored and the writer has to
  // notice this from the state of the stream. No handler is passed here, so the return value is
  // the whole report.
  broken.setstate(std::ios::badbit);
  EXPECT_TRUE(write_goto_binary(broken, context, functions, 2));

  // a file system that is full: the short write shows when the buffer goes
  if(access("/dev/full", W_OK) == 0)
  {
    recording_handlert handler;
    // Opening the device succeeds and small output can wait in the stream's buffer, so the failure
    // may come as late as the final flush. The message says "write", unlike the "open" of a path
    // that cannot be opened.
    EXPECT_TRUE(write_goto_binary("/dev/full", context, functions, handler));
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0], std::make_pair(1u, std::string("Failed to write `/dev/full'")));
  }
}

TEST(goto_binary, unsupported_versions_throw)
{
  contextt context;
  goto_functionst functions;

  struct rowt
  {
    int version;
    const char *text;
  } table[] = {{1, "version 1 no longer supported"}, {3, "Unknown goto binary version"}};

  for(const auto &row : table)
  {
    std::ostringstream out;
    // The writer throws a plain C string here, so the handler has to name const char *; a catch of
    // std::exception would not match.
    try
    {
      write_goto_binary(out, context, functions, row.version);
      ADD_FAILURE() << row.version;
    }
    catch(const char *e)
    {
      EXPECT_STREQ(e, row.text);
    }
    // Header and version are already in the stream when the writer throws. For version 3 that is
    // the four header bytes followed by 00 00 00 03, and nothing after them.
    EXPECT_EQ(out.str(), header + long_bytes(static_cast<unsigned>(row.version)));
  }
}

TEST(goto_binary, reading_adds_to_what_is_there)
{
  contextt context;
  goto_functionst functions;
  sample(context, functions);
  const std::string bytes = write_to_string(context, functions);

  contextt into;
  goto_functionst functions_into;
  // Has the name of a symbol in the sample but another type, which tells afterwards which of the
  // two was kept.
  symbolt old = make_symbol("c::main::x", typet("bool"));
  into.add(old);
  // One instruction ahead of the sample's body moves its positions up by one.
  add(functions_into.function_map["c::main"].body, SKIP);

  recording_handlert handler;
  ASSERT_FALSE(read_from_string(bytes, into, functions_into, handler));

  // the symbol that was there stays as it was
  EXPECT_EQ(into.symbols.find("c::main::x")->second.type, typet("bool"));
  EXPECT_EQ(into.symbols.size(), context.symbols.size());

  // the body is appended to, and numbered as a whole
  goto_programt &body = functions_into.function_map["c::main"].body;
  EXPECT_EQ(body.instructions.size(), 1 + functions.function_map["c::main"].body.instructions.size());
  EXPECT_EQ(body.instructions.front().type, SKIP);
  EXPECT_EQ(std::prev(body.instructions.end())->location_number, body.instructions.size() - 1);
  // The GOTO that was at 2 with targets {1, 14} is now at 3 with {2, 15}. Its jumps must lead into
  // the appended part and not to the old positions.
  EXPECT_EQ(links(body)[3], (std::vector<int>{2, 15}));
}

namespace
{
// Builds goto binaries field by field, for files the writer never makes.
class buildert
{
public:
  std::ostringstream out;
  irep_serializationt::ireps_containert container;
  // Built from container, so it must be declared after it. One object serves the whole file
  // because it numbers trees and strings, and a repeated one is written as its number.
  irep_serializationt s{container};

  buildert() { out << header << long_bytes(2); }

  void symbols(unsigned n) { write_long(out, n); }
  void functions(unsigned n) { write_long(out, n); }
  void function(const std::string &name, unsigned count)
  {
    write_string(out, name);
    write_long(out, count);
  }

  // Writes the fields in file order: code, function name, location, kind, guard, event, target
  // number, target count with the targets, and label count. The default number 0xFFFFFFFF marks an
  // instruction that no jump leads to. Neither the kind nor the targets are checked, so a test can
  // pass values that the reader has to refuse.
  void instruction(unsigned kind, std::vector<unsigned> targets = {}, unsigned number = 0xFFFFFFFF,
                   const codet &code = codet())
  {
    s.reference_convert(code, out);
    s.write_string_ref(out, "");
    s.reference_convert(get_nil_irep(), out);
    write_long(out, kind);
    s.reference_convert(true_guard(), out);
    s.write_string_ref(out, "");
    write_long(out, number);
    write_long(out, static_cast<unsigned>(targets.size()));
    for(unsigned t : targets)
      write_long(out, t);
    // No labels, so none follow this count. These four bytes end the record, which one test relies
    // on when it seeks back from the end.
    write_long(out, 0);
  }

  std::string bytes() const { return out.str(); }
};

// The symbol count comes before the functions in a file, so an empty symbol table is written first
// and the callback goes on with the function count.
std::string file_with(const std::function<void(buildert &)> &body)
{
  buildert b;
  b.symbols(0);
  body(b);
  return b.bytes();
}
} // namespace

TEST(goto_binary, duplicate_target_numbers_link_to_the_first)
{
  std::string bytes = file_with([](buildert &b) {
    b.functions(1);
    b.function("f", 4);
    b.instruction(GOTO, {7});
    // Both SKIPs claim number 7. The jump must go to the earlier one, at position 1; the later one
    // then has no jump leading to it and loses its number when the body is renumbered.
    b.instruction(SKIP, {}, 7);
    b.instruction(SKIP, {}, 7);
    b.instruction(END_FUNCTION);
  });

  contextt context;
  goto_functionst functions;
  recording_handlert handler;
  ASSERT_FALSE(read_from_string(bytes, context, functions, handler));
  goto_programt &body = functions.function_map["f"].body;
  EXPECT_EQ(links(body)[0], (std::vector<int>{1}));
  EXPECT_EQ(std::next(body.instructions.begin())->target_number, 1u); // renumbered
  EXPECT_EQ(std::next(body.instructions.begin(), 2)->target_number, 0xFFFFFFFFu);
}

TEST(goto_binary, end_targets_survive)
{
  contextt context;
  goto_functionst functions;
  auto &f = functions.function_map["f"];
  goto_programt::targett g = add(f.body, GOTO, condition("c"));
  // The end is taken before END_FUNCTION is appended, and the test relies on it still meaning the
  // end afterwards. It must come back as -1, not as position 1, where END_FUNCTION stands.
  g->targets.push_back(f.body.instructions.end());
  add(f.body, END_FUNCTION);
  f.body.compute_target_numbers();
  f.body_available = true;

  contextt context2;
  goto_functionst functions2;
  recording_handlert handler;
  ASSERT_FALSE(read_from_string(write_to_string(context, functions), context2, functions2, handler));
  EXPECT_EQ(links(functions2.function_map["f"].body)[0], (std::vector<int>{-1}));
}

TEST(goto_binary, empty_function_record)
{
  std::string bytes = file_with([](buildert &b) {
    b.functions(1);
    b.function("f", 0);
  });
  contextt context;
  goto_functionst functions;
  recording_handlert handler;
  ASSERT_FALSE(read_from_string(bytes, context, functions, handler));
  ASSERT_EQ(functions.function_map.count("f"), 1u);
  // A record without instructions makes an entry in the map but does not count as a body.
  EXPECT_FALSE(functions.function_map["f"].body_available);
}

TEST(goto_binary, malformed_files_fail_cleanly)
{
  contextt context;
  goto_functionst functions;
  sample(context, functions);
  const std::string good = write_to_string(context, functions);

  codet bad_decl("decl");
  // Declares a sum where a symbol belongs, so the statement name is right and just the operand is
  // wrong.
  bad_decl.copy_to_operands(binary("+", symbol("x"), symbol("y")));

  struct rowt
  {
    const char *name;
    // Two rows spell out a tree byte by byte: tree number, string number, the text with its zero
    // on first use, an S before each subtree and a zero at the end. One has a Q where an S or the
    // end could stand. In the other, tree 0 holds a subtree also numbered 0, so the number is
    // defined a second time when the outer tree closes.
    std::string bytes;
    std::string reason;
  } table[] = {
    {"cut after the version", header + long_bytes(2), "unexpected end of file"},
    {"symbol count beyond the file", header + long_bytes(2) + long_bytes(1000000),
     "irep stream ended early."},
    {"instruction count beyond the file",
     file_with([](buildert &b) {
       b.functions(1);
       // Announces about four billion instructions while one follows. The read has to end when the
       // bytes run out, whatever the count says.
       b.function("f", 0xFFFFFFFF);
       b.instruction(SKIP);
     }),
     "irep stream ended early."},
    {"target count beyond the file",
     file_with([](buildert &b) {
       b.functions(1);
       b.function("f", 1);
       b.instruction(GOTO, std::vector<unsigned>(3, 1));
       // The record ends with the target count, three targets and the label count, 4 + 12 + 4 = 20
       // bytes, so this lands on the target count. The overwrite keeps the length of the file: the
       // remaining 16 bytes can be taken as four targets, and then the data ends.
       b.out.seekp(-20, std::ios::end);
       write_long(b.out, 0x7FFFFFFF); // the target count
     }),
     "function `f': unexpected end of file"},
    {"function count beyond the file", file_with([](buildert &b) { b.functions(5); }),
     "irep stream ended early."},
    {"kind out of range",
     file_with([](buildert &b) {
       b.functions(1);
       b.function("f", 1);
       b.instruction(17);
     }),
     "function `f': instruction kind 17 out of range"},
    {"dangling jump target",
     file_with([](buildert &b) {
       b.functions(1);
       b.function("f", 2);
       // The other instruction carries number 2, so nothing answers to 3.
       b.instruction(GOTO, {3});
       b.instruction(SKIP, {}, 2);
     }),
     "function `f': jump target 3 matches no instruction"},
    {"DECL of no symbol",
     file_with([&](buildert &b) {
       b.functions(1);
       b.function("f", 1);
       b.instruction(DECL, {}, 0xFFFFFFFF, bad_decl);
     }),
     "function `f': DECL instruction without a declared symbol"},
    {"ASSIGN of no assignment",
     file_with([](buildert &b) {
       b.functions(1);
       b.function("f", 1);
       b.instruction(ASSIGN);
     }),
     "function `f': ASSIGN instruction without an assignment"},
    {"FUNCTION_CALL of no call",
     file_with([](buildert &b) {
       b.functions(1);
       b.function("f", 1);
       // The statement name is right but there are no operands, so a check of the name alone would
       // let this one through.
       b.instruction(FUNCTION_CALL, {}, 0xFFFFFFFF, codet("function_call"));
     }),
     "function `f': FUNCTION_CALL instruction without a function call"},
    {"RETURN of no return",
     file_with([](buildert &b) {
       b.functions(1);
       b.function("f", 1);
       b.instruction(RETURN);
     }),
     "function `f': RETURN instruction without a return statement"},
    {"function twice",
     file_with([](buildert &b) {
       b.functions(2);
       b.function("f", 1);
       b.instruction(SKIP);
       // A second record for a function within one file is refused, whereas reading into a map
       // that already has the function appends to its body, as reading_adds_to_what_is_there
       // shows.
       b.function("f", 1);
       b.instruction(SKIP);
     }),
     "function `f' appears twice"},
    {"tree not terminated", header + long_bytes(2) + long_bytes(1) + long_bytes(0) +
                              long_bytes(1) + std::string("x\0Q", 3),
     "malformed tree"},
    {"tree number defined twice",
     header + long_bytes(2) + long_bytes(1) + long_bytes(0) + long_bytes(1) +
       std::string("x\0S", 3) + long_bytes(0) + long_bytes(1) + std::string("\0\0", 2),
     "irep id read twice."},
    {"cut in the last instruction", good.substr(0, good.size() - 1),
     "function `c::main': unexpected end of file"},
  };

  for(const auto &row : table)
  {
    contextt context2;
    goto_functionst functions2;
    recording_handlert handler;
    // Whatever the reader prints to stderr is caught so it does not clutter the test output. The
    // capture must be ended before the ASSERT below, which can leave the test, because gtest
    // allows one stderr capture at a time.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(read_from_string(row.bytes, context2, functions2, handler, "bad.gb")) << row.name;
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(handler.messages.size(), 1u) << row.name;
    EXPECT_EQ(handler.messages[0].first, 1u) << row.name;
    EXPECT_EQ(handler.messages[0].second, "Failed to read goto-binary `bad.gb': " + row.reason)
      << row.name;
  }
}

TEST(goto_binary, every_truncation_fails_cleanly)
{
  contextt context;
  goto_functionst functions;
  sample(context, functions);
  const std::string good = write_to_string(context, functions);

  // The full length is left out, since that file reads. Cuts below four bytes end inside the
  // header and one at four lacks the version, so the text of the message varies and only the
  // number of messages is checked.
  for(std::size_t n = 0; n < good.size(); n++)
  {
    contextt context2;
    goto_functionst functions2;
    recording_handlert handler;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(read_from_string(good.substr(0, n), context2, functions2, handler)) << n;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(handler.messages.size(), 1u) << n;
    // no half-read function is left behind
    for(auto &entry : functions2.function_map)
      EXPECT_TRUE(entry.second.body.instructions.empty()) << n;
  }
}

TEST(goto_binary, repeated_trees_are_written_once)
{
  contextt context;
  goto_functionst functions;
  auto &f = functions.function_map["f"];
  auto size_with = [&](unsigned n) {
    // The function is reused from call to call, so the earlier body has to go or the sizes would
    // add up.
    f.body.instructions.clear();
    for(unsigned i = 0; i < n; i++)
    {
      goto_programt::targett it = add(f.body, ASSIGN);
      // equal trees, not shared nodes: sharing is found by content
      it->code = assign(symbol("x"), binary("+", symbol("y"), symbol("z")));
      it->location = location("main.c", "12");
    }
    f.body.compute_target_numbers();
    f.body_available = true;
    return write_to_string(context, functions).size();
  };

  // The first instruction pays for the trees and strings themselves. After that a repeated one
  // costs just its number, so the 100 further instructions take 36 bytes each, 3600 in all.
  const std::size_t one = size_with(1), many = size_with(101);
  // each further instruction: code, function, location, kind, guard, event,
  // target number, target count and label count, 4 bytes each
  EXPECT_EQ(many - one, 100u * 36u);
}

namespace
{
// A file with one symbol whose type is a chain of nodes, each naming the
// next one twice: a few bytes per level that unshare into 2^(height+1)
// nodes.
std::string chain_file(unsigned height)
{
  // Header, version 2 and one symbol. The type comes first and is written from the outside in:
  // with height 2, node 0 holds node 1 twice and node 1 holds the leaf twice, which makes 1 + 2 +
  // 4 = 7 nodes when unshared.
  std::string bytes = header + long_bytes(2) + long_bytes(1);
  for(unsigned k = 0; k < height; k++)
  {
    // Tree number, then string number. The two are counted separately, so tree 1 and string 1 can
    // stand side by side. The text of a string follows at its first use alone, hence the test for
    // k == 0.
    bytes += long_bytes(k) + long_bytes(1);
    if(k == 0)
      bytes += std::string("n\0", 2);
    bytes += "S";
  }
  // The leaf takes the next free tree number, height, and string number 2. Of the two zero bytes,
  // one ends the text and the other ends the tree.
  bytes += long_bytes(height) + long_bytes(2) + std::string("leaf\0\0", 6);
  // Closes the open nodes from the innermost outwards, with k running from height - 1 down to 0.
  // Each gets its second child as a mere number, k + 1, which is complete by now, and then its end
  // byte.
  for(unsigned k = height; k-- > 0;)
    bytes += "S" + long_bytes(k + 1) + std::string(1, '\0');

  bytes += long_bytes(height + 1) + long_bytes(3) + std::string("nil\0\0", 5); // value
  bytes += long_bytes(height + 1);                                              // location
  bytes += long_bytes(4) + std::string("v\0", 2);                                // name
  // Four more strings: number 0 is defined at its first use by a single zero byte, and the next
  // three refer back to it.
  bytes += long_bytes(0) + std::string("\0", 1) + long_bytes(0) + long_bytes(0) + long_bytes(0);
  bytes += long_bytes(0) + long_bytes(0); // ordering, flags
  bytes += long_bytes(0);                 // functions
  return bytes;
}
} // namespace

TEST(goto_binary, trees_too_large_when_unshared)
{
  contextt context;
  goto_functionst functions;
  recording_handlert handler;
  // A level takes 15 bytes, so 40 levels come to some 600 bytes, yet they unshare into 2^41 - 1
  // nodes. The size of the file alone says nothing about the size of its trees.
  EXPECT_TRUE(read_from_string(chain_file(40), context, functions, handler, "dag.gb"));
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].second,
            "Failed to read goto-binary `dag.gb': trees too large when unshared");
  EXPECT_EQ(context.symbols.size(), 0u);

  // 2^11 nodes are fine
  contextt context2;
  goto_functionst functions2;
  EXPECT_FALSE(read_from_string(chain_file(10), context2, functions2, handler));
  EXPECT_EQ(context2.symbols.size(), 1u);
}

// A type that holds itself by value has no finite size, and every walk of
// its members (value sets, sizes, zero values) would never end: such a
// file is refused. Through a pointer a type may name itself.
// Every walk over types follows a "symbol" type to its symbol and stops on
// one that is no type (a broken invariant); a file may name any symbol, in
// the symbol table or deep inside an instruction, so such a name is refused
// where the file is read. A name of no symbol at all reads: following it
// reports the missing name.
TEST(goto_binary, type_names_of_symbols_that_are_no_types_are_refused)
{
  // A type that refers to a symbol by name. The name is not looked up here, so it may belong to a
  // variable or to nothing.
  const auto named = [](const char *name) {
    typet t("symbol");
    t.set("identifier", name);
    return t;
  };
  // Used to hide a name one level down. Unlike in the search for types that hold themselves, a
  // pointer does not end this check: the name "v" behind it must be refused as well.
  const auto pointer_to = [](const typet &target) {
    typet t("pointer");
    t.subtype() = target;
    return t;
  };
  const struct
  {
    const char *name;
    typet global_type;      // the type of the global g
    typet assigned_type;    // the type of x in main's `x = 0'
    const char *refused;    // the name in the message, empty when the file reads
  } cases[] = {
    {"a global's type names a variable", named("v"), int_type(), "v"},
    {"a type inside an instruction names a variable", int_type(), pointer_to(named("v")), "v"},
    {"a name of a type symbol", named("tag-s"), pointer_to(named("tag-s")), ""},
    {"a name of no symbol", named("gone"), int_type(), ""},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    contextt context;
    context.add(make_symbol("v", int_type()));
    symbolt tag = make_symbol("tag-s", typet("struct"));
    tag.is_type = true;
    context.add(tag);
    context.add(make_symbol("g", c.global_type));
    goto_functionst functions;
    goto_programt &body = functions.function_map["main"].body;
    // Without this the body would not be written and the instruction cases would read without
    // complaint.
    functions.function_map["main"].body_available = true;
    // A variable in an operand's place is no type, whatever it names.
    exprt x("symbol", c.assigned_type);
    x.set("identifier", "v");
    body.add_instruction(ASSIGN)->code = code_assignt(x, exprt("constant", int_type()));
    body.add_instruction(END_FUNCTION);
    EXPECT_EQ(refusal_of(write_to_string(context, functions)),
              *c.refused == 0 ? std::string()
                              : std::string("Failed to read goto-binary `bad.gb': type `") +
                                  c.refused + "' names a symbol that is no type");
  }
}

TEST(goto_binary, types_that_hold_themselves_are_refused)
{
  const auto tag = [](const char *name) {
    typet t("symbol");
    t.set("identifier", name);
    return t;
  };
  // Lays out a struct as the checks walk it: a "components" node whose subtrees carry a name and a
  // type. Tests pass members in order, and the types may name symbols that do not exist yet.
  const auto structure = [](const std::vector<std::pair<const char *, typet>> &members) {
    typet t("struct");
    irept &components = t.add("components");
    for(const auto &[name, type] : members)
    {
      irept c("component");
      c.set("name", name);
      c.add("type") = type;
      components.get_sub().push_back(c);
    }
    return t;
  };
  const auto array = [](const typet &element) {
    typet t("array");
    t.subtype() = element;
    return t;
  };
  const auto pointer_type = [](const typet &target) {
    typet t("pointer");
    t.subtype() = target;
    return t;
  };

  const struct
  {
    const char *name;
    std::vector<std::pair<const char *, typet>> types;
    // For the two types that hold each other this is just the common start "c::tag-", since the
    // cycle can be reported from either of them. The nested case names c::tag-b twice without a
    // cycle and must read, so meeting a type again is not by itself a reason to refuse it.
    const char *refused; // the type named, empty when the file reads
  } cases[] = {
    {"member of its own type",
     {{"c::tag-s", structure({{"a", int_type()}, {"b", tag("c::tag-s")}})}}, "c::tag-s"},
    {"array of its own type", {{"c::tag-s", structure({{"b", array(array(tag("c::tag-s")))}})}},
     "c::tag-s"},
    {"two types holding each other",
     {{"c::tag-a", structure({{"x", tag("c::tag-b")}})},
      {"c::tag-b", structure({{"y", tag("c::tag-a")}})}},
     "c::tag-"},
    {"typedef naming itself", {{"c::T", tag("c::T")}}, "c::T"},
    {"pointer to its own type",
     {{"c::tag-s", structure({{"next", pointer_type(tag("c::tag-s"))}})}}, ""},
    {"nested types",
     {{"c::tag-a", structure({{"x", tag("c::tag-b")}, {"y", tag("c::tag-b")}})},
      {"c::tag-b", structure({{"z", array(tag("c::tag-c"))}})},
      {"c::tag-c", structure({{"w", int_type()}})}},
     ""},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    contextt context;
    for(const auto &[name, type] : c.types)
    {
      symbolt s = make_symbol(name, type);
      // Without the flag the file would be refused for another reason, a type name whose symbol is
      // no type.
      s.is_type = true;
      context.add(s);
    }
    goto_functionst functions;
    const std::string message = refusal_of(write_to_string(context, functions));
    if(*c.refused == 0)
    {
      EXPECT_EQ(message, "");
      continue;
    }
    const std::string prefix = "Failed to read goto-binary `bad.gb': type `";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(message.rfind(prefix + c.refused, 0), 0u) << message;
    EXPECT_NE(message.find("' contains itself"), std::string::npos) << message;
  }
}

// What a writer checks with the height limit, the reader reads; one level
// more is refused on both sides, and the check names the innermost place.
TEST(goto_binary, the_height_limit_of_writing_is_the_one_of_reading)
{
  const std::size_t limit = irep_serializationt::max_height;
  for(const std::size_t height : {limit, limit + 1})
  {
    SCOPED_TRACE(height);
    // A chain of `height` nodes; a location sits on the tenth from the
    // bottom (whose own subtree is 2 levels high, below the chain's).
    irept chain("leaf");
    // The leaf is level 1, so the loop starts at 2 and the finished chain has exactly `height`
    // nodes. Children go in through get_sub(), which adds one level of height per step; operands
    // of an expression add two.
    for(std::size_t level = 2; level <= height; level++)
    {
      irept parent(level == 10 ? "located" : "node");
      parent.get_sub().push_back(chain);
      if(level == 10)
        parent.add("#location") = location("deep.c", "7");
      chain.swap(parent);
    }
    contextt context;
    symbolt s = make_symbol("c::deep", int_type());
    s.value = static_cast<const exprt &>(chain);
    context.add(s);
    goto_functionst functions;

    too_high_treet found;
    const bool too_high = find_too_high_tree(context, functions, limit, found);
    // The limit itself is still allowed: a tree of `limit` nodes passes and one of limit + 1 is
    // reported.
    EXPECT_EQ(too_high, height > limit);
    if(too_high)
    {
      EXPECT_EQ(found.height, height);
      EXPECT_EQ(found.location.get_line(), "7");
    }

    contextt context2;
    goto_functionst functions2;
    recording_handlert handler;
    testing::internal::CaptureStderr();
    // write_to_string expects success for both heights, so write_goto_binary does not enforce the
    // height limit itself. A caller has to run find_too_high_tree first, or it gets a file that
    // cannot be read back.
    EXPECT_EQ(read_from_string(write_to_string(context, functions), context2, functions2,
                               handler, "deep.gb"),
              height > limit);
    testing::internal::GetCapturedStderr();
  }
}

namespace
{
// An output buffer that cannot tell its position: what is written through
// it meets the bound of a stream without one, far above that of a file.
class blind_buffert : public std::streambuf
{
public:
  std::string bytes;

protected:
  int_type overflow(int_type c) override
  {
    if(!traits_type::eq_int_type(c, traits_type::eof()))
      bytes += traits_type::to_char_type(c);
    // The return value must differ from eof to report success, and not_eof ensures this even when
    // c is eof itself.
    return traits_type::not_eof(c);
  }
};

// height + 1 levels, each naming the one below twice: 2^(height+1) - 1
// nodes when unshared, a few bytes per level in a file.
exprt doubling_chain(unsigned height)
{
  exprt chain("leaf");
  for(unsigned level = 0; level < height; level++)
  {
    exprt parent("twice");
    // Both operands are copies of one tree that share its nodes; without sharing, the 300 levels
    // used below could not be built. The operands sit in a list node of their own, which the node
    // count given above leaves out.
    parent.copy_to_operands(chain, chain);
    chain.swap(parent);
  }
  return chain;
}
} // namespace

// The writer refuses exactly what the reader would refuse, at the source
// location of the symbol or instruction whose trees overran the bound: the
// file up to the refusal is what a writer without the bound writes, and
// the reader's verdict on that file is the writer's.
TEST(goto_binary, the_unshared_size_limit_of_writing_is_the_one_of_reading)
{
  // Record that the heights tried lie on both sides of the bound. Otherwise a writer and a reader
  // that refused nothing at all would agree as well.
  bool refused_some = false, wrote_some = false;
  for(const bool in_function : {false, true})
    for(unsigned height = 15; height <= 22; height++)
    {
      SCOPED_TRACE(std::string(in_function ? "instruction, " : "symbol, ") +
                   std::to_string(height));
      contextt context;
      goto_functionst functions;
      symbolt s = make_symbol("c::x", int_type());
      s.location = location("big.c", "3");
      if(!in_function)
        s.value = doubling_chain(height);
      context.add(s);
      if(in_function)
      {
        auto &f = functions.function_map["f"];
        goto_programt::targett it = add(f.body, ASSIGN);
        it->code = assign(symbol("c::x"), doubling_chain(height));
        it->location = location("big.c", "9");
        f.body.compute_target_numbers();
        f.body_available = true;
      }

      blind_buffert blind;
      std::ostream blind_out(&blind);
      // The blind stream takes even the trees that are too large, which gives the reader a
      // complete file to judge at each height.
      ASSERT_FALSE(write_goto_binary(blind_out, context, functions, 2));
      contextt context2;
      goto_functionst functions2;
      recording_handlert handler;
      const bool reader_refuses = read_from_string(blind.bytes, context2, functions2, handler);
      if(reader_refuses)
      {
        const std::string &said = handler.messages.at(0).second;
        const std::string refusal = "trees too large when unshared";
        // Keeps the subtraction in the next line from wrapping around. Only the end of the message
        // is compared, because the part before it depends on where the tree was found.
        ASSERT_GE(said.size(), refusal.size());
        EXPECT_EQ(said.substr(said.size() - refusal.size()), refusal);
      }

      std::ostringstream out;
      bool writer_refuses = false;
      try
      {
        // A tree over the bound is reported by an exception and not by the return value, so an
        // ordinary return has to mean success.
        EXPECT_FALSE(write_goto_binary(out, context, functions, 2));
      }
      catch(const goto_binary_too_larget &refusal)
      {
        writer_refuses = true;
        EXPECT_EQ(refusal.location.get_file(), "big.c");
        EXPECT_EQ(refusal.location.get_line(), in_function ? "9" : "3");
        EXPECT_EQ(refusal.text.rfind("type or expression too large for a goto binary (", 0), 0u)
          << refusal.text;
      }
      EXPECT_EQ(writer_refuses, reader_refuses);
      if(!writer_refuses)
      {
        // Below the bound, knowing the position must not change a single byte of the output.
        EXPECT_EQ(out.str(), blind.bytes);
      }
      (writer_refuses ? refused_some : wrote_some) = true;
    }
  EXPECT_TRUE(refused_some);
  EXPECT_TRUE(wrote_some);
}

// The height and the unshared size of trees that share their nodes at
// every level are found without walking the unshared tree: a chain of 300
// doubling levels (about 2^301 nodes when unshared) is measured at once,
// though its small shared levels are walked again where they are met.
TEST(goto_binary, folds_over_shared_levels_stay_linear)
{
  const exprt chain = doubling_chain(300);
  unshared_sizet sizes;
  // A size near 2^301 does not fit into 64 bits, so the count stops at size_cap. The operand, one
  // level lower, is still far beyond the cap and gives the same value.
  EXPECT_EQ(sizes.of(chain), irep_sharing_tablet::size_cap);
  EXPECT_EQ(sizes.of(chain.op0()), irep_sharing_tablet::size_cap);
  // short chains against their exact sizes: a level is "twice" and its
  // operand list, the leaf one node, so 3 * 2^height - 2
  for(unsigned height = 0; height <= 12; height++)
  {
    // A new object for each height, so no size remembered from a shorter chain can stand in for a
    // wrong result.
    unshared_sizet fresh;
    // Height 0 is the leaf alone, 1. Height 1 is a node, its operand list and two leaves, 3 * 2 -
    // 2 = 4. Height 12 gives 3 * 4096 - 2 = 12286, which is exact and below the cap.
    const std::uint64_t size = 3 * (std::uint64_t(1) << height) - 2;
    EXPECT_EQ(fresh.of(doubling_chain(height)), size) << height;
  }

  contextt context;
  goto_functionst functions;
  symbolt s = make_symbol("c::x", int_type());
  s.value = chain;
  context.add(s);
  too_high_treet found;
  // a level is two nodes high (the node and its operand list)
  EXPECT_FALSE(find_too_high_tree(context, functions, 601, found));
  ASSERT_TRUE(find_too_high_tree(context, functions, 600, found));
  // 300 levels of two nodes and the leaf make 601, so a limit of 601 accepts the chain and 600
  // does not.
  EXPECT_EQ(found.height, 601u);
}
