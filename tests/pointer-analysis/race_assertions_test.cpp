// Read/write sets of assignments and the race instrumentation, on
// hand-built statements over a small symbol table: shared globals, locals,
// and the library objects that are never recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <set>
#include <string>
#include <vector>

#include <pointer-analysis/add_race_assertions.h>
#include <pointer-analysis/rw_set.h>
#include <pointer-analysis/w_guards.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/context.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
// Answers every query with the objects it was given (at offset 0), and
// counts the queries.
class fixed_value_setst : public value_setst
{
public:
  std::list<exprt> objects;
  unsigned queries = 0;

  void get_values(goto_programt::const_targett, const exprt &, std::list<exprt> &dest) override
  {
    queries++;
    for(const auto &object : objects)
    {
      exprt descriptor("object_descriptor");
      descriptor.copy_to_operands(object, from_integer(0, index_type()));
      dest.push_back(descriptor);
    }
  }
};

// "c::a" and "c::main::a" -> "a", "not" of a symbol -> "!a", an "and" ->
// "a&b", true -> "true", integer constants in decimal, other nodes by id.
std::string short_text(const exprt &e)
{
  if(e.is_true())
    return "true";
  if(e.is_false())
    return "false";
  if(e.id() == "not")
    return "!" + short_text(e.op0());
  if(e.id() == "and")
  {
    std::string result;
    forall_operands(it, e)
      result += (result.empty() ? "" : "&") + short_text(*it);
    return result;
  }
  if(e.id() == "same-object")
    return "same(" + short_text(e.op0()) + "," + short_text(e.op1()) + ")";
  if(e.id() == "address_of")
    return "&" + short_text(e.op0());
  if(e.id() == "symbol")
  {
    const std::string name = e.get("identifier").as_string();
    const auto scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
  }
  mp_integer value;
  if(!to_integer(e, value))
    return integer2string(value);
  return e.id_string();
}

class RaceTest : public ::testing::Test
{
protected:
  contextt context;
  fixed_value_setst value_sets;

  void SetUp() override { config.ansi_c.set_32(); }

  // A variable of mode C: static globals are shared, locals of main not.
  exprt variable(const std::string &scope, const std::string &name, const typet &type, bool shared)
  {
    symbolt s;
    s.name = scope + name;
    s.base_name = name;
    s.mode = "C";
    s.type = type;
    s.lvalue = true;
    s.static_lifetime = shared;
    context.add(s);
    return symbol_expr(s);
  }

  exprt global(const std::string &name, const typet &type = int_type())
  {
    return variable("c::", name, type, true);
  }

  exprt local(const std::string &name, const typet &type = int_type())
  {
    return variable("c::main::", name, type, false);
  }

  static exprt constant(long value) { return from_integer(value, int_type()); }

  static exprt index(const exprt &array, const exprt &i)
  {
    exprt e("index", array.type().subtype());
    e.copy_to_operands(array, i);
    return e;
  }

  static exprt member(const exprt &s, const std::string &component)
  {
    exprt e("member", int_type());
    e.set("component_name", component);
    e.copy_to_operands(s);
    return e;
  }

  static exprt plus(const exprt &a, const exprt &b)
  {
    exprt e("+", a.type());
    e.copy_to_operands(a, b);
    return e;
  }

  static typet array_type()
  {
    typet t("array");
    t.subtype() = int_type();
    t.add("size") = from_integer(10, index_type());
    return t;
  }

  static typet struct_type()
  {
    typet t("struct");
    return t;
  }

  // The set of one assignment as sorted lines "object r/w guard".
  std::set<std::string> rw(const exprt &lhs, const exprt &rhs)
  {
    goto_programt p;
    goto_programt::targett t = p.add_instruction(ASSIGN);
    t->code = code_assignt(lhs, rhs);
    namespacet ns(context);
    rw_sett set(ns, value_sets, t);
    set.compute(t->code);

    std::set<std::string> result;
    for(const auto &[object, entry] : set.entries)
    {
      EXPECT_EQ(object, entry.object);
      result.insert(entry.object.as_string() + " " + (entry.r ? "r" : "") + (entry.w ? "w" : "") + " " +
                    short_text(entry.guard));
    }
    return result;
  }
};

