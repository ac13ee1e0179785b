#pragma once

#include "engine/RandomGenerator.h"
#include "engine/effects/ReverbNetworkLayout.h"
#include "engine/effects/SVFilter.h"
#include "engine/effects/SVFilterPair.h"
#include "engine/effects/SamplePair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Two independent feedback networks, left and right, of sixteen delay lines in four stages of four
// with a Householder-like mix between stages. The networks tick at about half the sample rate: the
// input is averaged down, processed once per tick and interpolated back up; each channel then passes
// a damping low-pass. Buffers are allocated at construction and at a rate change (main thread). The
// lines, predelay and network run in Cell: float in the engine, where the difference to double stays
// far below hearing and a tick moves half the bytes; the double form is the reference for that.
template <typename Cell> class BasicReverb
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
  explicit BasicReverb(uint64_t noiseSeed = RandomGenerator::kDefaultSeed);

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
  // Audio thread: n stereo samples in place. VectorBytes: the widest register of the vector unit
  // this is compiled for, which sets how many of a group's ticks the network runs at once.
  template <int VectorBytes = 16> void Process(double* left, double* right, int n);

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
  static constexpr int kGroup = ReverbNetworkLayout::kGroup;
  static constexpr int kLanes = ReverbNetworkLayout::kLanes;
  // A group's reads reach only ticks before it: the shortest line is at least a group long.
  static_assert(kLayouts[0].mShortest >= kGroup && kLayouts[1].mShortest >= kGroup);

  // The current group of kGroup ticks. Every read lies a line's length or more behind, so a group's
  // outputs are known before it starts, and its writes can wait until its last tick. A tick's input
  // and output pairs lie side by side, left network first, so that a tick moves each in one go.
  struct Group
  {
    std::array<Cell, 2 * kGroup> mInputs{};  // u of each tick so far
    std::array<Cell, kGroup> mGain{};        // g at each tick so far
    std::array<Cell, 2 * kGroup> mOutputs{}; // each tick's output
    // Network n's lane j's feedback into tick i is mFeedback[n][j][i]: [0] is the group before's last mix.
    std::array<std::array<std::array<Cell, kGroup + 1>, kLanes>, 2> mFeedback{};
  };
  // Width ticks of one line side by side (a GCC vector type): as many of a group's as a register of
  // the unit holds, four at least.
  static constexpr int TicksAtOnce(int vectorBytes)
  {
    return std::clamp(vectorBytes / int(sizeof(Cell)), 4, kGroup);
  }
  template <int Width> struct TicksOf
  {
    static_assert(kGroup % Width == 0);
    typedef Cell Type __attribute__((vector_size(Width * sizeof(Cell))));
  };
  template <typename Ticks> static void Mix(const Ticks (&y)[kLanes], Ticks (&z)[kLanes], Ticks& sum);
  template <typename Ticks> static Ticks LoadTicks(const Cell* from);
  template <typename Ticks> static void StoreTicks(Cell* to, Ticks q);

  // What moves from one sample to the next outside the lines, held in locals over a run of samples:
  // the two channels as pairs, lane 0 left.
  struct Running
  {
    SamplePair mTickC, mTickA, mTickB; // newest first
    SamplePair mPreviousInput, mPreviousPredelayed, mAccumulator;
    double mTickPhase;
    int32_t mPredelayIndex;
    int32_t mGroupTick;
    __m128i mNoise; // lanes 0 and 1
    SVFilterPair mDamping;
  };
  Running Load() const;
  void Keep(const Running& r);
  // The settings a sample reads, in locals over a run: the stores cannot touch them.
  struct Settings
  {
    double mTickStep;
    SamplePair mTickSteps, mWet, mDry;
    Cell mGain;
    Cell* mPredelay;
  };
  // Known: kAnyPhase, or with a tick step of 1 the sample's place in its pair, kTickAtZero (this sample
  // ticks, and the phase is 0 after it) or kNoTickAtOne (no tick, the phase 1 after it); the phase is
  // then left alone, as the pair leaves it at 1.
  enum EPhase
  {
    kAnyPhase,
    kTickAtZero,
    kNoTickAtOne
  };
  template <int Width, EPhase Known>
  void Step(Running& r, const Settings& settings, double& left, double& right);

  void UpdatePredelayTicks();
  // The group's ticks through a network's lines: its inputs in, the next group's outputs worked out.
  template <int Width> void EndGroup();
  // input: the network's u of each of the group's ticks; output: its outputs of the next group's.
  template <int Network, int Width> void WriteGroup(const Cell* input);
  template <int Network, int Width> void ReadGroup(Cell* output);
  // Positions from the cells and the group's first tick in locals: the stores cannot touch them.
  template <int Network> static Cell* WritePosition(Cell* cells, uint32_t tick, int line);
  // The h-th Width ticks of the group on a line.
  template <int Network, int Width>
  static typename TicksOf<Width>::Type ReadLine(Cell* cells, uint32_t tick, int line, int h);
  template <int Network, int Width>
  static void WriteLine(Cell* cells, uint32_t tick, int line, int h, typename TicksOf<Width>::Type z);
  static SamplePair Interpolate(const Running& r, double t);
  // Both channels' cells side by side: from or to single precision in one go.
  static SamplePair LoadPair(const Cell* from);
  static void StorePair(Cell* to, SamplePair x);
  static uint32_t DrawNoiseState(RandomGenerator& random);

  std::vector<Cell> mLineCells; // every line's L + 1 cells, line after line
  uint32_t mLineTick = 0;       // the current group's first tick, modulo 2^32 (a multiple of kGroup)
  int32_t mGroupTick = 0;       // ticks of the current group done
  Group mGroup{};
  int32_t mPredelayLength = 8825;
  std::vector<Cell> mPredelay; // both channels' cells side by side, left first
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

