// Replacing a file as a whole. The new content goes to a temporary file in
// the same folder (created exclusively, so no link is followed and no file
// is taken over), and only once it is complete and on disk is it renamed
// onto the name. Whatever the name held before (a file, or a symbolic link,
// which is replaced and not followed) stays untouched until then; a write
// that fails (a full disk) removes the temporary file and leaves it as it
// was. While the temporary file exists it is registered with the
// termination catcher, which removes it when the program is told to end.
//
// Cost: the content is buffered in blocks and synchronised to disk once,
// at `commit`.
#ifndef QUORVEL_UTIL_REPLACE_FILE_H
#define QUORVEL_UTIL_REPLACE_FILE_H

#include <memory>
#include <ostream>
#include <string>

class file_replacert
{
public:
  // Creates the temporary file. `started()` says whether that worked.
  explicit file_replacert(const std::string &name);
  // Removes the temporary file unless it was committed.
  ~file_replacert();

  file_replacert(const file_replacert &) = delete;
  file_replacert &operator=(const file_replacert &) = delete;

  bool started() const
  {
    return fd >= 0;
  }

  // Writes into the temporary file; must be started. Its tellp tells the
  // bytes written so far; it cannot seek.
  std::ostream &stream();

  // Flushes and synchronises the content, then renames the temporary file
  // onto the name. True on failure (the temporary file is then gone):
  // `failed_step()` says which step failed, `error_text()` why.
  bool commit();

  enum class stept
  {
    NONE,
    CREATE,
    WRITE,
    RENAME
  };

  stept failed_step() const
  {
    return step;
  }
  const std::string &error_text() const
  {
    return error;
  }

private:
  class fd_bufft;

  std::string name;
  std::string temporary;
  int fd = -1;
  bool committed = false;
  std::unique_ptr<fd_bufft> buffer;
  std::unique_ptr<std::ostream> out;
  stept step = stept::NONE;
  std::string error;

  void fail(stept failed, int error_number);
  void discard();
};

// Whether a file_replacert of `name` has room for its temporary file: the
// last part of the name with the temporary suffix fits in an entry of its
// folder (the folder's limit, or 255 where the system cannot tell). A
// program checks it before it starts work whose result would then be
// refused late.
bool replacement_name_fits(const std::string &name);

// Whether the two names are one file, also through a link (a hard or a
// symbolic one); a missing file is no other's. A program checks it so as
// not to write its output over its input.
bool same_file(const std::string &a, const std::string &b);

#endif
