#pragma once

#include "engine/patch/FmAlgorithm.h"

#include <cstdint>

// One chunk of up to kMaxLanes voices side by side, in structure-of-arrays form for the lane kernel:
// every quantity is a row with one entry per voice (lane). The voices of one engine share the patch's
// routing shape and the wavetable set; what differs between them (phases, increments, FM inputs,
// tables, coefficients, amplitudes) sits in the rows. Phases, increments, offsets and FM inputs are in
// wavetable samples (8192 per cycle).
struct FmLaneBlock
{
  static constexpr int kMaxLanes = 16;    // the widest vector unit holds 16 floats
  static constexpr int kChunkFrames = 32; // samples of one chunk
  static constexpr int kTableSize = 8192;

  // The FM coefficients the algorithms use: only later operators modulate earlier ones, and D itself.
  enum ECoefficient
  {
    kDtoD = 0,
    kDtoC,
    kCtoB,
    kDtoB,
    kBtoA,
    kCtoA,
    kDtoA,
    kNumCoefficients
  };

  // Tables are read at mBase + mTable + (whole index & 8191) and the sample after it: the mask keeps
  // every read inside the lane's table whatever its phase holds.
  const float* mBase = nullptr;
  alignas(64) int32_t mTable[kNumOperators][kMaxLanes];
  alignas(64) float mPhase[kNumOperators][kMaxLanes];     // 0 <= phase < 8192
  alignas(64) float mIncrement[kNumOperators][kMaxLanes]; // per sample, 0 <= increment < 8192
  alignas(64) float mFm[kNumOperators][kMaxLanes];        // the FM input of the next sample
  // The phase offset raised by whole cycles, so that phase + offset + FM input is never negative:
  // mPhaseOffset (0 <= offset < 8192) raised by the cycles of the larger of mRoutingBound (how far the
  // routing can move the FM input) and the FM input the chunk starts with (FmLaneKernel::mPrepare).
  alignas(64) float mOffset[kNumOperators][kMaxLanes];
  alignas(64) float mPhaseOffset[kNumOperators][kMaxLanes];
  alignas(64) float mRoutingBound[kNumOperators][kMaxLanes];
  alignas(64) float mCoefficient[kNumCoefficients][kMaxLanes];
  alignas(64) float mConstant[kNumOperators][kMaxLanes]; // added to each FM input
  alignas(64) float mMix[kNumOperators][kMaxLanes];
  alignas(64) float mGain[kMaxLanes];
  // The amplitudes: per sample, or one per operator for the whole chunk (mLevel).
  alignas(64) float mAmplitude[kChunkFrames][kNumOperators][kMaxLanes];
  alignas(64) float mLevel[kNumOperators][kMaxLanes];
  // The voice gain times the mix per sample, and after the kernel the filtered voice.
  alignas(64) float mOutput[kChunkFrames][kMaxLanes];

  // The 24 to 6 dB ladder in the lanes: its five rows of weights (of x, s1, s2, s3, s4) for w, the next
  // s2, s3, s4 and the output, its states and its saturation terms. mLadderOn is 1 where the lane's
  // voice runs the ladder, 0 where its output leaves the kernel unfiltered (those lanes hold zero
  // rows and states while any lane runs the ladder).
  static constexpr int kLadderRows = 5;
  static constexpr int kLadderWeights = 5;
  enum ESaturationTerm
  {
    kSmallW2 = 0,
    kK3,
    kK5,
    kK7,
    kScale,
    kInverseScale,
    kNumSaturationTerms
  };
  alignas(64) float mLadder[kLadderRows * kLadderWeights][kMaxLanes];
  alignas(64) float mLadderState[4][kMaxLanes];
  alignas(64) float mSaturation[kNumSaturationTerms][kMaxLanes];
  alignas(64) float mLadderOn[kMaxLanes];
  bool mAnyLadder = false;
  bool mLadderEverywhere = false; // every lane below the kernel's lane count runs the ladder

  // The state-variable highpass and bandpass in the lanes, in the same manner: its coefficients, its
  // two states, and mStateVariableOn 1 where the lane's voice runs it.
  enum EStateVariableTerm
  {
    kG = 0,
    kG2,
    kDamping,
    kHighWeight,
    kBandWeight,
    kLowWeight,
    kNumStateVariableTerms
  };
  alignas(64) float mStateVariable[kNumStateVariableTerms][kMaxLanes];
  alignas(64) float mStateVariableState[2][kMaxLanes];
  alignas(64) float mStateVariableOn[kMaxLanes];
  bool mAnyStateVariable = false;

  // The vowel formants in the lanes: per section j the coefficients b0, b2, a1, a2 (rows j, 4 + j,
  // 8 + j, 12 + j), the output histories y1, y2 (rows j, 4 + j) and the shared input history x1, x2
  // (rows 8, 9); mFormantOn 1 where the lane's voice runs them.
  static constexpr int kFormants = 4;
  alignas(64) float mFormant[4 * kFormants][kMaxLanes];
  alignas(64) float mFormantState[2 * kFormants + 2][kMaxLanes];
  alignas(64) float mFormantOn[kMaxLanes];
  bool mAnyFormant = false;
  // False when no lane's operator sounds in this chunk: its phase steps without reading.
  bool mAudible[kNumOperators] = {};
};