TEST_F(RaceTest, ReadWriteSetsOfAssignments)
{
  const exprt a = global("a", array_type());
  const exprt s = global("s", struct_type());
  const exprt t = global("t", struct_type());
  const exprt x = global("x"), y = global("y"), z = global("z"), j = global("j");
  const exprt c = global("c", typet("bool"));
  const exprt i = local("i"), l = local("l");
  typet int_pointer("pointer");
  int_pointer.subtype() = int_type();
  const exprt p = global("p", int_pointer);

  exprt choice("if", int_type());
  choice.copy_to_operands(c, y, z);
  exprt local_choice("if", int_type());
  local_choice.copy_to_operands(c, index(a, i), index(a, j));

  struct caset
  {
    exprt lhs, rhs;
    std::set<std::string> expected;
  };
  const std::vector<caset> cases = {
    // all elements are one object; a local index is not recorded
    {index(a, i), constant(0), {"c::a[] w true"}},
    {index(a, j), constant(0), {"c::a[] w true", "c::j r true"}},
    // members are objects of their own, the wholes are not recorded
    {member(s, "f"), member(t, "g"), {"c::s.f w true", "c::t.g r true"}},
    // the branches of a choice are read under their conditions
    {x, choice, {"c::x w true", "c::c r true", "c::y r c", "c::z r !c"}},
    // the last access decides the guard of an object read twice
    {x, local_choice, {"c::x w true", "c::c r true", "c::a[] r !c", "c::j r !c"}},
    // taking an address reads nothing
    {p, gen_address_of(x), {"c::p w true"}},
    // read and written: one entry
    {x, plus(x, y), {"c::x rw true", "c::y r true"}},
    // locals and constants only: nothing
    {l, plus(i, constant(1)), {}},
  };

  for(const auto &k : cases)
  {
    SCOPED_TRACE(k.lhs.pretty() + "\n:=\n" + k.rhs.pretty());
    EXPECT_EQ(rw(k.lhs, k.rhs), k.expected);
  }
  EXPECT_EQ(value_sets.queries, 0u);
}

TEST_F(RaceTest, DereferencesReachTheObjectsPointedTo)
{
  const exprt x = global("x"), y = global("y");
  typet int_pointer("pointer");
  int_pointer.subtype() = int_type();
  const exprt p = global("p", int_pointer);
  value_sets.objects = {x, y};

  exprt deref("dereference", int_type());
  deref.copy_to_operands(p);

  // *p = 1 with p pointing to x or y: the pointer is read, each target is
  // written under the condition that p points to it.
  EXPECT_EQ(rw(deref, constant(1)),
            (std::set<std::string>{"c::p r true", "c::y w same(p,&y)", "c::x w !same(p,&y)"}));
  EXPECT_EQ(value_sets.queries, 1u);
}

TEST_F(RaceTest, LibraryObjectsAreNotRecordedUnknownSymbolsAre)
{
  const exprt alloc = global("__ZANTHEK_alloc", array_type());
  const exprt in = global("stdin");
  const exprt err = global("sys_nerr");
  exprt ghost("symbol", int_type());
  ghost.set("identifier", "c::ghost");

  EXPECT_EQ(rw(ghost, plus(index(alloc, in), err)), std::set<std::string>{"c::ghost w true"});

  // Only assignments count.
  goto_programt p;
  goto_programt::targett t = p.add_instruction(OTHER);
  t->code = code_expressiont(global("x"));
  namespacet ns(context);
  rw_sett set(ns, value_sets, t);
  set.compute(t->code);
  EXPECT_TRUE(set.entries.empty());
}

