#include "AllocationCounter.h"
#include "EngineRig.h"
#include "VoiceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// The frequency of the strongest line near hz: a coarse scan, then a fine one around its best.
double SpectralPeak(const std::vector<double>& x, int rate, double around, size_t from, size_t length)
{
  double best = around;
  double bestAmplitude = -1.0;
  for (double step : {0.05, 0.001})
  {
    const double centre = best;
    for (double f = centre - 100 * step; f <= centre + 100 * step; f += step)
    {
      const double amplitude = LineAmplitude(x, rate, f, from, length);
      if (amplitude > bestAmplitude)
      {
        bestAmplitude = amplitude;
        best = f;
      }
    }
  }
  return best;
}

bool AnyVoiceBusy(KorvaDSP<double>& dsp)
{
  for (int v = 0; v < dsp.NVoices(); ++v)
    if (dsp.GetVoice(v).GetBusy()) return true;
  return false;
}

void ExpectNote69At440(EngineRig& rig, int rate)
{
  rig.NoteOn(69);
  const std::vector<double> sound = rig.Render(rate + rate / 4);
  EXPECT_NEAR(SpectralPeak(sound, rate, 440.0, rate / 8, rate), 440.0, 0.1) << rate;
  rig.NoteOff(69);
  rig.Render(rate / 4);
}
} // namespace

// The default patch through the whole engine: note 69 peaks at 440 Hz on both channels, and the output
// is exactly silent once the release has ended.
TEST(KorvaDSPRender, Note69SoundsAt440HzOnBothChannelsAndEndsInSilence)
{
  EngineRig rig(48000.0, 256);
  rig.NoteOn(69);
  const std::vector<double> sound = rig.Render(48000 + 12000);
  EXPECT_NEAR(SpectralPeak(sound, 48000, 440.0, 6000, 48000), 440.0, 0.1);
  EXPECT_GT(*std::max_element(sound.begin(), sound.end()), 0.1);
  EXPECT_FALSE(rig.ChannelsDiffer());

  rig.NoteOff(69);
  rig.Render(4800);
  EXPECT_FALSE(AnyVoiceBusy(rig.Dsp()));
  const std::vector<double> after = rig.Render(2560);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](double v) { return v == 0.0; }));
}

// A voice whose carrier has ended is silent and left alone, but while a modulator's envelope still runs
// an algorithm that makes that operator a carrier brings it back, as it always did.
TEST(KorvaDSPRender, AVoiceSilentOnlyByItsAlgorithmSoundsAgainWhenTheAlgorithmChanges)
{
  EngineRig rig(48000.0, 256);
  KorvaDSP<double>& dsp = rig.Dsp();
  const auto envelope = [](int releaseSamples)
  {
    EnvelopeStages stages;
    stages.ResetStages(3);
    stages.Stage(0).SetLevels(0.0f, 1.0f);
    stages.Stage(0).SetLength(100, stages.mSampleRate);
    stages.Stage(1).SetLevels(1.0f, 1.0f);
    stages.Stage(1).SetLength(100, stages.mSampleRate);
    stages.Stage(2).SetLevels(1.0f, 0.0f);
    stages.Stage(2).SetLength(releaseSamples, stages.mSampleRate);
    stages.mSustain = true;
    stages.mSustainIndex = 1;
    return stages;
  };
  dsp.ApplyEnvelope(kOpA, envelope(200));
  dsp.ApplyEnvelope(kOpB, envelope(48000 * 4));
  dsp.SetParam(kParamsPerOperator + kParamOpALevel, 90.0); // B
  dsp.SetParam(kParamAlgorithm, 0.0);                      // A alone is a carrier
  rig.NoteOn(69);
  rig.Render(4800);
  rig.NoteOff(69);
  rig.Render(4800);
  EXPECT_FALSE(AnyVoiceBusy(dsp));
  const std::vector<double> silent = rig.Render(2560);
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](double v) { return v == 0.0; }));

  dsp.SetParam(kParamAlgorithm, 6.0); // A, B and C are carriers
  EXPECT_TRUE(AnyVoiceBusy(dsp));
  // With no voice busy the engine sleeps until the next message.
  dsp.GetMidiInput().ProcessMidiMsg(iplug::IMidiMsg(0, 0xB0, 1, 0), false);
  const std::vector<double> again = rig.Render(2560);
  EXPECT_GT(*std::max_element(again.begin(), again.end()), 0.01);
}

