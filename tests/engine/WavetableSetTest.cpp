/*
 * Measures stored wavetable cycles and compares them with harmonic series and formulas worked out
 * here. Helpers supply one set per sample rate, the expected harmonics, and the sine amplitudes,
 * energy and peak of a cycle. The harmonic test scales the expected series by the first harmonic
 * found in octave 0 and holds every built octave to that scale, while the time-domain test
 * rebuilds waveforms sample by sample, partly from other tables of the same set. The sets are
 * shared and const, so the tests do not depend on their order.
 */
#include "engine/tables/WavetableSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr int N = WavetableSet::kTableSize;

// Sets are costly to build; the tests share one per rate.
const WavetableSet& SetFor(int rate)
{
  // The map owns the sets until the process ends, and a set stays in place when another rate is
  // added, so a returned reference remains valid across tests.
  static std::map<int, std::unique_ptr<WavetableSet>> sets;
  std::unique_ptr<WavetableSet>& set = sets[rate];
  if (!set) set = std::make_unique<WavetableSet>(rate);
  return *set;
}

// The documented harmonics a_k of the harmonic waveforms, for an octave allowing n harmonics.
double ExpectedHarmonic(int waveform, int k, int n)
{
  // The budget is a hard cut, not a fade: with n = 3, harmonic 3 keeps its full value and harmonic
  // 4 is 0.
  if (k > n) return 0.0;
  switch (waveform)
  {
  case kWaveSaw:
    return 1.0 / k;
  case kWaveSquare:
    return k % 2 ? -1.0 / k : 0.0;
  case kWaveTriangle:
    // Odd harmonics alternate in sign and fall with the square of k: 1, -1/9, 1/25, -1/49 for k =
    // 1, 3, 5, 7.
    return k % 2 ? (k % 4 == 1 ? 1.0 : -1.0) / (k * k) : 0.0;
  default: // "TX W2"
    const std::map<int, double> harmonics = {{1, 1.0}, {3, -0.19}, {5, 0.03}, {7, -0.01}};
    return harmonics.contains(k) ? harmonics.at(k) : 0.0;
  }
}

// Sine amplitudes b_k = 2/N sum T[m] sin(2 pi k m / N) for k = 1..count: a small DFT of one cycle.
std::vector<double> SineAmplitudes(const float* table, int count)
{
  static std::vector<double> sine = []
  {
    std::vector<double> s(N);
    for (int m = 0; m < N; ++m)
      s[m] = std::sin(2.0 * std::numbers::pi * m / N);
    return s;
  }();
  // The index is the harmonic number itself. Entry 0 is never measured and stays 0, so a DC offset
  // shows up only in the energy comparison.
  std::vector<double> b(count + 1, 0.0);
  for (int k = 1; k <= count; ++k)
  {
    double sum = 0.0;
    // Harmonic k walks the single sine cycle k entries at a time, and the modulo keeps the index
    // inside it: in a cycle of 8192, k = 3 and m = 4000 give 12000, which reads entry 3808.
    for (int m = 0; m < N; ++m)
      sum += table[m] * sine[(static_cast<long>(k) * m) % N];
    b[k] = 2.0 * sum / N;
  }
  return b;
}

// Sum of squares over one cycle. It stops before table[N], which repeats sample 0 and would count
// it twice.
double Energy(const float* table)
{
  double sum = 0.0;
  for (int m = 0; m < N; ++m)
    sum += double(table[m]) * table[m];
  return sum;
}

double Peak(const float* table)
{
  double peak = 0.0;
  for (int m = 0; m < N; ++m)
    peak = std::max(peak, std::fabs(double(table[m])));
  return peak;
}
} // namespace

TEST(WavetableSet, OctaveCountsAndHarmonicBudgets)
{
  // The count covers the octaves that still allow a harmonic: at 48000 the budgets run 800, 400,
  // 200 and so on down to 3 and 1, ten in all. Doubling the rate adds one octave, within the
  // limits of 1 and 13.
  EXPECT_EQ(WavetableSet::OctaveCount(44100), 10);
  EXPECT_EQ(WavetableSet::OctaveCount(48000), 10);
  EXPECT_EQ(WavetableSet::OctaveCount(96000), 11);
  EXPECT_EQ(WavetableSet::OctaveCount(192000), 12);
  EXPECT_EQ(WavetableSet::OctaveCount(10), 1); // tiny rates still get one table
  EXPECT_EQ(WavetableSet::OctaveCount(100000000), 13);
  // Each budget is half the one before, rounded down. The 0 at octave 10 is why 44100 has ten
  // octaves.
  const int budgets44[] = {735, 367, 183, 91, 45, 22, 11, 5, 2, 1, 0};
  for (int o = 0; o <= 10; ++o)
    EXPECT_EQ(WavetableSet::HarmonicBudget(44100, o), budgets44[o]) << o;
  EXPECT_EQ(WavetableSet::HarmonicBudget(48000, 0), 800);
}

