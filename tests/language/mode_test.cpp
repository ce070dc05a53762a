/*
 * Checks the registry of languages: what registration records, and how a language is found by
 * mode, by file extension or as the default. Entries are searched in the order of registration, so
 * the first match answers and the first entry is the default. A lookup hands a new object to its
 * caller, or null when nothing matches; the helper and the owner class here delete it, and the
 * fixture counts the objects left after each test.
 */
#include <language/mode.h>

#include <util/namespace.h>

#include <tests/language/registry_scope.h>
#include <tests/util/test_language.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::string id_of(languaget *l)
{
  std::unique_ptr<languaget> owned(l);
  return owned ? owned->id() : "<none>";
}

// Whether the registry was empty when the tests began: nothing registers a
// language before the program runs.
bool registry_empty_at_start = false;

class registry_at_startt : public testing::Environment
{
public:
  // Runs after static initialization and before the first test, so a registration made by a static
  // initializer would show here.
  void SetUp() override { registry_empty_at_start = languages.empty(); }
};

// The variable exists for its initializer, which adds the environment before the tests are run.
// GoogleTest takes ownership of it and deletes it.
[[maybe_unused]] testing::Environment *const at_start =
  testing::AddGlobalTestEnvironment(new registry_at_startt);
}

// Each test starts from an empty registry and leaves the one it found, and
// every language object it made is gone by its end.
class mode : public testing::Test
{
protected:
  // Locals of the test body are already destroyed here, so objects held by a smart pointer in a
  // test do not count.
  void TearDown() override { EXPECT_EQ(test_language_objects(), 0); }

  language_registry_scopet registry;
};

class modeDeathTest : public mode
{
};

TEST_F(mode, registry_starts_empty)
{
  // The fixture has emptied the registry by now, so only the flag can tell what it held at the
  // start.
  EXPECT_TRUE(registry_empty_at_start);
  EXPECT_EQ(id_of(get_language_from_mode("T")), "<none>");
  EXPECT_EQ(id_of(get_language_from_filename("a.t")), "<none>");
}

TEST_F(mode, registration_reads_id_and_extensions_once)
{
  register_language(new_t_language);
  EXPECT_EQ(test_language_objects(), 0); // the object made to read them is gone
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(languages.front().mode, "T");
  EXPECT_EQ(languages.front().extensions, (std::set<std::string>{"t", "tt"}));
  EXPECT_EQ(languages.front().factory, &new_t_language);
}

TEST_F(mode, lookup_by_mode_and_by_file_name)
{
  register_language(new_t_language);
  register_language(new_u_language);

  // The extension is what follows the last dot of the whole name, directories included: "x.tar.u"
  // gives "u", while "file." gives an empty one that no language claims.
  const struct
  {
    const char *filename;
    const char *id;
  } by_name[] = {
    {"a.t", "T"},          // both claim t: the first registered wins
    {"a.tt", "T"},
    {"b.u", "U"},
    {"x.tar.u", "U"},      // the last dot counts
    {"dir.u/file", "<none>"}, // the extension is "u/file"
    {"file", "<none>"},
    {"file.", "<none>"},
    {"prog.T", "<none>"},  // case-sensitive
    {"x.c", "<none>"},
    {".u", "U"},
  };
  for(const auto &c : by_name)
    EXPECT_EQ(id_of(get_language_from_filename(c.filename)), c.id) << c.filename;

  EXPECT_EQ(id_of(get_language_from_mode("T")), "T");
  EXPECT_EQ(id_of(get_language_from_mode("U")), "U");
  EXPECT_EQ(id_of(get_language_from_mode("C")), "<none>");
  // An empty mode is not a request for the default language, which has its own function.
  EXPECT_EQ(id_of(get_language_from_mode("")), "<none>");
  EXPECT_EQ(id_of(get_default_language()), "T");
  EXPECT_EQ(test_language_objects(), 0);
}

TEST_F(mode, c_shaped_language_is_found_by_its_extensions_and_mode)
{
  register_language(new_c_like_language);
  EXPECT_EQ(id_of(get_language_from_filename("a.c")), "C");
  EXPECT_EQ(id_of(get_language_from_filename("dir/b.i")), "C");
  EXPECT_EQ(id_of(get_language_from_filename("prog.C")), "<none>");
  EXPECT_EQ(id_of(get_language_from_filename("a.h")), "<none>");
  EXPECT_EQ(id_of(get_language_from_mode("C")), "C");
  EXPECT_EQ(id_of(get_language_from_mode("")), "<none>");
}

TEST_F(mode, duplicate_registration_adds_an_entry_and_first_answers)
{
  // With the order U, T, U the last registration neither replaces nor moves the first. Both
  // languages claim "t", so a.t goes to U.
  register_language(new_u_language);
  register_language(new_t_language);
  register_language(new_u_language);
  EXPECT_EQ(languages.size(), 3u);
  EXPECT_EQ(id_of(get_language_from_filename("a.t")), "U");
  EXPECT_EQ(id_of(get_default_language()), "U");
}

TEST_F(mode, every_lookup_makes_a_fresh_object)
{
  register_language(new_t_language);
  std::unique_ptr<languaget> a(get_language_from_mode("T"));
  std::unique_ptr<languaget> b(get_language_from_mode("T"));
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(test_language_objects(), 2);
}

TEST_F(modeDeathTest, default_language_needs_a_registration)
{
  EXPECT_DEATH(get_default_language(), "!languages.empty\\(\\)");
}

TEST_F(mode, languages_owner_deletes_its_language)
{
  register_language(new_t_language);
  contextt context;
  namespacet ns(context);
  {
    // The inner block ends the owner's life before the objects are counted again.
    languagest owner(ns, get_default_language());
    EXPECT_EQ(&owner.ns, &ns);
    EXPECT_EQ(test_language_objects(), 1);
  }
  EXPECT_EQ(test_language_objects(), 0);
  // An owner without a language must be constructible and destructible too.
  languagest empty(ns, nullptr);
}
