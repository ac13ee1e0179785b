// Compiled once per vector target; the dispatch picks one at run time.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each vector target, so the path must be
// this file's own. The code down to HWY_AFTER_NAMESPACE is compiled on every pass, each time in a
// namespace of its own.
#define HWY_TARGET_INCLUDE "engine/voice/FmLaneKernel.cpp"
#include <hwy/foreach_target.h> // before highway.h
#include <hwy/highway.h>

#include "engine/voice/FmLaneKernel.h"

// Turns on the target's instruction set for the functions that follow; vector code placed outside
// this region could not use its instructions.
HWY_BEFORE_NAMESPACE();
namespace korva_lanes
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

// Loads take a full vector from rows of kMaxLanes floats, so a wider vector would read past the
// end of a row.
static_assert(HWY_MAX_BYTES / sizeof(float) <= FmLaneBlock::kMaxLanes, "a vector holds at most kMaxLanes");

// The truncation of a table index, which lies in [0, 2^25) (phase and raised offset below 2^24, the FM
// input bounded): the conversion's own result, without Highway's fix-up of lanes past the int range,
// which none reaches.
template <class DI, class V> hn::Vec<DI> TruncateIndex(DI di, V index)
{
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
  return hn::ConvertTo(di, index);
#elif HWY_TARGET <= HWY_AVX3
  if constexpr (sizeof(index.raw) == 64)
    return hn::Vec<DI>{_mm512_cvttps_epi32(index.raw)};
  else if constexpr (sizeof(index.raw) == 32)
    return hn::Vec<DI>{_mm256_cvttps_epi32(index.raw)};
  else
    return hn::Vec<DI>{_mm_cvttps_epi32(index.raw)};
#elif HWY_TARGET <= HWY_AVX2
  if constexpr (sizeof(index.raw) == 32)
    return hn::Vec<DI>{_mm256_cvttps_epi32(index.raw)};
  else
    return hn::Vec<DI>{_mm_cvttps_epi32(index.raw)};
#else
  return hn::Vec<DI>{_mm_cvttps_epi32(index.raw)};
#endif
}

// The scalar bounded step, lane by lane: index = (phase + offset) + FM input (never negative, so the
// conversion truncates to the floor), linear interpolation between the two table samples, the output
// clamped to full scale, the phase wrapped; the FM inputs of the next sample from these outputs. Plain
// multiplies and adds, no fused ones: the lanes give the scalar path's values.
// FastAtan in the lanes, the same polynomial in the same order.
template <class D, class V> V Atan(D d, V z)
{
  const V one = hn::Set(d, 1.0f);
  const V magnitude = hn::Abs(z);
  const auto inverted = magnitude > one;
  // Both branches are computed in every lane. For z = 0 the division gives infinity, but the mask
  // selects the magnitude instead.
  const V t = hn::IfThenElse(inverted, hn::Div(one, magnitude), magnitude);
  const V t2 = hn::Mul(t, t);
  V p = hn::Set(d, 0.0028662257f);
  const float terms[] = {-0.0161657367f, 0.0429096138f, -0.0752896400f, 0.1065626393f,
                         -0.1420889944f, 0.1999355085f, -0.3333314528f, 1.0f};
  // Works from the highest power down to the constant 1. Another order of operations would round
  // differently from FastAtan.
  for (float term : terms)
    p = hn::Add(hn::Set(d, term), hn::Mul(t2, p));
  p = hn::Mul(t, p);
  // For z = 2 the polynomial gives atan(0.5) = 0.4636, and pi/2 minus that is 1.1071.
  const V r = hn::IfThenElse(inverted, hn::Sub(hn::Set(d, 1.5707963268f), p), p);
  return hn::CopySign(r, z);
}

