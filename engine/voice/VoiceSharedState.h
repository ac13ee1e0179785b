#pragma once

#include "engine/patch/PatchModel.h"
#include "engine/RandomGenerator.h"
#include "engine/tables/WavetableSet.h"

#include <cstdint>

// What one engine shares with its voices: the patch, the rate values it publishes at reset, the wavetable
// set of its rate, its random generator and the few note values that all voices read and write. Each
// engine owns one; nothing here is process-wide. The rate values and the wavetable pointer change only at
// reset (main thread, not processing); the rest is read and written on the audio thread.
struct VoiceSharedState
{
  static constexpr int kDefaultVoiceCount = 16;

  PatchModel* mPatch = nullptr;
  // The engine holds the set alive for as long as this points to it; rendering needs it.
  const WavetableSet* mWavetables = nullptr;
  RandomGenerator mRandom;
  float mSampleRate = 48000.0f;          // Hz
  float mTableStep = 8192.0f / 48000.0f; // wavetable samples per sample of a 1 Hz cycle
  float mMPEBendFactor = 1.0f;           // 1 with MPE off, 6 with MPE on
  float mModWheel = 0.0f;                // 0..1, the engine's modulation wheel, set at each block
  float mAftertouch = 0.0f;              // 0..1, the engine's channel pressure, set at each block
  int32_t mLastKey = 0;                  // key of the last trigger, without transpose
  int32_t mMonoCounter = 0;              // the voice the next monophonic note moves to
  int32_t mVoiceCount = kDefaultVoiceCount;
};
