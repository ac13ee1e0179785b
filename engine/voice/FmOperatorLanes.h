#pragma once

#include "engine/patch/FmAlgorithm.h"

#include <cstdint>

// One voice's four operators side by side in the four lanes of one 128-bit vector (A..D in lanes
// 0..3), for a voice that sounds alone: one vector step per sample in place of four scalar ones, where
// a block of voice lanes would run mostly empty. Phases, increments, offsets and FM inputs are in
// wavetable samples (8192 per cycle); tables are read as in FmLaneBlock.
struct FmOperatorLanes
{
  static constexpr int kChunkFrames = 32;

  const float* mBase = nullptr;
  alignas(16) int32_t mTable[kNumOperators];
  alignas(16) float mPhase[kNumOperators];     // 0 <= phase < 8192
  alignas(16) float mIncrement[kNumOperators]; // per sample
  alignas(16) float mFm[kNumOperators];        // the FM input of the next sample
  alignas(16) float mOffset[kNumOperators];    // raised by whole cycles: the index is never negative
  alignas(16) float mConstant[kNumOperators];  // added to each FM input
  alignas(16) float mMix[kNumOperators];
  // mFrom[s][k]: the FM coefficient from operator B + s (B, C, D) into operator k (0 where none).
  alignas(16) float mFrom[3][kNumOperators];
  alignas(16) int32_t mAudible[kNumOperators]; // -1 where the operator sounds in the chunk, else 0
  // The amplitudes: per sample, or one per operator for the whole chunk (mLevel).
  alignas(16) float mAmplitude[kChunkFrames][kNumOperators];
  alignas(16) float mLevel[kNumOperators];
  float mGain = 0.0f;
  // Every operator sounds in the chunk; no output can reach full scale (the clamp changes nothing).
  bool mAllAudible = false;
  bool mUnclamped = false;
  // The voice gain times the mix per sample, before the voice's filter.
  float mOutput[kChunkFrames];
};
