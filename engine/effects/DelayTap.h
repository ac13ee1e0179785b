#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The tap arithmetic both delays share: where the read index sits for a delay in samples, and the
// linearly interpolated value read there.
namespace DelayTap
{
constexpr int32_t kDefaultRate = 44100;
constexpr int32_t kSeconds = 5;       // a line holds 5 s at any rate
constexpr int32_t kMaxRate = 1536000; // higher rates count as this: the length stays a 32-bit count

// A delay in samples the line can hold: 0 .. length - 1 (non-finite counts as 0).
inline double ClampDelay(double samples, int32_t length)
{
  if (!std::isfinite(samples)) return 0.0;
  return std::clamp(samples, 0.0, double(std::max<int32_t>(0, length - 1)));
}

// write - int(delay), wrapped once (the delay is below the length).
inline int32_t ReadIndex(int32_t write, double delay, int32_t length)
{
  int32_t read = write - static_cast<int32_t>(delay);
  if (read < 0) read += length;
  return read;
}

// The fractional part of a delay that ClampDelay gave (not negative: truncation is its floor).
inline double Fraction(double delay)
{
  return delay - double(static_cast<int32_t>(delay));
}

// The value delay samples old: buffer[read] blended towards the sample before it by the delay's
// fraction. A delay of exactly 0 passes in; below one sample the newest value is in itself.
inline double Read(const double* buffer, int32_t read, int32_t write, int32_t length, double delay,
                   double frac, double in)
{
  if (delay == 0.0) return in;
  const double v = (read == write && delay < 1.0) ? in : buffer[read];
  const int32_t previous = read == 0 ? length - 1 : read - 1;
  return v + (buffer[previous] - v) * frac;
}
} // namespace DelayTap
