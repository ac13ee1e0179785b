/*
 * Runs the plug-in's process call with differing block lengths, sample widths and buffer layouts,
 * and checks that output is exactly zero without notes and finite with them. The Process fixture
 * activates the instance for blocks of up to 256 frames, and the parameterised suites build on it.
 * Each case carries the options that shape the buffers handed over, so a new layout needs only a
 * new table entry. Several blocks run on the same instance, so damage done by one block can show
 * in the next.
 */
#include "tests/e2e/KorvaFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace
{

using testhost::InputEvents;
using testhost::ProcessOptions;
using testhost::ProcessResult;
using ::testing::Each;
using ::testing::IsEmpty;

constexpr uint32_t kMaxFrames = 256;

class Process : public e2e::KorvaTest
{
protected:
  void SetUp() override
  {
    KorvaTest::SetUp();
    // Without an instance there is nothing to activate, so this step is passed over.
    if (mInstance)
    {
      ASSERT_TRUE(mInstance->Activate(48000.0, 1, kMaxFrames));
    }
  }
};

struct SilenceCase
{
  const char* name;
  bool use64;
  uint32_t frames;
};

void PrintTo(const SilenceCase& c, std::ostream* os)
{
  *os << c.name;
}

class Silence : public Process, public ::testing::WithParamInterface<SilenceCase>
{
};

TEST_P(Silence, BlocksWithoutNotesAreExactlyZero)
{
  const SilenceCase& c = GetParam();
  ProcessOptions options;
  options.use64 = c.use64;
  // Eight blocks in a row also catch state that builds up from one block to the next.
  for (int block = 0; block < 8; ++block)
  {
    const ProcessResult result = mInstance->Process(c.frames, {}, options);
    EXPECT_EQ(result.status, CLAP_PROCESS_CONTINUE) << "block " << block;
    ASSERT_EQ(result.outputs.size(), 2u);
    EXPECT_EQ(result.outputs[0].size(), c.frames);
    EXPECT_TRUE(e2e::IsExactSilence(result, 2)) << "block " << block;
    // A constant mask is a hint to the host that a channel holds one value throughout; the plug-in
    // is expected to leave it clear even for silent blocks.
    EXPECT_THAT(result.constantMasks, Each(0u)) << "block " << block;
    EXPECT_THAT(result.events, IsEmpty()) << "block " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, Silence,
                         ::testing::Values(SilenceCase{"Float1", false, 1}, SilenceCase{"Float64", false, 64},
                                           SilenceCase{"FloatMax", false, kMaxFrames},
                                           SilenceCase{"Double1", true, 1}, SilenceCase{"Double64", true, 64},
                                           SilenceCase{"DoubleMax", true, kMaxFrames}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Process, StopAndStartProcessingAndResetKeepSilence)
{
  EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(64), 2));
  // Reset comes between stop and start while the instance stays active. A new rate needs a full
  // deactivate and activate, here with minimum and maximum both 32, so the block that follows has
  // the only length allowed.
  mInstance->StopProcessing();
  mInstance->Reset();
  ASSERT_TRUE(mInstance->StartProcessing());
  EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(64), 2));
  mInstance->Deactivate();
  ASSERT_TRUE(mInstance->Activate(96000.0, 32, 32));
  EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(32), 2));
}

// Buffers a careless host may hand over, with a note played through them. None may crash; where the
// plug-in's two output channels exist, they hold finite samples.
struct BadBufferCase
{
  const char* name;
  uint32_t frames;
  ProcessOptions options;
  // False where the plug-in's two output channels are not both there to be read, or the block has
  // no frames; such a case only has to return.
  bool checkOutputs;
};

void PrintTo(const BadBufferCase& c, std::ostream* os)
{
  *os << c.name;
}

// Lets a table entry change single options within one expression. It takes a plain function
// pointer, so the lambdas passed in cannot capture anything.
ProcessOptions With(void (*change)(ProcessOptions&))
{
  ProcessOptions options;
  change(options);
  return options;
}

class BadBuffers : public Process, public ::testing::WithParamInterface<BadBufferCase>
{
};