// One ladder sample of the lanes from x and the states, as LadderFilter::Kernel::Tick: rows of weights
// applied as (r0 x + r1 s1) + ((r2 s2 + r3 s3) + r4 s4), the first state through the saturation.
template <class D, class V> struct LadderLanes
{
  D d;
  const FmLaneBlock& b;
  size_t v;
  // RenderLanes loads the states before a chunk and stores them after it; in between they live
  // only here.
  V s1, s2, s3, s4;

  V Apply(int row, V x) const
  {
    const auto weight = [&](int i) { return hn::Load(d, b.mLadder[row * FmLaneBlock::kLadderWeights + i] + v); };
    // The grouping of the sums is part of the result, since float addition depends on its order.
    return hn::Add(hn::Add(hn::Mul(weight(0), x), hn::Mul(weight(1), s1)),
                   hn::Add(hn::Add(hn::Mul(weight(2), s2), hn::Mul(weight(3), s3)), hn::Mul(weight(4), s4)));
  }

  V Tick(V x)
  {
    const auto term = [&](int t) { return hn::Load(d, b.mSaturation[t] + v); };
    const V w = Apply(0, x);
    const V w2 = hn::Mul(w, w);
    // Decided per lane: a lane below its limit keeps the series value even when another lane needs
    // the arctangent.
    const auto small = w2 < term(FmLaneBlock::kSmallW2);
    const V series =
        hn::Mul(w, hn::Add(hn::Add(hn::Set(d, 1.0f), hn::Mul(term(FmLaneBlock::kK3), w2)),
                           hn::Mul(hn::Mul(w2, w2), hn::Add(term(FmLaneBlock::kK5), hn::Mul(term(FmLaneBlock::kK7), w2)))));
    V next1 = series;
    // Nearly always every lane is small enough for the series.
    if (!hn::AllTrue(d, small))
      next1 = hn::IfThenElse(small, series,
                             hn::Mul(Atan(d, hn::Mul(term(FmLaneBlock::kScale), w)), term(FmLaneBlock::kInverseScale)));
    // These rows and the output row need the states of the previous sample, so nothing is assigned
    // to s1..s4 until all of them are computed.
    const V next2 = Apply(1, x), next3 = Apply(2, x), next4 = Apply(3, x);
    const V out = Apply(4, x);
    s1 = next1;
    s2 = next2;
    s3 = next3;
    s4 = next4;
    return out;
  }
};

// One state-variable sample of the lanes, as StateVariableFilter::Kernel::Tick, in its order.
template <class D, class V> struct StateVariableLanes
{
  D d;
  const FmLaneBlock& b;
  size_t v;
  V s1, s2;

  V Tick(V x)
  {
    const auto term = [&](int t) { return hn::Load(d, b.mStateVariable[t] + v); };
    const V g = term(FmLaneBlock::kG);
    // The damping depends on the first state: the lines below evaluate damping + t (0.05 + t
    // (0.185 + t (0.00920833 + 0.0103592 t))) from the inside out. With s1 = 0 it is the plain
    // damping row.
    const V t = hn::Mul(hn::Set(d, 0.0876f), s1);
    V r = hn::Add(hn::Set(d, 0.00920833f), hn::Mul(t, hn::Set(d, 0.0103592f)));
    r = hn::Add(hn::Set(d, 0.185f), hn::Mul(t, r));
    r = hn::Add(hn::Set(d, 0.05f), hn::Mul(t, r));
    r = hn::Add(term(FmLaneBlock::kDamping), hn::Mul(t, r));
    const V twoR = hn::Mul(hn::Set(d, 2.0f), r);
    // Solves hp = x - 2r bp - lp for hp directly. Putting bp = g hp + s1 and lp = g bp + s2 into
    // it gives this numerator over 1 + 2r g + g squared, so the feedback needs no delay of one
    // sample.
    const V numerator = hn::Sub(hn::Sub(hn::Sub(x, hn::Mul(twoR, s1)), hn::Mul(g, s1)), s2);
    const V denominator = hn::Add(hn::Add(hn::Set(d, 1.0f), hn::Mul(twoR, g)), term(FmLaneBlock::kG2));
    const V hp = hn::Div(numerator, denominator);
    const V bp = hn::Add(hn::Mul(g, hp), s1);
    const V lp = hn::Add(hn::Mul(g, bp), s2);
    // Each state takes its integrator's output plus the same input share once more, ready for the
    // next sample.
    s1 = hn::Add(bp, hn::Mul(g, hp));
    s2 = hn::Add(lp, hn::Mul(g, bp));
    return hn::Add(hn::Add(hn::Mul(term(FmLaneBlock::kHighWeight), hp), hn::Mul(term(FmLaneBlock::kBandWeight), bp)),
                   hn::Mul(term(FmLaneBlock::kLowWeight), lp));
  }
};