using Reverb = BasicReverb<float>;

// What each stage's lines take: the fed-back mix plus the input for stage 1, then the mix of the stage
// before. Each line is written at the tick count and read L ticks behind it: L ticks of delay. A group
// of ticks runs as plain loops over arrays of kGroup, which the compiler turns into vector code.
template <typename Cell> template <typename Ticks> inline Ticks BasicReverb<Cell>::LoadTicks(const Cell* from)
{
  Ticks q;
  std::memcpy(&q, from, sizeof q);
  return q;
}

template <typename Cell>
template <typename Ticks>
inline void BasicReverb<Cell>::StoreTicks(Cell* to, Ticks q)
{
  std::memcpy(to, &q, sizeof q);
}

// The loops over lines are unrolled, so each line's offset, length and mask are constants.
template <typename Cell>
template <int Network>
inline Cell* BasicReverb<Cell>::WritePosition(Cell* cells, uint32_t tick, int line)
{
  const ReverbNetworkLayout& layout = kLayouts[Network];
  const size_t l = size_t(line);
  return cells + layout.mOffset[l] + size_t(tick & layout.mMask[l]);
}

// Written to both copies, read L ticks back.
template <typename Cell>
template <int Network, int Width>
inline void BasicReverb<Cell>::WriteLine(Cell* cells, uint32_t tick, int line, int h,
                                         typename TicksOf<Width>::Type z)
{
  const size_t ring = size_t(kLayouts[Network].mMask[size_t(line)]) + 1;
  Cell* at = WritePosition<Network>(cells, tick, line) + h * Width;
  StoreTicks(at, z);
  StoreTicks(at + ring, z);
}

template <typename Cell>
template <int Network, int Width>
inline typename BasicReverb<Cell>::template TicksOf<Width>::Type
BasicReverb<Cell>::ReadLine(Cell* cells, uint32_t tick, int line, int h)
{
  const ReverbNetworkLayout& layout = kLayouts[Network];
  const size_t l = size_t(line);
  const size_t behind = size_t(layout.mMask[l]) + 1 - size_t(layout.mLength[l]);
  return LoadTicks<typename TicksOf<Width>::Type>(WritePosition<Network>(cells, tick, line) + behind +
                                                  h * Width);
}

