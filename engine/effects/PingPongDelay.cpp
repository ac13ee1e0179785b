/*
 * Sizes the two lines and turns a time in milliseconds into their delays and read indexes.
 * SetDelay relies on the length and write indexes SetSampleRate leaves, so the rate comes first.
 */
#include "engine/effects/PingPongDelay.h"

#include "engine/effects/DelayTap.h"
#include "engine/effects/ZeroedBuffers.h"

#include <algorithm>

template <typename Cell>
BasicPingPongDelay<Cell>::BasicPingPongDelay()
    : mBufferA(static_cast<size_t>(DelayTap::kDefaultRate * DelayTap::kSeconds), Cell(0)),
      mBufferB(static_cast<size_t>(DelayTap::kDefaultRate * DelayTap::kSeconds), Cell(0))
{
}

template <typename Cell> void BasicPingPongDelay<Cell>::SetSampleRate(int32_t rate)
{
  rate = std::clamp<int32_t>(rate, 1, DelayTap::kMaxRate);
  ResetZeroed(static_cast<size_t>(rate * DelayTap::kSeconds), mBufferA, mBufferB);
  mSampleRate = rate;
  mSamplesPerMs = rate / 1000.0;
  mLength = rate * DelayTap::kSeconds;
  mReadA = mReadB = mWriteA = mWriteB = 0;
  mSilence.Clear(mLength);
}

template <typename Cell> void BasicPingPongDelay<Cell>::SetDelay(double ms)
{
  // Kept as asked, not as clamped, so that a caller comparing DelayMs() with the same request
  // finds it unchanged.
  mDelayMs = ms;
  mDelayA = DelayTap::ClampDelay(ms * mSamplesPerMs, mLength);
  // B doubles A's clamped delay. At 48000 Hz, 250 ms gives 12000 and 24000 samples.
  mDelayB = DelayTap::ClampDelay(2.0 * mDelayA, mLength);
  mFracA = DelayTap::Fraction(mDelayA);
  mFracB = DelayTap::Fraction(mDelayB);
  mReadA = DelayTap::ReadIndex(mWriteA, mDelayA, mLength);
  mReadB = DelayTap::ReadIndex(mWriteB, mDelayB, mLength);
}

template class BasicPingPongDelay<float>;
template class BasicPingPongDelay<double>;
