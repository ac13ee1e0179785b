/*
 * Measures what the engine costs in CPU time at three scopes: the whole engine over voice count,
 * block size and patch, the global effects chain alone on a block of noise, and the whole engine
 * with one voice with the effects on or off. Parameters are set and, where notes play, the
 * envelopes run for a while before the timed loop starts, so set-up stays out of the figures. The
 * per-sample counters are inverted rates, which makes them times: lower is better.
 */
#include "bench/BenchSetups.h"
#include "engine/effects/GlobalEffectsChain.h"
#include "engine/KorvaDSP.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/ParameterEnums.h"
#include "engine/voice/FmLaneKernel.h"
#include "framework/IMidiMsg.h"
#include "framework/IParam.h"

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace bench;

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
  // Read after the constructor has rendered its settling blocks, so the realtime factor covers the
  // timed loop alone.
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
  // For example, 1000 blocks of 256 samples are 5.33 s of audio at 48 kHz; rendered in 0.1 s of
  // CPU time they give about 53. The test avoids dividing by a zero clock difference.
  state.counters["realtime_factor"] =
      cpuSeconds > 0.0 ? double(state.iterations()) * blockSize / kRate / cpuSeconds : 0.0;
  const FmLaneKernel lanes = FmLaneKernel::ForThisCpu();
  state.SetLabel(std::string(PatchLabel(patchKind)) + ", voices in units up to " + lanes.mTarget + " (" +
                 std::to_string(lanes.mWidth) + " lanes)");
}

// The order of the names and of the values in Args must match range(0), range(1) and range(2) in
// BM_Engine. The loops give 2 x 3 x 3 = 18 cases, and the modulated patches add four.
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
// The global chain alone, every effect on, over a block of noise at 48 kHz: the cost per sample.
void BM_GlobalChain(benchmark::State& state)
{
  const int blockSize = static_cast<int>(state.range(0));
  // Declared before the engine that takes its address, so it is destroyed after it. The timed loop
  // also reads its reverb and DAC switches.
  PatchModel patch;
  KorvaDSP<double> dsp(16, &patch);
  SetDefaults(dsp);
  SetEveryEffectOn(dsp);
  GlobalEffectsChain chain(kRate);
  // This engine renders no audio here: it only supplies the effect settings.
  chain.Reset(kRate, dsp.GetEffects());

  std::vector<double> input(static_cast<size_t>(blockSize)), left(input.size()), right(input.size());
  const std::vector<double> gain(input.size(), 1.0);
  uint32_t noise = 1;
  for (double& x : input)
  {
    // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same noise on every run.
    // The next line maps it to -0.25 up to 0.25: the first value, 1015568748, becomes about
    // -0.132.
    noise = noise * 1664525u + 1013904223u;
    x = 0.5 * (double(noise) / 4294967296.0 - 0.5);
  }
  for (auto _ : state)
  {
    // Refilled so that every pass starts from the same noise; the copy is part of the measured
    // time.
    left = input;
    chain.Process(dsp.GetEffects(), patch.mReverbOn, patch.mDacOn, left.data(), right.data(), gain.data(),
                  blockSize);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
  }
  state.counters["sample"] = benchmark::Counter(blockSize, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
  state.SetLabel(std::string("global chain, every effect on, in ") + chain.Target());
}

// The whole engine with one voice of the default patch and every effect on.
void BM_EngineWithEffects(benchmark::State& state)
{
  const int blockSize = static_cast<int>(state.range(0));
  const bool effectsOn = state.range(1) != 0;
  PatchModel patch;
  KorvaDSP<double> dsp(16, &patch);
  SetDefaults(dsp);
  if (effectsOn) SetEveryEffectOn(dsp);
  dsp.Reset(kRate, blockSize);
  std::vector<double> left(static_cast<size_t>(blockSize)), right(left.size());
  std::array<double*, 2> outputs{left.data(), right.data()};
  iplug::IMidiMsg msg;
  msg.MakeNoteOnMsg(60, 100, 0);
  dsp.GetMidiInput().ProcessMidiMsg(msg, false);
  // Untimed blocks covering at least 4800 samples, or 100 ms: with 256-sample blocks, 19 of them.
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
// Both cases share one block size, so their difference is the effects' cost within the engine.
BENCHMARK(BM_EngineWithEffects)->ArgNames({"block", "effects"})->Args({256, 0})->Args({256, 1});
