/*
 * Plays an envelope as a small state machine over its own copy of the stages. Start selects the
 * first stage, Tick reads the level from a curve and moves the position on, and FinishStage
 * decides between the next stage, a loop, sustain and idle. StartRelease and looping rewrite a
 * stage's start in the copy, so the level goes on from where it is.
 */
#include "engine/voice/EnvelopeGenerator.h"

#include "engine/tables/EnvelopeCurve.h"
#include "engine/patch/EnvelopeLengthRule.h"

#include <algorithm>
#include <cmath>
#include <utility>

EnvelopeGenerator::EnvelopeGenerator(std::string name, bool skipShortFirstStage)
    : mName(std::move(name)), mSkipShortFirstStage(skipShortFirstStage),
      mRiseCurve(kEnvelopeRiseCurve.Data()), mFallCurve(kEnvelopeFallCurve.Data())
{
}

void EnvelopeGenerator::Start(const EnvelopeStages& stages, float amount)
{
  mEnvelope = stages;
  mScale = amount;
  mStageIndex = 0;
  if (mEnvelope.StageCount() == 0)
  {
    BecomeIdle();
    return;
  }
  mState = EState::kRunning;
  mLevel = mEnvelope.Stage(0).mStart * amount;
  if (mSkipShortFirstStage && mEnvelope.HasStage(1) && mEnvelope.mSampleRate > 0.0f)
  {
    const float firstMs = mEnvelope.Stage(0).mLength * 1000.0f / mEnvelope.mSampleRate;
    // The cast drops the fraction: at 48000 Hz a stage of 47 samples lasts 0.98 ms and is skipped,
    // one of 48 samples is played.
    if (static_cast<int>(firstMs) <= 0)
    {
      mStageIndex = 1;
      mLevel = mEnvelope.Stage(1).mStart;
    }
  }
}

void EnvelopeGenerator::StartRelease()
{
  if (mState == EState::kIdle) return;
  const int index = mEnvelope.mSustainIndex;
  if (!mEnvelope.HasStage(index))
  {
    // Nothing after the sustain point: the envelope has run its course.
    BecomeIdle();
    return;
  }
  mState = EState::kReleasing;
  mStageIndex = index;
  EnvelopeStage& stage = mEnvelope.Stage(index);
  // The span and the inverse length belong to the start and the length; StageLevel reads them, so
  // they are renewed together here.
  stage.mStart = mLevel;
  stage.mSpan = std::fabs(stage.mStart - stage.mEnd);
  stage.mPosition = 0;
  const EnvelopeLengthLimits limits = EnvelopeStageLimits(mEnvelope.mSampleRate, stage.IsFalling());
  stage.mLength = std::clamp(stage.mLength, limits.mMin, limits.mMax);
  stage.mInvLength = 1.0f / static_cast<float>(stage.mLength);
}

float EnvelopeGenerator::Tick()
{
  switch (mState)
  {
  case EState::kIdle:
    mLevel = 0.0f;
    return 0.0f;
  case EState::kSustaining:
    // FinishStage leaves the index on the stage that ended, so its end is the sustain level.
    mLevel = mEnvelope.Stage(mStageIndex).mEnd;
    return mLevel * mScale;
  case EState::kRunning:
  case EState::kReleasing:
    break;
  }
  if (!mEnvelope.HasStage(mStageIndex))
  {
    BecomeIdle();
    return 0.0f;
  }
  EnvelopeStage& stage = mEnvelope.Stage(mStageIndex);
  mLevel = StageLevel(stage);
  // Every stage, level ones included, ends on its own position: a stage of length L lasts L samples.
  if (++stage.mPosition >= stage.mLength) FinishStage(stage);
  // FinishStage may have replaced the level by the stage's exact end. With length 4 the outputs
  // are the curve at 0, 1/4 and 1/2, then the end value.
  return mLevel * mScale;
}

void EnvelopeGenerator::TickChunk(float* out, int n)
{
  for (int j = 0; j < n; ++j)
  {
    // Tested before every sample, because a stage can end in the middle of the chunk.
    if (mState == EState::kIdle || mState == EState::kSustaining)
    {
      const float value = Tick(); // the state's one value, and its level kept as Tick keeps it
      std::fill(out + j, out + n, value);
      return;
    }
    out[j] = Tick();
  }
}

float EnvelopeGenerator::StageLevel(const EnvelopeStage& stage) const
{
  // The limit keeps the curve index at kSteps or below.
  const float u = std::min(stage.mPosition * stage.mInvLength, 1.0f);
  const int j = static_cast<int>(u * EnvelopeCurve::kSteps);
  if (stage.IsFalling()) return stage.mEnd + stage.mSpan * mFallCurve[j];
  if (stage.IsRising()) return stage.mStart + stage.mSpan * mRiseCurve[j];
  return stage.mEnd;
}

void EnvelopeGenerator::FinishStage(EnvelopeStage& stage)
{
  mLevel = stage.mEnd;
  stage.mPosition = 0;
  // The sustain index names the first release stage, so the stage just before it is the one that
  // holds or loops.
  if (mEnvelope.mSustain && mStageIndex + 1 == mEnvelope.mSustainIndex)
  {
    if (mEnvelope.mLoop)
    {
      EnvelopeStage& first = mEnvelope.Stage(0);
      // The loop starts from the level just reached instead of the original start, which avoids a
      // jump.
      first.mStart = stage.mEnd;
      first.mSpan = std::fabs(first.mEnd - first.mStart);
      mStageIndex = 0;
    }
    else
    {
      mState = EState::kSustaining;
    }
    return;
  }
  if (++mStageIndex >= mEnvelope.StageCount()) BecomeIdle();
}

void EnvelopeGenerator::BecomeIdle()
{
  // The level is left alone, so the tick that ends the last stage still returns its end value; the
  // next tick gives 0.
  mState = EState::kIdle;
  mStageIndex = 0;
}
