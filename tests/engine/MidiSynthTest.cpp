/*
 * Drives MidiSynth through a fixture whose fake voices log the calls they receive, then checks
 * that log together with the voices' control ramps, the channel states and the diagnostic text.
 * Send only queues a message; it acts when a block is rendered. Controls such as bend and pressure
 * glide over 10 ms, so tests that read a final value first render another 512 samples. Tests that
 * count calls clear the log beforehand, since setting up a note makes calls too.
 */
#include "FakeSynthVoice.h"

#include "engine/midi/MidiSynth.h"

#include <gtest/gtest.h>

#include <string>

using korva_test::SynthFixture;
using korva_test::VoiceCall;

namespace
{
// Status bytes for channel 0; other channels are or-ed in counting from zero, so kCC | 15
// addresses channel 16.
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kCC = 0xB0;
constexpr uint8_t kBend = 0xE0;

// Draining empties the ring, so each call returns only what was recorded since the one before.
std::string DrainDiagnostics(iplug::MidiSynth& synth)
{
  std::string text;
  synth.GetDiagnostics().Drain([&](const std::string& line) { text += line; });
  return text;
}

TEST(MidiSynth, BlocksAreRenderedInPiecesOf32Samples)
{
  SynthFixture f;
  f.Send(kNoteOn, 60, 100);
  // Render returns false when a voice sounded and true when there was nothing to render, as the
  // next test shows.
  EXPECT_FALSE(f.Render(100));
  std::vector<std::pair<int, int>> pieces;
  for (const VoiceCall& call : f.log.Calls())
    if (call.mKind == VoiceCall::kProcess) pieces.emplace_back(call.mStart, call.mFrames);
  // 100 = 3 x 32 + 4, so the last piece is short. Idle voices are not processed, which leaves one
  // entry per piece.
  EXPECT_EQ(pieces, (std::vector<std::pair<int, int>>{{0, 32}, {32, 32}, {64, 32}, {96, 4}}));
  EXPECT_EQ(f.synth.GetSampleTime(), 100);
}

TEST(MidiSynth, NothingQueuedAndNoBusyVoiceRendersNothing)
{
  SynthFixture f;
  EXPECT_TRUE(f.Render(64));
  // The sample clock stands still while nothing is rendered.
  EXPECT_EQ(f.synth.GetSampleTime(), 0);
  EXPECT_TRUE(f.log.Calls().empty());
  EXPECT_TRUE(f.Render(0));
}

struct TimingCase
{
  int offset;          // in a block of 64, two blocks rendered
  int64_t triggerTime; // sample time of the piece the note acts in
  int transitionStart; // where the gate ramp starts inside that piece
};

class EventTiming : public testing::TestWithParam<TimingCase>
{
};

TEST_P(EventTiming, EventsActInThePieceTheyFallInItsEndIncluded)
{
  SynthFixture f;
  f.Send(kNoteOn, 60, 100, GetParam().offset);
  f.Render(64);
  // The second block is needed for the offset that lies beyond the first one.
  f.Render(64);
  ASSERT_EQ(f.Triggered(), std::vector<int>{0});
  EXPECT_EQ(f.Voice(0).GetLastTriggerTime(), GetParam().triggerTime);
  EXPECT_EQ(f.Voice(0).GetControl(iplug::kVoiceControlGate).mTransitionStart, GetParam().transitionStart);
  EXPECT_EQ(f.synth.QueuedMessages(), 0);
}

// Trigger time plus transition start gives back the offset: 33 = 32 + 1 and 70 = 64 + 6. An offset
// of 32 still belongs to the piece that ends there, not to the one that starts there. A negative
// offset acts at 0.
INSTANTIATE_TEST_SUITE_P(Cases, EventTiming,
                         testing::Values(TimingCase{0, 0, 0}, TimingCase{20, 0, 20}, TimingCase{32, 0, 32},
                                         TimingCase{33, 32, 1}, TimingCase{64, 32, 32},
                                         // beyond the block: next block, offset reduced by 64
                                         TimingCase{70, 64, 6}, TimingCase{-5, 0, 0}));

TEST(MidiSynth, NoteOnWithVelocityZeroReleases)
{
  SynthFixture f;
  f.SendAndRender(kNoteOn, 60, 100);
  f.SendAndRender(kNoteOn, 60, 0);
  EXPECT_EQ(f.Released(), std::vector<int>{0});
  // Still the single trigger of the first note; the second message must not start another.
  EXPECT_EQ(f.Triggered(), std::vector<int>{0});
}

TEST(MidiSynth, DataBytesWithTheHighBitReadAs127)
{
  SynthFixture f;
  f.SendAndRender(kNoteOn, 0xC8, 0xFF);
  // The byte is limited, not masked: 0xC8 with its high bit removed would be key 72.
  EXPECT_EQ(f.Voice(0).GetKey(), 127);
  EXPECT_DOUBLE_EQ(f.Voice(0).mLastLevel, 1.0);
  f.SendAndRender(0xD0, 0xFF, 0);
  f.Render(512);
  EXPECT_DOUBLE_EQ(f.Voice(0).EndValue(iplug::kVoiceControlPressure), 1.0);
}

struct RpnCase
{
  const char* name;
  std::vector<std::pair<uint8_t, uint8_t>> controllers; // on channel 0
  int expectedRange;
  const char* expectedLastLine;
};

class RpnPitchBendRange : public testing::TestWithParam<RpnCase>
{
};

TEST_P(RpnPitchBendRange, DataEntrySetsTheChannelRange)
{
  SynthFixture f; // non-MPE range 24
  f.SendAndRender(kNoteOn, 60, 100);
  // Drops the calls made by the note, so that a control call found below could only come from the
  // RPN controllers.
  f.log.Clear();
  for (const auto& [controller, value] : GetParam().controllers)
    f.Send(kCC, controller, value);
  f.Render(32);
  EXPECT_EQ(f.synth.GetChannelState(0).mPitchBendRange, GetParam().expectedRange);
  EXPECT_TRUE(f.CallsOf(VoiceCall::kControl).empty()) << "RPN controllers make no voice events";

  std::string text = DrainDiagnostics(f.synth);
  // Several data entries may each leave a line; the last one reflects the final value.
  const size_t lastLine = text.rfind("RPN");
  ASSERT_NE(lastLine, std::string::npos);
  EXPECT_EQ(text.substr(lastLine), GetParam().expectedLastLine);

  // A full bend then moves by the range in twelfths of a semitone.
  f.SendAndRender(kBend, 0x7F, 0x7F);
  f.Render(512);
  // For a range of 24 this is 2 semitones less one step in 8192.
  EXPECT_NEAR(f.Voice(0).EndValue(iplug::kVoiceControlPitchBend),
              GetParam().expectedRange / 12.0 * 8191.0 / 8192.0, 1e-6);
}

// Once an LSB has been received the value is MSB x 128 + LSB, so LsbFirst gives 0 x 128 + 5 = 5;
// without one the MSB counts alone, so AfterSelect gives 2. The diagnostic line shows the value
// before the limit of 96 is applied. Selecting another parameter leaves the range at 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpnPitchBendRange,
    testing::Values(
        // A fresh channel counts RPN 0 as selected and an LSB of 0 as received: 2 x 128, clamped.
        RpnCase{"FreshChannel", {{6, 2}}, 96, "RPN received: channel 0, param 0, value 256\n"},
        RpnCase{
            "AfterSelect", {{101, 0}, {100, 0}, {6, 2}}, 2, "RPN received: channel 0, param 0, value 2\n"},
        RpnCase{
            "Clamped", {{101, 0}, {100, 0}, {6, 100}}, 96, "RPN received: channel 0, param 0, value 100\n"},
        RpnCase{"LsbFirst",
                {{101, 0}, {100, 0}, {38, 5}, {6, 0}},
                5,
                "RPN received: channel 0, param 0, value 5\n"},
        RpnCase{"OtherParameter",
                {{101, 0}, {100, 1}, {6, 2}},
                24,
                "RPN received: channel 0, param 1, value 2\n"}),
    [](const testing::TestParamInfo<RpnCase>& info) { return info.param.name; });

