// The library models: which rows a program takes, the header lines per
// target, the compilation of every model on this machine's C library, and
// a failing model text ending the finalisation with an error instead of
// leaving library calls without bodies.
#include <ansi-c/add_zanthek_library.h>
#include <ansi-c/ansi_c_language.h>
#include <ansi-c/zanthek_library.h>

#include "recording_handler.h"

#include <util/config.h>
#include <util/context.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Declares every modelled function, most through the system headers, the
// rest (math.h would turn some into macros) by hand.
const char *all_models_program = R"c(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <pthread.h>

int isalnum(int c);
int isalpha(int c);
int isblank(int c);
int iscntrl(int c);
int isdigit(int c);
int isgraph(int c);
int islower(int c);
int isprint(int c);
int ispunct(int c);
int isspace(int c);
int isupper(int c);
int isxdigit(int c);
int tolower(int c);
int toupper(int c);
int getw(FILE *stream);
int fpurge(FILE *stream);
char *strdup(const char *s);
double fabs(double x);
long double fabsl(long double x);
float fabsf(float x);
int isfinite(double x);
int isinf(double x);
int isnan(double x);
int isnormal(double x);
int signbit(double x);
int __signbitf(float x);
int __signbit(double x);
int __fpclassifyd(double x);
int __fpclassifyf(float x);
int __fpclassify(double x);
int fegetround(void);
int fesetround(int mode);
)c";

// True when `text` is the id of a node anywhere in `tree` (comments aside).
bool mentions(const irept &tree, const std::string &text)
{
  if(tree.id_string() == text)
    return true;
  for(const irept &sub : tree.get_sub())
    if(mentions(sub, text))
      return true;
  for(const auto &named : tree.get_named_sub())
    if(mentions(named.second, text))
      return true;
  return false;
}

std::vector<std::string> modelled_functions()
{
  std::vector<std::string> names;
  for(const zanthek_library_entryt *e = zanthek_library; e->function != nullptr; e++)
    names.push_back(e->function);
  return names;
}

class add_zanthek_library_testt : public ::testing::Test
{
protected:
  configt saved_config = config;
  fs::path dir;
  recording_handlert handler;
  contextt context;

