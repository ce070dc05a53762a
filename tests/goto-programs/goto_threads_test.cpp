// Thread programs: the split of "main" at every start into programs linked
// by synchronisation events, threads started in threads numbered first,
// calls inlined on the way, and the refusals of what the split cannot keep.
#include "goto_convert_functions_test_util.h"

#include <goto-programs/goto_threads.h>

#include <sstream>

using namespace convert_test;

namespace
{
// The resulting threads are kept in a member, so they outlive a call of split. A test that splits
// twice has to clear them in between.
class goto_threadst_test : public whole_programt
{
protected:
  void SetUp() override
  {
    whole_programt::SetUp();
    x = local("x");
    y = local("y");
  }

  // Wraps the code that the new thread is to run; the line number belongs to the start and not to
  // that code.
  static codet start(const codet &code, unsigned line_number = 0)
  {
    return statement("start_thread", {code}, line_number);
  }

  // Converts all functions in the context and splits main into threads. It returns false when the
  // conversion fails, and the reason is then in error().
  bool split()
  {
    return succeeds([&] { goto_convert(context, options, threads, handler); });
  }

  std::string output()
  {
    // The namespace is made at the time of printing, over the context as the conversion left it.
    std::ostringstream out;
    threads.output(namespacet(context), out);
    return out.str();
  }

  goto_threadst threads;
  exprt x, y;
};

TEST_F(goto_threadst_test, threads_started_in_threads_are_numbered_first)
{
  // main starts A and B; A starts C.
  const codet a = block({assign(x, num(1)), start(assign(x, num(3)), 4), assign(x, num(2))});
  // B is started by main directly after A, but C, started inside A, takes number 2 and B gets 3: a
  // thread's own starts are numbered before the next start of its parent.
  add_function("main", typet("empty"), block({start(a, 3), start(assign(y, num(4)), 5)}));

  ASSERT_TRUE(split()) << error();
  // Statements print with an empty line after them.
  EXPECT_EQ(output(),
            "******** THREAD: 0\n"
            "        // 0 file t.c line 3\n"
            "        SYNC start_thread_1\n"
            "        // 1 file t.c line 5\n"
            "        SYNC start_thread_3\n"
            "        // 2 no location\n"
            "        END_FUNCTION\n"
            "\n"
            "******** THREAD: 1\n"
            "        // 0 file t.c line 3\n"
            "        SYNC start_thread_1\n"
            "        // 1 no location\n"
            "          x = 1;\n"
            "\n"
            "        // 2 file t.c line 4\n"
            "        SYNC start_thread_2\n"
            "        // 3 no location\n"
            "          x = 2;\n"
            "\n"
            "        // 4 no location\n"
            "        END THREAD\n"
            "\n"
            "******** THREAD: 2\n"
            "        // 0 file t.c line 4\n"
            "        SYNC start_thread_2\n"
            "        // 1 no location\n"
            "          x = 3;\n"
            "\n"
            "        // 2 no location\n"
            "        END THREAD\n"
            "\n"
            "******** THREAD: 3\n"
            "        // 0 file t.c line 5\n"
            "        SYNC start_thread_3\n"
            "        // 1 no location\n"
            "          y = 4;\n"
            "\n"
            "        // 2 no location\n"
            "        END THREAD\n"
            "\n");

  // A target may not lead from one program into another. Here the starts were the only
  // instructions with targets, and events have taken their place.
  for(const goto_programt &thread : threads)
    for(const auto &instruction : thread.instructions)
      EXPECT_TRUE(instruction.targets.empty());
}

TEST_F(goto_threadst_test, without_starts_there_is_one_thread_and_without_main_an_empty_one)
{
  // The context has a function but no main, so the split succeeds with a single thread that has no
  // instructions.
  add_function("c::g", typet("empty"), block({assign(x, num(1))}));
  ASSERT_TRUE(split()) << error();
  EXPECT_EQ(output(), "******** THREAD: 0\n\n");

  threads.clear();
  // c::g is still in the context but is not called, so nothing of it appears. The skip leaves no
  // instruction, and the locations run 0, 1, 2 without a gap.
  add_function("main", typet("empty"), block({assign(x, num(1)), skip(), assign(y, x)}));
  ASSERT_TRUE(split()) << error();
  EXPECT_EQ(output(),
            "******** THREAD: 0\n"
            "        // 0 no location\n"
            "          x = 1;\n"
            "\n"
            "        // 1 no location\n"
            "          y = x;\n"
            "\n"
            "        // 2 no location\n"
            "        END_FUNCTION\n"
            "\n");
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(goto_threadst_test, calls_are_inlined_since_the_function_map_is_dropped)
{
  const exprt g = add_function("c::g", int_type(), block({ret(num(7))}));
  // The nil body makes this a function that is declared but not defined; its parameter lets the
  // call pass an argument.
  const exprt h = add_function("c::h", int_type(), nil(), {"a"});
  // g is called inside the new thread and h in main, so inlining has to work in both.
  add_function("main", typet("empty"),
               block({start(call(x, g), 3), at(6, call(y, at(6, h), {num(1)}))}));

  ASSERT_TRUE(split()) << error();

  std::ostringstream texts;
  for(const goto_programt &thread : threads)
    texts << program_text(thread) << "--\n";
  // A LOCATION stands where each inlined call was. In the thread, the return of 7 has turned into
  // x = 7 and a second LOCATION closes the body.
  EXPECT_EQ(texts.str(),
            // The bodiless callee's argument is still evaluated, its result
            // is anything.
            "        SYNC start_thread_1\n"
            "        LOCATION\n"
            "          1;\n"
            "          y = NONDET(int);\n"
            "        END_FUNCTION\n"
            "--\n"
            "        SYNC start_thread_1\n"
            "        LOCATION\n"
            "          x = 7;\n"
            "        LOCATION\n"
            "        END THREAD\n"
            "--\n");

  // Inlining g is silent; the one message is about h. The size is asserted first because the next
  // lines index the list.
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 2u);
  EXPECT_EQ(handler.messages[0].text, "no body for function `c::h'");
}

TEST_F(goto_threadst_test, what_the_split_cannot_keep_is_refused)
{
  const std::vector<failuret> cases = {
    {"a recursive call in a thread",
     [&] {
       // Built by hand because add_function hands out the expression only once the body exists,
       // and this body has to call the function itself.
       exprt g("symbol", typet("code"));
       g.set("identifier", "c::g");
       static_cast<typet &>(g.type().add("return_type")) = typet("empty");
       add_function("c::g", typet("empty"), block({assign(x, num(1)), call(nil(), at(8, g))}));
       add_function("main", typet("empty"), block({start(call(nil(), g), 3)}));
     },
     "recursion is ignored @ 8 | recursive call of function `c::g' cannot be inlined into a "
     "thread program @ 8"},
    {"a thread starting at a label before the start",
     [&] {
       add_function("main", typet("empty"),
                    block({label("L", assign(x, num(1))), start(goto_("L"), 4)}));
     },
     "start_thread: the thread's code must follow the start in the same function @ 4"},
    {"a failure of the whole-program conversion",
     [&] { add_function("main", typet("empty"), block({statement("return", {x}, 5)})); },
     "function must not return value @ 5"},
  };

  // The last function empties the threads, so that what one case leaves behind does not reach
  // another.
  expect_failures(cases, [&] { return split(); }, [&] { threads.clear(); });
}
}
