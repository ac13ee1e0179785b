#pragma once

#include "engine/effects/Distortion.h"
#include "engine/effects/GlobalEffectsChain.h"
#include "engine/effects/SamplePair.h"

#include <algorithm>
#include <cstring>

// The chain's per-sample work, inline: GlobalEffectsChain.cpp compiles it for the baseline and the
// double reference, GlobalEffectsKernel.cpp once more for each vector unit.

template <typename Cell> inline bool BasicGlobalEffectsChain<Cell>::AllZero(const double* x, int n, int shift)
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
template <int VectorBytes>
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
    // Without a right output the right channel ends in the chorus sum's buffer, free by then.
    ProcessSlice<VectorBytes>(settings, reverbOn, dacOn, left + start, gain + start, n, left + start,
                              right ? right + start : mSliceWet.data());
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
    const bool fed = FeedDelays(delay, l, r, gain + start, n);
    if (!fed) RunDelays(delay, l, r, n);
    mDelay.NoteWritten(n, silentIn);
    mPingPong.NoteWritten(n, silentIn);
    if (fed) continue;
    for (int i = 0; i < n; ++i)
    {
      l[i] *= gain[start + i];
      r[i] *= gain[start + i];
    }
  }
}

// RunDelays at mix 0, then the gain, to the bit: when every tap read is finite each delay's output is
// its input x (tap x 0 is a zero, and x is never -0 here), so both channels are x x width +
// x x mono share. Only the lines are fed. False (nothing done) where a tap could read a cell the slice
// writes later or the mix is not dry.
template <typename Cell>
inline bool BasicGlobalEffectsChain<Cell>::FeedDelays(const GlobalEffectSettings::Delay& delay,
                                                      double* __restrict l, double* __restrict r,
                                                      const double* __restrict gain, int n)
{
  if (!(mDelay.FeedsAlone(n) && mPingPong.FeedsAlone(n) && mDelay.MixesDry() && mPingPong.MixesDry()))
    return false;
  const int32_t read = mDelay.ReadIndex(), readA = mPingPong.ReadIndexA(), readB = mPingPong.ReadIndexB();
  const bool monoFinite = mDelay.Feed(l, n);
  const bool pingFinite = mPingPong.Feed(l, n);
  const double width = delay.mWidth;
  const double monoShare = delay.mMonoShare;
  if (!(monoFinite && pingFinite))
  {
    // A line holds an infinity or NaN: the outputs as the delays would have given them.
    std::array<double, kSliceSize> mono, pingA, pingB;
    mDelay.MixFed(read, l, mono.data(), n);
    mPingPong.MixFed(readA, readB, l, pingA.data(), pingB.data(), n);
    for (int i = 0; i < n; ++i)
    {
      l[i] = (pingA[i] * width + mono[i] * monoShare) * gain[i];
      r[i] = (pingB[i] * width + mono[i] * monoShare) * gain[i];
    }
    return true;
  }
  for (int i = 0; i < n; ++i)
  {
    const double x = l[i];
    l[i] = r[i] = (x * width + x * monoShare) * gain[i];
  }
  return true;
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
template <typename Cell> inline void BasicGlobalEffectsChain<Cell>::RunDac(int channel, double* x, int n)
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
// one counter serves the pair, and the output gain is applied on the way out: false, and nothing
// done, when the holds differ all the same.
template <typename Cell>
inline bool BasicGlobalEffectsChain<Cell>::RunDac(const double* __restrict l, const double* __restrict r,
                                                  const double* __restrict gain, double* outL, double* outR,
                                                  int n)
{
  if (mDacHold[0].mCounter != mDacHold[1].mCounter) return false;
  int32_t counter = mDacHold[0].mCounter;
  SamplePair held = PairOf(mDacHold[0].mHeld, mDacHold[1].mHeld);
  SamplePair quantised = PairOf(mDacHold[0].mQuantised, mDacHold[1].mQuantised);
  SamplePair state = PairOf(mDac[0].mState, mDac[1].mState);
  const SamplePair a = PairOf(mDac[0].mA, mDac[1].mA);
  const SamplePair rest = SplatPair(1.0) - a;
  // DacFilter::Process for both channels over the samples that hold one value (its product with a
  // taken once).
  int i = 0;
  auto filter = [&](int samples)
  {
    const SamplePair taken = quantised * a;
    auto next = [&]
    {
      state = taken + rest * state;
      const SamplePair out = state * SplatPair(gain[i]);
      outL[i] = out[0];
      outR[i] = out[1];
      ++i;
    };
    // A whole hold, the usual run, as straight code.
    if (samples == kDacHoldSamples)
      for (int k = 0; k < kDacHoldSamples; ++k)
        next();
    else
      for (int k = 0; k < samples; ++k)
        next();
  };
  // The hold in force runs on until its sixth sample; a counter at a multiple of 6 takes at once.
  if (counter % kDacHoldSamples != 0)
  {
    const int carry = std::min(n, kDacHoldSamples - counter);
    filter(carry);
    counter += carry;
  }
  while (i < n)
  {
    held = PairOf(l[i], r[i]);
    quantised = DacQuantiser::QuantiseAndLimitPair(held);
    const int run = std::min(kDacHoldSamples, n - i);
    filter(run);
    counter = run; // 1 at the take, one more for each sample after it
  }
  for (int c = 0; c < 2; ++c)
  {
    mDacHold[size_t(c)] = {counter, held[c], quantised[c]};
    mDac[size_t(c)].mState = state[c];
  }
  return true;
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
template <int VectorBytes>
inline void BasicGlobalEffectsChain<Cell>::ProcessSlice(const GlobalEffectSettings& settings, bool reverbOn,
                                                        bool dacOn, const double* in, const double* gain,
                                                        int n, double* outL, double* outR)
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
    // The stages' sum times the mix on the dry signal, through the distortion, a register's worth of
    // samples at a time; the settings in locals, which the stores cannot touch. wetLanes(i) and
    // wetAt(i): the stages' sum from sample i.
    const GlobalEffectSettings::Distortion shape = distortion;
    const double mix = chorus.mMix;
    using Lanes = typename DoubleLanes<VectorBytes>::Type;
    constexpr int kLanes = DoubleLanes<VectorBytes>::kCount;
    static_assert(sizeof(Lanes) == kLanes * sizeof(double));
    auto distort = [&](auto wetLanes, auto wetAt)
    {
      int i = 0;
      for (; i + kLanes <= n; i += kLanes)
      {
        Lanes x;
        std::memcpy(&x, in + i, sizeof x);
        const Lanes y = ApplyDistortionLanes(x + wetLanes(i) * mix, shape);
        std::memcpy(l + i, &y, sizeof y);
      }
      for (; i < n; ++i)
        l[i] = ApplyDistortion(in[i] + wetAt(i) * mix, shape);
    };
    if (chorus.mOn[0] && chorus.mOn[1])
    {
      // Both stages side by side; their sum as the adding form makes it, from 0: (0 + one) + two.
      const double* __restrict one = mSliceWet.data();
      const double* __restrict two = mSliceWetTwo.data();
      ChorusStage::ProcessBoth(*mChorus[0], *mChorus[1], in, mSliceWet.data(), mSliceWetTwo.data(), n);
      distort(
          [&](int i)
          {
            Lanes a, b;
            std::memcpy(&a, one + i, sizeof a);
            std::memcpy(&b, two + i, sizeof b);
            return (Lanes{} + a) + b;
          },
          [&](int i) { return (0.0 + one[i]) + two[i]; });
    }
    else
    {
      double* __restrict wet = mSliceWet.data();
      std::fill(wet, wet + n, 0.0);
      for (int s = 0; s < 2; ++s)
        if (chorus.mOn[size_t(s)]) mChorus[size_t(s)]->ProcessAdding(in, wet, n);
      distort(
          [&](int i)
          {
            Lanes w;
            std::memcpy(&w, wet + i, sizeof w);
            return w;
          },
          [&](int i) { return wet[i]; });
    }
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
    if (!reverbOn && !dacOn)
    {
      // Silence, which the gain leaves alone.
      std::fill(outL, outL + n, 0.0);
      std::fill(outR, outR + n, 0.0);
      return;
    }
  }
  else
  {
    if (silentIn) std::fill(l, l + n, 0.0);
    RunDelays(settings.mDelay, l, r, n);
    // Only a silent input can leave silent lines behind.
    mDelay.NoteWritten(n, silentIn);
    mPingPong.NoteWritten(n, silentIn);
  }

  if (reverbOn) mReverb.template Process<VectorBytes>(l, r, n);
  // The gain on the way out: the DAC emulation's runs apply it as they go.
  if (dacOn && RunDac(l, r, gain, outL, outR, n)) return;
  if (dacOn)
  {
    RunDac(0, l, n);
    RunDac(1, r, n);
  }
  for (int i = 0; i < n; ++i)
  {
    outL[i] = l[i] * gain[i];
    outR[i] = r[i] * gain[i];
  }
}