TEST_P(BadBuffers, NeverCrash)
{
  const BadBufferCase& c = GetParam();
  for (int block = 0; block < 3; ++block)
  {
    // The note-off falls halfway through the block: at frame 648 of 1297 in the longest case, well
    // past the activated 256. With zero frames both events have time 0 in a block that has no
    // frame for them.
    const ProcessResult result = mInstance->Process(
        c.frames, InputEvents().NoteOn(0, 0, 60, 1.0).NoteOff(c.frames / 2, 0, 60), c.options);
    if (c.checkOutputs)
    {
      // More channels than two are allowed, as with eight channels or three ports, but only the
      // first two are checked.
      ASSERT_GE(result.outputs.size(), 2u);
      for (size_t channel = 0; channel < 2; ++channel)
        for (double sample : result.outputs[channel])
          ASSERT_TRUE(std::isfinite(sample)) << "channel " << channel;
    }
  }
  // The instance still renders normally afterwards.
  const ProcessResult after = mInstance->Process(64);
  EXPECT_EQ(after.status, CLAP_PROCESS_CONTINUE);
  // A sample of exactly 0.25 is taken as one the plug-in never wrote, so the block must be filled
  // even when it is silent.
  for (const auto& channel : after.outputs)
    for (double sample : channel)
      ASSERT_TRUE(std::isfinite(sample) && sample != 0.25) << "an output sample was left unwritten";
}

// The long blocks are 5 * 256 + 17 = 1297 and 3 * 256 + 1 = 769 frames. Neither is a multiple of
// 256, so work done in pieces of the activated size ends with a short one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBuffers,
    ::testing::Values(
        BadBufferCase{"MoreFramesThanActivated", 5 * kMaxFrames + 17, {}, true},
        BadBufferCase{"MoreFramesThanActivated64", 3 * kMaxFrames + 1,
                      With([](ProcessOptions& o) { o.use64 = true; }), true},
        BadBufferCase{"ZeroFrames", 0, {}, false},
        BadBufferCase{"NullChannelPointers", 64,
                      With([](ProcessOptions& o) { o.nullChannelPointers = true; }), false},
        BadBufferCase{"NullChannelArrays", 64, With([](ProcessOptions& o) { o.nullChannelArrays = true; }),
                      false},
        BadBufferCase{"NullChannelArrays64", 64,
                      With(
                          [](ProcessOptions& o)
                          {
                            o.nullChannelArrays = true;
                            o.use64 = true;
                          }),
                      false},
        BadBufferCase{"NoOutputPorts", 64, With([](ProcessOptions& o) { o.outputPorts = 0; }), false},
        BadBufferCase{"MonoOutput", 64, With([](ProcessOptions& o) { o.outputChannels = 1; }), false},
        BadBufferCase{"EightOutputChannels", 64, With([](ProcessOptions& o) { o.outputChannels = 8; }), true},
        BadBufferCase{"ThreeOutputPorts", 64, With([](ProcessOptions& o) { o.outputPorts = 3; }), true},
        BadBufferCase{"UndeclaredInputs", 64,
                      With(
                          [](ProcessOptions& o)
                          {
                            // The plug-in declares no input ports, so these two with six channels
                            // each must make no difference to its output.
                            o.inputPorts = 2;
                            o.inputChannels = 6;
                          }),
                      true},
        BadBufferCase{"NullInputEvents", 64, With([](ProcessOptions& o) { o.nullInputEvents = true; }), true},
        BadBufferCase{"NullOutputEvents", 64, With([](ProcessOptions& o) { o.nullOutputEvents = true; }),
                      true},
        BadBufferCase{"NoOutputRoom", 64, With([](ProcessOptions& o) { o.outputEventCapacity = 0; }), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Process, FramesAboveTheActivatedMaximumAreAllWritten)
{
  // Both widths are tried with 4 * 256 + 3 = 1027 frames. Silence has to reach the last three,
  // which four full pieces of 256 would leave out.
  for (bool use64 : {false, true})
  {
    ProcessOptions options;
    options.use64 = use64;
    const ProcessResult result = mInstance->Process(4 * kMaxFrames + 3, {}, options);
    ASSERT_EQ(result.outputs.at(0).size(), 4 * kMaxFrames + 3);
    EXPECT_TRUE(e2e::IsExactSilence(result, 2)) << (use64 ? "64-bit" : "32-bit");
  }
}

} // namespace
