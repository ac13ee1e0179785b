#pragma once

#include "engine/effects/GlobalEffectSettings.h"

template <typename Cell> class BasicGlobalEffectsChain;

// The float global chain's work compiled once per vector unit (AVX-512, AVX2, SSE4, SSSE3 and the
// portable baseline), chosen at run time. Every unit gets the same arithmetic in the same order,
// with no multiply-adds fused, so each gives the baseline's output to the bit; the wider units just
// take fewer instructions for it.
struct GlobalEffectsKernel
{
  using ProcessFn = void (*)(BasicGlobalEffectsChain<float>& chain, const GlobalEffectSettings& settings,
                             bool reverbOn, bool dacOn, double* left, double* right, const double* gain,
                             int nFrames);

  ProcessFn mProcess = nullptr; // BasicGlobalEffectsChain::ProcessSlices
  const char* mTarget = "";     // the instruction set, e.g. "AVX2"

  // The kernel of the best unit this processor has (or the one a test allowed). Main thread: the
  // first choice runs the processor check.
  static GlobalEffectsKernel ForThisCpu();
};
