#pragma once

#include "engine/patch/EnvelopeDesc.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/PatchModel.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace storage
{

inline constexpr const char* kPresetPluginName = "Korva";
inline constexpr const char* kPresetFileExtension = "preset";
inline constexpr int32_t kPresetFileVersion = 0x010400; // 66560: version 1.4.0
inline constexpr int kPresetOpEnvelopes = 4;
inline constexpr int kPresetModEnvelopes = 2;
// Far above any real preset (about 30 kB); larger files are not read, nor listed by the browser.
inline constexpr std::size_t kMaxPresetFileBytes = 1 << 20;

struct PresetParamEntry
{
  int32_t mIndex = 0;
  std::string mName;
  double mValue = 0.0; // plain value in the parameter's own units
};

// What a preset file holds. Parameter entries apply by their position, not their "index".
struct PresetFileData
{
  std::string mPlugin = kPresetPluginName;
  int32_t mVersion = kPresetFileVersion;
  std::string mName;
  std::vector<PresetParamEntry> mParameters;
  std::vector<EnvelopeDesc> mOpEnvelopes;  // A..D; a read file holds at least 4, elements 0..3 used
  std::vector<EnvelopeDesc> mModEnvelopes; // 1, 2; a read file holds at least 2, elements 0..1 used
};

// The record to save: every parameter's value taken through its normalised form and back, its
// name, and the six envelopes (operators A..D, modulation 1 and 2, as PatchModel::Envelope numbers
// them), named "Op Env 1".."Op Env 4" and "Mod Env 1", "Mod Env 2" in the file.
PresetFileData MakePresetFileData(const std::string& name, const ParamAccess& params,
                                  const std::array<EnvelopeDesc, PatchModel::kNumEnvelopes>& envelopes);

// The file's text: keys in the file's order, two-space indent, CRLF, every text made valid UTF-8.
// Nothing when it has fewer than 4 operator or 2 modulation envelopes, or one that cannot be
// stored (no stages, more than 16).
std::optional<std::string> PresetFileText(const PresetFileData& data);
// Writes the text atomically: on failure (false) any old file at path is left whole.
bool WritePresetFile(const std::filesystem::path& path, const PresetFileData& data);

// Decodes a whole preset text. Nothing when it is not strict JSON, "plugin" is not exactly "Korva",
// a key is missing or has the wrong type, a number is out of range, there are fewer than 4
// operator or 2 modulation envelopes, or any envelope is damaged (see CheckedEnvelope).
std::optional<PresetFileData> ParsePresetText(std::string_view text);
// Reads a regular file of at most kMaxPresetFileBytes and decodes it. Never throws.
std::optional<PresetFileData> ReadPresetFile(const std::filesystem::path& path);

// The parameters a file of this version sets to 0 after its entries, in the order they are set:
// 95 below 1.1.0, 96..99 below 1.3.0, 100 below 1.4.0.
std::vector<int> VersionDefaultParams(int32_t version);

} // namespace storage
