/*
 * Synthesises every operator waveform for one sample rate in the constructor, in two ways.
 * Harmonic waveforms are summed from a coefficient rule through the transform, with one table per
 * octave and half the harmonics at each step up. Time-domain waveforms come from a rule per sample
 * and use one table for all octaves; several of them cut or fold the octave 0 table of an earlier
 * waveform, so the order of construction matters. Lookups afterwards only pick a waveform and an
 * octave.
 */
#include "engine/tables/WavetableSet.h"

#include "engine/tables/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace
{
constexpr int kSize = WavetableSet::kTableSize;
constexpr int kMaxHarmonic = kSize / 2;
constexpr double kPeak = 0.999; // octave 0's largest absolute value

// Coefficient a_k of harmonic k in an octave that allows `budget` harmonics; 0 leaves k out.
using HarmonicCoefficient = double (*)(int k, int budget);

double SawCoefficient(int k, int)
{
  return 1.0 / k;
}
double SquareCoefficient(int k, int)
{
  // Odd harmonics only; the minus sign makes the first half of the cycle negative.
  return (k % 2) ? -1.0 / k : 0.0;
}
double TriangleCoefficient(int k, int)
{
  if (k % 2 == 0) return 0.0;
  // The signs alternate over the odd harmonics: 1, -1/9, 1/25, -1/49.
  return (k % 4 == 1 ? 1.0 : -1.0) / (double(k) * k);
}
double TxW2Coefficient(int k, int budget)
{
  // A budget of 4 keeps harmonics 1 and 3 only.
  switch (k)
  {
  case 1:
    return 1.0;
  case 3:
    return budget > 2 ? -0.19 : 0.0;
  case 5:
    return budget > 4 ? 0.03 : 0.0;
  case 7:
    return budget > 6 ? -0.01 : 0.0;
  default:
    return 0.0;
  }
}

// sum a_k sin(2 pi k m / N), through the transform: a_k in bin k, -a_k in bin N - k, then the
// negated imaginary part (which is twice the sum; the normalisation takes the factor out).
std::vector<double> HarmonicCycle(HarmonicCoefficient coefficient, int budget)
{
  std::vector<std::complex<double>> bins(kSize);
  const int highest = std::min(budget, kMaxHarmonic);
  for (int k = 1; k <= highest; ++k)
  {
    const double a = coefficient(k, budget);
    if (a == 0.0) continue;
    bins[k] = a;
    // At k = N / 2 both writes hit the same bin. That is harmless, as sin(pi m) is 0 at every
    // sample and the bin adds nothing to the imaginary part.
    bins[kSize - k] = -a;
  }
  Fft(bins);
  std::vector<double> cycle(kSize);
  for (int m = 0; m < kSize; ++m)
    cycle[m] = -bins[m].imag();
  return cycle;
}

BandLimitedWavetable BuildHarmonicWaveform(HarmonicCoefficient coefficient, int sampleRate)
{
  const int octaves = WavetableSet::OctaveCount(sampleRate);
  std::vector<std::vector<double>> cycles;
  // HarmonicBudget is at least 1 in octave 0, so there is always a cycles[0] to measure below.
  for (int o = 0; o < octaves; ++o)
    cycles.push_back(HarmonicCycle(coefficient, WavetableSet::HarmonicBudget(sampleRate, o)));
  double largest = 0.0;
  for (double v : cycles[0])
    largest = std::max(largest, std::fabs(v));
  // One scale for every octave, so that switching octaves does not change the level.
  const double scale = largest > 0.0 ? kPeak / largest : 0.0;
  std::vector<std::vector<float>> tables;
  for (const std::vector<double>& cycle : cycles)
  {
    std::vector<float>& table = tables.emplace_back(kSize);
    for (int m = 0; m < kSize; ++m)
      table[m] = static_cast<float>(cycle[m] * scale);
  }
  BandLimitedWavetable waveform;
  waveform.SetOctaves(std::move(tables));
  return waveform;
}

using SampleRule = std::function<float(int m)>;

BandLimitedWavetable BuildTimeDomainWaveform(const SampleRule& rule, int sampleRate)
{
  // No harmonic is removed for higher octaves: each octave gets these same samples.
  std::vector<float> table(kSize);
  for (int m = 0; m < kSize; ++m)
    table[m] = rule(m);
  BandLimitedWavetable waveform;
  waveform.SetSharedTable(std::move(table), WavetableSet::OctaveCount(sampleRate));
  return waveform;
}

float Sine(double cycles, int m)
{
  return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycles * m / kSize));
}

// "TX W9" and "TX W10": the source's first quarter, silence, its second quarter, silence.
SampleRule TwoBursts(const float* source)
{
  return [source](int m)
  {
    if (m < kSize / 4) return source[m];
    // The shift by a quarter makes m = N / 2 read source[N / 4], where the first burst stopped.
    if (m >= kSize / 2 && m < 3 * kSize / 4) return source[m - kSize / 4];
    return 0.0f;
  };
}
} // namespace

