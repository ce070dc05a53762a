#include <language/mode.h>

#include <util/namespace.h>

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
}

// Every TEST runs in a fresh process, so the registry starts empty here.
TEST(mode, registry_starts_empty)
{
  EXPECT_TRUE(languages.empty());
  EXPECT_EQ(get_language_from_mode("T"), nullptr);
  EXPECT_EQ(get_language_from_filename("a.t"), nullptr);
}

TEST(mode, registration_reads_id_and_extensions_once)
{
  register_language(new_t_language);
  EXPECT_EQ(test_language_objects(), 0); // the object made to read them is gone
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(languages.front().mode, "T");
  EXPECT_EQ(languages.front().extensions, (std::set<std::string>{"t", "tt"}));
  EXPECT_EQ(languages.front().factory, &new_t_language);
}

TEST(mode, lookup_by_mode_and_by_file_name)
{
  register_language(new_t_language);
  register_language(new_u_language);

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
  EXPECT_EQ(id_of(get_language_from_mode("")), "<none>");
  EXPECT_EQ(id_of(get_default_language()), "T");
  EXPECT_EQ(test_language_objects(), 0);
}

TEST(mode, c_shaped_language_is_found_by_its_extensions_and_mode)
{
  register_language(new_c_like_language);
  EXPECT_EQ(id_of(get_language_from_filename("a.c")), "C");
  EXPECT_EQ(id_of(get_language_from_filename("dir/b.i")), "C");
  EXPECT_EQ(id_of(get_language_from_filename("prog.C")), "<none>");
  EXPECT_EQ(id_of(get_language_from_filename("a.h")), "<none>");
  EXPECT_EQ(id_of(get_language_from_mode("C")), "C");
  EXPECT_EQ(id_of(get_language_from_mode("")), "<none>");
}

TEST(mode, duplicate_registration_adds_an_entry_and_first_answers)
{
  register_language(new_u_language);
  register_language(new_t_language);
  register_language(new_u_language);
  EXPECT_EQ(languages.size(), 3u);
  EXPECT_EQ(id_of(get_language_from_filename("a.t")), "U");
  EXPECT_EQ(id_of(get_default_language()), "U");
}

TEST(mode, every_lookup_makes_a_fresh_object)
{
  register_language(new_t_language);
  std::unique_ptr<languaget> a(get_language_from_mode("T"));
  std::unique_ptr<languaget> b(get_language_from_mode("T"));
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(test_language_objects(), 2);
}

TEST(modeDeathTest, default_language_needs_a_registration)
{
  EXPECT_DEATH(get_default_language(), "!languages.empty\\(\\)");
}

TEST(mode, languages_owner_deletes_its_language)
{
  register_language(new_t_language);
  contextt context;
  namespacet ns(context);
  {
    languagest owner(ns, get_default_language());
    EXPECT_EQ(&owner.ns, &ns);
    EXPECT_EQ(test_language_objects(), 1);
  }
  EXPECT_EQ(test_language_objects(), 0);
  languagest empty(ns, nullptr);
}
