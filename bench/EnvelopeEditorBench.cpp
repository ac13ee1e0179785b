// One mouse-drag event of an envelope point and the repaint that follows, at scales 1 and 2, in a
// full-size editor: what a hand moving a point costs per event. A frame lasts 16.7 ms at 60 Hz.
#include "controls/IVMultistageEnvelopeControl.h"
#include "editor/EditorResources.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "engine/patch/EnvelopeStages.h"
#include "framework/IGEditorDelegate.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IGraphics.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace iplug;
using namespace iplug::igraphics;

class EnvelopeBenchEditor final : public IGEditorDelegate
{
public:
  explicit EnvelopeBenchEditor(float scale) : IGEditorDelegate(0)
  {
    // Eight stages, sustain and loop on: every drawing step has work.
    EnvelopeDesc desc;
    desc.mSustain = true;
    desc.mLoop = true;
    desc.mSustainIndex = 4;
    for (int i = 0; i < 8; ++i)
      desc.mStages.push_back({i % 2 ? 0.9 : 0.3, i % 2 ? 0.3 : 0.9, 40.0 + 10.0 * i});
    mEnvelope = *EnvelopeStages::BuildFromDesc(desc, 48000.f);
    SetScreenScale(scale);
    SetMakeGraphicsFunction(
        [this]
        {
          auto* g = new IGraphics(*this, 1011, 718);
          g->SetWindow(std::make_unique<HeadlessWindow>());
          return g;
        });
    SetLayoutFunction([this](IGraphics* g) { Layout(*g); });
    OpenWindow(nullptr);
  }
  ~EnvelopeBenchEditor() override { CloseWindow(); }

  HeadlessWindow& Window() { return *static_cast<HeadlessWindow*>(GetUI()->GetWindow()); }
  IVMultistageEnvelopeControl& Editor() { return *mEditor; }

  void BeginInformHostOfParamChangeFromUI(int) override {}
  void SendParameterValueFromUI(int, double) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
  bool EditorResizeFromUI(int, int, bool) override { return true; }
  void SendMidiMsgFromUI(const IMidiMsg&) override {}
  void SendSysexMsgFromUI(const ISysEx&) override {}

private:
  void Layout(IGraphics& g)
  {
    EditorResources::Register();
    for (const EditorFont& font : EDITOR_FONTS)
      g.LoadFont(font.id, font.file);
    g.AttachPanelBackground(IPattern::CreateLinearGradient(
        0, 0, 0, 718, {{COLOR_BG_GRADIENT_TOP, 0.f}, {COLOR_BG_GRADIENT_BOTTOM, 1.f}}));
    const EnvelopeEditorColors& c = ENVELOPE_EDITOR_COLORS[0];
    mEditor = new IVMultistageEnvelopeControl(
        IRECT(20, 198, 483, 316), &mEnvelope,
        {g.LoadSVG("button_sus_off_yellow_26x14.svg"), g.LoadSVG("button_sus_on_yellow_26x14.svg")},
        {g.LoadSVG("button_loop_off_yellow_26x14.svg"), g.LoadSVG("button_loop_on_yellow_26x14.svg")}, c.curve,
        c.valueText, c.valueBackground, c.labelText, c.labelBackground, c.background, c.grid, c.sustainFrame);
    g.AttachControl(mEditor, 10);
    mEditor->RebuildAndFit();
  }

  EnvelopeStages mEnvelope;
  IVMultistageEnvelopeControl* mEditor = nullptr;
};

void EnvelopePointDrag(benchmark::State& state)
{
  EnvelopeBenchEditor editor(static_cast<float>(state.range(0)));
  IGraphics& g = *editor.GetUI();
  editor.Window().RenderAll();
  const auto point = editor.Editor().GetPoints()[3];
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
    benchmark::DoNotOptimize(editor.Window().Frame());
  }
  g.OnMouseUp(x, y, IMouseMod(true));
}
BENCHMARK(EnvelopePointDrag)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
