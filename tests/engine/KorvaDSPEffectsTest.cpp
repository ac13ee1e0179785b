#include "AllocationCounter.h"
#include "EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kDivision1_8 = 6; // "1/8" of the delay divisions
constexpr int kDivision1_4 = 9; // "1/4"

// Every effect on and hard: both chorus stages, distortion, full delay feedback with ping-pong,
// the reverb at full reflection, the DAC emulation.
void EverythingOn(KorvaDSP<double>& dsp)
{
  const std::pair<int, double> settings[] = {
      {kParamChorusStage1, 1},
      {kParamChorusStage2, 1},
      {kParamChorusDepth, 100},
      {kParamChorusMix, 100},
      {kParamDistortionGain, 24},
      {kParamDistortionShape, 3},
      {kParamDistortionMaxVolume, -6},
      {kParamDistortionMix, 70},
      {kParamDelaySync, 0},
      {kParamDelayTime, 2000},
      {kParamDelayFeedback, 100},
      {kParamDelayPingPongWidth, 60},
      {kParamDelayMix, 80},
      {kParamReverbReflection, 100},
      {kParamReverbPredelay, 200},
      {kParamReverbDamping, 10},
      {kParamReverbMix, 60},
      {kParamVintageDac, 1},
  };
  for (const auto& [index, value] : settings)
    dsp.SetParam(index, value);
}

void PlayChord(EngineRig& rig)
{
  for (int key : {48, 55, 60, 64, 67, 72})
    rig.NoteOn(key, 120);
}
} // namespace

// Synchronised delay from the host tempo: "1/8" at 150 beats per minute is 200 ms, 9600 samples at
// 48 kHz, on the mono line, and line A of the ping-pong (B at twice it). The echo of a note arrives
// exactly that much later at the mix.
TEST(KorvaDSPEffects, SyncedDelayFollowsTheHostTempo)
{
  EngineRig dry, wet;
  for (EngineRig* rig : {&dry, &wet})
  {
    rig->Dsp().SetParam(kParamDelaySync, 1.0);
    rig->Dsp().SetParam(kParamDelayTimeSynced, kDivision1_8);
    rig->Dsp().SetParam(kParamDelayFeedback, 0.0);
    rig->Dsp().ApplyTempo(150.0);
  }
  wet.Dsp().SetParam(kParamDelayMix, 50.0);
  wet.RenderBlock();
  const GlobalEffectsChain& chain = wet.Dsp().GetEffectsChain();
  EXPECT_DOUBLE_EQ(chain.GetDelay().DelaySamples(), 9600.0);
  EXPECT_DOUBLE_EQ(chain.GetPingPong().DelaySamplesA(), 9600.0);
  EXPECT_DOUBLE_EQ(chain.GetPingPong().DelaySamplesB(), 19200.0);

  dry.RenderBlock();
  // Let the gain smoother settle before the note, so both rigs multiply by the same gain.
  dry.Render(4096);
  wet.Render(4096);
  dry.NoteOn(69);
  wet.NoteOn(69);
  const std::vector<double> x = dry.Render(9600 + 4800);
  const std::vector<double> y = wet.Render(9600 + 4800);
  for (size_t i = 0; i < x.size(); ++i)
  {
    const double echo = i >= 9600 ? x[i - 9600] : 0.0;
    ASSERT_NEAR(y[i], 0.5 * x[i] + 0.5 * echo, 1e-9) << i;
  }

  // A new tempo moves the lines at the next block: "1/4" at 100 is 600 ms.
  wet.Dsp().SetParam(kParamDelayTimeSynced, kDivision1_4);
  wet.Dsp().ApplyTempo(100.0);
  wet.RenderBlock();
  EXPECT_DOUBLE_EQ(chain.GetDelay().DelaySamples(), 28800.0);
}

