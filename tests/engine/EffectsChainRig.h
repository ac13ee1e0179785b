#pragma once

#include "EngineRig.h"

#include "engine/effects/GlobalEffectsChain.h"

#include <vector>

// A global chain fed directly: effect settings come from the engine's own parameter conversion
// (an EngineRig at its defaults), the chain runs at unity gain on a signal the test chooses.
template <typename Cell> class BasicEffectsChainRig
{
public:
  explicit BasicEffectsChainRig(double rate = 48000.0) : mRate(rate), mEngine(rate, 256), mChain(rate)
  {
    Reset();
  }

  void Set(int param, double value) { mEngine.Dsp().SetParam(param, value); }
  // The chain at the rig's rate with the settings as they stand (delays and predelay cleared).
  void Reset() { mChain.Reset(mRate, mEngine.Dsp().GetEffects()); }

  // in through the chain in blocks of blockSize; mLeft and mRight hold the result.
  void Run(const std::vector<double>& in, int blockSize = 256)
  {
    mLeft = in;
    mRight.assign(in.size(), 0.0);
    const std::vector<double> gain(static_cast<size_t>(blockSize), 1.0);
    const PatchModel& patch = mEngine.Patch();
    for (size_t start = 0; start < in.size(); start += static_cast<size_t>(blockSize))
    {
      const int n = static_cast<int>(std::min(in.size() - start, static_cast<size_t>(blockSize)));
      mChain.Process(mEngine.Dsp().GetEffects(), patch.mReverbOn, patch.mDacOn, mLeft.data() + start,
                     mRight.data() + start, gain.data(), n);
    }
  }

  static std::vector<double> Impulse(size_t length, size_t at = 0)
  {
    std::vector<double> x(length, 0.0);
    x[at] = 1.0;
    return x;
  }

  BasicGlobalEffectsChain<Cell>& Chain() { return mChain; }
  double mRate;
  EngineRig mEngine;
  BasicGlobalEffectsChain<Cell> mChain;
  std::vector<double> mLeft, mRight;
};

using EffectsChainRig = BasicEffectsChainRig<float>;
