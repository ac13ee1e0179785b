#pragma once

#include "tests/host/Module.h"
#include "tools/render/DemoPatch.h"

#include <cstddef>
#include <string>
#include <vector>

namespace render
{

struct Stereo
{
  std::vector<double> left, right;
  size_t Frames() const { return left.size(); }
};

// Plays one patch's notes through a fresh instance of the module, as a host would, at
// kDemoSampleRate, and keeps the sound until its tail has died away (below -80 dBFS), at most
// kMaxTailSeconds after the last note. False, with the reason, when the plug-in refuses a step,
// a setting's text or produces a non-finite sample.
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

// Every demo patch in turn, back to back with a short gap.
bool RenderDemo(const testhost::Module& module, Demo& demo, std::string* error);

} // namespace render
