/*
 * Pins the exact text that single instructions, function maps and whole programs print as.
 * Expressions reach the output through a small language that the fixture registers, so the goldens
 * do not depend on the syntax of a real one. A test fills a program by hand, prints it to a string
 * stream and compares the whole string, blanks included. Where an exception is expected, the
 * stream is declared outside the try block, so that the text written before the throw can be
 * checked too.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <tests/language/registry_scope.h>
#include <util/context.h>
#include <util/irep_language.h>
#include <util/namespace.h>

#include "goto_test_util.h"

using namespace goto_test;

namespace
{
// Prints symbols as their identifier, constants as their value, statements
// as "statement(operands)" and other expressions as "id(operands)", so
// that the goldens show where each expression lands.
class text_languaget : public irep_languaget
{
public:
  std::string id() const override { return "T"; }

  // The result false stands for success; every expression has a text here, so there is no failing
  // path.
  bool from_expr(const exprt &expr, std::string &code, const namespacet &) override
  {
    code = show(expr);
    return false;
  }

  languaget *new_language() override { return new text_languaget; }

private:
  // Recurses through the operands: for x = x + y the statement name assign is followed by the
  // texts x and +(x, y), which gives assign(x, +(x, y)). A node without operands that is neither
  // symbol nor constant still gets an empty pair of brackets.
  static std::string show(const exprt &expr)
  {
    if(expr.id() == "symbol")
      return expr.get("identifier").as_string();
    if(expr.id() == "constant")
      return expr.get("value").as_string();
    // All statements share the id "code", which would print assign and decl alike; the statement
    // field tells them apart.
    std::string text = expr.id() == "code" ? expr.get("statement").as_string()
                                           : expr.id().as_string();
    text += "(";
    for(std::size_t i = 0; i < expr.operands().size(); i++)
      text += (i == 0 ? "" : ", ") + show(expr.operands()[i]);
    return text + ")";
  }
};

languaget *new_text_language()
{
  return new text_languaget;
}

// The context is declared before ns because ns is built from it. GoogleTest makes a new fixture
// for each test, so symbols added in one test do not reach another.
class goto_program_textt : public testing::Test
{
protected:
  contextt context;
  namespacet ns{context};
  language_registry_scopet registry{new_text_language};

  // Prints one instruction alone. Jumps show the number stored in the target instruction, so that
  // number has to be set before this call.
  std::string text(const goto_programt &p, goto_programt::const_targett it)
  {
    std::ostringstream out;
    p.output_instruction(ns, "", out, it);
    return out.str();
  }
};
} // namespace

TEST_F(goto_program_textt, instruction_goldens)
{
  goto_programt p;
  auto target = [&](unsigned number) {
    goto_programt::targett t = add(p, SKIP);
    t->target_number = number;
    return t;
  };
  // The gap between 3 and 5 shows that a jump prints the stored number and not a position in the
  // program.
  goto_programt::targett t2 = target(2), t3 = target(3), t5 = target(5);

  auto with = [&](goto_program_instruction_typet kind) { return add(p, kind); };

  struct rowt
  {
    const char *name;
    goto_programt::targett it;
    std::string expected;
  };
  // Rows keep iterators while more instructions are appended to p, which relies on appending not
  // invalidating them.
  std::vector<rowt> table;

  {
    goto_programt::targett it = with(GOTO);
    it->guard = binary("<", symbol("i"), symbol("n"));
    it->targets.push_back(t3);
    it->location_number = 7;
    // The number is padded to six characters and followed by a colon and a blank. That makes
    // eight, the width of the indent on lines without a label.
    it->target_number = 2;
    it->labels.push_back("loop");
    it->labels.push_back("again");
    it->location = location("a.c", "12");
    table.push_back({"conditional goto with labels", it,
                     "        // 7 file a.c line 12\n"
                     "        // Labels: loop again\n"
                     "     2: IF <(i, n) THEN GOTO 3\n"});
  }
  {
    // The guard stays true as add set it, which is why no IF part is expected.
    goto_programt::targett it = with(GOTO);
    it->targets.push_back(t3);
    it->targets.push_back(t5);
    table.push_back({"unconditional goto", it,
                     "        // 0 no location\n"
                     "        GOTO 3, 5\n"});
  }
  table.push_back({"goto without targets", with(GOTO), "        // 0 no location\n        GOTO \n"});
  {
    goto_programt::targett it = with(ASSERT);
    it->guard = condition("ok");
    it->location = location("a.c", "3");
    it->location.set("comment", "user check");
    table.push_back({"assertion with comment", it,
                     "        // 0 file a.c line 3\n        ASSERT ok // user check\n"});
  }
  {
    goto_programt::targett it = with(ASSUME);
    it->guard = condition("c");
    it->location = location("a.c", "4");
    // A comment that is present but empty must print like a missing one, without the slashes.
    it->location.set("comment", "");
    table.push_back({"assumption with empty comment", it,
                     "        // 0 file a.c line 4\n        ASSUME c\n"});
  }
  {
    goto_programt::targett it = with(ASSIGN);
    it->code = assign(symbol("x"), binary("+", symbol("x"), symbol("y")));
    table.push_back({"assignment", it, "        // 0 no location\n        assign(x, +(x, y))\n"});
  }
  {
    goto_programt::targett it = with(DECL);
    it->code = decl(symbol("x"));
    table.push_back({"declaration", it, "        // 0 no location\n        decl(x)\n"});
  }
  {
    goto_programt::targett it = with(SYNC);
    it->event = "ev";
    table.push_back({"sync", it, "        // 0 no location\n        SYNC ev\n"});
  }
  {
    goto_programt::targett it = with(START_THREAD);
    it->targets.push_back(t2);
    table.push_back({"thread start, one target", it,
                     "        // 0 no location\n        START THREAD 2\n"});
    // Just a single target is printed for a thread start; with two, the numbers are left out and
    // the blank after the keyword remains.
    goto_programt::targett two = with(START_THREAD);
    two->targets.push_back(t2);
    two->targets.push_back(t3);
    table.push_back({"thread start, two targets", two,
                     "        // 0 no location\n        START THREAD \n"});
  }
  {
    goto_programt::targett it = with(SKIP);
    // Seven digits do not fit the six-character field: the number is printed in full and pushes
    // the statement one column to the right.
    it->target_number = 1234567;
    table.push_back({"wide target number", it, "        // 0 no location\n1234567: SKIP\n"});
  }

  // Kinds whose line is a fixed text, independent of guard, code and targets; the text therefore
  // doubles as the row's name.
  struct kindt
  {
    goto_program_instruction_typet kind;
    const char *text;
  } kinds[] = {{NO_INSTRUCTION_TYPE, "NO INSTRUCTION TYPE SET"},
               {SKIP, "SKIP"},
               {END_THREAD, "END THREAD"},
               {LOCATION, "LOCATION"},
               {END_FUNCTION, "END_FUNCTION"},
               {ATOMIC_BEGIN, "ATOMIC_BEGIN"},
               {ATOMIC_END, "ATOMIC_END"}};
  for(const auto &k : kinds)
    table.push_back({k.text, with(k.kind), std::string("        // 0 no location\n        ") + k.text + "\n"});

  for(const auto &row : table)
    EXPECT_EQ(text(p, row.it), row.expected) << row.name;
}

TEST_F(goto_program_textt, unknown_kind)
{
  goto_programt p;
  goto_programt::targett it = add(p, SKIP);
  it->type = static_cast<goto_program_instruction_typet>(17);
  it->target_number = 4;

  std::ostringstream out;
  try
  {
    p.output_instruction(ns, "", out, it);
    ADD_FAILURE() << "no exception";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "unknown statement");
  }
  // The location line and the label are written before the kind is examined, so they remain in the
  // stream after the throw.
  EXPECT_EQ(out.str(), "        // 0 no location\n     4: ");
}

TEST_F(goto_program_textt, function_map)
{
  symbolt f;
  f.name = "c::f";
  f.pretty_name = "f";
  f.mode = "T";
  context.add(f);
  symbolt g;
  g.name = "c::g"; // no pretty name: the name is shown
  context.add(g);

  goto_functionst functions;
  for(const char *name : {"c::f", "c::g", "c::h"})
  {
    auto &entry = functions.function_map[name];
    goto_programt::targett it = add(entry.body, ASSIGN);
    it->code = assign(symbol("x"), symbol(name));
    add(entry.body, END_FUNCTION)->location_number = 1;
    // c::h has a body but no symbol; it is not printed without body_available
    entry.body_available = std::string(name) != "c::h";
  }

  // The functions print in map order: the order in which the process
  // first interned their names.
  const std::string rule(44, '^');
  // Keyed by irep_idt like function_map, so both maps iterate in the same order and the test need
  // not know which function comes first.
  const std::map<irep_idt, std::string> blocks = {
    {"c::f", rule + "\n\nf:\n"
                    "        // 0 no location\n        assign(x, c::f)\n"
                    "        // 1 no location\n        END_FUNCTION\n"},
    {"c::g", rule + "\n\nc::g:\n"
                    "        // 0 no location\n        assign(x, c::g)\n"
                    "        // 1 no location\n        END_FUNCTION\n"},
  };
  std::string expected, before_h;
  for(const auto &block : blocks)
    expected += block.second;
  // Collects the blocks due before c::h. In the order f, g, h that is both of them; with c::h
  // first it is none. The break also keeps at() from being asked for c::h, which has no block.
  for(const auto &entry : functions.function_map)
  {
    if(entry.first == "c::h")
      break;
    before_h += blocks.at(entry.first);
  }

  std::ostringstream out;
  functions.output(ns, out);
  EXPECT_EQ(out.str(), expected);

  // a body without symbol: the functions before it are printed, then it throws
  functions.function_map["c::h"].body_available = true;
  std::ostringstream out2;
  try
  {
    functions.output(ns, out2);
    ADD_FAILURE() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "identifier c::h not found");
  }
  // The rule is written before the symbol is looked up, so it appears without a name after it.
  EXPECT_EQ(out2.str(), before_h + rule + "\n\n");

  // nothing with a body: nothing at all
  goto_functionst none;
  // Indexing creates the entry, and its body_available keeps the default.
  none.function_map["c::f"];
  std::ostringstream out3;
  none.output(ns, out3);
  EXPECT_EQ(out3.str(), "");
}

TEST_F(goto_program_textt, whole_program)
{
  goto_programt p;
  add(p, SKIP);
  goto_programt::targett end = add(p, END_FUNCTION);
  end->location_number = 1;
  // The goto jumps backwards to the end, the one instruction that is a target, so the end alone
  // gets a label. The goto's own location number stays 0, since nothing renumbers locations here.
  add(p, GOTO, condition("c"))->targets.push_back(end);
  // Has to run after the last target is added and before printing: the label and the number after
  // GOTO both come from it.
  p.compute_target_numbers();

  std::ostringstream out;
  p.output(ns, "", out);
  EXPECT_EQ(out.str(), "        // 0 no location\n        SKIP\n"
                       "        // 1 no location\n     1: END_FUNCTION\n"
                       "        // 0 no location\n        IF c THEN GOTO 1\n");
}
