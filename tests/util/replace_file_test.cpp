// Whole-file replacement: the check that a name leaves room for the
// temporary file agrees with what creating that file does.
#include <util/replace_file.h>
#include <util/tempfile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

TEST(replace_file, name_room_agrees_with_the_temporary_file)
{
  const std::string dir =
    get_temporary_directory(std::filesystem::temp_directory_path().string() + "/replace-XXXXXX");
  const long name_max = pathconf(dir.c_str(), _PC_NAME_MAX);
  ASSERT_GT(name_max, 16);
  const std::size_t limit = static_cast<std::size_t>(name_max);

  struct caset
  {
    std::size_t length; // of the last part of the name
    bool fits;
  };
  // The temporary suffix takes seven characters.
  const caset cases[] = {{1, true}, {limit - 7, true}, {limit - 6, false}, {limit, false}};
  for(const caset &c : cases)
  {
    const std::string name = dir + "/" + std::string(c.length, 'n');
    EXPECT_EQ(replacement_name_fits(name), c.fits) << c.length;
    file_replacert file(name);
    EXPECT_EQ(file.started(), c.fits) << c.length;
    if(file.started())
    {
      file.stream() << "x";
      EXPECT_FALSE(file.commit()) << c.length;
    }
  }

  // A name without a folder is measured in the working folder.
  EXPECT_TRUE(replacement_name_fits("out.gb"));
  EXPECT_FALSE(replacement_name_fits(std::string(limit, 'n')));
  std::filesystem::remove_all(dir);
}
