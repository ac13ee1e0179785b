/*
 * Derives new colours from existing ones, which stay unchanged; fractional results are rounded to
 * the nearest integer.
 */
#include "toolkit/IColor.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

namespace
{
int Clamp255(int v)
{
  return std::clamp(v, 0, 255);
}
} // namespace

IColor IColor::WithOpacity(float opacity) const
{
  // A NaN or infinite opacity counts as 0; 0.5 gives 127.5, which rounds to 128.
  const float o = std::clamp(std::isfinite(opacity) ? opacity : 0.f, 0.f, 1.f);
  return IColor(static_cast<int>(std::lround(o * 255.f)), R, G, B);
}

IColor IColor::WithAlpha(int alpha) const
{
  return IColor(Clamp255(alpha), R, G, B);
}

IColor IColor::WithAddedBrightness(int amount) const
{
  return IColor(A, Clamp255(R + amount), Clamp255(G + amount), Clamp255(B + amount));
}

IColor IColor::LinearInterpolateBetween(const IColor& a, const IColor& b, float t)
{
  const float u = std::clamp(t, 0.f, 1.f);
  // From 10 to 20 at 0.25 is 12.5, rounded to 13.
  auto mix = [u](int x, int y) { return Clamp255(static_cast<int>(std::lround(x + (y - x) * u))); };
  return IColor(mix(a.A, b.A), mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B));
}

} // namespace iplug::igraphics
