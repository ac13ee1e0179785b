#pragma once

#include "engine/effects/Distortion.h"
#include "engine/effects/GlobalEffectsChain.h"
#include "engine/effects/SamplePair.h"

#include <algorithm>
#include <cstring>

// The chain's per-sample work, inline: GlobalEffectsChain.cpp compiles it for the baseline and the
// double reference, GlobalEffectsKernel.cpp once more for each vector unit.

template <typename Cell>
inline bool BasicGlobalEffectsChain<Cell>::AllZero(const double* x, int n, int shift)
{
  uint64_t any = 0;
  for (int i = 0; i < n; ++i)
  {
    uint64_t bits;
    std::memcpy(&bits, x + i, sizeof bits);
    any |= bits << shift;
  }
  return any == 0;
}

// Slice after slice: a slice of silence through stages that keep it silent only moves the lines on.
template <typename Cell>
inline void BasicGlobalEffectsChain<Cell>::ProcessSlices(const GlobalEffectSettings& settings, bool reverbOn,
                                                               bool dacOn, double* left, double* right,
                                                               const double* gain, int nFrames)
{
  if (EveryEffectOff(settings, reverbOn, dacOn))
  {
    PassDry(settings.mDelay, left, right, gain, nFrames);
    return;
  }
  for (int start = 0; start < nFrames; start += kSliceSize)
  {
    const int n = std::min(kSliceSize, nFrames - start);
    if (PassSilence(settings, reverbOn, dacOn, left + start, n))
    {
      // left holds +0 already, as the slice would have.
      if (right) std::fill(right + start, right + start + n, 0.0);
      continue;
    }
    ProcessSlice(settings, reverbOn, dacOn, left + start, gain + start, n);
    std::copy(mSliceLeft.begin(), mSliceLeft.begin() + n, left + start);
    if (right) std::copy(mSliceRight.begin(), mSliceRight.begin() + n, right + start);
  }
}

template <typename Cell>
inline bool BasicGlobalEffectsChain<Cell>::EveryEffectOff(const GlobalEffectSettings& settings, bool reverbOn,
                                                          bool dacOn)
{
  const GlobalEffectSettings::Distortion& distortion = settings.mDistortion;
  return !settings.mChorus.mOn[0] && !settings.mChorus.mOn[1] && distortion.mWet == 0.0 &&
         distortion.mDry == 1.0 && settings.mDelay.mMix == 0.0 && !reverbOn && !dacOn;
}

// ProcessSlices with every effect off, to the bit: the distortion's dry path gives its input back
// (x + 0, as the chorus's silent sum leaves it), and only the delays' lines, which a later mix hears,
// are fed; each slice goes straight into the channels.
template <typename Cell>
inline void BasicGlobalEffectsChain<Cell>::PassDry(const GlobalEffectSettings::Delay& delay, double* left,
                                                   double* right, const double* gain, int nFrames)
{
  for (int start = 0; start < nFrames; start += kSliceSize)
  {
    const int n = std::min(kSliceSize, nFrames - start);
    double* __restrict l = left + start;
    double* __restrict r = right ? right + start : mSliceRight.data();
    const bool linesSilent = mDelay.Silent() && mPingPong.Silent();
    if (linesSilent && AllZero(l, n, 0))
    {
      // left holds +0 already, as the slice would have.
      if (right) std::fill(r, r + n, 0.0);
      mDelay.SkipSilence(n);
      mPingPong.SkipSilence(n);
      continue;
    }
    const bool silentIn = AllZero(l, n);
    if (silentIn && linesSilent)
    {
      mDelay.SkipSilence(n);
      mPingPong.SkipSilence(n);
      std::fill(l, l + n, 0.0);
      std::fill(r, r + n, 0.0);
      continue;
    }
    for (int i = 0; i < n; ++i)
      l[i] = silentIn ? 0.0 : l[i] + 0.0;
    RunDelays(delay, l, r, n);
    mDelay.NoteWritten(n, silentIn);
    mPingPong.NoteWritten(n, silentIn);
    for (int i = 0; i < n; ++i)
    {
      l[i] *= gain[start + i];
      r[i] *= gain[start + i];
    }
  }
}

template <typename Cell>
inline void BasicGlobalEffectsChain<Cell>::RunDelays(const GlobalEffectSettings::Delay& delay,
                                                    double* __restrict l, double* __restrict r, int n)
{
  // The two delays do not hear each other: each runs over the slice on its own.
  std::array<double, kSliceSize> mono, pingA, pingB;
  mDelay.Process(l, mono.data(), n);
  mPingPong.Process(l, pingA.data(), pingB.data(), n);
  const double width = delay.mWidth;
  const double monoShare = delay.mMonoShare;
  for (int i = 0; i < n; ++i)
  {
    l[i] = pingA[i] * width + mono[i] * monoShare;
    r[i] = pingB[i] * width + mono[i] * monoShare;
  }
}

// The hold and the filter in locals over the run: the output stores cannot touch them.
template <typename Cell>
inline void BasicGlobalEffectsChain<Cell>::RunDac(int channel, double* x, int n)
{
  DacHold hold = mDacHold[size_t(channel)];
  DacFilter filter = mDac[size_t(channel)];
  for (int i = 0; i < n; ++i)
  {
    if (hold.mCounter % kDacHoldSamples == 0)
    {
      hold.mHeld = x[i];
      hold.mCounter = 1;
      // The held value's step and limit hold with it: computed once per hold.
      hold.mQuantised = DacQuantiser::QuantiseAndLimit(x[i]);
    }
    else
    {
      ++hold.mCounter;
    }
    x[i] = filter.Process(hold.mQuantised);
  }
  mDacHold[size_t(channel)] = hold;
  mDac[size_t(channel)] = filter;
}