TEST(MidiSynth, MPEZoneConfiguration)
{
  SynthFixture f;
  f.synth.SetMPEZones(0, 16);
  EXPECT_TRUE(f.synth.IsMPEMode());
  EXPECT_EQ(f.synth.GetLowerZoneSize(), 16);
  EXPECT_EQ(f.synth.GetUpperZoneSize(), 0);
  // The master channel gets a range of 2 and the members 48, replacing the 24 that applies outside
  // MPE.
  EXPECT_EQ(f.synth.GetChannelState(0).mPitchBendRange, 2);
  for (int ch = 1; ch < 16; ++ch)
    EXPECT_EQ(f.synth.GetChannelState(ch).mPitchBendRange, 48) << ch;
  EXPECT_EQ(DrainDiagnostics(f.synth), "MPE mode: ON\nMPE channels: \n    lo: 16 hi 0\n");

  // An MPE configuration message on channel 16 makes an upper zone; the lower one gives way.
  for (auto [cc, value] : {std::pair<uint8_t, uint8_t>{101, 0}, {100, 6}, {6, 3}})
    f.Send(kCC | 15, cc, value);
  f.Render(32);
  // The value 3 counts member channels; with the master the zone takes 4 channels, 12 to 15, and
  // 16 - 4 = 12 remain for the lower zone.
  EXPECT_EQ(f.synth.GetUpperZoneSize(), 4);
  EXPECT_EQ(f.synth.GetLowerZoneSize(), 12);
  EXPECT_EQ(f.synth.GetChannelState(15).mPitchBendRange, 2);
  EXPECT_EQ(f.synth.GetChannelState(12).mPitchBendRange, 48);
  EXPECT_EQ(DrainDiagnostics(f.synth),
            "RPN received: channel 15, param 6, value 3\nMPE mode: ON\nMPE channels: \n    lo: 12 hi 4\n");

  // The same message on a member channel is ignored.
  for (auto [cc, value] : {std::pair<uint8_t, uint8_t>{101, 0}, {100, 6}, {6, 0}})
    f.Send(kCC | 5, cc, value);
  f.Render(32);
  // Channel 5 is a member of the lower zone. Had its value 0 been obeyed, that zone would be gone.
  EXPECT_EQ(f.synth.GetLowerZoneSize(), 12);

  // Each zone is closed through its own master channel, and MPE mode ends when both are empty.
  f.synth.SetMPEZones(0, 0);
  f.synth.SetMPEZones(15, 0);
  EXPECT_FALSE(f.synth.IsMPEMode());
  for (int ch = 0; ch < 16; ++ch)
    EXPECT_EQ(f.synth.GetChannelState(ch).mPitchBendRange, 24) << "the non-MPE range returns";
  const std::string text = DrainDiagnostics(f.synth);
  // Searched for rather than compared whole, since anything recorded since the last drain comes
  // along with it.
  EXPECT_NE(text.find("MPE mode: OFF\nMPE channels: \n    lo: 0 hi 0\n"), std::string::npos);

  // The limit of 96 on RPN data entry does not hold for this call.
  f.synth.SetPitchBendRange(144);
  EXPECT_EQ(f.synth.GetChannelState(7).mPitchBendRange, 144);
}

