#include "engine/effects/PingPongDelay.h"

#include "engine/effects/DelayTap.h"
#include "engine/effects/ZeroedBuffers.h"

#include <algorithm>

PingPongDelay::PingPongDelay()
    : mBufferA(static_cast<size_t>(DelayTap::kDefaultRate * DelayTap::kSeconds), 0.0),
      mBufferB(static_cast<size_t>(DelayTap::kDefaultRate * DelayTap::kSeconds), 0.0)
{
}

void PingPongDelay::SetSampleRate(int32_t rate)
{
  rate = std::clamp<int32_t>(rate, 1, DelayTap::kMaxRate);
  ResetZeroed(static_cast<size_t>(rate * DelayTap::kSeconds), mBufferA, mBufferB);
  mSampleRate = rate;
  mSamplesPerMs = rate / 1000.0;
  mLength = rate * DelayTap::kSeconds;
  mReadA = mReadB = mWriteA = mWriteB = 0;
  mSilence.Clear(mLength);
}

void PingPongDelay::SetDelay(double ms)
{
  mDelayMs = ms;
  mDelayA = DelayTap::ClampDelay(ms * mSamplesPerMs, mLength);
  mDelayB = DelayTap::ClampDelay(2.0 * mDelayA, mLength);
  mFracA = DelayTap::Fraction(mDelayA);
  mFracB = DelayTap::Fraction(mDelayB);
  mReadA = DelayTap::ReadIndex(mWriteA, mDelayA, mLength);
  mReadB = DelayTap::ReadIndex(mWriteB, mDelayB, mLength);
}
