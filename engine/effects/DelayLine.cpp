#include "engine/effects/DelayLine.h"

#include "engine/effects/DelayTap.h"
#include "engine/effects/ZeroedBuffers.h"

#include <algorithm>
#include <cmath>

DelayLine::DelayLine() : mBuffer(static_cast<size_t>(DelayTap::kDefaultRate * DelayTap::kSeconds), 0.0) {}

void DelayLine::SetSampleRate(int32_t rate)
{
  rate = std::clamp<int32_t>(rate, 1, DelayTap::kMaxRate);
  ResetZeroed(static_cast<size_t>(rate * DelayTap::kSeconds), mBuffer);
  mSampleRate = rate;
  mSamplesPerMs = rate / 1000.0;
  mLength = rate * DelayTap::kSeconds;
  mRead = mWrite = 0;
  mSilence.Clear(mLength);
}

void DelayLine::SetDelay(double ms)
{
  mDelayMs = ms;
  mDelay = DelayTap::ClampDelay(ms * mSamplesPerMs, mLength);
  mFrac = DelayTap::Fraction(mDelay);
  mRead = DelayTap::ReadIndex(mWrite, mDelay, mLength);
}
