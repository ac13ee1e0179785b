/*
 * Helpers that give a storage test its own folder, its own XDG_DATA_HOME, whole-file text access
 * and writes that fail on size. The two classes act in the constructor and undo it in the
 * destructor. The environment variable, the size limit and the signal action belong to the whole
 * process, so they also affect other threads.
 */
#include "TempFolder.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>

TempFolder::TempFolder()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "korva-storage-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so pattern is the real path only after this
  // call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  mPath = pattern;
}

TempFolder::~TempFolder()
{
  // With an error_code the removal reports failure instead of throwing out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(mPath, error);
}

ScopedDataHome::ScopedDataHome(const std::filesystem::path& dataHome)
{
  if (const char* old = std::getenv("XDG_DATA_HOME"))
  {
    // The flag tells an unset variable from one set to an empty string.
    mHadValue = true;
    mOldValue = old;
  }
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
}

ScopedDataHome::~ScopedDataHome()
{
  if (mHadValue)
    setenv("XDG_DATA_HOME", mOldValue.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

std::string ReadText(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void WithFileSizeLimit(std::size_t maxBytes, const std::function<void()>& f)
{
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered; a process may raise that back up to its hard limit.
  limited.rlim_cur = maxBytes;
  setrlimit(RLIMIT_FSIZE, &limited);
  f();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
}