TEST(MidiSynth, MPEMemberChannelsAddTheirMasterChannelsExpression)
{
  SynthFixture f;
  f.synth.SetMPEZones(0, 16); // members: range 48 = 4 semitones, master 0: range 2
  f.SendAndRender(kNoteOn | 1, 60, 100);
  // 0x60 as the high byte is 12288; less 8192 and divided by 8192 that is +0.5.
  f.SendAndRender(kBend | 0, 0x00, 0x60); // master: +0.5 x 2/12, stored only
  f.Render(512);
  // A bend on the master channel does not move the voice by itself; it is added when the member
  // channel next sends its own bend.
  EXPECT_DOUBLE_EQ(f.Voice(0).EndValue(iplug::kVoiceControlPitchBend), 0.0);

  f.SendAndRender(kBend | 1, 0x00, 0x50); // member: +0.25 x 48/12 on top of the master's
  f.SendAndRender(0xD0 | 0, 10, 0);
  f.SendAndRender(0xD0 | 1, 20, 0);
  f.SendAndRender(kCC | 0, 74, 0x20);
  f.SendAndRender(kCC | 1, 74, 0x10);
  f.Render(512);
  // 0.083 from the master plus 1.0 from the member. Pressure and timbre below add up the same way:
  // 10 + 20 = 30 and 0x20 + 0x10 = 0x30.
  EXPECT_NEAR(f.Voice(0).EndValue(iplug::kVoiceControlPitchBend), 0.5 * 2 / 12 + 0.25 * 4, 1e-6);
  EXPECT_NEAR(f.Voice(0).EndValue(iplug::kVoiceControlPressure), 30 / 127.0, 1e-6);
  EXPECT_NEAR(f.Voice(0).EndValue(iplug::kVoiceControlTimbre), 0x30 / 127.0, 1e-6);

  // Polyphonic pressure gives nothing; the sustain controller is a plain controller in MPE.
  f.log.Clear();
  f.SendAndRender(0xA0 | 1, 60, 127);
  f.SendAndRender(kCC | 1, 64, 127);
  f.Render(512);
  // Unchanged at 30, although the polyphonic pressure message carried 127.
  EXPECT_NEAR(f.Voice(0).EndValue(iplug::kVoiceControlPressure), 30 / 127.0, 1e-6);
  EXPECT_FALSE(f.synth.GetVoiceAllocator().IsSustainPedalDown());
  // Just one control call, to the voice playing on that channel, and the allocator's pedal stays
  // up.
  ASSERT_EQ(f.CallsOf(VoiceCall::kControl), std::vector<int>{0});
  for (const VoiceCall& call : f.log.Calls())
  {
    if (call.mKind == VoiceCall::kControl)
    {
      // For a control call this field holds the controller number, here the sustain controller.
      EXPECT_EQ(call.mStart, 64);
    }
  }

  // Program changes: only on a master channel.
  f.log.Clear();
  f.SendAndRender(0xC0 | 1, 5, 0);
  EXPECT_TRUE(f.CallsOf(VoiceCall::kProgram).empty());
  f.SendAndRender(0xC0 | 0, 5, 0);
  EXPECT_FALSE(f.CallsOf(VoiceCall::kProgram).empty());
}

