/*
 * Prepares the effect stages for a sample rate and hands each block to the per-sample code.
 * Construction and Reset fit the stages to the rate; each Process call first pushes the current
 * settings into them, then runs ProcessSlices, through the chosen kernel for float and directly
 * for double. The on/off switches, chorus mix, distortion and ping-pong width are not stored in
 * the stages: the slice code reads them from the settings passed along.
 */
#include "engine/effects/GlobalEffectsChain.h"

#include "engine/effects/GlobalEffectsChainProcess.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace
{
int32_t IntegerRate(double sampleRate)
{
  // A NaN would pass through the clamp, and its cast to an integer is undefined. Finite rates are
  // cut to whole Hz: 44100.7 gives 44100, 0.2 gives 1.
  if (!std::isfinite(sampleRate)) return 1;
  return static_cast<int32_t>(std::clamp(sampleRate, 1.0, double(INT_MAX)));
}
} // namespace

template <typename Cell> BasicGlobalEffectsChain<Cell>::BasicGlobalEffectsChain(double sampleRate)
{
  // The double reference runs the baseline's code directly.
  if constexpr (std::is_same_v<Cell, float>) mKernel = GlobalEffectsKernel::ForThisCpu();
  BuildChorus(IntegerRate(sampleRate), GlobalEffectSettings::Chorus{});
}

template <typename Cell>
void BasicGlobalEffectsChain<Cell>::BuildChorus(int32_t rate,
                                                      const GlobalEffectSettings::Chorus& settings)
{
  for (size_t s = 0; s < mChorus.size(); ++s)
  {
    // The stage's LFO starts at 2v - 1 from the start value v.
    mChorus[s] =
        std::make_unique<ChorusStage>(settings.mRateHz[s], settings.mDelayMs[s], settings.mPhase[s], rate);
    mChorus[s]->SetModulation(settings.mCentre, settings.mDepth);
  }
  mChorusRate = rate;
}

template <typename Cell>
void BasicGlobalEffectsChain<Cell>::Reset(double sampleRate, const GlobalEffectSettings& settings)
{
  const int32_t rate = IntegerRate(sampleRate);
  for (DacFilter& filter : mDac)
    filter.SetSampleRate(sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : double(rate));
  // The LFO rates, base delays and start values reach the stages only through this rebuild;
  // TakeSettings passes on just centre and depth.
  if (rate != mChorusRate) BuildChorus(rate, settings.mChorus);

  mDelay.SetSampleRate(rate);
  mPingPong.SetSampleRate(rate);
  // The times must be given here, after the new rate: SetSampleRate leaves the ping-pong's read
  // and write indexes equal, and TakeSettings skips a time that has not changed.
  mDelay.SetDelay(settings.mDelay.mTimeMs);
  mPingPong.SetDelay(settings.mDelay.mPingPongMs);

  mReverb.SetSampleRate(rate);
  mReverb.SetPredelay(settings.mReverb.mPredelayFraction);
  mReverb.SetDamping(settings.mReverb.mDampingHz);
  TakeSettings(settings);
}

template <typename Cell>
void BasicGlobalEffectsChain<Cell>::TakeSettings(const GlobalEffectSettings& settings)
{
  for (std::unique_ptr<ChorusStage>& stage : mChorus)
    stage->SetModulation(settings.mChorus.mCentre, settings.mChorus.mDepth);

  const GlobalEffectSettings::Delay& delay = settings.mDelay;
  // A new time moves the read indexes; the same time again must not.
  if (delay.mTimeMs != mDelay.DelayMs()) mDelay.SetDelay(delay.mTimeMs);
  if (delay.mPingPongMs != mPingPong.DelayMs()) mPingPong.SetDelay(delay.mPingPongMs);
  mDelay.SetFeedback(delay.mFeedback);
  mPingPong.SetFeedback(delay.mFeedback);
  mDelay.SetMix(delay.mMix);
  mPingPong.SetMix(delay.mMix);

  const GlobalEffectSettings::Reverb& reverb = settings.mReverb;
  mReverb.SetReflectionGain(reverb.mReflectionGain);
  mReverb.SetMix(reverb.mWet, reverb.mDry);
  if (reverb.mPredelayFraction != mReverb.PredelayFraction()) mReverb.SetPredelay(reverb.mPredelayFraction);
  if (reverb.mDampingHz != mReverb.DampingHz()) mReverb.SetDamping(reverb.mDampingHz);
}

template <typename Cell>
void BasicGlobalEffectsChain<Cell>::Process(const GlobalEffectSettings& settings, bool reverbOn,
                                                  bool dacOn, double* left, double* right, const double* gain,
                                                  int nFrames)
{
  // Only right may be null, since left also carries the input; an empty block leaves even the
  // settings untaken.
  if (!left || nFrames <= 0) return;
  TakeSettings(settings);
  // The kernel's function takes a float chain only, so this choice must be made at compile time.
  if constexpr (std::is_same_v<Cell, float>)
    mKernel.mProcess(*this, settings, reverbOn, dacOn, left, right, gain, nFrames);
  else
    ProcessSlices(settings, reverbOn, dacOn, left, right, gain, nFrames);
}

template class BasicGlobalEffectsChain<float>;
template class BasicGlobalEffectsChain<double>;
