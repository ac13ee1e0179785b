#pragma once

#include "engine/patch/EngineEnums.h"

#include <array>
#include <cstddef>
#include <vector>

// The LFO shape tables ("Sine", "Saw", "Square", "Triangle": 1024 samples per cycle plus a guard) and
// the noise table of the "Perlin" LFO (16384 samples plus a guard). They do not depend on the sample
// rate. Built at construction, read-only afterwards; shared through SharedTableRegistry.
class LfoTables
{
public:
  static constexpr int kShapeSize = 1024;  // LFO table samples per cycle
  static constexpr int kNoiseSize = 16384; // noise table samples

  LfoTables();

  // kShapeSize + 1 samples for kLfoSine..kLfoTriangle; null for the waveforms without a table.
  const float* Shape(int lfoWaveform) const
  {
    if (lfoWaveform < 0 || lfoWaveform >= kNumShapes) return nullptr;
    return mShapes[static_cast<size_t>(lfoWaveform)].data();
  }
  // kNoiseSize + 1 samples in -2..2.
  const float* Noise() const { return mNoise.data(); }

private:
  static constexpr int kNumShapes = kLfoTriangle + 1;
  std::array<std::vector<float>, kNumShapes> mShapes;
  std::vector<float> mNoise;
};
