#pragma once

#include "engine/effects/GlobalEffectSettings.h"
#include "engine/effects/SamplePair.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

// The distortion of the summed voice channel: a soft knee above the threshold, limited to -1..1,
// mixed with the dry signal. Below the threshold the wet path gives the input back (y / drive = x).
inline double ApplyDistortion(double x, const GlobalEffectSettings::Distortion& d)
{
  double y = x * d.mDrive;
  const double magnitude = std::fabs(y);
  if (magnitude > d.mThreshold)
  {
    // magnitude - threshold > 0 and the shape is 2^shape > 0: the divisor is never 0.
    const double excess = magnitude - d.mThreshold;
    y = std::copysign(excess / (d.mShape + excess) + d.mThreshold, y);
    y = std::clamp(y, -1.0, 1.0);
  }
  return y * d.mWet * d.mInvDrive + x * d.mDry;
}

// maxpd and minpd on any GCC vector of doubles: the second operand where either is NaN. One
// instruction on two lanes; wider vectors compare and select.
template <typename Lanes> inline Lanes MaxLanes(Lanes a, Lanes b)
{
  if constexpr (sizeof(Lanes) == sizeof(__m128d))
    return _mm_max_pd(a, b);
  else
    return a > b ? a : b;
}

template <typename Lanes> inline Lanes MinLanes(Lanes a, Lanes b)
{
  if constexpr (sizeof(Lanes) == sizeof(__m128d))
    return _mm_min_pd(a, b);
  else
    return a < b ? a : b;
}

// ApplyDistortion on every lane of a GCC vector of doubles at once, to the bit: the knee is worked out
// for every lane and kept where the magnitude is above the threshold. Its divisor is kept above 0, so
// that a lane below the threshold never divides by 0 (where the knee is kept, the divisor is above the
// shape already).
template <typename Lanes>
inline Lanes ApplyDistortionLanes(Lanes x, const GlobalEffectSettings::Distortion& d)
{
  using Bits = decltype(x < x);
  const Bits signBit = Bits{} + INT64_MIN;
  const Lanes threshold = Lanes{} + d.mThreshold;
  const Lanes y = x * d.mDrive;
  const Lanes magnitude = Lanes(Bits(y) & ~signBit);
  const Lanes excess = magnitude - threshold;
  const Lanes sum = d.mShape + excess;
  const Lanes divisor = MaxLanes(sum, Lanes{} + DBL_MIN);
  const Lanes knee = excess / divisor + threshold;
  // The knee is positive where it is kept: the sign of y is or-ed in, then limited to -1..1.
  const Lanes signedKnee = Lanes(Bits(knee) | (Bits(y) & signBit));
  const Lanes shaped = MinLanes(MaxLanes(signedKnee, Lanes{} - 1.0), Lanes{} + 1.0);
  const Lanes wet = magnitude > threshold ? shaped : y;
  return wet * d.mWet * d.mInvDrive + x * d.mDry;
}
