#pragma once

#include "engine/effects/GlobalEffectSettings.h"

#include <algorithm>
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
