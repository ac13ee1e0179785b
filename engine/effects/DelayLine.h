#pragma once

#include "engine/effects/DelayTap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The mono delay: a 5-second circular line with feedback and a linearly interpolated tap. The
// buffer is allocated at construction and at a rate change (main thread), never while processing.
// The line holds Cell (float in the engine: half the memory; the double form is the reference the
// difference is measured against); the arithmetic is double.
template <typename Cell> class BasicDelayLine
{
public:
  BasicDelayLine();

  // Main thread, not processing: a zeroed line of 5 s at rate Hz (kept within 1 .. DelayTap::kMaxRate); both
  // indexes back to 0. The delay in samples is not recomputed: give the time again with SetDelay.
  void SetSampleRate(int32_t rate);
  // The tap ms milliseconds behind the write index (kept within the line). The read index jumps.
  void SetDelay(double ms);
  void SetFeedback(double feedback) { mFeedback = feedback; }
  // Wet share 0..1; the dry share is 1 - wet.
  void SetMix(double wet)
  {
    mWet = wet;
    mDry = 1.0 - wet;
  }

  // Audio thread: one sample in, the mixed output back.
  double Process(double in);
  // Audio thread: in[0 .. n) through Process into out (not overlapping in), in runs that no index
  // wraps within.
  void Process(const double* in, double* out, int n);

  // Audio thread, a delay of a sample or more (FeedsAlone(n)): in[0 .. n) into the line as Process writes
  // it, with no output formed. True when every cell written is finite, so every tap read was: then, at wet 0
  // and dry 1, Process's output would have been in itself (tap x 0 + in x 1). Otherwise MixFed gives that
  // output. Within n of the line's length a tap could read a cell the feed writes later in the same n.
  bool FeedsAlone(int n) const { return mDelay >= 1.0 && mDelay < double(mLength - n - 1); }
  bool MixesDry() const { return mWet == 0.0 && mDry == 1.0; }
  int32_t ReadIndex() const { return mRead; }
  bool Feed(const double* in, int n);
  // Process's output of the n samples just fed from read (the read index before Feed): the taps read
  // cells written before them, which the feed has left as they were read.
  void MixFed(int32_t read, const double* in, double* out, int n) const;

  // Audio thread, between runs of Process: the n samples just processed are checked for
  // silence when their input was silent (a sounding input resets the count).
  void NoteWritten(int32_t n, bool silentInput)
  {
    mSilence.Written(silentInput && DelayTap::WrittenZero(mBuffer.data(), mWrite, mLength, n), n, mLength);
  }
  // True when the whole line holds 0: then n samples of silent input give silence, and SkipSilence
  // leaves the line exactly as Process would have.
  bool Silent() const { return mSilence.Whole(mLength); }
  void SkipSilence(int32_t n)
  {
    mRead = Advance(mRead, n);
    mWrite = Advance(mWrite, n);
  }

  double DelayMs() const { return mDelayMs; }
  double DelaySamples() const { return mDelay; }
  int32_t Length() const { return mLength; }

private:
  int32_t Advance(int32_t index, int32_t n) const { return int32_t((int64_t(index) + n) % mLength); }
  // Both indexes past a run that ends at most at the line's end.
  void MoveOn(int32_t run)
  {
    mRead += run;
    mWrite += run;
    if (mRead >= mLength) mRead = 0;
    if (mWrite >= mLength) mWrite = 0;
  }
  // n samples with no index wrapping and no written cell read (the tap's cell before it included):
  // with kOutputs the mixed output too; without, the writes alone, false when a tap read is not finite.
  template <bool kOutputs>
  bool Run(const Cell* __restrict tap, Cell* __restrict write, const double* __restrict in,
           double* __restrict out, int n) const;

  double mSampleRate = DelayTap::kDefaultRate;
  double mSamplesPerMs = DelayTap::kDefaultRate / 1000.0;
  double mDelay = 0.0; // samples
  double mFrac = 0.0;  // its fractional part
  double mDelayMs = 0.0;
  double mFeedback = 0.0;
  double mWet = 0.0;
  double mDry = 1.0;
  std::vector<Cell> mBuffer;
  int32_t mRead = 0;
  int32_t mWrite = 0;
  int32_t mLength = DelayTap::kDefaultRate * DelayTap::kSeconds;
  DelayTap::SilenceRun mSilence{DelayTap::kDefaultRate * DelayTap::kSeconds};
};