TEST(MidiSynth, ChannelSixteenIsAMemberWhenTheLowerZoneSpansIt)
{
  SynthFixture f;
  f.synth.SetMPEZones(0, 16);
  f.SendAndRender(kNoteOn | 15, 60, 100);
  f.SendAndRender(kBend | 15, 0x00, 0x60); // +0.5 x 4 semitones
  f.Render(512);
  // As a master with a range of 2 the channel would have given no more than 0.5 x 2/12, so 2.0
  // shows that the member range applied.
  EXPECT_NEAR(f.Voice(0).EndValue(iplug::kVoiceControlPitchBend), 2.0, 1e-6);
}

TEST(MidiSynth, UpperZoneNotesAreReleasedByTheirNoteOff)
{
  SynthFixture f;
  f.synth.SetMPEZones(15, 3); // upper zone: master 15, members 12..14
  f.SendAndRender(kNoteOn | 13, 64, 100);
  // Zone 1 is the upper zone.
  EXPECT_EQ(f.Voice(0).GetZone(), 1);
  f.SendAndRender(kBend | 15, 0x00, 0x60); // master of the upper zone: +0.5 x 2/12
  // The centred bend adds nothing of its own, but it is what makes the voice take up the master's
  // stored bend.
  f.SendAndRender(kBend | 13, 0x00, 0x40); // centre on the member
  f.Render(512);
  EXPECT_NEAR(f.Voice(0).EndValue(iplug::kVoiceControlPitchBend), 1.0 / 12, 1e-6);

  f.SendAndRender(kNoteOff | 13, 64, 0);
  EXPECT_EQ(f.Released(), std::vector<int>{0});
}

// A reset leaves nothing to glide: a bend ramp under way stands at its target in the next piece.
TEST(MidiSynth, ResetPutsEveryControlRampAtItsTarget)
{
  SynthFixture f;
  f.SendAndRender(kBend, 0x7F, 0x7F); // the 10 ms ramp has 480 - 32 samples to go
  const double target = 2.0 * 8191.0 / 8192.0;
  // Guards the test's premise: if the ramp had already arrived, the checks after the reset would
  // pass without showing anything.
  ASSERT_LT(f.Voice(0).EndValue(iplug::kVoiceControlPitchBend), target);
  f.synth.Reset();
  f.Render(32);
  const iplug::ControlRamp& bend = f.Voice(0).GetControl(iplug::kVoiceControlPitchBend);
  // Start and end both at the target make a flat ramp. The default range of 24 twelfths puts that
  // target at just under 2 semitones.
  EXPECT_NEAR(bend.mStartValue, target, 1e-9);
  EXPECT_NEAR(bend.mEndValue, target, 1e-9);
}

TEST(MidiSynth, ResetSilencesVoicesAndSizesTheQueue)
{
  SynthFixture f;
  f.SendAndRender(kNoteOn, 60, 100);
  f.synth.SetSampleRateAndBlockSize(44100.0, 600);
  // Changing the sample rate stops all 16 voices, including the 15 that were not playing.
  EXPECT_EQ(f.Released().size(), 16u) << "every voice is stopped";
  EXPECT_EQ(f.Voice(0).GetGain(), 0.0);
  EXPECT_EQ(f.synth.GetSampleTime(), 0);
  // 10 ms at 44100 Hz is 441 samples, so the ramp length follows the new rate.
  EXPECT_EQ(f.synth.GetVoiceAllocator().GetControlRampSamples(), 441);
  EXPECT_EQ(f.CallsOf(VoiceCall::kSampleRate).size(), 16u);
  for (const VoiceCall& call : f.log.Calls())
    if (call.mKind == VoiceCall::kSampleRate)
    {
      EXPECT_EQ(call.mValue, 44100.0);
    }

  // 600 messages need two granules of 512; more than that are dropped, never grown into.
  for (int i = 0; i < 1100; ++i)
    f.Send(kCC, 7, 0);
  // The block size of 600 is rounded up to 2 x 512 = 1024 places, so 76 of the 1100 messages are
  // lost.
  EXPECT_EQ(f.synth.QueuedMessages(), 1024);
  f.log.Clear();
  f.Render(32);
  // Outside MPE a plain controller goes to all 16 voices, so 1024 messages make 16384 calls. They
  // share offset 0 and therefore act in the same piece.
  EXPECT_EQ(f.CallsOf(VoiceCall::kControl).size(), 16u * 1024) << "a full event ring takes 1024";
}

} // namespace
