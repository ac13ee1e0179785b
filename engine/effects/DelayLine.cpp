#include "engine/effects/DelayLine.h"

#include "engine/effects/DelayTap.h"

#include <algorithm>
#include <cmath>

DelayLine::DelayLine() : mBuffer(static_cast<size_t>(DelayTap::kDefaultRate * DelayTap::kSeconds), 0.0) {}

void DelayLine::SetSampleRate(int32_t rate)
{
  rate = std::clamp<int32_t>(rate, 1, DelayTap::kMaxRate);
  mSampleRate = rate;
  mSamplesPerMs = rate / 1000.0;
  mLength = rate * DelayTap::kSeconds;
  mBuffer.assign(static_cast<size_t>(mLength), 0.0);
  mRead = mWrite = 0;
}

void DelayLine::SetDelay(double ms)
{
  mDelayMs = ms;
  mDelay = DelayTap::ClampDelay(ms * mSamplesPerMs, mLength);
  mFrac = DelayTap::Fraction(mDelay);
  mRead = DelayTap::ReadIndex(mWrite, mDelay, mLength);
}
