#pragma once

#include "engine/patch/KorvaParameters.h"

#include <array>
#include <utility>

// Every effect of the global chain on: both chorus stages, distortion, delays with ping-pong, the
// reverb and the DAC emulation. The reverb's reflection and mix are the caller's: a long tail for
// the precision tests, a usual one for the benchmarks.
inline auto EveryEffectOn(double reflection, double reverbMix, bool dacOn)
{
  return std::to_array<std::pair<int, double>>({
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
      {kParamReverbReflection, reflection},
      {kParamReverbPredelay, 40},
      {kParamReverbDamping, 30},
      {kParamReverbMix, reverbMix},
      {kParamVintageDac, dacOn ? 1.0 : 0.0},
  });
}
