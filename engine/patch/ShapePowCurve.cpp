#include "engine/patch/ShapePowCurve.h"

#include <cmath>

namespace
{
// The curve spans -100..100 whatever the parameter's range.
constexpr double kAmountSpan = 100.0;
constexpr double kPerAmount = 0.01;

bool IsEvenWholeNumber(double x)
{
  return std::fmod(x, 2.0) == 0.0;
}
} // namespace

// The exponent is truncated to a whole number here already, so a negative base never meets a
// fractional power (NaN) and the even flag always matches the exponent in use.
ShapePowCurve::ShapePowCurve(double exponent)
    : mShape(std::trunc(exponent)), mIsEven(IsEvenWholeNumber(mShape))
{
}

std::unique_ptr<iplug::IParam::Shape> ShapePowCurve::Clone() const
{
  return std::make_unique<ShapePowCurve>(mShape);
}

iplug::IParam::EDisplayType ShapePowCurve::GetDisplayType() const
{
  return kDisplayExp;
}

double ShapePowCurve::NormalizedToValue(double x, const iplug::IParam& /*param*/) const
{
  const double curved = std::pow((x - 0.5) * 2.0, mShape);
  return (mIsEven && x < 0.5) ? -curved * kAmountSpan : curved * kAmountSpan;
}

double ShapePowCurve::ValueToNormalized(double v, const iplug::IParam& /*param*/) const
{
  if (v >= 0.0) return std::pow(v * kPerAmount, 1.0 / mShape) * 0.5 + 0.5;
  return 1.0 - (std::pow(-v * kPerAmount, 1.0 / mShape) * 0.5 + 0.5);
}
