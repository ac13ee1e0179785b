// The sound, heard from outside: notes played through the built plug-in, measured by spectrum.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/patch/KorvaParameters.h"
#include "tests/e2e/KorvaFixture.h"
#include "tests/e2e/FrequencyAnalysis.h"

namespace
{

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;

// Every test builds one continuous recording: Send and Run append whole blocks, so an index into
// mLeft divided by kRate is the time since the first Send. Event times count from the start of
// their own block and must stay below kBlock.
class Sound : public e2e::KorvaTest
{
protected:
  void SetUp() override
  {
    KorvaTest::SetUp();
    ASSERT_TRUE(mInstance);
    ASSERT_TRUE(mInstance->Activate(kRate, 1, kBlock));
  }

  // One block with these events at its start, appended to the recording.
  void Send(const testhost::InputEvents& events)
  {
    testhost::ProcessOptions options;
    options.use64 = true;
    const testhost::ProcessResult result = mInstance->Process(kBlock, events, options);
    // Silent blocks must answer this too, since the long runs after a release pass through here. A
    // failed assertion leaves only Send: the block is then missing from the recording while the
    // test goes on.
    ASSERT_EQ(result.status, CLAP_PROCESS_CONTINUE);
    mLeft.insert(mLeft.end(), result.outputs[0].begin(), result.outputs[0].end());
    mRight.insert(mRight.end(), result.outputs[1].begin(), result.outputs[1].end());
  }
  void Run(double seconds)
  {
    // Rounds up to whole blocks: Run(1.5) asks for 72000 samples and renders 141 blocks, which is
    // 72192.
    for (double done = 0.0; done < seconds * kRate; done += kBlock)
      Send({});
  }
  // Counts from the start of the whole recording, not from the last Send. The recording must
  // already reach fromSeconds, or the iterator range is invalid.
  std::vector<double> Tail(double fromSeconds) const
  {
    return {mLeft.begin() + static_cast<long>(fromSeconds * kRate), mLeft.end()};
  }

  std::vector<double> mLeft, mRight;
};

::testing::AssertionResult AllFinite(const std::vector<double>& x)
{
  for (size_t i = 0; i < x.size(); ++i)
    if (!std::isfinite(x[i])) return ::testing::AssertionFailure() << "sample " << i << " is " << x[i];
  return ::testing::AssertionSuccess();
}

// Gives 0.0 for an empty vector. std::max keeps p when the sample is NaN, so a NaN passes
// unnoticed here; AllFinite is what catches it.
double Peak(const std::vector<double>& x)
{
  double p = 0.0;
  for (double v : x)
    p = std::max(p, std::fabs(v));
  return p;
}

} // namespace

TEST_F(Sound, Note69SoundsAt440HzOnBothChannelsAndEndsInExactSilence)
{
  Send(testhost::InputEvents().NoteOn(0, 0, 69, 1.0));
  Run(1.5);
  EXPECT_TRUE(AllFinite(mLeft));
  EXPECT_EQ(mLeft, mRight);
  EXPECT_GT(Peak(mLeft), 0.01);
  EXPECT_NEAR(e2e::PeakFrequency(Tail(0.25), kRate), 440.0, 0.1);

  const size_t releasedAt = mLeft.size();
  Send(testhost::InputEvents().NoteOff(0, 0, 69));
  Run(8.0);
  EXPECT_TRUE(AllFinite(mLeft));
  // The release falls at sample 72704 and 384512 samples follow it, so this last second begins
  // 336512 samples, about 7.01 s, after the release.
  const std::vector<double> last(mLeft.end() - static_cast<long>(kRate), mLeft.end());
  EXPECT_EQ(Peak(last), 0.0) << "still sounding 7 s after the release";
  EXPECT_GT(Peak({mLeft.begin() + static_cast<long>(releasedAt),
                  mLeft.begin() + static_cast<long>(releasedAt) + 64}),
            0.0)
      << "the release should fade, not cut";
}

