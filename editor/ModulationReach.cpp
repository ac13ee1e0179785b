#include "editor/ModulationReach.h"

#include <algorithm>
#include <cmath>

#include "engine/patch/KorvaParameters.h"
#include "engine/patch/ParameterEnums.h"
#include "engine/patch/PatchModel.h"
#include "engine/patch/PatchModelParams.h"
#include "engine/voice/ModMatrix.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/WavetableOscillator.h"
#include "framework/IParam.h"

namespace
{

using ModReach = IModControl::ModReach;

// The formant types shift their formants by "Filter Cutoff" x 0.00005 - 0.5 and add half the
// matrix's "Cutoff" output to that shift, within -0.5..0.5: 10000 Hz of the knob per unit.
constexpr double kFormantShiftPerHz = 0.00005;
constexpr double kFormantShiftPerUnit = 0.5;

// What one plain unit of a patch parameter becomes in the engine's patch model.
double EngineUnitsPerPlainUnit(int paramIdx)
{
  PatchModel patch;
  patch_params::SetPatchModelParam(patch, paramIdx, 1.0);
  switch (paramIdx)
  {
  case kParamOpAPhase:
    return patch.mOperators[0].mPhase;
  case kParamFeedback:
    return patch.mFeedback;
  case kParamFmAmount:
    return patch.mFMAmount;
  default:
    return 1.0;
  }
}

// An increasing function's inverse on [lo, hi], by halving.
template <typename F> double Inverse(F f, double y, double lo, double hi)
{
  if (y <= f(lo)) return lo;
  if (y >= f(hi)) return hi;
  for (int i = 0; i < 60; ++i)
  {
    const double mid = 0.5 * (lo + hi);
    (f(mid) < y ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The knob position of a plain value, between the parameter's steps too.
double Position(const iplug::IParam& p, double plain)
{
  const double x = std::clamp(plain, p.GetMin(), p.GetMax());
  return std::clamp(p.GetShape().ValueToNormalized(x, p), 0.0, 1.0);
}

// The reach of a destination that adds the matrix's output as `perUnit` plain units of the knob.
ModReach Linear(const iplug::IParam& p, double v, double minSum, double maxSum, double perUnit)
{
  const double x = p.FromNormalized(v);
  const double a = x + minSum * perUnit;
  const double b = x + maxSum * perUnit;
  return {Position(p, std::min(a, b)), Position(p, std::max(a, b))};
}

ModReach Level(const iplug::IParam& p, double v, double minSum, double maxSum)
{
  // The amplitude is the envelope times the level's curve plus the output.
  auto curve = [](double x) { return static_cast<double>(patch_params::OperatorLevel(x)); };
  const double amplitude = curve(p.FromNormalized(v));
  auto position = [&](double sum)
  { return Position(p, Inverse(curve, amplitude + sum, p.GetMin(), p.GetMax())); };
  return {position(minSum), position(maxSum)};
}

ModReach Phase(const iplug::IParam& p, double v, double minSum, double maxSum)
{
  // The output is added in table samples, the knob's degrees are samples too; the sum wraps at
  // whole table cycles.
  static const double samplesPerDegree = EngineUnitsPerPlainUnit(kParamOpAPhase);
  const double degreesPerUnit = ModMatrix::kPhaseScale / samplesPerDegree;
  const double cycle = std::abs(WavetableOscillator::kTableSize / samplesPerDegree);
  // A range of a whole cycle or more passes every phase the knob can set.
  if (std::abs((maxSum - minSum) * degreesPerUnit) >= cycle) return {0.0, 1.0};
  return Linear(p, v, minSum, maxSum, degreesPerUnit);
}

ModReach Cutoff(const iplug::IParam& p, const iplug::IParam& filterType, double v, double minSum,
                double maxSum)
{
  const double x = p.FromNormalized(v);
  auto position = [&](double sum)
  {
    double hz = 0.0;
    if (patch_params::ToInt(filterType.Value()) >= kFilterFormantA)
    {
      const double shift = std::clamp(x * kFormantShiftPerHz - 0.5 + sum * kFormantShiftPerUnit, -0.5, 0.5);
      hz = (shift + 0.5) / kFormantShiftPerHz;
    }
    else
    {
      hz = std::clamp(x + sum * VoiceFilter::kCutoffModulationHz, double(VoiceFilter::kLowestCutoff),
                      double(VoiceFilter::kHighestCutoff));
    }
    return Position(p, hz);
  };
  return {position(minSum), position(maxSum)};
}

} // namespace

IModControl::ModReachFunction ModulationReach(int destination, const iplug::IParam& param,
                                              const iplug::IParam& filterType)
{
  const iplug::IParam* p = &param;
  switch (destination)
  {
  case kModDestOpALevel:
  case kModDestOpBLevel:
  case kModDestOpCLevel:
  case kModDestOpDLevel:
    return [p](double v, double lo, double hi) { return Level(*p, v, lo, hi); };
  case kModDestOpAPhase:
  case kModDestOpBPhase:
  case kModDestOpCPhase:
  case kModDestOpDPhase:
    return [p](double v, double lo, double hi) { return Phase(*p, v, lo, hi); };
  case kModDestCutoff:
    return [p, type = &filterType](double v, double lo, double hi) { return Cutoff(*p, *type, v, lo, hi); };
  case kModDestOpDFeedback:
  case kModDestFmAmount:
  {
    // D's feedback input and the FM amount take the output in their patch units (plain / 100).
    const double perUnit =
        1.0 / EngineUnitsPerPlainUnit(destination == kModDestFmAmount ? kParamFmAmount : kParamFeedback);
    return [p, perUnit](double v, double lo, double hi) { return Linear(*p, v, lo, hi, perUnit); };
  }
  case kModDestResonance:
  default:
  {
    // The resonance adds the output to plain / 100 (the formant types' bandwidth has no knob).
    const double perUnit = p->GetMax() - p->GetMin();
    return [p, perUnit](double v, double lo, double hi) { return Linear(*p, v, lo, hi, perUnit); };
  }
  }
}
