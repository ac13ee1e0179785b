#pragma once
// The two redraw timings of an editor in a headless window: whole frames, and frames in which one
// knob's value changed, as when the plug-in sends it.
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IControl.h"

#include <benchmark/benchmark.h>

namespace bench
{

inline void TimeFullRedraws(benchmark::State& state, iplug::igraphics::HeadlessWindow& window)
{
  for (auto _ : state)
    window.RenderAll();
}

// Only the knob's rectangle is repainted each frame.
inline void TimeOneKnobRedraws(benchmark::State& state, iplug::igraphics::HeadlessWindow& window,
                               iplug::igraphics::IControl& knob)
{
  window.RenderAll();
  double value = 0.0;
  for (auto _ : state)
  {
    value = value > 0.9 ? 0.0 : value + 0.05;
    knob.SetValueFromDelegate(value);
    benchmark::DoNotOptimize(window.Frame());
  }
}

} // namespace bench