  void SetUp() override
  {
    config.set(cmdlinet()); // 32 bits, i386 Linux, library on
    std::string tmpl = (fs::temp_directory_path() / "quorvel-library-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }

  void TearDown() override
  {
    fs::remove_all(dir);
    config = saved_config;
  }

  std::string messages() const { return ::testing::PrintToString(handler.texts()); }

  // Parses and type-checks `program` (a ".i" name skips the preprocessor)
  // into `context`.
  bool compile(const std::string &program, const std::string &name = "program.c")
  {
    const std::string path = (dir / name).string();
    std::ofstream(path) << program;
    ansi_c_languaget language;
    std::ifstream in(path);
    return language.parse(in, path, handler) || language.typecheck(context, "program", handler);
  }

  bool has_errors() const
  {
    for(const recording_handlert::messaget &m : handler.messages)
      if(m.level <= 1)
        return true;
    return false;
  }
};
}

TEST_F(add_zanthek_library_testt, all_models_compile_on_this_machine)
{
  for(bool string_abstraction : {false, true})
  {
    SCOPED_TRACE(string_abstraction ? "with string abstraction" : "without string abstraction");
    contextt fresh;
    context.swap(fresh);
    handler.messages.clear();
    config.ansi_c.use_string_abstraction = string_abstraction;

    ASSERT_FALSE(compile(all_models_program)) << messages();
    for(const std::string &name : modelled_functions())
    {
      ASSERT_EQ(context.symbols.count(name), 1u) << name;
      ASSERT_TRUE(context.symbols.find(name)->second.value.is_nil()) << name;
    }

    EXPECT_FALSE(add_zanthek_library(context, handler)) << messages();
    EXPECT_FALSE(has_errors()) << messages();

    for(const std::string &name : modelled_functions())
    {
      const symbolt &symbol = context.symbols.find(name)->second;
      EXPECT_TRUE(symbol.value.is_not_nil()) << name;
      EXPECT_EQ(static_cast<const exprt &>(symbol.value).find_location().get("file"), "<builtin-library>")
        << name;
    }
    EXPECT_EQ(mentions(context.symbols.find("c::strlen")->second.value, "strlen zero-termination"),
              string_abstraction);
  }
}

TEST_F(add_zanthek_library_testt, header_lines_by_target)
{
  const std::string common = "#line 1 \"<builtin-library>\"\n"
                             "#undef inline\n"
                             "void __ZANTHEK_atomic_begin();\n"
                             "void __ZANTHEK_atomic_end();\n";
  const std::string linux_locks = "#define __ZANTHEK_mutex_lock_field(a) ((a).__data.__lock)\n"
                                  "#define __ZANTHEK_rwlock_field(a) ((a).__data.__writers)\n";
  const std::string mac_locks = "#define __ZANTHEK_mutex_lock_field(a) ((a).__opaque[0])\n"
                                "#define __ZANTHEK_rwlock_field(a) ((a).__opaque[0])\n";
  const std::string abstraction = "#define __ZANTHEK_STRING_ABSTRACTION\n";

  // Two declared models, taken in table order whatever the table's
  // iteration order; a defined strcpy and an unknown function are not.
  symbolt declared;
  declared.mode = "C";
  for(const char *name : {"c::strlen", "c::isalnum", "c::strcpy", "c::no_such_model"})
  {
    declared.name = name;
    context.add(declared);
  }
  context.symbols.find("c::strcpy")->second.value = exprt("code");

  std::string models;
  for(const zanthek_library_entryt *e = zanthek_library; e->function != nullptr; e++)
    if(e->function == std::string("c::isalnum") || e->function == std::string("c::strlen"))
      models += e->model + std::string("\n");

  const struct
  {
    unsigned target;
    bool string_abstraction;
    std::string header;
  } cases[] = {
    {configt::ansi_ct::TARGET_I386_LINUX, false, common + linux_locks},
    {configt::ansi_ct::TARGET_I386_LINUX, true, common + linux_locks + abstraction},
    {configt::ansi_ct::TARGET_I386_MACOS, false, common + mac_locks},
    {configt::ansi_ct::TARGET_PPC_MACOS, true, common + mac_locks + abstraction},
    {configt::ansi_ct::TARGET_NONE, false, common},
    {configt::ansi_ct::TARGET_I386_WIN32, true, common + abstraction},
  };
  for(const auto &c : cases)
  {
    config.ansi_c.target = c.target;
    config.ansi_c.use_string_abstraction = c.string_abstraction;
    EXPECT_EQ(zanthek_library_text(context), c.header + models)
      << c.target << " " << c.string_abstraction;
  }

  // Nothing declared without a body: no text at all, not even the header.
  context.symbols.find("c::strlen")->second.value = exprt("code");
  context.symbols.find("c::isalnum")->second.value = exprt("code");
  EXPECT_EQ(zanthek_library_text(context), "");
}

namespace
{
// Programs given as preprocessed text, so that only the library can start
// the preprocessor, which is a fake that counts its starts and fails.
class add_zanthek_library_gcc_testt : public add_zanthek_library_testt
{
protected:
  std::string old_path;

  void SetUp() override
  {
    add_zanthek_library_testt::SetUp();
    fs::create_directory(dir / "bin");
    // A failing gcc that counts its runs; a dry run that asks which
    // program would preprocess is not a run of the preprocessor.
    std::ofstream(dir / "bin" / "gcc")
      << "#!/bin/sh\n[ \"$1\" = \"-###\" ] || echo started >> \"$FAKE_DIR/starts\"\nexit 1\n";
    fs::permissions(dir / "bin" / "gcc", fs::perms::owner_all);
    old_path = std::getenv("PATH");
    setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
    setenv("FAKE_DIR", dir.c_str(), 1);
  }

  void TearDown() override
  {
    setenv("PATH", old_path.c_str(), 1);
    add_zanthek_library_testt::TearDown();
  }

  int starts() const
  {
    std::ifstream in(dir / "starts");
    int lines = 0;
    for(std::string line; std::getline(in, line);)
      lines++;
    return lines;
  }
};
}

TEST_F(add_zanthek_library_gcc_testt, the_preprocessor_runs_only_for_needed_models)
{
  const struct
  {
    const char *program;
    bool library;
    int starts;
  } cases[] = {
    // nothing of the table
    {"int helper(int x);\nint main(void) { return helper(1); }\n", true, 0},
    // the program's own strlen is kept
    {"unsigned strlen(const char *s) { return 7; }\nint main(void) { return strlen(\"\"); }\n",
     true, 0},
    // the library switched off
    {"unsigned strlen(const char *s);\nint main(void) { return strlen(\"\"); }\n", false, 0},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.program);
    contextt fresh;
    context.swap(fresh);
    handler.messages.clear();
    config.ansi_c.library = c.library;

    ASSERT_FALSE(compile(c.program, "program.i")) << messages();
    std::map<irep_idt, irept> before;
    for(const auto &entry : context.symbols)
      before[entry.first] = entry.second.value;

    EXPECT_FALSE(add_zanthek_library(context, handler)) << messages();
    EXPECT_EQ(starts(), c.starts);
    EXPECT_TRUE(handler.messages.empty()) << messages();

    // The table is unchanged: no symbol added, no body changed.
    std::map<irep_idt, irept> after;
    for(const auto &entry : context.symbols)
      after[entry.first] = entry.second.value;
    EXPECT_TRUE(after == before);
  }
}