TEST_F(RaceTest, MalformedNodesAreReportedWithTheInstruction)
{
  const exprt x = global("x");
  exprt two_operand_member = member(global("s", struct_type()), "f");
  two_operand_member.copy_to_operands(x);
  exprt if_two("if", int_type());
  if_two.copy_to_operands(global("c", typet("bool")), x);
  exprt symbol_with_operand = x;
  symbol_with_operand.copy_to_operands(x);

  struct caset
  {
    exprt rhs;
    std::string text;
  };
  const std::vector<caset> cases = {
    {two_operand_member, "member takes one operand"},
    {if_two, "if takes three operands"},
    {symbol_with_operand, "symbol takes no operands"},
  };

  for(const auto &k : cases)
  {
    goto_programt p;
    goto_programt::targett t = p.add_instruction(ASSIGN);
    t->code = code_assignt(x, k.rhs);
    t->function = "c::main";
    t->location_number = 3;
    namespacet ns(context);
    rw_sett set(ns, value_sets, t);
    try
    {
      set.compute(t->code);
      ADD_FAILURE() << "nothing thrown for " << k.text;
    }
    catch(const std::string &e)
    {
      EXPECT_EQ(e, k.text + " in instruction 3 of function c::main");
    }
  }
}

TEST_F(RaceTest, WriteGuardsAreMadeOnceAndExistingSymbolsUsed)
{
  w_guardst guards(context);
  symbolt made_elsewhere;
  made_elsewhere.name = "c::y$w_guard";
  made_elsewhere.type = typet("bool");
  context.add(made_elsewhere);

  const exprt first = guards.get_guard_symbol_expr("c::x");
  const exprt second = guards.get_guard_symbol_expr("c::x");
  const exprt other = guards.get_guard_symbol_expr("c::y");

  EXPECT_EQ(first, second);
  EXPECT_EQ(first.get("identifier"), "c::x$w_guard");
  EXPECT_EQ(first.type().id(), "bool");
  EXPECT_EQ(other.get("identifier"), "c::y$w_guard");
  EXPECT_EQ(guards.guard_identifiers, std::list<irep_idt>{"c::x$w_guard"});

  const symbolt &symbol = namespacet(context).lookup("c::x$w_guard");
  EXPECT_EQ(symbol.base_name, "c::x$w_guard");
  EXPECT_TRUE(symbol.value.is_false());
  EXPECT_TRUE(symbol.static_lifetime);
  EXPECT_FALSE(symbol.lvalue);
  EXPECT_TRUE(symbol.module.empty() && symbol.mode.empty() && symbol.pretty_name.empty());
}

// One line per instruction: "x := y", "ASSERT !g (comment)", "GOTO n",
// other kinds by name; labels first.
std::string text(const goto_programt &p)
{
  std::string result;
  for(auto it = p.instructions.begin(); it != p.instructions.end(); ++it)
  {
    for(const auto &l : it->labels)
      result += l.as_string() + ": ";
    if(it->is_assign())
      result += short_text(it->code.op0()) + " := " + short_text(it->code.op1());
    else if(it->is_assert())
      result += "ASSERT " + short_text(it->guard) + " (" + it->location.get_comment().as_string() + ")";
    else if(it->is_goto())
      result += "GOTO " + std::to_string(std::distance(p.instructions.begin(),
                                                       goto_programt::const_targett(it->targets.front())));
    else if(it->is_end_function())
      result += "END";
    else
      result += "?";
    result += "\n";
  }
  return result;
}

std::vector<std::string> lines(const std::string &text)
{
  std::vector<std::string> result;
  std::string line;
  for(char ch : text)
    if(ch == '\n')
    {
      result.push_back(line);
      line.clear();
    }
    else
      line += ch;
  return result;
}

