#include "engine/effects/Reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A reverb at rate with only its wet path (mix 100), no damping (18000 Hz) and no predelay.
Reverb WetReverb(int rate, double reflection = 50.0)
{
  Reverb reverb;
  reverb.SetSampleRate(rate);
  const double r = reflection / 100.0 * 0.7000000000000001 + 0.1;
  reverb.SetReflectionGain((1.0 - (1.0 - r) * (1.0 - r)) * 0.0625);
  reverb.SetDamping(18000.0);
  reverb.SetMix(1.0, 0.0);
  return reverb;
}

struct Stereo
{
  std::vector<double> left, right;
};

Stereo Render(Reverb& reverb, const std::vector<double>& in)
{
  Stereo out;
  for (double x : in)
  {
    double l, r;
    reverb.Process(x, x, l, r);
    out.left.push_back(l);
    out.right.push_back(r);
  }
  return out;
}

size_t FirstAbove(const std::vector<double>& x, double level)
{
  for (size_t i = 0; i < x.size(); ++i)
    if (std::fabs(x[i]) > level) return i;
  return x.size();
}
} // namespace

TEST(Reverb, RightNetworkTransposesTheLengthsWithTheStagesReversed)
{
  const Reverb reverb;
  const int left1[] = {41, 741, 274, 59}, right1[] = {59, 767, 422, 958}, right2[] = {274, 291, 959, 45},
            right4[] = {41, 306, 42, 11};
  for (int j = 0; j < 4; ++j)
  {
    EXPECT_EQ(reverb.LineLength(0, 0, j), left1[j]);
    EXPECT_EQ(reverb.LineLength(1, 0, j), right1[j]);
    EXPECT_EQ(reverb.LineLength(1, 1, j), right2[j]);
    EXPECT_EQ(reverb.LineLength(1, 3, j), right4[j]);
  }
}

// An impulse on a tick sample at 44100 Hz (a tick every second sample) first leaves the left network
// after its shortest path, 41 + 291 + 42 + 11 = 385 ticks, and is heard one sample later (the
// interpolation reaches the newest tick output at t = 1): 0.125 x 0.03125 through the damping
// filter's first step m3. The right network's shortest path is 447 ticks; a predelay adds its ticks.
TEST(Reverb, FirstArrivalsFollowTheShortestPathsAndThePredelay)
{
  constexpr size_t kAt = 100; // an even sample: a tick sample
  const double g = std::tan(18000.0 * M_PI / 44100.0);
  const double a = g / (g * (0.99 + g) + 1.0);
  const double firstStep = 0.125 * 0.03125 * a * g;
  struct Case
  {
    double predelayMs;
    size_t predelayTicks;
  };
  for (const Case& c : {Case{0.0, 0}, Case{10.0, 441}}) // int(8825 x 0.05)
  {
    Reverb reverb = WetReverb(44100);
    reverb.SetPredelay(c.predelayMs * 0.005);
    EXPECT_EQ(reverb.PredelayTicks(), int32_t(c.predelayTicks));
    std::vector<double> in(6000, 0.0);
    in[kAt] = 1.0;
    const Stereo out = Render(reverb, in);
    // Before the impulse arrives only the denormal guard's noise (below 5.1e-8 per sample) is there.
    const size_t left = kAt + 2 * (385 + c.predelayTicks) + 1;
    const size_t right = kAt + 2 * (447 + c.predelayTicks) + 1;
    EXPECT_EQ(FirstAbove(out.left, 1e-6), left) << c.predelayMs;
    EXPECT_EQ(FirstAbove(out.right, 1e-6), right) << c.predelayMs;
    EXPECT_NEAR(out.left[left], firstStep, 1e-7);
  }
}

// At DC every line carries the same value and each mix multiplies it by -2: one pass through a
// network scales by 16 g = 1 - (1 - r)^2, so the output settles at -u / (1 - 16 g) / 4 with the
// network input u = 8 x in (the 1, 2, 1 average and the two predelay taps).
TEST(Reverb, OnePassScalesTheLevelBySixteenTimesTheReflectionGain)
{
  struct Case
  {
    double reflection, passGain;
  };
  for (const Case& c : {Case{0.0, 0.19}, Case{50.0, 0.6975}})
  {
    Reverb reverb = WetReverb(44100, c.reflection);
    const Stereo out = Render(reverb, std::vector<double>(400000, 0.01));
    const double settled = -2.0 * 0.01 / (1.0 - c.passGain);
    EXPECT_NEAR(out.left.back(), settled, 1e-6) << c.reflection;
    EXPECT_NEAR(out.right.back(), settled, 1e-6) << c.reflection;
  }
}

