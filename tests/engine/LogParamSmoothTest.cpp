#include "engine/LogParamSmooth.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Smoother = LogParamSmooth<double, 5>;

struct Rows
{
  explicit Rows(int frames) : mStorage(5 * static_cast<size_t>(frames))
  {
    for (int c = 0; c < 5; ++c)
      mRows[c] = mStorage.data() + c * frames;
  }
  std::vector<double> mStorage;
  std::array<double*, 5> mRows{};
};
} // namespace

// "Gain" from 0 dB to -70 dB: about 63 % of the step after 38 samples, all but 0.19 % after 240; the
// coefficients are fixed, so this holds at any sample rate.
TEST(LogParamSmooth, MinusSeventyDecibelStepFollowsTheFixedTimeConstant)
{
  Smoother smoother;
  Rows settle(4096);
  smoother.ProcessBlock({1.0, 1.0, 1.0, 1.0, 1.0}, settle.mRows.data(), 4096);
  ASSERT_NEAR(smoother.State(0), 1.0, 1e-12);

  const double low = std::pow(10.0, -70.0 / 20.0);
  Rows step(240);
  smoother.ProcessBlock({low, 1.0, 1.0, 1.0, 1.0}, step.mRows.data(), 240);
  const auto covered = [&](int samples) { return (1.0 - step.mRows[0][samples - 1]) / (1.0 - low); };
  EXPECT_NEAR(covered(38), 0.63, 0.005);
  EXPECT_NEAR(1.0 - covered(240), 0.0019, 0.00005);
  // No jump: the first sample moves by b of the step only.
  EXPECT_NEAR(1.0 - step.mRows[0][0], (1.0 - low) * Smoother::kB, 1e-12);
  // Channels are independent.
  EXPECT_NEAR(step.mRows[1][239], 1.0, 1e-12);
}

TEST(LogParamSmooth, ZeroFramesChangeNothingAndTinyValuesBecomeExactlyZero)
{
  Smoother smoother;
  Rows rows(1);
  rows.mRows[0][0] = 7.0;
  smoother.ProcessBlock({1.0, 1.0, 1.0, 1.0, 1.0}, rows.mRows.data(), 0);
  EXPECT_EQ(smoother.State(0), 0.0);
  EXPECT_EQ(rows.mRows[0][0], 7.0);

  Rows up(1000);
  smoother.ProcessBlock({1.0, 0.0, 0.0, 0.0, 0.0}, up.mRows.data(), 1000);
  // Decaying towards 0 passes the subnormal range; those values are flushed to exactly 0.
  Rows down(40000);
  smoother.ProcessBlock({0.0, 0.0, 0.0, 0.0, 0.0}, down.mRows.data(), 40000);
  for (double v : down.mStorage)
    ASSERT_TRUE(v == 0.0 || std::fabs(v) >= std::numeric_limits<double>::min()) << v;
  EXPECT_EQ(smoother.State(0), 0.0);
}

// Settled means the next sample repeats the state exactly, for any target reached from any start;
// a moved target unsettles it.
TEST(LogParamSmooth, SettlesOnAFixedPointThatRepeatsExactly)
{
  for (double target : {1.0, 0.0, 0.7071, 1e-3, 3.5, 1e-300})
    for (double start : {0.0, 1.0, 10.0})
    {
      Smoother smoother;
      smoother.SetState({start, start, start, start, start});
      const std::array<double, 5> targets{target, target, target, target, target};
      Rows rows(40000); // a fall to 0 ends where it leaves the subnormals, about 27000 samples in
      smoother.ProcessBlock(targets, rows.mRows.data(), 40000);
      ASSERT_TRUE(smoother.Settled(targets)) << target << " from " << start;
      const double state = smoother.State(0);
      Rows more(64);
      smoother.ProcessBlock(targets, more.mRows.data(), 64);
      for (int s = 0; s < 64; ++s)
        ASSERT_EQ(more.mRows[0][s], state) << target << " from " << start;
      EXPECT_FALSE(smoother.Settled({target + 0.5, target, target, target, target}));
    }
}
