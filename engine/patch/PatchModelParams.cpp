/*
 * Converts plain parameter values into the units the patch model stores. SetPatchModelParam turns
 * away non-finite values, splits an operator index into operator and field for SetOperatorField,
 * and handles algorithm, feedback and FM amount itself. Sign and algorithm changes go through
 * PatchModel::SetAlgorithm, so the derived gains follow.
 */
#include "engine/patch/PatchModelParams.h"

#include "engine/patch/KorvaParameters.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace patch_params
{

namespace
{
constexpr float kPhaseScale = -91.02222f; // wavetable samples per degree, negated

// The order has to match operator A's block in EParams, because the remainder of the parameter
// index is used directly as the field.
enum EOperatorField
{
  kFieldWaveform = 0,
  kFieldInverse,
  kFieldRatio,
  kFieldOffset,
  kFieldPhase,
  kFieldVelocityToFrequency,
  kFieldVelocitySense,
  kFieldLevel
};

void UpdatePreviewStep(PatchOperator& op)
{
  // With ratio 1, offset 0 and width 408 the step is 16384 / 408, about 40.16, so two cycles span
  // the preview. The lower bound of 1 prevents a division by zero.
  op.mPreviewStep = (2.0f * op.mRatio + op.mOffset * 0.01f) * 8192.0f / float(std::max(1, op.mPreviewWidth));
}

void SetOperatorField(PatchModel& patch, int k, int field, double x)
{
  PatchOperator& op = patch.mOperators[static_cast<size_t>(k)];
  switch (field)
  {
  case kFieldWaveform:
    op.mWaveform = ToInt(x);
    break;
  case kFieldInverse:
    patch.mOutputs[static_cast<size_t>(k)].mSign = IsOn(x) ? -1.0f : 1.0f;
    // The sign is a factor of mModGains and mMix, so both are rebuilt for the unchanged algorithm.
    patch.SetAlgorithm(patch.mAlgorithm);
    break;
  case kFieldRatio:
    op.mRatio = float(x);
    UpdatePreviewStep(op);
    break;
  case kFieldOffset:
    op.mOffset = float(x);
    UpdatePreviewStep(op);
    break;
  case kFieldPhase:
    op.mPhase = float(x) * kPhaseScale;
    break;
  case kFieldVelocityToFrequency:
    op.mVelToFreq = float(x) * 0.24f;
    break;
  case kFieldVelocitySense:
    op.mVelSense = float(x) * 0.01f;
    break;
  case kFieldLevel:
    op.mLevel = OperatorLevel(x);
    break;
  default:
    break;
  }
}
} // namespace

int ToInt(double x)
{
  return static_cast<int>(std::clamp(x, double(INT_MIN), double(INT_MAX)));
}

float OperatorLevel(double x)
{
  const float level = static_cast<float>(x * 0.01);
  // Without this case the formula would give -75 dB instead of silence. A value of 50 gives -49.5
  // / 1.32 = -37.5 dB, a level of about 0.0133.
  if (level == 0.0f) return 0.0f;
  return std::pow(10.0f, ((level * 99.0f - 99.0f) / 1.32f) / 20.0f);
}

bool SetPatchModelParam(PatchModel& patch, int index, double x)
{
  if (!std::isfinite(x)) return false;
  if (index >= 0 && index < kParamAlgorithm)
  {
    // Index 13, for example, is operator 1 (B), field 5, its velocity to frequency.
    SetOperatorField(patch, index / kParamsPerOperator, index % kParamsPerOperator, x);
    return true;
  }
  switch (index)
  {
  case kParamAlgorithm:
    patch.SetAlgorithm(ToInt(x));
    return true;
  case kParamFeedback:
    patch.mFeedback = x * 0.01;
    return true;
  case kParamFmAmount:
    patch.mFMAmount = x * 0.01;
    return true;
  default:
    return false;
  }
}

} // namespace patch_params
