// Compiled once per vector target; the dispatch picks one at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/voice/FmLaneKernel.cpp"
#include <hwy/foreach_target.h> // before highway.h
#include <hwy/highway.h>

#include "engine/voice/FmLaneKernel.h"

HWY_BEFORE_NAMESPACE();
namespace korva_lanes
{
namespace HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

static_assert(HWY_MAX_BYTES / sizeof(float) <= FmLaneBlock::kMaxLanes, "a vector holds at most kMaxLanes");

// The scalar bounded step, lane by lane: index = (phase + offset) + FM input (never negative, so the
// conversion truncates to the floor), linear interpolation between the two table samples, the output
// clamped to full scale, the phase wrapped; the FM inputs of the next sample from these outputs. Plain
// multiplies and adds, no fused ones: the lanes give the scalar path's values.
template <bool kPerSample> void RenderLanes(FmLaneBlock& b, int laneCount, int count)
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

    for (int j = 0; j < count; ++j)
    {
      V out[kNumOperators];
      for (int k = 0; k < kNumOperators; ++k)
      {
        if (audible[k])
        {
          const V index = hn::Add(hn::Add(phase[k], offset[k]), fm[k]);
          const VI whole = hn::ConvertTo(di, index);
          const V fraction = hn::Sub(index, hn::ConvertTo(d, whole));
          const VI at = hn::Add(hn::And(whole, wrap), table[k]);
          const V here = hn::GatherIndex(d, b.mBase, at);
          const V next = hn::GatherIndex(d, b.mBase, hn::Add(at, one));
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
      hn::Store(hn::Mul(gain, voiceMix), d, b.mOutput[j] + v);
    }
    for (int k = 0; k < kNumOperators; ++k)
    {
      hn::Store(phase[k], d, b.mPhase[k] + v);
      hn::Store(fm[k], d, b.mFm[k] + v);
    }
  }
}

FmLaneKernel Describe()
{
  FmLaneKernel kernel;
  kernel.mWidth = static_cast<int>(hn::Lanes(hn::ScalableTag<float>()));
  kernel.mTarget = hwy::TargetName(HWY_TARGET);
  kernel.mRenderPerSample = &RenderLanes<true>;
  kernel.mRenderConstant = &RenderLanes<false>;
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
#endif
