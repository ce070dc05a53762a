#include <util/replace_file.h>

#include <util/signal_catcher.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// An output buffer over a descriptor that remembers the first failed
// write.
class file_replacert::fd_bufft : public std::streambuf
{
public:
  explicit fd_bufft(int fd) : fd(fd), data(1 << 16)
  {
    setp(data.data(), data.data() + data.size());
  }

  int error_number = 0;

protected:
  int_type overflow(int_type c) override
  {
    if(drain())
      return traits_type::eof();
    if(!traits_type::eq_int_type(c, traits_type::eof()))
    {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override
  {
    return drain() ? -1 : 0;
  }

  // Only the position is told (tellp): the bytes written so far. Writers
  // that bound what they write by its offset need it; nothing moves.
  pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                   std::ios_base::openmode which) override
  {
    if(offset != 0 || way != std::ios_base::cur || (which & std::ios_base::out) == 0)
      return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(drained + (pptr() - pbase())));
  }

private:
  int fd;
  std::vector<char> data;
  // bytes handed to the descriptor so far
  std::size_t drained = 0;

  // True on failure.
  bool drain()
  {
    if(error_number != 0)
      return true;
    for(const char *p = pbase(); p < pptr();)
    {
      const ssize_t written = write(fd, p, static_cast<std::size_t>(pptr() - p));
      if(written < 0)
      {
        if(errno == EINTR)
          continue;
        error_number = errno;
        return true;
      }
      p += written;
      drained += static_cast<std::size_t>(written);
    }
    setp(data.data(), data.data() + data.size());
    return false;
  }
};

namespace
{
const char temporary_suffix[] = ".XXXXXX";
}

bool replacement_name_fits(const std::string &name)
{
  const std::size_t slash = name.rfind('/');
  const std::string folder =
    slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  const std::size_t last = name.size() - (slash == std::string::npos ? 0 : slash + 1);
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  return last + sizeof(temporary_suffix) - 1 <= static_cast<std::size_t>(limit > 0 ? limit : 255);
}

bool same_file(const std::string &a, const std::string &b)
{
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

file_replacert::file_replacert(const std::string &name) : name(name)
{
  std::vector<char> pattern(name.begin(), name.end());
  pattern.insert(pattern.end(), temporary_suffix, temporary_suffix + sizeof(temporary_suffix));

  int error_number = 0;
  {
    // A terminating signal between creating and registering would leave
    // the file behind.
    termination_signals_blockt blocked;
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    error_number = errno;
    if(fd >= 0)
    {
      temporary = pattern.data();
      register_temporary_file(temporary.c_str());
    }
  }

  if(fd < 0)
  {
    fail(stept::CREATE, error_number);
    return;
  }

  // The file is created private; the result gets the permissions of any
  // new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);

  buffer = std::make_unique<fd_bufft>(fd);
  out = std::make_unique<std::ostream>(buffer.get());
}

file_replacert::~file_replacert()
{
  discard();
}

std::ostream &file_replacert::stream()
{
  return *out;
}

void file_replacert::fail(stept failed, int error_number)
{
  step = failed;
  error = std::strerror(error_number);
}

void file_replacert::discard()
{
  if(fd >= 0)
    close(fd);
  fd = -1;

  if(!temporary.empty() && !committed)
  {
    unlink(temporary.c_str());
    unregister_temporary_file(temporary.c_str());
    temporary.clear();
  }
}

bool file_replacert::commit()
{
  if(fd < 0)
    return true;

  out->flush();
  if(buffer->error_number != 0)
  {
    fail(stept::WRITE, buffer->error_number);
    discard();
    return true;
  }

  // On disk before it takes the name, so that no crash leaves the name
  // with an empty file. File systems that cannot synchronise say EINVAL.
  if(fsync(fd) != 0 && errno != EINVAL)
  {
    fail(stept::WRITE, errno);
    discard();
    return true;
  }

  const int closed = close(fd);
  const int close_error = errno;
  fd = -1;
  if(closed != 0)
  {
    fail(stept::WRITE, close_error);
    discard();
    return true;
  }

  if(rename(temporary.c_str(), name.c_str()) != 0)
  {
    fail(stept::RENAME, errno);
    discard();
    return true;
  }

  committed = true;
  unregister_temporary_file(temporary.c_str());
  return false;
}
