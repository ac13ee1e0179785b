#pragma once

#include "engine/effects/DelayTap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Two 5-second lines that feed each other: line A at the delay time, line B at twice it. Output A
// hears line B, output B line A. Buffers are allocated at construction and at a rate change (main
// thread), never while processing. The lines hold Cell, the arithmetic is double (as DelayLine).
template <typename Cell> class BasicPingPongDelay
{
public:
  BasicPingPongDelay();

  // Main thread, not processing: both lines zeroed at 5 s of rate Hz (kept within 1 .. DelayTap::kMaxRate);
  // all four indexes back to 0. Give the time again with SetDelay.
  void SetSampleRate(int32_t rate);
  // Line A ms milliseconds, line B twice that (each kept within its line). The read indexes jump.
  void SetDelay(double ms);
  void SetFeedback(double feedback) { mFeedback = feedback; }
  void SetMix(double wet)
  {
    mWet = wet;
    mDry = 1.0 - wet;
  }

  // Audio thread: one sample per input, one per output.
  void Process(double inA, double inB, double& outA, double& outB);
  // Audio thread: in[0 .. n) into both lines, as Process(in[i], in[i], outA[i], outB[i]), in runs
  // that no index wraps within. The three buffers must not overlap.
  void Process(const double* in, double* outA, double* outB, int n);

  // Audio thread, delays of a sample or more (FeedsAlone(n)): in[0 .. n) into both lines as
  // Process(in, outA, outB, n) writes them, with no output formed. True when every cell written is finite, so
  // every tap read was: then, at wet 0 and dry 1, both outputs would have been in itself. Otherwise MixFed
  // gives them. Within n of the line's length a tap could read a cell the feed writes later in the same n.
  bool FeedsAlone(int n) const
  {
    return mDelayA >= 1.0 && mDelayB >= 1.0 && std::max(mDelayA, mDelayB) < double(mLength - n - 1);
  }
  bool MixesDry() const { return mWet == 0.0 && mDry == 1.0; }
  int32_t ReadIndexA() const { return mReadA; }
  int32_t ReadIndexB() const { return mReadB; }
  bool Feed(const double* in, int n);
  // Process's outputs of the n samples just fed from readA and readB (the read indexes before Feed).
  void MixFed(int32_t readA, int32_t readB, const double* in, double* outA, double* outB, int n) const;

  // Audio thread, between runs of Process: the n samples just processed are checked for
  // silence when their input was silent (a sounding input resets the count).
  void NoteWritten(int32_t n, bool silentInput)
  {
    const bool zero = silentInput && DelayTap::WrittenZero(mBufferA.data(), mWriteA, mLength, n) &&
                      DelayTap::WrittenZero(mBufferB.data(), mWriteB, mLength, n);
    mSilence.Written(zero, n, mLength);
  }
  // True when both lines hold 0: then n samples of silent input give silence, and SkipSilence
  // leaves the lines exactly as Process would have.
  bool Silent() const { return mSilence.Whole(mLength); }
  void SkipSilence(int32_t n)
  {
    mReadA = Advance(mReadA, n);
    mReadB = Advance(mReadB, n);
    mWriteA = Advance(mWriteA, n);
    mWriteB = Advance(mWriteB, n);
  }

  double DelayMs() const { return mDelayMs; }
  double DelaySamplesA() const { return mDelayA; }
  double DelaySamplesB() const { return mDelayB; }
  int32_t Length() const { return mLength; }

private:
  int32_t Advance(int32_t index, int32_t n) const { return int32_t((int64_t(index) + n) % mLength); }
  // The four indexes past a run that ends at most at the lines' ends.
  void MoveOn(int32_t run)
  {
    mReadA += run;
    mReadB += run;
    mWriteA += run;
    mWriteB += run;
    if (mReadA >= mLength) mReadA = 0;
    if (mReadB >= mLength) mReadB = 0;
    if (mWriteA >= mLength) mWriteA = 0;
    if (mWriteB >= mLength) mWriteB = 0;
  }
  // n samples with no index wrapping and no written cell read (the taps' cells before them included):
  // with kOutputs the mixed outputs too; without, the writes alone, false when a tap read is not finite.
  template <bool kOutputs>
  bool Run(const Cell* __restrict tapA, const Cell* __restrict tapB, Cell* __restrict writeA,
           Cell* __restrict writeB, const double* __restrict in, double* __restrict outA,
           double* __restrict outB, int n) const;

  double mSampleRate = DelayTap::kDefaultRate;
  double mSamplesPerMs = DelayTap::kDefaultRate / 1000.0;
  double mDelayA = 0.0; // samples
  double mDelayB = 0.0; // samples, twice A unless the line is too short
  double mFracA = 0.0;  // their fractional parts
  double mFracB = 0.0;
  double mDelayMs = 0.0;
  double mFeedback = 0.0;
  double mWet = 0.0;
  double mDry = 1.0;
  std::vector<Cell> mBufferA;
  std::vector<Cell> mBufferB;
  int32_t mReadA = 0;
  int32_t mReadB = 0;
  int32_t mWriteA = 0;
  int32_t mWriteB = 0;
  int32_t mLength = DelayTap::kDefaultRate * DelayTap::kSeconds;
  DelayTap::SilenceRun mSilence{DelayTap::kDefaultRate * DelayTap::kSeconds};
};

using PingPongDelay = BasicPingPongDelay<float>;

