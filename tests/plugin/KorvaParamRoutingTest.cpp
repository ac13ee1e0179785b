// The plug-in class's parameter hook: operator link, and what the host hears of the copies.
#include "tests/plugin/KorvaParamsFixture.h"

namespace
{

using KorvaRouting = KorvaParamsFixture;

} // namespace

TEST_F(KorvaRouting, LinkCopiesAHostChangeToEveryOperatorAndTellsTheHostOfTheCopies)
{
  mKorva->SetOperatorLink(true);
  // The host sends the ratio normalized over a range of 0 to 32, so 2.5 / 32 = 0.078125 must
  // arrive as a plain value of 2.5.
  const double normalized = 2.5 / 32.0;
  // The flush that brought the change carries the copies back.
  const std::map<clap_id, double> copies =
      Flush(testhost::InputEvents().ParamValue(0, kParamOpARatio, normalized));

  // Stepping by kParamsPerOperator works because each operator's parameters lie in the same order,
  // one block after another from operator A.
  for (int op = 0; op < 4; ++op)
  {
    EXPECT_DOUBLE_EQ(mKorva->GetParam(kParamOpARatio + op * kParamsPerOperator)->Value(), 2.5);
    EXPECT_FLOAT_EQ(mKorva->GetPatch().mOperators[static_cast<size_t>(op)].mRatio, 2.5f);
  }
  EXPECT_EQ(copies.size(), 3u) << "only the three copies, not the host's own change";
  // A missing id gives -1.0, which no normalized value can equal, so the check fails instead of
  // at() throwing.
  for (clap_id id : {kParamOpBRatio, kParamOpCRatio, kParamOpDRatio})
    EXPECT_DOUBLE_EQ(copies.count(id) ? copies.at(id) : -1.0, normalized);
  // The copies are sent once; a second flush has nothing left to report.
  EXPECT_TRUE(Flush({}).empty());
}

TEST_F(KorvaRouting, WithoutLinkOnlyTheChangedOperatorMoves)
{
  Flush(testhost::InputEvents().ParamValue(0, kParamOpARatio, 2.5 / 32.0));
  EXPECT_FLOAT_EQ(mKorva->GetPatch().mOperators[0].mRatio, 2.5f);
  for (int op = 1; op < 4; ++op)
    EXPECT_FLOAT_EQ(mKorva->GetPatch().mOperators[static_cast<size_t>(op)].mRatio, 1.0f);
  EXPECT_TRUE(Flush({}).empty());
}

TEST_F(KorvaRouting, LinkNeverCopiesARestoredState)
{
  mKorva->GetParam(kParamOpBRatio)->Set(3.0);
  iplug::IByteChunk chunk;
  ASSERT_TRUE(mKorva->SerializeState(chunk));
  // B goes back to 1.0 first, so the 3.0 checked below can come only from the chunk.
  mKorva->GetParam(kParamOpBRatio)->Set(1.0);

  mKorva->SetOperatorLink(true);
  ASSERT_EQ(mKorva->UnserializeState(chunk, 0), chunk.Size());
  // A at 1 and B at 3 can stand together only if the restore bypassed the link in both directions.
  EXPECT_FLOAT_EQ(mKorva->GetPatch().mOperators[0].mRatio, 1.0f);
  EXPECT_FLOAT_EQ(mKorva->GetPatch().mOperators[1].mRatio, 3.0f);
}

TEST_F(KorvaRouting, StartsWithTheInitialPatchInItsPresetSlot)
{
  EXPECT_STREQ(mKorva->GetPresetName(0), "Init");
  iplug::IByteChunk state;
  ASSERT_TRUE(mKorva->SerializeState(state));
  // The slot holds a whole serialized state, so it must match a fresh instance byte for byte.
  EXPECT_TRUE(mKorva->GetPreset(0)->mChunk.IsEqual(state));
}
