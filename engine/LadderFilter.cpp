/*
 * Runs the ladder filter over a buffer in place, from coefficients set beforehand. The setters
 * turn rate, cutoff and resonance into gains, and Process picks the loop compiled for the output
 * mode once per call, so no sample tests it. The four stage states carry over from call to call
 * until Clear zeroes them.
 */
#include "engine/LadderFilter.h"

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
  // Falls with the root of the rate: at 176000 Hz the scale is half its 44000 Hz value.
  mSaturation = kSaturationAt44k * std::sqrt(44000.0f / sampleRate);
  mInvSaturation = 1.0f / mSaturation;
  // No valid cutoff is negative, so the next SetUp must recompute the gains for the new rate.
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
  // Skips only the tangent; resonance has already been taken over above.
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
  switch (mMode)
  {
  case kAfterStages34:
    ProcessMode<kAfterStages34>(x, n);
    break;
  case kAfterStages23:
    ProcessMode<kAfterStages23>(x, n);
    break;
  case kAfterStages12:
    ProcessMode<kAfterStages12>(x, n);
    break;
  default:
    ProcessMode<kAfterStage1>(x, n);
    break;
  }
}

template <int Mode> void LadderFilter::ProcessMode(float* __restrict x, int n)
{
  const float G = mG, G2 = mG2, G3 = mG3, G4 = mG4, invOnePlusG = mInvOnePlusG;
  const float k = mFeedback, inputScale = 1.0f / (1.0f + k * G4);
  const float a = mSaturation, invA = mInvSaturation;
  const float earlier = mEarlierWeight, later = mLaterWeight, compensation = mCompensation;
  float s1 = mS1, s2 = mS2, s3 = mS3, s4 = mS4;
  for (int i = 0; i < n; ++i)
  {
    // What the states alone add to stage 4. With y4 = G4 * u + sum, the feedback loop is solved
    // for u without a sample of delay.
    const float sum = (G3 * s1 + G2 * s2 + G * s3 + s4) * invOnePlusG;
    const float u = (x[i] - k * sum) * inputScale;
    float v = (u - s1) * G;
    const float y1 = s1 + v;
    // Only this state saturates, staying within pi/2 divided by a; y1 itself remains linear.
    s1 = std::atan((y1 + v) * a) * invA;
    v = (y1 - s2) * G;
    const float y2 = s2 + v;
    s2 = y2 + v;
    v = (y2 - s3) * G;
    const float y3 = s3 + v;
    s3 = y3 + v;
    v = (y3 - s4) * G;
    const float y4 = s4 + v;
    s4 = y4 + v;
    float y;
    if constexpr (Mode == kAfterStage1)
      y = y1;
    else if constexpr (Mode == kAfterStages12)
      y = earlier * y1 + later * y2;
    else if constexpr (Mode == kAfterStages23)
      y = earlier * y2 + later * y3;
    else
      y = earlier * y3 + later * y4;
    x[i] = y * compensation;
  }
  mS1 = s1;
  mS2 = s2;
  mS3 = s3;
  mS4 = s4;
}
