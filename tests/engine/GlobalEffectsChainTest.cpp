#include "EffectsChainRig.h"
#include "EveryEffectOn.h"

#include "engine/RandomGenerator.h"
#include "engine/effects/ChorusStage.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
std::vector<double> Noise(size_t length)
{
  RandomGenerator random(7);
  std::vector<double> x(length);
  for (double& v : x)
    v = random.NextBipolar();
  return x;
}

std::vector<double> Constant(size_t length, double value)
{
  return std::vector<double>(length, value);
}
} // namespace

// With every mix at 0, the DAC off and the width at 0 or 100, the chain gives the voices' sum back
// bit for bit on both channels, however hard the effects are set.
TEST(GlobalEffectsChain, EveryMixAtZeroLeavesTheSumUntouched)
{
  for (double width : {0.0, 100.0})
  {
    EffectsChainRig rig;
    rig.Set(kParamChorusStage1, 1.0);
    rig.Set(kParamChorusStage2, 1.0);
    rig.Set(kParamChorusDepth, 100.0);
    rig.Set(kParamDistortionGain, 24.0);
    rig.Set(kParamDistortionMaxVolume, -40.0);
    rig.Set(kParamDelaySync, 0.0);
    rig.Set(kParamDelayTime, 5.0);
    rig.Set(kParamDelayFeedback, 100.0);
    rig.Set(kParamDelayPingPongWidth, width);
    rig.Set(kParamReverbReflection, 100.0);
    rig.Set(kParamReverbMix, 0.0);
    rig.Set(kParamVintageDac, 0.0);
    rig.Reset();
    const std::vector<double> in = Noise(30000);
    rig.Run(in);
    for (size_t i = 0; i < in.size(); ++i)
    {
      ASSERT_EQ(rig.mLeft[i], in[i]) << width << " at " << i;
      ASSERT_EQ(rig.mRight[i], in[i]) << width << " at " << i;
    }
  }
}

// Every effect off, the chain takes its short way: it gives exactly what the whole chain gives (here
// with a chorus stage on at mix 0, which changes no sample), through notes, silence and the delays'
// lines, which it keeps feeding for the moment their mix comes up.
TEST(GlobalEffectsChain, EveryEffectOffGivesTheWholeChainsOutput)
{
  const auto settle = [](EffectsChainRig& rig)
  {
    rig.Set(kParamDelaySync, 0.0);
    rig.Set(kParamDelayTime, 7.3);
    rig.Set(kParamDelayFeedback, 60.0);
    rig.Set(kParamDelayPingPongWidth, 30.0);
    rig.Reset();
  };
  EffectsChainRig dry, whole;
  settle(dry);
  whole.Set(kParamChorusStage1, 1.0);
  whole.Set(kParamChorusMix, 0.0);
  settle(whole);
  std::vector<double> in = Noise(48000);
  std::fill(in.begin() + 8000, in.begin() + 30000, 0.0); // a rest: the lines ring out, then stand silent
  for (int pass = 0; pass < 2; ++pass)
  {
    dry.Run(in, 200);
    whole.Run(in, 200);
    for (size_t i = 0; i < in.size(); ++i)
    {
      ASSERT_EQ(dry.mLeft[i], whole.mLeft[i]) << pass << " at " << i;
      ASSERT_EQ(dry.mRight[i], whole.mRight[i]) << pass << " at " << i;
    }
    // The echoes of what passed while the mix was 0 come out alike.
    dry.Set(kParamDelayMix, 50.0);
    whole.Set(kParamDelayMix, 50.0);
  }
  EXPECT_NE(dry.mLeft[10], in[10]);
}

