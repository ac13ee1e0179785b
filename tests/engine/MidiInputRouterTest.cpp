/*
 * Hands single MIDI messages to the router and checks where they go: into the synth's queue, back
 * out through IOutput, or into values the router keeps itself. A table covers the queue and echo
 * decisions by status byte and MPE setting. The bend test goes further and renders a voice,
 * because the final bend is the product of the voice's control value and the router's factor.
 */
#include "FakeSynthVoice.h"

#include "engine/midi/MidiInputRouter.h"

#include <gtest/gtest.h>

#include <vector>

using iplug::IMidiMsg;
using korva_test::SynthFixture;

namespace
{
// Records what the router hands to the plug-in.
class RecordingOutput : public MidiInputRouter::IOutput
{
public:
  void EchoMidiMsg(const IMidiMsg& msg) override { echoed.push_back(msg); }
  void OnResonanceController(int value) override { resonance.push_back(value); }

  std::vector<IMidiMsg> echoed;
  std::vector<int> resonance;
};

// One message with the MPE setting and the two outcomes expected for it; the name becomes the
// test's suffix.
struct RouteCase
{
  const char* name;
  uint8_t status, data1, data2;
  bool mpe; // the "MPE" parameter
  bool queued;
  bool echoed;
};

class MidiEcho : public testing::TestWithParam<RouteCase>
{
};

TEST_P(MidiEcho, QueuesAndEchoesByStatus)
{
  const RouteCase& c = GetParam();
  SynthFixture f;
  RecordingOutput out;
  MidiInputRouter router(f.synth, &out);
  // The offset 3 is not zero so that the check below can tell a kept offset from a default one.
  router.ProcessMidiMsg(IMidiMsg(3, c.status, c.data1, c.data2), c.mpe);
  EXPECT_EQ(f.synth.QueuedMessages(), c.queued ? 1 : 0);
  // Has to be an ASSERT, since the lines below index the first echoed message.
  ASSERT_EQ(out.echoed.size(), c.echoed ? 1u : 0u);
  if (c.echoed)
  {
    EXPECT_EQ(out.echoed[0].mStatus, c.status);
    EXPECT_EQ(out.echoed[0].mData1, c.data1);
    EXPECT_EQ(out.echoed[0].mOffset, 3);
  }
}

// Pressure of both kinds and controller 74 are dropped unless MPE is on. Queue and echo agree in
// all rows but the last: with MPE on, a bend on a channel other than the first is queued without
// being echoed.
INSTANTIATE_TEST_SUITE_P(Table, MidiEcho,
                         testing::Values(RouteCase{"NoteOn", 0x91, 60, 100, false, true, true},
                                         RouteCase{"NoteOff", 0x81, 60, 0, false, true, true},
                                         RouteCase{"ProgramChange", 0xC0, 3, 0, false, true, true},
                                         RouteCase{"DataByte", 0x40, 1, 2, false, false, false},
                                         RouteCase{"SysExStart", 0xF0, 0x43, 0, false, false, false},
                                         RouteCase{"Clock", 0xF8, 0, 0, true, false, false},
                                         RouteCase{"ChannelPressureMpeOff", 0xD0, 64, 0, false, false, false},
                                         RouteCase{"ChannelPressureMpeOn", 0xD0, 64, 0, true, true, true},
                                         RouteCase{"PolyPressureMpeOff", 0xA0, 60, 64, false, false, false},
                                         RouteCase{"PolyPressureMpeOn", 0xA0, 60, 64, true, true, true},
                                         RouteCase{"TimbreMpeOff", 0xB0, 74, 64, false, false, false},
                                         RouteCase{"TimbreMpeOn", 0xB1, 74, 64, true, true, true},
                                         RouteCase{"ModWheel", 0xB0, 1, 64, false, true, true},
                                         RouteCase{"Resonance", 0xB0, 71, 64, false, true, true},
                                         RouteCase{"OtherController", 0xB2, 7, 64, true, true, true},
                                         RouteCase{"BendFirstChannelMpeOff", 0xE0, 0, 64, false, true, true},
                                         RouteCase{"BendOtherChannelMpeOff", 0xE1, 0, 64, false, true, true},
                                         RouteCase{"BendFirstChannelMpeOn", 0xE0, 0, 64, true, true, true},
                                         RouteCase{"BendOtherChannelMpeOn", 0xE1, 0, 64, true, true, false}),
                         [](const testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

TEST(MidiInputRouter, KeepsTheEngineWideMidiValues)
{
  SynthFixture f;
  RecordingOutput out;
  MidiInputRouter router(f.synth, &out);
  router.ProcessMidiMsg(IMidiMsg(0, 0xB0, 1, 127), false);
  EXPECT_FLOAT_EQ(router.GetModWheel(), 1.0f);
  router.ProcessMidiMsg(IMidiMsg(0, 0xD0, 64, 0), false); // not queued, but still read
  // The factor is 1/127, so 64 reads as about 0.504.
  EXPECT_FLOAT_EQ(router.GetPressure(), 64 * 0.007874015748031f);
  router.ProcessMidiMsg(IMidiMsg(0, 0xA0, 60, 10), true); // polyphonic pressure leaves it
  EXPECT_FLOAT_EQ(router.GetPressure(), 64 * 0.007874015748031f);
  router.ProcessMidiMsg(IMidiMsg(0, 0xB0, 71, 100), false);
  // Comparing the whole vector also shows that the earlier messages, controller 1 among them, did
  // not call the resonance handler.
  EXPECT_EQ(out.resonance, std::vector<int>{100});
}

// Full bend up on member channel 2 right after "MPE" is switched on, then after RPN 0 data entries.
TEST(MidiInputRouter, MPEBendFactorFollowsRPNZero)
{
  SynthFixture f;
  RecordingOutput out;
  MidiInputRouter router(f.synth, &out);
  // MPE is switched on in both places: the zones in the synth, the bend factor in the router.
  f.synth.SetMPEZones(0, 16);
  router.SetMPE(true);
  // Goes straight into the synth's queue and waits there until the first render inside
  // bendInSemitones.
  f.synth.AddMidiMsgToQueue(IMidiMsg(0, 0x91, 60, 100));

  // Sends a full upward bend on the note's channel and renders 512 samples, long enough for a 10
  // ms ramp of 480 samples to arrive, before reading the voice.
  auto bendInSemitones = [&]()
  {
    router.ProcessMidiMsg(IMidiMsg(0, 0xE1, 0x7F, 0x7F), true);
    f.Render(512);
    return f.Voice(0).EndValue(iplug::kVoiceControlPitchBend) * router.GetMPEBendFactor();
  };
  // Selects RPN 0 afresh on each call, because the router forgets the selection once a data entry
  // has used it.
  auto dataEntry = [&](uint8_t value)
  {
    for (auto [cc, v] : {std::pair<uint8_t, uint8_t>{101, 0}, {100, 0}, {6, value}})
      router.ProcessMidiMsg(IMidiMsg(0, 0xB1, cc, v), true);
  };

  // The largest 14-bit bend is 16383; less the centre 8192 that is 8191 of 8192 steps.
  const double full = 8191.0 / 8192.0;
  // The default member range of 48 twelfths gives 4 semitones, so the factor must be 6 here to
  // reach 24.
  EXPECT_NEAR(bendInSemitones(), 24 * full, 1e-4);
  dataEntry(48);
  // The factor is 576 divided by the data value: 576 / 48 = 12. The voice itself still bends by 48
  // / 12 = 4 semitones, and 4 x 12 = 48.
  EXPECT_FLOAT_EQ(router.GetMPEBendFactor(), 12.0f);
  // 127 means no parameter is selected any more, which is why the lone data entry further down has
  // no effect.
  EXPECT_EQ(router.GetRPNMsb(), 127);
  EXPECT_NEAR(bendInSemitones(), 48 * full, 1e-4);
  dataEntry(24);
  EXPECT_FLOAT_EQ(router.GetMPEBendFactor(), 24.0f);
  // The range falls to 24 / 12 = 2 semitones while the factor doubles to 24, so the product stays
  // at 48.
  EXPECT_NEAR(bendInSemitones(), 48 * full, 1e-4);

  // Data entry without a fresh RPN 0 leaves the factor; 0 counts as 1.
  router.ProcessMidiMsg(IMidiMsg(0, 0xB1, 6, 12), true);
  // Had the value 12 been accepted, the factor would now be 576 / 12 = 48.
  EXPECT_FLOAT_EQ(router.GetMPEBendFactor(), 24.0f);
  dataEntry(0);
  EXPECT_FLOAT_EQ(router.GetMPEBendFactor(), 576.0f);

  router.SetMPE(false);
  EXPECT_FLOAT_EQ(router.GetMPEBendFactor(), 1.0f);
}

} // namespace
