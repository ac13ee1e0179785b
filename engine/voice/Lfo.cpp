/*
 * Turns an LFO's settings and rate into a stream of samples, or moves that stream on unheard.
 * SetRate converts Hz into steps per sample; TickAny and AdvanceAny use up the note's delay first,
 * then move only the position of the current waveform. Both must change the state alike, or
 * skipped samples would shift what is heard later.
 */
#include "engine/voice/Lfo.h"

#include "engine/tables/SharedTableRegistry.h"

#include <algorithm>
#include <climits>
#include <cmath>

Lfo::Lfo(const LfoSettings& settings, RandomGenerator& random)
    : mSettings(&settings), mRandom(&random), mTables(SharedTableRegistry::AcquireLfoTables())
{
  mHeld = mRandom->NextBipolar();
}

void Lfo::SetRate(double rateHz, float sampleRate)
{
  if (!std::isfinite(rateHz) || !(rateHz > 0.0) || !std::isfinite(sampleRate) || !(sampleRate > 0.0f)) return;
  // 1024 / rate as the engine publishes it, in single precision.
  const double tableStep = double(float(kCycle) / sampleRate);
  mIncrement = Wrap(tableStep * rateHz, kCycle);
  // A cycle spans 1024 noise samples, so the noise repeats after 16384 / 1024 = 16 cycles.
  mNoiseIncrement = Wrap(rateHz * kCycle / double(sampleRate), kNoiseLength);
  // Clamped before the conversion: a very slow rate would not fit in 32 bits.
  mHoldStep = static_cast<int32_t>(std::min(std::trunc(double(sampleRate) / rateHz), double(INT_MAX)));
}

void Lfo::Restart()
{
  if (mSettings->mFree) return;
  mPhase = 0.0;
  mHoldCounter = 0;
  mNoisePosition = 0.0;
  mDelayCounter = 0;
}

float Lfo::TickAny()
{
  if (ConsumeDelay(1) > 0) return 0.0f;
  switch (mSettings->mWaveform)
  {
  case kLfoPerlin:
  {
    const float value = Interpolate(mTables->Noise(), mNoisePosition);
    mNoisePosition = Wrap(mNoisePosition + mNoiseIncrement, kNoiseLength);
    return value;
  }
  case kLfoSampleAndHold:
    // A step of 0 (a rate above the sample rate, or none set yet) draws a new value at every tick.
    if (mHoldCounter < mHoldStep)
    {
      ++mHoldCounter;
      return mHeld;
    }
    // This tick already plays the new value, so it counts: after a restart, a step of 3 draws at
    // ticks 4, 7 and 10.
    mHoldCounter = 1;
    return NextHeldValue();
  default:
  {
    const float* table = mTables->Shape(mSettings->mWaveform);
    if (!table) return 0.0f;
    const float value = Interpolate(table, mPhase);
    mPhase = Wrap(mPhase + mIncrement, kCycle);
    return value;
  }
  }
}

void Lfo::AdvanceAny(int frames)
{
  // With 20 delay samples left, 64 frames move the waveform by 44.
  frames -= ConsumeDelay(frames);
  if (frames <= 0) return;
  switch (mSettings->mWaveform)
  {
  case kLfoPerlin:
    mNoisePosition = Wrap(mNoisePosition + mNoiseIncrement * double(frames), kNoiseLength);
    break;
  case kLfoSampleAndHold:
    // Stepped singly, because each expired hold must take its own draw from the generator, as
    // ticking would.
    for (int i = 0; i < frames; ++i)
    {
      if (mHoldCounter < mHoldStep)
        ++mHoldCounter;
      else
      {
        mHoldCounter = 1;
        NextHeldValue();
      }
    }
    break;
  default:
    if (mTables->Shape(mSettings->mWaveform)) mPhase = Wrap(mPhase + mIncrement * double(frames), kCycle);
    break;
  }
}

float Lfo::NextHeldValue()
{
  mHeld = mRandom->NextBipolar();
  return mHeld;
}

// Floor arithmetic, so that any increment keeps the position inside the table.