// T = 2^(max vol / 6), S = 2^shape, D = 2^(gain / 6): above T the knee (|y| - T) / (S + |y| - T) + T,
// limited to 1, mixed back at 1 / D.
TEST(GlobalEffectsChain, DistortionActsOnlyAboveTheThreshold)
{
  struct Case
  {
    double gainDb, shape, maxVolDb, mix, in, out;
  };
  const Case cases[] = {
      {0, 0, 0, 100, 0.5, 0.5},              // below T = 1: passes
      {0, 0, 0, 100, 3.0, 1.0},              // 1 + 2 / 3, limited to 1
      {0, 0, 0, 100, -3.0, -1.0},            //
      {6, 0, 0, 100, 0.75, 0.5},             // y = 1.5 -> 1.333 -> 1, back at 1 / 2
      {0, 0, -6, 100, 0.8, 0.3 / 1.3 + 0.5}, // T = 0.5, S = 1
      {0, 1, -6, 100, 0.8, 0.3 / 2.3 + 0.5}, // S = 2
      {0, 1, -6, 100, -0.8, -(0.3 / 2.3 + 0.5)},
      {0, 0, -6, 50, 0.8, 0.5 * (0.3 / 1.3 + 0.5) + 0.5 * 0.8},
      {0, 0, -6, 100, 0.4, 0.4},
  };
  for (const Case& c : cases)
  {
    EffectsChainRig rig;
    rig.Set(kParamDistortionGain, c.gainDb);
    rig.Set(kParamDistortionShape, c.shape);
    rig.Set(kParamDistortionMaxVolume, c.maxVolDb);
    rig.Set(kParamDistortionMix, c.mix);
    rig.Reset();
    rig.Run({c.in});
    EXPECT_NEAR(rig.mLeft[0], c.out, 1e-12) << c.in << " gain " << c.gainDb << " shape " << c.shape;
  }
}

// The dry signal always passes at full level; each stage that is on adds its output times the mix.
TEST(GlobalEffectsChain, ChorusAddsTheStagesOnTopOfTheDrySignal)
{
  const std::vector<double> in = Noise(20000);
  EffectsChainRig off;
  off.Set(kParamChorusMix, 100.0);
  off.Reset();
  off.Run(in);
  EXPECT_EQ(off.mLeft, in);

  EffectsChainRig both;
  both.Set(kParamChorusStage1, 1.0);
  both.Set(kParamChorusStage2, 1.0);
  both.Set(kParamChorusDepth, 80.0);
  both.Set(kParamChorusMix, 100.0);
  both.Reset();
  both.Run(in, 100);
  // Stand-alone stages as the chain builds them: 0.5 Hz from +1 and 0.83 Hz from -1, 7 ms.
  ChorusStage one(0.5, 7.0, 1.0, 48000), two(0.83, 7.0, 0.0, 48000);
  const double centre = 80.0 * 0.01 * 0.9 + 0.1;
  one.SetModulation(centre, centre - 0.1);
  two.SetModulation(centre, centre - 0.1);
  double wetEnergy = 0.0;
  for (size_t i = 0; i < in.size(); ++i)
  {
    const double wet = one.Process(in[i]) + two.Process(in[i]);
    ASSERT_NEAR(both.mLeft[i], in[i] + wet, 1e-12) << i;
    wetEnergy += wet * wet;
  }
  EXPECT_GT(wetEnergy, 100.0);
}

// Both stages side by side give each stage's own output to the bit, also when they differ in length and
// one ran alone before, so that their write positions differ.
TEST(GlobalEffectsChain, ChorusStagesSideBySideMatchEachStageAlone)
{
  const std::vector<double> in = Noise(6000);
  ChorusStage one(0.5, 7.0, 1.0, 48000), two(0.83, 11.3, 0.0, 48000);
  ChorusStage oneAlone(0.5, 7.0, 1.0, 48000), twoAlone(0.83, 11.3, 0.0, 48000);
  for (ChorusStage* stage : {&one, &two, &oneAlone, &twoAlone})
    stage->SetModulation(0.9, 0.8);
  ASSERT_NE(one.Length(), two.Length());
  std::vector<double> wet(in.size(), 0.0);
  one.ProcessAdding(in.data(), wet.data(), 1000); // stage one alone first
  for (size_t start = 1000; start < in.size(); start += 333)
  {
    const int n = int(std::min<size_t>(333, in.size() - start));
    ChorusStage::ProcessBothAdding(one, two, in.data() + start, wet.data() + start, n);
  }
  for (size_t i = 0; i < in.size(); ++i)
  {
    double expected = oneAlone.Process(in[i]);
    if (i >= 1000) expected = (0.0 + expected) + twoAlone.Process(in[i]);
    ASSERT_EQ(wet[i], expected) << i;
  }
  EXPECT_EQ(one.Delay(), oneAlone.Delay());
  EXPECT_EQ(two.Lfo(), twoAlone.Lfo());
}

