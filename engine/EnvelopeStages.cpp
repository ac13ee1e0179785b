/*
 * Builds, copies and converts envelopes made of consecutive level stages. BuildFromDesc and ToDesc
 * translate to and from a plain description in milliseconds, while the stages also carry lengths
 * that depend on the sample rate. SetSampleRate therefore has to follow whenever an envelope moves
 * to an engine with another rate.
 */
#include "engine/EnvelopeStages.h"

#include <cmath>

namespace
{
constexpr float kReferenceRate = 44100.0f;
}

// The default is a rise, a hold and a fall; at 44.1 kHz the hold of 13230 samples lasts 300 ms.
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
  // A copy takes over the shape but not the progress: its stages in use start again from position
  // 0.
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
  // A count out of range leaves the envelope as it was. Sustain and loop settings survive a
  // successful reset too.
  if (count < 1 || count > kMaxStages) return false;
  Clear();
  for (int i = 0; i < count; ++i)
    AppendStage(0.0f, 1.0f, 100);
  return true;
}

void EnvelopeStages::Clear()
{
  // Old stage data stays in the array; whoever raises the count again overwrites the slot first.
  mStageCount = 0;
}

std::optional<EnvelopeStages> EnvelopeStages::BuildFromDesc(const EnvelopeDesc& desc, float sampleRate)
{
  if (desc.mStages.empty() || desc.mStages.size() > static_cast<size_t>(kMaxStages)) return std::nullopt;
  EnvelopeStages envelope;
  // The constructor has already put in three default stages, which would otherwise precede the
  // described ones.
  envelope.Clear();
  envelope.mSustain = desc.mSustain;
  envelope.mLoop = desc.mLoop;
  envelope.mSustainIndex = desc.mSustainIndex;
  envelope.mSampleRate = sampleRate;
  envelope.mRateFactor = sampleRate / kReferenceRate;
  for (const EnvelopeStageDesc& source : desc.mStages)
  {
    EnvelopeStage& stage = envelope.mStages[envelope.mStageCount++];
    stage = EnvelopeStage{};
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
  mSampleRate = sampleRate;
  // The factor is relative to 44.1 kHz: 88200 gives 2.
  mRateFactor = sampleRate / kReferenceRate;
  for (int i = 0; i < mStageCount; ++i)
    mStages[i].ApplyLengthRule(sampleRate);
}

// The caller must make sure that fewer than kMaxStages stages are in use.
void EnvelopeStages::AppendStage(float start, float end, int lengthSamples)
{
  EnvelopeStage& stage = mStages[mStageCount++];
  stage = EnvelopeStage{};
  stage.SetLevels(start, end);
  stage.SetLength(lengthSamples, mSampleRate);
}
