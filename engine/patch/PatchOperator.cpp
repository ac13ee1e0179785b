/*
 * Restores one operator's parameter defaults while keeping its table step, preview width and
 * envelope rate.
 */
#include "engine/patch/PatchOperator.h"

void PatchOperator::Reset()
{
  mWaveform = 0;
  mRatio = 1.0f;
  mOffset = 0.0f;
  mVelToFreq = 0.0f;
  mPhase = 0.0f;
  mLevel = 0.0f;
  mVelSense = 0.0f;
  mPreviewStep = 2.0f * mTableStep;
  const float rate = mEnvelope.mSampleRate;
  mEnvelope = EnvelopeStages{};
  mEnvelope.SetSampleRate(rate);
}
