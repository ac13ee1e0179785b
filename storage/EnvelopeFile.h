#pragma once

#include "engine/patch/EnvelopeDesc.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace storage
{

inline constexpr const char* kEnvelopeFileExtension = "envelope";
// A sixteen-stage file takes about 2 kB; larger files are neither read nor listed.
inline constexpr std::size_t kMaxEnvelopeFileBytes = 64 * 1024;

// What an envelope file holds: one envelope, without a name of its own (the file's "name" is the
// file name it was saved under).
struct EnvelopeFileData
{
  std::string mPlugin = "Korva";
  int32_t mVersion = 0x010400; // 66560, as preset files
  std::string mName;
  EnvelopeDesc mEnvelope;
};

// The file's text: keys sorted by name ("envelope", "name", "plugin", "version"), two-space indent,
// CRLF, no final line end, texts made valid UTF-8. Nothing for an envelope that cannot be stored.
std::optional<std::string> EnvelopeFileText(const EnvelopeFileData& data);
// Writes the text atomically: on failure (false) any old file at path is left whole.
bool WriteEnvelopeFile(const std::filesystem::path& path, const EnvelopeFileData& data);

// Decodes a whole envelope text. Nothing when it is not strict JSON, a key is missing or has the
// wrong type (booleans are not numbers), or the envelope is damaged (see CheckedEnvelope). "plugin"
// is read but not compared.
std::optional<EnvelopeFileData> ParseEnvelopeText(std::string_view text);
// Reads a regular file of at most kMaxEnvelopeFileBytes and decodes it. Never throws.
std::optional<EnvelopeFileData> ReadEnvelopeFile(const std::filesystem::path& path);

// One envelope file of a folder as the envelope menus list it.
struct EnvelopeFileEntry
{
  std::string mText;           // the file name without ".envelope"
  std::filesystem::path mPath; // the file itself
};

// The envelope files directly in the folder, in byte order of their names: regular files (or links
// to them) within the size cap whose name ends in "envelope" after its first character; hidden
// entries and folders are skipped. A missing folder gives none.
std::vector<EnvelopeFileEntry> ListEnvelopeFiles(const std::filesystem::path& folder);

} // namespace storage