// Each value less the other three, 2 y - sum: -2 x a vector of equal values, 2 x one that sums to 0.
template <typename Cell>
template <typename Ticks>
inline void BasicReverb<Cell>::Mix(const Ticks (&y)[kLanes], Ticks (&z)[kLanes], Ticks& sum)
{
  sum = (y[0] + y[1]) + (y[2] + y[3]);
  for (int j = 0; j < kLanes; ++j)
    z[j] = (y[j] + y[j]) - sum;
}

// Width ticks at a time on every line, so that the values stay in registers.
template <typename Cell>
template <int Network, int Width>
inline void BasicReverb<Cell>::WriteGroup(const Cell* input)
{
  using Ticks = typename TicksOf<Width>::Type;
  static_assert(sizeof(Ticks) == Width * sizeof(Cell));
  Group& group = mGroup;
  std::array<std::array<Cell, kGroup + 1>, kLanes>& feedbacks = group.mFeedback[size_t(Network)];
  Cell* const cells = mLineCells.data();
  const uint32_t tick = mLineTick;
#pragma GCC unroll 2
  for (int h = 0; h < kGroup / Width; ++h)
  {
    Ticks z[kLanes], y[kLanes], sum;
    const Ticks gain = LoadTicks<Ticks>(&group.mGain[size_t(Width * h)]);
    const Ticks u = LoadTicks<Ticks>(input + Width * h);
    for (int j = 0; j < kLanes; ++j)
      z[j] = LoadTicks<Ticks>(&feedbacks[size_t(j)][size_t(Width * h)]) * gain + u;
#pragma GCC unroll 4
    for (int s = 0; s < kStages; ++s)
    {
#pragma GCC unroll 4
      for (int j = 0; j < kLanes; ++j)
        WriteLine<Network, Width>(cells, tick, s * kLanes + j, h, z[j]);
      if (s == kStages - 1) break; // the last stage's reads are the next group's
#pragma GCC unroll 4
      for (int j = 0; j < kLanes; ++j)
        y[j] = ReadLine<Network, Width>(cells, tick, s * kLanes + j, h);
      Mix(y, z, sum);
    }
  }
  for (std::array<Cell, kGroup + 1>& feedback : feedbacks)
    feedback[0] = feedback[kGroup];
}

template <typename Cell>
template <int Network, int Width>
inline void BasicReverb<Cell>::ReadGroup(Cell* output)
{
  using Ticks = typename TicksOf<Width>::Type;
  std::array<std::array<Cell, kGroup + 1>, kLanes>& feedbacks = mGroup.mFeedback[size_t(Network)];
  Cell* const cells = mLineCells.data();
  const uint32_t tick = mLineTick;
#pragma GCC unroll 2
  for (int h = 0; h < kGroup / Width; ++h)
  {
    Ticks z[kLanes], y[kLanes], sum;
#pragma GCC unroll 4
    for (int j = 0; j < kLanes; ++j)
      y[j] = ReadLine<Network, Width>(cells, tick, (kStages - 1) * kLanes + j, h);
    Mix(y, z, sum);
    StoreTicks(output + Width * h, sum * Cell(kOutputScale));
    for (int j = 0; j < kLanes; ++j)
      StoreTicks(&feedbacks[size_t(j)][size_t(Width * h + 1)], z[j]);
  }
}

template <typename Cell> template <int Width> inline void BasicReverb<Cell>::EndGroup()
{
  std::array<Cell, kGroup> left, right;
  for (int i = 0; i < kGroup; ++i)
  {
    left[size_t(i)] = mGroup.mInputs[size_t(2 * i)];
    right[size_t(i)] = mGroup.mInputs[size_t(2 * i + 1)];
  }
  WriteGroup<0, Width>(left.data());
  WriteGroup<1, Width>(right.data());
  mLineTick += uint32_t(kGroup);
  ReadGroup<0, Width>(left.data());
  ReadGroup<1, Width>(right.data());
  for (int i = 0; i < kGroup; ++i)
  {
    mGroup.mOutputs[size_t(2 * i)] = left[size_t(i)];
    mGroup.mOutputs[size_t(2 * i + 1)] = right[size_t(i)];
  }
}

