/*
 * Renders the patch's FM output into a buffer by stepping one phase per operator through shared
 * wavetables. The constructor derives each operator's step from the buffer length and then
 * renders; Render itself only reads the steps, so a changed ratio or offset does not show until
 * the step is set again. Modulation passes from one point to the next through the operators' FM
 * input fields, one point late.
 */
#include "controls/Waveform.h"

#include <algorithm>
#include <cmath>

#include "engine/tables/SharedTableRegistry.h"

namespace
{
// Brings a table position into 0 .. size, as repeated adding or subtracting of the size would.
float WrapPosition(float position)
{
  constexpr float size = float(Waveform::kTableSize);
  // fmod of an infinity or a NaN gives NaN, and converting that to an int index is undefined, so
  // such a position becomes 0.
  if (!std::isfinite(position)) return 0.0f;
  position = std::fmod(position, size);
  if (position < 0.0f) position += size;
  // A tiny negative remainder plus the size can round to the size itself, which is already the
  // next cycle.
  return position >= size ? 0.0f : position;
}
} // namespace

Waveform::Waveform(PatchModel* pPatch, int n)
    : mPatch(pPatch), mTables(SharedTableRegistry::AcquireWavetables(kPreviewRate)),
      mBuffer(static_cast<size_t>(std::max(1, n)), 0.0)
{
  for (PatchOperator& op : mPatch->mOperators)
  {
    op.mPreviewWidth = Count();
    // The width spans two cycles at ratio 1 and offset 0: with 200 points the step is 2 *
    // kTableSize / 200, a hundredth of the table. Count() is at least 1, so this never divides by
    // zero.
    op.mPreviewStep = (2.0f * op.mRatio + 0.01f * op.mOffset) * float(kTableSize) / float(Count());
  }
  Render();
}

Waveform::~Waveform() = default;

void Waveform::Render()
{
  PatchModel& patch = *mPatch;
  mPhases.fill(0.0f);
  std::array<const float*, kNumOperators> tables{};
  for (int k = 0; k < kNumOperators; ++k)
    tables[k] = mTables->Table(patch.mOperators[k].mWaveform, 0);
  const auto& g = patch.mModGains;
  const double fm = patch.mFMAmount;
  const double feedback = patch.mFeedback;

  double peak = 0.0;
  for (double& point : mBuffer)
  {
    std::array<float, kNumOperators> out{};
    for (int k = 0; k < kNumOperators; ++k)
    {
      PatchOperator& op = patch.mOperators[k];
      // The FM input and the operator's own phase shift only this read. The running phase advances
      // by the step alone, so modulation does not pile up in it.
      const float position = WrapPosition(op.mPreviewFmInput + mPhases[k] + op.mPhase);
      mPhases[k] = WrapPosition(mPhases[k] + op.mPreviewStep);
      // j + 1 can reach kTableSize, so each table must hold one entry beyond the cycle.
      const int j = std::min(static_cast<int>(position), kTableSize - 1);
      const float f = position - float(j);
      const float* t = tables[k];
      out[k] = (t[j] + (t[j + 1] - t[j]) * f) * op.mLevel;
    }
    const double b = out[kOpB], c = out[kOpC], d = out[kOpD];
    // Written after all four outputs are known, so the operators' order in the loop above does not
    // matter.
    patch.mOperators[kOpA].mPreviewFmInput =
        float((g[kOpB][kOpA] * b + g[kOpC][kOpA] * c + g[kOpD][kOpA] * d) * fm);
    patch.mOperators[kOpB].mPreviewFmInput = float((g[kOpC][kOpB] * c + g[kOpD][kOpB] * d) * fm);
    patch.mOperators[kOpC].mPreviewFmInput = float(g[kOpD][kOpC] * d * fm);
    patch.mOperators[kOpD].mPreviewFmInput = float(g[kOpD][kOpD] * d * feedback * fm);
    point = 0.0;
    for (int k = 0; k < kNumOperators; ++k)
      point += patch.mOutputs[k].mMix * out[k];
    peak = std::max(peak, std::abs(point));
  }
  // A silent patch leaves the buffer at zero instead of dividing by zero.
  if (peak > 0.0)
    for (double& point : mBuffer)
      point /= peak;
}