using DelayLine = BasicDelayLine<float>;

// Per sample: defined here so that the chain's loop inlines it.
template <typename Cell> inline double BasicDelayLine<Cell>::Process(double in)
{
  const double d = DelayTap::Read(mBuffer.data(), mRead, mWrite, mLength, mDelay, mFrac, in);
  mBuffer[size_t(mWrite)] = Cell(mFeedback * d + in);
  const double out = d * mWet + in * mDry;
  if (++mRead >= mLength) mRead = 0;
  if (++mWrite >= mLength) mWrite = 0;
  return out;
}

template <typename Cell> inline void BasicDelayLine<Cell>::Process(const double* in, double* out, int n)
{
  // A delay of a sample or more reads only what is in the line, never the sample coming in.
  if (!(mDelay >= 1.0))
  {
    for (int i = 0; i < n; ++i)
      out[i] = Process(in[i]);
    return;
  }
  Cell* buffer = mBuffer.data();
  for (int i = 0; i < n;)
  {
    // Within a run no cell written is one read, so it is free of dependences and vectorises.
    const int run = std::min({n - i, mLength - mRead, mLength - mWrite, DelayTap::FreeRun(mRead, mWrite)});
    if (mRead == 0 || run <= 0)
    {
      out[i] = Process(in[i]); // the sample before the tap is the line's last, or the next write
      ++i;
      continue;
    }
    Run<true>(buffer + mRead, buffer + mWrite, in + i, out + i, run);
    MoveOn(run);
    i += run;
  }
}

template <typename Cell>
template <bool kOutputs>
inline bool BasicDelayLine<Cell>::Run(const Cell* __restrict tap, Cell* __restrict write,
                                      const double* __restrict in, double* __restrict out, int n) const
{
  const double frac = mFrac, feedback = mFeedback, wet = mWet, dry = mDry;
  uint32_t notFinite = 0; // a tap not finite writes a cell not finite (the feedback, or 0, times it is)
  for (int j = 0; j < n; ++j)
  {
    const double x = in[j];
    const double v = double(tap[j]);
    const double d = v + (double(tap[j - 1]) - v) * frac;
    const Cell cell = Cell(feedback * d + x);
    write[j] = cell;
    if constexpr (kOutputs)
      out[j] = d * wet + x * dry;
    else
      notFinite |= DelayTap::NotFiniteBit(float(cell));
  }
  return (notFinite & 0x80000000u) == 0;
}

template <typename Cell> inline bool BasicDelayLine<Cell>::Feed(const double* in, int n)
{
  Cell* buffer = mBuffer.data();
  bool finite = true;
  for (int i = 0; i < n;)
  {
    const int run = std::min({n - i, mLength - mRead, mLength - mWrite, DelayTap::FreeRun(mRead, mWrite)});
    if (mRead == 0 || run <= 0)
    {
      const double d = DelayTap::Read(buffer, mRead, mWrite, mLength, mDelay, mFrac, in[i]);
      finite = finite && std::isfinite(d);
      buffer[size_t(mWrite)] = Cell(mFeedback * d + in[i]);
      if (++mRead >= mLength) mRead = 0;
      if (++mWrite >= mLength) mWrite = 0;
      ++i;
      continue;
    }
    finite = Run<false>(buffer + mRead, buffer + mWrite, in + i, nullptr, run) && finite;
    MoveOn(run);
    i += run;
  }
  return finite;
}

template <typename Cell>
inline void BasicDelayLine<Cell>::MixFed(int32_t read, const double* in, double* out, int n) const
{
  for (int j = 0; j < n; ++j)
  {
    const double d = DelayTap::Read(mBuffer.data(), read, read, mLength, mDelay, mFrac, in[j]);
    out[j] = d * mWet + in[j] * mDry;
    if (++read >= mLength) read = 0;
  }
}
