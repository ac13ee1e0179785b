// One mouse-drag event of an envelope point and the repaint that follows, at scales 1 and 2, in a
// full-size editor: what a hand moving a point costs per event. A frame lasts 16.7 ms at 60 Hz.
#include "controls/IVMultistageEnvelopeControl.h"
#include "editor/EditorResources.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "engine/patch/EnvelopeStages.h"
#include "tests/framework/HeadlessKorvaEditor.h"
#include "toolkit/IGraphics.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace iplug;
using namespace iplug::igraphics;

// Eight stages, sustain and loop on: every drawing step has work.
EnvelopeStages MakeEnvelope()
{
  EnvelopeDesc desc;
  desc.mSustain = true;
  desc.mLoop = true;
  desc.mSustainIndex = 4;
  for (int i = 0; i < 8; ++i)
    desc.mStages.push_back({i % 2 ? 0.9 : 0.3, i % 2 ? 0.3 : 0.9, 40.0 + 10.0 * i});
  return *EnvelopeStages::BuildFromDesc(desc, 48000.f);
}

struct EnvelopeBenchEditor
{
  explicit EnvelopeBenchEditor(float scale)
      : envelope(MakeEnvelope()), editor(1011, 718, scale, [this](IGraphics& g) { Layout(g); })
  {
  }

  void Layout(IGraphics& g)
  {
    EditorResources::Register();
    for (const EditorFont& font : EDITOR_FONTS)
      g.LoadFont(font.id, font.file);
    g.AttachPanelBackground(IPattern::CreateLinearGradient(
        0, 0, 0, 718, {{COLOR_BG_GRADIENT_TOP, 0.f}, {COLOR_BG_GRADIENT_BOTTOM, 1.f}}));
    const EnvelopeEditorColors& c = ENVELOPE_EDITOR_COLORS[0];
    control = new IVMultistageEnvelopeControl(
        IRECT(20, 198, 483, 316), &envelope,
        {g.LoadSVG("button_sus_off_yellow_26x14.svg"), g.LoadSVG("button_sus_on_yellow_26x14.svg")},
        {g.LoadSVG("button_loop_off_yellow_26x14.svg"), g.LoadSVG("button_loop_on_yellow_26x14.svg")},
        c.curve, c.valueText, c.valueBackground, c.labelText, c.labelBackground, c.background, c.grid,
        c.sustainFrame);
    g.AttachControl(control, 10);
    control->RebuildAndFit();
  }

  EnvelopeStages envelope;
  IVMultistageEnvelopeControl* control = nullptr;
  HeadlessKorvaEditor editor; // last: its layout uses the members above
};

void EnvelopePointDrag(benchmark::State& state)
{
  EnvelopeBenchEditor bench(static_cast<float>(state.range(0)));
  IGraphics& g = *bench.editor.GetUI();
  bench.editor.Window().RenderAll();
  const auto point = bench.control->GetPoints()[3];
  g.OnMouseDown(point.x, point.y, IMouseMod(true));
  float x = point.x, y = point.y;
  int step = 0;
  for (auto _ : state)
  {
    // Back and forth by three pixels in both directions, as a hand wobbles.
    const float d = (step++ / 8) % 2 ? -3.f : 3.f;
    x += d;
    y += d;
    g.OnMouseDrag(x, y, IMouseMod(true));
    benchmark::DoNotOptimize(bench.editor.Window().Frame());
  }
  g.OnMouseUp(x, y, IMouseMod(true));
}
BENCHMARK(EnvelopePointDrag)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
