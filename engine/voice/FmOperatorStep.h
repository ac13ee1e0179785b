#pragma once

#include "engine/patch/FmAlgorithm.h"
#include "engine/voice/WavetableOscillator.h"

#include <algorithm>
#include <array>
#include <cmath>

// One rendering call's routing of the four operators, in the single precision of the sample loop: the FM
// input of t is constant[t] + sum over s of coefficient[t][s] x output of s (only later operators modulate
// earlier ones, and D itself; the other coefficients are 0), the voice mix is the sum of mix[k] x output k.
struct FmRouting
{
  std::array<std::array<float, kNumOperators>, kNumOperators> mCoefficient{};
  std::array<float, kNumOperators> mConstant{};
  std::array<float, kNumOperators> mMix{};
  std::array<float, kNumOperators> mPhaseOffset{}; // wavetable samples, 0 <= offset < 8192
};

// An operator's output stays within full scale, which bounds every FM input.
inline float ClampOutput(float x)
{
  return x < -1.0f ? -1.0f : (1.0f < x ? 1.0f : x);
}

// The largest FM input operator k can reach in a chunk (its outputs stay within full scale), at least
// the one it starts with. Below kBoundedIndexLimit every index keeps the fraction the general form reads.
inline float FmInputBound(const FmRouting& routing, int k, float startingFmInput)
{
  float bound = std::fabs(routing.mConstant[k]);
  for (float coefficient : routing.mCoefficient[k])
    bound += std::fabs(coefficient);
  return std::max(bound, std::fabs(startingFmInput));
}
inline constexpr float kBoundedIndexLimit = float(1 << 23) - 2.0f * float(WavetableOscillator::kTableSize);

// The four operators' amplitudes of one sample, A..D.
struct OperatorAmplitudes
{
  std::array<float, kNumOperators> mOf; // left unset: every chunk writes what it reads
};

// One sample of the four operators, each reading its table at phase + FM input + offset, every FM input
// formed from the previous sample's outputs. The general form takes any value; the bounded form runs the
// chunks whose indexes stay where an integer conversion reads them exactly, on a shorter chain of
// operations from one sample to the next, which is what the loop's speed depends on.

// The general form: the oscillators step themselves, their tables read with full floor arithmetic.
class GeneralFmStep
{
public:
  GeneralFmStep(std::array<WavetableOscillator, kNumOperators>& oscillators, const FmRouting& routing)
      : mOscillators(oscillators), mRouting(routing)
  {
  }

  // The voice mix of this sample.
  float Next(const OperatorAmplitudes& amplitude)
  {
    std::array<float, kNumOperators> out;
    for (int k = 0; k < kNumOperators; ++k)
    {
      const float wave = mOscillators[k].Next(mRouting.mPhaseOffset[k]);
      out[k] = ClampOutput(wave * amplitude.mOf[k]);
    }
    float voiceMix = 0.0f;
    for (int target = 0; target < kNumOperators; ++target)
    {
      float fm = mRouting.mConstant[target];
      for (int source = target + 1; source < kNumOperators; ++source)
        fm += mRouting.mCoefficient[target][source] * out[source];
      if (target == kOpD) fm += mRouting.mCoefficient[kOpD][kOpD] * out[kOpD];
      mOscillators[target].SetFmInput(fm);
      voiceMix += out[target] * mRouting.mMix[target];
    }
    return voiceMix;
  }
  // The oscillators already hold their states.
  void Store(std::array<WavetableOscillator, kNumOperators>&) const {}

private:
  std::array<WavetableOscillator, kNumOperators>& mOscillators;
  const FmRouting& mRouting;
};

