/*
 * Fills the LFO shapes and the noise curve once, in the constructor. Each table ends with a copy
 * of its first sample, so that interpolation from the last index runs on into the next cycle.
 */
#include "engine/tables/LfoTables.h"

#include "engine/tables/ImprovedNoise.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr int kSize = LfoTables::kShapeSize;

float ShapeSample(int waveform, int i, const std::vector<float>& triangleSoFar)
{
  switch (waveform)
  {
  case kLfoSine:
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSize));
  case kLfoSaw:
    return 1.0f - static_cast<float>(i) / 512.0f;
  case kLfoSquare:
    return i < 512 ? 1.0f : -1.0f;
  default: // triangle: up to 1 in the first quarter, back to 0, then the first half mirrored
    if (i < 256) return static_cast<float>(i) / 256.0f;
    if (i < 512) return 1.0f - static_cast<float>(i - 256) / 256.0f;
    // Reads samples already pushed, so the table must be filled in ascending order: i = 768 gives
    // -table[256] = -1.
    return -triangleSoFar[i - 512];
  }
}
} // namespace

LfoTables::LfoTables()
{
  for (int waveform = 0; waveform < kNumShapes; ++waveform)
  {
    std::vector<float>& table = mShapes[waveform];
    table.reserve(kSize + 1);
    for (int i = 0; i < kSize; ++i)
      table.push_back(ShapeSample(waveform, i, table));
    table.push_back(table[0]);
  }
  mNoise.resize(kNoiseSize + 1);
  // The index covers ten noise units; 0..1 becomes -2..2.
  for (int i = 0; i < kNoiseSize; ++i)
    mNoise[i] = (ImprovedNoise(i * 10.0 / kNoiseSize, 0.0, 0.0) - 0.5f) * 4.0f;
  mNoise[kNoiseSize] = mNoise[0];
}
