// Programs on which an instrumenter printed a wrong bound, or failed where it
// should answer, checked under every instrumenter with the exact checker on
// the program as the tool writes it: the mass the checker reports at the
// maximum is the maximum (for "pr", the largest probability of one failing
// run), and a bound just below it is refuted. Programs that an
// instrumenter cannot bound are refused with a message saying why.
//
// The programs are C, compiled as the compile program does; only shapes
// that C cannot write (a check that is not the user's, malformed trees)
// are built by hand.
#include "driver_test_util.h"
#include "func_dfs_test_util.h"
#include "instrumenter_run_test_util.h"

#include <tests/c_program_test_util.h>

#include <fendra/checker.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <quorvel/instrumenter_choice.h>
#include <quorvel/quorvel_instrumenter.h>
#include <util/rational_tools.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace
{
using namespace quorvel_test;
using B = program_buildert;
typedef void (*buildt)(program_buildert &);

// A program under test: C text, or a builder for what C cannot write.
struct programt
{
  programt(const char *c) : c(c) {}
  programt(buildt build) : build(build) {}

  const char *c = nullptr;
  buildt build = nullptr;
};

// The choices a C program makes, declared as the examples declare them.
const std::string choices = "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
                            "int nondet_int(void);\n"
                            "_Bool nondet_bool(void);\n";

// The program as the tool gets it: a goto binary. A C text is compiled
// once and its binary reused by every check of the test.
std::string binary_of(const programt &program)
{
  std::ostringstream binary;
  if(program.c != nullptr)
  {
    static std::map<std::string, std::string> compiled_texts;
    const auto known = compiled_texts.find(program.c);
    if(known != compiled_texts.end())
      return known->second;
    c_programt compiled;
    if(compiled.compile(choices + program.c))
      throw std::runtime_error("the test program does not compile:\n" + compiled.messages());
    if(write_goto_binary(binary, compiled.context, compiled.functions, 2))
      throw std::runtime_error("cannot write the test program");
    return compiled_texts[program.c] = binary.str();
  }
  program_buildert b;
  program.build(b);
  if(write_goto_binary(binary, b.context, b.functions, 2))
    throw std::runtime_error("cannot write the test program");
  return binary.str();
}

struct variantt
{
  std::string instrumenter;
  std::vector<std::string> options;
  // "pr" bounds the probability of a single run, not the sum over runs.
  bool single_run;
};

std::string name_of(const variantt &v)
{
  std::string name = v.instrumenter;
  for(const auto &o : v.options)
    name += " " + o;
  return name;
}

// Every instrumenter, and the options of the default one that change the
// program it writes. "loop" under "uif" and "partial" restricts the
// adversary, so it appears only where a program has no nondeterminism that
// matters.
const std::vector<variantt> &every_variant()
{
  static const std::vector<variantt> v{
    {"dfs-functions", {}, false},
    {"dfs-functions", {"--no-skip"}, false},
    {"dfs-functions", {"--use-arrays"}, false},
    {"dfs-functions", {"--do-ifs"}, false},
    {"dfs-functions", {"--use-arrays", "--no-skip", "--do-ifs"}, false},
    {"dfs-arrays", {}, false},
    {"loop", {"--ndet-model", "full"}, false},
    {"loop", {"--ndet-model", "record"}, false},
    {"pr", {}, true},
  };
  return v;
}

struct resultt
{
  bool instrumented = false;
  std::string messages; // one per line
  bool successful = false;
  bool failed = false;
  std::string mass;
  std::string report;
};

std::string text_of(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

// The interval of the last summary the tool printed contains `value`.
bool bounds_contain(const std::string &out, const rationalt &value)
{
  const std::string key = "bounds              : [";
  const std::size_t at = out.rfind(key);
  if(at == std::string::npos)
    return false;
  const std::size_t comma = out.find(", ", at);
  const std::size_t close = out.find("]", at);
  if(comma == std::string::npos || close == std::string::npos)
    return false;
  exprt lower("constant", typet("rational"));
  lower.set("value", out.substr(at + key.size(), comma - at - key.size()));
  exprt upper("constant", typet("rational"));
  upper.set("value", out.substr(comma + 2, close - comma - 2));
  rationalt l, u;
  return !to_rational(lower, l) && !to_rational(upper, u) && l <= value && value <= u;
}

// Instruments the program for the bound as the tool does, writes it as a
// goto binary and lets the exact checker read it back.
resultt check_under(const variantt &v, const programt &source, const rationalt &bound)
{
  use_printer();
  resultt r;
  struct
  {
    contextt context;
    goto_functionst functions;
  } program;
  {
    std::istringstream input(binary_of(source));
    collecting_handlert loader;
    if(read_bin_goto_object(input, "test.gb", program.context, program.functions, loader))
      throw std::runtime_error("cannot read the test program");
  }
  std::vector<std::string> options = v.options;
  options.push_back("--instrumenter");
  options.push_back(v.instrumenter);
  const cmdlinet cmdline = command_line(options);
  collecting_handlert handler;
  {
    auto instrumenter =
      make_instrumenter(v.instrumenter, cmdline, program.context, handler, program.functions);
    rationalt candidate = bound;
    testing::internal::CaptureStdout();
    r.instrumented = !instrumenter->instrument(candidate);
    testing::internal::GetCapturedStdout();
  }
  for(const auto &m : handler.messages)
    r.messages += m.second + "\n";
  if(!r.instrumented)
    return r;

  std::stringstream binary;
  if(write_goto_binary(binary, program.context, program.functions, 2))
    return r;
  contextt context;
  goto_functionst functions;
  collecting_handlert reader;
  if(read_bin_goto_object(binary, "test.gb.i", context, functions, reader))
    return r;

  fendra::limitst limits;
  limits.max_steps = 200000;
  std::ostringstream out;
  fendra::check_program(context, functions, limits, out);
  r.report = out.str();
  std::istringstream lines(r.report);
  for(std::string line; std::getline(lines, line);)
  {
    r.successful |= line == "VERIFICATION SUCCESSFUL";
    r.failed |= line == "VERIFICATION FAILED";
    if(line.rfind("__quorvel::mass: ", 0) == 0)
      r.mass = line.substr(17);
  }
  return r;
}

// The maximum is reported at the maximum, and a bound below it is refuted.
void expect_maximum(const variantt &v, const programt &program, const rationalt &maximum)
{
  SCOPED_TRACE(name_of(v));
  const resultt at = check_under(v, program, maximum);
  ASSERT_TRUE(at.instrumented) << at.messages;
  EXPECT_TRUE(at.successful) << at.report;
  EXPECT_EQ(at.mass, text_of(maximum)) << at.report;
  if(maximum.is_zero())
    return;
  const resultt below = check_under(v, program, maximum - rationalt(1, 1000));
  ASSERT_TRUE(below.instrumented) << below.messages;
  EXPECT_TRUE(below.failed) << below.report;
}

void expect_maxima(const programt &program, const rationalt &maximum, const rationalt &single_run)
{
  for(const auto &v : every_variant())
    expect_maximum(v, program, v.single_run ? single_run : maximum);
}

// Runs the tool on the built program with the arguments, the program's
// file last.
driver_test::tool_resultt run_tool_on(const programt &program, std::vector<std::string> arguments)
{
  driver_test::temp_dirt work;
  const std::string input = work / "program.gb";
  std::ofstream(input, std::ios::binary) << binary_of(program);
  arguments.push_back(input);
  return driver_test::run_tool("quorvel", arguments, driver_test::search_path(""), work.path);
}

// ------------------------------------------------------------- programs

// c = coin(1/2); ASSERT !c (not the user's); d = coin(1/4); user ASSERT !d.
void generated_check_before_user_assertion(B &b)
{
  b.begin_function("main");
  auto c = b.local("main", "c", B::bool_type());
  auto d = b.local("main", "d", B::bool_type());
  b.decl(c);
  b.decl(d);
  b.coin(c, rationalt(1, 2));
  b.plain_assert(B::negation(c));
  b.coin(d, rationalt(1, 4));
  b.user_assert(B::negation(d));
  b.end_function();
}

const char *const assumption_between_coins = R"(
int main(void)
{
  _Bool x = __ZANTHEK_prob_biased_coin(1, 2);
  __ZANTHEK_assume(x);
  _Bool y = __ZANTHEK_prob_biased_coin(1, 2);
  assert(!y);
  return 0;
}
)";

const char *const assumption_after_coins = R"(
int main(void)
{
  _Bool x = __ZANTHEK_prob_biased_coin(1, 2);
  _Bool y = __ZANTHEK_prob_biased_coin(1, 2);
  __ZANTHEK_assume(x || y);
  assert(!x);
  return 0;
}
)";

