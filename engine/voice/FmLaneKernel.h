#pragma once

#include "engine/voice/FmLaneBlock.h"

#include <cstdint>

// The four operators of up to FmLaneBlock::kMaxLanes voices at a time, in the widest vector unit the
// processor has (chosen at run time: 16 lanes with AVX-512, 8 with AVX2, 4 with SSE4 or SSSE3, one
// lane in the portable fallback). Each sample does exactly the scalar bounded step's arithmetic in
// the same order, lane by lane.
struct FmLaneKernel
{
  // Renders count samples (1..32) of lanes 0 .. laneCount - 1; lanes up to the next multiple of
  // mWidth run too and must hold valid table offsets. Amplitudes per sample, or mLevel for the chunk.
  using RenderFn = void (*)(FmLaneBlock& block, int laneCount, int count);

  int mWidth = 1;                 // floats per vector
  const char* mTarget = "";       // the instruction set, e.g. "AVX2"
  RenderFn mRenderPerSample = nullptr;
  RenderFn mRenderConstant = nullptr;

  // The kernel of the best target this processor supports (or the one a test allowed). Main thread:
  // the first choice runs the processor check.
  static FmLaneKernel ForThisCpu();
};
