#pragma once

#include "engine/voice/FmLaneBlock.h"
#include "engine/voice/FmOperatorLanes.h"

#include <cstdint>

// The four operators of up to FmLaneBlock::kMaxLanes voices at a time, and the filter of each (the
// ladder lowpass, the state-variable highpass and bandpass or the vowel formants), in the widest
// vector unit the processor has (chosen at run time: 16 lanes with AVX-512, 8 with AVX2, 4 with
// SSE4 or SSSE3, one lane in the portable fallback). Each sample does exactly the scalar bounded
// step's and filters' arithmetic in the same order, lane by lane.
struct FmLaneKernel
{
  // Renders count samples (1..32) of lanes 0 .. laneCount - 1; lanes up to the next multiple of
  // mWidth run too and must hold valid table offsets.
  using RenderFn = void (*)(FmLaneBlock& block, int laneCount, int count);

  // The bounded step's limit of |FM input| (kBoundedIndexLimit of the scalar step).
  static constexpr float kBoundedIndexLimit = float(1 << 23) - 2.0f * float(FmLaneBlock::kTableSize);

  int mWidth = 1;           // floats per vector
  const char* mTarget = ""; // the instruction set, e.g. "AVX2"
  // [per sample][ladder][state variable][formant]: amplitudes per sample (else mLevel for the chunk);
  // the ladder, the state-variable filter, the formants in the lanes.
  RenderFn mRender[2][2][2][2] = {};
  // Before each chunk: every lane's mOffset from mPhaseOffset, mRoutingBound and mFm, as the scalar
  // bounded step raises its offsets; returns the lanes (bit i: lane i, below laneCount) whose bound
  // leaves the bounded step's range, which must not run in the lanes.
  uint32_t (*mPrepare)(FmLaneBlock& block, int laneCount) = nullptr;
  // sums[j] = the sum of the lanes' mOutput at sample j (lanes up to the next multiple of mWidth are
  // read and must hold zeros), in double precision.
  void (*mSum)(const FmLaneBlock& block, int laneCount, int count, double* sums) = nullptr;
  // lanes.mVoices voices' operators side by side (FmOperatorLanes), count samples (1..32), amplitudes
  // per sample when perSample (else mLevel); null where the unit has no four-float vector.
  void (*mRenderOperators)(FmOperatorLanes& lanes, bool perSample, int count) = nullptr;
  int mOperatorVoices = 0; // voices mRenderOperators takes at once (1 .. FmOperatorLanes::kMaxVoices)
  int64_t mTargetBit = 0; // the Highway target

  // The kernel of the best target this processor supports (or the one a test allowed). Main thread:
  // the first choice runs the processor check.
  static FmLaneKernel ForThisCpu();
  // Every kernel this processor runs (of the targets a test allowed), the narrowest first, into
  // kernels[0 .. capacity); returns how many. Main thread.
  static int Available(FmLaneKernel* kernels, int capacity);
};
