/*
 * Checks the lookup tables the engine's instances share and the random generator beside them. The
 * registry tests follow ownership: sets are acquired as shared pointers, compared by address, then
 * dropped to see when they expire. The table tests pin exact entries, the guard sample after the
 * last one, and how a lookup wraps phases outside the cycle. The generator test runs equally and
 * differently seeded instances side by side.
 */
#include "engine/tables/ImprovedNoise.h"
#include "engine/tables/LfoTables.h"
#include "engine/RandomGenerator.h"
#include "engine/tables/SharedTableRegistry.h"
#include "engine/tables/TableLookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>
#include <vector>

TEST(SharedTableRegistry, SetsAreSharedPerRateAndFreedByTheLastHolder)
{
  std::shared_ptr<const WavetableSet> first = SharedTableRegistry::AcquireWavetables(48000);
  std::shared_ptr<const WavetableSet> second = SharedTableRegistry::AcquireWavetables(48000);
  std::shared_ptr<const WavetableSet> other = SharedTableRegistry::AcquireWavetables(44100);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  EXPECT_EQ(other->SampleRate(), 44100);

  // A weak pointer does not count as a holder, so expired() turns true only if the registry keeps
  // no owning reference of its own. The temporary from lock() below ends with its statement and
  // does not prolong the set's life.
  const std::weak_ptr<const WavetableSet> watch = first;
  first.reset();
  EXPECT_FALSE(watch.expired()); // the second holder still reads it
  EXPECT_EQ(second->Table(kWaveSaw, 0)[1], watch.lock()->Table(kWaveSaw, 0)[1]);
  second.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(other == nullptr);

  std::shared_ptr<const LfoTables> lfoA = SharedTableRegistry::AcquireLfoTables();
  std::shared_ptr<const LfoTables> lfoB = SharedTableRegistry::AcquireLfoTables();
  EXPECT_EQ(lfoA, lfoB);
  const std::weak_ptr<const LfoTables> lfoWatch = lfoA;
  lfoA.reset();
  lfoB.reset();
  EXPECT_TRUE(lfoWatch.expired());
}

TEST(SharedTableRegistry, InstancesStartingTogetherShareOneSet)
{
  // Sized before the threads start, so each writes its own element without a lock and nothing
  // reallocates. The finished slots keep their sets alive, so a late thread cannot miss a set that
  // an early one already dropped.
  std::vector<std::shared_ptr<const WavetableSet>> got(6);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i)
    threads.emplace_back([&got, i] { got[i] = SharedTableRegistry::AcquireWavetables(96000); });
  for (std::thread& thread : threads)
    thread.join();
  for (const auto& set : got)
    EXPECT_EQ(set, got[0]);
  EXPECT_EQ(got[0]->Waveform(kWaveSaw).BuiltOctaves(), 11);
}

TEST(TableLookup, AnyPhaseWrapsIntoTheTable)
{
  std::shared_ptr<const WavetableSet> set = SharedTableRegistry::AcquireWavetables(48000);
  const float* sine = set->Table(kWaveSine, 0);
  constexpr double N = 8192.0;
  EXPECT_NEAR(ReadWrappedTable<8192>(sine, 2048.0), 1.0f, 1e-7);
  EXPECT_NEAR(ReadWrappedTable<8192>(sine, 10.5), 0.5f * (sine[10] + sine[11]), 1e-7);
  EXPECT_NEAR(ReadWrappedTable<8192>(sine, 8191.5), 0.5f * sine[8191], 1e-7); // guard sample is entry 0
  // Whole cycles must not change the result. The sums are exact in double even at a million turns,
  // so the tolerance covers rounding inside the lookup: 2e-4 is about a quarter of a sample where
  // the sine is steepest.
  for (double phase : {1000.25, 3.75, 6000.5})
    for (double turns : {-1.0e6, -3.0, -1.0, 1.0, 7.0, 1.0e6})
      EXPECT_NEAR(ReadWrappedTable<8192>(sine, phase + turns * N), ReadWrappedTable<8192>(sine, phase), 2e-4)
          << phase << " + " << turns << " cycles";

  const double inf = std::numeric_limits<double>::infinity();
  // Values at the edges of wrapping: -1e-300 plus N rounds to N itself, one past the last entry,
  // and the double just below N becomes 8192 when narrowed to float. Infinities and NaN have no
  // phase, so only a finite, bounded result is asked for.
  for (double wild : {-0.0, -1e-300, std::nextafter(N, 0.0), N, -N, 1.0e15, -1.0e15, 1.0e300, -1.0e300, inf,
                      -inf, std::numeric_limits<double>::quiet_NaN()})
  {
    const float value = ReadWrappedTable<8192>(sine, wild);
    EXPECT_TRUE(std::isfinite(value) && std::fabs(value) <= 1.0f) << wild;
  }
}