WavetableSet::WavetableSet(int sampleRate) : mSampleRate(sampleRate)
{
  constexpr int half = kSize / 2;
  constexpr int quarter = kSize / 4;
  // Built in EWaveform order: "TX W2", "TX W5" and "TX W6" exist before the waveforms made from them.
  mWaveforms[kWaveSine] = BuildTimeDomainWaveform([](int m) { return Sine(1.0, m); }, sampleRate);
  mWaveforms[kWaveSaw] = BuildHarmonicWaveform(SawCoefficient, sampleRate);
  mWaveforms[kWaveSquare] = BuildHarmonicWaveform(SquareCoefficient, sampleRate);
  mWaveforms[kWaveTriangle] = BuildHarmonicWaveform(TriangleCoefficient, sampleRate);
  mWaveforms[kWaveTxW2] = BuildHarmonicWaveform(TxW2Coefficient, sampleRate);
  // Points into the finished octave 0 table, which the rules below read while they run. Assigning
  // this waveform again before they are done would leave the pointer dangling.
  const float* w2 = mWaveforms[kWaveTxW2].Octave(0);
  mWaveforms[kWaveTxW3] =
      BuildTimeDomainWaveform([](int m) { return m < half ? Sine(1.0, m) : 0.0f; }, sampleRate);
  mWaveforms[kWaveTxW4] =
      BuildTimeDomainWaveform([w2](int m) { return m < half ? w2[m] : 0.0f; }, sampleRate);
  mWaveforms[kWaveTxW5] =
      BuildTimeDomainWaveform([](int m) { return m < half ? Sine(2.0, m) : 0.0f; }, sampleRate);
  // Steps through the source at double speed, so its whole cycle fits in the first half; the
  // largest index read is N - 2.
  mWaveforms[kWaveTxW6] =
      BuildTimeDomainWaveform([w2](int m) { return m < half ? w2[2 * m] : 0.0f; }, sampleRate);
  const float* w5 = mWaveforms[kWaveTxW5].Octave(0);
  const float* w6 = mWaveforms[kWaveTxW6].Octave(0);
  mWaveforms[kWaveTxW7] =
      BuildTimeDomainWaveform([w5](int m) { return m < half ? std::fabs(w5[m]) : 0.0f; }, sampleRate);
  mWaveforms[kWaveTxW8] =
      BuildTimeDomainWaveform([w6](int m) { return m < half ? std::fabs(w6[m]) : 0.0f; }, sampleRate);
  mWaveforms[kWaveTxW9] = BuildTimeDomainWaveform(TwoBursts(w5), sampleRate);
  mWaveforms[kWaveTxW10] = BuildTimeDomainWaveform(TwoBursts(w6), sampleRate);
  // The first quarter of "TX W5" is the positive half of its sine, so one hump is left, followed
  // by silence.
  mWaveforms[kWaveTxW11] =
      BuildTimeDomainWaveform([w5](int m) { return m < quarter ? w5[m] : 0.0f; }, sampleRate);
  mWaveforms[kWaveTxW12] =
      BuildTimeDomainWaveform([w6](int m) { return m < quarter ? w6[m] : 0.0f; }, sampleRate);
}

int WavetableSet::HarmonicBudget(int sampleRate, int octave)
{
  // 48000 Hz gives 800 harmonics in octave 0, 400 in octave 1 and 1 in octave 9.
  const int first = std::max(1, static_cast<int>(static_cast<double>(sampleRate) / 60.0 + 0.5));
  // The octave is checked before the shift, because shifting an int by a negative count or by its
  // full width is undefined.
  return (octave < 0 || octave >= 31) ? 0 : first >> octave;
}

int WavetableSet::OctaveCount(int sampleRate)
{
  int count = 0;
  // Stops at the first octave with no harmonic left: 800 >> 10 is 0, so 48000 Hz has ten octaves.
  while (count < BandLimitedWavetable::kMaxOctaves && HarmonicBudget(sampleRate, count) > 0)
    ++count;
  return count;
}

int WavetableSet::OctaveForFrequency(double hz)
{
  int octave = 0;
  // 100 Hz passes the bounds 40 and 80 but not 160, so it reads octave 2. A frequency exactly on a
  // bound belongs to the higher octave.
  for (double bound = 40.0; octave < kMaxOctave && hz >= bound; bound *= 2.0)
    ++octave;
  return octave;
}

const BandLimitedWavetable& WavetableSet::Waveform(int waveform) const
{
  if (waveform < 0 || waveform >= kNumWaveforms) return mWaveforms[kWaveSine];
  return mWaveforms[waveform];
}
