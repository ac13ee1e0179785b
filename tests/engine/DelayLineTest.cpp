#include "engine/effects/DelayLine.h"
#include "engine/effects/PingPongDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{
std::vector<double> ImpulseThrough(DelayLine& line, size_t length)
{
  std::vector<double> out;
  for (size_t i = 0; i < length; ++i)
    out.push_back(line.Process(i == 0 ? 1.0 : 0.0));
  return out;
}
// Uniform in [-0.5, 0.5), the same every run.
std::vector<double> Noise(size_t length)
{
  std::vector<double> in(length);
  uint32_t noise = 1;
  for (double& x : in)
  {
    noise = noise * 1664525u + 1013904223u;
    x = double(noise) / 4294967296.0 - 0.5;
  }
  return in;
}

// Lines of 500 cells (100 Hz), the time, a feedback of 0.7 and the wet share.
template <typename Line> void SetShortLines(std::initializer_list<Line*> lines, double ms, double wet)
{
  for (Line* line : lines)
  {
    line->SetSampleRate(100);
    line->SetDelay(ms);
    line->SetFeedback(0.7);
    line->SetMix(wet);
  }
}
} // namespace

// An impulse comes back exactly at n x the delay, each repeat the feedback times the one before, and
// nowhere else; the dry part stays at sample 0.
TEST(DelayLine, TapsAtTheExactSamplesWithTheFeedbacksDecay)
{
  struct Case
  {
    int rate;
    double ms;
    size_t samples;
  };
  for (const Case& c : {Case{44100, 250.0, 11025}, Case{48000, 250.0, 12000}, Case{96000, 100.0, 9600}})
  {
    DelayLine line;
    line.SetSampleRate(c.rate);
    EXPECT_EQ(line.Length(), c.rate * 5);
    line.SetDelay(c.ms);
    line.SetFeedback(0.5);
    line.SetMix(0.25);
    const std::vector<double> out = ImpulseThrough(line, 3 * c.samples + 5);
    for (size_t i = 0; i < out.size(); ++i)
    {
      double expected = 0.0;
      if (i == 0) expected = 0.75;
      if (i == c.samples) expected = 0.25;
      if (i == 2 * c.samples) expected = 0.25 * 0.5;
      if (i == 3 * c.samples) expected = 0.25 * 0.25;
      ASSERT_EQ(out[i], expected) << c.rate << " at " << i;
    }
  }
}

// A fractional delay blends the two neighbouring samples: 100.25 samples gives 0.75 then 0.25.
TEST(DelayLine, FractionalDelayInterpolatesLinearly)
{
  DelayLine line;
  line.SetSampleRate(1000); // one sample per millisecond
  line.SetDelay(100.25);
  line.SetMix(1.0);
  const std::vector<double> out = ImpulseThrough(line, 110);
  EXPECT_EQ(out[99], 0.0);
  EXPECT_DOUBLE_EQ(out[100], 0.75);
  EXPECT_DOUBLE_EQ(out[101], 0.25);
  EXPECT_EQ(out[102], 0.0);
}

// Delay 0: the output is in x (wet + dry) and the line stores in x (feedback + 1), which a new time
// then reads at once: the read index jumps, nothing glides.
TEST(DelayLine, ZeroDelayPassesAndANewTimeJumps)
{
  DelayLine line;
  line.SetSampleRate(1000);
  line.SetDelay(0.0);
  line.SetFeedback(0.5);
  line.SetMix(0.3);
  EXPECT_DOUBLE_EQ(line.Process(1.0), 1.0);
  line.SetDelay(1.0);
  line.SetMix(1.0);
  EXPECT_DOUBLE_EQ(line.Process(0.0), 1.5);
  // Any time asked stays within the line.
  line.SetDelay(1e12);
  EXPECT_EQ(line.DelaySamples(), line.Length() - 1);
  line.SetDelay(-5.0);
  EXPECT_EQ(line.DelaySamples(), 0.0);
  for (int i = 0; i < 10; ++i)
    line.Process(1.0);
}

