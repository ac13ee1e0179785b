// One fixed-length run of an engine case, for counting instructions under cachegrind: the script
// beside it runs each case at two lengths and takes the difference, so set-up and tear-down drop out.
// Usage: korva_count_run CASE BLOCKS [TARGET]   (CASE: fm, default, fm-ladder, single-fm, idle, chain)
//        korva_count_run voices COUNT BLOCKS [TARGET]   four-operator FM with COUNT voices (1..16)
//        korva_count_run lanes [TARGET]          prints the voices' vector unit, its lanes, and the chain's
// TARGET (avx2, sse4 or ssse3) leaves the voices and the effects chain that vector unit and the narrower
// ones instead of every unit the processor has; baseline leaves only the portable code every x86-64
// processor runs (one lane, SSE2). Only this program does that, never the plug-in.
#include "bench/BenchSetups.h"
#include "engine/effects/GlobalEffectsChain.h"
#include "engine/voice/FmLaneKernel.h"

#include <hwy/targets.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kBlock = 256;
// The default envelopes reach their sustain about 0.4 s in: the counted blocks follow that.
constexpr int kSettleBlocks = 64;

volatile double gSink = 0.0;

int RunEngine(int voices, int patchKind, int blocks)
{
  bench::BenchEngine engine(voices, kBlock, patchKind);
  for (int b = 0; b < kSettleBlocks; ++b)
    engine.Process();
  for (int b = 0; b < blocks; ++b)
  {
    engine.Process();
    gSink = gSink + engine.Output();
  }
  return 0;
}

// The global chain alone, every effect on, over a block of noise.
int RunChain(int blocks)
{
  PatchModel patch;
  KorvaDSP<double> dsp(16, &patch);
  bench::SetDefaults(dsp);
  bench::SetEveryEffectOn(dsp);
  GlobalEffectsChain chain(bench::kRate);
  chain.Reset(bench::kRate, dsp.GetEffects());
  std::vector<double> input(kBlock), left(kBlock), right(kBlock);
  const std::vector<double> gain(kBlock, 1.0);
  uint32_t noise = 1;
  for (double& x : input)
  {
    noise = noise * 1664525u + 1013904223u;
    x = 0.5 * (double(noise) / 4294967296.0 - 0.5);
  }
  for (int b = 0; b < blocks; ++b)
  {
    left = input;
    chain.Process(dsp.GetEffects(), patch.mReverbOn, patch.mDacOn, left.data(), right.data(), gain.data(),
                  kBlock);
    gSink = gSink + left[0] + right[0];
  }
  return 0;
}
} // namespace

// False for a target name this program does not force.
bool ForceTarget(const std::string& target)
{
  if (target.empty()) return true;
  const int64_t bit = target == "avx2"       ? HWY_AVX2
                      : target == "sse4"     ? HWY_SSE4
                      : target == "ssse3"    ? HWY_SSSE3
                      : target == "baseline" ? HWY_SCALAR
                                             : 0;
  if (bit == 0) return false;
  bench::AllowUnitsUpTo(bit);
  return true;
}

int main(int argc, char** argv)
{
  const std::string name = argc > 1 ? argv[1] : "";
  if (name == "lanes" && argc <= 3)
  {
    if (!ForceTarget(argc == 3 ? argv[2] : "")) return 2;
    const FmLaneKernel kernel = FmLaneKernel::ForThisCpu();
    const GlobalEffectsChain chain(bench::kRate);
    std::printf("%s (%d %s), chain in %s\n", kernel.mTarget, kernel.mWidth,
                kernel.mWidth == 1 ? "lane" : "lanes", chain.Target());
    return 0;
  }
  if (name == "voices" && (argc == 4 || argc == 5))
  {
    const int count = std::atoi(argv[2]);
    const int blocks = std::atoi(argv[3]);
    if (count < 1 || count > 16 || blocks < 0 || !ForceTarget(argc == 5 ? argv[4] : "")) return 2;
    return RunEngine(count, bench::kFullFmPatch, blocks);
  }
  if (argc != 3 && argc != 4)
  {
    std::fprintf(stderr, "usage: %s fm|default|fm-ladder|single-fm|idle|chain BLOCKS [sse4|ssse3|baseline]\n",
                 argv[0]);
    return 2;
  }
  if (!ForceTarget(argc == 4 ? argv[3] : ""))
  {
    std::fprintf(stderr, "unknown target: %s\n", argv[3]);
    return 2;
  }
  const int blocks = std::atoi(argv[2]);
  if (blocks < 0) return 2;
  if (name == "fm") return RunEngine(16, bench::kFullFmPatch, blocks);
  if (name == "default") return RunEngine(16, bench::kDefaultPatch, blocks);
  if (name == "fm-ladder") return RunEngine(16, bench::kFullFmLadderModPatch, blocks);
  if (name == "single-fm") return RunEngine(1, bench::kFullFmPatch, blocks);
  if (name == "idle") return RunEngine(0, bench::kDefaultPatch, blocks);
  if (name == "chain") return RunChain(blocks);
  std::fprintf(stderr, "unknown case: %s\n", name.c_str());
  return 2;
}
