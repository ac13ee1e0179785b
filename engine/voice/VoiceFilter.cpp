#include "engine/voice/VoiceFilter.h"

#include "engine/patch/ParameterEnums.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// What each lowpass, highpass and bandpass type sets: state-variable form and weights, the ladder's
// output mode and stage weights.
struct FilterTypeSetting
{
  bool mBandpass;
  float mW;
  float mLadderEarlier; // w1
  int mLadderMode;
  float mC0, mC1, mC2, mC3;
};

constexpr FilterTypeSetting kTypeSettings[] = {
    {false, 1.0f, 0.0f, LadderFilter::kAfterStage1, 1.0f, 0.0f, -0.5f, 0.5f},               // Lowpass 6
    {false, 0.667f, 0.001f, LadderFilter::kAfterStages12, 0.999f, 0.333f, -0.167f, 0.167f}, // Lowpass 12
    {false, 0.334f, 0.002f, LadderFilter::kAfterStages23, 0.998f, 0.666f, 0.166f, -0.166f}, // Lowpass 18
    {false, 0.0f, 0.0f, LadderFilter::kAfterStages34, 1.0f, 1.0f, 0.5f, -0.5f},             // Lowpass 24
    {false, 1.0f, 0.0f, LadderFilter::kAfterStage1, 1.0f, 0.0f, -0.5f, 0.5f},               // Highpass 12
    {true, 0.5f, 0.5f, LadderFilter::kAfterStages23, 0.5f, 0.5f, 0.0f, 0.0f},               // Bandpass 12
};
} // namespace

VoiceFilter::VoiceFilter()
{
  SetType(kFilterLowpass6);
}

void VoiceFilter::SetSampleRate(float sampleRate)
{
  if (!std::isfinite(sampleRate) || !(sampleRate > 0.0f)) return;
  mRate = sampleRate;
  mLadder.SetSampleRate(sampleRate);
  mFormant.SetSampleRate(static_cast<int>(sampleRate));
}

void VoiceFilter::SetType(int filterType)
{
  if (filterType >= kFilterFormantA && filterType < kNumFilterTypes)
  {
    mFormant.SetVowel(filterType - kFilterFormantA);
    return;
  }
  if (filterType < kFilterLowpass6 || filterType > kFilterBandpass12) return;
  const FilterTypeSetting& s = kTypeSettings[filterType];
  mStateVariable.SetOutput(s.mBandpass, s.mW, s.mC1, s.mC2, s.mC3);
  mLadder.SetOutput(s.mLadderMode, s.mLadderEarlier, s.mC0);
}

void VoiceFilter::SetResonance(double resonance)
{
  if (!std::isfinite(resonance)) return;
  mBaseResonance = static_cast<float>(resonance * 0.01);
}

void VoiceFilter::SetVelocity(double velocity, double sensitivityPercent)
{
  const double s = std::clamp(std::isfinite(sensitivityPercent) ? sensitivityPercent * 0.01 : 0.0, 0.0, 1.0);
  const double v = std::clamp(std::isfinite(velocity) ? velocity : 1.0, 0.0, 1.0);
  mVelocityScale = static_cast<float>(1.0 - s + s * v);
}

void VoiceFilter::SetUp(int filterType, double cutoffHz, float cutoffModulation, float resonanceModulation)
{
  if (filterType >= kFilterFormantA)
  {
    mDesign = EDesign::kFormant;
    mFormant.SetModulation(cutoffModulation, resonanceModulation);
    return;
  }
  mDesign = filterType >= kFilterHighpass12 ? EDesign::kStateVariable : EDesign::kLadder;
  HandOverSharedStates();
  mResonance = std::clamp(resonanceModulation + mBaseResonance, 0.0f, 1.0f);
  if (!(mResonance == mResonance)) mResonance = 0.0f;
  const double modulated = (double(cutoffModulation) * kCutoffModulationHz + cutoffHz) * mVelocityScale;
  // Below 0.49 x rate the designs stay stable at any rate; NaN falls to the lowest cutoff.
  const double highest = std::min<double>(kHighestCutoff, kHighestCutoffOfRate * mRate);
  mCutoffHz = static_cast<float>(std::min(highest, std::max<double>(kLowestCutoff, modulated)));
  if (!(modulated == modulated)) mCutoffHz = kLowestCutoff;
  if (mDesign == EDesign::kLadder)
    mLadder.SetUp(mCutoffHz, mResonance);
  else
    mStateVariable.SetUp(std::tan(mCutoffHz / mRate * std::numbers::pi_v<float>), 1.0f - mResonance);
}

// A type change goes on from the states the other design left (s3 and s4 stay the ladder's own).
void VoiceFilter::HandOverSharedStates()
{
  if (mDesign == mLastTwoPole) return;
  if (mDesign == EDesign::kStateVariable)
    mStateVariable.SetStates(mLadder.FirstStates());
  else
    mLadder.SetFirstStates(mStateVariable.States());
  mLastTwoPole = mDesign;
}

void VoiceFilter::Process(float* x, int n)
{
  switch (mDesign)
  {
  case EDesign::kLadder:
    mLadder.Process(x, n);
    break;
  case EDesign::kStateVariable:
    mStateVariable.Process(x, n);
    break;
  case EDesign::kFormant:
    mFormant.Process(x, n);
    break;
  }
}

void VoiceFilter::Clear()
{
  mLadder.Clear();
  mStateVariable.Clear();
  mFormant.Clear();
}
