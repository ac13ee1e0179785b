#pragma once

#include "framework/IParam.h"

#include <memory>

// The display-curve hint this shape reports; the framework's own shapes never use it.
inline constexpr auto kDisplayExp = static_cast<iplug::IParam::EDisplayType>(2);

// Bipolar power curve of the modulation amounts: normalised 0.5 is 0, and the amount grows with
// ((x - 0.5) * 2)^exponent towards -100 at 0 and 100 at 1, keeping the sign for even exponents too.
// It ignores the parameter's own range. The exponent is truncated to a whole number; use 1 or more.
struct ShapePowCurve : iplug::IParam::Shape
{
  explicit ShapePowCurve(double exponent);

  std::unique_ptr<iplug::IParam::Shape> Clone() const override;
  iplug::IParam::EDisplayType GetDisplayType() const override;
  double NormalizedToValue(double x, const iplug::IParam& param) const override;
  double ValueToNormalized(double v, const iplug::IParam& param) const override;

  double mShape;        // the exponent
  bool mIsEven = false; // the exponent is even: the negative half needs its sign restored
};
