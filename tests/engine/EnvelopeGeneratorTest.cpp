#include "engine/voice/EnvelopeGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// An envelope from (start, end, length in samples) stages at 44100 Hz.
struct StageSpec
{
  float start, end;
  int length;
};

EnvelopeStages MakeEnvelope(std::initializer_list<StageSpec> stages, bool sustain, int sustainIndex,
                            bool loop = false)
{
  EnvelopeStages env;
  env.ResetStages(static_cast<int>(stages.size()));
  int i = 0;
  for (const StageSpec& s : stages)
  {
    env.Stage(i).SetLevels(s.start, s.end);
    env.Stage(i++).SetLength(s.length, env.mSampleRate);
  }
  env.mSustain = sustain;
  env.mSustainIndex = sustainIndex;
  env.mLoop = loop;
  return env;
}

std::vector<float> Ticks(EnvelopeGenerator& gen, int samples)
{
  std::vector<float> out;
  for (int i = 0; i < samples; ++i)
    out.push_back(gen.Tick());
  return out;
}
} // namespace

TEST(EnvelopeGenerator, StagesLastTheirLengthAndReachTheirEndLevels)
{
  const EnvelopeStages env =
      MakeEnvelope({{0.0f, 1.0f, 128}, {1.0f, 1.0f, 50}, {1.0f, 0.25f, 256}}, false, 2);
  EnvelopeGenerator gen("Op EG 0");
  gen.Start(env, 0.5f);
  const std::vector<float> out = Ticks(gen, 128 + 50 + 256);
  EXPECT_NEAR(out[64], 0.5f * std::pow(0.5f, 0.9f), 1e-6);
  EXPECT_EQ(out[127], 0.5f); // last sample of the rise is its end level
  EXPECT_LT(out[126], 0.5f);
  EXPECT_EQ(out[128 + 49], 0.5f);
  EXPECT_NEAR(out[178 + 128], 0.5f * (0.25f + 0.75f * std::pow(0.5f, 1.8f)), 1e-6);
  EXPECT_EQ(out.back(), 0.125f);
  EXPECT_TRUE(gen.IsIdle());
  EXPECT_EQ(gen.Tick(), 0.0f);
}

TEST(EnvelopeGenerator, SustainHoldsUntilReleaseThenRunsToTheEnd)
{
  const EnvelopeStages env = MakeEnvelope({{0.0f, 1.0f, 100}, {1.0f, 0.6f, 300}, {0.6f, 0.0f, 400}}, true, 2);
  EnvelopeGenerator gen("Op EG 1");
  gen.Start(env, 1.0f);
  Ticks(gen, 400);
  EXPECT_EQ(gen.State(), EnvelopeGenerator::EState::kSustaining);
  for (float v : Ticks(gen, 1000))
    ASSERT_EQ(v, 0.6f);
  gen.StartRelease();
  EXPECT_EQ(gen.State(), EnvelopeGenerator::EState::kReleasing);
  const std::vector<float> release = Ticks(gen, 400);
  EXPECT_EQ(release.back(), 0.0f);
  EXPECT_TRUE(gen.IsIdle());
}

TEST(EnvelopeGenerator, LoopRepeatsTheStagesBeforeTheSustainPoint)
{
  const EnvelopeStages env =
      MakeEnvelope({{0.0f, 1.0f, 100}, {1.0f, 0.4f, 300}, {0.4f, 0.0f, 400}}, true, 2, true);
  EnvelopeGenerator gen("Op EG 2");
  gen.Start(env, 1.0f);
  const std::vector<float> first = Ticks(gen, 400);
  const std::vector<float> second = Ticks(gen, 400);
  EXPECT_EQ(gen.State(), EnvelopeGenerator::EState::kRunning);
  EXPECT_EQ(first[0], 0.0f);
  EXPECT_EQ(second[0], 0.4f); // the repetition starts from stage 1's end level
  EXPECT_EQ(second[99], 1.0f);
  EXPECT_EQ(second[399], 0.4f);
  gen.StartRelease();
  Ticks(gen, 400);
  EXPECT_TRUE(gen.IsIdle());
}

