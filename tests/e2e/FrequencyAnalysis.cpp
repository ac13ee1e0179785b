/*
 * Measures tones in a signal: PeakFrequency finds the strongest bin by FFT and refines it by
 * trying nearby frequencies, while MagnitudeAt evaluates one given frequency directly. Both window
 * the signal first and share WindowedMagnitude.
 */
#include "tests/e2e/FrequencyAnalysis.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace e2e
{

namespace
{

// Input shorter than n is padded with zeros, longer input is cut; n must be at least 2.
std::vector<double> HannWindowed(const std::vector<double>& x, size_t n)
{
  std::vector<double> w(n, 0.0);
  for (size_t i = 0; i < n && i < x.size(); ++i)
    w[i] =
        x[i] *
        (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1)));
  return w;
}

// Works in place and needs a power-of-two size. The first loop puts the elements in bit-reversed
// order: for n = 8, index 1 swaps with 4 and 3 with 6.
void Fft(std::vector<std::complex<double>>& a)
{
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i)
  {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1)
  {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len)
    {
      std::complex<double> w = 1.0;
      for (size_t k = 0; k < len / 2; ++k, w *= step)
      {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

double WindowedMagnitude(const std::vector<double>& windowed, double sampleRate, double hz)
{
  const double w = 2.0 * std::numbers::pi * hz / sampleRate;
  std::complex<double> sum = 0.0;
  const std::complex<double> step = std::polar(1.0, -w);
  std::complex<double> rot = 1.0;
  for (size_t i = 0; i < windowed.size(); ++i, rot *= step)
    sum += windowed[i] * rot;
  // A full-scale sine sums to half its length and the Hann window halves that, hence 4 / n.
  return 4.0 * std::abs(sum) / static_cast<double>(windowed.size());
}

} // namespace

double PeakFrequency(const std::vector<double>& x, double sampleRate)
{
  size_t n = 1;
  while (n * 2 <= x.size())
    n *= 2;
  const std::vector<double> windowed = HannWindowed(x, n);
  std::vector<std::complex<double>> spectrum(windowed.begin(), windowed.end());
  Fft(spectrum);
  // Bin 0, the constant offset, is skipped.
  size_t peak = 1;
  for (size_t k = 1; k < n / 2; ++k)
    if (std::abs(spectrum[k]) > std::abs(spectrum[peak])) peak = k;

  const double binHz = sampleRate / static_cast<double>(n);
  double best = static_cast<double>(peak) * binHz, bestMagnitude = 0.0;
  // With 48000 samples at 48 kHz, n is 32768, so this scans about 2.9 Hz in steps of 0.005.
  for (double hz = (static_cast<double>(peak) - 1.0) * binHz; hz <= (static_cast<double>(peak) + 1.0) * binHz;
       hz += 0.005)
  {
    const double m = WindowedMagnitude(windowed, sampleRate, hz);
    if (m > bestMagnitude)
    {
      bestMagnitude = m;
      best = hz;
    }
  }
  return best;
}

double MagnitudeAt(const std::vector<double>& x, double sampleRate, double hz)
{
  return WindowedMagnitude(HannWindowed(x, x.size()), sampleRate, hz);
}

} // namespace e2e
