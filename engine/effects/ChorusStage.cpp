#include "engine/effects/ChorusStage.h"

#include <algorithm>
#include <cmath>

ChorusStage::ChorusStage(double rateHz, double delayMs, double startValue, int32_t sampleRate)
    : mRateHz(rateHz), mSampleRate(double(std::max<int32_t>(1, sampleRate))), mDelayMs(delayMs),
      mDelaySamples(delayMs * mSampleRate * 0.001), mLfo(2.0 * startValue - 1.0),
      mLfoStep(rateHz * 4.0 / mSampleRate)
{
  // Twice the base delay holds the deepest swing (1.9 x base and the value before it); at very low
  // rates twice the whole samples can be fewer cells than that, so the buffer never gets shorter.
  const double base = std::max(0.0, mDelaySamples);
  const double length = std::max(2.0 * std::floor(base), std::floor(1.95 * base) + 3.0);
  mLength = static_cast<int32_t>(std::min(length, 1.0e8));
  // Each value is kept twice, at its cell and mLength cells on, so that reads behind the write
  // position never wrap.
  mBuffer.assign(2 * static_cast<size_t>(mLength), 0.0);
  mWrite = mLength - 1;
}