// A reset at a new rate: a note right after still sounds at its pitch, and the LFO delay keeps its
// milliseconds. The same rate with another block size keeps the wavetable set.
TEST(KorvaDSPRender, ResetAtANewRateKeepsPitchAndLfoDelayTime)
{
  EngineRig rig(48000.0, 256);
  rig.Dsp().SetParam(kParamLfo1Delay, 100.0);
  EXPECT_EQ(rig.Patch().mLfo[0].mDelaySamples, 4800);
  rig.Dsp().SetParam(kParamLfo1Sync, 0.0);
  rig.Dsp().SetParam(kParamLfo1Rate, 2.0);

  for (int rate : {96000, 44100})
  {
    rig.Reset(rate, 512);
    EXPECT_EQ(rig.Dsp().GetWavetables()->SampleRate(), rate);
    EXPECT_EQ(rig.Patch().mSampleRate, float(rate));
    EXPECT_EQ(rig.Patch().mLfo[0].mDelaySamples, rate / 10);
    EXPECT_FLOAT_EQ(rig.Dsp().GetLfoTableStep(), 1024.0f / float(rate));
    EXPECT_DOUBLE_EQ(rig.Patch().mLfo[0].mRateHz, 2.0);
    ExpectNote69At440(rig, rate);
  }

  const WavetableSet* tables = rig.Dsp().GetWavetables();
  rig.NoteOn(60);
  rig.Render(1024);
  ASSERT_TRUE(AnyVoiceBusy(rig.Dsp()));
  rig.Reset(44100, 128);
  EXPECT_EQ(rig.Dsp().GetWavetables(), tables);
  const std::vector<double> after = rig.Render(1024);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](double v) { return v == 0.0; }));
}

TEST(KorvaDSPRender, ZeroFrameBlockChangesNothing)
{
  EngineRig rig;
  rig.Dsp().PostParamChange(kParamTranspose, 5.0);
  const int queued = rig.Dsp().GetMidiSynth().QueuedMessages();
  rig.NoteOn(60);
  rig.Outputs()[0][0] = 0.5;
  rig.Dsp().ProcessBlock(rig.Outputs(), 2, 0);
  EXPECT_EQ(rig.Patch().mTranspose, 0);
  EXPECT_EQ(rig.Outputs()[0][0], 0.5);
  EXPECT_EQ(rig.Dsp().GetMidiSynth().QueuedMessages(), queued + 1);
  EXPECT_EQ(rig.Dsp().GetMidiSynth().GetSampleTime(), 0);
  rig.RenderBlock();
  EXPECT_EQ(rig.Patch().mTranspose, 5);
}