TEST_F(add_zanthek_library_gcc_testt, a_model_that_fails_to_preprocess_fails_final)
{
  ASSERT_FALSE(compile("unsigned strlen(const char *s);\n"
                       "int main(void) { return strlen(\"\"); }\n",
                       "program.i"))
    << messages();

  ansi_c_languaget language;
  EXPECT_TRUE(language.final(context, handler));
  EXPECT_EQ(starts(), 1);
  ASSERT_GE(handler.messages.size(), 2u) << messages();
  EXPECT_EQ(handler.texts().back(), "1: failed to compile the built-in library models");
  EXPECT_EQ(handler.texts()[handler.messages.size() - 2], "1: Preprocessing failed");
  EXPECT_TRUE(context.symbols.find("c::strlen")->second.value.is_nil());
}

TEST_F(add_zanthek_library_testt, final_gives_declared_functions_their_models)
{
  ASSERT_FALSE(compile("#include <string.h>\n"
                       "int main(void) { return strlen(\"ab\"); }\n"))
    << messages();
  const irept main_body = context.symbols.find("c::main")->second.value;

  ansi_c_languaget language;
  EXPECT_FALSE(language.final(context, handler)) << messages();
  EXPECT_FALSE(has_errors()) << messages();

  const exprt &strlen_body = context.symbols.find("c::strlen")->second.value;
  EXPECT_TRUE(mentions(strlen_body, "__ZANTHEK_HIDE"));
  EXPECT_EQ(strlen_body.find_location().get("file"), "<builtin-library>");
  EXPECT_TRUE(context.symbols.find("c::main")->second.value == main_body);
  // Every function of the table that string.h declared got its model, and
  // none that the program did not declare was added.
  EXPECT_TRUE(context.symbols.find("c::strcpy")->second.value.is_not_nil());
  EXPECT_EQ(context.symbols.count("c::isalnum"), 0u);
}

TEST_F(add_zanthek_library_testt, programs_including_one_system_header_take_its_models)
{
  // Each header alone: the models its declarations take must compile with
  // only what they include themselves (math.h declares __fpclassify and
  // __signbit with the C library's types).
  const struct
  {
    const char *header;
    const char *call;
    const char *modelled;
  } cases[] = {
    {"stdio.h", "fclose(stdin)", "c::fclose"},
    {"stdlib.h", "abs(-2)", "c::calloc"},
    {"math.h", "(int)fabs(-1.0)", "c::__fpclassify"},
    {"pthread.h", "pthread_mutex_lock(0)", "c::pthread_rwlock_wrlock"},
    {"unistd.h", "read(0, 0, 0)", "c::getopt"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.header);
    contextt fresh;
    context.swap(fresh);
    handler.messages.clear();
    ASSERT_FALSE(compile(std::string("#include <") + c.header + ">\n" +
                         "int main(void) { return " + c.call + "; }\n"))
      << messages();
    ansi_c_languaget language;
    EXPECT_FALSE(language.final(context, handler)) << messages();
    EXPECT_FALSE(has_errors()) << messages();
    EXPECT_TRUE(context.symbols.find(c.modelled)->second.value.is_not_nil());
  }
}

TEST_F(add_zanthek_library_testt, a_model_that_does_not_type_check_fails_final)
{
  // The Mac lock field does not exist in this machine's pthread.h.
  config.ansi_c.target = configt::ansi_ct::TARGET_I386_MACOS;
  ASSERT_FALSE(compile("typedef struct { int lock; } mutex_t;\n"
                       "int pthread_mutex_unlock(mutex_t *m);\n"
                       "int main(void) { mutex_t m; return pthread_mutex_unlock(&m); }\n",
                       "program.i"))
    << messages();

  ansi_c_languaget language;
  EXPECT_TRUE(language.final(context, handler));
  ASSERT_GE(handler.messages.size(), 2u) << messages();
  EXPECT_EQ(handler.texts()[handler.messages.size() - 2], "1: member `__opaque' not found");
  EXPECT_EQ(handler.texts().back(), "1: failed to compile the built-in library models");
  EXPECT_TRUE(context.symbols.find("c::pthread_mutex_unlock")->second.value.is_nil());
}