namespace ReverbPairs
{
inline SamplePair Of(const std::array<double, 2>& x)
{
  return PairOf(x[0], x[1]);
}
inline std::array<double, 2> Of(SamplePair x)
{
  return {x[0], x[1]};
}
} // namespace ReverbPairs

template <typename Cell> typename BasicReverb<Cell>::Running BasicReverb<Cell>::Load() const
{
  using ReverbPairs::Of;
  return {Of(mTickC),
          Of(mTickA),
          Of(mTickB),
          Of(mPreviousInput),
          Of(mPreviousPredelayed),
          Of(mAccumulator),
          mTickPhase,
          mPredelayIndex,
          mGroupTick,
          _mm_set_epi32(0, 0, int32_t(mNoise[1]), int32_t(mNoise[0])),
          SVFilterPair::Load(mDamping[0], mDamping[1])};
}

template <typename Cell> inline void BasicReverb<Cell>::Keep(const Running& r)
{
  using ReverbPairs::Of;
  mTickC = Of(r.mTickC);
  mTickA = Of(r.mTickA);
  mTickB = Of(r.mTickB);
  mPreviousInput = Of(r.mPreviousInput);
  mPreviousPredelayed = Of(r.mPreviousPredelayed);
  mAccumulator = Of(r.mAccumulator);
  mTickPhase = r.mTickPhase;
  mPredelayIndex = r.mPredelayIndex;
  mGroupTick = r.mGroupTick;
  mNoise = {uint32_t(_mm_cvtsi128_si32(r.mNoise)), uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(r.mNoise, 4)))};
  r.mDamping.Keep(mDamping[0], mDamping[1]);
}

template <typename Cell> inline SamplePair BasicReverb<Cell>::LoadPair(const Cell* from)
{
  if constexpr (sizeof(Cell) == sizeof(float))
    return _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(from))));
  else
    return PairOf(from[0], from[1]);
}

template <typename Cell> inline void BasicReverb<Cell>::StorePair(Cell* to, SamplePair x)
{
  if constexpr (sizeof(Cell) == sizeof(float))
    _mm_store_sd(reinterpret_cast<double*>(to), _mm_castps_pd(_mm_cvtpd_ps(x)));
  else
  {
    to[0] = x[0];
    to[1] = x[1];
  }
}

template <typename Cell> inline SamplePair BasicReverb<Cell>::Interpolate(const Running& r, double t)
{
  // A quadratic Bezier curve from b through a to c, plus a. At t = 0 and 1, where every sample lies
  // at 44.1 and 48 kHz, the terms that t or 1 - t multiply are zeros: they drop out, which leaves the
  // sum the same (finite values; the sign of a zero sum aside).
  if (t == 0.0) return SplatPair(0.125) * (r.mTickA + r.mTickB);
  if (t == 1.0) return SplatPair(0.125) * (r.mTickA + r.mTickC);
  const SamplePair tt = SplatPair(t), e = SplatPair(1.0 - t);
  return SplatPair(0.125) *
         (r.mTickA + e * (e * r.mTickB + tt * r.mTickA) + tt * (e * r.mTickA + tt * r.mTickC));
}

