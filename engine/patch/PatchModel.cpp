/*
 * Keeps the patch's derived values in step with its settings. SetAlgorithm combines the routing
 * table with the stored signs and scales into modulation gains and mix levels, so it has to run
 * again after a sign or scale changes. Envelope resolves the six indexes for SetEnvelope and
 * CopyEnvelope, and SetSampleRate carries a new rate to the table steps and envelope lengths.
 */
#include "engine/patch/PatchModel.h"

#include <algorithm>
#include <cmath>

PatchModel::PatchModel()
{
  // Depends only on the constant routing table, so it is filled once here and Reset leaves it
  // alone.
  for (int a = 0; a < kNumAlgorithms; ++a)
    for (int op = 0; op < kNumOperators; ++op)
      mCarriers[a][op] = kFmAlgorithms[a].IsCarrier(op) ? 1 : 0;
  Reset();
}

void PatchModel::Reset()
{
  for (PatchOperator& op : mOperators)
    op.Reset();
  mOperators[kOpA].mLevel = 1.0f;
  mMono = false;
  // The scales have to be set before SetAlgorithm multiplies them into mMix: a carrier with sign 1
  // ends at 0.125.
  for (OperatorOutput& output : mOutputs)
    output.mScale = 0.125f;
  SetAlgorithm(mAlgorithm);
  mDacOn = false;
  SetAlgorithm(0);
  mFilterType = 0;
  mFeedback = 0.0;
  mFMAmount = 0.0;
  mCutoff = 18000.0;
  mResonance = 0.0;
  mFilterVelSens = 0.0f;
  for (LfoSettings& lfo : mLfo)
    lfo.Reset();
  for (EnvelopeStages& envelope : mModEnvelopes)
  {
    envelope = EnvelopeStages{};
    // Fresh envelopes follow the engine's rate like every other envelope of the patch.
    envelope.SetSampleRate(mSampleRate);
  }
  // PatchOperator::Reset keeps each envelope's previous rate, so the patch's rate is applied
  // afterwards.
  for (PatchOperator& op : mOperators)
    op.mEnvelope.SetSampleRate(mSampleRate);
}

void PatchModel::SetAlgorithm(int32_t algorithm)
{
  mAlgorithm = std::clamp<int32_t>(algorithm, 0, kNumAlgorithms - 1);
  const FmAlgorithm& routing = kFmAlgorithms[mAlgorithm];
  for (int source = 0; source < kNumOperators; ++source)
    for (int target = 0; target < kNumOperators; ++target)
      mModGains[source][target] =
          routing.Modulates(source, target) ? kModulationGain * mOutputs[source].mSign : 0.0f;
  // Comes after the loop because it replaces whatever the routing gave for D onto itself; D has a
  // feedback gain in every algorithm.
  mModGains[kOpD][kOpD] = kFeedbackGain * mOutputs[kOpD].mSign;
  for (int op = 0; op < kNumOperators; ++op)
  {
    OperatorOutput& output = mOutputs[op];
    output.mMix = routing.IsCarrier(op) ? output.mSign * output.mScale : 0.0f;
  }
}

bool PatchModel::SetEnvelope(int32_t which, const EnvelopeDesc& desc)
{
  EnvelopeStages* target = Envelope(which);
  if (!target) return false;
  // Built aside first, so a description that fails leaves the old envelope in place.
  std::optional<EnvelopeStages> built = EnvelopeStages::BuildFromDesc(desc, mSampleRate);
  if (!built) return false;
  *target = *built;
  return true;
}

void PatchModel::CopyEnvelope(int32_t source, std::span<const int32_t> targets)
{
  const EnvelopeStages* from = Envelope(source);
  if (!from) return;
  for (int32_t which : targets)
  {
    EnvelopeStages* to = Envelope(which);
    if (!to || to == from) continue;
    // Saved before the assignment, which overwrites the target's rate with the source's.
    const float rate = to->mSampleRate;
    *to = *from;
    to->SetSampleRate(rate);
  }
}

EnvelopeStages* PatchModel::Envelope(int32_t which)
{
  if (which >= 0 && which < kNumOperators) return &mOperators[which].mEnvelope;
  if (which >= kNumOperators && which < kNumEnvelopes) return &mModEnvelopes[which - kNumOperators];
  return nullptr;
}

void PatchModel::SetSampleRate(float sampleRate)
{
  // The negated comparison also turns away NaN, which a plain "<= 0" test would let through.
  if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate)) return;
  mSampleRate = sampleRate;
  for (PatchOperator& op : mOperators)
  {
    op.mTableStep = 8192.0f / sampleRate;
    op.mEnvelope.SetSampleRate(sampleRate);
  }
  for (EnvelopeStages& envelope : mModEnvelopes)
    envelope.SetSampleRate(sampleRate);
}
