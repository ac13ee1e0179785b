/*
 * Converts a single envelope between memory and a small JSON file, and lists such files in a
 * folder. Writing goes through StorableEnvelope and then an atomic file write; reading loads the
 * text under a size cap and hands it to ParseEnvelopeText. Failures come back as an empty
 * optional, false or an empty list.
 */
#include "storage/EnvelopeFile.h"

#include "platform/os/AtomicFile.h"
#include "storage/EnvelopeCheck.h"
#include "storage/FolderEntries.h"
#include "storage/JsonFields.h"
#include "storage/PresetBrowser.h"
#include "storage/Utf8Text.h"

namespace storage
{

using json::Json;

std::optional<std::string> EnvelopeFileText(const EnvelopeFileData& data)
{
  // The repaired copy is what gets written; the caller's envelope keeps its values.
  const std::optional<EnvelopeDesc> storable = StorableEnvelope(data.mEnvelope);
  if (!storable) return std::nullopt;
  try
  {
    Json document = Json::object();
    document["envelope"] = json::EnvelopeToJson(*storable, nullptr);
    document["name"] = ValidUtf8(data.mName);
    document["plugin"] = ValidUtf8(data.mPlugin);
    document["version"] = data.mVersion;
    return json::Print(document);
  }
  catch (...)
  {
    return std::nullopt;
  }
}

bool WriteEnvelopeFile(const std::filesystem::path& path, const EnvelopeFileData& data)
{
  // The whole text exists before the disk is touched, so an envelope that cannot be stored leaves
  // the old file alone.
  const std::optional<std::string> text = EnvelopeFileText(data);
  return text && os::WriteFileAtomically(path, *text);
}

std::optional<EnvelopeFileData> ParseEnvelopeText(std::string_view text)
{
  try
  {
    const std::optional<Json> document = json::Parse(text);
    if (!document || !document->is_object()) return std::nullopt;
    EnvelopeFileData data;
    // All three must be present, but the version's value is not compared here, and further keys in
    // the document are ignored.
    if (!json::ReadString(*document, "plugin", data.mPlugin) ||
        !json::ReadInt32(*document, "version", data.mVersion) ||
        !json::ReadString(*document, "name", data.mName))
      return std::nullopt;
    const auto envelope = document->find("envelope");
    if (envelope == document->end() || !envelope->is_object()) return std::nullopt;
    std::optional<EnvelopeDesc> desc = json::ReadEnvelope(*envelope);
    if (!desc) return std::nullopt;
    data.mEnvelope = std::move(*desc);
    return data;
  }
  catch (...)
  {
    return std::nullopt;
  }
}

std::optional<EnvelopeFileData> ReadEnvelopeFile(const std::filesystem::path& path)
{
  std::string text;
  if (!os::ReadSmallFile(path, kMaxEnvelopeFileBytes, text)) return std::nullopt;
  return ParseEnvelopeText(text);
}

std::vector<EnvelopeFileEntry> ListEnvelopeFiles(const std::filesystem::path& folder)
{
  std::vector<EnvelopeFileEntry> entries;
  if (folder.empty()) return entries;
  try
  {
    for (const std::string& name : SortedEntryNames(folder))
    {
      if (name.empty() || name.front() == '.') continue;
      const std::filesystem::path path = folder / name;
      // The same cap as in ReadEnvelopeFile, so that a file too large to read is not offered; keep
      // the two equal.
      if (EntryKindOf(path, kMaxEnvelopeFileBytes) != EntryKind::kFile) continue;
      // Gives nothing for a name without the extension, and such files are passed over.
      std::optional<std::string> text = PresetItemName(name, kEnvelopeFileExtension, false);
      if (text) entries.push_back({std::move(*text), path});
    }
  }
  catch (...)
  {
    // After an exception the entries gathered so far are dropped.
    entries.clear();
  }
  return entries;
}

} // namespace storage