template <typename Cell>
template <int Width, typename BasicReverb<Cell>::EPhase Known>
inline void BasicReverb<Cell>::Step(Running& r, const Settings& settings, double& left, double& right)
{
  if constexpr (Known == kAnyPhase) r.mTickPhase += settings.mTickStep;
  SamplePair in = {left, right};
  // Both channels' test at once, in single precision as the lines hold it. The noise as a double:
  // the unsigned state as a signed one with its top bit flipped, plus 2^31, which is exact.
  const __m128 small =
      _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_cvtpd_ps(in)), _mm_set1_ps(float(kDenormalFloor)));
  if (_mm_movemask_ps(small) & 3)
  {
    const SamplePair noise =
        _mm_cvtepi32_pd(_mm_xor_si128(r.mNoise, _mm_set1_epi32(INT32_MIN))) + SplatPair(2147483648.0);
    in = SelectPair(SampleMask(_mm_unpacklo_ps(small, small)), noise * SplatPair(kNoiseScale), in);
  }
  // A step of 1 times the sum is the sum.
  if constexpr (Known == kAnyPhase)
    r.mAccumulator += settings.mTickSteps * (in + r.mPreviousInput);
  else
    r.mAccumulator += in + r.mPreviousInput;
  r.mPreviousInput = in;

  if (Known == kAnyPhase ? r.mTickPhase > 1.0 : Known == kTickAtZero)
  {
    if constexpr (Known == kAnyPhase) r.mTickPhase = 0.0;
    const int32_t p = r.mPredelayIndex;
    StorePair(settings.mPredelay + 2 * p, r.mAccumulator);
    r.mPredelayIndex = p >= mPredelayTicks ? 0 : p + 1;
    const SamplePair d = LoadPair(settings.mPredelay + 2 * r.mPredelayIndex);
    const size_t k = size_t(r.mGroupTick);
    StorePair(&mGroup.mInputs[2 * k], d + r.mPreviousPredelayed);
    r.mPreviousPredelayed = d;
    mGroup.mGain[k] = settings.mGain;
    r.mTickB = r.mTickA;
    r.mTickA = r.mTickC;
    r.mTickC = LoadPair(&mGroup.mOutputs[2 * k]);
    r.mAccumulator = SplatPair(0.0);
    if (++r.mGroupTick == kGroup)
    {
      EndGroup<Width>();
      r.mGroupTick = 0;
    }
  }

  const double t = Known == kAnyPhase ? r.mTickPhase : Known == kTickAtZero ? 0.0 : 1.0;
  const SamplePair w = r.mDamping.Process(Interpolate(r, t));
  const SamplePair out = ClampPair(w, SplatPair(-1.0), SplatPair(1.0)) * settings.mWet + in * settings.mDry;
  // xorshift on both states at once.
  r.mNoise = _mm_xor_si128(r.mNoise, _mm_slli_epi32(r.mNoise, 13));
  r.mNoise = _mm_xor_si128(r.mNoise, _mm_srli_epi32(r.mNoise, 17));
  r.mNoise = _mm_xor_si128(r.mNoise, _mm_slli_epi32(r.mNoise, 5));
  left = out[0];
  right = out[1];
}

template <typename Cell>
inline void BasicReverb<Cell>::Process(double inL, double inR, double& outL, double& outR)
{
  Process(&inL, &inR, 1);
  outL = inL;
  outR = inR;
}

// The running state in locals: the stores into the lines and buffers cannot touch it.
template <typename Cell>
template <int VectorBytes>
inline void BasicReverb<Cell>::Process(double* left, double* right, int n)
{
  Running r = Load();
  const Settings settings = {mTickStep,       SplatPair(mTickStep),  SplatPair(mWet),
                             SplatPair(mDry), Cell(mReflectionGain), mPredelay.data()};
  constexpr int kWidth = TicksAtOnce(VectorBytes);
  int i = 0;
  if (mTickStep == 1.0)
  {
    // A tick every second sample (44.1 and 48 kHz): once the phase is 1, samples run in pairs of a
    // tick at t = 0 and a sample at t = 1, their phases known.
    for (; i < n && r.mTickPhase != 1.0; ++i)
      Step<kWidth, kAnyPhase>(r, settings, left[i], right[i]);
    for (; i + 2 <= n; i += 2)
    {
      Step<kWidth, kTickAtZero>(r, settings, left[i], right[i]);
      Step<kWidth, kNoTickAtOne>(r, settings, left[i + 1], right[i + 1]);
    }
  }
  for (; i < n; ++i)
    Step<kWidth, kAnyPhase>(r, settings, left[i], right[i]);
  Keep(r);
}
