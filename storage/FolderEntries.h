#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace storage
{

// A folder's entry names in byte order, so that listings never depend on the file system's order.
// A folder that cannot be read gives none.
std::vector<std::string> SortedEntryNames(const std::filesystem::path& folder);

enum class EntryKind
{
  kSkip,
  kFolder,
  kFile
};

// Directory links count as nothing to follow (they could loop or leave the folder); file links count
// as files when they end at a regular file of at most maxBytes.
EntryKind EntryKindOf(const std::filesystem::path& path, std::uintmax_t maxBytes);

} // namespace storage