const char *const recursive_function = R"(
int d;
_Bool c;

void f(void)
{
  d = d + 1;
  if(d < 2)
    f();
  c = __ZANTHEK_prob_biased_coin(1, 2);
  assert(!c || d < 2);
}

int main(void)
{
  d = 0;
  f();
  return 0;
}
)";

// A value drawn at each of three passes, kept as v1 at the second and as
// v2 at the third, and a coin at the first. A scheduler that sees the coin
// makes the assertion fail always.
const char *const nondet_kept_over_passes = R"(
int main(void)
{
  int i = 0;
  _Bool c = 0, v = 0, v1 = 0, v2 = 0;
  do
  {
    if(i == 0)
      c = __ZANTHEK_prob_biased_coin(1, 2);
    v = nondet_bool();
    if(i == 1)
      v1 = v;
    if(i == 2)
      v2 = v;
    i = i + 1;
  } while(i < 3);
  assert(!((!c && v2) || (c && !v1)));
  return 0;
}
)";

const char *const write_after_a_false_assumption = R"(
int x;
int *p;
_Bool c;

int main(void)
{
  p = &x;
  c = __ZANTHEK_prob_biased_coin(1, 2);
  if(!c)
  {
    __ZANTHEK_assume(0);
    *p = 1;
  }
  assert(!c);
  return 0;
}
)";

// The programs of build_pointer_parameter and build_global_pointer, with
// their uniform choices.
void pointer_parameter(B &b)
{
  build_pointer_parameter(b, true);
}

void global_pointer(B &b)
{
  build_global_pointer(b, true);
}

// Each round declares `k` without a value, which the adversary picks
// there, before the round's coin: a round hits with 1/2 whatever it picks,
// and two rounds miss with 1/4. The array instrumenter once left `k` as a
// later round had declared it when it went on to the next outcome of an
// earlier coin, so the adversary picked it after seeing that coin (1).
const char *const local_declared_each_round = R"(
int main(void)
{
  int hit = 0;
  for(int r = 0; r < 2; r++)
  {
    int k;
    int v = __ZANTHEK_prob_biased_coin(1, 2);
    if(v == k)
      hit = 1;
  }
  assert(!hit);
  return 0;
}
)";

