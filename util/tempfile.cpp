/*
 * Creates temporary files and directories by name template. The library calls overwrite the X
 * characters in place, so each name is first copied into a writable, NUL-terminated buffer and
 * read back from it.
 */
#include <util/tempfile.h>

#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

std::string get_temporary_file(const std::string &prefix, const std::string &suffix)
{
  std::string name = prefix + "XXXXXX" + suffix;
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back(0);

  // mkstemps opens with O_CREAT|O_EXCL and mode 0600.
  int fd = mkstemps(buffer.data(), static_cast<int>(suffix.size()));
  if(fd < 0)
    throw "mkstemp failed";
  // Only the name is returned; the file itself stays and keeps the name taken.
  close(fd);

  return std::string(buffer.data());
}

std::string get_temporary_directory(const std::string &name_template)
{
  std::vector<char> buffer(name_template.begin(), name_template.end());
  buffer.push_back(0);

  if(mkdtemp(buffer.data()) == nullptr)
    throw "mkdtemp failed";

  return std::string(buffer.data());
}
