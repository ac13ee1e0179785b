/*
 * Tests how envelope stages turn times into sample counts and how they survive copying, saving,
 * rate changes and editing. The length rule comes first, since the stage tests rely on its clamps:
 * a falling stage has a higher minimum than a rising or level one, and both scale with the sample
 * rate. The later tests build envelopes from descriptions or start from the default of three
 * stages, then check that lengths, levels and the sustain index stay consistent.
 */
#include "engine/patch/EnvelopeStages.h"
#include "engine/patch/EnvelopeLengthRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct LengthCase
{
  double timeMs;
  double rate;
  bool falling;
  int expected;
};
} // namespace

TEST(EnvelopeLengthRule, MillisecondsToSamplesWithClamps)
{
  // The minimum is 200 samples falling and 20 otherwise at 44100 Hz, scaled by the rate and
  // truncated: 200 * 96000 / 44100 = 435.4 gives 435. The maximum is 5000 ms, 220500 samples at
  // 44100 Hz. NaN and both infinities give the minimum, while a huge finite time is held at the
  // maximum.
  const LengthCase cases[] = {
      {0.0, 44100, true, 200},         {0.0, 44100, false, 20},         {0.0, 96000, true, 435},
      {0.0, 96000, false, 43},         {10000.0, 44100, false, 220500}, {10000.0, 96000, true, 480000},
      {10000.0, 48000, false, 240000}, {2.5, 48000, false, 120},        {300.0, 44100, false, 13230},
      {1.0e300, 44100, true, 220500},  {-5.0, 44100, false, 20},        {kNaN, 48000, true, 217},
      {kInf, 44100, false, 20},        {-kInf, 44100, true, 200},
  };
  for (const LengthCase& c : cases)
    EXPECT_EQ(EnvelopeStageLength(c.timeMs, c.rate, c.falling), c.expected)
        << c.timeMs << " ms at " << c.rate << (c.falling ? " falling" : " rising");
}

TEST(EnvelopeLengthRule, LengthsGoBackToTheSameTimeAtCommonRates)
{
  for (double rate : {44100.0, 48000.0, 96000.0})
    for (int length = 1; length <= 240000; length += (length < 2000 ? 1 : 997))
    {
      const double ms = EnvelopeStageTimeMs(length, rate);
      // The cast truncates, so a time even slightly too small would come back one sample short.
      ASSERT_EQ(static_cast<int>(ms * rate / 1000.0), length) << length << " at " << rate;
      const int limited = EnvelopeStageLength(ms, rate, false);
      const EnvelopeLengthLimits limits = EnvelopeStageLimits(rate, false);
      // The way back through the rule also clamps: at 44100 Hz a length of 5 becomes 20.
      ASSERT_EQ(limited, std::clamp(length, limits.mMin, limits.mMax));
    }
}

TEST(EnvelopeStages, DefaultEnvelopeAndCopies)
{
  EnvelopeStages env;
  ASSERT_EQ(env.StageCount(), 3);
  EXPECT_TRUE(env.mSustain);
  EXPECT_FALSE(env.mLoop);
  EXPECT_EQ(env.mSustainIndex, 2);
  const int lengths[] = {100, 13230, 200};
  // The span is the size of the level change without its sign: the last stage goes from 1 to 0 and
  // has span 1.
  const float starts[] = {0, 1, 1}, ends[] = {1, 1, 0}, spans[] = {1, 0, 1};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(env.Stage(i).mLength, lengths[i]);
    EXPECT_FLOAT_EQ(env.Stage(i).mInvLength, 1.0f / lengths[i]);
    EXPECT_EQ(env.Stage(i).mStart, starts[i]);
    EXPECT_EQ(env.Stage(i).mEnd, ends[i]);
    EXPECT_EQ(env.Stage(i).mSpan, spans[i]);
  }
  // The position is playback state. A copy starts at 0 but takes over lengths and flags.
  env.Stage(1).mPosition = 77;
  env.mLoop = true;
  const EnvelopeStages copy(env);
  EXPECT_EQ(copy.Stage(1).mPosition, 0);
  EXPECT_EQ(copy.Stage(1).mLength, 13230);
  EXPECT_TRUE(copy.mLoop);

  // Counts outside 1 to 16 are refused and leave the stages as they were.
  EXPECT_FALSE(env.ResetStages(0));
  EXPECT_FALSE(env.ResetStages(17));
  EXPECT_EQ(env.StageCount(), 3);
  ASSERT_TRUE(env.ResetStages(5));
  EXPECT_EQ(env.StageCount(), 5);
  EXPECT_EQ(env.Stage(4).mLength, 100);
  EXPECT_TRUE(env.mLoop); // flags stay
}