// Two passes; each throws a coin and, on heads, adds an integer that an
// assumption right after the draw pins to 2 or 3. The assertion fails
// unless both coins show tails.
const char *const pinned_draws_in_a_loop = R"(
int g = 0, k = 0, s = 0;
_Bool c;

int main(void)
{
  do
  {
    c = __ZANTHEK_prob_biased_coin(1, 2);
    if(c)
    {
      g = nondet_int();
      __ZANTHEK_assume(g >= 2 && g <= 3);
      s = s + g;
    }
    k = k + 1;
  } while(k < 2);
  assert(s < 3);
  return 0;
}
)";

TEST(instrumenter_soundness, only_user_assertions_are_targets)
{
  expect_maxima(generated_check_before_user_assertion, rationalt(1, 4), rationalt(1, 8));
}

// Through the tool: the first call of a search under --templates runs the
// array instrumenter, whose answer must not come from the generated check.
TEST(instrumenter_soundness, templates_search_contains_the_maximum)
{
  const driver_test::tool_resultt result =
    run_tool_on(generated_check_before_user_assertion, {"--templates"});
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("VERIFICATION SUCCESSFUL"), std::string::npos) << result.out;
  EXPECT_TRUE(bounds_contain(result.out, rationalt(1, 4))) << result.out;
}

// A run that an assumption stops adds nothing, and the outcomes after it
// are still explored.
TEST(instrumenter_soundness, a_stopped_run_does_not_block_later_outcomes)
{
  expect_maxima(assumption_between_coins, rationalt(1, 4), rationalt(1, 4));
  expect_maxima(assumption_after_coins, rationalt(1, 2), rationalt(1, 4));
}

TEST(instrumenter_soundness, recursion_that_inlining_would_ignore_is_refused)
{
  for(const auto &v : every_variant())
  {
    if(v.instrumenter == "pr")
      continue;
    SCOPED_TRACE(name_of(v));
    const resultt r = check_under(v, recursive_function, rationalt(3, 4));
    EXPECT_FALSE(r.instrumented) << r.report;
    EXPECT_NE(r.messages.find("function 'c::f' is recursive: inlining cannot expand its recursive "
                              "calls, and ignoring them would bound another program\n"),
              std::string::npos)
      << r.messages;
    EXPECT_EQ(r.messages.find("recursion is ignored"), std::string::npos) << r.messages;
  }
}

// Through the tool: the refusal is an instrumentation failure.
TEST(instrumenter_soundness, recursion_ends_the_tool_with_an_instrumentation_failure)
{
  const driver_test::tool_resultt result = run_tool_on(recursive_function, {});
  EXPECT_EQ(result.exit_code, 65) << result.out << result.err;
  EXPECT_NE((result.out + result.err).find("function 'c::f' is recursive"), std::string::npos)
    << result.out << result.err;
  EXPECT_EQ(result.out.find("VERIFICATION SUCCESSFUL"), std::string::npos) << result.out;
}

// ------------------------------------------------------------ --no-restore

// Without restoring, the next outcome of a choice starts from what the
// previous one left; where that may be read, the option is refused with the
// variable and the choice's line (the choices take three lines before the
// program's own first line).
struct unrestoredt
{
  const char *name;
  const char *program;
  // What is named, "'x' is" or "... are"; empty: answered exactly, as
  // with restoring.
  std::string written;
  int line; // of the choice
  rationalt maximum;
};

// The refusal's text, but for the folder of the program's file.
std::vector<std::string> refusal_of(const unrestoredt &c)
{
  return {"--no-restore would change the answer: " + c.written +
            " written after the probabilistic choice (file ",
          "program.c line " + std::to_string(c.line) +
            " function main) and read by its next outcome before being written again\n"};
}

const std::vector<unrestoredt> &unrestored_programs()
{
  static const std::vector<unrestoredt> cases{
    {"a walk that reads its position again",
     R"(
int main(void)
{
  int position = 1;
  int steps = 0;
  while(position > 0 && position < 3 && steps < 4)
  {
    if(__ZANTHEK_prob_biased_coin(1, 2))
      position++;
    else
      position--;
    steps++;
  }
  assert(position != 3);
  return 0;
}
)",
     "'position' is", 11, rationalt(5, 16)},
    {"a counter written through a pointer",
     R"(
int hits;
void count(int *p) { *p = *p + 1; }
int main(void)
{
  _Bool a = __ZANTHEK_prob_biased_coin(1, 2);
  if(a)
    count(&hits);
  _Bool b = __ZANTHEK_prob_biased_coin(1, 2);
  if(b)
    count(&hits);
  assert(hits < 2);
  return 0;
}
)",
     "'hits' is", 9, rationalt(1, 4)},
    {"an allocated cell that a coin changes",
     R"(
void *malloc(unsigned long);
int main(void)
{
  int *cell = malloc(sizeof(int));
  *cell = 0;
  _Bool a = __ZANTHEK_prob_biased_coin(1, 3);
  if(a)
    *cell = *cell + 1;
  _Bool b = __ZANTHEK_prob_biased_coin(1, 3);
  if(b)
    *cell = *cell + 1;
  assert(*cell < 2);
  return 0;
}
)",
     "the dynamically allocated objects are", 10, rationalt(1, 9)},
    {"two dice, each assigned before it is read",
     R"(
int __ZANTHEK_prob_uniform_int(int, int);
int main(void)
{
  int t = nondet_int();
  __ZANTHEK_assume(2 <= t && t <= 12);
  int d1 = __ZANTHEK_prob_uniform_int(1, 6);
  int d2 = __ZANTHEK_prob_uniform_int(1, 6);
  assert(d1 + d2 != t);
  return 0;
}
)",
     "", 0, rationalt(1, 6)},
    {"a copy of the outcome, made anew by every outcome",
     R"(
int seen;
int main(void)
{
  _Bool a = __ZANTHEK_prob_biased_coin(1, 3);
  seen = a;
  _Bool b = __ZANTHEK_prob_biased_coin(1, 2);
  assert(!(seen && b));
  return 0;
}
)",
     "", 0, rationalt(1, 6)},
  };
  return cases;
}

