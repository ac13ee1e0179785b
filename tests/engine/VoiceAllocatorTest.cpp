#include "FakeSynthVoice.h"

#include "engine/midi/VoiceAllocator.h"

#include <gtest/gtest.h>

#include <stdexcept>

using korva_test::FakeSynthVoice;
using korva_test::SynthFixture;
using korva_test::VoiceCall;

namespace
{
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kCC = 0xB0;

TEST(VoiceAllocator, ThrowsBeyond254Voices)
{
  iplug::VoiceAllocator allocator;
  korva_test::VoiceCallLog log(16);
  std::vector<std::unique_ptr<FakeSynthVoice>> voices;
  for (int i = 0; i < 255; ++i)
    voices.push_back(std::make_unique<FakeSynthVoice>(i, log));
  for (int i = 0; i < 254; ++i)
    allocator.AddVoice(voices[static_cast<size_t>(i)].get(), 0);
  try
  {
    allocator.AddVoice(voices.back().get(), 0);
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "VoiceAllocator: max voices exceeded!");
  }
  EXPECT_EQ(allocator.NVoices(), 254);
}

TEST(VoiceAllocator, NewNoteTakesFirstFreeVoiceAfterTheLastOneUsed)
{
  SynthFixture f;
  for (uint8_t key = 60; key < 64; ++key)
    f.SendAndRender(kNoteOn, key, 100);
  f.SendAndRender(kNoteOff, 60, 0); // voice 0 is free again
  f.SendAndRender(kNoteOn, 70, 100);
  EXPECT_EQ(f.Triggered(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(f.Voice(4).GetKey(), 70);
  EXPECT_EQ(f.Voice(0).GetKey(), 255);
}

struct StealCase
{
  const char* name;
  std::vector<int> notesPerBlock; // notes sent together in each successive block of 32 samples
  std::vector<int> expectedVoices;
};

class VoiceStealing : public testing::TestWithParam<StealCase>
{
};

TEST_P(VoiceStealing, TakesTheVoiceTriggeredLongestAgo)
{
  SynthFixture f;
  uint8_t key = 30;
  for (int count : GetParam().notesPerBlock)
  {
    for (int i = 0; i < count; ++i)
      f.Send(kNoteOn, key++, 100);
    f.Render(32);
  }
  EXPECT_EQ(f.Triggered(), GetParam().expectedVoices);
  EXPECT_TRUE(f.Released().empty()) << "a stolen voice is retriggered without a release";
}

INSTANTIATE_TEST_SUITE_P(Cases, VoiceStealing,
                         testing::Values(
                             // 17 notes, each in a later piece: the 17th takes the first note's voice.
                             StealCase{"SeventeenthTakesFirst",
                                       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}},
                             // Every voice triggered in the current piece: none is older, so voice 0; in the
                             // next piece all sixteen tie on that time, and the lowest index wins again.
                             StealCase{"NoneOlderGivesVoiceZero",
                                       {17, 1},
                                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0}},
                             // Voices 0..7 share the oldest time: the lowest index first, then the next.
                             StealCase{"TiesGoToLowestIndex",
                                       {8, 8, 1, 1},
                                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1}}),
                         [](const testing::TestParamInfo<StealCase>& info) { return info.param.name; });

TEST(VoiceAllocator, SustainPedalHoldsReleasedNotesUntilItGoesUp)
{
  SynthFixture f;
  f.SendAndRender(kCC, 64, 127);
  f.SendAndRender(kNoteOn, 60, 100);
  f.SendAndRender(kNoteOn, 62, 100);
  f.SendAndRender(kNoteOff, 60, 0);
  f.SendAndRender(kNoteOff, 62, 0);
  EXPECT_TRUE(f.Released().empty());
  EXPECT_TRUE(f.synth.GetVoiceAllocator().IsSustainPedalDown());

  f.SendAndRender(kCC, 64, 0);
  EXPECT_EQ(f.Released(), (std::vector<int>{0, 1}));
  EXPECT_FALSE(f.synth.GetVoiceAllocator().IsSustainPedalDown());
}

TEST(VoiceAllocator, PedalUpKeepsAKeyThatIsDownAgain)
{
  SynthFixture f;
  f.SendAndRender(kCC, 64, 127);
  f.SendAndRender(kNoteOn, 60, 100);
  f.SendAndRender(kNoteOff, 60, 0);
  f.SendAndRender(kNoteOn, 60, 100); // down again while sustained
  f.SendAndRender(kCC, 64, 0);
  EXPECT_TRUE(f.Released().empty());

  f.SendAndRender(kNoteOff, 60, 0); // pedal up now: the note off stops every voice with the key
  EXPECT_EQ(f.Released(), (std::vector<int>{0, 1}));
}