// The bounded form. Each operator's offset is raised by as many whole cycles as its FM input can reach
// below 0 (the table repeats, so it reads the same), so that every index is at least 0 and a plain
// conversion to integer is its floor. Operators at amplitude 0 for the whole chunk step their phase
// without reading; those whose table peak times amplitude stays below full scale skip the clamp.
class BoundedFmStep
{
public:
  BoundedFmStep(std::array<WavetableOscillator, kNumOperators>& oscillators, const FmRouting& routing,
                const OperatorAmplitudes* amplitude, int count)
      : mCoefficient(routing.mCoefficient), mConstant(routing.mConstant), mMix(routing.mMix)
  {
    // One pass over the chunk: the sum of sizes is 0 for silence and not finite for a NaN or infinity.
    std::array<float, kNumOperators> sum{}, largest{};
    for (int j = 0; j < count; ++j)
      for (int k = 0; k < kNumOperators; ++k)
      {
        const float size = std::fabs(amplitude[j].mOf[k]);
        sum[k] += size;
        largest[k] = std::max(largest[k], size);
      }
    constexpr float cycle = WavetableOscillator::kTableSize;
    constexpr float belowFullScale = 0.999999f;
    mCovers = true;
    for (int k = 0; k < kNumOperators; ++k)
    {
      const WavetableOscillator& oscillator = oscillators[k];
      const float bound = FmInputBound(routing, k, oscillator.FmInput());
      mCovers = mCovers && bound < kBoundedIndexLimit && std::isfinite(sum[k]);
      mPhase[k] = oscillator.Phase();
      mIncrement[k] = oscillator.PhaseIncrement();
      mFm[k] = oscillator.FmInput();
      mTable[k] = oscillator.Table();
      mRaisedOffset[k] = routing.mPhaseOffset[k] + cycle * std::ceil(bound / cycle);
      mSilent[k] = sum[k] == 0.0f;
      mUnclamped[k] = largest[k] * oscillator.TablePeak() < belowFullScale;
    }
  }

  // False when an index could leave the range above or an amplitude is not finite: the general form
  // runs that chunk (its lookup also recovers from a NaN).
  bool Covers() const { return mCovers; }

  // The voice mix of this sample.
  float Next(const OperatorAmplitudes& amplitude)
  {
    std::array<float, kNumOperators> out;
    for (int k = 0; k < kNumOperators; ++k)
    {
      if (mSilent[k])
        out[k] = 0.0f;
      else
      {
        const float value = Read(k, (mPhase[k] + mRaisedOffset[k]) + mFm[k]) * amplitude.mOf[k];
        out[k] = mUnclamped[k] ? value : ClampOutput(value);
      }
      mPhase[k] += mIncrement[k];
      if (mPhase[k] >= float(WavetableOscillator::kTableSize))
        mPhase[k] -= float(WavetableOscillator::kTableSize);
    }
    // Only later operators modulate earlier ones, and D itself; the sums pair up to stay short.
    const auto& c = mCoefficient;
    mFm[kOpD] = mConstant[kOpD] + c[kOpD][kOpD] * out[kOpD];
    mFm[kOpC] = mConstant[kOpC] + c[kOpC][kOpD] * out[kOpD];
    mFm[kOpB] = mConstant[kOpB] + (c[kOpB][kOpC] * out[kOpC] + c[kOpB][kOpD] * out[kOpD]);
    mFm[kOpA] = mConstant[kOpA] +
                (c[kOpA][kOpB] * out[kOpB] + (c[kOpA][kOpC] * out[kOpC] + c[kOpA][kOpD] * out[kOpD]));
    return (out[kOpA] * mMix[kOpA] + out[kOpB] * mMix[kOpB]) +
           (out[kOpC] * mMix[kOpC] + out[kOpD] * mMix[kOpD]);
  }

  // The oscillators take the phases and FM inputs back.
  void Store(std::array<WavetableOscillator, kNumOperators>& oscillators) const
  {
    for (int k = 0; k < kNumOperators; ++k)
      oscillators[k].Resume(mPhase[k], mFm[k]);
  }

private:
  // index >= 0: the conversion truncates to the floor.
  float Read(int k, float index) const
  {
    const int whole = static_cast<int>(index);
    const float fraction = index - static_cast<float>(whole);
    const float* table = mTable[k] + (whole & (WavetableOscillator::kTableSize - 1));
    return table[0] + (table[1] - table[0]) * fraction;
  }

  std::array<std::array<float, kNumOperators>, kNumOperators> mCoefficient;
  std::array<float, kNumOperators> mConstant, mMix;
  std::array<float, kNumOperators> mPhase, mIncrement, mFm, mRaisedOffset;
  std::array<const float*, kNumOperators> mTable;
  std::array<bool, kNumOperators> mSilent, mUnclamped;
  bool mCovers = true;
};
