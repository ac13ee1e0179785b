#pragma once

#include "engine/KorvaDSP.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/ParameterEnums.h"
#include "framework/IMidiMsg.h"
#include "framework/IParam.h"
#include "tests/engine/EveryEffectOn.h"

#include <hwy/targets.h>

#include <array>
#include <utility>
#include <vector>

// The engines the benchmarks and the instruction counts run: every parameter at its default, then
// one of a few patches, with notes held at their sustain.
namespace bench
{
constexpr double kRate = 48000.0;

enum EBenchPatch
{
  kDefaultPatch = 0,        // operator A alone: a sine
  kFullFmPatch = 1,         // all four operators sounding and modulating, with D's feedback
  kLadderModPatch = 2,      // the default patch through the 24 dB ladder, all eight modulation slots in use
  kHighpassModPatch = 3,    // idem through the state-variable highpass
  kFormantModPatch = 4,     // idem through "Formant A"
  kFullFmLadderModPatch = 5 // the four-operator FM patch through the 24 dB ladder, all eight slots
};

inline const char* PatchLabel(int patchKind)
{
  switch (patchKind)
  {
  case kFullFmPatch:
    return "four operators FM";
  case kLadderModPatch:
    return "ladder 24 dB, eight slots";
  case kHighpassModPatch:
    return "highpass, eight slots";
  case kFormantModPatch:
    return "formant A, eight slots";
  case kFullFmLadderModPatch:
    return "four operators FM, ladder 24 dB, eight slots";
  default:
    return "default patch";
  }
}

inline void SetDefaults(KorvaDSP<double>& dsp)
{
  std::array<iplug::IParam, kNumParams> params;
  DeclareKorvaParameters([&params](int index) { return &params[static_cast<size_t>(index)]; });
  for (int i = 0; i < kNumParams; ++i)
    dsp.SetParam(i, params[static_cast<size_t>(i)].Value());
}

// Every slot routed, each from another source where there are enough, at a small amount.
inline void RouteAllSlots(KorvaDSP<double>& dsp)
{
  const int routes[8][2] = {{kModSourceModEnv1, kModDestCutoff},    {kModSourceModEnv2, kModDestOpBLevel},
                            {kModSourceLfo1, kModDestGlobalPitch},  {kModSourceLfo2, kModDestOpAPhase},
                            {kModSourceModwheel, kModDestFmAmount}, {kModSourceAftertouch, kModDestResonance},
                            {kModSourceLfo1, kModDestOpCPitch},     {kModSourceLfo2, kModDestOpDFeedback}};
  for (int s = 0; s < 8; ++s)
  {
    dsp.SetParam(kParamMod1Source + s * kParamsPerModSlot, routes[s][0]);
    dsp.SetParam(kParamMod1Destination + s * kParamsPerModSlot, routes[s][1]);
    dsp.SetParam(kParamMod1Amount + s * kParamsPerModSlot, 10.0);
  }
  dsp.SetParam(kParamFilterResonance, 50.0);
}

inline void SetPatch(KorvaDSP<double>& dsp, int patchKind)
{
  if (patchKind == kFullFmPatch || patchKind == kFullFmLadderModPatch)
  {
    dsp.SetParam(kParamAlgorithm, 0.0); // the chain D -> C -> B -> A
    for (int op = 0; op < 4; ++op)
    {
      dsp.SetParam(op * kParamsPerOperator + kParamOpALevel, 90.0);
      dsp.SetParam(op * kParamsPerOperator + kParamOpARatio, 1.0 + op);
    }
    dsp.SetParam(kParamFeedback, 50.0);
    dsp.SetParam(kParamFmAmount, 100.0);
  }
  if (patchKind >= kLadderModPatch)
  {
    const int type = patchKind == kHighpassModPatch  ? kFilterHighpass12
                     : patchKind == kFormantModPatch ? kFilterFormantA
                                                     : kFilterLowpass24;
    dsp.SetParam(kParamFilterType, type);
    dsp.SetParam(kParamFilterCutoff, 2000.0);
    RouteAllSlots(dsp);
  }
}

// The engines built from here on run the vector unit `target` (a Highway target bit) and the narrower
// ones the processor has, as on a processor without the wider units; 0 gives back every unit.
inline void AllowUnitsUpTo(int64_t target)
{
  hwy::SetSupportedTargetsForTest(0);
  if (target == 0) return;
  // Lower bits are wider units: the target's bit and every higher one.
  hwy::SetSupportedTargetsForTest(hwy::SupportedTargets() & ~(target - 1));
}

// Every effect of the global chain on, with a usual reverb.
inline void SetEveryEffectOn(KorvaDSP<double>& dsp)
{
  for (const auto& [index, value] : EveryEffectOn(70, 40, true))
    dsp.SetParam(index, value);
}

// An engine with every parameter at its default, turned into one of the patches above, and
// `voices` notes held at their sustain.
class BenchEngine
{
public:
  BenchEngine(int voices, int blockSize, int patchKind) : mDsp(16, &mPatch)
  {
    SetDefaults(mDsp);
    SetPatch(mDsp, patchKind);
    mDsp.Reset(kRate, blockSize);
    mLeft.assign(static_cast<size_t>(blockSize), 0.0);
    mRight.assign(static_cast<size_t>(blockSize), 0.0);
    mOutputs = {mLeft.data(), mRight.data()};
    for (int v = 0; v < voices; ++v)
    {
      iplug::IMidiMsg msg;
      msg.MakeNoteOnMsg(48 + v, 100, 0);
      mDsp.GetMidiInput().ProcessMidiMsg(msg, false);
    }
    // Past the attack, into the sustain.
    for (int done = 0; done < 4800; done += blockSize)
      Process();
  }

  void Process() { mDsp.ProcessBlock(mOutputs.data(), 2, static_cast<int>(mLeft.size())); }
  double Output() const { return mLeft[0]; }
  const VoiceLaneRenderer& Renderer() { return mDsp.GetLaneRenderer(); }

private:
  PatchModel mPatch;
  KorvaDSP<double> mDsp;
  std::vector<double> mLeft, mRight;
  std::array<double*, 2> mOutputs{};
};
} // namespace bench
