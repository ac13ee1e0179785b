#include "EngineRig.h"
#include "VoiceRig.h"

#include "engine/patch/EngineEnums.h"
#include "engine/voice/Lfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<double> Ticks(Lfo& lfo, int count)
{
  std::vector<double> out(static_cast<size_t>(count));
  for (double& value : out)
    value = lfo.Tick();
  return out;
}

// Sample indexes at which the output changes.
std::vector<int> Changes(const std::vector<double>& x)
{
  std::vector<int> at;
  for (size_t i = 1; i < x.size(); ++i)
    if (x[i] != x[i - 1]) at.push_back(int(i));
  return at;
}
} // namespace

// A free rate in Hz gives that many cycles per second at every rate; the table shapes reach +-1.
TEST(Lfo, FreeRateGivesItsCyclesPerSecond)
{
  for (int rate : {22050, 48000, 192000})
  {
    for (double hz : {0.25, 2.0, 13.5})
    {
      LfoSettings settings;
      settings.mWaveform = kLfoSine;
      RandomGenerator random;
      Lfo lfo(settings, random);
      lfo.SetRate(hz, float(rate));
      const std::vector<double> x = Ticks(lfo, int(8.0 / hz * rate));
      EXPECT_NEAR(ZeroCrossingFrequency(x, rate), hz, hz * 1e-3) << rate << " Hz, " << hz;
      EXPECT_NEAR(*std::max_element(x.begin(), x.end()), 1.0, 1e-3);
    }
  }
}

// Synchronised to the tempo through the engine: "1/4" at 120 and then 90 beats per minute runs every
// voice's LFO at 2 and 1.5 Hz, and a rendered note advances it by exactly one tick per sample.
TEST(Lfo, SyncedRateFollowsTheEngineTempo)
{
  EngineRig rig(48000.0, 256);
  rig.Dsp().SetParam(kParamLfo1Sync, 1.0);
  rig.Dsp().SetParam(kParamLfo1RateSynced, 6.0); // "1/4": one cycle per beat
  for (double bpm : {120.0, 90.0})
  {
    rig.Dsp().ApplyTempo(bpm);
    for (int v : {0, 15})
    {
      Lfo& lfo = rig.Dsp().GetVoice(v).Modulation().GetLfo(0);
      const std::vector<double> x = Ticks(lfo, 4 * 48000);
      EXPECT_NEAR(ZeroCrossingFrequency(x, 48000), bpm / 60.0, 1e-3) << bpm << " voice " << v;
    }
  }

  rig.NoteOn(60);
  rig.Render(256 * 10);
  Lfo& lfo = rig.Dsp().GetVoice(0).Modulation().GetLfo(0);
  EXPECT_NEAR(lfo.Phase(), std::fmod(2560.0 * lfo.Increment(), 1024.0), 1e-6);
}

// The delay: 100 ms at 48 kHz holds a synchronised LFO at 0 for 4800 ticks of each note; a free LFO never
// waits and does not restart.
TEST(Lfo, DelayHoldsEachNoteUnlessFree)
{
  LfoSettings settings;
  settings.mWaveform = kLfoSquare;
  settings.mDelaySamples = 4800;
  RandomGenerator random;
  Lfo lfo(settings, random);
  lfo.SetRate(1.0, 48000.0f);
  for (int note = 0; note < 2; ++note)
  {
    lfo.Restart();
    const std::vector<double> x = Ticks(lfo, 6000);
    for (int i = 0; i < 4800; ++i)
      ASSERT_EQ(x[static_cast<size_t>(i)], 0.0) << i;
    EXPECT_EQ(x[4800], 1.0);
  }

  settings.mFree = true;
  lfo.Restart();
  const double phase = lfo.Phase();
  EXPECT_GT(phase, 0.0);
  EXPECT_NE(lfo.Tick(), 0.0f);
}

// Sample and hold at 1 Hz and 48 kHz changes its value every 48000 samples, to values in -1..1; a rate of
// 0 is refused, and a rate above the sample rate changes every sample without dividing by 0.
TEST(Lfo, SampleAndHoldStepsAtItsRate)
{
  LfoSettings settings;
  settings.mWaveform = kLfoSampleAndHold;
  RandomGenerator random(7);
  Lfo lfo(settings, random);
  lfo.SetRate(1.0, 48000.0f);
  const std::vector<double> x = Ticks(lfo, 4 * 48000);
  const std::vector<int> changes = Changes(x);
  ASSERT_EQ(changes.size(), 3u);
  for (size_t c = 0; c < changes.size(); ++c)
    EXPECT_EQ(changes[c], 48000 * int(c + 1));
  for (double v : x)
    ASSERT_LE(std::fabs(v), 1.0);

  lfo.SetRate(0.0, 48000.0f);
  EXPECT_EQ(lfo.SampleAndHoldStep(), 48000);
  lfo.SetRate(1.0e6, 48000.0f);
  EXPECT_EQ(lfo.SampleAndHoldStep(), 0);
  EXPECT_EQ(Changes(Ticks(lfo, 100)).size(), 99u);
}

// Perlin noise moves smoothly within -2..2; huge rates keep every position inside the tables.
TEST(Lfo, PerlinAndExtremeRatesStayInsideTheTables)
{
  LfoSettings settings;
  settings.mWaveform = kLfoPerlin;
  RandomGenerator random;
  Lfo lfo(settings, random);
  lfo.SetRate(5.0, 48000.0f);
  const std::vector<double> x = Ticks(lfo, 48000);
  double largestStep = 0.0;
  for (size_t i = 1; i < x.size(); ++i)
    largestStep = std::max(largestStep, std::fabs(x[i] - x[i - 1]));
  EXPECT_LT(largestStep, 0.01);
  EXPECT_GT(*std::max_element(x.begin(), x.end()) - *std::min_element(x.begin(), x.end()), 0.1);

  for (int waveform = 0; waveform < kNumLfoWaveforms; ++waveform)
  {
    settings.mWaveform = waveform;
    lfo.SetRate(3.0e9, 22050.0f);
    for (int i = 0; i < 1000; ++i)
    {
      const float v = lfo.Tick();
      ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 2.0f) << waveform;
    }
    lfo.Advance(1 << 20);
    EXPECT_GE(lfo.Phase(), 0.0);
    EXPECT_LT(lfo.Phase(), 1024.0);
  }
}
