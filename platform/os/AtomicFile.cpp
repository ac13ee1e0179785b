/*
 * Replaces files by way of a finished temporary copy, and reads small files under a size cap. A
 * staged file goes from Write, which fills and flushes the temporary, to Commit, which renames it
 * over the target. mTempPath carries the state between them: it is set once the temporary is
 * complete, and empty means nothing is staged. Failures come back as false, with exceptions caught
 * inside Write and ReadSmallFile.
 */
#include "platform/os/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace os
{

namespace
{
bool WriteAll(int fd, std::string_view bytes)
{
  std::size_t done = 0;
  while (done < bytes.size())
  {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying a write that makes no progress could loop
    // forever.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A new temporary file beside the target; its name starts with "." so folder scans skip it.
int CreateTemporaryBeside(const std::filesystem::path& path, std::string& tempPath)
{
  // The temporary shares the target's folder because rename cannot cross file systems. For "a.ini"
  // the template is "./.a.ini.XXXXXX", and mkostemp overwrites the X's in tempPath with the name
  // it chose.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::string name(".");
  name.append(path.filename().string()).append(".XXXXXX");
  tempPath = (folder / name).string();
  return ::mkostemp(tempPath.data(), O_CLOEXEC);
}
} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
  StagedFile file;
  return file.Write(path, bytes) && file.Commit();
}

// Emptying the source leaves one owner of the temporary; otherwise the source's destructor would
// unlink the file that the new object still has to commit.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : mTempPath(std::exchange(other.mTempPath, {})), mTarget(std::exchange(other.mTarget, {}))
{
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept
{
  if (this != &other)
  {
    Discard();
    mTempPath = std::exchange(other.mTempPath, {});
    mTarget = std::exchange(other.mTarget, {});
  }
  return *this;
}

bool StagedFile::Write(const std::filesystem::path& path, std::string_view bytes)
{
  Discard();
  try
  {
    if (path.filename().empty()) return false;
    mTarget = path;
    std::string tempPath;
    const int fd = CreateTemporaryBeside(path, tempPath);
    if (fd < 0) return false;
    // mkostemp makes the file 0600; a preset or settings file is as readable as any other file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // Flushed before any rename, so that the target's name is not given to data still only in
    // memory.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when writing
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok)
    {
      ::unlink(tempPath.c_str());
      return false;
    }
    mTempPath = std::move(tempPath);
    return true;
  }
  catch (...)
  {
    Discard();
    return false;
  }
}

bool StagedFile::Commit()
{
  if (mTempPath.empty()) return false;
  const bool ok = std::rename(mTempPath.c_str(), mTarget.c_str()) == 0;
  if (ok)
    mTempPath.clear();
  else
    Discard();
  return ok;
}

void StagedFile::Discard()
{
  if (!mTempPath.empty()) ::unlink(mTempPath.c_str());
  mTempPath.clear();
}

bool ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out)
{
  try
  {
    // Non-blocking, so that a named pipe in place of the file cannot stall the main thread.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info
    {
    };
    // Checked on the open descriptor, so the answer concerns the very file that is read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > maxBytes)
    {
      ::close(fd);
      return false;
    }
    std::string bytes;
    char buffer[16384];
    bool ok = true;
    for (;;)
    {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      // The file may grow after fstat; the cap holds for what is read.
      if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
      {
        ok = false;
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return false;
    out = std::move(bytes);
    return true;
  }
  catch (...)
  {
    return false;
  }
}

} // namespace os