TEST(instrumenter_soundness, no_restore_is_refused_where_an_outcome_reads_an_earlier_one)
{
  for(const auto &c : unrestored_programs())
    for(const auto &extra : std::vector<std::vector<std::string>>{{}, {"--use-arrays", "--no-skip"}})
    {
      variantt v{"dfs-functions", {"--no-restore"}, false};
      v.options.insert(v.options.end(), extra.begin(), extra.end());
      SCOPED_TRACE(std::string(c.name) + ": " + name_of(v));
      if(c.written.empty())
      {
        expect_maximum(v, c.program, c.maximum);
        continue;
      }
      const resultt r = check_under(v, c.program, c.maximum);
      EXPECT_FALSE(r.instrumented) << r.report;
      for(const auto &part : refusal_of(c))
        EXPECT_NE(r.messages.find(part), std::string::npos) << r.messages;
      // Restoring, the same program has its exact answer.
      expect_maximum({"dfs-functions", extra, false}, c.program, c.maximum);
    }
}

// Through the tool: the refusal ends the run as an instrumentation failure.
TEST(instrumenter_soundness, no_restore_refusal_ends_the_tool_with_exit_65)
{
  const unrestoredt &walk = unrestored_programs().front();
  const driver_test::tool_resultt refused = run_tool_on(walk.program, {"--no-restore"});
  EXPECT_EQ(refused.exit_code, 65) << refused.out << refused.err;
  for(const auto &part : refusal_of(walk))
    EXPECT_NE(refused.out.find(part), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("VERIFICATION SUCCESSFUL"), std::string::npos) << refused.out;

  const unrestoredt &dice = unrestored_programs()[3];
  const driver_test::tool_resultt answered = run_tool_on(dice.program, {"--no-restore"});
  EXPECT_EQ(answered.exit_code, 0) << answered.out << answered.err;
  EXPECT_TRUE(bounds_contain(answered.out, dice.maximum)) << answered.out;
}

// ------------------------------------------------------------ heap writes

// Heap structures built in loops and written after choices. The value sets
// cannot say where head->next points once head may be null, nor what a
// pointer holds that was once read through a null one; but a pointer to a
// struct that no variable holds reaches dynamic objects only, which are
// saved and restored as one.
const char *const heap_declarations = R"(
void *malloc(unsigned long);
)";

const char *const list_written_after_a_coin = R"(
struct node { int v; struct node *next; };
int main(void)
{
  struct node *head = 0;
  for(int i = 0; i < 2; i++)
  {
    struct node *n = malloc(sizeof(struct node));
    n->v = 0;
    n->next = head;
    head = n;
  }
  if(__ZANTHEK_prob_biased_coin(1, 2))
    head->next->v = 1;
  assert(head->next->v == 0);
  return 0;
}
)";

// Packets of sizes 1, 2 and 3; the second grows to 5 with 1/2, the last to
// 7 with 1/3; a total of 12 or more fails. 1/6.
const char *const queue_written_after_coins = R"(
struct packet { int size; struct packet *next; };
struct queue { struct packet *first; struct packet *last; };
void push(struct queue *q, int size)
{
  struct packet *p = malloc(sizeof(struct packet));
  p->size = size;
  p->next = 0;
  if(q->last)
    q->last->next = p;
  else
    q->first = p;
  q->last = p;
}
int main(void)
{
  struct queue q;
  q.first = 0;
  q.last = 0;
  for(int i = 0; i < 3; i++)
    push(&q, i + 1);
  if(__ZANTHEK_prob_biased_coin(1, 2))
    q.first->next->size = 5;
  if(__ZANTHEK_prob_biased_coin(1, 3))
    q.last->size = 7;
  int total = 0;
  for(struct packet *p = q.first; p != 0; p = p->next)
    total += p->size;
  assert(total < 12);
  return 0;
}
)";

// A search tree of 5, 3 and 8; the left key becomes 9 with 1/2, the right
// one 1 with 1/3; both out of order fails. 1/6.
const char *const tree_written_after_coins = R"(
struct tree { int key; struct tree *left; struct tree *right; };
int main(void)
{
  struct tree *root = 0;
  int keys[3] = {5, 3, 8};
  for(int i = 0; i < 3; i++)
  {
    struct tree *n = malloc(sizeof(struct tree));
    n->key = keys[i];
    n->left = 0;
    n->right = 0;
    if(root == 0)
      root = n;
    else
    {
      struct tree *t = root;
      while(1)
      {
        if(keys[i] < t->key)
        {
          if(t->left == 0) { t->left = n; break; }
          t = t->left;
        }
        else
        {
          if(t->right == 0) { t->right = n; break; }
          t = t->right;
        }
      }
    }
  }
  if(__ZANTHEK_prob_biased_coin(1, 2))
    root->left->key = 9;
  if(__ZANTHEK_prob_biased_coin(1, 3))
    root->right->key = 1;
  assert(!(root->left->key > root->key && root->right->key < root->key));
  return 0;
}
)";

