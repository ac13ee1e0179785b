/*
 * Checks PatchModel's derived values against expectations written out here by hand: gains and
 * mixes per algorithm, the initial patch, and envelope lengths in samples. Each test builds its
 * own model, changes it and reads the public fields back. SetAlgorithm turns an algorithm and the
 * operators' signs into gains and mixes, so signs are set before it is called. Envelopes are
 * addressed by one index: 0 to 3 are operators A to D, 4 and 5 the two modulation envelopes.
 */
#include "engine/patch/PatchModel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
// The algorithms as the product documents them: "XY" = X modulates Y; carriers as letters.
struct AlgorithmRow
{
  // The spaces between pairs matter, as the lookup searches for two adjacent letters: "DCBA" would
  // wrongly contain "CB", "DC BA" does not.
  const char* modulation;
  const char* carriers;
};

// Rows are in index order, so row 0 is the one reported as algorithm 1. A larger kNumAlgorithms
// needs new rows, or the missing ones would hold null pointers that can't be turned into strings.
const AlgorithmRow kExpected[kNumAlgorithms] = {
    {"DC CB BA", "A"}, {"DB CB BA", "A"},   {"DA CB BA", "A"}, {"DC CA BA", "A"},
    {"DC BA", "AC"},   {"DA DB DC", "ABC"}, {"DC", "ABC"},     {"DB DC BA CA", "A"},
    {"BA CA DA", "A"}, {"DB BA", "AC"},     {"CB BA", "AD"},   {"DC CA CB", "AB"},
    {"CA DA", "AB"},   {"BA CA", "AD"},     {"DB DC", "ABC"},  {"", "ABCD"},
};

bool ExpectedModulates(const AlgorithmRow& row, int source, int target)
{
  // The braces build a string of two characters: source 3 and target 2 give "DC".
  const std::string pair{char('A' + source), char('A' + target)};
  return std::string(row.modulation).find(pair) != std::string::npos;
}

bool ExpectedCarrier(const AlgorithmRow& row, int op)
{
  return std::string(row.carriers).find(char('A' + op)) != std::string::npos;
}
} // namespace

TEST(PatchModel, EveryAlgorithmRoutesAndMixesAsDocumented)
{
  PatchModel patch;
  for (int a = 0; a < kNumAlgorithms; ++a)
  {
    SCOPED_TRACE("algorithm " + std::to_string(a + 1));
    patch.SetAlgorithm(a);
    EXPECT_EQ(patch.mAlgorithm, a);
    for (int source = 0; source < kNumOperators; ++source)
      for (int target = 0; target < kNumOperators; ++target)
      {
        float expected = ExpectedModulates(kExpected[a], source, target) ? 16384.0f : 0.0f;
        // D's gain onto itself isn't in the table, because it is the same in every algorithm.
        if (source == kOpD && target == kOpD) expected = 3000.0f;
        EXPECT_EQ(patch.mModGains[source][target], expected) << source << " -> " << target;
      }
    for (int op = 0; op < kNumOperators; ++op)
    {
      const bool carrier = ExpectedCarrier(kExpected[a], op);
      EXPECT_EQ(patch.mCarriers[a][op], carrier ? 1 : 0) << "operator " << op;
      // A carrier's mix doesn't depend on how many there are: one carrier gets 0.125, and so does
      // each of four.
      EXPECT_EQ(patch.mOutputs[op].mMix, carrier ? 0.125f : 0.0f) << "operator " << op;
    }
  }
}

