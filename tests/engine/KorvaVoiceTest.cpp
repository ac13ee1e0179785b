#include "AllocationCounter.h"
#include "VoiceRig.h"

#include "engine/midi/VoiceAllocator.h"

#include "engine/voice/EnvelopeGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr double kCarrierScale = 0.125;

double Peak(const std::vector<double>& x, size_t from, size_t to)
{
  double peak = 0.0;
  for (size_t i = from; i < to && i < x.size(); ++i)
    peak = std::max(peak, std::fabs(x[i]));
  return peak;
}

EnvelopeDesc ShortEnvelope()
{
  EnvelopeDesc desc;
  desc.mSustain = false;
  desc.mStages = {{0.0, 1.0, 1.0}, {1.0, 0.0, 5.0}};
  return desc;
}
} // namespace

// Note 69 on the default patch: a sine of 440 Hz at 0.125 x the default envelope on both channels, exact
// silence once the release has ended, and the voice reports free.
TEST(KorvaVoice, DefaultNoteFollowsTheDefaultEnvelopeAndEndsInSilence)
{
  VoiceRig rig(48000);
  KorvaVoice& voice = rig.Voice();
  EXPECT_FALSE(voice.IsBusy());
  voice.StartNote(69, 1.0);
  EXPECT_TRUE(voice.IsBusy());
  const int held = 4 * 48000;
  const std::vector<double> sound = rig.Render(held);
  EXPECT_NEAR(ZeroCrossingFrequency(sound, 48000), 440.0, 0.1);

  // Attack and most of the hold, sample by sample (the float phase drifts by a fraction of a sample later),
  // through the voice filter of the default patch.
  EnvelopeGenerator reference("reference");
  reference.Start(rig.Patch().mOperators[kOpA].mEnvelope, 1.0f);
  std::vector<double> dry(12000);
  for (int i = 0; i < 12000; ++i)
    dry[i] = kCarrierScale * reference.Tick() * std::sin(2.0 * std::numbers::pi * 440.0 * i / 48000.0);
  const std::vector<double> expected = FilteredLikeTheVoice(dry, rig.Patch(), 48000);
  for (int i = 0; i < 12000; ++i)
    ASSERT_NEAR(sound[i], expected[i], 1e-4) << "sample " << i;
  EXPECT_NEAR(Peak(sound, held - 4800, held), kCarrierScale * VoiceFilterGain(440.0, rig.Patch(), 48000),
              1e-3);

  // The release, from the phase the oscillator has reached.
  const double phase = voice.Oscillator(kOpA).Phase();
  const double increment = voice.Oscillator(kOpA).PhaseIncrement();
  for (int i = 12000; i < held; ++i)
    reference.Tick();
  voice.ReleaseNote();
  const double sustain = reference.Level();
  reference.StartRelease();
  const std::vector<double> tail = rig.Render(48000);
  // The dry release after 256 samples of the sustained sine, which bring the filter to its state.
  constexpr int kLeadIn = 256;
  std::vector<double> dryTail;
  for (int i = -kLeadIn; i < 0; ++i)
    dryTail.push_back(kCarrierScale * sustain *
                      std::sin(2.0 * std::numbers::pi * (phase + i * increment) / 8192.0));
  int releaseEnd = 0;
  for (int i = 0; i < 48000 && !reference.IsIdle(); ++i, ++releaseEnd)
    dryTail.push_back(kCarrierScale * reference.Tick() *
                      std::sin(2.0 * std::numbers::pi * (phase + i * increment) / 8192.0));
  const std::vector<double> expectedTail = FilteredLikeTheVoice(dryTail, rig.Patch(), 48000);
  for (int i = 0; i < releaseEnd; ++i)
    ASSERT_NEAR(tail[i], expectedTail[kLeadIn + i], 1e-4) << "release sample " << i;
  EXPECT_GT(releaseEnd, 100);
  EXPECT_LT(releaseEnd, 1000);
  // The filter's tail dies away within a few hundred samples, to exact silence.
  for (int i = releaseEnd + 512; i < 48000; ++i)
    ASSERT_EQ(tail[i], 0.0) << "after the release, sample " << i;
  EXPECT_FALSE(voice.IsBusy());
  EXPECT_FALSE(rig.ChannelsDiffer());
}

