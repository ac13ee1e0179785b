#include "engine/voice/LadderFilter.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kSaturationAt44k = 0.022045454f;
constexpr float kFeedbackScale = 3.5f;
constexpr float kCompensationScale = 3.5f * 0.45f;
} // namespace

void LadderFilter::SetSampleRate(float sampleRate)
{
  if (!std::isfinite(sampleRate) || !(sampleRate > 0.0f)) return;
  mRate = sampleRate;
  mInvRate = 1.0f / sampleRate;
  mSaturation = kSaturationAt44k * std::sqrt(44000.0f / sampleRate);
  mInvSaturation = 1.0f / mSaturation;
  mCutoff = -1.0f;
}

void LadderFilter::SetOutput(int mode, float earlierWeight, float laterWeight)
{
  mMode = (mode >= kAfterStages34 && mode <= kAfterStage1) ? mode : kAfterStage1;
  mEarlierWeight = earlierWeight;
  mLaterWeight = laterWeight;
}

void LadderFilter::SetUp(float cutoffHz, float resonance)
{
  mFeedback = kFeedbackScale * resonance;
  mCompensation = 1.0f + kCompensationScale * resonance;
  if (cutoffHz == mCutoff) return;
  mCutoff = cutoffHz;
  const float g = std::tan(cutoffHz * mInvRate * std::numbers::pi_v<float>);
  mInvOnePlusG = 1.0f / (1.0f + g);
  mG = g * mInvOnePlusG;
  mG2 = mG * mG;
  mG3 = mG2 * mG;
  mG4 = mG2 * mG2;
}

void LadderFilter::Clear()
{
  mS1 = mS2 = mS3 = mS4 = 0.0f;
}

void LadderFilter::Process(float* x, int n)
{
  Visit(
      [x, n](auto& kernel)
      {
        for (int i = 0; i < n; ++i)
          x[i] = kernel.Tick(x[i]);
      });
}

void LadderFilter::AdvanceStates(const float* x, int n)
{
  Kernel<kAfterStage1> kernel(*this);
  for (int i = 0; i < n; ++i)
    kernel.Tick(x[i]);
  kernel.Store(*this);
}