TEST(VoiceAllocator, AllNotesOffStopsEveryVoiceAndForgetsKeys)
{
  SynthFixture f;
  f.SendAndRender(kCC, 64, 127);
  f.SendAndRender(kNoteOn, 60, 100);
  f.SendAndRender(kNoteOn, 64, 100);
  f.log.Clear();
  f.Send(kCC, 123, 0, 17);
  f.Render(32);
  EXPECT_EQ(f.Released().size(), 16u) << "every voice is stopped";
  EXPECT_FALSE(f.synth.GetVoiceAllocator().IsSustainPedalDown());
  EXPECT_EQ(f.Voice(0).GetControl(iplug::kVoiceControlGate).mTransitionStart, 0) << "at offset 0";
  EXPECT_EQ(f.Voice(0).EndValue(iplug::kVoiceControlGate), 0.0);

  // Forgotten keys: a later pedal cycle releases nothing more.
  f.log.Clear();
  f.SendAndRender(kCC, 64, 0);
  EXPECT_TRUE(f.Released().empty());
}

TEST(VoiceAllocator, MonophonicModeStartsEveryVoiceOfTheZone)
{
  SynthFixture f;
  f.synth.GetVoiceAllocator().SetMode(iplug::VoiceAllocator::kMonophonic);
  f.SendAndRender(kNoteOn, 60, 100);
  EXPECT_EQ(f.Triggered().size(), 16u);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(f.Voice(i).GetKey(), 60);

  f.SendAndRender(kNoteOn, 64, 50);
  f.log.Clear();
  f.SendAndRender(kNoteOff, 64, 0);
  // Back to the held key, with the lowest velocity pressed since no key was held.
  EXPECT_EQ(f.Triggered().size(), 16u);
  for (int i = 0; i < 16; ++i)
  {
    EXPECT_EQ(f.Voice(i).GetKey(), 60);
    EXPECT_FLOAT_EQ(float(f.Voice(i).mLastLevel), 50 / 127.0f);
  }
  EXPECT_DOUBLE_EQ(f.Voice(5).EndValue(iplug::kVoiceControlPitch), (60 - 69) / 12.0f);

  f.log.Clear();
  f.SendAndRender(kNoteOff, 60, 0);
  EXPECT_EQ(f.Released().size(), 16u);
}

TEST(VoiceAllocator, MonophonicPedalRetriggersTheLastSustainedKey)
{
  SynthFixture f;
  f.synth.GetVoiceAllocator().SetMode(iplug::VoiceAllocator::kMonophonic);
  f.SendAndRender(kNoteOn, 60, 100);
  f.SendAndRender(kNoteOn, 64, 100);
  f.SendAndRender(kCC, 64, 127);
  f.log.Clear();
  f.SendAndRender(kNoteOff, 64, 0); // 60 still held: back to 60, which becomes the sustained key
  EXPECT_EQ(f.Voice(0).GetKey(), 60);
  f.SendAndRender(kNoteOff, 60, 0); // nothing held, pedal down: 60 keeps sounding
  EXPECT_TRUE(f.Released().empty());
  EXPECT_EQ(f.Voice(0).GetKey(), 60);
}

TEST(VoiceAllocator, ControlRampsStartAtThePieceAndRunTenMilliseconds)
{
  SynthFixture f; // range 24 twelfths = 2 semitones
  f.SendAndRender(kNoteOn, 60, 100);
  ASSERT_EQ(f.synth.GetVoiceAllocator().GetControlRampSamples(), 480);

  f.Send(0xE0, 0x7F, 0x7F, 20); // full bend up at offset 20
  f.Render(32);
  const double target = 2.0f * 8191.0f / 8192.0f;
  const iplug::ControlRamp& bend = f.Voice(0).GetControl(iplug::kVoiceControlPitchBend);
  EXPECT_NEAR(bend.mEndValue, target * 32 / 480, 1e-6) << "the ramp starts at the piece, not at 20";
  EXPECT_EQ(bend.mTransitionStart, 0);
  f.Render(480 - 32);
  EXPECT_DOUBLE_EQ(bend.mEndValue, target);
  // Arrived, it stands: the ramp's start catches up with its end and stays there.
  f.Render(64);
  EXPECT_DOUBLE_EQ(bend.mStartValue, target);
  EXPECT_DOUBLE_EQ(bend.mEndValue, target);
}

// Idle voices cost nothing per piece: only a voice triggered is asked whether it sounds, until it is
// found silent.
TEST(VoiceAllocator, AsksOnlyTriggeredVoicesWhetherTheySound)
{
  SynthFixture f;
  f.SendAndRender(kNoteOn, 60, 100);
  for (int v = 0; v < SynthFixture::kVoices; ++v)
    f.Voice(v).mBusyQueries = 0;
  f.Render(256);
  EXPECT_GT(f.Voice(0).mBusyQueries, 0);
  for (int v = 1; v < SynthFixture::kVoices; ++v)
    EXPECT_EQ(f.Voice(v).mBusyQueries, 0) << v;
  f.SendAndRender(kNoteOff, 60, 0);
  f.Voice(0).mBusyQueries = 0;
  f.Render(256);
  EXPECT_EQ(f.Voice(0).mBusyQueries, 0);
  f.SendAndRender(kNoteOn, 62, 100); // voice 1, in rotation
  EXPECT_EQ(f.Triggered(), (std::vector<int>{0, 1}));
  f.Voice(1).mBusyQueries = 0;
  f.Render(64);
  EXPECT_GT(f.Voice(1).mBusyQueries, 0);
}

} // namespace