// Entries 3, 2, 1 from the front; each of two fair coins moves the last
// entry to the front; 3 last again fails. 1/4.
const char *const lru_cache_written_after_coins = R"(
struct entry { int key; struct entry *prev; struct entry *next; };
struct cache { struct entry *head; struct entry *tail; };
void touch(struct cache *c, struct entry *e)
{
  if(c->head == e)
    return;
  e->prev->next = e->next;
  if(e->next)
    e->next->prev = e->prev;
  else
    c->tail = e->prev;
  e->prev = 0;
  e->next = c->head;
  c->head->prev = e;
  c->head = e;
}
int main(void)
{
  struct cache c;
  c.head = 0;
  c.tail = 0;
  for(int k = 1; k <= 3; k++)
  {
    struct entry *e = malloc(sizeof(struct entry));
    e->key = k;
    e->prev = 0;
    e->next = c.head;
    if(c.head)
      c.head->prev = e;
    else
      c.tail = e;
    c.head = e;
  }
  if(__ZANTHEK_prob_biased_coin(1, 2))
    touch(&c, c.tail);
  if(__ZANTHEK_prob_biased_coin(1, 2))
    touch(&c, c.tail);
  assert(c.tail->key != 3);
  return 0;
}
)";

TEST(instrumenter_soundness, heap_structures_written_after_choices_are_answered)
{
  const struct
  {
    const char *name;
    const char *program;
    rationalt maximum;
  } cases[] = {
    {"a list", list_written_after_a_coin, rationalt(1, 2)},
    {"a queue", queue_written_after_coins, rationalt(1, 6)},
    {"a search tree", tree_written_after_coins, rationalt(1, 6)},
    {"an LRU cache", lru_cache_written_after_coins, rationalt(1, 4)},
  };
  static std::vector<std::string> texts;
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    texts.push_back(std::string(heap_declarations) + c.program);
    // Every failing run has the largest probability of one.
    expect_maxima(texts.back().c_str(), c.maximum, c.maximum);
  }
}

// A call through a pointer calls what the pointer points to: a function
// without a body (the adversary's result, nothing written), or one whose
// type differs from a pointer declared without a prototype. Before, a
// pointer to none of the functions with a body of its very type ran the
// first of them: each program below had another maximum.
TEST(instrumenter_soundness, a_call_through_a_pointer_reaches_what_it_points_to)
{
  const char *const declarations = R"(
_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);
_Bool nondet_bool(void);
int ext(void);
void ext_set(int *p);
static int one(void) { return 1; }
static void set1(int *p) { *p = 1; }
static int twice(int x) { return 2 * x; }
static int add(int a, int b) { return a + b; }
)";
  const struct
  {
    const char *name;
    const char *program;
    rationalt maximum, single_run;
  } cases[] = {
    {"the adversary's pick of a bodiless function",
     "int main(void) { int (*f)(void) = one; if(nondet_bool()) f = ext;"
     " assert(f() == 1); return 0; }",
     rationalt(1), rationalt(1)},
    {"a coin's pick of a bodiless function",
     "int main(void) { int (*f)(void) = one; if(__ZANTHEK_prob_biased_coin(1, 2)) f = ext;"
     " int x = f(); assert(x == 1); return 0; }",
     rationalt(1, 2), rationalt(1, 2)},
    {"a bodiless function that writes nothing",
     "int main(void) { void (*f)(int *) = __ZANTHEK_prob_biased_coin(1, 2) ? ext_set : set1;"
     " int v = 0; f(&v); assert(v == 1); return 0; }",
     rationalt(1, 2), rationalt(1, 2)},
    {"a pointer without a prototype passes its arguments",
     "int main(void) { int (*f)() = twice; int r = f(__ZANTHEK_prob_biased_coin(1, 2) + 1);"
     " assert(r != 4); return 0; }",
     rationalt(1, 2), rationalt(1, 2)},
    {"a member without a prototype",
     "struct S { int (*op)(); };"
     " int main(void) { struct S s = { add }; assert(s.op(2, 3) == 5); return 0; }",
     rationalt(0), rationalt(0)},
  };
  static std::vector<std::string> texts;
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    texts.push_back(std::string(declarations) + c.program);
    expect_maxima(texts.back().c_str(), c.maximum, c.single_run);
  }
}

