#pragma once

#include "engine/RandomGenerator.h"
#include "engine/SVFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// Two independent feedback networks, left and right, of sixteen delay lines in four stages of four
// with a Householder-like mix between stages. The networks tick at about half the sample rate: the
// input is averaged down, processed once per tick and interpolated back up; each channel then passes
// a damping low-pass. Buffers are allocated at construction and at a rate change (main thread).
class Reverb
{
public:
  static constexpr int kStages = 4;
  static constexpr int kLinesPerNetwork = 16;
  // Line lengths in ticks, stage by stage (the left network's; the right one transposes them).
  static constexpr std::array<int32_t, kLinesPerNetwork> kLengths = {41, 741, 274, 59,  306, 332,  291, 767,
                                                                     42, 881, 959, 422, 11,  1237, 45,  958};
  static constexpr double kOutputScale = 0.03125;
  static constexpr double kDenormalFloor = 1.18e-23; // inputs below it (single precision) become noise
  static constexpr double kNoiseScale = 1.18e-17;

  // noiseSeed seeds the generator that draws the two noise states of the denormal guard.
  explicit Reverb(uint64_t noiseSeed = RandomGenerator::kDefaultSeed);

  // Main thread, not processing: rate in Hz (below 1 counts as 1). New zeroed predelay buffers, the
  // tick step for the rate and the predelay ticks again; the lines keep their content. Give the
  // damping frequency again afterwards (its coefficients follow the rate).
  void SetSampleRate(int32_t rate);
  // g: one pass through a network scales the level by 16 g.
  void SetReflectionGain(double g) { mReflectionGain = g; }
  // fraction of the predelay buffer, 0..1 ("Reverb Predelay" ms x 0.005).
  void SetPredelay(double fraction);
  // Damping low-pass frequency in Hz, both channels.
  void SetDamping(double hz);
  void SetMix(double wet, double dry)
  {
    mWet = wet;
    mDry = dry;
  }
  // Zeroes the 32 lines; indexes, predelay, tick outputs and filters stay.
  void ClearLines();

  // Audio thread: one stereo sample.
  void Process(double inL, double inR, double& outL, double& outR);

  int32_t PredelayLength() const { return mPredelayLength; } // cells of each predelay buffer
  int32_t PredelayTicks() const { return mPredelayTicks; }
  double TickStep() const { return mTickStep; }
  double PredelayFraction() const { return mPredelayFraction; }
  double DampingHz() const { return mDampingHz; }
  double DampingM3(int channel) const { return mDamping[size_t(channel & 1)].M3(); }
  int32_t LineLength(int network, int stage, int position) const;

private:
  struct Line
  {
    int32_t mOffset = 0; // first cell in mLineCells
    int32_t mLength = 0; // L: cells 0 .. L
    int32_t mWrite = 1;
  };

  void UpdatePredelayTicks();
  double RunNetwork(int network, double u);
  double Interpolate(int channel, double t) const;
  static uint32_t DrawNoiseState(RandomGenerator& random);

  std::vector<double> mLineCells; // every line's L + 1 cells, line after line
  std::array<Line, 2 * kLinesPerNetwork> mLines{};
  int32_t mPredelayLength = 8825;
  std::array<std::vector<double>, 2> mPredelay;
  std::array<double, 8> mFeedback{};
  int32_t mPredelayIndex = 1;
  std::array<double, 2> mTickC{}, mTickA{}, mTickB{}; // newest first
  std::array<double, 2> mPreviousInput{};
  std::array<double, 2> mPreviousPredelayed{};
  std::array<double, 2> mAccumulator{};
  double mTickPhase = 1.0;
  double mRateFactor = 1.0;
  double mReflectionGain = 0.0;
  double mTickStep = 0.0;
  double mPredelayFraction = 0.0;
  int32_t mPredelayTicks = 0;
  double mWet = 0.0;
  double mDry = 0.0;
  double mDampingHz = SVFilter::kMaxCutoff;
  std::array<uint32_t, 2> mNoise{};
  std::array<SVFilter, 2> mDamping{};
};

// Per sample: defined here so that the chain's loop inlines it.
inline double Reverb::Interpolate(int channel, double t) const
{
  // A quadratic Bezier curve from b through a to c, plus a.
  const size_t c = size_t(channel);
  const double e = 1.0 - t;
  return 0.125 * (mTickA[c] + e * (e * mTickB[c] + t * mTickA[c]) + t * (e * mTickA[c] + t * mTickC[c]));
}

// Per sample: defined here so that the chain's loop inlines it.
inline void Reverb::Process(double inL, double inR, double& outL, double& outR)
{
  mTickPhase += mTickStep;
  double in[2] = {inL, inR};
  for (int c = 0; c < 2; ++c)
  {
    if (std::fabs(float(in[c])) < float(kDenormalFloor)) in[c] = double(mNoise[size_t(c)]) * kNoiseScale;
    mAccumulator[size_t(c)] += mTickStep * (in[c] + mPreviousInput[size_t(c)]);
    mPreviousInput[size_t(c)] = in[c];
  }

  if (mTickPhase > 1.0)
  {
    mTickPhase = 0.0;
    const int32_t p = mPredelayIndex;
    mPredelay[0][size_t(p)] = mAccumulator[0];
    mPredelay[1][size_t(p)] = mAccumulator[1];
    mPredelayIndex = p >= mPredelayTicks ? 0 : p + 1;
    for (int c = 0; c < 2; ++c)
    {
      const size_t n = size_t(c);
      const double d = mPredelay[n][size_t(mPredelayIndex)];
      const double u = d + mPreviousPredelayed[n];
      mPreviousPredelayed[n] = d;
      const double output = RunNetwork(c, u);
      mTickB[n] = mTickA[n];
      mTickA[n] = mTickC[n];
      mTickC[n] = output;
      mAccumulator[n] = 0.0;
    }
  }

  double out[2];
  for (int c = 0; c < 2; ++c)
  {
    double w = Interpolate(c, mTickPhase);
    mDamping[size_t(c)].Process(w);
    w = std::clamp(w, -1.0, 1.0);
    uint32_t& x = mNoise[size_t(c)];
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[c] = w * mWet + in[c] * mDry;
  }
  outL = out[0];
  outR = out[1];
}