// The chorus stage's own numbers: a 616-value buffer at 44100 Hz and 7 ms; at depth 0 the delay stays
// at 0.1 x the base (30.87 samples), read through the allpass (1 - frac) and the smoother (1 - k).
TEST(GlobalEffectsChain, ChorusStageDelaysByItsLfoSweptTime)
{
  ChorusStage stage(0.5, 7.0, 1.0, 44100);
  EXPECT_EQ(stage.Length(), 616);
  EXPECT_EQ(ChorusStage(0.5, 7.0, 1.0, 48000).Length(), 672);
  stage.SetModulation(0.1, 0.0);
  std::vector<double> out;
  for (int i = 0; i < 200; ++i)
    out.push_back(stage.Process(i == 0 ? 1.0 : 0.0));
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(out[size_t(i)], 0.0) << i;
  const double e = 1.0 - (0.1 * 308.7 - 30.0);
  EXPECT_NEAR(out[30], (1.0 - ChorusStage::kSmoothing) * e, 1e-12);
  // Unity gain at DC.
  for (int i = 0; i < 5000; ++i)
    stage.Process(1.0);
  EXPECT_NEAR(stage.Output(), 1.0, 1e-9);

  // Depth 100: the delay swings between 0.1 and 1.9 x the base over one LFO cycle (2 s at 0.5 Hz);
  // stage I starts at the top, stage II at the bottom.
  ChorusStage first(0.5, 7.0, 1.0, 44100), second(0.83, 7.0, 0.0, 44100);
  first.SetModulation(1.0, 0.9);
  second.SetModulation(1.0, 0.9);
  first.Process(0.0);
  second.Process(0.0);
  const double base = 308.7;
  EXPECT_NEAR(first.Delay(), 1.9 * base, 0.03); // one LFO step below the top
  EXPECT_NEAR(second.Delay(), 0.1 * base, 0.03);
  double lowest = first.Delay(), highest = first.Delay();
  for (int i = 0; i < 88200; ++i)
  {
    first.Process(0.0);
    lowest = std::min(lowest, first.Delay());
    highest = std::max(highest, first.Delay());
  }
  EXPECT_NEAR(lowest, 0.1 * base, 0.03);
  EXPECT_NEAR(highest, 1.9 * base, 0.03);
  EXPECT_NEAR(first.Delay(), 1.9 * base, 0.05); // back at the top after one cycle
}

// Width 0: both channels carry the mono delay; 100: left the 2T line, right the T line; between, the
// two mixed by K and 1 - K.
TEST(GlobalEffectsChain, PingPongWidthSpreadsTheDelaysToLeftAndRight)
{
  struct Case
  {
    double width;
    double leftAtT, rightAtT, leftAt2T, rightAt2T;
  };
  const Case cases[] = {{0, 1, 1, 0, 0}, {100, 0, 1, 1, 0}, {40, 0.6, 1.0, 0.4, 0.0}};
  constexpr size_t T = 12000; // 250 ms at 48 kHz
  for (const Case& c : cases)
  {
    EffectsChainRig rig;
    rig.Set(kParamDelaySync, 0.0);
    rig.Set(kParamDelayTime, 250.0);
    rig.Set(kParamDelayFeedback, 0.0);
    rig.Set(kParamDelayMix, 100.0);
    rig.Set(kParamDelayPingPongWidth, c.width);
    rig.Reset();
    rig.Run(EffectsChainRig::Impulse(2 * T + 10));
    EXPECT_NEAR(rig.mLeft[T], c.leftAtT, 1e-12) << c.width;
    EXPECT_NEAR(rig.mRight[T], c.rightAtT, 1e-12) << c.width;
    EXPECT_NEAR(rig.mLeft[2 * T], c.leftAt2T, 1e-12) << c.width;
    EXPECT_NEAR(rig.mRight[2 * T], c.rightAt2T, 1e-12) << c.width;
    EXPECT_EQ(rig.mLeft[0], 0.0);
    EXPECT_EQ(rig.mLeft[T - 1], 0.0);
  }
}

