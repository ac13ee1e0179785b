#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "toolkit/IColor.h"
#include "toolkit/IRECT.h"

namespace iplug::igraphics
{

enum class EPatternType
{
  Solid,
  Linear,
  Radial
};

enum class EPatternExtend
{
  None,
  Pad,
  Reflect,
  Repeat
};

enum class EDirection
{
  Vertical,
  Horizontal
};

struct IColorStop
{
  IColor mColor;
  float mOffset = 0.f; // 0..1 along the gradient
};

// What a fill or stroke paints with: one colour, or a gradient with colour stops. A linear gradient
// runs from (x1, y1) to (x2, y2); a radial one from its centre (x1, y1) out to radius r.
struct IPattern
{
  EPatternType mType = EPatternType::Solid;
  EPatternExtend mExtend = EPatternExtend::Pad;
  std::vector<IColorStop> mStops;
  float mX1 = 0.f, mY1 = 0.f, mX2 = 0.f, mY2 = 0.f, mRadius = 0.f;

  IPattern() : mStops{{COLOR_TRANSPARENT, 0.f}} {}
  IPattern(const IColor& color) : mStops{{color, 0.f}} {} // a solid colour, implicitly

  static IPattern CreateLinearGradient(float x1, float y1, float x2, float y2,
                                       std::initializer_list<IColorStop> stops = {});
  // Across the rectangle: top to bottom (vertical) or left to right (horizontal).
  static IPattern CreateLinearGradient(const IRECT& bounds, EDirection direction,
                                       std::initializer_list<IColorStop> stops = {});
  static IPattern CreateRadialGradient(float x, float y, float r,
                                       std::initializer_list<IColorStop> stops = {});

  int NStops() const { return static_cast<int>(mStops.size()); }
  const IColorStop& GetStop(int i) const { return mStops[static_cast<size_t>(i)]; }
  // Stops are kept in offset order; the offset is clamped to 0..1.
  void AddStop(const IColor& color, float offset);
  // The colour at the pattern's start (a solid pattern's colour).
  const IColor& GetStartColor() const { return mStops.front().mColor; }
};

} // namespace iplug::igraphics