TEST(EnvelopeStages, DescriptionsRoundTripTheSameMillisecondsAcrossRates)
{
  EnvelopeDesc desc;
  desc.mLoop = true;
  desc.mSustain = true;
  desc.mSustainIndex = 2;
  // Times that fall between samples, one below the falling minimum, a level stage and one just
  // under the 5000 ms maximum.
  desc.mStages = {{0.0, 1.0, 12.3456789}, {1.0, 0.3, 0.0}, {0.3, 0.3, 777.77}, {0.3, 0.0, 4999.9}};

  for (float rate : {44100.0f, 48000.0f, 96000.0f})
  {
    std::optional<EnvelopeStages> env = EnvelopeStages::BuildFromDesc(desc, rate);
    ASSERT_TRUE(env);
    EXPECT_EQ(env->mSampleRate, rate);
    EXPECT_FLOAT_EQ(env->mRateFactor, rate / 44100.0f);
    EXPECT_EQ(env->Stage(0).mLength, static_cast<int>(12.3456789 * rate / 1000.0));
    // The 0 ms stage falls from 1 to 0.3, so it plays 200 samples at 44100 Hz and 217 at 48000 Hz.
    EXPECT_EQ(env->Stage(1).mLength, static_cast<int>(200 * rate / 44100.0)); // falling minimum
    EXPECT_EQ(env->Stage(2).mSpan, 0.0f);
    EXPECT_EQ(env->Stage(2).mLength, static_cast<int>(777.77 * rate / 1000.0));

    // Save, load at another rate, save again: the times never drift.
    EnvelopeDesc saved = env->ToDesc();
    // Builds at 96000, 44100 and 96000 Hz in turn, each time returning to the rate under test
    // before saving.
    for (int round = 0; round < 3; ++round)
    {
      env = EnvelopeStages::BuildFromDesc(saved, round % 2 ? 44100.0f : 96000.0f);
      env->SetSampleRate(rate);
      saved = env->ToDesc();
    }
    EXPECT_TRUE(saved.mLoop);
    EXPECT_TRUE(saved.mSustain);
    EXPECT_EQ(saved.mSustainIndex, 2);
    ASSERT_EQ(saved.mStages.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
      // Exact equality, even for the 0 ms stage that plays longer: the requested time is kept
      // apart from the clamped length. Times recomputed from whole samples would lose their
      // fractions.
      EXPECT_EQ(saved.mStages[i].mTimeMs, desc.mStages[i].mTimeMs);
      EXPECT_FLOAT_EQ(float(saved.mStages[i].mStart), float(desc.mStages[i].mStart));
      EXPECT_FLOAT_EQ(float(saved.mStages[i].mEnd), float(desc.mStages[i].mEnd));
    }
  }
}

