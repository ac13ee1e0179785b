#pragma once

#include "engine/effects/SamplePair.h"

#include <cmath>
#include <cstdint>

// The DAC emulation's value step: the 12-bit step nearest to x in -1..1 terms (halves away from
// zero), soft-limited above the knee.
struct DacQuantiser
{
  static constexpr double kSteps = 4095; // 12 bits: 2^12 - 1
  static constexpr double kKnee = 0.8;   // the soft limit acts above it

  // std::round (halves away from zero) without the library call: exact, as v - trunc(v) is exact.
  static double RoundHalfAway(double v)
  {
    if (!(std::fabs(v) < 4503599627370496.0)) return v; // 2^52 and above (or not finite): whole already
    const double whole = double(static_cast<int64_t>(v));
    const double rest = v - whole;
    if (rest >= 0.5) return whole + 1.0;
    if (rest <= -0.5) return whole - 1.0;
    return whole;
  }

  static double QuantiseAndLimit(double x)
  {
    const double n = RoundHalfAway((x + 1.0) * 0.5 * kSteps);
    double q = n / kSteps * 2.0 - 1.0;
    if (q > kKnee)
      q = (q - kKnee) / ((q - kKnee) * (q - kKnee) + 1.0) + kKnee;
    else if (q < -kKnee)
      q = (q + kKnee) / ((q + kKnee) * (q + kKnee) + 1.0) - kKnee;
    return q;
  }

  // QuantiseAndLimit of both lanes, to the bit. The rounding's truncation goes through 32-bit
  // integers, so values that do not fit them (or are not numbers) take the scalar form.
  static SamplePair QuantiseAndLimitPair(SamplePair x)
  {
    const SamplePair v = (x + SplatPair(1.0)) * SplatPair(0.5) * SplatPair(kSteps);
    if (_mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(SplatPair(-0.0), v), SplatPair(2147483647.0))) != 3)
      return PairOf(QuantiseAndLimit(x[0]), QuantiseAndLimit(x[1]));
    const SamplePair whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
    const SamplePair rest = v - whole;
    const SamplePair n =
        rest >= SplatPair(0.5) ? whole + SplatPair(1.0) : (rest <= SplatPair(-0.5) ? whole - SplatPair(1.0) : whole);
    const SamplePair q = n / SplatPair(kSteps) * SplatPair(2.0) - SplatPair(1.0);
    // Most values lie within the knee: the limit only when one does not.
    if (!AnyAtOrBeyond(q, SplatPair(-kKnee), SplatPair(kKnee))) return q;
    const SamplePair above = q - SplatPair(kKnee), below = q + SplatPair(kKnee);
    const SamplePair limitedAbove = above / (above * above + SplatPair(1.0)) + SplatPair(kKnee);
    const SamplePair limitedBelow = below / (below * below + SplatPair(1.0)) - SplatPair(kKnee);
    return q > SplatPair(kKnee) ? limitedAbove : (q < SplatPair(-kKnee) ? limitedBelow : q);
  }
};
