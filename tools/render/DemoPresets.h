#pragma once

#include "storage/PresetFile.h"
#include "tools/render/DemoPatch.h"

#include <filesystem>
#include <optional>
#include <string>

namespace render
{

// The folder below Presets that make run installs the demo's presets into, and that the repository
// keeps them in (resources/presets/Demo).
inline constexpr const char* kDemoPresetFolder = "Demo";

// The patch as the plug-in would save it: every parameter at its default but the patch's settings,
// each set from its text as the plug-in reads a typed value. False, with the reason, when a setting's
// text is not one its parameter takes.
bool DemoPresetData(const DemoPatch& patch, storage::PresetFileData& out, std::string* error);

// The preset file's name for the patch: its name with the "preset" extension.
std::string DemoPresetFileName(const DemoPatch& patch);

// The file text the plug-in's preset writer makes of the patch; nothing when it cannot.
std::optional<std::string> DemoPresetText(const DemoPatch& patch, std::string* error);

// Writes every demo patch's preset file into folder (made when missing), replacing what is there.
bool WriteDemoPresets(const std::filesystem::path& folder, std::string* error);

} // namespace render