// One formant sample of the lanes, as FormantFilter::Kernel::Tick, in its order.
template <class D, class V> struct FormantLanes
{
  static constexpr int kN = FmLaneBlock::kFormants;
  D d;
  const FmLaneBlock& b;
  size_t v;
  // Every section has its own output history, while all of them share one input history.
  V y1[kN], y2[kN], x1, x2;

  void Load()
  {
    for (int j = 0; j < kN; ++j)
    {
      y1[j] = hn::Load(d, b.mFormantState[j] + v);
      y2[j] = hn::Load(d, b.mFormantState[kN + j] + v);
    }
    x1 = hn::Load(d, b.mFormantState[2 * kN] + v);
    x2 = hn::Load(d, b.mFormantState[2 * kN + 1] + v);
  }
  void Store(FmLaneBlock& block) const
  {
    for (int j = 0; j < kN; ++j)
    {
      hn::Store(y1[j], d, block.mFormantState[j] + v);
      hn::Store(y2[j], d, block.mFormantState[kN + j] + v);
    }
    hn::Store(x1, d, block.mFormantState[2 * kN] + v);
    hn::Store(x2, d, block.mFormantState[2 * kN + 1] + v);
  }
  V Tick(V x)
  {
    const auto coefficient = [&](int row) { return hn::Load(d, b.mFormant[row] + v); };
    V sum = hn::Zero(d);
    for (int j = 0; j < kN; ++j)
    {
      // y = b0 x + b2 x2 - a1 y1 - a2 y2; there is no x1 term. The tiny constant keeps a decaying
      // feedback path from sinking into denormal numbers, which are slow on many processors.
      const V y = hn::Add(hn::Sub(hn::Sub(hn::Add(hn::Mul(coefficient(j), x), hn::Mul(coefficient(kN + j), x2)),
                                          hn::Mul(coefficient(2 * kN + j), y1[j])),
                                  hn::Mul(coefficient(3 * kN + j), y2[j])),
                          hn::Set(d, 1e-30f));
      // The older output must be saved before y1 is overwritten.
      y2[j] = y1[j];
      y1[j] = y;
      sum = hn::Add(sum, y);
    }
    // Moved on only after the loop, because every section still needs the old x2.
    x2 = x1;
    x1 = x;
    return sum;
  }
};

// kAllAudible: every operator sounds in some lane, and the sample loop tests none of them.
// kLadderEverywhere: every lane runs the ladder, and takes its output without a choice.
template <bool kPerSample, bool kLadder, bool kStateVariable, bool kFormant, bool kAllAudible,
          bool kLadderEverywhere = false>
