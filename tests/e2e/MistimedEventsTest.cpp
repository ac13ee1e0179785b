// Events a careless host times badly: past the end of their block, or listed out of time order.
// Whatever the times, a note released by the host ends, and nothing waits for a later block.
#include "engine/patch/KorvaParameters.h"
#include "tests/e2e/KorvaFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr uint32_t kMaxFrames = 512;

struct Step
{
  // Length of the block to process; a step that goes through flush does not use it.
  uint32_t frames;
  testhost::InputEvents events;
  bool viaFlush = false; // handed to params flush between blocks instead of a process call
};

struct MistimedCase
{
  const char* name;
  std::vector<Step> steps;
  // False only leaves out the loudness check, because a note that starts and ends in one block may
  // make no sound; it does not demand silence.
  bool sounds; // the notes play for a while before their note-offs
};

void PrintTo(const MistimedCase& c, std::ostream* os)
{
  *os << c.name;
}

testhost::InputEvents On(uint32_t time, int16_t key = 60)
{
  return testhost::InputEvents().NoteOn(time, 0, key, 1.0);
}
testhost::InputEvents Off(uint32_t time, int16_t key = 60)
{
  return testhost::InputEvents().NoteOff(time, 0, key);
}

class MistimedEvents : public e2e::KorvaTest, public ::testing::WithParamInterface<MistimedCase>
{
protected:
  // The base set-up comes first because it provides mInstance. A fatal failure here keeps the test
  // body from running on an instance that is missing or inactive.
  void SetUp() override
  {
    KorvaTest::SetUp();
    ASSERT_TRUE(mInstance);
    ASSERT_TRUE(mInstance->Activate(kRate, 1, kMaxFrames));
  }

  // Returns the largest absolute sample over all channels of one block, so 0.0 stands for exact
  // silence in both.
  double Play(uint32_t frames, const testhost::InputEvents& events = {})
  {
    const testhost::ProcessResult result = mInstance->Process(frames, events);
    EXPECT_EQ(result.status, CLAP_PROCESS_CONTINUE);
    double peak = 0.0;
    for (const auto& channel : result.outputs)
      for (double v : channel)
        peak = std::max(peak, std::fabs(v));
    return peak;
  }
};

TEST_P(MistimedEvents, NotesEndInExactSilenceAfterTheirNoteOffs)
{
  double peak = 0.0;
  for (const Step& step : GetParam().steps)
  {
    if (step.viaFlush)
    {
      // Processing is stopped first if it is running, so the flush arrives between blocks and not
      // in the middle of a run.
      if (mInstance->Processing()) mInstance->StopProcessing();
      mInstance->FlushParams(step.events);
      continue;
    }
    peak = std::max(peak, Play(step.frames, step.events));
  }
  // Gives releases 7 s to finish: 336000 frames in steps of 512 make 657 blocks. The peak is still
  // gathered here, since a note may be heard only after the listed steps.
  for (double done = 0.0; done < 7.0 * kRate; done += kMaxFrames)
    peak = std::max(peak, Play(kMaxFrames));
  if (GetParam().sounds)
  {
    EXPECT_GT(peak, 0.001) << "the note should have played";
  }

  double tail = 0.0;
  // Listens for another second, 94 blocks. The comparison is with exact zero, so a voice that has
  // faded below hearing but still runs counts as a failure.
  for (double done = 0.0; done < 1.0 * kRate; done += kMaxFrames)
    tail = std::max(tail, Play(kMaxFrames));
  EXPECT_EQ(tail, 0.0) << "a note still sounds 7 s after its note-off";
}

// Sorting these by time would put both note-offs, at 0 and 100, ahead of the note-ons at 200 and
// 300, and both notes would hang. The listed order has to decide.
testhost::InputEvents OutOfOrderChord()
{
  // Listed as a host would list them, times descending: the notes start, then end.
  return testhost::InputEvents()
      .NoteOn(300, 0, 60, 1.0)
      .NoteOn(200, 0, 64, 1.0)
      .NoteOff(100, 0, 60)
      .NoteOff(0, 0, 64);
}

