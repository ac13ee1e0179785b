#pragma once

#include "engine/patch/EnvelopeStages.h"

#include <string>

// Runs a private copy of an envelope sample by sample. Start, Tick and StartRelease run on the audio
// thread and never allocate.
class EnvelopeGenerator
{
public:
  enum class EState
  {
    kIdle = -1,
    kRunning = 0,
    kSustaining = 1,
    kReleasing = 2
  };

  // skipShortFirstStage: a first stage shorter than 1 ms is skipped at the start (modulation envelopes).
  explicit EnvelopeGenerator(std::string name, bool skipShortFirstStage = false);

  // Restarts from stage 0 with a copy of the stages; the output is scaled by amount (0..1).
  void Start(const EnvelopeStages& stages, float amount);
  // Goes on from the level reached with the sustain-index stage; with no such stage the envelope ends.
  void StartRelease();
  // The next output sample: level x amount.
  float Tick();
  // The next n output samples, the same values as n calls of Tick: an idle or sustaining envelope
  // stays so within a chunk, so those states fill it at once.
  void TickChunk(float* out, int n);

  void SetSkipShortFirstStage(bool skip) { mSkipShortFirstStage = skip; }
  EState State() const { return mState; }
  bool IsIdle() const { return mState == EState::kIdle; }
  // Idle or sustaining: every tick gives the same value until the next start or release.
  bool HoldsLevel() const { return mState == EState::kIdle || mState == EState::kSustaining; }
  // Tick while HoldsLevel, without the call.
  float TickHeld()
  {
    if (mState == EState::kIdle)
    {
      mLevel = 0.0f;
      return 0.0f;
    }
    mLevel = mEnvelope.Stage(mStageIndex).mEnd;
    return mLevel * mScale;
  }
  int StageIndex() const { return mStageIndex; }
  float Level() const { return mLevel; }
  const std::string& Name() const { return mName; }

private:
  float StageLevel(const EnvelopeStage& stage) const;
  void FinishStage(EnvelopeStage& stage);
  void BecomeIdle();

  std::string mName;
  float mLevel = 0.0f;
  float mScale = 1.0f;
  EnvelopeStages mEnvelope;
  EState mState = EState::kIdle;
  int mStageIndex = 0;
  bool mSkipShortFirstStage = false;
  const float* mRiseCurve;
  const float* mFallCurve;
};
