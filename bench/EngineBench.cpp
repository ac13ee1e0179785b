#include "engine/effects/GlobalEffectsChain.h"
#include "engine/KorvaDSP.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/ParameterEnums.h"
#include "framework/IMidiMsg.h"
#include "framework/IParam.h"

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <memory>
#include <vector>

namespace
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

const char* PatchLabel(int patchKind)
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

// Every slot routed, each from another source where there are enough, at a small amount.
void RouteAllSlots(KorvaDSP<double>& dsp)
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

// An engine with every parameter at its default, optionally turned into the full FM patch, and
// `voices` notes held at their sustain.
class BenchEngine
{
public:
  BenchEngine(int voices, int blockSize, int patchKind) : mDsp(16, &mPatch)
  {
    std::array<iplug::IParam, kNumParams> params;
    DeclareKorvaParameters([&params](int index) { return &params[static_cast<size_t>(index)]; });
    for (int i = 0; i < kNumParams; ++i)
      mDsp.SetParam(i, params[static_cast<size_t>(i)].Value());
    if (patchKind == kFullFmPatch || patchKind == kFullFmLadderModPatch)
    {
      mDsp.SetParam(kParamAlgorithm, 0.0); // the chain D -> C -> B -> A
      for (int op = 0; op < 4; ++op)
      {
        mDsp.SetParam(op * kParamsPerOperator + kParamOpALevel, 90.0);
        mDsp.SetParam(op * kParamsPerOperator + kParamOpARatio, 1.0 + op);
      }
      mDsp.SetParam(kParamFeedback, 50.0);
      mDsp.SetParam(kParamFmAmount, 100.0);
    }
    if (patchKind >= kLadderModPatch)
    {
      const int type = patchKind == kHighpassModPatch  ? kFilterHighpass12
                       : patchKind == kFormantModPatch ? kFilterFormantA
                                                       : kFilterLowpass24;
      mDsp.SetParam(kParamFilterType, type);
      mDsp.SetParam(kParamFilterCutoff, 2000.0);
      RouteAllSlots(mDsp);
    }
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

private:
  PatchModel mPatch;
  KorvaDSP<double> mDsp;
  std::vector<double> mLeft, mRight;
  std::array<double*, 2> mOutputs{};
};

// CPU time of this thread, as the benchmark library's own CPU column counts it.
double ThreadCpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_Engine(benchmark::State& state)
{
  const int voices = static_cast<int>(state.range(0));
  const int blockSize = static_cast<int>(state.range(1));
  const int patchKind = static_cast<int>(state.range(2));
  BenchEngine engine(voices, blockSize, patchKind);
  const double cpuStart = ThreadCpuSeconds();
  for (auto _ : state)
  {
    engine.Process();
    benchmark::DoNotOptimize(engine.Output());
  }
  const double cpuSeconds = ThreadCpuSeconds() - cpuStart;
  // CPU time per voice-sample (e.g. "25ns"), and audio seconds rendered per CPU second: a plain
  // factor, which a rate counter would show with a "/s" it does not have.
  state.counters["voice_sample"] =
      benchmark::Counter(double(voices) * blockSize,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["realtime_factor"] =
      cpuSeconds > 0.0 ? double(state.iterations()) * blockSize / kRate / cpuSeconds : 0.0;
  state.SetLabel(PatchLabel(patchKind));
}

void EngineArguments(benchmark::internal::Benchmark* bench)
{
  bench->ArgNames({"voices", "block", "patch"});
  for (int patch : {kDefaultPatch, kFullFmPatch})
    for (int voices : {1, 8, 16})
      for (int block : {64, 256, 1024})
        bench->Args({voices, block, patch});
  for (int patch : {kLadderModPatch, kHighpassModPatch, kFormantModPatch, kFullFmLadderModPatch})
    bench->Args({16, 256, patch});
}
} // namespace

BENCHMARK(BM_Engine)->Apply(EngineArguments);

namespace
{
// Every effect of the global chain on: both chorus stages, distortion, delays with ping-pong, the
// reverb and the DAC emulation.
void SetEveryEffectOn(KorvaDSP<double>& dsp)
{
  const std::pair<int, double> settings[] = {
      {kParamChorusStage1, 1},
      {kParamChorusStage2, 1},
      {kParamChorusDepth, 60},
      {kParamChorusMix, 50},
      {kParamDistortionGain, 12},
      {kParamDistortionShape, 2},
      {kParamDistortionMaxVolume, -6},
      {kParamDistortionMix, 50},
      {kParamDelaySync, 0},
      {kParamDelayTime, 350},
      {kParamDelayFeedback, 60},
      {kParamDelayPingPongWidth, 50},
      {kParamDelayMix, 40},
      {kParamReverbReflection, 70},
      {kParamReverbPredelay, 40},
      {kParamReverbDamping, 30},
      {kParamReverbMix, 40},
      {kParamVintageDac, 1},
  };
  for (const auto& [index, value] : settings)
    dsp.SetParam(index, value);
}

// The global chain alone, every effect on, over a block of noise at 48 kHz: the cost per sample.
void BM_GlobalChain(benchmark::State& state)
{
  const int blockSize = static_cast<int>(state.range(0));
  PatchModel patch;
  KorvaDSP<double> dsp(16, &patch);
  std::array<iplug::IParam, kNumParams> params;
  DeclareKorvaParameters([&params](int index) { return &params[static_cast<size_t>(index)]; });
  for (int i = 0; i < kNumParams; ++i)
    dsp.SetParam(i, params[static_cast<size_t>(i)].Value());
  SetEveryEffectOn(dsp);
  GlobalEffectsChain chain(kRate);
  chain.Reset(kRate, dsp.GetEffects());

  std::vector<double> input(static_cast<size_t>(blockSize)), left(input.size()), right(input.size());
  const std::vector<double> gain(input.size(), 1.0);
  uint32_t noise = 1;
  for (double& x : input)
  {
    noise = noise * 1664525u + 1013904223u;
    x = 0.5 * (double(noise) / 4294967296.0 - 0.5);
  }
  for (auto _ : state)
  {
    left = input;
    chain.Process(dsp.GetEffects(), patch.mReverbOn, patch.mDacOn, left.data(), right.data(), gain.data(),
                  blockSize);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
  }
  state.counters["sample"] = benchmark::Counter(blockSize, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
  state.SetLabel("global chain, every effect on");
}

// The whole engine with one voice of the default patch and every effect on.
void BM_EngineWithEffects(benchmark::State& state)
{
  const int blockSize = static_cast<int>(state.range(0));
  const bool effectsOn = state.range(1) != 0;
  PatchModel patch;
  KorvaDSP<double> dsp(16, &patch);
  std::array<iplug::IParam, kNumParams> params;
  DeclareKorvaParameters([&params](int index) { return &params[static_cast<size_t>(index)]; });
  for (int i = 0; i < kNumParams; ++i)
    dsp.SetParam(i, params[static_cast<size_t>(i)].Value());
  if (effectsOn) SetEveryEffectOn(dsp);
  dsp.Reset(kRate, blockSize);
  std::vector<double> left(static_cast<size_t>(blockSize)), right(left.size());
  std::array<double*, 2> outputs{left.data(), right.data()};
  iplug::IMidiMsg msg;
  msg.MakeNoteOnMsg(60, 100, 0);
  dsp.GetMidiInput().ProcessMidiMsg(msg, false);
  for (int done = 0; done < 4800; done += blockSize)
    dsp.ProcessBlock(outputs.data(), 2, blockSize);
  for (auto _ : state)
  {
    dsp.ProcessBlock(outputs.data(), 2, blockSize);
    benchmark::DoNotOptimize(left[0]);
  }
  state.counters["sample"] = benchmark::Counter(blockSize, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
  state.SetLabel(effectsOn ? "one voice, every effect on" : "one voice, effects off");
}
} // namespace

BENCHMARK(BM_GlobalChain)->ArgName("block")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(BM_EngineWithEffects)->ArgNames({"block", "effects"})->Args({256, 0})->Args({256, 1});