// More notes than the queue towards the voices holds in one block: what is dropped must never be a
// note-off whose note-on was taken.
testhost::InputEvents BurstOfNotes(bool on, bool off)
{
  testhost::InputEvents events;
  // Times rise from 0 to 510 (699 * 511 / 700), inside a 512-frame block. Since 16 divides 128,
  // the key fixes the channel, which gives 128 different notes, each started five or six times.
  for (int i = 0; on && i < 700; ++i)
    events.NoteOn(static_cast<uint32_t>(i * 511 / 700), static_cast<int16_t>(i % 16),
                  static_cast<int16_t>(i % 128), 1.0);
  // All note-offs fall on frame 511, after the last note-on at 510, and repeat the same channel
  // and key pairs, so each note-on has its match.
  for (int i = 0; off && i < 700; ++i)
    events.NoteOff(511, static_cast<int16_t>(i % 16), static_cast<int16_t>(i % 128));
  return events;
}

// 0xFFFFFFFF is the largest time the field holds, so adding anything to it would wrap. In the MPE
// cases, controllers 101, 100 and 6 on the sixteenth channel set up an upper zone of three member
// channels, zero-based 12 to 14, which includes the note's channel 13; a value of 0 then removes
// the zone while the note is held. Controller 64 is the sustain pedal, which must not keep a note
// whose note-off came under other channel rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, MistimedEvents,
    ::testing::Values(
        MistimedCase{"OnPastTheEndOffAtTheNextStart", {{512, On(5000)}, {512, Off(0)}}, true},
        MistimedCase{"OnAtTheLargestTime", {{512, On(0xFFFFFFFFu)}, {512, Off(0)}}, true},
        MistimedCase{"ShortBlockOnWithinItsPiece", {{16, On(31)}, {16, Off(0)}}, true},
        MistimedCase{"OffListedAfterOnWithAnEarlierTime", {{512, On(100).NoteOff(50, 0, 60)}}, false},
        MistimedCase{"ChordListedInDescendingTimes", {{512, OutOfOrderChord()}}, false},
        MistimedCase{
            "OffPastTheEndOnLaterStillBothInOneBlock", {{512, On(600).NoteOff(20000, 0, 60)}}, false},
        MistimedCase{"OnInAFlushPastAnyBlock", {{0, On(5000), true}, {512, Off(0)}}, false},
        MistimedCase{"BurstOfOnsThenBurstOfOffs",
                     {{512, BurstOfNotes(true, false)}, {512, BurstOfNotes(false, true)}},
                     true},
        MistimedCase{"BurstOfOnsAndOffsInOneBlock", {{512, BurstOfNotes(true, true)}}, true},
        MistimedCase{
            "UpperMpeZoneRemovedBeforeTheNoteOff",
            {{512, testhost::InputEvents()
                       .Midi(0, 0xBF, 101, 0)
                       .Midi(0, 0xBF, 100, 6)
                       .Midi(0, 0xBF, 6, 3)
                       .NoteOn(10, 13, 60, 1.0)},
             {512, testhost::InputEvents().Midi(0, 0xBF, 101, 0).Midi(0, 0xBF, 100, 6).Midi(0, 0xBF, 6, 0)},
             {512, testhost::InputEvents().NoteOff(0, 13, 60)}},
            true},
        MistimedCase{
            "PedalHeldWhileMpeTurnsOn",
            {{512, testhost::InputEvents().Midi(0, 0xB0, 64, 127).NoteOn(10, 1, 60, 1.0)},
             {512, testhost::InputEvents().ParamValue(0, kParamMpe, 1.0)},
             {512, testhost::InputEvents().NoteOff(0, 1, 60).Midi(10, 0xB1, 64, 0).Midi(10, 0xB0, 64, 0)}},
            true},
        MistimedCase{
            "SameKeyEndedOnAnotherChannelBeforeThePedal",
            {{512, testhost::InputEvents().NoteOn(0, 1, 61, 1.0).NoteOff(10, 2, 61).Midi(20, 0xB0, 64, 127)},
             {512, testhost::InputEvents().NoteOff(0, 1, 61).Midi(10, 0xB0, 64, 0)}},
            true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
