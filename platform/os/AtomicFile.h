#pragma once

#include <filesystem>
#include <string_view>

namespace os
{

// Replaces the file at path with bytes: writes a temporary file in the same folder, flushes it to
// disk and renames it over the target. On any failure the temporary file is removed, the old file
// stays whole and the result is false. Never throws.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole regular file of at most maxBytes. False (out untouched) when the file is missing,
// not regular, larger than maxBytes or unreadable. Never throws.
bool ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out);

} // namespace os