// Main-thread changes are applied at once while the engine is not active, and queued until the next
// block while it is.
TEST(KorvaDSPRender, PostedChangesWaitForTheNextBlockOnlyWhileActive)
{
  PatchModel patch;
  KorvaDSP<double> dsp(16, &patch);
  dsp.PostParamChange(kParamTranspose, 3.0);
  EXPECT_EQ(patch.mTranspose, 3);

  dsp.Reset(48000.0, 64);
  std::vector<double> left(64), right(64);
  double* outputs[2] = {left.data(), right.data()};
  EnvelopeStages envelope;
  envelope.ResetStages(4);
  envelope.Stage(0).SetTime(10.0, 44100.0);
  dsp.BeginChangeBatch();
  dsp.PostParamChange(kParamTranspose, 7.0);
  dsp.PostEnvelope(kOpC, envelope);
  dsp.EndChangeBatch();
  dsp.SetTempo(90.0);
  EXPECT_EQ(patch.mTranspose, 3);
  EXPECT_EQ(dsp.GetTempo(), 120.0);
  dsp.ProcessBlock(outputs, 2, 64);
  EXPECT_EQ(patch.mTranspose, 7);
  EXPECT_EQ(dsp.GetTempo(), 90.0);
  ASSERT_EQ(patch.mOperators[kOpC].mEnvelope.StageCount(), 4);
  EXPECT_EQ(patch.mOperators[kOpC].mEnvelope.Stage(0).mLength, 480); // 10 ms at the engine's rate

  dsp.Deactivate();
  dsp.PostParamChange(kParamTranspose, -2.0);
  EXPECT_EQ(patch.mTranspose, -2);
}

