#pragma once

#include "engine/effects/SamplePair.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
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
  // Audio thread: adds the stage's output for in[0 .. n) into wet[0 .. n) (in and wet may be the same).
  void ProcessAdding(const double* in, double* wet, int n);
  // Audio thread: both stages side by side over in[0 .. n) into outOne and outTwo, each what the
  // stage's own Process gives, to the bit. The three buffers must not overlap.
  static void ProcessBoth(ChorusStage& one, ChorusStage& two, const double* in, double* outOne,
                          double* outTwo, int n);

  int32_t Length() const { return mLength; }
  double DelaySamples() const { return mDelaySamples; } // base delay in samples
  double Delay() const { return mDelay; }               // current delay in samples
  double Lfo() const { return mLfo; }                   // -1..1
  double LfoStep() const { return mLfoStep; }
  double Output() const { return mOutput; }

private:
  struct Running;
  // The settings a sample reads.
  struct Sweep
  {
    double mLfoStep, mDepth, mCentre, mDelaySamples;
    int32_t mLength;
  };
  Sweep Settings() const { return {mLfoStep, mDepth, mCentre, mDelaySamples, mLength}; }
  Running Load() const;
  void Keep(const Running& r);
  static double Step(Running& r, const Sweep& sweep, double* buffer, double in);
  // How many of the next samples (at most limit) neither LFO can turn on: each is more than two
  // steps short of the bound it heads for, which the sums' rounding over a run cannot make up.
  static int CalmSamples(SamplePair lfo, SamplePair direction, SamplePair inverseStep, int limit);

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

// What moves from one sample to the next, held in locals while a run of samples is processed.
struct ChorusStage::Running
{
  double mLfo, mLfoDirection, mAllpass, mSmoothState, mDelay, mFrac;
  int32_t mWrite;
};

inline ChorusStage::Running ChorusStage::Load() const
{
  return {mLfo, mLfoDirection, mAllpass, mSmoothState, mDelay, mFrac, mWrite};
}

inline void ChorusStage::Keep(const Running& r)
{
  mLfo = r.mLfo;
  mLfoDirection = r.mLfoDirection;
  mAllpass = r.mAllpass;
  mSmoothState = r.mSmoothState;
  mOutput = r.mSmoothState;
  mDelay = r.mDelay;
  mFrac = r.mFrac;
  mWrite = r.mWrite;
}

inline double ChorusStage::Step(Running& r, const Sweep& sweep, double* buffer, double in)
{
  if (r.mLfo >= 1.0)
    r.mLfoDirection = -1.0;
  else if (r.mLfo <= -1.0)
    r.mLfoDirection = 1.0;
  r.mLfo += r.mLfoDirection * sweep.mLfoStep;

  r.mDelay = (r.mLfo * sweep.mDepth + sweep.mCentre) * sweep.mDelaySamples;
  // Settings outside the parameters' ranges must still read inside the buffer. The clamped delay is
  // not negative, so truncation is its floor. Read whole samples behind the write position in the
  // second copy: never before its start, so no wrap.
  const double delay = std::clamp(r.mDelay, 0.0, double(sweep.mLength - 2));
  const int32_t whole = static_cast<int32_t>(delay);
  const double* read = buffer + r.mWrite + sweep.mLength - whole;
  r.mFrac = delay - double(whole);
  const double e = 1.0 - r.mFrac;

  const double v = e * read[0] + read[-1] - e * r.mAllpass;
  r.mAllpass = v;
  r.mSmoothState = (1.0 - kSmoothing) * v + kSmoothing * r.mSmoothState;

  buffer[r.mWrite] = in;
  buffer[r.mWrite + sweep.mLength] = in;
  if (++r.mWrite >= sweep.mLength) r.mWrite = 0;
  return r.mSmoothState;
}

inline int ChorusStage::CalmSamples(SamplePair lfo, SamplePair direction, SamplePair inverseStep, int limit)
{
  // The direction is +1 or -1, so 1 - direction x LFO is the distance to the bound ahead, exactly.
  const SamplePair steps = (SplatPair(1.0) - direction * lfo) * inverseStep;
  const double calm = std::min(steps[0], steps[1]) - 2.0;
  if (!(calm > 0.0)) return 0; // a turn due now, or a NaN
  return calm >= double(limit) ? limit : static_cast<int>(calm);
}

inline double ChorusStage::Process(double in)
{
  double out = 0.0;
  ProcessAdding(&in, &out, 1);
  return out;
}