// Pitches and levels of one carrier (A, algorithm 1, FM amount 0) for transpose, bend, ratio, offset,
// velocity to frequency and velocity sense.
TEST(KorvaVoice, PitchAndLevelFollowKeyTransposeBendRatioOffsetAndVelocity)
{
  struct Case
  {
    const char* name;
    int key;
    int transpose;
    double bend;      // semitones from the allocator
    float bendFactor; // the engine's MPE factor
    float ratio;
    float offset;    // Hz
    float velToFreq; // parameter -100..100
    float velSense;  // parameter 0..100
    double velocity;
    double hz; // 0: silent
    double amplitude;
  };
  const double a = kCarrierScale;
  const Case cases[] = {
      {"key 69", 69, 0, 0, 1, 1, 0, 0, 0, 1.0, 440.0, a},
      {"key 57", 57, 0, 0, 1, 1, 0, 0, 0, 1.0, 220.0, a},
      {"transpose +12", 69, 12, 0, 1, 1, 0, 0, 0, 1.0, 880.0, a},
      {"transpose -24", 69, -24, 0, 1, 1, 0, 0, 0, 1.0, 110.0, a},
      {"bend +2", 69, 0, 2, 1, 1, 0, 0, 0, 1.0, 440.0 * std::pow(2.0, 2.0 / 12), a},
      {"bend -2 times MPE factor 6", 69, 0, -2, 6, 1, 0, 0, 0, 1.0, 220.0, a},
      {"ratio 2, offset 1 Hz", 69, 0, 0, 1, 2, 1, 0, 0, 1.0, 881.0, a},
      {"ratio 0.5", 69, 0, 0, 1, 0.5f, 0, 0, 0, 1.0, 220.0, a},
      {"ratio 1.5, offset 10 Hz", 57, 0, 0, 1, 1.5f, 10, 0, 0, 1.0, 340.0, a},
      {"velocity > frequency 100 at velocity 0.5", 69, 0, 0, 1, 1, 0, 100, 0, 0.5, 880.0, a},
      {"velocity > frequency -100 at velocity 1", 69, 0, 0, 1, 1, 0, -100, 0, 1.0, 110.0, a},
      {"velocity > frequency 50 at velocity 0.3 truncates 72.6", 69, 0, 0, 1, 1, 0, 50, 0, 0.3,
       440.0 * std::pow(2.0, 3.0 / 12), a},
      {"key 120 + 24 clamps at key 127", 120, 24, 0, 1, 1, 0, 100, 0, 1.0, 440.0 * std::pow(2.0, 58.0 / 12),
       a},
      {"velocity sense 0 at velocity 0.3", 69, 0, 0, 1, 1, 0, 0, 0, 0.3, 440.0, a},
      {"velocity sense 100 at velocity 0.5", 69, 0, 0, 1, 1, 0, 0, 100, 0.5, 440.0, a * std::pow(0.5, 0.8)},
      {"velocity sense 50 at velocity 0.2", 69, 0, 0, 1, 1, 0, 0, 50, 0.2, 440.0, a * std::pow(0.6, 0.8)},
      {"velocity sense 100 at velocity 0", 69, 0, 0, 1, 1, 0, 0, 100, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    VoiceRig rig(48000);
    PatchOperator& op = rig.Patch().mOperators[kOpA];
    rig.Patch().mTranspose = c.transpose;
    rig.State().mMPEBendFactor = c.bendFactor;
    op.mRatio = c.ratio;
    op.mOffset = c.offset;
    op.mVelToFreq = c.velToFreq * 0.24f;
    op.mVelSense = c.velSense * 0.01f;
    rig.Voice().StartNote(c.key, c.velocity);
    const std::vector<double> sound = rig.Render(3 * 48000, c.bend);
    const size_t settled = 48000; // past the attack
    const double filterGain = c.hz > 0.0 ? VoiceFilterGain(c.hz, rig.Patch(), 48000) : 1.0;
    EXPECT_NEAR(Peak(sound, settled, sound.size()), c.amplitude * filterGain, 1e-3 * kCarrierScale);
    if (c.hz > 0.0)
    {
      EXPECT_NEAR(ZeroCrossingFrequency(sound, 48000, settled), c.hz, 0.1);
    }
  }
}

// The octave table is chosen from the note frequency, before ratio and offset.
TEST(KorvaVoice, OctaveTableFollowsTheNoteFrequencyNotTheRatio)
{
  VoiceRig rig(48000);
  rig.Patch().mOperators[kOpA].mRatio = 2.0f;
  rig.Patch().mOperators[kOpA].mOffset = 1.0f;
  rig.Voice().StartNote(69, 1.0);
  rig.Render(VoiceRig::kBlock);
  EXPECT_EQ(rig.Voice().Oscillator(kOpA).OctaveIndex(), 4);
  EXPECT_FLOAT_EQ(rig.Voice().Oscillator(kOpA).NoteFrequency(), 440.0f);
  EXPECT_NEAR(rig.Voice().Oscillator(kOpA).PhaseIncrement(), 881.0 * 8192.0 / 48000.0, 1e-3);
}

// Drift moves every operator by drift x r, r drawn from the engine's generator at the trigger.
TEST(KorvaVoice, DriftShiftsEveryOperatorByTheSameRandomAmount)
{
  VoiceRig rig(48000);
  rig.Patch().mDrift = 100 * 0.005f;
  rig.State().mRandom.Seed(1234);
  RandomGenerator reference(1234);
  for (int note = 0; note < 3; ++note)
  {
    rig.Voice().StartNote(60, 1.0);
    const float expected = -9.0f + 0.5f * reference.NextBipolar();
    for (int k = 0; k < kNumOperators; ++k)
      EXPECT_FLOAT_EQ(rig.Voice().OperatorPitch(k), expected);
  }
}

// Without the engine's rows the levels come from the patch; the phase parameter shifts the table read.
TEST(KorvaVoice, MissingLevelRowsReadThePatchLevelAndPhaseShiftsTheCycle)
{
  VoiceRig plain(48000);
  plain.Voice().StartNote(69, 1.0);
  const std::vector<double> reference = plain.Render(48000);

  VoiceRig noRows(48000);
  noRows.UseRows(false);
  noRows.Patch().mOperators[kOpA].mLevel = 0.5f;
  noRows.Voice().StartNote(69, 1.0);
  const std::vector<double> half = noRows.Render(48000);

  VoiceRig shifted(48000);
  shifted.Patch().mOperators[kOpA].mPhase = 45 * -91.02222f; // half a cycle back
  shifted.Voice().StartNote(69, 1.0);
  const std::vector<double> inverted = shifted.Render(48000);
  for (size_t i = 0; i < reference.size(); ++i)
  {
    // The filter's saturating first stage is linear to about 1e-7 at these levels.
    ASSERT_NEAR(half[i], 0.5 * reference[i], 1e-7) << i;
    ASSERT_NEAR(inverted[i], -reference[i], 1e-4) << i;
  }
}

// A voice is busy while A's envelope or the envelope of another carrier runs; a running envelope of an
// operator that is not a carrier does not keep it busy.
TEST(KorvaVoice, BusyWhileAnyCarrierEnvelopeRuns)
{
  struct Case
  {
    int algorithm; // index 0..15
    int runningOperator;
    bool busy;
  };
  const Case cases[] = {
      {5, kOpB, true},   // "6": B is a carrier
      {0, kOpB, false},  // "1": B only modulates
      {4, kOpC, true},   // "5": C is a carrier
      {0, kOpC, false},  // "1": C is not
      {10, kOpD, true},  // "11": D is a carrier
      {14, kOpD, false}, // "15": D only modulates
      {15, kOpD, true},  // "16": all carry
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE("algorithm " + std::to_string(c.algorithm + 1) + ", operator " +
                 std::to_string(c.runningOperator));
    VoiceRig rig(48000);
    rig.Patch().SetAlgorithm(c.algorithm);
    ASSERT_TRUE(rig.Patch().SetEnvelope(kOpA, ShortEnvelope()));
    for (int k = kOpB; k < kNumOperators; ++k)
    {
      if (k != c.runningOperator)
      {
        ASSERT_TRUE(rig.Patch().SetEnvelope(k, ShortEnvelope()));
      }
    }
    rig.Voice().StartNote(60, 1.0);
    rig.Render(4800); // 100 ms: the short envelopes are over, the default one holds
    EXPECT_TRUE(rig.Voice().Envelope(kOpA).IsIdle());
    EXPECT_FALSE(rig.Voice().Envelope(c.runningOperator).IsIdle());
    EXPECT_EQ(rig.Voice().IsBusy(), c.busy);
  }
}

// Monophonic patch: every voice is triggered for each note, voice 0 first; the note sounds on voices 0, 1,
// ... 15, 0 in turn, the previous one releases, and only the newest restarts its oscillators.
TEST(KorvaVoice, MonophonicNotesMoveToTheNextVoiceInTurn)
{
  VoiceRig rig(48000, 16);
  rig.Patch().mMono = true;
  int previousVoice = -1;
  for (int note = 0; note < 17; ++note)
  {
    SCOPED_TRACE("note " + std::to_string(note));
    std::array<float, 16> phases{};
    for (int v = 0; v < 16; ++v)
      phases[v] = rig.Voice(v).Oscillator(kOpA).Phase();
    for (int v = 0; v < 16; ++v)
      rig.Voice(v).StartNote(60 + note, 1.0);
    const int expectedVoice = note % 16;
    EXPECT_EQ(rig.Patch().mMonoVoice, expectedVoice);
    EXPECT_EQ(rig.Patch().mMonoLastKey, note == 0 ? 0 : 60 + note - 1);
    for (int v = 0; v < 16; ++v)
    {
      const EnvelopeGenerator::EState state = rig.Voice(v).Envelope(kOpA).State();
      if (v == expectedVoice)
      {
        EXPECT_EQ(state, EnvelopeGenerator::EState::kRunning) << "voice " << v;
        EXPECT_EQ(rig.Voice(v).Oscillator(kOpA).Phase(), 0.0f);
      }
      else
      {
        EXPECT_EQ(state, v == previousVoice ? EnvelopeGenerator::EState::kReleasing
                                            : EnvelopeGenerator::EState::kIdle)
            << "voice " << v;
        EXPECT_EQ(rig.Voice(v).Oscillator(kOpA).Phase(), phases[v]) << "voice " << v;
      }
      EXPECT_FLOAT_EQ(rig.Voice(v).OperatorPitch(kOpA), float(60 + note - 69));
    }
    for (int v = 0; v < 16; ++v)
      rig.Render(4 * VoiceRig::kBlock, 0.0, v); // longer than the release
    previousVoice = expectedVoice;
  }
}

namespace
{
iplug::VoiceInputEvent NoteEvent(int action, int key, float value)
{
  iplug::VoiceInputEvent event;
  event.mAddress = {0, 0, uint8_t(key), 0};
  event.mAction = action;
  event.mValue = value;
  return event;
}

// Blocks of 128 in pieces of 32 through the allocator, as the MIDI front end runs it; returns channel 0.
std::vector<double> RenderThrough(VoiceRig& rig, iplug::VoiceAllocator& allocator, int64_t& sampleTime,
                                  int frames)
{
  std::vector<double> out;
  for (int done = 0; done < frames; done += VoiceRig::kBlock)
  {
    rig.PrepareBlock();
    for (int start = 0; start < VoiceRig::kBlock; start += VoiceRig::kPiece)
    {
      allocator.ProcessEvents(VoiceRig::kPiece, sampleTime);
      allocator.ProcessVoices(rig.Rows(), rig.Outputs(), 5, 2, start, VoiceRig::kPiece);
      sampleTime += VoiceRig::kPiece;
    }
    out.insert(out.end(), rig.Left().begin(), rig.Left().end());
  }
  return out;
}
} // namespace

// Through the allocator: the key and velocity of the note-on, the end value of the bend ramp times the
// engine's MPE factor, the voice gain, and the release of the note-off.
TEST(KorvaVoice, PlaysWhatTheAllocatorSends)
{
  VoiceRig rig(48000, 4);
  iplug::VoiceAllocator allocator;
  allocator.SetSampleRate(48000);
  allocator.UpdateRampLengths();
  for (int v = 0; v < 4; ++v)
    allocator.AddVoice(&rig.Voice(v), 0);
  rig.Patch().mOperators[kOpA].mVelSense = 1.0f;
  int64_t time = 0;

  allocator.AddEvent(NoteEvent(iplug::kNoteOnAction, 81, 0.5f));
  std::vector<double> sound = RenderThrough(rig, allocator, time, 48000);
  EXPECT_NEAR(ZeroCrossingFrequency(sound, 48000, 24000), 880.0, 0.1);
  EXPECT_NEAR(Peak(sound, 24000, sound.size()), kCarrierScale * std::pow(0.5, 0.8), 1e-3 * kCarrierScale);

  rig.State().mMPEBendFactor = 6.0f;
  allocator.AddEvent(NoteEvent(iplug::kPitchBendAction, 81, -2.0f)); // -2 x 6 = -12 semitones
  sound = RenderThrough(rig, allocator, time, 48000);
  EXPECT_NEAR(ZeroCrossingFrequency(sound, 48000, 4800), 440.0, 0.1);

  allocator.AddEvent(NoteEvent(iplug::kNoteOffAction, 81, 0.0f));
  sound = RenderThrough(rig, allocator, time, 4800);
  EXPECT_FALSE(rig.Voice(0).GetBusy());
  EXPECT_EQ(Peak(sound, 2400, sound.size()), 0.0);

  // After ClearVoices the gain is 0: a voice still releasing adds nothing once the filter's short tail
  // has died away.
  allocator.AddEvent(NoteEvent(iplug::kNoteOnAction, 69, 1.0f));
  RenderThrough(rig, allocator, time, 1280);
  allocator.ClearVoices();
  sound = RenderThrough(rig, allocator, time, 1280);
  EXPECT_EQ(Peak(sound, 640, sound.size()), 0.0);
}

// Ratio 32, offset 9999 Hz, feedback far beyond its range, FM amount 1 and bends to both extremes, at the
// lowest and highest rates: every sample finite and within the four carriers' full scale.
TEST(KorvaVoice, ExtremeSettingsStayFiniteAndBounded)
{
  for (int rate : {22050, 192000})
  {
    for (double bend : {-96.0, 96.0})
    {
      VoiceRig rig(rate);
      PatchModel& patch = rig.Patch();
      for (int k = 0; k < kNumOperators; ++k)
      {
        patch.mOperators[k].mRatio = 32.0f;
        patch.mOperators[k].mOffset = 9999.0f;
        patch.mOperators[k].mLevel = 1.0f;
        patch.mOperators[k].mVelToFreq = 24.0f;
        patch.mOperators[k].mWaveform = k * 4;
      }
      patch.mFeedback = 1e6;
      patch.mFMAmount = 1.0;
      patch.mTranspose = 24;
      for (int a = 0; a < 16; ++a)
      {
        SCOPED_TRACE("rate " + std::to_string(rate) + ", bend " + std::to_string(bend) + ", algorithm " +
                     std::to_string(a + 1));
        patch.SetAlgorithm(a);
        rig.Voice().StartNote(127, 1.0);
        const std::vector<double> sound = rig.Render(2048, bend);
        for (double y : sound)
        {
          ASSERT_TRUE(std::isfinite(y));
          ASSERT_LE(std::fabs(y), 4 * kCarrierScale + 1e-9);
        }
      }
    }
  }
}

// Notes, pieces, releases, monophonic hand-overs and algorithm changes allocate nothing.
TEST(KorvaVoice, RenderingAllocatesNothing)
{
  VoiceRig rig(48000, 16);
  PatchModel& patch = rig.Patch();
  for (int k = 0; k < kNumOperators; ++k)
    patch.mOperators[k].mLevel = 1.0f;
  patch.mFMAmount = 0.5;
  patch.mFeedback = 0.5;
  korva_test::ScopedAllocationCount allocations;
  for (int note = 0; note < 40; ++note)
  {
    patch.SetAlgorithm(note % 16);
    patch.mMono = note >= 20;
    for (int v = 0; v < 16; ++v)
      rig.Voice(v).StartNote(40 + note, 0.7);
    for (int v = 0; v < 16; ++v)
      rig.RenderBlock(note * 0.1, v);
    for (int v = 0; v < 16; ++v)
      rig.Voice(v).ReleaseNote();
    for (int v = 0; v < 16; ++v)
      rig.RenderBlock(0.0, v);
  }
  EXPECT_EQ(allocations.Count(), 0);
}
