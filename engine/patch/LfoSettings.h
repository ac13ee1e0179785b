#pragma once

#include <cstdint>

// One LFO's settings in the patch.
struct LfoSettings
{
  int32_t mWaveform = 0;     // ELfoWaveform
  double mRateHz = 0.0;      // the rate in force, free or tempo-synchronised
  int32_t mDelaySamples = 0; // samples before the LFO starts after a note
  bool mSync = true;
  bool mFree = false;

  void Reset() { *this = LfoSettings{}; }
};