struct PitchCase
{
  const char* name;
  std::vector<std::pair<clap_id, double>> params; // host values
  std::optional<uint16_t> bend;                   // 14-bit pitch wheel before the note
  double expectedHz;
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// its raw bytes.
void PrintTo(const PitchCase& c, std::ostream* os)
{
  *os << c.name;
}

// Sound already brings in ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Pitch : public Sound, public ::testing::WithParamInterface<PitchCase>
{
};

TEST_P(Pitch, FollowsTransposeBendRatioAndOffset)
{
  const PitchCase& c = GetParam();
  testhost::InputEvents events;
  // These events all share time 0, so their order in the list matters: parameters and wheel come
  // first and are in place when the note starts.
  for (const auto& [id, value] : c.params)
    events.ParamValue(0, id, value);
  // The wheel's low seven bits go first: 8192 is sent as 0x00, 0x40, and 0 as two zero bytes, the
  // lowest position.
  if (c.bend) events.Midi(0, 0xE0, static_cast<uint8_t>(*c.bend & 0x7F), static_cast<uint8_t>(*c.bend >> 7));
  events.NoteOn(0, 0, 69, 1.0);
  Send(events);
  Run(1.5);
  EXPECT_TRUE(AllFinite(mLeft));
  EXPECT_NEAR(e2e::PeakFrequency(Tail(0.3), kRate), c.expectedHz, 0.1);
}

// Transpose and bend range are given in semitones, ratio and offset as fractions: 2.0 / 32.0 must
// double 440 Hz to 880, and 10.0 / 9999.0 must add 10 Hz. A full bend down over two semitones
// gives about 392 Hz.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pitch,
    ::testing::Values(PitchCase{"TransposeUpAnOctave", {{kParamTranspose, 12}}, std::nullopt, 880.0},
                      PitchCase{"TransposeDownAnOctave", {{kParamTranspose, -12}}, std::nullopt, 220.0},
                      PitchCase{
                          "BendFullDownDefaultRange", {}, uint16_t{0}, 440.0 * std::pow(2.0, -2.0 / 12.0)},
                      PitchCase{"BendFullDownRange12", {{kParamPitchBendRange, 12}}, uint16_t{0}, 220.0},
                      PitchCase{"BendCentre", {}, uint16_t{8192}, 440.0},
                      PitchCase{"RatioTwo", {{kParamOpARatio, 2.0 / 32.0}}, std::nullopt, 880.0},
                      PitchCase{"RatioHalf", {{kParamOpARatio, 0.5 / 32.0}}, std::nullopt, 220.0},
                      PitchCase{"OffsetTenHz", {{kParamOpAOffset, 10.0 / 9999.0}}, std::nullopt, 450.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sound, SustainPedalHoldsReleasedNotesUntilItIsLifted)
{
  // The pedal goes down at sample 10, ahead of the note-off at sample 100, so the hold depends on
  // event order within a single block.
  Send(testhost::InputEvents().NoteOn(0, 0, 60, 1.0).Midi(10, 0xB0, 64, 127).NoteOff(100, 0, 60));
  Run(1.0);
  EXPECT_GT(Peak(Tail(0.9)), 0.01) << "the pedal should hold the note";
  Send(testhost::InputEvents().Midi(0, 0xB0, 64, 0));
  Run(8.0);
  // The pedal lifts at sample 48640 and this tail starts at 384000, about 7 s later, leaving the
  // release time to end completely.
  EXPECT_EQ(Peak(Tail(8.0)), 0.0);
}

TEST_F(Sound, AllNotesOffStopsEveryNote)
{
  Send(testhost::InputEvents().NoteOn(0, 0, 60, 1.0).NoteOn(0, 0, 64, 1.0).NoteOn(0, 3, 67, 1.0));
  Run(0.5);
  EXPECT_GT(Peak(Tail(0.4)), 0.01);
  // Controller 123 acts on one channel, so key 67 on channel 3 needs its own message with status
  // 0xB3.
  Send(testhost::InputEvents().Midi(0, 0xB0, 123, 0).Midi(0, 0xB3, 123, 0));
  Run(8.0);
  EXPECT_EQ(Peak(Tail(8.0)), 0.0);
}

TEST_F(Sound, MoreNotesThanVoicesStealAndStayBounded)
{
  testhost::InputEvents events;
  // Twenty-four keys, one sample apart, are eight more than the sixteen voices the bound below
  // allows.
  for (int16_t key = 36; key < 60; ++key)
    events.NoteOn(static_cast<uint32_t>(key - 36), 0, key, 1.0);
  Send(events);
  Run(1.0);
  EXPECT_TRUE(AllFinite(mLeft));
  EXPECT_GT(Peak(mLeft), 0.01);
  EXPECT_LT(Peak(mLeft), 16.0 * 0.125 + 1e-9); // sixteen voices at most, each carrier at 1/8
}

TEST_F(Sound, MonophonicModePlaysTheLastNote)
{
  Send(testhost::InputEvents().ParamValue(0, kParamMonophonic, 1.0).NoteOn(0, 0, 69, 1.0));
  Run(0.2);
  // Key 69 gets no note-off, so it is still held when key 72 arrives.
  Send(testhost::InputEvents().NoteOn(0, 0, 72, 1.0));
  Run(1.5);
  const std::vector<double> tail = Tail(0.6);
  EXPECT_NEAR(e2e::PeakFrequency(tail, kRate), 440.0 * std::pow(2.0, 3.0 / 12.0), 0.1);
  EXPECT_LT(e2e::MagnitudeAt(tail, kRate, 440.0), 0.01 * e2e::MagnitudeAt(tail, kRate, 523.2511));
}