void RenderLanesOf(FmLaneBlock& b, int laneCount, int count)
{
  const hn::ScalableTag<float> d;
  const hn::RebindToSigned<decltype(d)> di;
  using V = hn::Vec<decltype(d)>;
  using VI = hn::Vec<decltype(di)>;
  const size_t n = hn::Lanes(d);
  const V cycle = hn::Set(d, float(FmLaneBlock::kTableSize));
  const VI wrap = hn::Set(di, FmLaneBlock::kTableSize - 1);
  const VI one = hn::Set(di, 1);
  const V lowest = hn::Set(d, -1.0f), highest = hn::Set(d, 1.0f);
  const bool audible[kNumOperators] = {b.mAudible[0], b.mAudible[1], b.mAudible[2], b.mAudible[3]};
  const float* const base = b.mBase; // read once: the stores below may alias it for the compiler

  for (size_t v = 0; v < size_t(laneCount); v += n)
  {
    V phase[kNumOperators], increment[kNumOperators], fm[kNumOperators], offset[kNumOperators];
    V level[kNumOperators], constant[kNumOperators], mix[kNumOperators];
    VI table[kNumOperators];
    for (int k = 0; k < kNumOperators; ++k)
    {
      phase[k] = hn::Load(d, b.mPhase[k] + v);
      increment[k] = hn::Load(d, b.mIncrement[k] + v);
      fm[k] = hn::Load(d, b.mFm[k] + v);
      offset[k] = hn::Load(d, b.mOffset[k] + v);
      level[k] = hn::Load(d, b.mLevel[k] + v);
      constant[k] = hn::Load(d, b.mConstant[k] + v);
      mix[k] = hn::Load(d, b.mMix[k] + v);
      table[k] = hn::Load(di, b.mTable[k] + v);
    }
    const V dToD = hn::Load(d, b.mCoefficient[FmLaneBlock::kDtoD] + v);
    const V dToC = hn::Load(d, b.mCoefficient[FmLaneBlock::kDtoC] + v);
    const V cToB = hn::Load(d, b.mCoefficient[FmLaneBlock::kCtoB] + v);
    const V dToB = hn::Load(d, b.mCoefficient[FmLaneBlock::kDtoB] + v);
    const V bToA = hn::Load(d, b.mCoefficient[FmLaneBlock::kBtoA] + v);
    const V cToA = hn::Load(d, b.mCoefficient[FmLaneBlock::kCtoA] + v);
    const V dToA = hn::Load(d, b.mCoefficient[FmLaneBlock::kDtoA] + v);
    const V gain = hn::Load(d, b.mGain + v);
    LadderLanes<decltype(d), V> ladder{d, b, v, hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
    if (kLadder)
    {
      ladder.s1 = hn::Load(d, b.mLadderState[0] + v);
      ladder.s2 = hn::Load(d, b.mLadderState[1] + v);
      ladder.s3 = hn::Load(d, b.mLadderState[2] + v);
      ladder.s4 = hn::Load(d, b.mLadderState[3] + v);
    }
    const auto ladderOn = hn::Load(d, b.mLadderOn + v) != hn::Zero(d);
    StateVariableLanes<decltype(d), V> stateVariable{d, b, v, hn::Zero(d), hn::Zero(d)};
    if (kStateVariable)
    {
      stateVariable.s1 = hn::Load(d, b.mStateVariableState[0] + v);
      stateVariable.s2 = hn::Load(d, b.mStateVariableState[1] + v);
    }
    const auto stateVariableOn = hn::Load(d, b.mStateVariableOn + v) != hn::Zero(d);
    FormantLanes<decltype(d), V> formant{d, b, v, {}, {}, hn::Zero(d), hn::Zero(d)};
    if (kFormant) formant.Load();
    const auto formantOn = hn::Load(d, b.mFormantOn + v) != hn::Zero(d);

    for (int j = 0; j < count; ++j)
    {
      V out[kNumOperators];
      for (int k = 0; k < kNumOperators; ++k)
      {
        if (kAllAudible || audible[k])
        {
          const V index = hn::Add(hn::Add(phase[k], offset[k]), fm[k]);
          const VI whole = TruncateIndex(di, index);
          const V fraction = hn::Sub(index, hn::ConvertTo(d, whole));
          const VI at = hn::Add(hn::And(whole, wrap), table[k]);
          const V here = hn::GatherIndex(d, base, at);
          const V next = hn::GatherIndex(d, base, hn::Add(at, one));
          const V wave = hn::Add(here, hn::Mul(hn::Sub(next, here), fraction));
          const V amplitude = kPerSample ? hn::Load(d, b.mAmplitude[j][k] + v) : level[k];
          out[k] = hn::Min(hn::Max(hn::Mul(wave, amplitude), lowest), highest);
        }
        else
        {
          out[k] = hn::Zero(d);
        }
        phase[k] = hn::Add(phase[k], increment[k]);
        phase[k] = hn::IfThenElse(phase[k] >= cycle, hn::Sub(phase[k], cycle), phase[k]);
      }
      fm[kOpD] = hn::Add(constant[kOpD], hn::Mul(dToD, out[kOpD]));
      fm[kOpC] = hn::Add(constant[kOpC], hn::Mul(dToC, out[kOpD]));
      fm[kOpB] = hn::Add(constant[kOpB], hn::Add(hn::Mul(cToB, out[kOpC]), hn::Mul(dToB, out[kOpD])));
      fm[kOpA] = hn::Add(constant[kOpA],
                         hn::Add(hn::Mul(bToA, out[kOpB]),
                                 hn::Add(hn::Mul(cToA, out[kOpC]), hn::Mul(dToA, out[kOpD]))));
      const V voiceMix = hn::Add(hn::Add(hn::Mul(out[kOpA], mix[kOpA]), hn::Mul(out[kOpB], mix[kOpB])),
                                 hn::Add(hn::Mul(out[kOpC], mix[kOpC]), hn::Mul(out[kOpD], mix[kOpD])));
      const V x = hn::Mul(gain, voiceMix);
      V y = x;
      if (kLadderEverywhere)
        y = ladder.Tick(x);
      else if (kLadder)
        y = hn::IfThenElse(ladderOn, ladder.Tick(x), y);
      if (kStateVariable) y = hn::IfThenElse(stateVariableOn, stateVariable.Tick(x), y);
      if (kFormant) y = hn::IfThenElse(formantOn, formant.Tick(x), y);
      hn::Store(y, d, b.mOutput[j] + v);
    }
    if (kFormant) formant.Store(b);
    if (kStateVariable)
    {
      hn::Store(stateVariable.s1, d, b.mStateVariableState[0] + v);
      hn::Store(stateVariable.s2, d, b.mStateVariableState[1] + v);
    }
    if (kLadder)
    {
      hn::Store(ladder.s1, d, b.mLadderState[0] + v);
      hn::Store(ladder.s2, d, b.mLadderState[1] + v);
      hn::Store(ladder.s3, d, b.mLadderState[2] + v);
      hn::Store(ladder.s4, d, b.mLadderState[3] + v);
    }
    for (int k = 0; k < kNumOperators; ++k)
    {
      hn::Store(phase[k], d, b.mPhase[k] + v);
      hn::Store(fm[k], d, b.mFm[k] + v);
    }
  }
}

template <bool kPerSample, bool kLadder, bool kStateVariable, bool kFormant>
void RenderLanes(FmLaneBlock& b, int laneCount, int count)
{
  const bool allAudible = b.mAudible[0] && b.mAudible[1] && b.mAudible[2] && b.mAudible[3];
  if constexpr (kLadder && !kStateVariable && !kFormant)
    if (b.mLadderEverywhere)
    {
      if (allAudible)
        RenderLanesOf<kPerSample, true, false, false, true, true>(b, laneCount, count);
      else
        RenderLanesOf<kPerSample, true, false, false, false, true>(b, laneCount, count);
      return;
    }
  if (allAudible)
    RenderLanesOf<kPerSample, kLadder, kStateVariable, kFormant, true>(b, laneCount, count);
  else
    RenderLanesOf<kPerSample, kLadder, kStateVariable, kFormant, false>(b, laneCount, count);
}

// As BoundedFmStep: bound = max(routing bound, |FM input|) (the routing's bound unless the FM input is
// larger), offset = phase offset + 8192 x ceil(bound / 8192), and bound < kBoundedIndexLimit.
uint32_t PrepareLanes(FmLaneBlock& b, int laneCount)
{
  const hn::ScalableTag<float> d;
  const size_t n = hn::Lanes(d);
  const auto cycle = hn::Set(d, float(FmLaneBlock::kTableSize));
  const auto perCycle = hn::Set(d, 1.0f / float(FmLaneBlock::kTableSize));
  const auto limit = hn::Set(d, FmLaneKernel::kBoundedIndexLimit);
  uint32_t outside = 0;
  for (size_t v = 0; v < size_t(laneCount); v += n)
  {
    auto within = limit == limit; // every lane
    for (int k = 0; k < kNumOperators; ++k)
    {
      const auto routingBound = hn::Load(d, b.mRoutingBound[k] + v);
      const auto fm = hn::Abs(hn::Load(d, b.mFm[k] + v));
      const auto bound = hn::IfThenElse(routingBound < fm, fm, routingBound);
      within = hn::And(within, bound < limit);
      hn::Store(hn::Add(hn::Load(d, b.mPhaseOffset[k] + v), hn::Mul(cycle, hn::Ceil(hn::Mul(bound, perCycle)))), d,
                b.mOffset[k] + v);
    }
    uint8_t bits[(FmLaneBlock::kMaxLanes + 7) / 8] = {};
    hn::StoreMaskBits(d, hn::Not(within), bits);
    outside |= (uint32_t(bits[0]) | (uint32_t(bits[1]) << 8)) << v;
  }
  return outside & ((1u << laneCount) - 1u);
}

// sums[j] = the lanes' outputs at sample j added in double precision, a vector of lanes at a time.
void SumLanes(const FmLaneBlock& b, int laneCount, int count, double* sums)
{
  const hn::ScalableTag<double> dd;
  const hn::Rebind<float, decltype(dd)> df;
  const size_t n = hn::Lanes(dd);
  for (int j = 0; j < count; ++j)
  {
    auto sum = hn::Zero(dd);
    size_t v = 0;
    // Four vectors at a time, in the same order of additions.
    for (; v + 4 * n <= size_t(laneCount); v += 4 * n)
    {
      sum = hn::Add(sum, hn::PromoteTo(dd, hn::Load(df, b.mOutput[j] + v)));
      sum = hn::Add(sum, hn::PromoteTo(dd, hn::Load(df, b.mOutput[j] + v + n)));
      sum = hn::Add(sum, hn::PromoteTo(dd, hn::Load(df, b.mOutput[j] + v + 2 * n)));
      sum = hn::Add(sum, hn::PromoteTo(dd, hn::Load(df, b.mOutput[j] + v + 3 * n)));
    }
    for (; v < size_t(laneCount); v += n)
      sum = hn::Add(sum, hn::PromoteTo(dd, hn::Load(df, b.mOutput[j] + v)));
    sums[j] = hn::GetLane(hn::SumOfLanes(dd, sum));
  }
}

#if HWY_TARGET != HWY_SCALAR
// A few voices' operators in the lanes of one vector, a voice to each 128-bit block: each lane does
// RenderLanes's arithmetic for its operator; the FM inputs take the block's later operators' outputs
// broadcast across it (zero where a path does not exist, which leaves every sum as it is), and the mix
// is added in RenderLanes's pairs.
template <size_t kWidth, bool kPerSample, bool kClamp, bool kSilentLanes>
void RenderOperatorsIn(FmOperatorLanes& b, int count)
{
  const hn::FixedTag<float, kWidth> d;
  const hn::FixedTag<float, kNumOperators / 2> d2;
  const hn::RebindToSigned<decltype(d)> di;
  using V = hn::Vec<decltype(d)>;
  const V cycle = hn::Set(d, float(FmLaneBlock::kTableSize));
  const auto wrap = hn::Set(di, FmLaneBlock::kTableSize - 1);
  const auto one = hn::Set(di, 1);
  const V lowest = hn::Set(d, -1.0f), highest = hn::Set(d, 1.0f);
  V phase = hn::Load(d, b.mPhase), fm = hn::Load(d, b.mFm);
  const V increment = hn::Load(d, b.mIncrement), offset = hn::Load(d, b.mOffset);
  const V constant = hn::Load(d, b.mConstant), mix = hn::Load(d, b.mMix), level = hn::Load(d, b.mLevel);
  const V fromB = hn::Load(d, b.mFrom[0]), fromC = hn::Load(d, b.mFrom[1]), fromD = hn::Load(d, b.mFrom[2]);
  const auto table = hn::Load(di, b.mTable);
  const auto audible = hn::RebindMask(d, hn::Ne(hn::Load(di, b.mAudible), hn::Zero(di)));
  constexpr int kVoices = int(kWidth) / kNumOperators;
  alignas(64) float sums[kWidth];
  // A voice alone: each operator's table start as an address of its own. Tables may lie below the
  // base: the address is formed as an integer, as a gather forms it.
  intptr_t origin[kNumOperators] = {};
  if constexpr (kWidth == kNumOperators)
    for (int k = 0; k < kNumOperators; ++k)
      origin[k] = reinterpret_cast<intptr_t>(b.mBase) + intptr_t(b.mTable[k]) * intptr_t(sizeof(float));
  for (int j = 0; j < count; ++j)
  {
    const V index = hn::Add(hn::Add(phase, offset), fm);
    const auto whole = TruncateIndex(di, index);
    const V fraction = hn::Sub(index, hn::ConvertTo(d, whole));
    V here, next;
    if constexpr (kWidth == kNumOperators)
    {
      // Each operator's two samples in one load, its start added in the address: shorter on the path
      // from one sample to the next than a gather of each.
      const auto within = hn::And(whole, wrap); // 0 <= within < 8192
      const auto pair = [&](size_t k)
      {
        const intptr_t bytes = intptr_t(uint32_t(hn::ExtractLane(within, k))) * intptr_t(sizeof(float));
        return hn::LoadU(d2, reinterpret_cast<const float*>(origin[k] + bytes));
      };
      const V low = hn::Combine(d, pair(1), pair(0)), high = hn::Combine(d, pair(3), pair(2));
      here = hn::ConcatEven(d, high, low);
      next = hn::ConcatOdd(d, high, low);
    }
    else
    {
      const auto at = hn::Add(hn::And(whole, wrap), table);
      here = hn::GatherIndex(d, b.mBase, at);
      next = hn::GatherIndex(d, b.mBase, hn::Add(at, one));
    }
    const V wave = hn::Add(here, hn::Mul(hn::Sub(next, here), fraction));
    const V amplitude = kPerSample ? hn::Load(d, b.mAmplitude[j]) : level;
    // The clamp and the silent lanes' zeros only where they can change a value.
    V out = hn::Mul(wave, amplitude);
    if (kClamp) out = hn::Min(hn::Max(out, lowest), highest);
    if (kSilentLanes) out = hn::IfThenElseZero(audible, out);
    phase = hn::Add(phase, increment);
    phase = hn::IfThenElse(phase >= cycle, hn::Sub(phase, cycle), phase);
    fm = hn::Add(constant, hn::Add(hn::Mul(fromB, hn::Broadcast<kOpB>(out)),
                                   hn::Add(hn::Mul(fromC, hn::Broadcast<kOpC>(out)),
                                           hn::Mul(fromD, hn::Broadcast<kOpD>(out)))));
    const V products = hn::Mul(out, mix);
    const V pairs = hn::Add(products, hn::Shuffle2301(products)); // A + B, C + D
    const V voiceMix = hn::Add(pairs, hn::Shuffle1032(pairs));     // in every lane of the voice's block
    if constexpr (kVoices == 1)
      b.mOutput[0][j] = b.mGain[0] * hn::GetLane(voiceMix);
    else
    {
      hn::Store(voiceMix, d, sums);
      for (int v = 0; v < kVoices; ++v)
        b.mOutput[v][j] = b.mGain[v] * sums[v * kNumOperators];
    }
  }
  hn::Store(phase, d, b.mPhase);
  hn::Store(fm, d, b.mFm);
}

template <size_t kWidth> void RenderOperatorsOf(FmOperatorLanes& lanes, bool perSample, int count)
{
  using Render = void (*)(FmOperatorLanes&, int);
  static constexpr Render kForms[2][2][2] = {
      {{&RenderOperatorsIn<kWidth, false, false, false>, &RenderOperatorsIn<kWidth, false, false, true>},
       {&RenderOperatorsIn<kWidth, false, true, false>, &RenderOperatorsIn<kWidth, false, true, true>}},
      {{&RenderOperatorsIn<kWidth, true, false, false>, &RenderOperatorsIn<kWidth, true, false, true>},
       {&RenderOperatorsIn<kWidth, true, true, false>, &RenderOperatorsIn<kWidth, true, true, true>}}};
  kForms[perSample ? 1 : 0][lanes.mUnclamped ? 0 : 1][lanes.mAllAudible ? 0 : 1](lanes, count);
}

// The widest vector the voices fill: a voice to each block of four lanes.
constexpr int kOperatorVoices =
    int(HWY_MAX_BYTES / sizeof(float)) / kNumOperators < FmOperatorLanes::kMaxVoices
        ? int(HWY_MAX_BYTES / sizeof(float)) / kNumOperators
        : FmOperatorLanes::kMaxVoices;

void RenderOperators(FmOperatorLanes& lanes, bool perSample, int count)
{
  if constexpr (kOperatorVoices >= 4)
    if (lanes.mVoices > 2) return RenderOperatorsOf<4 * kNumOperators>(lanes, perSample, count);
  if constexpr (kOperatorVoices >= 2)
    if (lanes.mVoices == 2) return RenderOperatorsOf<2 * kNumOperators>(lanes, perSample, count);
  RenderOperatorsOf<kNumOperators>(lanes, perSample, count);
}
#endif

FmLaneKernel Describe()
{
  FmLaneKernel kernel;
  kernel.mWidth = static_cast<int>(hn::Lanes(hn::ScalableTag<float>()));
  kernel.mTarget = hwy::TargetName(HWY_TARGET);
  kernel.mRender[0][0][0][0] = &RenderLanes<false, false, false, false>;
  kernel.mRender[0][0][0][1] = &RenderLanes<false, false, false, true>;
  kernel.mRender[0][0][1][0] = &RenderLanes<false, false, true, false>;
  kernel.mRender[0][0][1][1] = &RenderLanes<false, false, true, true>;
  kernel.mRender[0][1][0][0] = &RenderLanes<false, true, false, false>;
  kernel.mRender[0][1][0][1] = &RenderLanes<false, true, false, true>;
  kernel.mRender[0][1][1][0] = &RenderLanes<false, true, true, false>;
  kernel.mRender[0][1][1][1] = &RenderLanes<false, true, true, true>;
  kernel.mRender[1][0][0][0] = &RenderLanes<true, false, false, false>;
  kernel.mRender[1][0][0][1] = &RenderLanes<true, false, false, true>;
  kernel.mRender[1][0][1][0] = &RenderLanes<true, false, true, false>;
  kernel.mRender[1][0][1][1] = &RenderLanes<true, false, true, true>;
  kernel.mRender[1][1][0][0] = &RenderLanes<true, true, false, false>;
  kernel.mRender[1][1][0][1] = &RenderLanes<true, true, false, true>;
  kernel.mRender[1][1][1][0] = &RenderLanes<true, true, true, false>;
  kernel.mRender[1][1][1][1] = &RenderLanes<true, true, true, true>;
  kernel.mSum = &SumLanes;
#if HWY_TARGET != HWY_SCALAR
  kernel.mRenderOperators = &RenderOperators;
  kernel.mOperatorVoices = kOperatorVoices;
#endif
  kernel.mTargetBit = HWY_TARGET;
  kernel.mPrepare = &PrepareLanes;
  return kernel;
}
} // namespace HWY_NAMESPACE
} // namespace korva_lanes
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korva_lanes
{
HWY_EXPORT(Describe);
FmLaneKernel DescribeChosenTarget()
{
  return HWY_DYNAMIC_DISPATCH(Describe)();
}
} // namespace korva_lanes