TEST(EnvelopeGenerator, ReleaseDuringAttackStartsFromTheLevelReached)
{
  // A 5-sample release stage is lengthened to the rising/falling minimum.
  const EnvelopeStages env =
      MakeEnvelope({{0.0f, 1.0f, 1000}, {1.0f, 1.0f, 100}, {1.0f, 0.0f, 200}}, true, 2);
  EnvelopeGenerator gen("Op EG 3");
  gen.Start(env, 1.0f);
  Ticks(gen, 500);
  const float reached = gen.Level();
  gen.StartRelease();
  const std::vector<float> release = Ticks(gen, 200);
  EXPECT_NEAR(release[0], reached, 1e-6);
  EXPECT_EQ(release.back(), 0.0f);
  EXPECT_TRUE(gen.IsIdle());
}

TEST(EnvelopeGenerator, ShortOrOddEnvelopesNeverReadAMissingStage)
{
  // One stage, with the skip of short first stages on: no second stage to jump to.
  EnvelopeGenerator mod("Mod Env", true);
  mod.Start(MakeEnvelope({{0.0f, 1.0f, 20}}, true, 2), 1.0f);
  EXPECT_EQ(mod.StageIndex(), 0);
  EXPECT_EQ(Ticks(mod, 20).back(), 1.0f);
  EXPECT_TRUE(mod.IsIdle());

  // A first stage under 1 ms is skipped when there is a second one.
  mod.Start(MakeEnvelope({{0.0f, 1.0f, 20}, {0.8f, 0.0f, 300}}, false, 2), 1.0f);
  EXPECT_EQ(mod.StageIndex(), 1);
  EXPECT_EQ(mod.Tick(), 0.8f);

  for (int sustainIndex : {-1, 3, 9})
  {
    SCOPED_TRACE(sustainIndex);
    EnvelopeGenerator gen("Op EG");
    const EnvelopeStages env =
        MakeEnvelope({{0.0f, 1.0f, 30}, {1.0f, 0.5f, 300}, {0.5f, 0.2f, 300}}, true, sustainIndex);
    gen.Start(env, 1.0f);
    Ticks(gen, 630);
    if (sustainIndex == 3) // the sustain point is the envelope's last point: it holds there
      EXPECT_EQ(gen.State(), EnvelopeGenerator::EState::kSustaining);
    else
      EXPECT_TRUE(gen.IsIdle());
    gen.Start(env, 1.0f);
    Ticks(gen, 10);
    gen.StartRelease(); // no stage to release into: the envelope ends
    EXPECT_TRUE(gen.IsIdle());
    EXPECT_EQ(gen.Tick(), 0.0f);
  }

  EnvelopeStages empty;
  empty.Clear();
  EnvelopeGenerator gen("Op EG");
  gen.Start(empty, 1.0f);
  EXPECT_TRUE(gen.IsIdle());
  EXPECT_EQ(gen.Tick(), 0.0f);
}

// The chunked form gives exactly the values of single ticks, through attack, sustain, release and
// the end, whatever the chunk sizes.
TEST(EnvelopeGenerator, ChunksGiveTheSameValuesAsSingleTicks)
{
  for (bool loop : {false, true})
  {
    const EnvelopeStages env =
        MakeEnvelope({{0.0f, 1.0f, 37}, {1.0f, 0.4f, 53}, {0.4f, 0.0f, 29}}, true, 2, loop);
    EnvelopeGenerator single("single"), chunked("chunked");
    single.Start(env, 0.8f);
    chunked.Start(env, 0.8f);
    std::vector<float> expected = Ticks(single, 300);
    single.StartRelease();
    const std::vector<float> released = Ticks(single, 100);
    expected.insert(expected.end(), released.begin(), released.end());

    std::vector<float> got;
    float chunk[32];
    for (int n : {1, 32, 7, 32, 32, 32, 32, 32, 32, 32, 32, 4}) // 300 samples
    {
      chunked.TickChunk(chunk, n);
      got.insert(got.end(), chunk, chunk + n);
    }
    chunked.StartRelease();
    for (int n : {32, 32, 5, 31})
    {
      chunked.TickChunk(chunk, n);
      got.insert(got.end(), chunk, chunk + n);
    }
    EXPECT_EQ(got, expected) << (loop ? "looping" : "plain");
    EXPECT_EQ(chunked.State(), single.State());
  }
}
