#pragma once

#include "engine/RandomGenerator.h"
#include "engine/effects/ReverbNetworkLayout.h"
#include "engine/effects/SVFilter.h"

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
  static constexpr int kLinesPerNetwork = ReverbNetworkLayout::kLines;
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
  // Audio thread: n stereo samples in place.
  void Process(double* left, double* right, int n);

  int32_t PredelayLength() const { return mPredelayLength; } // cells of each predelay buffer
  int32_t PredelayTicks() const { return mPredelayTicks; }
  double TickStep() const { return mTickStep; }
  double PredelayFraction() const { return mPredelayFraction; }
  double DampingHz() const { return mDampingHz; }
  double DampingM3(int channel) const { return mDamping[size_t(channel & 1)].M3(); }
  int32_t LineLength(int network, int stage, int position) const;

private:
  static constexpr std::array<ReverbNetworkLayout, 2> kLayouts = {
      ReverbNetworkLayout::Of(kLengths, 0, 0),
      ReverbNetworkLayout::Of(kLengths, 1, ReverbNetworkLayout::Of(kLengths, 0, 0).mEnd)};

  // What moves from one sample to the next outside the lines, held in locals over a run of samples.
  struct Running
  {
    std::array<double, 2> mTickC, mTickA, mTickB; // newest first
    std::array<double, 2> mPreviousInput, mPreviousPredelayed, mAccumulator;
    double mTickPhase;
    int32_t mPredelayIndex;
    std::array<uint32_t, 2> mNoise;
    std::array<SVFilter, 2> mDamping;
  };
  Running Load() const;
  void Keep(const Running& r);
  void Step(Running& r, double& left, double& right);

  void UpdatePredelayTicks();
  template <int Network> double RunNetwork(double u);
  static double Interpolate(const Running& r, int channel, double t);
  static uint32_t DrawNoiseState(RandomGenerator& random);

  std::vector<double> mLineCells; // every line's L + 1 cells, line after line
  uint32_t mLineTick = 0;         // ticks so far, modulo 2^32 (a multiple of every ring size)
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

// What each stage's lines take: the fed-back mix plus the input for stage 1, then the mix of the stage
// before. Each line is written at the tick count and read L ticks behind it: L ticks of delay.
template <int Network> double Reverb::RunNetwork(double u)
{
  constexpr ReverbNetworkLayout layout = kLayouts[Network];
  double* feedback = &mFeedback[size_t(Network * kStages)];
  double* cells = mLineCells.data();
  const uint32_t t = mLineTick;
  double z[kStages];
  for (int j = 0; j < kStages; ++j)
    z[j] = feedback[j] * mReflectionGain + u;
  double y[kStages];
  for (int s = 0; s < kStages; ++s)
  {
    for (int j = 0; j < kStages; ++j)
    {
      const size_t i = size_t(s * kStages + j);
      double* ring = cells + layout.mOffset[i];
      ring[t & layout.mMask[i]] = z[j];
      y[j] = ring[(t - uint32_t(layout.mLength[i])) & layout.mMask[i]];
    }
    // Each value less the other three: -2 x a vector of equal values, 2 x one that sums to zero.
    z[0] = y[0] - (y[1] + y[2] + y[3]);
    z[1] = y[1] - (y[0] + y[2] + y[3]);
    z[2] = y[2] - (y[0] + y[1] + y[3]);
    z[3] = y[3] - (y[0] + y[1] + y[2]);
  }
  for (int j = 0; j < kStages; ++j)
    feedback[j] = z[j];
  return (y[0] + y[1] + y[2] + y[3]) * kOutputScale;
}

inline Reverb::Running Reverb::Load() const
{
  return {mTickC,       mTickA,     mTickB,         mPreviousInput, mPreviousPredelayed,
          mAccumulator, mTickPhase, mPredelayIndex, mNoise,         mDamping};
}

inline void Reverb::Keep(const Running& r)
{
  mTickC = r.mTickC;
  mTickA = r.mTickA;
  mTickB = r.mTickB;
  mPreviousInput = r.mPreviousInput;
  mPreviousPredelayed = r.mPreviousPredelayed;
  mAccumulator = r.mAccumulator;
  mTickPhase = r.mTickPhase;
  mPredelayIndex = r.mPredelayIndex;
  mNoise = r.mNoise;
  mDamping = r.mDamping;
}

inline double Reverb::Interpolate(const Running& r, int channel, double t)
{
  // A quadratic Bezier curve from b through a to c, plus a.
  const size_t c = size_t(channel);
  const double e = 1.0 - t;
  return 0.125 *
         (r.mTickA[c] + e * (e * r.mTickB[c] + t * r.mTickA[c]) + t * (e * r.mTickA[c] + t * r.mTickC[c]));
}

inline void Reverb::Step(Running& r, double& left, double& right)
{
  r.mTickPhase += mTickStep;
  double in[2] = {left, right};
  for (int c = 0; c < 2; ++c)
  {
    if (std::fabs(float(in[c])) < float(kDenormalFloor)) in[c] = double(r.mNoise[size_t(c)]) * kNoiseScale;
    r.mAccumulator[size_t(c)] += mTickStep * (in[c] + r.mPreviousInput[size_t(c)]);
    r.mPreviousInput[size_t(c)] = in[c];
  }

  if (r.mTickPhase > 1.0)
  {
    r.mTickPhase = 0.0;
    const int32_t p = r.mPredelayIndex;
    mPredelay[0][size_t(p)] = r.mAccumulator[0];
    mPredelay[1][size_t(p)] = r.mAccumulator[1];
    r.mPredelayIndex = p >= mPredelayTicks ? 0 : p + 1;
    for (int c = 0; c < 2; ++c)
    {
      const size_t n = size_t(c);
      const double d = mPredelay[n][size_t(r.mPredelayIndex)];
      const double u = d + r.mPreviousPredelayed[n];
      r.mPreviousPredelayed[n] = d;
      const double output = c == 0 ? RunNetwork<0>(u) : RunNetwork<1>(u);
      r.mTickB[n] = r.mTickA[n];
      r.mTickA[n] = r.mTickC[n];
      r.mTickC[n] = output;
      r.mAccumulator[n] = 0.0;
    }
    ++mLineTick;
  }

  double out[2];
  for (int c = 0; c < 2; ++c)
  {
    double w = Interpolate(r, c, r.mTickPhase);
    r.mDamping[size_t(c)].Process(w);
    w = std::clamp(w, -1.0, 1.0);
    uint32_t& x = r.mNoise[size_t(c)];
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[c] = w * mWet + in[c] * mDry;
  }
  left = out[0];
  right = out[1];
}

inline void Reverb::Process(double inL, double inR, double& outL, double& outR)
{
  Process(&inL, &inR, 1);
  outL = inL;
  outR = inR;
}

// The running state in locals: the stores into the lines and buffers cannot touch it.
inline void Reverb::Process(double* left, double* right, int n)
{
  Running r = Load();
  for (int i = 0; i < n; ++i)
    Step(r, left[i], right[i]);
  Keep(r);
}
