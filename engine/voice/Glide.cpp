/*
 * Works out the pitch from start, slope and a sample counter instead of accumulating it, so
 * rounding errors do not build up.
 */
#include "engine/voice/Glide.h"

#include <algorithm>
#include <climits>
#include <cmath>

void Glide::SetTimeMs(double ms)
{
  if (!std::isfinite(ms)) return;
  // 10.7 ms at 48000 Hz counts as 10 ms: 480 samples.
  const double samples = std::trunc(std::max(0.0, std::trunc(ms)) * 0.001 * double(mSampleRate));
  mLength = static_cast<int32_t>(std::clamp(samples, 0.0, double(INT_MAX)));
  UpdateStep();
}

void Glide::Start(float fromOctaves, float toOctaves)
{
  mStart = fromOctaves;
  mTarget = toOctaves;
  mCounter = 0;
  UpdateStep();
}

void Glide::UpdateStep()
{
  // Length 0 needs no slope, as AdvanceAny then returns the target at once.
  mStep = mLength > 0 ? (mTarget - mStart) / float(mLength) : 0.0f;
}

double Glide::AdvanceAny(int frames)
{
  frames = std::max(0, frames);
  // The counter stops at the length, so it can neither overshoot nor overflow on a long note.
  mCounter = int32_t(std::min<int64_t>(int64_t(mCounter) + frames, mLength));
  if (mCounter >= mLength) return mTarget;
  const double value = double(mStart) + double(mCounter) * double(mStep);
  // The rounded slope could slightly overshoot; min and max order the ends for falling glides.
  return std::clamp(value, double(std::min(mStart, mTarget)), double(std::max(mStart, mTarget)));
}