// A preset posted as a batch from the main thread while the audio thread renders: after every block
// either all of a batch's values are in force or none.
TEST(KorvaDSPRender, BatchesFromAnotherThreadApplyWholeBetweenBlocks)
{
  EngineRig rig(48000.0, 64);
  KorvaDSP<double>& dsp = rig.Dsp();
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::atomic<bool> tempoArrived{false};
  std::thread audio(
      [&]
      {
        while (!stop.load())
        {
          rig.RenderBlock();
          const PatchModel& patch = rig.Patch();
          if (patch.mTranspose != int(patch.mFeedback * 100.0 + 0.5) ||
              patch.mAlgorithm != patch.mTranspose % 16)
            torn.fetch_add(1);
          if (dsp.GetTempo() == 77.0) tempoArrived.store(true);
        }
      });

  for (int n = 0; n < 3000; ++n)
  {
    dsp.BeginChangeBatch();
    dsp.PostParamChange(kParamTranspose, n % 24);
    dsp.PostParamChange(kParamAlgorithm, (n % 24) % 16);
    dsp.PostParamChange(kParamFeedback, n % 24);
    dsp.EndChangeBatch();
    if (n % 64 == 0) std::this_thread::yield();
  }
  // Silent blocks cost next to nothing: a bound in blocks can run out before a loaded machine gets
  // round to handing over what is parked, so the wait is bounded in time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!tempoArrived.load())
  {
    dsp.SetTempo(77.0); // also hands over anything parked
    std::this_thread::yield();
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(rig.Patch().mTranspose, 2999 % 24);
}

// The audio thread allocates nothing: notes, MIDI bursts, every parameter row and queued commands.
TEST(KorvaDSPRender, BlockProcessingAllocatesNothing)
{
  EngineRig rig(48000.0, 256);
  KorvaDSP<double>& dsp = rig.Dsp();
  for (int i = 0; i < 4; ++i)
    dsp.SetParam(kParamOpALevel + 8 * i, 80.0);
  dsp.SetParam(kParamFmAmount, 100.0);
  EnvelopeStages envelope;
  envelope.ResetStages(6);
  dsp.BeginChangeBatch();
  for (int i = 0; i < kNumParams; ++i)
    dsp.PostParamChange(i, rig.Default(i));
  dsp.PostEnvelope(4, envelope);
  dsp.EndChangeBatch();
  dsp.SetTempo(133.0);
  rig.RenderBlock(); // first touch of everything lazily built

  korva_test::ScopedAllocationCount count;
  for (int key = 40; key < 60; ++key)
    rig.NoteOn(key, 100, key % 200);
  rig.RenderBlock();
  for (int i = 0; i < 1000; ++i)
  {
    iplug::IMidiMsg msg;
    if (i % 3 == 0)
      msg.MakePitchWheelMsg((i % 100) / 100.0, 0, i % 256);
    else if (i % 3 == 1)
      msg.MakeControlChangeMsg(iplug::IMidiMsg::kModWheel, (i % 128) / 127.0, 0, i % 256);
    else
      msg.MakeNoteOnMsg(30 + i % 60, 1 + i % 126, i % 256);
    dsp.GetMidiInput().ProcessMidiMsg(msg, false);
  }
  rig.RenderBlock();
  for (int i = 0; i < kNumParams; ++i)
    dsp.SetParam(i, i == kParamGain ? 0.0 : 1.0);
  dsp.SetParam(kParamMpe, 1.0);
  dsp.SetParam(kParamMpe, 0.0);
  for (int b = 0; b < 20; ++b)
    rig.RenderBlock();
  EXPECT_EQ(count.Count(), 0);
}

// "Gain" and "Operator A Level" changed during a held note glide sample by sample through the smoother
// rows: the output follows target + (old - target) x a^(n + 1), with no jump.
TEST(KorvaDSPRender, GainAndLevelChangesGlideThroughTheSmoother)
{
  struct Case
  {
    int param;
    double value;
    double target; // linear
  };
  const Case cases[] = {{kParamGain, -70.0, std::pow(10.0, -3.5)},
                        {kParamOpALevel, 50.0, double(std::pow(10.0f, -1.875f))}};
  for (const Case& c : cases)
  {
    EngineRig reference(48000.0, 256), changed(48000.0, 256);
    for (EngineRig* rig : {&reference, &changed})
    {
      rig->NoteOn(69);
      rig->Render(9600); // well into the sustain, the smoother settled
    }
    changed.Dsp().SetParam(c.param, c.value);
    const std::vector<double> a = reference.Render(256);
    const std::vector<double> b = changed.Render(256);
    int compared = 0;
    double decay = 1.0;
    for (int i = 0; i < 256; ++i)
    {
      decay *= LogParamSmooth<double, 5>::kA;
      if (std::fabs(a[i]) < 1e-3) continue;
      const double expected = c.target + (1.0 - c.target) * decay;
      // An operator level passes the voice filter, whose memory of a sample or two smears the ramp a
      // little; the output gain comes after it.
      const double tolerance = c.param == kParamGain ? 1e-6 : 1e-2;
      ASSERT_NEAR(b[i] / a[i], expected, tolerance) << "param " << c.param << " sample " << i;
      ++compared;
    }
    EXPECT_GT(compared, 200);
  }
}

// A settled smoother leaves its rows alone: the output gain still follows every change, through
// the glide and after it settles again, and after a reset to another block size.
TEST(KorvaDSPRender, SettledGainStillFollowsChangesAndResets)
{
  EngineRig steady, changed;
  for (EngineRig* rig : {&steady, &changed})
    rig->NoteOn(69);
  const std::vector<double> before = steady.Render(48000);
  ASSERT_EQ(before, changed.Render(48000));

  changed.Dsp().SetParam(kParamGain, -6.0);
  const std::vector<double> a = steady.Render(24000), b = changed.Render(24000);
  const double ratio = std::pow(10.0, -6.0 / 20.0);
  double peak = 0.0;
  for (size_t i = 12000; i < a.size(); ++i) // the glide is long over
  {
    peak = std::max(peak, std::fabs(a[i]));
    ASSERT_NEAR(b[i], a[i] * ratio, 1e-12) << i;
  }
  ASSERT_GT(peak, 0.1);

  for (EngineRig* rig : {&steady, &changed})
  {
    rig->Reset(48000.0, 100);
    rig->NoteOn(69);
  }
  const std::vector<double> c = steady.Render(12000), d = changed.Render(12000);
  peak = 0.0;
  for (size_t i = 0; i < c.size(); ++i)
  {
    peak = std::max(peak, std::fabs(c[i]));
    ASSERT_NEAR(d[i], c[i] * ratio, 1e-12) << i;
  }
  EXPECT_GT(peak, 0.1);
}
