// The host's reset and the activation: what sounds before them, and what two instances in the same state
// render after them.
#include "engine/patch/KorvaParameters.h"
#include "tests/e2e/KorvaFixture.h"

#include <algorithm>
#include <cmath>

namespace
{

using testhost::Host;
using testhost::InputEvents;
using testhost::ProcessOptions;

constexpr uint32_t kBlock = 256;

ProcessOptions Double()
{
  ProcessOptions options;
  options.use64 = true;
  return options;
}

using Reset = e2e::KorvaTest;

// CLAP resets on the audio thread: a held note and the delay's echoes stop at once.
TEST_F(Reset, OnTheAudioThreadSilencesTheVoicesAndTheDelay)
{
  ASSERT_TRUE(mInstance->Activate(48000.0, 1, kBlock));
  InputEvents start;
  start.ParamValue(0, kParamDelayMix, 50).ParamValue(0, kParamDelayFeedback, 80).NoteOn(0, 0, 60, 1.0);
  mInstance->Process(kBlock, start, Double());
  double sounding = 0.0;
  for (int block = 0; block < 20; ++block)
    sounding = std::max(sounding, e2e::PeakOf(mInstance->Process(kBlock, {}, Double())));
  ASSERT_GT(sounding, 0.01) << "the note and its echoes must sound before the reset";

  mInstance->Reset();
  for (int block = 0; block < 20; ++block)
    EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(kBlock, {}, Double()), 2)) << "block " << block;
}

// Two instances in the same state render the same samples: one that played before and was changed while
// inactive (or stopped) starts from its current values, as a fresh one does, with no glide from the old
// ones. The patch change moves the output gain and an operator level, the two smoothed values.
enum class Change
{
  FlushWhileInactive,
  StateLoadWhileInactive,
  FlushThenResetOnTheAudioThread,
};

struct SameStateCase
{
  const char* name;
  Change change;
};

class SameState : public ::testing::TestWithParam<SameStateCase>
{
};

std::vector<double> FirstNote(testhost::Instance& instance)
{
  const auto result = instance.Process(kBlock, InputEvents().NoteOn(0, 0, 60, 0.8), Double());
  return result.outputs.at(0);
}

TEST_P(SameState, RendersTheSameAsAFreshInstanceInThatState)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  InputEvents change;
  change.ParamValue(0, kParamGain, 0.3).ParamValue(0, kParamOpALevel, 40);

  Host usedHost;
  auto used = e2e::CreateInstance(*module, usedHost);
  ASSERT_TRUE(used);
  ASSERT_TRUE(used->Activate(48000.0, 1, kBlock));
  for (int block = 0; block < 8; ++block)
    used->Process(kBlock, {}, Double()); // the smoothers settle on the old values
  switch (GetParam().change)
  {
  case Change::FlushWhileInactive:
    used->Deactivate();
    used->FlushParams(change);
    ASSERT_TRUE(used->Activate(48000.0, 1, kBlock));
    break;
  case Change::StateLoadWhileInactive:
  {
    Host otherHost;
    auto other = e2e::CreateInstance(*module, otherHost);
    ASSERT_TRUE(other);
    other->FlushParams(change);
    const auto state = other->SaveState();
    ASSERT_TRUE(state);
    used->Deactivate();
    ASSERT_TRUE(used->LoadState(*state));
    ASSERT_TRUE(used->Activate(48000.0, 1, kBlock));
    break;
  }
  case Change::FlushThenResetOnTheAudioThread:
    used->StopProcessing();
    used->FlushParams(change);
    used->Reset();
    break;
  }
  const auto state = used->SaveState();
  ASSERT_TRUE(state);

  Host freshHost;
  auto fresh = e2e::CreateInstance(*module, freshHost);
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(fresh->LoadState(*state));
  ASSERT_TRUE(fresh->Activate(48000.0, 1, kBlock));

  const std::vector<double> expected = FirstNote(*fresh);
  const std::vector<double> actual = FirstNote(*used);
  ASSERT_EQ(actual.size(), expected.size());
  ASSERT_GT(*std::max_element(expected.begin(), expected.end()), 0.0) << "the note must sound";
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(actual[i], expected[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SameState,
    ::testing::Values(SameStateCase{"FlushWhileInactive", Change::FlushWhileInactive},
                      SameStateCase{"StateLoadWhileInactive", Change::StateLoadWhileInactive},
                      SameStateCase{"FlushThenResetOnTheAudioThread", Change::FlushThenResetOnTheAudioThread}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
