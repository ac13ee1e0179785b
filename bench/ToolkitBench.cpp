/*
 * Measures redraws of a headless editor filled with the toolkit's own controls, as a whole and
 * after a change of one knob. The editor declares its parameters, registers its layout and then
 * opens the window; the layout loads the font, creates the controls and remembers the first knob
 * for the single-knob timing. Parameter indices tie the two halves together: knobs come first and
 * switches follow.
 */
#include "bench/RedrawTimings.h"
#include "framework/IParam.h"
#include "tests/framework/HeadlessEditorDelegate.h"
#include "toolkit/IGraphics.h"
#include "toolkit/ISVGSwitchControl.h"
#include "toolkit/ITextControl.h"
#include "toolkit/IVKnobControl.h"
#include "toolkit/SVGCache.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

using namespace iplug;
using namespace iplug::igraphics;

constexpr int kWidth = 1011;
constexpr int kHeight = 718;
// The three counts add up to the 130 written out in the label of FullRedraw, so a change here
// needs a change there. The grid positions in Layout also assume them.
constexpr int kKnobs = 60;
constexpr int kSwitches = 40;
constexpr int kTexts = 30;

constexpr char kSwitchOffSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30">
<rect x="1" y="1" width="28" height="28" rx="4" fill="#303840" stroke="#8090a0"/>
<circle cx="15" cy="15" r="6" fill="#506070"/></svg>)";
constexpr char kSwitchOnSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30">
<rect x="1" y="1" width="28" height="28" rx="4" fill="#303840" stroke="#8090a0"/>
<circle cx="15" cy="15" r="6" fill="#40e0a0"/><path d="M8 24 L22 24" stroke="#40e0a0" stroke-width="2"/></svg>)";

bool LoadFont(IGraphics& g)
{
  // The file is read once, on the first call, and the bytes stay in memory for later editors. A
  // file that cannot be opened leaves the string empty, and the function then returns false.
  static const std::string bytes = []
  {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return !bytes.empty() && g.LoadFont(DEFAULT_FONT, bytes.data(), bytes.size());
}

// An editor of the product's size filled with stock controls: a grid of labelled knobs with their
// values, a band of image switches and a band of texts, over a gradient ground.
class BenchEditor final : public framework_test::HeadlessEditorDelegate
{
public:
  explicit BenchEditor(float scale) : HeadlessEditorDelegate(kKnobs + kSwitches, kWidth, kHeight, scale)
  {
    // Start values rise from 0 to 0.59, so the knobs are drawn at different positions.
    for (int i = 0; i < kKnobs; ++i)
      GetParam(i)->InitDouble("Knob", 0.01 * i, 0.0, 1.0, 0.001);
    for (int i = 0; i < kSwitches; ++i)
      GetParam(kKnobs + i)->InitEnum("Switch", i % 2, {"Off", "On"});
    // The layout has to be registered before the window opens.
    SetLayoutFunction([this](IGraphics* g) { Layout(*g); });
    OpenWindow(nullptr);
  }
  // Closes the window while this class's members still exist, as the layout function holds a
  // pointer to this object.
  ~BenchEditor() override { CloseWindow(); }

  IControl& FirstKnob() { return *mFirstKnob; }
  bool HasFont() const { return mHasFont; }

private:
  void Layout(IGraphics& g)
  {
    mHasFont = LoadFont(g);
    g.AttachPanelBackground(IPattern::CreateLinearGradient(
        0, 0, 0, kHeight, {{IColor(255, 40, 44, 52), 0.f}, {IColor(255, 20, 22, 26), 1.f}}));
    const IVStyle knobStyle = DEFAULT_STYLE.WithColor(kFG, IColor(255, 64, 224, 160));
    for (int i = 0; i < kKnobs; ++i)
    {
      // Ten knobs per row: knob 23 is in column 3 of row 2, at x = 305 and y = 185. The sixth row
      // ends at 541, above the switches that start at 550.
      const IRECT r = IRECT::MakeXYWH(5.f + 100.f * (i % 10), 5.f + 90.f * (i / 10), 90.f, 86.f);
      IControl* knob = g.AttachControl(new IVKnobControl(r, i, "Knob", knobStyle));
      if (i == 0) mFirstKnob = knob;
    }
    // The size leaves out the terminating zero of the array. Both pictures are loaded once and
    // shared by all the switches.
    const ISVG off = SVGCache::LoadFromBytes("bench_off.svg", kSwitchOffSvg, sizeof kSwitchOffSvg - 1);
    const ISVG on = SVGCache::LoadFromBytes("bench_on.svg", kSwitchOnSvg, sizeof kSwitchOnSvg - 1);
    for (int i = 0; i < kSwitches; ++i)
    {
      const IRECT r = IRECT::MakeXYWH(10.f + 50.f * (i % 20), 550.f + 40.f * (i / 20), 30.f, 30.f);
      g.AttachControl(new ISVGSwitchControl(r, {off, on}, kKnobs + i));
    }
    const IText text(14.f, IColor(255, 200, 210, 220));
    for (int i = 0; i < kTexts; ++i)
    {
      // The third row ends at 632 + 56 + 24 = 712, just inside the height of 718.
      const IRECT r = IRECT::MakeXYWH(5.f + 100.f * (i % 10), 632.f + 28.f * (i / 10), 95.f, 24.f);
      g.AttachControl(new ITextControl(r, "Operator A", text, IColor(255, 30, 34, 40)));
    }
  }

  // Null until Layout has run; FirstKnob dereferences it without a check.
  IControl* mFirstKnob = nullptr;
  bool mHasFont = false;
};

void FullRedraw(benchmark::State& state)
{
  BenchEditor editor(static_cast<float>(state.range(0)));
  // After this call the timing loop runs no iterations, so a missing font shows up as an error
  // instead of a figure for an editor without text.
  if (!editor.HasFont()) state.SkipWithError("DejaVu Sans is not installed");
  bench::TimeFullRedraws(state, editor.Window());
  state.SetLabel("130 controls");
}
BENCHMARK(FullRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One knob changed: only its rectangle is repainted.
void OneKnobRedraw(benchmark::State& state)
{
  BenchEditor editor(static_cast<float>(state.range(0)));
  if (!editor.HasFont()) state.SkipWithError("DejaVu Sans is not installed");
  bench::TimeOneKnobRedraws(state, editor.Window(), editor.FirstKnob());
}
BENCHMARK(OneKnobRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
