#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// One chorus voice: a delay line swept by a triangle LFO, read through an interpolating allpass and
// smoothed by a one-pole low-pass. Built for one integer sample rate; the engine builds a new one
// when its rate changes (main thread), so the buffer is never resized on the audio thread.
class ChorusStage
{
public:
  static constexpr double kSmoothing = 0.7512746311209998; // one-pole coefficient of the output

  // rateHz: LFO rate; delayMs: base delay; startValue: LFO start as 0..1 (0 gives -1, 1 gives +1);
  // sampleRate in Hz (values below 1 count as 1).
  ChorusStage(double rateHz, double delayMs, double startValue, int32_t sampleRate);

  // centre and swing of the delay as multiples of the base delay.
  void SetModulation(double centre, double depth)
  {
    mCentre = centre;
    mDepth = depth;
  }

  // Audio thread: one sample in, the stage's output out.
  double Process(double in);

  int32_t Length() const { return mLength; }
  double DelaySamples() const { return mDelaySamples; } // base delay in samples
  double Delay() const { return mDelay; }               // current delay in samples
  double Lfo() const { return mLfo; }                   // -1..1
  double LfoStep() const { return mLfoStep; }
  double Output() const { return mOutput; }

private:
  std::vector<double> mBuffer;
  int32_t mWrite = 0;
  int32_t mLength = 0;
  double mRateHz;
  double mOutput = 0.0;
  double mSampleRate;
  double mDelayMs;
  double mDelaySamples;
  double mDelay = 0.0;
  double mFrac = 0.0;
  double mSmoothState = 0.0;
  double mAllpass = 0.0;
  double mLfo;
  double mLfoStep;
  double mLfoDirection = 1.0;
  double mCentre = 0.4;
  double mDepth = 0.3;
};

// Per sample: defined here so that the chain's loop inlines it.
inline double ChorusStage::Process(double in)
{
  if (mLfo >= 1.0)
    mLfoDirection = -1.0;
  else if (mLfo <= -1.0)
    mLfoDirection = 1.0;
  mLfo += mLfoDirection * mLfoStep;

  mDelay = (mLfo * mDepth + mCentre) * mDelaySamples;
  // Settings outside the parameters' ranges must still read inside the buffer. The clamped delay is
  // not negative, so truncation is its floor.
  const double delay = std::clamp(mDelay, 0.0, double(mLength - 2));
  const int32_t whole = static_cast<int32_t>(delay);
  int32_t read = mWrite - whole;
  if (read < 0) read += mLength;
  int32_t previous = read - 1;
  if (previous < 0) previous += mLength;
  mFrac = delay - double(whole);
  const double e = 1.0 - mFrac;

  const double v = e * mBuffer[size_t(read)] + mBuffer[size_t(previous)] - e * mAllpass;
  mAllpass = v;
  mSmoothState = (1.0 - kSmoothing) * v + kSmoothing * mSmoothState;
  mOutput = mSmoothState;

  mBuffer[size_t(mWrite)] = in;
  if (++mWrite >= mLength) mWrite = 0;
  return mOutput;
}
