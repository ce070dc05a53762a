/*
 * Checks that get_temporary_file and get_temporary_directory create a new, uniquely named entry on
 * disk at each call and return its path. Failures arrive as thrown C strings, so the tests catch
 * const char * and compare the text. The tests remove what they create.
 */
#include <util/tempfile.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

TEST(tempfile, file_is_created_private_and_unique)
{
  const std::string prefix = ::testing::TempDir() + "tmp.stderr";
  const std::string a = get_temporary_file(prefix, ".txt");
  const std::string b = get_temporary_file(prefix, ".txt");
  EXPECT_NE(a, b);

  for(const std::string &name : {a, b})
  {
    // These two checks stop the test early because the substr calls below need a name of full
    // length: prefix, six random characters and the four of ".txt".
    ASSERT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
    ASSERT_EQ(name.size(), prefix.size() + 6 + 4) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".txt");
    // The six placeholder characters were replaced (a random one may be X).
    EXPECT_NE(name.substr(prefix.size(), 6), "XXXXXX") << name;

    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Only the owner may read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    std::remove(name.c_str());
  }
}

TEST(tempfile, file_in_missing_directory_throws)
{
  try
  {
    get_temporary_file("/nonexistent-dir-for-test/x", ".c");
    FAIL() << "no exception";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "mkstemp failed");
  }
}

TEST(tempfile, directory_is_created_from_template)
{
  const std::string base = ::testing::TempDir() + "qdirXXXXXX";
  const std::string a = get_temporary_directory(base);
  const std::string b = get_temporary_directory(base);
  EXPECT_NE(a, b);
  // The trailing Xs are replaced in place, so the length stays that of the template.
  EXPECT_EQ(a.size(), base.size());
  EXPECT_EQ(a.find("XXXXXX"), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  rmdir(a.c_str());
  rmdir(b.c_str());
}

TEST(tempfile, directory_long_template_has_no_size_limit)
{
  // Longer than any fixed buffer of 1000 characters. A single path
  // component may hold at most 255 bytes, so the long name is spread over a
  // few components made beforehand.
  std::string dir = ::testing::TempDir();
  for(int i = 0; i < 6; i++)
  {
    // Each component takes 201 characters with its slash, so six of them give 1206 before the
    // template's own name is added.
    dir += std::string(200, 'a' + i) + "/";
    // The result is not checked, so directories left by an earlier run do no harm here.
    mkdir(dir.c_str(), 0700);
  }
  const std::string tmpl = dir + "qXXXXXX";
  ASSERT_GT(tmpl.size(), 1000u);
  const std::string made_dir = get_temporary_directory(tmpl);
  EXPECT_EQ(made_dir.size(), tmpl.size());
  struct stat st;
  EXPECT_EQ(stat(made_dir.c_str(), &st), 0);
  rmdir(made_dir.c_str());
  // Deepest first, since rmdir removes only empty directories. Cutting 201 characters drops one
  // component with its slash.
  for(int i = 5; i >= 0; i--)
  {
    rmdir(dir.c_str());
    dir.resize(dir.size() - 201);
  }
}

TEST(tempfile, directory_template_without_xs_throws)
{
  // The second template is one X short of the six that mkdtemp requires.
  for(const char *t : {"nox", "shortXXXXX", ""})
  {
    try
    {
      get_temporary_directory(t);
      // Unlike FAIL, this does not return from the test, so the remaining templates are still
      // tried.
      ADD_FAILURE() << "no exception for " << t;
    }
    catch(const char *e)
    {
      EXPECT_STREQ(e, "mkdtemp failed");
    }
  }
}
