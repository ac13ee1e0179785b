#pragma once

#include "engine/voice/ControlRamp.h"

namespace iplug
{

// Drives one ControlRamp towards a target over a number of samples, piece by piece. Audio thread.
class ControlRampProcessor
{
public:
  explicit ControlRampProcessor(ControlRamp& ramp) : mpRamp(&ramp) {}

  // A new target reached after length samples (at least 1) from startOffset, a sample of the next
  // piece; the slope is taken from the ramp's current end value.
  void SetTarget(double target, int length, int startOffset);
  // Moves the ramp on by one piece of n samples.
  void Process(int n);
  // The ramp stands at its target at once (a reset: nothing to glide from).
  void Finish();

  // True when Process changes nothing: the ramp has arrived and stands at its target.
  bool Idle() const { return mSamplesRemaining == 0 && mpRamp->mStartValue == mpRamp->mEndValue; }

  double Target() const { return mTarget; }
  int SamplesRemaining() const { return mSamplesRemaining; }

private:
  ControlRamp* mpRamp;
  double mTarget = 0.0;
  double mChangePerSample = 0.0;
  int mRampLength = 0;
  int mSamplesRemaining = 0;
  int mStartOffset = 0;
};

} // namespace iplug
