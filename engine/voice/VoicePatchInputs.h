#pragma once

#include "engine/voice/VoiceSharedState.h"

#include <array>
#include <cstdint>
#include <cstring>

// Everything of the patch and the shared state that a voice's pitches, routing and filter set-up read
// at a rendering call, in one place: the same bytes at the next call leave those set-ups as they stand
// for every voice whose own inputs have not moved either. Compared as bytes, so without padding.
struct VoicePatchInputs
{
  struct Operator
  {
    int32_t mWaveform;
    float mRatio, mOffset, mLevel, mPhase, mPhaseMod, mMix;
  };

  double mFmAmount = 0.0, mFeedback = 0.0, mCutoff = 0.0;
  const WavetableSet* mWavetables = nullptr;
  int32_t mFilterType = 0;
  float mTableStep = 0.0f;
  std::array<std::array<float, kNumOperators>, kNumOperators> mModGains{};
  std::array<Operator, kNumOperators> mOperators{};

  static VoicePatchInputs Of(const VoiceSharedState& shared)
  {
    VoicePatchInputs in;
    const PatchModel& patch = *shared.mPatch;
    in.mFmAmount = patch.mFMAmount;
    in.mFeedback = patch.mFeedback;
    in.mCutoff = patch.mCutoff;
    in.mWavetables = shared.mWavetables;
    in.mFilterType = patch.mFilterType;
    in.mTableStep = shared.mTableStep;
    in.mModGains = patch.mModGains;
    for (int k = 0; k < kNumOperators; ++k)
    {
      const PatchOperator& op = patch.mOperators[k];
      in.mOperators[static_cast<size_t>(k)] = {
          op.mWaveform, op.mRatio, op.mOffset, op.mLevel, op.mPhase, op.mPhaseMod, patch.mOutputs[k].mMix};
    }
    return in;
  }
  bool operator==(const VoicePatchInputs& other) const
  {
    return std::memcmp(this, &other, sizeof other) == 0;
  }
};
static_assert(sizeof(VoicePatchInputs) ==
                  3 * sizeof(double) + sizeof(void*) + 2 * sizeof(float) +
                      (kNumOperators * kNumOperators + 7 * kNumOperators) * sizeof(float),
              "compared as bytes");
