#include "engine/voice/WavetableOscillator.h"
#include "engine/tables/SharedTableRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
double SineAt(double tableSamples)
{
  return std::sin(2.0 * std::numbers::pi * tableSamples / 8192.0);
}
} // namespace

// Any phase offset, negative, several cycles away, beyond the integer range of the fast path or not finite,
// reads the sine cycle at its floor-wrapped place and never leaves the table.
TEST(WavetableOscillator, ReadsAnyOffsetWrappedIntoTheCycle)
{
  const auto tables = SharedTableRegistry::AcquireWavetables(48000);
  PatchOperator op;
  WavetableOscillator oscillator(op);
  oscillator.SetFrequency(0.0, *tables, 8192.0f / 48000.0f); // standing still at phase 0
  struct Case
  {
    float offset;
    double expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.0f, 0.0},
      {2048.0f, 1.0},
      {-0.5f, SineAt(-0.5)},
      {-2048.0f, -1.0},
      {8192.25f, SineAt(0.25)},
      {3 * 8192.0f + 100.75f, SineAt(100.75)},
      {-5 * 8192.0f - 1000.5f, SineAt(-1000.5)},
      {1e7f, SineAt(std::fmod(1e7, 8192.0))},
      {5e7f, SineAt(std::fmod(5e7, 8192.0))},
      {-5e7f, SineAt(-std::fmod(5e7, 8192.0))},
      {inf, 0.0},
      {-inf, 0.0},
      {std::numeric_limits<float>::quiet_NaN(), 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(oscillator.Next(c.offset), c.expected, 1e-5) << "offset " << c.offset;
}

// The increment is (ratio x note + offset) x 8192 / rate, kept within one cycle whatever its size or sign.
TEST(WavetableOscillator, IncrementStaysWithinOneCycle)
{
  const auto tables = SharedTableRegistry::AcquireWavetables(48000);
  struct Case
  {
    float ratio;
    float offset;
    double noteHz;
    double expected; // wavetable samples per sample
  };
  const double step = 8192.0 / 48000.0;
  const Case cases[] = {
      {1.0f, 0.0f, 440.0, 440.0 * step},
      {2.0f, 1.0f, 440.0, 881.0 * step},
      {32.0f, 9999.0f, 12543.85, std::fmod((32 * 12543.85 + 9999) * step, 8192.0)},
      {0.0f, -100.0f, 440.0, 8192.0 - 100.0 * step},
      {1.0f, 0.0f, std::numeric_limits<double>::quiet_NaN(), 0.0},
  };
  for (const Case& c : cases)
  {
    PatchOperator op;
    op.mRatio = c.ratio;
    op.mOffset = c.offset;
    WavetableOscillator oscillator(op);
    oscillator.SetFrequency(c.noteHz, *tables, float(step));
    EXPECT_NEAR(oscillator.PhaseIncrement(), c.expected, 2e-3)
        << c.ratio << " x " << c.noteHz << " + " << c.offset;
    EXPECT_GE(oscillator.PhaseIncrement(), 0.0f);
    EXPECT_LE(oscillator.PhaseIncrement(), 8192.0f);
  }
}
