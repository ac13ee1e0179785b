/*
 * Turns a target and a length into one straight segment per piece. SetTarget fixes the slope, and
 * each Process call starts where the last piece ended and uses up some of the remaining samples.
 * Finish drops the ramp and stands at the target.
 */
#include "engine/voice/ControlRampProcessor.h"

#include <algorithm>

namespace iplug
{

void ControlRampProcessor::SetTarget(double target, int length, int startOffset)
{
  // At least 1, as the slope divides by it.
  mRampLength = std::max(1, length);
  mSamplesRemaining = mRampLength;
  mTarget = target;
  mChangePerSample = (target - mpRamp->mEndValue) / mRampLength;
  mStartOffset = startOffset;
}

void ControlRampProcessor::Finish()
{
  mpRamp->mStartValue = mpRamp->mEndValue = mTarget;
  mpRamp->mTransitionStart = mpRamp->mTransitionEnd = 0;
  mChangePerSample = 0.0;
  mSamplesRemaining = 0;
}

void ControlRampProcessor::Process(int n)
{
  ControlRamp& ramp = *mpRamp;
  // Done before the early return, so a finished ramp yields a flat piece.
  ramp.mStartValue = ramp.mEndValue;
  if (mSamplesRemaining == 0) return;

  // A full count left marks the first piece, the only one that applies the start offset.
  const bool notBegun = mSamplesRemaining == mRampLength;
  if (notBegun)
  {
    // The ramp begins at its start offset inside this piece.
    if (n < mSamplesRemaining)
    {
      // Length 100 from offset 10 in a piece of 32 covers 22 samples and leaves 78.
      ramp.mEndValue = ramp.mStartValue + mChangePerSample * (n - mStartOffset);
      ramp.mTransitionStart = mStartOffset;
      ramp.mTransitionEnd = n;
      mSamplesRemaining -= n - mStartOffset;
    }
    else
    {
      ramp.mEndValue = mTarget;
      ramp.mTransitionStart = mStartOffset;
      ramp.mTransitionEnd = mStartOffset + mRampLength;
      mSamplesRemaining = 0;
    }
  }
  else if (mSamplesRemaining <= n)
  {
    // Takes the target itself, so that rounding in the summed slope leaves no error.
    ramp.mEndValue = mTarget;
    ramp.mTransitionStart = 0;
    ramp.mTransitionEnd = mSamplesRemaining;
    mSamplesRemaining = 0;
  }
  else
  {
    ramp.mEndValue = ramp.mStartValue + mChangePerSample * n;
    ramp.mTransitionStart = 0;
    ramp.mTransitionEnd = n;
    mSamplesRemaining -= n;
  }
}

} // namespace iplug
