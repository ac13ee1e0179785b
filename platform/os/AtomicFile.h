#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace os
{

// Replaces the file at path with bytes: writes a temporary file in the same folder, flushes it to
// disk and renames it over the target. On any failure the temporary file is removed, the old file
// stays whole and the result is false. Never throws.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// A file written in full beside its target before it replaces it, so that a caller can write
// several files and replace none of them when one fails. The temporary file's name starts with
// "." (folder scans skip it); it is removed unless committed. Never throws.
class StagedFile
{
public:
  StagedFile() = default;
  ~StagedFile() { Discard(); }
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Writes bytes to a new temporary file in path's folder and flushes it to disk. False on any
  // failure, and then nothing is left behind. A file staged before by this object is discarded.
  bool Write(const std::filesystem::path& path, std::string_view bytes);
  // Renames the temporary file over the target. False (the temporary removed, an old target left
  // whole) when nothing is staged or the rename fails.
  bool Commit();
  // Removes the temporary file, if any.
  void Discard();

private:
  std::string mTempPath;
  std::filesystem::path mTarget;
};

// Reads a whole regular file of at most maxBytes. False (out untouched) when the file is missing,
// not regular, larger than maxBytes or unreadable. Never throws.
bool ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out);

} // namespace os
