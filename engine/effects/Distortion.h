#pragma once

#include "engine/effects/GlobalEffectSettings.h"
#include "engine/effects/SamplePair.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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

// ApplyDistortion on two values at once, to the bit: the knee is worked out for both lanes and kept
// where the magnitude is above the threshold. Its divisor is kept above 0, so that a lane below the
// threshold never divides by 0 (where the knee is kept, the divisor is above the shape already).
inline SamplePair ApplyDistortionPair(SamplePair x, const GlobalEffectSettings::Distortion& d)
{
  const SamplePair sign = SplatPair(-0.0);
  const SamplePair threshold = SplatPair(d.mThreshold);
  SamplePair y = x * SplatPair(d.mDrive);
  const SamplePair magnitude = _mm_andnot_pd(sign, y);
  const SamplePair excess = magnitude - threshold;
  const SamplePair divisor = _mm_max_pd(SplatPair(d.mShape) + excess, SplatPair(DBL_MIN));
  const SamplePair knee = excess / divisor + threshold;
  // The knee is positive where it is kept: the sign of y is or-ed in.
  const SamplePair shaped = ClampPair(_mm_or_pd(knee, _mm_and_pd(sign, y)), SplatPair(-1.0), SplatPair(1.0));
  y = magnitude > threshold ? shaped : y;
  return y * SplatPair(d.mWet) * SplatPair(d.mInvDrive) + x * SplatPair(d.mDry);
}