// Long renders with every effect on, full feedback included, at four rates: every sample finite and
// within the DAC emulation's soft limit (1.3 at most, times the 0 dB gain). Without the DAC the
// output stays finite and far from blowing up.
TEST(KorvaDSPEffects, EverythingOnStaysFiniteAndBoundedAtEveryRate)
{
  for (double rate : {22050.0, 44100.0, 48000.0, 96000.0})
    for (bool dac : {true, false})
    {
      EngineRig rig(rate, 512);
      EverythingOn(rig.Dsp());
      rig.Dsp().SetParam(kParamVintageDac, dac ? 1.0 : 0.0);
      PlayChord(rig);
      double peak = 0.0;
      const int frames = int(rate) * 8;
      for (int done = 0; done < frames; done += rig.BlockSize())
      {
        rig.RenderBlock();
        for (int c = 0; c < 2; ++c)
          for (int i = 0; i < rig.BlockSize(); ++i)
          {
            const double v = rig.Outputs()[c][i];
            ASSERT_TRUE(std::isfinite(v)) << rate << " dac " << dac;
            peak = std::max(peak, std::fabs(v));
          }
      }
      if (dac)
        EXPECT_LE(peak, 1.3) << rate;
      else
        EXPECT_LT(peak, 100.0) << rate;
      EXPECT_GT(peak, 0.1) << rate << " dac " << dac;
    }
}

// The chorus is rebuilt for a new rate with the depth kept; the same rate with another block size
// keeps the stages, while every reset clears the delays.
TEST(KorvaDSPEffects, ResetRebuildsTheChorusPerRateAndClearsTheDelays)
{
  EngineRig rig(48000.0, 256);
  KorvaDSP<double>& dsp = rig.Dsp();
  dsp.SetParam(kParamChorusStage1, 1.0);
  dsp.SetParam(kParamChorusDepth, 100.0);
  rig.RenderBlock();
  const ChorusStage* before = &dsp.GetEffectsChain().GetChorus(0);
  const double lfo = before->Lfo();
  rig.Reset(48000.0, 128);
  EXPECT_EQ(&dsp.GetEffectsChain().GetChorus(0), before);
  EXPECT_EQ(dsp.GetEffectsChain().GetChorus(0).Lfo(), lfo);

  rig.Reset(44100.0, 128);
  const ChorusStage& rebuilt = dsp.GetEffectsChain().GetChorus(0);
  EXPECT_EQ(rebuilt.Length(), 616);
  rig.RenderBlock();
  // Depth 100 kept: from the top of the sweep, 1.9 x the 308.7-sample base.
  EXPECT_GT(rebuilt.Delay(), 1.85 * 308.7);

  // An echo in flight is gone after a reset.
  dsp.SetParam(kParamChorusStage1, 0.0);
  dsp.SetParam(kParamDelaySync, 0.0);
  dsp.SetParam(kParamDelayTime, 100.0);
  dsp.SetParam(kParamDelayFeedback, 90.0);
  dsp.SetParam(kParamDelayMix, 100.0);
  rig.NoteOn(60);
  rig.Render(4410);
  rig.NoteOff(60);
  rig.Reset(44100.0, 128);
  const std::vector<double> after = rig.Render(44100);
  for (double v : after)
    ASSERT_EQ(v, 0.0);
}

// With every effect on, block processing allocates nothing, also while the effect settings change.
TEST(KorvaDSPEffects, ProcessingWithEverythingOnAllocatesNothing)
{
  EngineRig rig(48000.0, 256);
  EverythingOn(rig.Dsp());
  PlayChord(rig);
  rig.RenderBlock();
  korva_test::ScopedAllocationCount count;
  for (int block = 0; block < 400; ++block)
  {
    if (block % 50 == 0)
    {
      rig.Dsp().SetParam(kParamDelayTime, 100.0 + block);
      rig.Dsp().SetParam(kParamReverbPredelay, block % 200);
      rig.Dsp().SetParam(kParamReverbDamping, block % 100);
      rig.Dsp().SetParam(kParamChorusDepth, block % 100);
      rig.Dsp().ApplyTempo(90.0 + block);
    }
    rig.RenderBlock();
  }
  EXPECT_EQ(count.Count(), 0);
}

// A preset load clears the reverb's lines (not its predelay or filters): the tail all but stops.
TEST(KorvaDSPReverb, ClearingBetweenBlocksCutsTheTail)
{
  auto tailEnergy = [](bool clear)
  {
    EngineRig rig;
    rig.Dsp().SetParam(kParamReverbMix, 100.0);
    rig.NoteOn(60);
    rig.Render(24000);
    rig.Dsp().SetParam(kParamOpALevel, 0.0); // the source falls silent; the reverb rings on
    rig.Render(24000);
    if (clear) rig.Dsp().PostClearReverb();
    double energy = 0.0;
    for (double v : rig.Render(24000))
      energy += v * v;
    return energy;
  };
  const double ringing = tailEnergy(false);
  ASSERT_GT(ringing, 1e-3);
  EXPECT_LT(tailEnergy(true), 0.05 * ringing);
}
