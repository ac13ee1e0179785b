#pragma once

#include "engine/patch/EnvelopeDesc.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace render
{

// The demo's tempo; every note's time is in beats of it.
inline constexpr double kDemoTempo = 120.0;
inline constexpr double kDemoSampleRate = 48000.0;

struct NoteEvent
{
  double beat;  // start, in beats from the section's start
  double beats; // length
  int16_t key;
  double velocity; // 0..1
};

// One parameter as a user types it into a host's parameter field: the plug-in's own text_to_value
// turns the text into the value that a parameter event carries.
struct ParamSetting
{
  int index; // EParams
  std::string text;
};

// A patch set up through what a host can reach: parameter events for the settings (every other
// parameter at its default) and the host state for the six envelopes.
struct DemoPatch
{
  std::string name;
  std::vector<ParamSetting> settings;
  // Operators A..D, then modulation envelopes 1 and 2.
  std::array<EnvelopeDesc, 6> envelopes;
  std::vector<NoteEvent> notes;
};

// The five patches of the demo, each with its own part of the same four-bar phrase.
std::vector<DemoPatch> DemoPatches();

// The patch of that name, or an empty patch (no name) when the demo has none.
DemoPatch FindDemoPatch(const std::string& name);

} // namespace render