TEST(PatchModel, InverseSignsReachGainsAndMixes)
{
  PatchModel patch;
  patch.mOutputs[kOpB].mSign = -1.0f;
  patch.SetAlgorithm(0);
  // At index 0, B modulates A and is no carrier, so its sign shows in the gain, while A's mix
  // stays positive.
  EXPECT_EQ(patch.mModGains[kOpB][kOpA], -16384.0f);
  EXPECT_EQ(patch.mOutputs[kOpA].mMix, 0.125f);
  patch.SetAlgorithm(5);
  // At index 5, B is a carrier, so the same sign now shows in its mix.
  EXPECT_EQ(patch.mOutputs[kOpB].mMix, -0.125f);

  patch.mOutputs[kOpD].mSign = -1.0f;
  for (int a = 0; a < kNumAlgorithms; ++a)
  {
    patch.SetAlgorithm(a);
    EXPECT_EQ(patch.mModGains[kOpD][kOpD], -3000.0f) << "algorithm " << a + 1;
  }
}

TEST(PatchModel, FreshModelAndResetGiveTheInitialPatch)
{
  PatchModel patch;
  EXPECT_EQ(patch.mAlgorithm, 0);
  EXPECT_EQ(patch.mCutoff, 18000.0);
  EXPECT_EQ(patch.mOutputs[kOpA].mMix, 0.125f);
  for (int op = kOpB; op < kNumOperators; ++op)
    EXPECT_EQ(patch.mOutputs[op].mMix, 0.0f);
  // Before any SetSampleRate call the operator steps are those for 48000 Hz, whereas the envelope
  // lengths start out for 44100 Hz.
  EXPECT_FLOAT_EQ(patch.mOperators[kOpA].mTableStep, 8192.0f / 48000.0f);
  EXPECT_FLOAT_EQ(patch.mOperators[kOpA].mPreviewStep, 16384.0f / 48000.0f);
  EXPECT_EQ(patch.mOperators[kOpA].mPreviewWidth, 408);
  EXPECT_TRUE(patch.mLfo[1].mSync);
  EXPECT_FALSE(patch.mLfo[1].mFree);

  // Moves fields of several kinds away from their initial values, so that a Reset that skips one
  // of them is noticed.
  patch.SetAlgorithm(6);
  patch.mOperators[kOpC].mLevel = 0.7f;
  patch.mOperators[kOpB].mRatio = 3.0f;
  patch.mOperators[kOpB].mEnvelope.ResetStages(5);
  patch.mCutoff = 500.0;
  patch.mLfo[0].mRateHz = 3.0;
  patch.mDacOn = true;
  patch.mTranspose = 5;
  patch.Reset();
  EXPECT_EQ(patch.mAlgorithm, 0);
  EXPECT_EQ(patch.mOperators[kOpA].mLevel, 1.0f);
  EXPECT_EQ(patch.mOperators[kOpC].mLevel, 0.0f);
  EXPECT_EQ(patch.mOperators[kOpB].mRatio, 1.0f);
  EXPECT_EQ(patch.mOperators[kOpB].mEnvelope.StageCount(), 3);
  EXPECT_EQ(patch.mCutoff, 18000.0);
  EXPECT_EQ(patch.mLfo[0].mRateHz, 0.0);
  EXPECT_FALSE(patch.mDacOn);
  EXPECT_EQ(patch.mTranspose, 5); // set again by the parameters' own reset
}

TEST(PatchModel, SetEnvelopeReplacesOnlyValidTargets)
{
  PatchModel patch;
  patch.SetSampleRate(48000.0f);
  EnvelopeDesc desc;
  desc.mSustain = true;
  desc.mSustainIndex = 1;
  // The third number of a stage is its time in milliseconds: at 48000 Hz, 2.5 ms gives 120 samples
  // and 100 ms gives 4800.
  desc.mStages = {{0.0, 1.0, 2.5}, {1.0, 0.0, 100.0}};

  EXPECT_FALSE(patch.SetEnvelope(6, desc));
  EXPECT_FALSE(patch.SetEnvelope(-1, desc));
  // A description without stages is refused even though the index is valid.
  EXPECT_FALSE(patch.SetEnvelope(0, EnvelopeDesc{}));
  // The three refused calls must leave all envelopes with their initial three stages.
  for (int which = 0; which < PatchModel::kNumEnvelopes; ++which)
    EXPECT_EQ(patch.Envelope(which)->StageCount(), 3);

  ASSERT_TRUE(patch.SetEnvelope(4, desc));
  const EnvelopeStages& mod1 = patch.mModEnvelopes[0];
  ASSERT_EQ(mod1.StageCount(), 2);
  EXPECT_EQ(mod1.Stage(0).mLength, 120);
  EXPECT_EQ(mod1.Stage(1).mLength, 4800);
  EXPECT_EQ(mod1.mSustainIndex, 1);
  EXPECT_EQ(mod1.mSampleRate, 48000.0f);
  EXPECT_EQ(patch.mOperators[kOpA].mEnvelope.StageCount(), 3);
}

