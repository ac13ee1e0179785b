// The host's reset and the activation: what sounds before them, and what two instances in the same state
// render after them.
#include "engine/patch/KorvaParameters.h"
#include "tests/e2e/KorvaFixture.h"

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

double Peak(const testhost::ProcessResult& result)
{
  double peak = 0.0;
  for (const auto& channel : result.outputs)
    for (double sample : channel)
      peak = std::max(peak, std::fabs(sample));
  return peak;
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
    sounding = std::max(sounding, Peak(mInstance->Process(kBlock, {}, Double())));
  ASSERT_GT(sounding, 0.01) << "the note and its echoes must sound before the reset";

  mInstance->Reset();
  for (int block = 0; block < 20; ++block)
    EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(kBlock, {}, Double()), 2)) << "block " << block;
}

} // namespace
