/*
 * Sets up the zeroed line and turns a time in milliseconds into the read index and fraction that
 * Process uses.
 */
#include "engine/effects/DelayLine.h"

#include "engine/effects/DelayTap.h"
#include "engine/effects/ZeroedBuffers.h"

#include <algorithm>
#include <cmath>

template <typename Cell>
BasicDelayLine<Cell>::BasicDelayLine()
    : mBuffer(static_cast<size_t>(DelayTap::kDefaultRate * DelayTap::kSeconds), Cell(0))
{
}

template <typename Cell> void BasicDelayLine<Cell>::SetSampleRate(int32_t rate)
{
  rate = std::clamp<int32_t>(rate, 1, DelayTap::kMaxRate);
  ResetZeroed(static_cast<size_t>(rate * DelayTap::kSeconds), mBuffer);
  mSampleRate = rate;
  mSamplesPerMs = rate / 1000.0;
  mLength = rate * DelayTap::kSeconds;
  mRead = mWrite = 0;
  // A zeroed line counts as wholly silent at once.
  mSilence.Clear(mLength);
}

template <typename Cell> void BasicDelayLine<Cell>::SetDelay(double ms)
{
  mDelayMs = ms;
  // Clamped first, since ReadIndex wraps only once: at 44100 Hz, 10.5 ms is 463.05 samples, so
  // write 0 reads cell 220037.
  mDelay = DelayTap::ClampDelay(ms * mSamplesPerMs, mLength);
  mFrac = DelayTap::Fraction(mDelay);
  mRead = DelayTap::ReadIndex(mWrite, mDelay, mLength);
}

template class BasicDelayLine<float>;
template class BasicDelayLine<double>;