TEST(LfoTables, ShapesAndGuards)
{
  LfoTables tables;
  const float* sine = tables.Shape(kLfoSine);
  const float* saw = tables.Shape(kLfoSaw);
  const float* square = tables.Shape(kLfoSquare);
  const float* triangle = tables.Shape(kLfoTriangle);
  EXPECT_NEAR(sine[256], 1.0f, 1e-7);
  EXPECT_NEAR(sine[768], -1.0f, 1e-7);
  EXPECT_EQ(saw[0], 1.0f);
  EXPECT_EQ(saw[512], 0.0f);
  EXPECT_EQ(saw[1023], 1.0f - 1023.0f / 512.0f);
  EXPECT_EQ(square[511], 1.0f);
  EXPECT_EQ(square[512], -1.0f);
  // The triangle starts at 0 and moves 1/256 per entry: 128 gives 0.5, 256 the top, 640 is 128
  // past the zero at 512 and gives -0.5.
  const std::pair<int, float> triangleValues[] = {{0, 0.0f},    {128, 0.5f},  {256, 1.0f}, {384, 0.5f},
                                                  {640, -0.5f}, {768, -1.0f}, {896, -0.5f}};
  for (const auto& [i, value] : triangleValues)
    EXPECT_EQ(triangle[i], value) << i;
  for (const float* table : {sine, saw, square, triangle})
    EXPECT_EQ(table[1024], table[0]);
  // Shapes without a cycle table, and an index out of range, give null, so callers must check
  // before reading.
  EXPECT_EQ(tables.Shape(kLfoSampleAndHold), nullptr);
  EXPECT_EQ(tables.Shape(kLfoPerlin), nullptr);
  EXPECT_EQ(tables.Shape(-1), nullptr);
}

TEST(LfoTables, NoiseTableIsSmoothBoundedImprovedNoise)
{
  const int start[] = {151, 160, 137, 91, 90, 15};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(ImprovedNoisePermutation(i), start[i]);
  // 256 distinct values between 0 and 255 mean each occurs exactly once.
  std::set<int> distinct;
  for (int i = 0; i < 256; ++i)
  {
    distinct.insert(ImprovedNoisePermutation(i));
    EXPECT_EQ(ImprovedNoisePermutation(i + 256), ImprovedNoisePermutation(i));
  }
  EXPECT_EQ(distinct.size(), 256u);
  EXPECT_EQ(*distinct.begin(), 0);
  EXPECT_EQ(*distinct.rbegin(), 255);
  // Zero noise comes back as 0.5 here, while the table below holds it as 0.
  EXPECT_EQ(ImprovedNoise(3.0, 0.0, 0.0), 0.5f); // zero at every lattice point

  LfoTables tables;
  const float* noise = tables.Noise();
  EXPECT_EQ(noise[0], 0.0f);
  EXPECT_EQ(noise[LfoTables::kNoiseSize], noise[0]);
  float low = 0.0f, high = 0.0f, largestStep = 0.0f;
  for (int i = 0; i < LfoTables::kNoiseSize; ++i)
  {
    low = std::min(low, noise[i]);
    high = std::max(high, noise[i]);
    // At the last i this reads the guard entry, so the step across the wrap is checked too.
    largestStep = std::max(largestStep, std::fabs(noise[i + 1] - noise[i]));
  }
  EXPECT_GE(low, -2.0f);
  EXPECT_LE(high, 2.0f);
  EXPECT_GT(high - low, 0.5f);   // it moves
  EXPECT_LT(largestStep, 0.01f); // and moves smoothly
}

TEST(RandomGenerator, SeedableBipolarValues)
{
  RandomGenerator a(1234), b(1234), c(99);
  bool differs = false;
  double sum = 0.0;
  float low = 1.0f, high = -1.0f;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i)
  {
    const float x = a.NextBipolar();
    ASSERT_EQ(x, b.NextBipolar());
    // The |= does not short-circuit, so c advances on every pass, in step with a and b.
    differs |= x != c.NextBipolar();
    ASSERT_TRUE(x >= -1.0f && x <= 1.0f);
    sum += x;
    low = std::min(low, x);
    high = std::max(high, x);
  }
  EXPECT_TRUE(differs);
  // The mean of 100000 uniform draws on -1..1 has a standard deviation near 0.0018, so 0.01 leaves
  // more than five of them.
  EXPECT_NEAR(sum / kDraws, 0.0, 0.01);
  EXPECT_LT(low, -0.999f);
  EXPECT_GT(high, 0.999f);
  // A seed of 0 must not leave the generator stuck on one value.
  RandomGenerator zero(0);
  EXPECT_NE(zero.NextUnsigned(), zero.NextUnsigned());
  // Reseeding after all those draws must restart the sequence as in a new generator.
  a.Seed(1234);
  RandomGenerator fresh(1234);
  EXPECT_EQ(a.NextUnsigned(), fresh.NextUnsigned());
}