// Per sample: defined here so that the chain's loop inlines it.
template <typename Cell>
inline void BasicPingPongDelay<Cell>::Process(double inA, double inB, double& outA, double& outB)
{
  double tapA = inA;
  double tapB = inB;
  if (mDelayA != 0.0)
  {
    tapA = DelayTap::Read(mBufferA.data(), mReadA, mWriteA, mLength, mDelayA, mFracA, inA);
    tapB = DelayTap::Read(mBufferB.data(), mReadB, mWriteB, mLength, mDelayB, mFracB, inB);
  }
  mBufferA[size_t(mWriteA)] = Cell(mFeedback * tapB + inB);
  mBufferB[size_t(mWriteB)] = Cell(mFeedback * tapA + inA);
  outA = tapB * mWet + inA * mDry;
  outB = tapA * mWet + inB * mDry;
  if (++mReadA >= mLength) mReadA = 0;
  if (++mReadB >= mLength) mReadB = 0;
  if (++mWriteA >= mLength) mWriteA = 0;
  if (++mWriteB >= mLength) mWriteB = 0;
}

template <typename Cell>
inline void BasicPingPongDelay<Cell>::Process(const double* in, double* outA, double* outB, int n)
{
  // Delays of a sample or more read only what is in the lines (B's is twice A's or the longest).
  if (!(mDelayA >= 1.0 && mDelayB >= 1.0))
  {
    for (int i = 0; i < n; ++i)
      Process(in[i], in[i], outA[i], outB[i]);
    return;
  }
  Cell* bufferA = mBufferA.data();
  Cell* bufferB = mBufferB.data();
  for (int i = 0; i < n;)
  {
    // Within a run no cell written is one read, so it is free of dependences and vectorises.
    const int run = std::min({n - i, mLength - mReadA, mLength - mReadB, mLength - mWriteA, mLength - mWriteB,
                              DelayTap::FreeRun(mReadA, mWriteA), DelayTap::FreeRun(mReadB, mWriteB)});
    if (mReadA == 0 || mReadB == 0 || run <= 0)
    {
      // A tap's sample before is its line's last, or the next write.
      Process(in[i], in[i], outA[i], outB[i]);
      ++i;
      continue;
    }
    Run<true>(bufferA + mReadA, bufferB + mReadB, bufferA + mWriteA, bufferB + mWriteB, in + i, outA + i,
              outB + i, run);
    MoveOn(run);
    i += run;
  }
}

template <typename Cell>
template <bool kOutputs>
inline bool BasicPingPongDelay<Cell>::Run(const Cell* __restrict tapA, const Cell* __restrict tapB,
                                          Cell* __restrict writeA, Cell* __restrict writeB,
                                          const double* __restrict in, double* __restrict outA,
                                          double* __restrict outB, int n) const
{
  const double fracA = mFracA, fracB = mFracB, feedback = mFeedback, wet = mWet, dry = mDry;
  uint32_t notFinite = 0; // a tap not finite writes a cell not finite (the feedback, or 0, times it is)
  for (int j = 0; j < n; ++j)
  {
    const double x = in[j];
    const double va = double(tapA[j]);
    const double a = va + (double(tapA[j - 1]) - va) * fracA;
    const double vb = double(tapB[j]);
    const double b = vb + (double(tapB[j - 1]) - vb) * fracB;
    const Cell cellA = Cell(feedback * b + x), cellB = Cell(feedback * a + x);
    writeA[j] = cellA;
    writeB[j] = cellB;
    if constexpr (kOutputs)
    {
      outA[j] = b * wet + x * dry;
      outB[j] = a * wet + x * dry;
    }
    else
      notFinite |= DelayTap::NotFiniteBit(float(cellA)) | DelayTap::NotFiniteBit(float(cellB));
  }
  return (notFinite & 0x80000000u) == 0;
}

template <typename Cell> inline bool BasicPingPongDelay<Cell>::Feed(const double* in, int n)
{
  Cell* bufferA = mBufferA.data();
  Cell* bufferB = mBufferB.data();
  bool finite = true;
  for (int i = 0; i < n;)
  {
    const int run = std::min({n - i, mLength - mReadA, mLength - mReadB, mLength - mWriteA, mLength - mWriteB,
                              DelayTap::FreeRun(mReadA, mWriteA), DelayTap::FreeRun(mReadB, mWriteB)});
    if (mReadA == 0 || mReadB == 0 || run <= 0)
    {
      // Process's taps, read before it writes.
      finite = finite &&
               std::isfinite(DelayTap::Read(bufferA, mReadA, mWriteA, mLength, mDelayA, mFracA, in[i])) &&
               std::isfinite(DelayTap::Read(bufferB, mReadB, mWriteB, mLength, mDelayB, mFracB, in[i]));
      double outA, outB;
      Process(in[i], in[i], outA, outB);
      ++i;
      continue;
    }
    finite = Run<false>(bufferA + mReadA, bufferB + mReadB, bufferA + mWriteA, bufferB + mWriteB, in + i,
                        nullptr, nullptr, run) &&
             finite;
    MoveOn(run);
    i += run;
  }
  return finite;
}

template <typename Cell>
inline void BasicPingPongDelay<Cell>::MixFed(int32_t readA, int32_t readB, const double* in, double* outA,
                                             double* outB, int n) const
{
  for (int j = 0; j < n; ++j)
  {
    const double a = DelayTap::Read(mBufferA.data(), readA, readA, mLength, mDelayA, mFracA, in[j]);
    const double b = DelayTap::Read(mBufferB.data(), readB, readB, mLength, mDelayB, mFracB, in[j]);
    outA[j] = b * mWet + in[j] * mDry;
    outB[j] = a * mWet + in[j] * mDry;
    if (++readA >= mLength) readA = 0;
    if (++readB >= mLength) readB = 0;
  }
}
