/*
 * Lists a folder's names in a fixed order and sorts its entries into folders, usable files and
 * things to skip, reporting errors through error codes and not as exceptions of the file system.
 */
#include "storage/FolderEntries.h"

#include <algorithm>
#include <system_error>

namespace storage
{

std::vector<std::string> SortedEntryNames(const std::filesystem::path& folder)
{
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  // An error on the way ends the loop, and the names read until then are kept.
  for (; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

EntryKind EntryKindOf(const std::filesystem::path& path, std::uintmax_t maxBytes)
{
  std::error_code error;
  // Looks at the entry without following it, so a link to a folder is not taken for a folder; the
  // followed status below then finds no regular file and skips it.
  const std::filesystem::file_status own = std::filesystem::symlink_status(path, error);
  if (error) return EntryKind::kSkip;
  if (std::filesystem::is_directory(own)) return EntryKind::kFolder;
  const std::filesystem::file_status target = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(target)) return EntryKind::kSkip;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > maxBytes) return EntryKind::kSkip;
  return EntryKind::kFile;
}

} // namespace storage
