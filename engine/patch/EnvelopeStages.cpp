/*
 * Holds the stages of one envelope and edits them as a chain in which each edited point is the end
 * of one stage and the start of the next. Descriptions come in through BuildFromDesc and go out
 * through ToDesc, with the kept milliseconds as the common currency. Lengths in samples are
 * derived from those times at mSampleRate, so a new rate loses nothing. The edits also move
 * mSustainIndex along with its stage.
 */
#include "engine/patch/EnvelopeStages.h"

#include <cmath>

namespace
{
constexpr float kReferenceRate = 44100.0f;

bool UsableRate(float sampleRate)
{
  return std::isfinite(sampleRate) && sampleRate > 0.0f;
}
} // namespace

// SetLength leaves these lengths as they are: 200 samples is exactly the minimum of a falling
// stage at 44100 Hz.
EnvelopeStages::EnvelopeStages()
{
  AppendStage(0.0f, 1.0f, 100);
  AppendStage(1.0f, 1.0f, 13230);
  AppendStage(1.0f, 0.0f, 200);
}

EnvelopeStages::EnvelopeStages(const EnvelopeStages& other)
{
  *this = other;
}

EnvelopeStages& EnvelopeStages::operator=(const EnvelopeStages& other)
{
  mStages = other.mStages;
  mStageCount = other.mStageCount;
  for (int i = 0; i < mStageCount; ++i)
    mStages[i].mPosition = 0;
  mSustain = other.mSustain;
  mLoop = other.mLoop;
  mSustainIndex = other.mSustainIndex;
  mSampleRate = other.mSampleRate;
  mRateFactor = other.mRateFactor;
  return *this;
}

bool EnvelopeStages::ResetStages(int count)
{
  if (count < 1 || count > kMaxStages) return false;
  Clear();
  for (int i = 0; i < count; ++i)
    AppendStage(0.0f, 1.0f, 100);
  return true;
}

void EnvelopeStages::Clear()
{
  mStageCount = 0;
}

std::optional<EnvelopeStages> EnvelopeStages::BuildFromDesc(const EnvelopeDesc& desc, float sampleRate)
{
  if (desc.mStages.empty() || desc.mStages.size() > static_cast<size_t>(kMaxStages)) return std::nullopt;
  EnvelopeStages envelope;
  envelope.Clear();
  envelope.mSustain = desc.mSustain;
  envelope.mLoop = desc.mLoop;
  envelope.mSustainIndex = desc.mSustainIndex;
  if (!UsableRate(sampleRate)) sampleRate = kReferenceRate;
  envelope.mSampleRate = sampleRate;
  envelope.mRateFactor = sampleRate / kReferenceRate;
  for (const EnvelopeStageDesc& source : desc.mStages)
  {
    EnvelopeStage& stage = envelope.mStages[envelope.mStageCount++];
    stage = EnvelopeStage{};
    // Levels go before the time because the direction picks the minimum: a falling stage of 0 ms
    // at 44100 Hz gets 200 samples, yet keeps 0 ms for ToDesc.
    stage.SetLevels(static_cast<float>(source.mStart), static_cast<float>(source.mEnd));
    stage.SetTime(source.mTimeMs, sampleRate);
  }
  return envelope;
}

EnvelopeDesc EnvelopeStages::ToDesc() const
{
  EnvelopeDesc desc;
  desc.mLoop = mLoop;
  desc.mSustain = mSustain;
  desc.mSustainIndex = mSustainIndex;
  desc.mStages.reserve(mStageCount);
  for (int i = 0; i < mStageCount; ++i)
    desc.mStages.push_back({mStages[i].mStart, mStages[i].mEnd, mStages[i].mTimeMs});
  return desc;
}

void EnvelopeStages::SetSampleRate(float sampleRate)
{
  if (!UsableRate(sampleRate)) return;
  mSampleRate = sampleRate;
  mRateFactor = sampleRate / kReferenceRate;
  for (int i = 0; i < mStageCount; ++i)
    mStages[i].ApplyLengthRule(sampleRate);
}

// Needs a free slot: the count is not checked here, so callers must stay within kMaxStages.
void EnvelopeStages::AppendStage(float start, float end, int lengthSamples)
{
  EnvelopeStage& stage = mStages[mStageCount++];
  stage = EnvelopeStage{};
  stage.SetLevels(start, end);
  stage.SetLength(lengthSamples, mSampleRate);
}

bool EnvelopeStages::InsertPoint(int stage, float level, float timeMs)
{
  if (!HasStage(stage) || mStageCount >= kMaxStages) return false;
  EnvelopeStage& split = mStages[stage];
  const float oldEnd = split.mEnd;
  // Read before the split changes the stage. The default stage 1 lasts 13230 samples, 300 ms; a
  // point at 100 ms gives 4410 samples before it and 8820 after.
  const double oldMs = split.DurationMs(mSampleRate);
  split.SetLevels(split.mStart, level);
  split.SetTime(timeMs, mSampleRate);
  for (int i = mStageCount; i > stage + 1; --i)
    mStages[i] = mStages[i - 1];
  ++mStageCount;
  EnvelopeStage& added = mStages[stage + 1];
  added = EnvelopeStage{};
  added.SetLevels(split.mEnd, oldEnd);
  added.SetTime(oldMs - timeMs, mSampleRate);
  // Splitting stage 0 of the default envelope moves the index from 2 to 3, still the 1 -> 0 stage.
  // Splitting the indexed stage itself leaves the index on the first half.
  if (stage < mSustainIndex) ++mSustainIndex;
  return true;
}

bool EnvelopeStages::RemovePoint(int point)
{
  if (mStageCount < 4 || point < 1 || point >= mStageCount) return false;
  EnvelopeStage& kept = mStages[point - 1];
  // SetTime caps the sum, so stages of 3000 and 4000 ms merge into one of 5000 ms.
  const double totalMs = kept.DurationMs(mSampleRate) + mStages[point].DurationMs(mSampleRate);
  kept.SetLevels(kept.mStart, mStages[point].mEnd);
  kept.SetTime(totalMs, mSampleRate);
  for (int i = point; i + 1 < mStageCount; ++i)
    mStages[i] = mStages[i + 1];
  --mStageCount;
  // An index equal to point named the stage merged away; one less names the merged stage.
  if (mSustainIndex >= point) --mSustainIndex;
  return true;
}

bool EnvelopeStages::SetPointLevel(int stage, float level)
{
  if (stage < 0 || stage >= mStageCount - 1) return false;
  EnvelopeStage& before = mStages[stage];
  EnvelopeStage& after = mStages[stage + 1];
  before.SetLevels(before.mStart, level);
  // Takes the level as clamped by the stage before, so both sides of the point agree.
  after.SetLevels(before.mEnd, after.mEnd);
  before.ClampLength(mSampleRate);
  after.ClampLength(mSampleRate);
  return true;
}
