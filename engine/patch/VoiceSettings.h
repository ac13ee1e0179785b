#pragma once

#include <array>
#include <cstdint>

// Per-voice settings that the parameter setter gives every voice (filter, modulation slots, glide),
// kept by the engine in the units the voice setters take, so that a change of the engine's rate can
// apply them again and a voice can read them. One engine owns one.
struct VoiceSettings
{
  static constexpr int kNumModSlots = 8;

  struct ModSlot
  {
    int32_t mSource = 0;      // EModSource
    int32_t mDestination = 0; // EModDestination
    float mAmount = 0.0f;     // -1..1
  };

  double mResonance = 0.0;    // "Filter Resonance" 0..100, as the resonance setter takes it
  float mFormantShift = 0.0f; // -0.5..0.5: "Filter Cutoff" x 0.00005 - 0.5 while a formant type is set
  std::array<ModSlot, kNumModSlots> mModSlots{};
  double mGlideTimeMs = 0.0;                   // "Note Glide Time"
  std::array<double, 2> mLfoDelayMs{0.0, 0.0}; // "LFO 1 Delay", "LFO 2 Delay"
};