// Line A at T feeds line B, line B at 2T feeds line A; output A hears B, output B hears A:
// right at T, left at 2T, both at 3T (x feedback), then right at 4T and left at 5T (x feedback^2).
TEST(PingPongDelay, LeftHearsTheLongLineRightTheShortOneAndEachFeedsTheOther)
{
  PingPongDelay delay;
  delay.SetSampleRate(1000);
  delay.SetDelay(100.0);
  EXPECT_EQ(delay.DelaySamplesA(), 100.0);
  EXPECT_EQ(delay.DelaySamplesB(), 200.0);
  delay.SetFeedback(0.5);
  delay.SetMix(1.0);
  std::vector<double> left, right;
  for (int i = 0; i < 560; ++i)
  {
    double a, b;
    delay.Process(i == 0 ? 1.0 : 0.0, i == 0 ? 1.0 : 0.0, a, b);
    left.push_back(a);
    right.push_back(b);
  }
  for (int i = 0; i < 560; ++i)
  {
    double expectedLeft = 0.0, expectedRight = 0.0;
    if (i == 100) expectedRight = 1.0;
    if (i == 200) expectedLeft = 1.0;
    if (i == 300) expectedLeft = expectedRight = 0.5;
    if (i == 400) expectedRight = 0.25;
    if (i == 500) expectedLeft = 0.25;
    ASSERT_EQ(left[size_t(i)], expectedLeft) << i;
    ASSERT_EQ(right[size_t(i)], expectedRight) << i;
  }
  // Delay 0: each tap is its input, so output A mixes input B's wet with its own dry.
  delay.SetDelay(0.0);
  delay.SetMix(0.4);
  double a, b;
  delay.Process(0.25, -0.5, a, b);
  EXPECT_DOUBLE_EQ(a, -0.5 * 0.4 + 0.25 * 0.6);
  EXPECT_DOUBLE_EQ(b, 0.25 * 0.4 - 0.5 * 0.6);
}

// The run form gives the per-sample form's samples bit for bit and leaves the lines the same: short
// lines (a rate of 100 Hz, 500 cells) so that runs meet every wrap, delays from 0 through below a
// sample to the longest, slices of odd sizes.
TEST(DelayLine, RunsMatchSampleBySampleAcrossWraps)
{
  std::vector<double> in = Noise(1733);
  for (double ms : {0.0, 4.0, 10.0, 15.0, 372.5, 2490.0, 4990.0})
    for (int slice : {1, 37, 64})
    {
      DelayLine bySample, byRun;
      PingPongDelay pingBySample, pingByRun;
      SetShortLines<DelayLine>({&bySample, &byRun}, ms, 0.4);
      SetShortLines<PingPongDelay>({&pingBySample, &pingByRun}, ms, 0.4);
      std::vector<double> out(in.size()), a(in.size()), b(in.size());
      for (size_t start = 0; start < in.size(); start += size_t(slice))
      {
        const int n = int(std::min(in.size() - start, size_t(slice)));
        byRun.Process(in.data() + start, out.data() + start, n);
        pingByRun.Process(in.data() + start, a.data() + start, b.data() + start, n);
      }
      for (size_t i = 0; i < in.size(); ++i)
      {
        ASSERT_EQ(out[i], bySample.Process(in[i])) << ms << " ms, slices of " << slice << ", at " << i;
        double expectA, expectB;
        pingBySample.Process(in[i], in[i], expectA, expectB);
        ASSERT_EQ(a[i], expectA) << ms << " ms, slices of " << slice << ", at " << i;
        ASSERT_EQ(b[i], expectB) << ms << " ms, slices of " << slice << ", at " << i;
      }
    }
}

