/*
 * Converts presets between a PresetFileData record, JSON text and a file on disk. Saving goes from
 * MakePresetFileData through PresetFileText to WritePresetFile; loading goes from ReadPresetFile
 * to ParsePresetText. Either direction gives a complete result or nothing, as one bad envelope or
 * entry refuses the whole preset. VersionDefaultParams tells which parameters an older file's
 * version sets to 0.
 */
#include "storage/PresetFile.h"

#include "platform/os/AtomicFile.h"
#include "storage/EnvelopeCheck.h"
#include "storage/JsonFields.h"
#include "storage/Utf8Text.h"

namespace storage
{

namespace
{
using json::Json;

Json ParametersToJson(const std::vector<PresetParamEntry>& parameters)
{
  Json array = Json::array();
  for (const PresetParamEntry& entry : parameters)
  {
    Json object = Json::object();
    object["index"] = entry.mIndex;
    // Print fails on invalid UTF-8, so one damaged name would otherwise make the whole preset
    // unsavable.
    object["name"] = ValidUtf8(entry.mName);
    object["value"] = entry.mValue;
    array.push_back(std::move(object));
  }
  return array;
}

std::optional<Json> EnvelopesToJson(const std::vector<EnvelopeDesc>& envelopes, const char* nameFormat)
{
  Json array = Json::array();
  for (size_t k = 0; k < envelopes.size(); ++k)
  {
    // An envelope that cannot be stored ends the whole array rather than being left out, which
    // would move the later ones to the wrong position and number.
    std::optional<EnvelopeDesc> storable = StorableEnvelope(envelopes[k]);
    if (!storable) return std::nullopt;
    // nameFormat is a plain prefix, not a printf format: "Op Env " with k = 0 gives "Op Env 1".
    const std::string name = nameFormat + std::to_string(k + 1);
    array.push_back(json::EnvelopeToJson(*storable, &name));
  }
  return array;
}

bool ReadParameters(const Json& document, std::vector<PresetParamEntry>& out)
{
  const Json* array = json::ReadArray(document, "parameter");
  if (!array) return false;
  // Collected apart from out, so a bad entry halfway leaves the caller's list as it was.
  std::vector<PresetParamEntry> entries;
  entries.reserve(array->size());
  for (const Json& object : *array)
  {
    PresetParamEntry entry;
    if (!json::ReadInt32(object, "index", entry.mIndex) || !json::ReadString(object, "name", entry.mName) ||
        !json::ReadDouble(object, "value", entry.mValue))
      return false;
    entries.push_back(std::move(entry));
  }
  out = std::move(entries);
  return true;
}

// Every element must be a sound envelope, also those past the ones used.
bool ReadEnvelopes(const Json& document, const char* key, size_t required, std::vector<EnvelopeDesc>& out)
{
  const Json* array = json::ReadArray(document, key);
  // More elements than required are accepted, fewer are not.
  if (!array || array->size() < required) return false;
  std::vector<EnvelopeDesc> envelopes;
  for (const Json& object : *array)
  {
    std::optional<EnvelopeDesc> envelope = json::ReadEnvelope(object);
    if (!envelope) return false;
    envelopes.push_back(std::move(*envelope));
  }
  out = std::move(envelopes);
  return true;
}
} // namespace

PresetFileData MakePresetFileData(const std::string& name, const ParamAccess& params,
                                  const std::array<EnvelopeDesc, PatchModel::kNumEnvelopes>& envelopes)
{
  // The plug-in name and version keep their defaults, so a record made here carries
  // kPresetFileVersion, for which VersionDefaultParams returns an empty list.
  PresetFileData data;
  data.mName = name;
  // Runs in index order without gaps, which matters because entries apply by position when loaded.
  for (int i = 0; i < kNumParams; ++i)
  {
    const iplug::IParam* param = params(i);
    // Clamped and stepped, as the trip through the normalised form would make it, without that
    // trip's rounding: a saved preset loads back to the very same values.
    data.mParameters.push_back({i, param->GetName(), param->Constrain(param->Value())});
  }
  // Splits the six at 4: elements 0..3 are the operators', 4 and 5 the modulation envelopes.
  data.mOpEnvelopes.assign(envelopes.begin(), envelopes.begin() + kPresetOpEnvelopes);
  data.mModEnvelopes.assign(envelopes.begin() + kPresetOpEnvelopes, envelopes.end());
  return data;
}

std::optional<std::string> PresetFileText(const PresetFileData& data)
{
  try
  {
    if (data.mOpEnvelopes.size() < kPresetOpEnvelopes || data.mModEnvelopes.size() < kPresetModEnvelopes)
      return std::nullopt;
    std::optional<Json> opEnvelopes = EnvelopesToJson(data.mOpEnvelopes, "Op Env ");
    std::optional<Json> modEnvelopes = EnvelopesToJson(data.mModEnvelopes, "Mod Env ");
    if (!opEnvelopes || !modEnvelopes) return std::nullopt;
    // The assignments below set the key order of the file, because Json keeps insertion order.
    Json document = Json::object();
    document["plugin"] = ValidUtf8(data.mPlugin);
    document["version"] = data.mVersion;
    document["name"] = ValidUtf8(data.mName);
    document["parameter"] = ParametersToJson(data.mParameters);
    document["opEnvelopes"] = std::move(*opEnvelopes);
    document["modEnvelopes"] = std::move(*modEnvelopes);
    return json::Print(document);
  }
  catch (...)
  {
    return std::nullopt;
  }
}

bool WritePresetFile(const std::filesystem::path& path, const PresetFileData& data)
{
  // The text is complete before the disk is touched, so a preset that cannot be printed never
  // reaches the file.
  const std::optional<std::string> text = PresetFileText(data);
  return text && os::WriteFileAtomically(path, *text);
}

std::optional<PresetFileData> ParsePresetText(std::string_view text)
{
  try
  {
    const std::optional<Json> document = json::Parse(text);
    if (!document) return std::nullopt;
    PresetFileData data;
    // The record starts with a valid plug-in name and version, but these defaults cannot stand in
    // for missing keys: a failed read returns false and ends the chain. The name is compared
    // before the rest is decoded, so another plug-in's file is refused early.
    if (!json::ReadString(*document, "plugin", data.mPlugin) || data.mPlugin != kPresetPluginName ||
        !json::ReadInt32(*document, "version", data.mVersion) ||
        !json::ReadString(*document, "name", data.mName) || !ReadParameters(*document, data.mParameters) ||
        !ReadEnvelopes(*document, "opEnvelopes", kPresetOpEnvelopes, data.mOpEnvelopes) ||
        !ReadEnvelopes(*document, "modEnvelopes", kPresetModEnvelopes, data.mModEnvelopes))
      return std::nullopt;
    return data;
  }
  catch (...)
  {
    return std::nullopt;
  }
}

std::optional<PresetFileData> ReadPresetFile(const std::filesystem::path& path)
{
  std::string text;
  // The size cap applies while reading, before any parsing; the browser lists files by the same
  // cap.
  if (!os::ReadSmallFile(path, kMaxPresetFileBytes, text)) return std::nullopt;
  return ParsePresetText(text);
}

std::vector<int> VersionDefaultParams(int32_t version)
{
  std::vector<int> params;
  // Versions are packed one byte per part, so 65792 is 0x010100, 66303 is 0x0102FF and 66559 is
  // 0x0103FF. The tests add up: 66048 (1.2.0) skips the first and gets the four reverb parameters
  // and the transpose, 65536 (1.0.0) gets all six, and 66560 gets none.
  if (version < 65792) params.push_back(kParamVintageDac);
  if (version <= 66303)
    params.insert(params.end(),
                  {kParamReverbReflection, kParamReverbPredelay, kParamReverbDamping, kParamReverbMix});
  if (version <= 66559) params.push_back(kParamTranspose);
  return params;
}

} // namespace storage
