/*
 * Builds the rising and falling power curves and shares one copy of each across the process, so
 * objects of the same shape return the same pointer.
 */
#include "engine/tables/EnvelopeCurve.h"

#include <array>
#include <cmath>
#include <memory>

namespace
{
using CurveTable = std::array<float, EnvelopeCurve::kSize>;

// Single precision throughout, as the shapes are defined.
std::unique_ptr<const CurveTable> BuildCurve(float exponent, bool falling)
{
  auto table = std::make_unique<CurveTable>();
  // Runs through kSteps inclusive, so the curves end at exactly 1 and 0. Halfway, at 64000, rise
  // is about 0.536 and fall about 0.287.
  for (int i = 0; i <= EnvelopeCurve::kSteps; ++i)
  {
    const float u = static_cast<float>(i) / static_cast<float>(EnvelopeCurve::kSteps);
    (*table)[i] = std::pow(falling ? 1.0f - u : u, exponent);
  }
  (*table)[EnvelopeCurve::kSize - 1] = (*table)[EnvelopeCurve::kSteps];
  return table;
}
} // namespace

const float* EnvelopeCurve::Data() const
{
  // Function-local statics: built exactly once, whichever thread asks first.
  static const std::unique_ptr<const CurveTable> rise = BuildCurve(0.9f, false);
  // Both tables are initialised before the shape is chosen, so the first call for either shape
  // builds both.
  static const std::unique_ptr<const CurveTable> fall = BuildCurve(1.8f, true);
  return mShape == EShape::kRise ? rise->data() : fall->data();
}

void BuildEnvelopeCurves()
{
  kEnvelopeRiseCurve.Data();
  kEnvelopeFallCurve.Data();
}