TEST_F(RaceTest, AssignmentsAreWrappedInGuardsAndAssertions)
{
  const exprt x = global("x"), y = global("y");
  const exprt l = local("l");

  goto_programt p;
  goto_programt::targett jump = p.add_instruction(GOTO);
  goto_programt::targett untouched = p.add_instruction(ASSIGN);
  untouched->code = code_assignt(l, constant(2));
  goto_programt::targett assignment = p.add_instruction(ASSIGN);
  assignment->code = code_assignt(x, plus(y, constant(1)));
  assignment->labels.push_back("here");
  assignment->location.set_line("5");
  assignment->function = "c::main";
  jump->targets.push_back(assignment);
  jump->guard = global("c", typet("bool"));
  p.add_instruction(END_FUNCTION);

  add_race_assertions(value_sets, context, p);

  const std::vector<std::string> got = lines(text(p));
  ASSERT_EQ(got.size(), 10u);
  // The guards start false, in the order they were made: x's for the
  // write, then y's for the read's assertion. The jump reaches the first
  // inserted instruction, which carries the label.
  const std::vector<std::string> head = {"x$w_guard := false", "y$w_guard := false", "GOTO 4",
                                         "l := 2", "here: x$w_guard := true", "x := +",
                                         "x$w_guard := false"};
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 7), head);
  // The two assertions come in the set's order.
  const std::set<std::string> assertions(got.begin() + 7, got.begin() + 9);
  EXPECT_EQ(assertions, (std::set<std::string>{"ASSERT !x$w_guard (W/W data race on c::x)",
                                               "ASSERT !y$w_guard (R/W data race on c::y)"}));
  EXPECT_EQ(got[9], "END");

  // The copy of the assignment keeps its function and location; the rest
  // share the location and name no function.
  for(auto it = std::next(p.instructions.begin(), 4); it != std::next(p.instructions.begin(), 9); ++it)
  {
    EXPECT_EQ(it->location.get_line(), "5");
    EXPECT_EQ(it->function, it->is_assign() && it->code.op0() == x ? "c::main" : "");
  }
  unsigned number = 0;
  for(const auto &i : p.instructions)
    EXPECT_EQ(i.location_number, number++);
  // The untouched assignment kept its position.
  EXPECT_EQ(std::next(p.instructions.begin(), 3), untouched);
}

TEST_F(RaceTest, ProgramsWithoutSharedAssignmentsOnlyRenumber)
{
  const exprt l = local("l");
  goto_programt p;
  goto_programt::targett t = p.add_instruction(ASSIGN);
  t->code = code_assignt(l, constant(1));
  t->location_number = 7;
  p.add_instruction(END_FUNCTION);

  const std::size_t symbols = context.symbols.size();
  add_race_assertions(value_sets, context, p);
  EXPECT_EQ(lines(text(p)), (std::vector<std::string>{"l := 1", "END"}));
  EXPECT_EQ(p.instructions.front().location_number, 0u);
  EXPECT_EQ(context.symbols.size(), symbols);
}

TEST_F(RaceTest, WholeProgramsInitialiseTheGuardsInMainOnly)
{
  const exprt x = global("x");

  for(bool with_main : {true, false})
  {
    SCOPED_TRACE(with_main);
    contextt fresh;
    context.swap(fresh);
    global("x");

    goto_functionst functions;
    goto_programt &thread = functions.function_map["c::thread"].body;
    thread.add_instruction(ASSIGN)->code = code_assignt(x, constant(1));
    thread.add_instruction(END_FUNCTION);
    goto_programt *main = nullptr;
    if(with_main)
    {
      main = &functions.function_map["main"].body;
      main->add_instruction(END_FUNCTION);
    }

    add_race_assertions(value_sets, context, functions);

    EXPECT_EQ(lines(text(thread)),
              (std::vector<std::string>{"x$w_guard := true", "x := 1", "x$w_guard := false",
                                        "ASSERT !x$w_guard (W/W data race on c::x)", "END"}));
    if(main != nullptr)
    {
      EXPECT_EQ(lines(text(*main)), (std::vector<std::string>{"x$w_guard := false", "END"}));
    }

    // One location counter over all functions in map order.
    unsigned number = 0;
    for(const auto &entry : functions.function_map)
      for(const auto &i : entry.second.body.instructions)
        EXPECT_EQ(i.location_number, number++);
  }
}
} // namespace
