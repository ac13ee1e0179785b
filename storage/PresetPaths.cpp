/*
 * Cuts and builds path text by string search alone, without touching the disk; all but the
 * extension function share one helper that keeps what follows the last separator.
 */
#include "storage/PresetPaths.h"

#include "storage/Utf8Text.h"

namespace storage
{

namespace
{
// On this system only "/" separates the parts of a path; a backslash is part of a file name. A name
// that may come from any system is cut at either.
constexpr const char* kPathSeparators = "/";
constexpr const char* kAnySystemSeparators = "/\\";

std::string AfterLastSeparator(const std::string& path, const char* separators)
{
  const size_t separator = path.find_last_of(separators);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}
} // namespace

std::string PathStem(const std::string& path)
{
  const size_t separator = path.find_last_of(kPathSeparators);
  const size_t dot = path.rfind('.');
  std::string cut = path;
  // A dot before the last slash belongs to a folder: "/a.b/c" gives "c", while "/a/.x" gives an
  // empty stem.
  if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
    cut = path.substr(0, dot);
  return AfterLastSeparator(cut, kPathSeparators);
}

std::string FolderNameOfPath(const std::string& path)
{
  const size_t separator = path.find_last_of(kPathSeparators);
  // Without a slash the text itself is the result: "x" gives "x", but "/x" gives "".
  const std::string folder = separator == std::string::npos ? path : path.substr(0, separator);
  return AfterLastSeparator(folder, kPathSeparators);
}

std::string WithFileExtension(const std::string& path, const std::string& extension)
{
  const std::string suffix = "." + extension;
  // The size test comes first so the subtraction cannot wrap; letter case counts.
  const bool has =
      path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
  return has ? path : path + suffix;
}

std::string SafeFileName(const std::string& name)
{
  std::string safe;
  // Without the cast, a signed char would make bytes from 0x80 up negative and turn multi-byte
  // letters into "_".
  for (const char c : ValidUtf8(AfterLastSeparator(name, kAnySystemSeparators)))
    safe.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '_' : c);
  const size_t firstKept = safe.find_first_not_of('.');
  safe = firstKept == std::string::npos ? std::string() : safe.substr(firstKept);
  return safe.empty() ? "Preset" : safe;
}

} // namespace storage
