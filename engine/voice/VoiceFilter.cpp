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
  // The one-pole lowpass at the highest cutoff: 1 / sqrt(1 + (w / g)^2) at 16 kHz (or just below
  // the rate's half).
  const double highest = std::min<double>(kHighestCutoff, kHighestCutoffOfRate * sampleRate);
  const double g = std::tan(std::numbers::pi * highest / sampleRate);
  const double w = std::tan(std::numbers::pi * std::min(16000.0, 0.45 * sampleRate) / sampleRate);
  mBypassAllowed = 1.0 / std::sqrt(1.0 + (w / g) * (w / g)) >= std::pow(10.0, -1.0 / 20.0);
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
    if (mBypass) CatchUpAfterBypass(std::min<float>(kHighestCutoff, kHighestCutoffOfRate * mRate));
    mBypass = false;
    mDesign = EDesign::kFormant;
    mFormant.SetModulation(cutoffModulation, resonanceModulation);
    return;
  }
  mResonance = std::clamp(resonanceModulation + mBaseResonance, 0.0f, 1.0f);
  if (!(mResonance == mResonance)) mResonance = 0.0f;
  const double modulated = (double(cutoffModulation) * kCutoffModulationHz + cutoffHz) * mVelocityScale;
  // Below 0.49 x rate the designs stay stable at any rate; NaN falls to the lowest cutoff.
  const double highest = std::min<double>(kHighestCutoff, kHighestCutoffOfRate * mRate);
  mCutoffHz = static_cast<float>(std::min(highest, std::max<double>(kLowestCutoff, modulated)));
  if (!(modulated == modulated)) mCutoffHz = kLowestCutoff;
  const bool wasBypassed = mBypass;
  mBypass = mBypassAllowed && filterType == kFilterLowpass6 && mResonance == 0.0f &&
            mCutoffHz == static_cast<float>(highest);
  if (mBypass) return;
  if (wasBypassed) CatchUpAfterBypass(static_cast<float>(highest));
  mDesign = filterType >= kFilterHighpass12 ? EDesign::kStateVariable : EDesign::kLadder;
  HandOverSharedStates();
  if (mDesign == EDesign::kLadder)
    mLadder.SetUp(mCutoffHz, mResonance);
  else
    mStateVariable.SetUp(std::tan(mCutoffHz / mRate * std::numbers::pi_v<float>), 1.0f - mResonance);
}

void VoiceFilter::CatchUpAfterBypass(float highestCutoffHz)
{
  // The bypass stood for the ladder (it is only "Lowpass 6"): its states follow, from a start at
  // the oldest sample kept. The ladder's own output settings do not move its states.
  FlushPassedSamples();
  std::array<float, kHistory> x;
  for (int i = 0; i < kHistory; ++i)
    x[static_cast<size_t>(i)] = mHistory[(mHistoryPosition + static_cast<uint32_t>(i)) & (kHistory - 1)];
  mLastTwoPole = EDesign::kLadder;
  mLadder.SetStates({x[0], x[0], x[0], x[0]});
  mLadder.SetUp(highestCutoffHz, 0.0f);
  mLadder.AdvanceStates(x.data(), kHistory);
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
  if (mBypass)
  {
    FlushPassedSamples();
    for (int i = 0; i < n; ++i)
      mHistory[mHistoryPosition++ & (kHistory - 1)] = x[i];
    return;
  }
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
  mHistory.fill(0.0f);
  mHistoryPosition = 0;
  mPendingColumn = nullptr;
}