TEST(EnvelopeStages, BadDescriptionsGiveNoEnvelopeOrSafeValues)
{
  EXPECT_FALSE(EnvelopeStages::BuildFromDesc(EnvelopeDesc{}, 44100.0f));
  EnvelopeDesc tooMany;
  tooMany.mStages.resize(17, {0.0, 1.0, 1.0});
  EXPECT_FALSE(EnvelopeStages::BuildFromDesc(tooMany, 44100.0f));

  EnvelopeDesc odd;
  // A NaN level becomes 0, and levels outside 0 to 1 are clamped. The NaN and infinite times give
  // the minimums, 20 samples for the rise and 200 for the fall.
  odd.mStages = {{kNaN, 2.0, kNaN}, {1.0, -1.0, kInf}};
  std::optional<EnvelopeStages> env = EnvelopeStages::BuildFromDesc(odd, 44100.0f);
  ASSERT_TRUE(env);
  EXPECT_EQ(env->Stage(0).mStart, 0.0f);
  EXPECT_EQ(env->Stage(0).mEnd, 1.0f);
  EXPECT_EQ(env->Stage(0).mLength, 20);
  EXPECT_EQ(env->Stage(1).mEnd, 0.0f);
  EXPECT_EQ(env->Stage(1).mLength, 200);
  EXPECT_TRUE(std::isfinite(env->ToDesc().mStages[1].mTimeMs));

  // A NaN rate falls back to 44100 Hz, and setting a rate of 0 later leaves 44100 in place.
  env = EnvelopeStages::BuildFromDesc(odd, std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(env);
  EXPECT_EQ(env->mSampleRate, 44100.0f);
  env->SetSampleRate(0.0f);
  EXPECT_EQ(env->mSampleRate, 44100.0f);
  EXPECT_EQ(env->Stage(1).mLength, 200);
}

TEST(EnvelopeStages, EditorInsertAndRemoveKeepDurationsAndSustainIndex)
{
  EnvelopeStages env; // 100 / 13230 / 200 samples at 44100 Hz, sustain index 2
  const double stage1Ms = env.Stage(1).DurationMs(44100.0);
  // Splits stage 1, 300 ms long, 100 ms after its start: 100 * 44.1 = 4410 samples. The sustain
  // point lies behind the new stage, so its index moves from 2 to 3.
  ASSERT_TRUE(env.InsertPoint(1, 0.5f, 100.0f));
  ASSERT_EQ(env.StageCount(), 4);
  EXPECT_EQ(env.mSustainIndex, 3);
  EXPECT_EQ(env.Stage(1).mEnd, 0.5f);
  EXPECT_EQ(env.Stage(1).mLength, 4410);
  EXPECT_EQ(env.Stage(2).mStart, 0.5f);
  EXPECT_EQ(env.Stage(2).mEnd, 1.0f);
  // The two parts may differ from the old duration by one sample, 1000 / 44100 ms.
  EXPECT_NEAR(env.Stage(1).DurationMs(44100.0) + env.Stage(2).DurationMs(44100.0), stage1Ms,
              1000.0 / 44100.0);

  // RemovePoint counts from the envelope's start: point 0 is the start, point 2 is where stages 1
  // and 2 meet, and point 4 ends the fourth stage. SetPointLevel instead takes the index of the
  // stage that ends at the point.
  EXPECT_FALSE(env.RemovePoint(4)); // the last point stays
  EXPECT_FALSE(env.RemovePoint(0));
  ASSERT_TRUE(env.RemovePoint(2));
  EXPECT_EQ(env.StageCount(), 3);
  EXPECT_EQ(env.mSustainIndex, 2);
  EXPECT_EQ(env.Stage(1).mEnd, 1.0f);
  EXPECT_NEAR(env.Stage(1).mLength, 13230, 1);
  EXPECT_FALSE(env.RemovePoint(1)); // three stages are the fewest the editor leaves

  // A stage past the sustain point does not move the index; no seventeenth stage.
  EXPECT_TRUE(env.InsertPoint(2, 0.2f, 1.0f));
  EXPECT_EQ(env.mSustainIndex, 2);
  // Cutting 1 ms, about 44 samples, off a 200-sample fall leaves the rest too short, so it is
  // raised to the minimum again.
  EXPECT_EQ(env.Stage(3).mLength, 200); // falling minimum
  while (env.StageCount() < EnvelopeStages::kMaxStages)
    ASSERT_TRUE(env.InsertPoint(0, 0.5f, 0.1f));
  EXPECT_FALSE(env.InsertPoint(0, 0.5f, 0.1f));
  EXPECT_FALSE(env.InsertPoint(-1, 0.5f, 0.1f));
  EXPECT_EQ(env.StageCount(), EnvelopeStages::kMaxStages);
}

TEST(EnvelopeStages, PointLevelReclampsBothStagesForTheirNewDirection)
{
  EnvelopeStages env;
  env.Stage(1).SetTime(0.0, 44100.0); // level stage at its 20-sample minimum
  ASSERT_EQ(env.Stage(1).mLength, 20);
  ASSERT_TRUE(env.SetPointLevel(1, 0.25f)); // stage 1 now falls: at least 200 samples
  EXPECT_EQ(env.Stage(1).mEnd, 0.25f);
  EXPECT_EQ(env.Stage(2).mStart, 0.25f);
  EXPECT_EQ(env.Stage(1).mLength, 200);
  // The shared point is also the start of stage 2, whose span shrinks to 0.25 - 0.
  EXPECT_EQ(env.Stage(2).mSpan, 0.25f);
  EXPECT_TRUE(env.SetPointLevel(0, 3.0f)); // clamped to 1
  EXPECT_EQ(env.Stage(0).mEnd, 1.0f);
  EXPECT_FALSE(env.SetPointLevel(2, 0.5f)); // the last point's level stays
  EXPECT_EQ(env.Stage(2).mEnd, 0.0f);
  // The kept time matches what plays, so a save and a new rate follow the clamped length.
  EXPECT_EQ(EnvelopeStageLength(env.ToDesc().mStages[1].mTimeMs, 44100.0, true), 200);
}