TEST(PatchModel, SampleRateChangeRebuildsLengthsFromTheSameTimes)
{
  PatchModel patch;
  // A reference, so it shows the lengths after every rate change below.
  const EnvelopeStages& env = patch.mOperators[kOpC].mEnvelope;
  EXPECT_EQ(env.Stage(1).mLength, 13230); // 300 ms at 44100 Hz
  patch.SetSampleRate(96000.0f);
  EXPECT_EQ(env.Stage(1).mLength, 28800);
  EXPECT_FLOAT_EQ(patch.mOperators[kOpC].mTableStep, 8192.0f / 96000.0f);
  EXPECT_FLOAT_EQ(env.mRateFactor, 96000.0f / 44100.0f);
  patch.SetSampleRate(44100.0f);
  // The lengths have to come from the stored times again. Rescaling whole samples would drift: 100
  // becomes 217 at 96000 Hz and, cut off again, 99 on the way back.
  EXPECT_EQ(env.Stage(0).mLength, 100);
  EXPECT_EQ(env.Stage(1).mLength, 13230);
  EXPECT_EQ(env.Stage(2).mLength, 200);
  patch.SetSampleRate(0.0f);
  // A rate of 0 is ignored and the last valid one stays.
  EXPECT_EQ(patch.mSampleRate, 44100.0f);
}

TEST(PatchModel, CopyEnvelopeCopiesStagesAndFlagsButKeepsTargetRates)
{
  PatchModel patch;
  EnvelopeDesc desc;
  desc.mLoop = true;
  desc.mSustain = true;
  desc.mSustainIndex = 1;
  desc.mStages = {{0.0, 0.8, 50.0}, {0.8, 0.1, 300.0}, {0.1, 0.0, 20.0}, {0.0, 0.0, 10.0}};
  ASSERT_TRUE(patch.SetEnvelope(1, desc));
  // Gives envelope 5 a rate of its own, so that a copy that also took over the source's rate would
  // show.
  patch.mModEnvelopes[1].SetSampleRate(96000.0f);
  // 9 and -1 are no envelopes; they must be skipped without stopping the copy to the others.
  const std::array<int32_t, 5> targets = {0, 2, 5, 9, -1};
  patch.CopyEnvelope(1, targets);
  for (int which : {0, 2, 5})
  {
    const EnvelopeStages& env = *patch.Envelope(which);
    ASSERT_EQ(env.StageCount(), 4) << which;
    EXPECT_TRUE(env.mLoop);
    EXPECT_EQ(env.mSustainIndex, 1);
    EXPECT_EQ(env.Stage(1).mEnd, 0.1f);
    // The length follows the target's own rate: 300 ms is 28800 samples at 96000 Hz, but 13230 at
    // 44100 Hz.
    EXPECT_EQ(env.Stage(1).mLength, static_cast<int>(300.0 * env.mSampleRate / 1000.0));
  }
  EXPECT_EQ(patch.mModEnvelopes[1].mSampleRate, 96000.0f);
  // D is index 3, which isn't among the targets, so it keeps its initial stages.
  EXPECT_EQ(patch.mOperators[kOpD].mEnvelope.StageCount(), 3);
  patch.CopyEnvelope(7, targets); // no such source: nothing changes
  // Four stages are what the first copy left in A.
  EXPECT_EQ(patch.mOperators[kOpA].mEnvelope.StageCount(), 4);
}