// A pointer made from an integer is unknown to the value sets; a write
// through it after a choice is covered by the copy of the dynamic objects
// only while no variable holds an object of its type. Before every choice
// nothing is restored, and nothing is refused.
TEST(instrumenter_soundness, an_unknown_write_that_may_reach_a_variable_is_refused)
{
  const std::string program = std::string(heap_declarations) + R"(
struct node { int v; struct node *next; };
SPARE
int main(void)
{
  struct node *p = (struct node *)(unsigned long)nondet_int();
  BEFORE
  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);
  AFTER
  assert(!c);
  return 0;
}
)";
  static std::vector<std::string> texts;
  for(const char *spare : {"", "struct node spare;", "struct node spares[2];",
                           "struct holder { int k; struct node n; } held;"})
    for(bool after : {true, false})
    {
      std::string text = program;
      text.replace(text.find("SPARE"), 5, spare);
      text.replace(text.find("BEFORE"), 6, after ? "" : "p->v = 1;");
      text.replace(text.find("AFTER"), 5, after ? "p->v = 1;" : "");
      texts.push_back(text);
      for(const char *instrumenter : {"dfs-functions", "dfs-arrays"})
      {
        SCOPED_TRACE(std::string(instrumenter) + ": " + spare + (after ? " after" : " before"));
        const resultt r =
          check_under({instrumenter, {}, false}, texts.back().c_str(), rationalt(1, 2));
        const bool refused = r.messages.find("' may write an unknown object, which cannot be "
                                             "saved and restored") != std::string::npos;
        EXPECT_EQ(refused, after && *spare != 0) << r.messages;
        EXPECT_EQ(r.instrumented, !refused) << r.messages;
      }
    }
}

// Under the "full" model every history has records of its own: the value
// drawn at one visit after heads is not the one drawn at another visit
// after tails.
TEST(instrumenter_soundness, every_history_has_its_own_nondeterministic_records)
{
  expect_maxima(nondet_kept_over_passes, rationalt(1), rationalt(1, 2));
  // "partial" keeps one record per visit, which is enough here; "uif" has
  // one value for all visits.
  expect_maximum({"loop", {"--ndet-model", "partial"}, false}, nondet_kept_over_passes,
                 rationalt(1));
  expect_maximum({"loop", {"--ndet-model", "uif"}, false}, nondet_kept_over_passes,
                 rationalt(1, 2));
}

// Pointers are never chosen: a pointer parameter after inlining and a
// global pointer read through are answered exactly. The largest single run
// of the first takes one of three outcomes at each uniform choice.
TEST(instrumenter_soundness, programs_with_pointers_are_answered)
{
  expect_maxima(pointer_parameter, rationalt(1), rationalt(1, 9));
  expect_maxima(global_pointer, rationalt(1), rationalt(1));
}

// Through the tool, under every instrumenter and option that changes the
// program it writes: the search ends at exactly [1, 1].
TEST(instrumenter_soundness, programs_with_pointers_are_answered_by_the_tool)
{
  const std::vector<std::vector<std::string>> variants{
    {},
    {"--no-skip"},
    {"--do-ifs"},
    {"--use-arrays"},
    {"--templates"},
    {"--instrumenter", "dfs-arrays"},
    {"--instrumenter", "loop"},
    {"--instrumenter", "loop", "--ndet-model", "record"},
  };
  for(buildt build : {pointer_parameter, global_pointer})
    for(const auto &arguments : variants)
    {
      std::string name = build == pointer_parameter ? "pointer parameter" : "global pointer";
      for(const auto &a : arguments)
        name += " " + a;
      SCOPED_TRACE(name);
      const driver_test::tool_resultt result = run_tool_on(build, arguments);
      EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
      EXPECT_NE(result.out.find("VERIFICATION SUCCESSFUL"), std::string::npos) << result.out;
      EXPECT_NE(result.out.find("bounds              : [1, 1]\n"), std::string::npos)
        << result.out;
    }
}

// A structure a coin chooses, copied to a variable that the loop
// instrumenter makes a global first written there: the checker copied it
// from beside the new global after adding that global had moved it (a
// read of freed memory, which crashed the checker or read another value).
const char *const structure_chosen_by_a_coin = R"(
struct S { char t[2]; };
int main(void)
{
  struct S x = {{1, 2}}, y = {{3, 4}};
  struct S s = __ZANTHEK_prob_biased_coin(1, 2) ? x : y;
  assert(s.t[0] != 3);
  return 0;
}
)";

TEST(instrumenter_soundness, a_structure_chosen_by_a_coin_is_copied_whole)
{
  expect_maxima(structure_chosen_by_a_coin, rationalt(1, 2), rationalt(1, 2));
}

// A recorded draw keeps the range its assumption gives: a 32-bit integer
// is never enumerated.
TEST(instrumenter_soundness, a_draw_pinned_by_an_assumption_keeps_its_range)
{
  expect_maxima(pinned_draws_in_a_loop, rationalt(3, 4), rationalt(1, 4));
}

TEST(instrumenter_soundness, a_declaration_is_the_adversarys_choice_where_it_stands)
{
  expect_maxima(local_declared_each_round, rationalt(3, 4), rationalt(1, 4));
}