// 12-bit steps, the soft limit above 0.8 and the 5 kHz low-pass: 0.25 settles at 2559 / 4095 x 2 - 1,
// 1.0 at 0.2 / 1.04 + 0.8. The first sample is the step times a = 1 / (rate x c + 1).
TEST(GlobalEffectsChain, DacEmulationQuantisesLimitsAndFilters)
{
  struct Case
  {
    double in, settled;
  };
  const Case cases[] = {
      {0.25, 2559.0 / 4095.0 * 2.0 - 1.0}, {1.0, 0.2 / 1.04 + 0.8}, {-1.0, -(0.2 / 1.04 + 0.8)}};
  for (const Case& c : cases)
  {
    EffectsChainRig rig;
    rig.Set(kParamVintageDac, 1.0);
    rig.Reset();
    rig.Run(Constant(3000, c.in));
    const double a = 1.0 / (48000.0 * 3.183101550488766e-05 + 1.0);
    EXPECT_NEAR(rig.mLeft[0], c.settled * a, 1e-12) << c.in;
    EXPECT_NEAR(rig.mLeft.back(), c.settled, 1e-12) << c.in;
    EXPECT_NEAR(rig.mRight.back(), c.settled, 1e-12) << c.in;
  }
  EXPECT_NEAR(2559.0 / 4095.0 * 2.0 - 1.0, 0.249817, 1e-6);
  EXPECT_NEAR(0.2 / 1.04 + 0.8, 0.992308, 1e-6);
}

// Both channels against the emulation's formula, bit for bit: values on either side of the 12-bit steps'
// halfway points (which round away from zero), in the soft limit, and far outside -1..1.
TEST(GlobalEffectsChain, DacEmulationFollowsItsFormulaAtTheStepEdges)
{
  std::vector<double> values = {3.0, -3.0, 0.81, -0.81, 1e10, -1e10, 0.0};
  for (int k = -20; k < 4115; k += 7)
  {
    const double edge = (k + 0.5) / 4095.0 * 2.0 - 1.0;
    values.insert(values.end(), {std::nextafter(edge, -9.0), edge, std::nextafter(edge, 9.0)});
  }
  std::vector<double> in;
  for (double v : values)
    in.insert(in.end(), 6, v);
  EffectsChainRig rig;
  rig.Set(kParamVintageDac, 1.0);
  rig.Reset();
  rig.Run(in, 100);

  const double a = 1.0 / (48000.0 * 3.183101550488766e-05 + 1.0);
  auto quantise = [](double x)
  {
    double q = std::round((x + 1.0) * 0.5 * 4095.0) / 4095.0 * 2.0 - 1.0;
    if (q > 0.8)
      q = (q - 0.8) / ((q - 0.8) * (q - 0.8) + 1.0) + 0.8;
    else if (q < -0.8)
      q = (q + 0.8) / ((q + 0.8) * (q + 0.8) + 1.0) - 0.8;
    return q;
  };
  double state = 0.0, q = 0.0;
  for (size_t i = 0; i < in.size(); ++i)
  {
    if (i % 6 == 0) q = quantise(in[i]);
    state = q * a + (1.0 - a) * state;
    ASSERT_EQ(rig.mLeft[i], state) << i << " " << in[i];
    ASSERT_EQ(rig.mRight[i], state) << i << " " << in[i];
  }
}