// "Reverb Predelay" at 200 ms: P = int(0.2 x rate) + 5 cells, ticks int(P x 1 x step), at most P - 1.
TEST(Reverb, PredelayAndTickStepFollowTheRate)
{
  struct Case
  {
    int rate;
    int32_t length;
    double step;
    int32_t ticks;
  };
  const Case cases[] = {{22050, 4415, 1.0, 4414},  {44100, 8825, 1.0, 8824},  {48000, 9605, 1.0, 9604},
                        {88200, 17645, 0.5, 8822}, {96000, 19205, 0.5, 9602}, {192000, 38405, 0.2, 7681}};
  for (const Case& c : cases)
  {
    Reverb reverb;
    reverb.SetPredelay(1.0);
    reverb.SetSampleRate(c.rate);
    EXPECT_EQ(reverb.PredelayLength(), c.length) << c.rate;
    EXPECT_DOUBLE_EQ(reverb.TickStep(), c.step) << c.rate;
    EXPECT_EQ(reverb.PredelayTicks(), c.ticks) << c.rate;
  }
}

// Below 1.18e-23 (single precision) an input is replaced by the noise state x 1.18e-17, so the
// networks never run on subnormal numbers; the dry path carries the replaced value.
TEST(Reverb, TinyInputsBecomeNoiseAndTheWetPathStaysWithinOne)
{
  Reverb reverb;
  reverb.SetSampleRate(48000);
  reverb.SetMix(0.0, 1.0);
  for (int i = 0; i < 100; ++i)
  {
    double l, r;
    reverb.Process(1e-30, -1e-30, l, r);
    EXPECT_GT(l, 0.0);
    EXPECT_LT(l, 5.1e-8);
    EXPECT_GT(r, 0.0);
    EXPECT_NE(l, r); // each channel has its own noise
    reverb.Process(1e-20, 1e-20, l, r);
    EXPECT_EQ(l, 1e-20);
  }

  // Full reflection, a loud input: the wet output never leaves -1..1.
  Reverb loud = WetReverb(48000, 100.0);
  std::vector<double> in(200000);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = (i / 300) % 2 ? 50.0 : -50.0;
  const Stereo out = Render(loud, in);
  for (size_t i = 0; i < in.size(); ++i)
  {
    ASSERT_LE(std::fabs(out.left[i]), 1.0) << i;
    ASSERT_LE(std::fabs(out.right[i]), 1.0) << i;
  }
  EXPECT_GT(std::fabs(out.left.back()), 0.5);

  // Cleared lines: once the tick outputs in flight have passed, the wet path is silent.
  loud.ClearLines();
  const Stereo after = Render(loud, std::vector<double>(100, 0.0));
  EXPECT_LT(std::fabs(after.left.back()), 1e-3);
}

// Blocks of any length give what the reverb gives sample by sample, to the bit: at 48 kHz, where a
// block runs its samples in pairs of known phase once the phase allows, and at 96 kHz (a tick every
// third sample); through silent stretches, where the denormal guard's noise takes over.
TEST(Reverb, BlocksGiveTheSampleBySampleOutputToTheBit)
{
  std::vector<double> in(30000);
  uint32_t noise = 5;
  for (size_t i = 0; i < in.size(); ++i)
  {
    noise = noise * 1664525u + 1013904223u;
    in[i] = (i / 4000) % 3 == 2 ? 0.0 : double(noise) / 4294967296.0 - 0.5;
  }
  const int blocks[] = {1, 7, 64, 33, 2, 256, 5};
  for (const int rate : {48000, 96000})
  {
    Reverb bySample = WetReverb(rate, 80.0), byBlock = WetReverb(rate, 80.0);
    for (Reverb* reverb : {&bySample, &byBlock})
    {
      reverb->SetMix(0.6, 0.4);
      reverb->SetPredelay(0.1);
    }
    std::vector<double> left = in, right(in.size());
    for (size_t i = 0; i < in.size(); ++i)
      right[i] = -0.5 * in[i];
    for (size_t start = 0, b = 0; start < in.size(); ++b)
    {
      const int n = int(std::min<size_t>(size_t(blocks[b % std::size(blocks)]), in.size() - start));
      byBlock.Process(left.data() + start, right.data() + start, n);
      start += size_t(n);
    }
    for (size_t i = 0; i < in.size(); ++i)
    {
      double l, r;
      bySample.Process(in[i], -0.5 * in[i], l, r);
      ASSERT_EQ(left[i], l) << i << " at " << rate << " Hz";
      ASSERT_EQ(right[i], r) << i << " at " << rate << " Hz";
    }
    EXPECT_GT(std::fabs(left[20000] - 0.4 * in[20000]), 1e-3); // the reverb rings
  }
}
