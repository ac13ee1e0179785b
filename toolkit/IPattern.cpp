/*
 * Builds gradients whose stops are sorted by offset and never empty. Both kinds go through the
 * linear builder with explicit coordinates, which adds stops one by one through AddStop.
 */
#include "toolkit/IPattern.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace iplug::igraphics
{

IPattern IPattern::CreateLinearGradient(float x1, float y1, float x2, float y2,
                                        std::initializer_list<IColorStop> stops)
{
  IPattern p;
  // Set before any stop is added, because AddStop on a solid pattern replaces the colour instead
  // of inserting.
  p.mType = EPatternType::Linear;
  p.mStops.clear();
  p.mX1 = x1;
  p.mY1 = y1;
  p.mX2 = x2;
  p.mY2 = y2;
  for (const IColorStop& s : stops)
    p.AddStop(s.mColor, s.mOffset);
  // GetStartColor reads the first stop without a check, so an empty list gets a transparent one.
  if (p.mStops.empty()) p.mStops.push_back({COLOR_TRANSPARENT, 0.f});
  return p;
}

IPattern IPattern::CreateLinearGradient(const IRECT& r, EDirection direction,
                                        std::initializer_list<IColorStop> stops)
{
  if (direction == EDirection::Vertical) return CreateLinearGradient(r.MW(), r.T, r.MW(), r.B, stops);
  return CreateLinearGradient(r.L, r.MH(), r.R, r.MH(), stops);
}

IPattern IPattern::CreateRadialGradient(float x, float y, float r, std::initializer_list<IColorStop> stops)
{
  IPattern p = CreateLinearGradient(x, y, x, y, stops);
  p.mType = EPatternType::Radial;
  p.mRadius = r;
  return p;
}

void IPattern::AddStop(const IColor& color, float offset)
{
  // NaN and both infinities become 0, since clamping alone would let NaN through and break the
  // sort order.
  const float o = std::clamp(std::isfinite(offset) ? offset : 0.f, 0.f, 1.f);
  if (mType == EPatternType::Solid)
  {
    mStops.assign(1, {color, 0.f});
    return;
  }
  // An equal offset goes after the existing ones: adding 0.5 to 0, 0.5, 1 inserts at index 2.
  auto at = std::upper_bound(mStops.begin(), mStops.end(), o,
                             [](float v, const IColorStop& s) { return v < s.mOffset; });
  mStops.insert(at, {color, o});
}

} // namespace iplug::igraphics