// At mix 0 the feed alone leaves the lines as the run form does: where it says every tap was finite
// the run form's output is the input to the bit, elsewhere MixFed gives that output; the echoes that
// follow once the mix comes up are alike. Short lines as above, an infinity and a NaN passing through,
// delays up to the longest (where the feed declines and the run form goes on).
TEST(DelayLine, FeedAloneLeavesTheLinesAsTheRunForm)
{
  std::vector<double> in = Noise(1733);
  in[300] = INFINITY;
  in[900] = NAN;
  // To the bit; a NaN's sign and payload follow the compiler's order of operands, in the run form too.
  const auto bits = [](double x)
  {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return std::isnan(x) ? uint64_t(1) : b;
  };
  for (double ms : {4.0, 10.0, 15.0, 372.5, 2490.0, 4990.0})
    for (int slice : {1, 37, 64})
    {
      DelayLine run, fed;
      PingPongDelay pingRun, pingFed;
      SetShortLines<DelayLine>({&run, &fed}, ms, 0.0);
      SetShortLines<PingPongDelay>({&pingRun, &pingFed}, ms, 0.0);
      std::vector<double> out(in.size()), a(in.size()), b(in.size());
      std::vector<double> expect(in.size()), expectA(in.size()), expectB(in.size());
      int finiteFeeds = 0, otherFeeds = 0;
      for (size_t start = 0; start < in.size(); start += size_t(slice))
      {
        const int n = int(std::min(in.size() - start, size_t(slice)));
        const double* x = in.data() + start;
        run.Process(x, expect.data() + start, n);
        pingRun.Process(x, expectA.data() + start, expectB.data() + start, n);
        if (fed.FeedsAlone(n))
        {
          const int32_t read = fed.ReadIndex();
          if (fed.Feed(x, n))
            std::copy(x, x + n, out.begin() + long(start)), ++finiteFeeds;
          else
            fed.MixFed(read, x, out.data() + start, n), ++otherFeeds;
        }
        else
          fed.Process(x, out.data() + start, n);
        if (pingFed.FeedsAlone(n))
        {
          const int32_t readA = pingFed.ReadIndexA(), readB = pingFed.ReadIndexB();
          if (pingFed.Feed(x, n))
          {
            std::copy(x, x + n, a.begin() + long(start));
            std::copy(x, x + n, b.begin() + long(start));
          }
          else
            pingFed.MixFed(readA, readB, x, a.data() + start, b.data() + start, n);
        }
        else
          pingFed.Process(x, a.data() + start, b.data() + start, n);
      }
      for (size_t i = 0; i < in.size(); ++i)
      {
        ASSERT_EQ(bits(out[i]), bits(expect[i])) << ms << " ms, slices of " << slice << ", at " << i;
        ASSERT_EQ(bits(a[i]), bits(expectA[i])) << ms << " ms, slices of " << slice << ", at " << i;
        ASSERT_EQ(bits(b[i]), bits(expectB[i])) << ms << " ms, slices of " << slice << ", at " << i;
      }
      // The short delays meet the infinity and the NaN in their taps; the longest declines.
      if (ms == 15.0)
      {
        EXPECT_GT(finiteFeeds, 0) << slice;
        EXPECT_GT(otherFeeds, 0) << slice;
      }
      if (ms == 4990.0)
      {
        EXPECT_EQ(finiteFeeds + otherFeeds, 0) << slice;
      }
      // The echoes of the lines' contents once the mix comes up.
      for (DelayLine* line : {&run, &fed})
        line->SetMix(0.4);
      for (PingPongDelay* line : {&pingRun, &pingFed})
        line->SetMix(0.4);
      for (int i = 0; i < 600; ++i)
      {
        double runA, runB, fedA, fedB;
        pingRun.Process(0.25, 0.25, runA, runB);
        pingFed.Process(0.25, 0.25, fedA, fedB);
        ASSERT_EQ(bits(run.Process(0.25)), bits(fed.Process(0.25))) << ms << " ms, slices of " << slice;
        ASSERT_EQ(bits(runA), bits(fedA)) << ms << " ms, slices of " << slice;
        ASSERT_EQ(bits(runB), bits(fedB)) << ms << " ms, slices of " << slice;
      }
    }
}
