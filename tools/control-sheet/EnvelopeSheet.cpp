// The envelope editor and the SVG switch on the control sheet.
#include "controls/ITWSVGSwitchControl.h"
#include "controls/IVMultistageEnvelopeControl.h"
#include "editor/Palette.h"
#include "engine/patch/KorvaParameters.h"
#include "toolkit/SVGCache.h"
#include "tools/control-sheet/ControlSheet.h"

#include <array>

using namespace iplug::igraphics;
using namespace control_sheet;

namespace
{

ISVG Image(const std::string& name)
{
  return SVGCache::Load(name.c_str(), 72.f);
}

// The envelopes outlive every control the sheet builds over them.
EnvelopeStages& Envelope(int which)
{
  // Built once, on first use, and never moved afterwards, so the addresses given to the controls
  // stay valid. Entry 0 keeps its defaults, 1 and 2 are equal but separate objects, so that no two
  // editors share one, and 3 differs from them in having the loop off.
  static std::array<EnvelopeStages, 4> envelopes = []
  {
    std::array<EnvelopeStages, 4> e;
    EnvelopeDesc shaped;
    shaped.mSustain = true;
    shaped.mLoop = true;
    shaped.mSustainIndex = 3;
    // Each stage begins at the level where the one before it ended: 0, 1, 0.45, 0.8, 0.3 and back
    // to 0.
    shaped.mStages = {
        {0.0, 1.0, 60.0}, {1.0, 0.45, 180.0}, {0.45, 0.8, 250.0}, {0.8, 0.3, 400.0}, {0.3, 0.0, 700.0}};
    e[1] = *EnvelopeStages::BuildFromDesc(shaped, 48000.f);
    e[2] = e[1];
    shaped.mLoop = false;
    e[3] = *EnvelopeStages::BuildFromDesc(shaped, 48000.f);
    return e;
  }();
  // The index is not checked; it must be 0 to 3.
  return envelopes[static_cast<size_t>(which)];
}

Cell Editor(const char* caption, int which, int colour,
            std::function<void(IVMultistageEnvelopeControl&)> view)
{
  Cell cell;
  cell.caption = caption;
  cell.width = 463.f;
  cell.height = 118.f;
  // Captured by value, because the sheet calls this long after Editor has returned.
  cell.make = [=](const IRECT& r) -> IControl*
  {
    // Colours 0 to 3 are the operators and put their colour word into the button names. Colour 4
    // leaves the word empty, which gives "button_sus_off_26x14.svg".
    const bool op = colour < 4;
    const std::string word = op ? std::string(OPERATOR_COLOR_WORDS[static_cast<size_t>(colour)]) + "_" : "";
    const EnvelopeEditorColors& c = ENVELOPE_EDITOR_COLORS[static_cast<size_t>(colour)];
    return new IVMultistageEnvelopeControl(
        r, &Envelope(which),
        {Image("button_sus_off_" + word + "26x14.svg"), Image("button_sus_on_" + word + "26x14.svg")},
        {Image("button_loop_off_" + word + "26x14.svg"), Image("button_loop_on_" + word + "26x14.svg")},
        c.curve, c.valueText, c.valueBackground, c.labelText, c.labelBackground, c.background, c.grid,
        c.sustainFrame);
  };
  // The cast relies on make above building exactly this type. The fit comes before the view,
  // because select reads the positions of the points. An empty view leaves the fitted state.
  cell.prepare = [view](IControl& control)
  {
    auto& editor = static_cast<IVMultistageEnvelopeControl&>(control);
    editor.RebuildAndFit();
    if (view) view(editor);
  };
  return cell;
}

std::vector<Row> EnvelopeRows()
{
  auto select = [](int point)
  {
    return [point](IVMultistageEnvelopeControl& e)
    {
      // A copy, so the release lands where the press did even if the press changes the points.
      const auto p = e.GetPoints()[static_cast<size_t>(point)];
      e.OnMouseDown(p.x, p.y, IMouseMod(true));
      e.OnMouseUp(p.x, p.y, IMouseMod(true));
    };
  };
  auto zoomedIn = [](IVMultistageEnvelopeControl& e)
  {
    // The view is changed through the control's own mouse handlers: first the wheel, then a drag
    // from the plot's centre. The drag's position stays the same; the movement of -120 is in the
    // delta alone.
    e.OnMouseWheel(0, 0, IMouseMod(), 20.f);
    const IRECT plot = e.GetPlotRECT();
    e.OnMouseDown(plot.MW(), plot.MH(), IMouseMod(true));
    e.OnMouseDrag(plot.MW(), plot.MH(), -120.f, 0.f, IMouseMod(true));
    e.OnMouseUp(plot.MW(), plot.MH(), IMouseMod(true));
  };
  std::vector<Row> rows;
  rows.push_back(
      {"Envelope editor",
       {Editor("default, fitted", 0, 0, nullptr), Editor("sustain and loop, point 2", 1, 1, select(2)),
        Editor("zoomed in and scrolled", 2, 2, zoomedIn),
        Editor("modulation, sustain point selected", 3, 4, select(3))}});
  // The three switches share one parameter but can show different values, since AtValue sets the
  // value on the control itself.
  auto switchCell = [](const char* caption, double value, bool hover)
  {
    Cell cell;
    cell.caption = caption;
    cell.width = 20.f;
    cell.height = 20.f;
    cell.hover = hover;
    cell.make = [](const IRECT& r) -> IControl*
    {
      return new ITWSVGSwitchControl(
          r, {Image("button_inv_off_yellow_20x14.svg"), Image("button_inv_on_yellow_20x14.svg")},
          kParamOpAInverseWaveform, nullptr);
    };
    cell.prepare = AtValue(value);
    return cell;
  };
  rows.push_back(
      {"SVG switch",
       {switchCell("off", 0.0, false), switchCell("on", 1.0, false), switchCell("hovered", 1.0, true)}});
  return rows;
}

// Order 60 places these rows below the knobs (10) and the value fields (20).
const Registrar kEnvelopeRows(60, EnvelopeRows);

} // namespace