TEST(WavetableSet, HarmonicWaveformsCarryExactlyTheirHarmonicsWithinEachBudget)
{
  for (int rate : {44100, 48000})
    for (int waveform : {kWaveSaw, kWaveSquare, kWaveTriangle, kWaveTxW2})
    {
      const WavetableSet& set = SetFor(rate);
      const BandLimitedWavetable& wave = set.Waveform(waveform);
      // Fatal on a mismatch, because the loop below reads that many octaves.
      ASSERT_EQ(wave.BuiltOctaves(), WavetableSet::OctaveCount(rate));
      EXPECT_NEAR(Peak(wave.Octave(0)), 0.999, 1e-6);
      double scale = 0.0; // b_k / a_k, the same in every octave
      for (int o = 0; o < wave.BuiltOctaves(); ++o)
      {
        SCOPED_TRACE("rate " + std::to_string(rate) + " waveform " + std::to_string(waveform) + " octave " +
                     std::to_string(o));
        const int budget = WavetableSet::HarmonicBudget(rate, o);
        const float* table = wave.Octave(o);
        const std::vector<double> b = SineAmplitudes(table, budget);
        // Taken from octave 0 only. Octaves normalised to their own peaks would fail here, and a
        // note crossing from one to the next would change in level.
        if (o == 0) scale = b[1] / ExpectedHarmonic(waveform, 1, budget);
        double inBand = 0.0;
        for (int k = 1; k <= budget; ++k)
        {
          ASSERT_NEAR(b[k], scale * ExpectedHarmonic(waveform, k, budget), 2e-6 * std::fabs(scale))
              << "k " << k;
          // A sine of amplitude b adds b * b * N / 2 to the sum of squares, so amplitude 1 over
          // 8192 samples gives 4096.
          inBand += b[k] * b[k] * N / 2.0;
        }
        // Parseval: whatever energy is not in the allowed harmonics sits above the budget (or is DC
        // or cosine content). There is none.
        EXPECT_NEAR(Energy(table), inBand, 1e-7 * Energy(table));
        // The extra sample closes the cycle, so interpolation after the last sample needs no wrap.
        EXPECT_EQ(table[N], table[0]);
      }
    }
}

TEST(WavetableSet, HarmonicWaveformShapes)
{
  const WavetableSet& set = SetFor(48000);
  const float* saw = set.Table(kWaveSaw, 0);
  EXPECT_NEAR(saw[0], 0.0f, 1e-6);
  // With 800 harmonics the sum overshoots right after the jump at 0. Its first crest lies near N /
  // (2 * 801), about sample 5 of 8192, and the sine series mirrors it with opposite sign just
  // before the end.
  int peakAt = 0;
  for (int m = 0; m < N; ++m)
    if (saw[m] > saw[peakAt]) peakAt = m;
  EXPECT_LT(peakAt, 16);
  EXPECT_NEAR(saw[peakAt], 0.999f, 1e-6);
  EXPECT_LT(saw[N - peakAt], -0.99f);
  const float* square = set.Table(kWaveSquare, 0);
  // Samples 0 and N / 2 are left out: every harmonic crosses zero there, so their sign would be
  // rounding noise.
  for (int m = 1; m < N / 2; ++m)
    ASSERT_LT(square[m], 0.0f) << m;
  for (int m = N / 2 + 1; m < N; ++m)
    ASSERT_GT(square[m], 0.0f) << m;
  // "TX W2" octave 8 (3 harmonics allowed) holds harmonics 1 and 3 only.
  const std::vector<double> b = SineAmplitudes(set.Table(kWaveTxW2, 8), 9);
  EXPECT_NEAR(b[3] / b[1], -0.19, 1e-6);
  EXPECT_NEAR(b[5], 0.0, 1e-6);
  EXPECT_NEAR(b[7], 0.0, 1e-6);
}

