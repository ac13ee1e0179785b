// Redraws of a 1011 x 718 editor filled with the product's knobs, value fields and section
// controls in the editor's look, beside the stock controls' figures of ToolkitBench.cpp.
#include "bench/RedrawTimings.h"
#include "bench/SectionControlsLayout.h"
#include "controls/IFloatValueMouseDragControl.h"
#include "controls/IVTWKnobControl.h"
#include "controls/IValueMouseDragControl.h"
#include "editor/ControlStyles.h"
#include "editor/EditorResources.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "engine/patch/KorvaParameters.h"
#include "tests/framework/HeadlessEditorDelegate.h"
#include "toolkit/IGraphics.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace iplug;
using namespace iplug::igraphics;

constexpr int kWidth = 1011;
constexpr int kHeight = 718;
constexpr int kColumns = 14;
constexpr int kKnobRows = 6;

class ControlsBenchEditor final : public framework_test::HeadlessEditorDelegate
{
public:
  explicit ControlsBenchEditor(float scale) : HeadlessEditorDelegate(kNumParams, kWidth, kHeight, scale)
  {
    DeclareKorvaParameters([this](int i) { return GetParam(i); });
    SetLayoutFunction([this](IGraphics* g) { Layout(*g); });
    OpenWindow(nullptr);
  }
  ~ControlsBenchEditor() override { CloseWindow(); }

  IControl& FirstKnob() { return *mFirstKnob; }
  int Controls() const { return mControls; }

private:
  // The section frames, six rows of knobs (every third with a modulation range, every seventh
  // bipolar), a row of digit fields and a row of plain fields, over the editor's gradient; then the
  // tab strips, captions, dropdowns, cycle panel and buttons at their places in the editor.
  void Layout(IGraphics& g)
  {
    EditorResources::Register();
    for (const EditorFont& font : EDITOR_FONTS)
      g.LoadFont(font.id, font.file);
    g.AttachPanelBackground(IPattern::CreateLinearGradient(
        0, 0, 0, kHeight, {{COLOR_BG_GRADIENT_TOP, 0.f}, {COLOR_BG_GRADIENT_BOTTOM, 1.f}}));
    mControls += bench_layout::AttachSectionFrames(g);
    for (int i = 0; i < kColumns * kKnobRows; ++i)
    {
      const IRECT r = IRECT::MakeXYWH(6.f + 72.f * (i % kColumns), 6.f + 88.f * (i / kColumns), 64.f, 80.f);
      auto* knob = new IVTWKnobControl(r, 27.f, 20.f, 20.f, 4.f, i % kNumParams, "LEVEL", STYLE_KNOB, nullptr,
                                       i % 7 == 0, false, false, false, -135.f, 135.f, -135.f,
                                       EDirection::Vertical, 0, 4.0, 3.f, true);
      if (i % 3 == 0)
      {
        knob->SetNumModSlots(8);
        knob->SetModRange(0, -0.1f, 0.2f);
      }
      g.AttachControl(knob);
      if (!mFirstKnob) mFirstKnob = knob;
      ++mControls;
    }
    const float fieldsTop = 6.f + 88.f * kKnobRows;
    for (int i = 0; i < kColumns; ++i)
    {
      const IRECT r = IRECT::MakeXYWH(6.f + 72.f * i, fieldsTop, 67.f, 39.f);
      const int op = i % 4;
      g.AttachControl(new IFloatValueMouseDragControl(
          r, 20.f, i % 2 ? "OFFSET" : "RATIO", op * kParamsPerOperator + (i % 2 ? kParamOpAOffset : kParamOpARatio),
          2.f, true, true, 9.f, *STYLE_OP_VALUE_FIELDS[static_cast<size_t>(op)], nullptr, EDirection::Vertical,
          100.0, i % 2 ? 4 : 2, i % 2 ? 2 : 4));
      g.AttachControl(new IValueMouseDragControl(r.GetVShifted(48.f), 20.f, "TRANSPOSE", kParamTranspose, 2.f, false,
                                                 true, STYLE_VALUE_FIELD, nullptr, EDirection::Vertical, 10.0));
      mControls += 2;
    }
    mControls += bench_layout::AttachSectionControls(g);
  }

  IControl* mFirstKnob = nullptr;
  int mControls = 0;
};

void ControlsFullRedraw(benchmark::State& state)
{
  ControlsBenchEditor editor(static_cast<float>(state.range(0)));
  bench::TimeFullRedraws(state, editor.Window());
  state.SetLabel(std::to_string(editor.Controls()) + " product controls");
}
BENCHMARK(ControlsFullRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One knob changed by the plug-in: only its rectangle is repainted.
void ControlsOneKnobRedraw(benchmark::State& state)
{
  ControlsBenchEditor editor(static_cast<float>(state.range(0)));
  bench::TimeOneKnobRedraws(state, editor.Window(), editor.FirstKnob());
}
BENCHMARK(ControlsOneKnobRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
