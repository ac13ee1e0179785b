// Compiled once per vector target; the dispatch picks one at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/effects/GlobalEffectsKernel.cpp"
#include <hwy/foreach_target.h> // before highway.h
#include <hwy/highway.h>

// Outside the target region: the chain's inline code keeps the baseline's instruction set wherever
// it is compiled on its own, and takes the target's only where it is inlined below.
#include "engine/effects/GlobalEffectsChainProcess.h"
#include "engine/effects/GlobalEffectsKernel.h"

HWY_BEFORE_NAMESPACE();
namespace korva_effects
{
namespace HWY_NAMESPACE
{
// Everything the chain calls is inlined here, so all of it is compiled for this target.
__attribute__((flatten)) void ProcessSlices(BasicGlobalEffectsChain<float>& chain,
                                            const GlobalEffectSettings& settings, bool reverbOn, bool dacOn,
                                            double* left, double* right, const double* gain, int nFrames)
{
  chain.ProcessSlices<HWY_MAX_BYTES>(settings, reverbOn, dacOn, left, right, gain, nFrames);
}

GlobalEffectsKernel Describe()
{
  GlobalEffectsKernel kernel;
  kernel.mProcess = &ProcessSlices;
  kernel.mTarget = hwy::TargetName(HWY_TARGET);
  return kernel;
}
} // namespace HWY_NAMESPACE
} // namespace korva_effects
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korva_effects
{
HWY_EXPORT(Describe);
} // namespace korva_effects

GlobalEffectsKernel GlobalEffectsKernel::ForThisCpu()
{
  return HWY_DYNAMIC_DISPATCH(korva_effects::Describe)();
}
#endif