// The arguments of main and an extern object no file defines are the
// adversary's, within the entry's assumptions; a value the program only
// compares is split where it is compared, and the part the adversary picks
// holds for every outcome of a later coin.
TEST(instrumenter_soundness, values_left_to_the_environment_are_the_adversarys)
{
  struct caset
  {
    const char *program;
    rationalt maximum, single_run;
  };
  const caset cases[] = {
    {"int main(int argc, char **argv) { assert(!__ZANTHEK_prob_biased_coin(1, 2)); return 0; }",
     rationalt(1, 2), rationalt(1, 2)},
    {"int main(int argc) { assert(!__ZANTHEK_prob_biased_coin(1, 2)); return 0; }",
     rationalt(1, 2), rationalt(1, 2)},
    {"int main(int argc, char **argv, char **envp)\n"
     "{ assert(!__ZANTHEK_prob_biased_coin(1, 2)); return 0; }",
     rationalt(1, 2), rationalt(1, 2)},
    {"int main(int argc, char **argv)\n"
     "{ _Bool c = __ZANTHEK_prob_biased_coin(1, 4); if(argc == 3) assert(!c); return 0; }",
     rationalt(1, 4), rationalt(1, 4)},
    {"extern int g;\n"
     "int main(void) { _Bool c = __ZANTHEK_prob_biased_coin(1, 4); if(g == 5) assert(!c); }",
     rationalt(1, 4), rationalt(1, 4)},
    {"int main(void)\n{\n"
     "  int n = nondet_int(); __ZANTHEK_assume(1 <= n && n <= 1 << 28);\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  if(c) { if(n == 3) assert(0); } else if(n == 4) assert(0);\n"
     "  return 0;\n}\n",
     rationalt(1, 2), rationalt(1, 2)},
    {"int main(void)\n{\n"
     "  int n = nondet_int(); __ZANTHEK_assume(1 <= n && n <= 1 << 28);\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  if(c) { if(n >= 3) assert(0); } else if(n < 5) assert(0);\n"
     "  return 0;\n}\n",
     rationalt(1), rationalt(1, 2)},
  };
  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.program);
    expect_maxima(c.program, c.maximum, c.single_run);
  }
}

TEST(instrumenter_soundness, an_unreachable_write_through_a_pointer_writes_nothing)
{
  expect_maxima(write_after_a_false_assumption, rationalt(1, 2), rationalt(1, 2));
}

TEST(instrumenter_soundness, a_coin_probability_that_is_no_rational_is_refused)
{
  for(const char *probability : {"1/0", "abc", "1/2/3"})
  {
    static std::string value;
    value = probability;
    const buildt build = [](B &b) {
      b.begin_function("main");
      auto c = b.local("main", "c", B::bool_type());
      b.decl(c);
      auto choice = b.coin(c, rationalt(1, 2));
      choice->code.op1().op0().set("value", value);
      b.user_assert(B::negation(c));
      b.end_function();
    };
    for(const auto &v : every_variant())
    {
      SCOPED_TRACE(name_of(v) + " " + probability);
      const resultt r = check_under(v, build, rationalt(1, 2));
      EXPECT_FALSE(r.instrumented) << r.report;
      EXPECT_NE(r.messages.find(std::string("the probability '") + probability +
                                "' of the coin is not a rational number"),
                std::string::npos)
        << r.messages;
    }
  }
}

// ------------------------------------------------- malformed goto binaries

// main: c = coin(1/2); user ASSERT !c; without its END_FUNCTION.
void main_without_end(B &b)
{
  b.begin_function("main");
  auto c = b.local("main", "c", B::bool_type());
  b.coin(c, rationalt(1, 2));
  b.user_assert(B::negation(c));
  b.end_function();
  b.body().instructions.pop_back();
}

// A helper that main calls, without its END_FUNCTION.
void callee_without_end(B &b)
{
  auto c = b.global("c", B::bool_type());
  b.begin_function("f");
  b.coin(c, rationalt(1, 2));
  b.end_function();
  b.body().instructions.pop_back();
  b.begin_function("main");
  b.call("f");
  b.user_assert(B::negation(c));
  b.end_function();
}

// main: (int)x := 1 with a typecast of two operands on the left.
void typecast_of_two_operands_assigned(B &b)
{
  const typet int_type = B::int_type();
  auto x = b.global("x", int_type);
  auto c = b.global("c", B::bool_type());
  b.begin_function("main");
  exprt cast("typecast", int_type);
  cast.copy_to_operands(x, x);
  b.assign(cast, b.integer(1, int_type));
  b.coin(c, rationalt(1, 2));
  b.user_assert(B::negation(c));
  b.end_function();
}

// main: x[] := 1 with an index of one operand on the left, inside a member.
void index_of_one_operand_assigned(B &b)
{
  const typet int_type = B::int_type();
  auto x = b.global("x", int_type);
  b.begin_function("main");
  exprt index("index", int_type);
  index.copy_to_operands(x);
  b.assign(index, b.integer(1, int_type));
  b.end_function();
}

// main: c := nondet; if(!c) goto one; x := coin; <no instruction, with a
// target: two>; one: x := coin; two: assert(!x). The default instrumenter
// stopped on its own consistency check for this one.
void stray_jump_target(B &b)
{
  auto c = b.global("c", B::bool_type());
  auto x = b.global("x", B::bool_type());
  b.begin_function("main");
  b.nondet(c);
  b.jump("one", B::negation(c));
  b.coin(x, rationalt(1, 3));
  auto stray = b.jump("two", B::true_expr());
  b.label("one");
  b.coin(x, rationalt(1, 2));
  b.label("two");
  b.user_assert(B::negation(x));
  b.end_function();
  stray->type = NO_INSTRUCTION_TYPE;
}