TEST(WavetableSet, TimeDomainWaveformsFollowTheirDefinitionInEveryOctave)
{
  const WavetableSet& set = SetFor(48000);
  auto w = [&](int waveform, int m) { return set.Table(waveform, 0)[m]; };
  auto sine = [](double cycles, int m) { return float(std::sin(2.0 * std::numbers::pi * cycles * m / N)); };
  auto w2 = [&](int m) { return w(kWaveTxW2, m); };
  // An odd step still meets even and odd positions in all four quarters, at a seventh of the work.
  for (int m = 0; m < N; m += 7)
  {
    SCOPED_TRACE(m);
    const bool firstHalf = m < N / 2, firstQuarter = m < N / 4, thirdQuarter = m >= N / 2 && m < 3 * N / 4;
    const float w5 = firstHalf ? sine(2.0, m) : 0.0f;
    // The first-half condition also keeps 2 * m below N, so the doubled reading speed stays inside
    // the table.
    const float w6 = firstHalf ? w2(2 * m) : 0.0f;
    ASSERT_NEAR(w(kWaveSine, m), sine(1.0, m), 1e-7);
    ASSERT_NEAR(w(kWaveTxW3, m), firstHalf ? sine(1.0, m) : 0.0f, 1e-7);
    ASSERT_EQ(w(kWaveTxW4, m), firstHalf ? w2(m) : 0.0f);
    ASSERT_NEAR(w(kWaveTxW5, m), w5, 1e-7);
    ASSERT_EQ(w(kWaveTxW6, m), w6);
    ASSERT_NEAR(w(kWaveTxW7, m), std::fabs(w5), 1e-7);
    ASSERT_EQ(w(kWaveTxW8, m), std::fabs(w6));
    // The third quarter continues with the second quarter of the source: for N = 8192, m = 5000
    // reads sample 2952. The shifted table lookup is needed because w5 and w6 are already 0 in the
    // second half. Quarters two and four are silent.
    ASSERT_EQ(w(kWaveTxW9, m), firstQuarter   ? w(kWaveTxW5, m)
                               : thirdQuarter ? w(kWaveTxW5, m - N / 4)
                                              : 0.0f);
    ASSERT_EQ(w(kWaveTxW10, m), firstQuarter ? w6 : thirdQuarter ? w(kWaveTxW6, m - N / 4) : 0.0f);
    ASSERT_EQ(w(kWaveTxW11, m), firstQuarter ? w(kWaveTxW5, m) : 0.0f);
    ASSERT_EQ(w(kWaveTxW12, m), firstQuarter ? w6 : 0.0f);
  }
  // These shapes are not reduced per octave, so each octave must match octave 0 sample for sample,
  // closing sample included.
  for (int waveform : {kWaveSine, kWaveTxW3, kWaveTxW6, kWaveTxW9, kWaveTxW12})
    for (int o = 0; o < 10; ++o)
    {
      const float* table = set.Table(waveform, o);
      EXPECT_EQ(std::vector<float>(table, table + N + 1),
                std::vector<float>(set.Table(waveform, 0), set.Table(waveform, 0) + N + 1));
      EXPECT_EQ(table[N], table[0]);
    }
  const std::vector<double> b = SineAmplitudes(set.Table(kWaveSine, 0), 20);
  EXPECT_NEAR(b[1], 1.0, 1e-6);
  for (int k = 2; k <= 20; ++k)
    EXPECT_NEAR(b[k], 0.0, 1e-6);
}

TEST(WavetableSet, OctaveSelectionAndTablesAboveTheHighestBuilt)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A boundary belongs to the octave above it: 39.9 gives 0 and 40.0 gives 1. 440 falls between
  // 320 and 640, hence octave 4. Negative and NaN input selects 0, and huge or infinite input
  // stops at 12.
  const std::pair<double, int> cases[] = {{0.0, 0},
                                          {39.9, 0},
                                          {40.0, 1},
                                          {79.9, 1},
                                          {80.0, 2},
                                          {440.0, 4},
                                          {20480.0, 10},
                                          {1.0e9, 12},
                                          {-100.0, 0},
                                          {nan, 0},
                                          {std::numeric_limits<double>::infinity(), 12}};
  for (const auto& [hz, octave] : cases)
    EXPECT_EQ(WavetableSet::OctaveForFrequency(hz), octave) << hz;

  const WavetableSet& set = SetFor(48000);
  EXPECT_EQ(set.SampleRate(), 48000);
  // These compare addresses, not contents: an octave outside the ten built at 48000 yields the
  // nearest built table itself, and an unknown waveform yields the sine.
  EXPECT_EQ(set.Table(kWaveSaw, 12), set.Table(kWaveSaw, 9));
  EXPECT_EQ(set.Table(kWaveSaw, -3), set.Table(kWaveSaw, 0));
  EXPECT_EQ(set.Table(99, 0), set.Table(kWaveSine, 0));
  EXPECT_EQ(set.Table(-1, 0), set.Table(kWaveSine, 0));
  EXPECT_EQ(BandLimitedWavetable::OctaveUpperFrequency(0), 40.0);
  EXPECT_EQ(BandLimitedWavetable::OctaveUpperFrequency(9), 20480.0);
}
