#pragma once

#include <cmath>

// atan in single precision without a library call, for the ladder's saturating stage, which runs once per
// sample. Up to 1 a polynomial with an error below 2e-8; beyond, pi/2 - atan(1/z). Within 1e-7 of
// std::atan.
inline float FastAtan(float z)
{
  const float magnitude = std::fabs(z);
  const bool inverted = magnitude > 1.0f;
  const float t = inverted ? 1.0f / magnitude : magnitude;
  const float t2 = t * t;
  const float p =
      t *
      (1.0f +
       t2 * (-0.3333314528f +
             t2 * (0.1999355085f +
                   t2 * (-0.1420889944f +
                         t2 * (0.1065626393f +
                               t2 * (-0.0752896400f +
                                     t2 * (0.0429096138f + t2 * (-0.0161657367f + t2 * 0.0028662257f))))))));
  const float r = inverted ? 1.5707963268f - p : p;
  return std::copysign(r, z);
}

// atan(z) / z (1 at 0). Near 0, where the saturating stage nearly always works, the series to z^6
// (relative error below 1e-8 for |z| < 0.125) on a short chain of operations.
inline float FastAtanRatio(float z)
{
  const float z2 = z * z;
  if (z2 < 0.015625f) return 1.0f + z2 * (-1.0f / 3.0f + z2 * (0.2f - z2 * (1.0f / 7.0f)));
  return FastAtan(z) / z;
}