// main: f(a) where f's parameter and the argument a have two different
// "predicate" types, neither of whose types is a "mapping".
void predicate_argument_without_mapping(B &b)
{
  auto predicate_of = [](const typet &type) {
    typet p("predicate");
    p.add("predicate").add("type") = type;
    return p;
  };
  const typet formal_type = predicate_of(B::int_type());
  auto a = b.global("a", predicate_of(B::bool_type()));
  auto c = b.global("c", B::bool_type());
  b.local("f", "p", formal_type);

  b.begin_function("f");
  code_typet type;
  type.id("code");
  type.return_type() = typet("empty");
  code_typet::argumentt parameter(formal_type);
  parameter.set_identifier("c::f::1::p");
  type.arguments().push_back(parameter);
  b.functions.function_map["f"].type = type;
  b.context.symbols.find("f")->second.type = type;
  b.coin(c, rationalt(1, 2));
  b.end_function();

  b.begin_function("main");
  auto call = b.call("f");
  call->code.op2().copy_to_operands(a);
  b.user_assert(B::negation(c));
  b.end_function();
}

struct malformedt
{
  const char *name;
  buildt build;
  std::string message;
  // Only instrumenters that inline calls look at parameter types; "pr"
  // keeps the calls and leaves them to the checker.
  bool when_inlining = false;
};

const std::vector<malformedt> &malformed_programs()
{
  static const std::vector<malformedt> cases{
    {"main without END_FUNCTION", main_without_end,
     "malformed program: the body of function 'main' does not end with END_FUNCTION"},
    {"a callee without END_FUNCTION", callee_without_end,
     "malformed program: the body of function 'f' does not end with END_FUNCTION"},
    {"a typecast of two operands assigned", typecast_of_two_operands_assigned,
     "malformed program: an assigned \"typecast\" with 2 operands instead of 1 in function "
     "'main' ("},
    {"an index of one operand assigned", index_of_one_operand_assigned,
     "malformed program: an assigned \"index\" with 1 operands instead of 2 in function "
     "'main' ("},
    {"a jump target on an instruction that does not jump", stray_jump_target,
     "malformed program: a jump target on an instruction that does not jump in function "
     "'main' ("},
    {"a predicate argument whose type is no mapping", predicate_argument_without_mapping,
     "malformed predicate type: its type is `signedbv', not a mapping", true},
  };
  return cases;
}

TEST(instrumenter_robustness, malformed_programs_are_refused_by_every_instrumenter)
{
  for(const auto &c : malformed_programs())
    for(const auto &v : every_variant())
    {
      if(c.when_inlining && v.instrumenter == "pr")
        continue;
      SCOPED_TRACE(name_of(v) + ": " + c.name);
      const resultt r = check_under(v, c.build, rationalt(1, 2));
      EXPECT_FALSE(r.instrumented);
      // A message of its own, starting with the text.
      EXPECT_NE(("\n" + r.messages).find("\n" + c.message), std::string::npos) << r.messages;
    }
}

// Through the tool: an instrumentation failure with the reason, exit 65.
TEST(instrumenter_robustness, malformed_programs_end_the_tool_with_exit_65)
{
  for(const auto &c : malformed_programs())
  {
    SCOPED_TRACE(c.name);
    const driver_test::tool_resultt result = run_tool_on(c.build, {});
    EXPECT_EQ(result.exit_code, 65) << result.out << result.err;
    EXPECT_NE((result.out + result.err).find(c.message), std::string::npos)
      << result.out << result.err;
  }
}

// main: x := coin(1/2); if(!x) goto done; start a thread that goes on at
// cont; g := 1; end the thread; cont: done: assert(g == 0). What
// `pthread_create' after a coin compiles to: the default instrumenter left
// the thread start naming an instruction of the trimmed-away body and
// stopped on its own consistency check. The checker has no threads, so
// every instrumenter must hand the program on and the checker say so.
void thread_started_after_a_choice(B &b)
{
  auto x = b.global("x", B::bool_type());
  auto g = b.global("g", B::int_type());
  b.begin_function("main");
  b.coin(x, rationalt(1, 2));
  b.jump("done", B::negation(x));
  auto start = b.jump("cont", B::true_expr());
  start->type = START_THREAD;
  b.assign(g, b.integer(1, B::int_type()));
  b.body().add_instruction(END_THREAD);
  b.label("cont");
  b.label("done");
  b.user_assert(B::relation("=", g, b.integer(0, B::int_type())));
  b.end_function();
}

TEST(instrumenter_robustness, a_thread_started_after_a_choice_is_left_to_the_checker)
{
  for(const auto &v : every_variant())
  {
    SCOPED_TRACE(name_of(v));
    const resultt r = check_under(v, thread_started_after_a_choice, rationalt(1, 2));
    ASSERT_TRUE(r.instrumented) << r.messages;
    EXPECT_FALSE(r.successful || r.failed) << r.report;
    EXPECT_NE(r.report.find("threads are not supported"), std::string::npos) << r.report;
  }
}

// ----------------------------------------------------- printing the program

// "pr" prints the program it makes; symbols of mode "C", whose language
// the tool does not have, print as trees instead of failing the run.
TEST(instrumenter_printing, pr_on_symbols_of_a_language_the_tool_lacks)
{
  const buildt c_modes = [](B &b) {
    b.begin_function("main");
    auto c = b.local("main", "c", B::bool_type());
    b.decl(c);
    b.coin(c, rationalt(1, 3));
    b.user_assert(B::negation(c));
    b.end_function();
    Forall_symbols(it, b.context.symbols)
      it->second.mode = "C";
  };
  const driver_test::tool_resultt result = run_tool_on(c_modes, {"--instrumenter", "pr"});
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ((result.out + result.err).find("unknown mode"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("VERIFICATION SUCCESSFUL"), std::string::npos) << result.out;
  EXPECT_TRUE(bounds_contain(result.out, rationalt(1, 3))) << result.out;
}
}
