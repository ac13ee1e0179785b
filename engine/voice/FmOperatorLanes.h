#pragma once

#include "engine/patch/FmAlgorithm.h"

#include <cstdint>

// Up to kMaxVoices voices, each with its four operators side by side in four lanes (voice v's A..D in
// lanes 4v .. 4v + 3, one 128-bit block per voice), for a few voices: one vector step per sample runs
// every operator of them, where a block of voice lanes would run mostly empty and the path from one
// sample to the next is the whole cost. Phases, increments, offsets and FM inputs are in wavetable
// samples (8192 per cycle); tables are read as in FmLaneBlock.
struct FmOperatorLanes
{
  static constexpr int kChunkFrames = 32;
  static constexpr int kMaxVoices = 4;
  static constexpr int kLanes = kNumOperators * kMaxVoices;

  const float* mBase = nullptr;
  int mVoices = 1; // voices in the lanes: the vector runs 4 x mVoices lanes
  alignas(64) int32_t mTable[kLanes];
  alignas(64) float mPhase[kLanes];     // 0 <= phase < 8192
  alignas(64) float mIncrement[kLanes]; // per sample
  alignas(64) float mFm[kLanes];        // the FM input of the next sample
  alignas(64) float mOffset[kLanes];    // raised by whole cycles: the index is never negative
  alignas(64) float mConstant[kLanes];  // added to each FM input
  alignas(64) float mMix[kLanes];
  // mFrom[s][4v + k]: the FM coefficient from voice v's operator B + s (B, C, D) into its operator k
  // (0 where none).
  alignas(64) float mFrom[3][kLanes];
  alignas(64) int32_t mAudible[kLanes]; // -1 where the operator sounds in the chunk, else 0
  // The amplitudes: per sample, or one per operator for the whole chunk (mLevel).
  alignas(64) float mAmplitude[kChunkFrames][kLanes];
  alignas(64) float mLevel[kLanes];
  float mGain[kMaxVoices] = {};
  // Every operator sounds in the chunk; no output can reach full scale (the clamp changes nothing).
  bool mAllAudible = false;
  bool mUnclamped = false;
  // Each voice's gain times its mix per sample, before the voice's filter.
  float mOutput[kMaxVoices][kChunkFrames];
};
