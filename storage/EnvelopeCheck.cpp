/*
 * Checks envelopes on their way in and repairs them on their way out. CheckedEnvelope rejects a
 * bad index or a non-finite number, while StorableEnvelope replaces it; both refuse a stage count
 * out of range. With three stages, a sustain index of 3 is refused by the first and becomes 2 in
 * the second.
 */
#include "storage/EnvelopeCheck.h"

#include "engine/patch/EnvelopeLengthRule.h"
#include "engine/patch/EnvelopeStages.h"

#include <algorithm>
#include <cmath>

namespace storage
{

namespace
{
bool HasStorableStageCount(const EnvelopeDesc& envelope)
{
  return !envelope.mStages.empty() &&
         envelope.mStages.size() <= static_cast<size_t>(EnvelopeStages::kMaxStages);
}

int32_t StageCount(const EnvelopeDesc& envelope)
{
  return static_cast<int32_t>(envelope.mStages.size());
}
} // namespace

std::optional<EnvelopeDesc> CheckedEnvelope(EnvelopeDesc envelope)
{
  if (!HasStorableStageCount(envelope)) return std::nullopt;
  if (envelope.mSustainIndex < 0 || envelope.mSustainIndex >= StageCount(envelope)) return std::nullopt;
  for (EnvelopeStageDesc& stage : envelope.mStages)
  {
    // Tested before clamping, which would turn an infinite level into a valid 0 or 1. A finite
    // time is passed on without a range check.
    if (!std::isfinite(stage.mStart) || !std::isfinite(stage.mEnd) || !std::isfinite(stage.mTimeMs))
      return std::nullopt;
    stage.mStart = std::clamp(stage.mStart, 0.0, 1.0);
    stage.mEnd = std::clamp(stage.mEnd, 0.0, 1.0);
  }
  return envelope;
}

std::optional<EnvelopeDesc> StorableEnvelope(EnvelopeDesc envelope)
{
  if (!HasStorableStageCount(envelope)) return std::nullopt;
  // The count check above must come first: with no stages the upper limit would be -1, below the
  // lower one, which std::clamp does not allow.
  envelope.mSustainIndex = std::clamp(envelope.mSustainIndex, 0, StageCount(envelope) - 1);
  for (EnvelopeStageDesc& stage : envelope.mStages)
  {
    stage.mStart = std::isfinite(stage.mStart) ? std::clamp(stage.mStart, 0.0, 1.0) : 0.0;
    stage.mEnd = std::isfinite(stage.mEnd) ? std::clamp(stage.mEnd, 0.0, 1.0) : 0.0;
    stage.mTimeMs = SanitizeEnvelopeTimeMs(stage.mTimeMs);
  }
  return envelope;
}

} // namespace storage
