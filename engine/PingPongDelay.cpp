/*
 * Two crossed delay lines, the second twice as long as the first. Each line takes the opposite
 * input plus its own feedback-scaled opposite tap, so echoes change sides on every pass. SetDelay
 * must follow SetSampleRate, which empties the lines and puts all positions at 0.
 */
#include "engine/PingPongDelay.h"

#include "engine/DelayTap.h"

#include <algorithm>

PingPongDelay::PingPongDelay()
    : mBufferA(static_cast<size_t>(kDefaultRate * kSeconds), 0.0),
      mBufferB(static_cast<size_t>(kDefaultRate * kSeconds), 0.0)
{
}

void PingPongDelay::SetSampleRate(int32_t rate)
{
  rate = std::clamp<int32_t>(rate, 1, kMaxRate);
  mSampleRate = rate;
  mSamplesPerMs = rate / 1000.0;
  mLength = rate * kSeconds;
  mBufferA.assign(static_cast<size_t>(mLength), 0.0);
  mBufferB.assign(static_cast<size_t>(mLength), 0.0);
  mReadA = mReadB = mWriteA = mWriteB = 0;
}

void PingPongDelay::SetDelay(double ms)
{
  mDelayMs = ms;
  mDelayA = DelayTap::ClampDelay(ms * mSamplesPerMs, mLength);
  // Doubles the clamped first delay: 100 ms at 48000 Hz gives 4800 and 9600 samples if neither is
  // clamped.
  mDelayB = DelayTap::ClampDelay(2.0 * mDelayA, mLength);
  mReadA = DelayTap::ReadIndex(mWriteA, mDelayA, mLength);
  mReadB = DelayTap::ReadIndex(mWriteB, mDelayB, mLength);
}

void PingPongDelay::Process(double inA, double inB, double& outA, double& outB)
{
  double tapA = inA;
  double tapB = inB;
  if (mDelayA != 0.0)
  {
    tapA = DelayTap::Read(mBufferA.data(), mReadA, mWriteA, mLength, mDelayA, inA);
    tapB = DelayTap::Read(mBufferB.data(), mReadB, mWriteB, mLength, mDelayB, inB);
  }
  // Both taps are read before either write, because each line stores the other's tap.
  mBufferA[size_t(mWriteA)] = mFeedback * tapB + inB;
  mBufferB[size_t(mWriteB)] = mFeedback * tapA + inA;
  outA = tapB * mWet + inA * mDry;
  outB = tapA * mWet + inB * mDry;
  if (++mReadA >= mLength) mReadA = 0;
  if (++mReadB >= mLength) mReadB = 0;
  if (++mWriteA >= mLength) mWriteA = 0;
  if (++mWriteB >= mLength) mWriteB = 0;
}