// A new value is taken every 6 samples, and the count goes on across blocks: whatever the five
// samples in between hold, the output is the one a constant input gives.
TEST(GlobalEffectsChain, DacEmulationHoldsEachValueForSixSamplesAcrossBlocks)
{
  std::vector<double> held(600), constant(600, 0.25);
  for (size_t i = 0; i < held.size(); ++i)
    held[i] = i % 6 == 0 ? 0.25 : 1000.0 * (i % 2 ? 1.0 : -1.0);
  EffectsChainRig a, b;
  a.Set(kParamVintageDac, 1.0);
  b.Set(kParamVintageDac, 1.0);
  a.Reset();
  b.Reset();
  a.Run(held, 7);
  b.Run(constant);
  EXPECT_EQ(a.mLeft, b.mLeft);
  EXPECT_EQ(a.Chain().GetDacHold(0).mCounter, 600 % 6 == 0 ? 6 : 600 % 6);
  // The hold state survives a reset.
  a.Reset();
  EXPECT_EQ(a.Chain().GetDacHold(0).mCounter, 6);
}

// Silent delay lines fed silence only move on: an echo still comes exactly one delay (and two, at
// half the level) after an impulse that follows any length of silence, longer than the 5-second
// lines too. Lines that still hold sound are never skipped: an echo written at mix 0 is heard once
// the mix is raised.
TEST(GlobalEffectsChain, DelayEchoesKeepTheirTimeAfterSilence)
{
  constexpr size_t T = 12000; // 250 ms at 48 kHz
  struct Case
  {
    size_t impulseAt;
    int blockSize;
  };
  for (const Case c : {Case{0, 256}, Case{1000, 100}, Case{250123, 256}})
  {
    EffectsChainRig rig;
    rig.Set(kParamDelaySync, 0.0);
    rig.Set(kParamDelayTime, 250.0);
    rig.Set(kParamDelayFeedback, 50.0);
    rig.Set(kParamDelayMix, 100.0);
    rig.Set(kParamDelayPingPongWidth, 0.0);
    rig.Reset();
    rig.Run(EffectsChainRig::Impulse(c.impulseAt + 2 * T + 10, c.impulseAt), c.blockSize);
    EXPECT_NEAR(rig.mLeft[c.impulseAt + T], 1.0, 1e-12) << c.impulseAt;
    EXPECT_NEAR(rig.mLeft[c.impulseAt + 2 * T], 0.5, 1e-12) << c.impulseAt;
    EXPECT_EQ(rig.mLeft[c.impulseAt + T - 1], 0.0) << c.impulseAt;
    EXPECT_EQ(rig.mRight[c.impulseAt + T], rig.mLeft[c.impulseAt + T]) << c.impulseAt;
  }

  EffectsChainRig rig;
  rig.Set(kParamDelaySync, 0.0);
  rig.Set(kParamDelayTime, 250.0);
  rig.Set(kParamDelayFeedback, 50.0);
  rig.Set(kParamDelayMix, 0.0);
  rig.Set(kParamDelayPingPongWidth, 0.0);
  rig.Reset();
  rig.Run(EffectsChainRig::Impulse(T / 2, 10));
  EXPECT_EQ(rig.mLeft[10], 1.0);
  rig.Set(kParamDelayMix, 100.0);
  rig.Run(std::vector<double>(T, 0.0));
  EXPECT_NEAR(rig.mLeft[10 + T - T / 2], 1.0, 1e-12);
}