FmLaneKernel FmLaneKernel::ForThisCpu()
{
  return korva_lanes::DescribeChosenTarget();
}

int FmLaneKernel::Available(FmLaneKernel* kernels, int capacity)
{
  using Describer = FmLaneKernel (*)();
  // Every target compiled here, narrowest first.
  static constexpr struct
  {
    int64_t mTarget;
    Describer mDescribe;
  } kCompiled[] = {
#if HWY_TARGETS & HWY_SCALAR
      {HWY_SCALAR, &korva_lanes::N_SCALAR::Describe},
#endif
#if HWY_TARGETS & HWY_EMU128
      {HWY_EMU128, &korva_lanes::N_EMU128::Describe},
#endif
#if HWY_TARGETS & HWY_SSSE3
      {HWY_SSSE3, &korva_lanes::N_SSSE3::Describe},
#endif
#if HWY_TARGETS & HWY_SSE4
      {HWY_SSE4, &korva_lanes::N_SSE4::Describe},
#endif
#if HWY_TARGETS & HWY_AVX2
      {HWY_AVX2, &korva_lanes::N_AVX2::Describe},
#endif
#if HWY_TARGETS & HWY_AVX3
      {HWY_AVX3, &korva_lanes::N_AVX3::Describe},
#endif
#if HWY_TARGETS & HWY_AVX3_DL
      {HWY_AVX3_DL, &korva_lanes::N_AVX3_DL::Describe},
#endif
  };
  const int64_t supported = hwy::SupportedTargets();
  int n = 0;
  for (const auto& target : kCompiled)
    if ((supported & target.mTarget) && n < capacity) kernels[n++] = target.mDescribe();
  return n;
}
#endif
