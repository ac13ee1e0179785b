/*
 * Turns a demo patch into preset data by setting up a full parameter set, applying the patch's
 * text settings to it and handing the result to the storage code. DemoPresetData does this work;
 * the text form and the folder writer both go through it, so a setting it rejects fails in the
 * same way for both.
 */
#include "tools/render/DemoPresets.h"

#include "engine/patch/KorvaParameters.h"
#include "framework/IParam.h"

#include <array>
#include <system_error>

namespace render
{

bool DemoPresetData(const DemoPatch& patch, storage::PresetFileData& out, std::string* error)
{
  std::array<iplug::IParam, kNumParams> params;
  DeclareKorvaParameters([&params](int index) { return &params[static_cast<size_t>(index)]; });
  for (iplug::IParam& p : params)
    p.Set(p.GetDefault());
  for (const ParamSetting& s : patch.settings)
  {
    double value = 0.0;
    // The range test comes first, so an index outside 0..kNumParams - 1 never reaches the array.
    if (s.index < 0 || s.index >= kNumParams ||
        !params[static_cast<size_t>(s.index)].TryStringToValue(s.text.c_str(), value))
    {
      if (error) *error = patch.name + ": parameter " + std::to_string(s.index) + " does not take \"" + s.text + "\"";
      return false;
    }
    params[static_cast<size_t>(s.index)].Set(value);
  }
  // Reached only once every setting has been accepted, so a failed call leaves out as it was.
  out = storage::MakePresetFileData(
      patch.name, [&params](int index) { return &params[static_cast<size_t>(index)]; }, patch.envelopes);
  return true;
}

std::string DemoPresetFileName(const DemoPatch& patch)
{
  return patch.name + ".preset";
}

std::optional<std::string> DemoPresetText(const DemoPatch& patch, std::string* error)
{
  storage::PresetFileData data;
  if (!DemoPresetData(patch, data, error)) return std::nullopt;
  std::optional<std::string> text = storage::PresetFileText(data);
  if (!text && error) *error = "the preset writer refused " + patch.name;
  return text;
}

bool WriteDemoPresets(const std::filesystem::path& folder, std::string* error)
{
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const DemoPatch& patch : DemoPatches())
  {
    storage::PresetFileData data;
    // Stops at the first failure; files written for earlier patches stay in the folder.
    if (!DemoPresetData(patch, data, error)) return false;
    const std::filesystem::path path = folder / DemoPresetFileName(patch);
    if (!storage::WritePresetFile(path, data))
    {
      if (error) *error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

} // namespace render