namespace
{
// Every effect on, the reverb's reflection near its top so that its tail lasts the whole run.
template <typename Cell> void SetEveryEffectOn(BasicEffectsChainRig<Cell>& rig, bool dacOn)
{
  for (const auto& [index, value] : EveryEffectOn(95, 60, dacOn))
    rig.Set(index, value);
  rig.Reset();
}

struct ChainDifference
{
  double mLargest; // the largest difference
  double mPeakDb;  // the same, dB relative to the reference's peak
  double mRmsDb;   // the difference's RMS over the run, dB relative to the same peak
};

// The single-precision chain against its double reference over half a second of noise and three
// seconds of tail.
ChainDifference FloatChainDifference(bool dacOn)
{
  std::vector<double> in = Noise(size_t(3.5 * 48000));
  std::fill(in.begin() + 24000, in.end(), 0.0);
  for (double& x : in)
    x *= 0.5;
  BasicEffectsChainRig<float> single;
  BasicEffectsChainRig<double> reference;
  SetEveryEffectOn(single, dacOn);
  SetEveryEffectOn(reference, dacOn);
  single.Run(in);
  reference.Run(in);
  double peak = 0.0, largest = 0.0, sum = 0.0, tail = 0.0;
  for (size_t i = 0; i < in.size(); ++i)
  {
    peak = std::max({peak, std::fabs(reference.mLeft[i]), std::fabs(reference.mRight[i])});
    const double l = single.mLeft[i] - reference.mLeft[i], r = single.mRight[i] - reference.mRight[i];
    largest = std::max({largest, std::fabs(l), std::fabs(r)});
    sum += l * l + r * r;
    if (i + 4800 > in.size()) tail = std::max(tail, std::fabs(reference.mLeft[i]));
  }
  EXPECT_GT(tail, 1e-3 * peak); // the reverb still rings at the end
  const double rms = std::sqrt(sum / double(2 * in.size()));
  return {largest, 20.0 * std::log10(std::max(largest, 1e-300) / peak),
          20.0 * std::log10(std::max(rms, 1e-300) / peak)};
}
} // namespace

// The delays' and the reverb's lines hold single precision. Without the DAC emulation the difference
// to the double form stays below -120 dB of the peak throughout. With it, a value that lies on a 12-bit
// step's edge can round to the neighbouring step: the difference is then one step at most (what the
// emulation's own quantisation adds everywhere), and so rare that its RMS stays below -100 dB.
TEST(GlobalEffectsChain, SinglePrecisionLinesStayFarBelowHearing)
{
  const ChainDifference clean = FloatChainDifference(false);
  EXPECT_LT(clean.mPeakDb, -120.0);
  const ChainDifference dac = FloatChainDifference(true);
  EXPECT_LE(dac.mLargest, 2.0 / GlobalEffectsChain::kDacSteps);
  EXPECT_LT(dac.mRmsDb, -100.0);
}

// The float chain's kernel, compiled once per vector unit, gives the baseline's output bit for bit on
// every unit this processor has: every effect on, the DAC emulation too, blocks that end inside a
// slice, silent stretches the chain may skip, and a sample loud enough for the DAC's scalar rounding.
TEST(GlobalEffectsChain, EveryVectorUnitGivesTheBaselineToTheBit)
{
  std::vector<double> in = Noise(size_t(0.5 * 48000));
  std::fill(in.begin() + 6000, in.begin() + 9000, 0.0);
  std::fill(in.begin() + 18000, in.end(), 0.0);
  in[3000] = 4.0e9;
  std::vector<double> baselineLeft, baselineRight;
  int units = 0;
  // Baseline first: the portable target, which the others are compared with.
  std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
  std::sort(targets.begin(), targets.end(), std::greater<int64_t>());
  ASSERT_EQ(targets.front(), HWY_SCALAR);
  for (const int64_t target : targets)
  {
    hwy::SetSupportedTargetsForTest(target);
    SCOPED_TRACE(std::string("target ") + hwy::TargetName(target));
    EffectsChainRig rig;
    EXPECT_STREQ(rig.Chain().Target(), hwy::TargetName(target));
    SetEveryEffectOn(rig, true);
    rig.Run(in, 100);
    if (baselineLeft.empty())
    {
      baselineLeft = rig.mLeft;
      baselineRight = rig.mRight;
      continue;
    }
    ++units;
    EXPECT_EQ(0, std::memcmp(rig.mLeft.data(), baselineLeft.data(), in.size() * sizeof(double)));
    EXPECT_EQ(0, std::memcmp(rig.mRight.data(), baselineRight.data(), in.size() * sizeof(double)));
  }
  hwy::SetSupportedTargetsForTest(0);
  EXPECT_GE(units, 1) << "no vector unit beside the baseline to compare";
}