// Both channels' holds move together (they start at 0 and always run over the same samples), so
// one counter serves the pair; holds that differ all the same run one by one.
template <typename Cell>
inline void BasicGlobalEffectsChain<Cell>::RunDac(double* __restrict l, double* __restrict r, int n)
{
  if (mDacHold[0].mCounter != mDacHold[1].mCounter)
  {
    RunDac(0, l, n);
    RunDac(1, r, n);
    return;
  }
  int32_t counter = mDacHold[0].mCounter;
  SamplePair held = PairOf(mDacHold[0].mHeld, mDacHold[1].mHeld);
  SamplePair quantised = PairOf(mDacHold[0].mQuantised, mDacHold[1].mQuantised);
  SamplePair state = PairOf(mDac[0].mState, mDac[1].mState);
  const SamplePair a = PairOf(mDac[0].mA, mDac[1].mA);
  const SamplePair rest = SplatPair(1.0) - a;
  for (int i = 0; i < n;)
  {
    int run = 1;
    if (counter % kDacHoldSamples == 0)
    {
      held = PairOf(l[i], r[i]);
      counter = 1;
      quantised = DacQuantiser::QuantiseAndLimitPair(held);
    }
    else
    {
      // The samples up to the next take hold the same value.
      run = std::min(n - i, kDacHoldSamples - counter % kDacHoldSamples);
      counter += run;
    }
    // DacFilter::Process for both channels.
    for (const int end = i + run; i < end; ++i)
    {
      state = quantised * a + rest * state;
      l[i] = state[0];
      r[i] = state[1];
    }
  }
  for (int c = 0; c < 2; ++c)
  {
    mDacHold[size_t(c)] = {counter, held[c], quantised[c]};
    mDac[size_t(c)].mState = state[c];
  }
}

template <typename Cell>
inline bool BasicGlobalEffectsChain<Cell>::PassSilence(const GlobalEffectSettings& settings, bool reverbOn,
                                                      bool dacOn, const double* in, int n)
{
  const GlobalEffectSettings::Chorus& chorus = settings.mChorus;
  if (chorus.mOn[0] || chorus.mOn[1] || reverbOn || dacOn) return false;
  if (!mDelay.Silent() || !mPingPong.Silent() || !AllZero(in, n, 0)) return false;
  mDelay.SkipSilence(n);
  mPingPong.SkipSilence(n);
  return true;
}

template <typename Cell>
inline void BasicGlobalEffectsChain<Cell>::ProcessSlice(const GlobalEffectSettings& settings, bool reverbOn,
                                                       bool dacOn, const double* in, const double* gain,
                                                       int n)
{
  // Stage after stage over the slice: each stage is causal on its own input, so the result is the
  // one a sample-by-sample pass gives, and each loop stays small.
  double* __restrict l = mSliceLeft.data();
  double* __restrict r = mSliceRight.data();
  const GlobalEffectSettings::Chorus& chorus = settings.mChorus;
  const GlobalEffectSettings::Distortion& distortion = settings.mDistortion;
  // Both chorus stages read the same input; the dry signal always passes at full level.
  // With both chorus stages off their sum is 0, and the distortion turns silence into silence.
  const bool chorusOn = chorus.mOn[0] || chorus.mOn[1];
  const bool silentIn = !chorusOn && AllZero(in, n);
  if (chorusOn)
  {
    double* __restrict wet = mSliceWet.data();
    std::fill(wet, wet + n, 0.0);
    if (chorus.mOn[0] && chorus.mOn[1])
      ChorusStage::ProcessBothAdding(*mChorus[0], *mChorus[1], in, wet, n);
    else
      for (int s = 0; s < 2; ++s)
        if (chorus.mOn[size_t(s)]) mChorus[size_t(s)]->ProcessAdding(in, wet, n);
    const SamplePair mix = SplatPair(chorus.mMix);
    int i = 0;
    for (; i + 1 < n; i += 2)
    {
      const SamplePair x = PairOf(in[i], in[i + 1]) + PairOf(wet[i], wet[i + 1]) * mix;
      const SamplePair y = ApplyDistortionPair(x, distortion);
      l[i] = y[0];
      l[i + 1] = y[1];
    }
    for (; i < n; ++i)
      l[i] = ApplyDistortion(in[i] + wet[i] * chorus.mMix, distortion);
  }
  else if (!silentIn)
  {
    for (int i = 0; i < n; ++i)
      l[i] = ApplyDistortion(in[i] + 0.0 * chorus.mMix, distortion);
  }

  // Silence into delays that hold only silence gives silence: the lines just move on.
  if (silentIn && mDelay.Silent() && mPingPong.Silent())
  {
    mDelay.SkipSilence(n);
    mPingPong.SkipSilence(n);
    std::fill(l, l + n, 0.0);
    std::fill(r, r + n, 0.0);
    if (!reverbOn && !dacOn) return; // silence times the gain
  }
  else
  {
    if (silentIn) std::fill(l, l + n, 0.0);
    RunDelays(settings.mDelay, l, r, n);
    // Only a silent input can leave silent lines behind.
    mDelay.NoteWritten(n, silentIn);
    mPingPong.NoteWritten(n, silentIn);
  }

  if (reverbOn) mReverb.Process(l, r, n);
  if (dacOn) RunDac(l, r, n);
  for (int i = 0; i < n; ++i)
  {
    l[i] *= gain[i];
    r[i] *= gain[i];
  }
}
