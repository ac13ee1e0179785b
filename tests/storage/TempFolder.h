#pragma once

#include <filesystem>
#include <functional>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder
{
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return mPath; }

private:
  std::filesystem::path mPath;
};

// Sets XDG_DATA_HOME for the life of the object and restores the old value after.
class ScopedDataHome
{
public:
  explicit ScopedDataHome(const std::filesystem::path& dataHome);
  ~ScopedDataHome();
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
  bool mHadValue = false;
  std::string mOldValue;
};

// Small file helpers for the tests.
std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

// Runs f while no file may grow beyond maxBytes (a full disk): writes past it fail instead of
// raising SIGXFSZ.
void WithFileSizeLimit(std::size_t maxBytes, const std::function<void()>& f);
