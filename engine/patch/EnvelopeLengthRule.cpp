#include "engine/patch/EnvelopeLengthRule.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kReferenceRate = 44100.0;
constexpr double kMaxTimeMs = 5000.0;

// A rate the rule can work with; bad rates fall back to the reference rate.
double UsableRate(double sampleRate)
{
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0) return kReferenceRate;
  return std::min(sampleRate, 1.0e7);
}

// Multiplying before dividing keeps whole-number results exact (220500 x 96000 / 44100 = 480000).
int ScaledSamples(double samplesAtReference, double rate)
{
  return static_cast<int>(samplesAtReference * rate / kReferenceRate);
}
} // namespace

EnvelopeLengthLimits EnvelopeStageLimits(double sampleRate, bool falling)
{
  const double rate = UsableRate(sampleRate);
  const int minimum = std::max(1, ScaledSamples(falling ? 200.0 : 20.0, rate));
  const int maximum = std::max(minimum, ScaledSamples(220500.0, rate));
  return {minimum, maximum};
}

int EnvelopeStageLength(double timeMs, double sampleRate, bool falling)
{
  const double rate = UsableRate(sampleRate);
  const EnvelopeLengthLimits limits = EnvelopeStageLimits(rate, falling);
  if (!std::isfinite(timeMs)) return limits.mMin;
  // Clamped in double before the conversion, so that no time can overflow the integer. Dividing by
  // 1000 (not multiplying by 0.001) keeps exact products exact: 2.5 ms at 48 kHz is 120 samples.
  const double samples = std::clamp(timeMs * rate / 1000.0, double(limits.mMin), double(limits.mMax));
  return static_cast<int>(samples);
}

double EnvelopeStageTimeMs(int lengthSamples, double sampleRate)
{
  const double rate = UsableRate(sampleRate);
  double timeMs = lengthSamples * 1000.0 / rate;
  // The quotient can land a hair below the length; step up to the first time that truncates to it.
  for (int step = 0; step < 16 && static_cast<int>(timeMs * rate / 1000.0) < lengthSamples; ++step)
    timeMs = std::nextafter(timeMs, kMaxTimeMs * 2.0);
  return timeMs;
}

double SanitizeEnvelopeTimeMs(double timeMs)
{
  if (!std::isfinite(timeMs)) return 0.0;
  return std::clamp(timeMs, 0.0, kMaxTimeMs);
}
