/*
 * Keeps a stage's levels, its length in samples, the inverse of that length and its time in
 * milliseconds in step. The direction of the levels decides the shortest allowed length, so
 * SetLevels comes first and a call that sets or clamps the length follows it.
 */
#include "engine/patch/EnvelopeStage.h"

#include "engine/patch/EnvelopeLengthRule.h"

#include <algorithm>
#include <cmath>

namespace
{
float UnitLevel(float level)
{
  return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void EnvelopeStage::SetLevels(float start, float end)
{
  mStart = UnitLevel(start);
  mEnd = UnitLevel(end);
  mSpan = std::fabs(mEnd - mStart);
}

void EnvelopeStage::SetTime(double timeMs, double sampleRate)
{
  mTimeMs = SanitizeEnvelopeTimeMs(timeMs);
  ApplyLengthRule(sampleRate);
}

void EnvelopeStage::SetLength(int lengthSamples, double sampleRate)
{
  const EnvelopeLengthLimits limits = EnvelopeStageLimits(sampleRate, IsFalling());
  mLength = std::clamp(lengthSamples, limits.mMin, limits.mMax);
  mInvLength = 1.0f / static_cast<float>(mLength);
  mTimeMs = EnvelopeStageTimeMs(mLength, sampleRate);
}

void EnvelopeStage::ApplyLengthRule(double sampleRate)
{
  mLength = EnvelopeStageLength(mTimeMs, sampleRate, IsFalling());
  mInvLength = 1.0f / static_cast<float>(mLength);
}

// A stage of 100 samples at 44100 Hz that turns from rising to falling grows to the falling
// minimum of 200. The time is replaced only when it gives another length, so a level edit leaves
// fitting milliseconds alone.
void EnvelopeStage::ClampLength(double sampleRate)
{
  const EnvelopeLengthLimits limits = EnvelopeStageLimits(sampleRate, IsFalling());
  mLength = std::clamp(mLength, limits.mMin, limits.mMax);
  mInvLength = 1.0f / static_cast<float>(mLength);
  if (EnvelopeStageLength(mTimeMs, sampleRate, IsFalling()) != mLength)
    mTimeMs = EnvelopeStageTimeMs(mLength, sampleRate);
}

double EnvelopeStage::DurationMs(double sampleRate) const
{
  return EnvelopeStageTimeMs(mLength, sampleRate);
}
