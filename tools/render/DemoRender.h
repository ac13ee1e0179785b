#pragma once

#include "tests/host/Module.h"
#include "tools/render/DemoPatch.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace render
{

struct Stereo
{
  std::vector<double> left, right;
  size_t Frames() const { return left.size(); }
};

// Plays notes through a fresh instance of the module that has loaded the preset file through its
// own preset browser (the file alone in a data folder of its own, so the instance loads it when it
// starts), as a host would, at kDemoSampleRate, and keeps the sound until its tail has died away
// (below -80 dBFS), at most kMaxTailSeconds after the last note. False, with the reason, when the
// file cannot be read, the plug-in refuses a step, does not load the preset or produces a
// non-finite sample.
bool RenderPreset(const testhost::Module& module, const std::filesystem::path& presetFile,
                  const std::vector<NoteEvent>& notes, Stereo& out, std::string* error);

// One patch's notes through its preset file as the plug-in's preset writer makes it from the patch.
// False, with the reason, also when a setting's text is not one its parameter takes.
bool RenderPatch(const testhost::Module& module, const DemoPatch& patch, Stereo& out, std::string* error);

inline constexpr double kMaxTailSeconds = 10.0;
// A breath between two patches.
inline constexpr double kSectionGapSeconds = 0.3;

struct DemoSection
{
  std::string name;
  size_t start = 0;  // first frame in the demo
  size_t frames = 0; // its length
  double peak = 0.0; // largest absolute sample over both channels
  double rms = 0.0;  // over both channels
};

struct Demo
{
  Stereo audio;
  std::vector<DemoSection> sections;
};

// Every demo patch in turn, back to back with a short gap, each from its file in presetFolder.
bool RenderDemo(const testhost::Module& module, const std::filesystem::path& presetFolder, Demo& demo,
                std::string* error);

} // namespace render