// The state and settings in locals: the buffer's stores cannot touch them, so nothing is reloaded.
inline void ChorusStage::ProcessAdding(const double* in, double* wet, int n)
{
  Running r = Load();
  const Sweep sweep = Settings();
  double* buffer = mBuffer.data();
  for (int i = 0; i < n; ++i)
    wet[i] += Step(r, sweep, buffer, in[i]);
  Keep(r);
}

// Lane 0 is stage one, lane 1 stage two: the LFOs, delays, allpasses and smoothers as pairs, the
// indexes and buffer reads per lane.
inline void ChorusStage::ProcessBoth(ChorusStage& one, ChorusStage& two, const double* __restrict in,
                                     double* __restrict outOne, double* __restrict outTwo, int n)
{
  ChorusStage* const stages[2] = {&one, &two};
  SamplePair lfo = {one.mLfo, two.mLfo};
  SamplePair direction = {one.mLfoDirection, two.mLfoDirection};
  SamplePair allpass = {one.mAllpass, two.mAllpass};
  SamplePair smooth = {one.mSmoothState, two.mSmoothState};
  SamplePair delay = {one.mDelay, two.mDelay};
  SamplePair frac = {one.mFrac, two.mFrac};
  const SamplePair step = {one.mLfoStep, two.mLfoStep};
  const SamplePair inverseStep = SplatPair(1.0) / step;
  const SamplePair depth = {one.mDepth, two.mDepth};
  const SamplePair centre = {one.mCentre, two.mCentre};
  const SamplePair base = {one.mDelaySamples, two.mDelaySamples};
  const SamplePair longest = {double(one.mLength - 2), double(two.mLength - 2)};
  const SamplePair up = SplatPair(1.0), down = SplatPair(-1.0), zero = SplatPair(0.0);
  const SamplePair keep = SplatPair(kSmoothing), take = SplatPair(1.0 - kSmoothing);
  double* const bufferA = one.mBuffer.data();
  double* const bufferB = two.mBuffer.data();
  const int32_t lengthA = one.mLength, lengthB = two.mLength;
  int32_t write[2] = {one.mWrite, two.mWrite};
  // In runs that neither write position wraps within; the reads lie behind them in the second copies.
  for (int i = 0; i < n;)
  {
    const int run = std::min({n - i, lengthA - write[0], lengthB - write[1]});
    double* const atA = bufferA + write[0];
    double* const atB = bufferB + write[1];
    const double* const behindA = atA + lengthA;
    const double* const behindB = atB + lengthB;
    const double* const inAt = in + i;
    double* const oneAt = outOne + i;
    double* const twoAt = outTwo + i;
    // One sample of both stages; the LFOs' turn is tested only where one may come.
    auto sample = [&](int j, auto mayTurn)
    {
      if constexpr (decltype(mayTurn)::value)
        if (AnyAtOrBeyond(lfo, down, up))
          direction = SelectPair(lfo >= up, down, SelectPair(lfo <= down, up, direction));
      lfo += direction * step;
      delay = (lfo * depth + centre) * base;
      // As in Step: kept inside the buffer, and then not negative, so truncation is the floor.
      const SamplePair clamped = ClampPair(delay, zero, longest);
      const int32_t wholeA = static_cast<int32_t>(clamped[0]), wholeB = static_cast<int32_t>(clamped[1]);
      const double* readA = behindA + (j - wholeA);
      const double* readB = behindB + (j - wholeB);
      frac = clamped - PairOf(double(wholeA), double(wholeB));
      const SamplePair e = up - frac;
      const SamplePair v = e * PairOf(readA[0], readB[0]) + PairOf(readA[-1], readB[-1]) - e * allpass;
      allpass = v;
      smooth = take * v + keep * smooth;
      oneAt[j] = smooth[0];
      twoAt[j] = smooth[1];
      const double x = inAt[j];
      atA[j] = x;
      atA[j + lengthA] = x;
      atB[j] = x;
      atB[j + lengthB] = x;
    };
    for (int j = 0; j < run;)
    {
      for (const int end = j + CalmSamples(lfo, direction, inverseStep, run - j); j < end; ++j)
        sample(j, std::false_type{});
      if (j < run) sample(j++, std::true_type{});
    }
    write[0] += run;
    write[1] += run;
    if (write[0] >= lengthA) write[0] = 0;
    if (write[1] >= lengthB) write[1] = 0;
    i += run;
  }
  for (int s = 0; s < 2; ++s)
  {
    ChorusStage& stage = *stages[s];
    stage.mLfo = lfo[s];
    stage.mLfoDirection = direction[s];
    stage.mAllpass = allpass[s];
    stage.mSmoothState = smooth[s];
    stage.mOutput = smooth[s];
    stage.mDelay = delay[s];
    stage.mFrac = frac[s];
    stage.mWrite = write[s];
  }
}
