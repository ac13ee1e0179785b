#include "storage/PatchEnvelopes.h"

#include "storage/StateChunk.h"

#include <gtest/gtest.h>

// The patch's envelopes through the state and back into a patch at another rate: the kept
// milliseconds survive and the lengths follow the new rate.
TEST(PatchEnvelopes, StateCarriesThePatchEnvelopesToAnotherRate)
{
  PatchModel source;
  EnvelopeDesc pluck;
  pluck.mSustain = true;
  pluck.mSustainIndex = 1;
  pluck.mStages = {{0.0, 1.0, 2.5}, {1.0, 0.25, 300.0}, {0.25, 0.0, 10000.0}};
  ASSERT_TRUE(source.SetEnvelope(2, pluck));
  ASSERT_TRUE(source.SetEnvelope(5, pluck));

  storage::PatchSnapshot snapshot;
  snapshot.mEnvelopes = storage::EnvelopeDescsOf(source);
  iplug::IByteChunk chunk;
  ASSERT_TRUE(storage::WriteStateChunk(snapshot, chunk));
  const std::optional<storage::PatchSnapshot> read = storage::ReadStateChunk(chunk, 0, nullptr);
  ASSERT_TRUE(read);

  PatchModel target;
  target.SetSampleRate(48000.0f);
  for (int k = 0; k < PatchModel::kNumEnvelopes; ++k)
    ASSERT_TRUE(target.SetEnvelope(k, read->mEnvelopes[k]));
  const EnvelopeStages& opC = target.mOperators[2].mEnvelope;
  ASSERT_EQ(opC.StageCount(), 3);
  EXPECT_EQ(opC.Stage(0).mLength, 120);    // 2.5 ms at 48 kHz
  EXPECT_EQ(opC.Stage(1).mLength, 14400);  // 300 ms
  EXPECT_EQ(opC.Stage(2).mLength, 240000); // 10 s stored, 5 s at most
  EXPECT_EQ(opC.mSustainIndex, 1);
  EXPECT_EQ(target.mModEnvelopes[1].Stage(1).mLength, 14400);
  EXPECT_EQ(target.mOperators[0].mEnvelope.StageCount(), 3); // the default envelope went through too
}
