/*
 * Drives knobs, switches, captions, buttons and sliders through a headless editor and checks three
 * results: the control's value, the calls its delegate recorded, and the pixels painted. Mouse and
 * key events go in through the editor's graphics object, so hit testing, capture and pop-ups take
 * part as well. Expected values are normalized to 0..1, while parameters are declared in their own
 * ranges. Tests that read pixels must call RenderAll or Frame first, since a changed value shows
 * only after painting. Controls made with new are handed to AttachControl and not deleted here.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>

#include "TestSupport.h"
#include "toolkit/ICaptionControl.h"
#include "toolkit/IPanelControl.h"
#include "toolkit/ISVGSwitchControl.h"
#include "toolkit/ISliderControlBase.h"
#include "toolkit/IVButtonControl.h"
#include "toolkit/IVKnobControl.h"
#include "toolkit/IVLabelControl.h"
#include "toolkit/PopupMenuOverlay.h"
#include "toolkit/SVGCache.h"

using namespace toolkit_test;

namespace
{

using Calls = std::vector<std::string>;

// Keeps only the gesture and value lines.
Calls Gestures(const Calls& calls)
{
  Calls out;
  // Searching backwards from position 0 can match only at the start, so each test is a prefix
  // test. The order of the calls is kept, which lets a test compare whole sequences.
  for (const std::string& c : calls)
    if (c.rfind("begin", 0) == 0 || c.rfind("end", 0) == 0 || c.rfind("value", 0) == 0) out.push_back(c);
  return out;
}

TEST(ControlsTest, KnobPressDragReleaseSendsBeginValuesEndInOrder)
{
  HeadlessEditor ed;
  const int p = ed.delegate.AddParam(std::make_unique<FakeParam>("Cutoff", 0, 100, 50));
  auto* knob = new IVKnobControl({10, 10, 74, 90}, p, "CUT");
  ed.g().AttachControl(knob);
  knob->SetValueFromDelegate(0.5);

  ed.g().OnMouseDown(40, 50, IMouseMod(true));
  EXPECT_TRUE(ed.window->IsCursorHidden());
  ed.g().OnMouseDrag(40, 42, IMouseMod(true));              // up 8 px over 80 px at gearing 4: +0.025
  ed.g().OnMouseDrag(40, 42, IMouseMod(true));              // no movement: nothing sent
  // The fine modifier divides the step by ten: 8 / 80 / 4 = 0.025 becomes 0.0025, so 0.525 falls
  // to 0.5225.
  ed.g().OnMouseDrag(40, 50, IMouseMod(true, false, true)); // down 8 px, fine: -0.0025
  ed.g().OnMouseUp(40, 50, IMouseMod(true));
  EXPECT_FALSE(ed.window->IsCursorHidden());

  // Three drags give only two value lines, because the one without movement must stay silent. The
  // parameter is the first one added, hence index 0.
  const Calls want = {"begin 0", "value 0 0.525", "value 0 0.5225", "end 0"};
  EXPECT_EQ(Gestures(ed.delegate.mCalls), want);
  EXPECT_NEAR(knob->GetValue(), 0.5225, 1e-9);
}

TEST(ControlsTest, DoubleClickWheelAndPeersGoThroughGestures)
{
  HeadlessEditor ed;
  const int p = ed.delegate.AddParam(std::make_unique<FakeParam>("Steps", 0, 10, 3, 1));
  auto* knob = new IVKnobControl({0, 0, 50, 50}, p);
  auto* peer = new IVKnobControl({60, 0, 110, 50}, p);
  ed.g().AttachControl(knob);
  ed.g().AttachControl(peer);

  // The double click brings the value to the parameter's 3 in a range of 0 to 10, which is 0.3
  // normalized.
  ed.g().OnMouseDblClick(25, 25, IMouseMod(true));
  ed.g().OnMouseUp(25, 25, IMouseMod(true));
  EXPECT_NEAR(knob->GetValue(), 0.3, 1e-9);
  EXPECT_NEAR(peer->GetValue(), 0.3, 1e-9); // the peer follows without sending

  // Cleared so that the list below holds only what the wheel sends.
  ed.delegate.mCalls.clear();
  // One step of 1 in a range of 10 is 0.1, taking 0.3 to 0.4.
  ed.g().OnMouseWheel(25, 25, IMouseMod(), 1.f); // one whole step of a stepped parameter
  EXPECT_NEAR(knob->GetValue(), 0.4, 1e-9);
  const Calls calls = Gestures(ed.delegate.mCalls);
  // Must stop the test here: front() and back() on an empty list are undefined. Only the ends are
  // checked, so the number of value lines between them is left open.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "begin 0");
  EXPECT_EQ(calls.back(), "end 0");
}

TEST(ControlsTest, SwitchCyclesStatesFromItsParameterOrItsImages)
{
  HeadlessEditor ed;
  const int p = ed.delegate.AddParam(std::make_unique<FakeParam>(
      "Mode", 0, 3, 0, 1, std::vector<std::string>{"a", "b", "c", "d"}, IParamInfo::kKindEnum));
  int actions = 0;
  auto* sw = new ISVGSwitchControl({0, 0, 20, 20}, {ISVG(), ISVG()}, p, [&](IControl*) { ++actions; });
  ed.g().AttachControl(sw);
  // The parameter decides the count: its four values win over the two images given.
  EXPECT_EQ(sw->GetNumStates(), 4);
  std::vector<double> seen;
  // Four states lie 1/3 apart, so the presses give 1/3, 2/3 and 1, and the fourth wraps round to
  // 0. A double click has to advance the switch just as a single press does, or quick clicking
  // would lose every second state.
  for (int i = 0; i < 4; ++i)
  {
    // Clicked quickly, as the window reports it: every second press is a double click.
    if (i % 2)
      ed.g().OnMouseDblClick(5, 5, IMouseMod(true));
    else
      ed.g().OnMouseDown(5, 5, IMouseMod(true));
    ed.g().OnMouseUp(5, 5, IMouseMod(true));
    seen.push_back(sw->GetValue());
  }
  EXPECT_NEAR(seen[0], 1.0 / 3, 1e-9);
  EXPECT_NEAR(seen[1], 2.0 / 3, 1e-9);
  EXPECT_NEAR(seen[2], 1.0, 1e-9);
  EXPECT_EQ(seen[3], 0.0);
  EXPECT_EQ(actions, 4);

  // With no parameter to ask, the number of states comes from the three images.
  auto* link = new ISVGSwitchControl({30, 0, 50, 20}, {ISVG(), ISVG(), ISVG()});
  ed.g().AttachControl(link);
  EXPECT_EQ(link->GetNumStates(), 3);
}

TEST(ControlsTest, CaptionValueMenuKeepsTheGestureOpenUntilTheChoice)
{
  HeadlessEditor ed(300, 200);
  const int p = ed.delegate.AddParam(std::make_unique<FakeParam>(
      "Filter", 0, 2, 0, 1, std::vector<std::string>{"LP", "HP", "BP"}, IParamInfo::kKindEnum));
  auto* caption = new ICaptionControl({10, 10, 110, 30}, p);
  ed.g().AttachControl(caption);

  ed.g().OnMouseDown(50, 20, IMouseMod(true));
  ed.g().OnMouseUp(50, 20, IMouseMod(true));
  ASSERT_TRUE(ed.g().IsPopupMenuOpen());
  // The host hears of the gesture only when a value comes of it.
  EXPECT_TRUE(Gestures(ed.delegate.mCalls).empty());

  // Item 2 ("BP") below the caption, under the menu's title row.
  const float y = 30.f + PopupMenuOverlay::kPadding + 3.5f * PopupMenuOverlay::kItemHeight;
  // Rows below the caption are the title, LP, HP and BP, so 3.5 row heights reach the middle of
  // the fourth. BP has index 2 in a range of 0 to 2, which is sent as 1.
  ed.g().OnMouseDown(40, y, IMouseMod(true));
  ed.g().OnMouseUp(40, y, IMouseMod(true));
  EXPECT_FALSE(ed.g().IsPopupMenuOpen());
  EXPECT_EQ(Gestures(ed.delegate.mCalls), (Calls{"begin 0", "value 0 1", "end 0"}));
  EXPECT_EQ(caption->GetValue(), 1.0);

  // Dismissed: the host hears nothing, not even an empty gesture.
  ed.delegate.mCalls.clear();
  ed.g().OnMouseDown(50, 20, IMouseMod(true));
  ed.g().OnMouseUp(50, 20, IMouseMod(true));
  // Far from both the caption and the menu, so this press chooses nothing and only closes the
  // menu.
  ed.g().OnMouseDown(290, 190, IMouseMod(true));
  EXPECT_FALSE(ed.g().IsPopupMenuOpen());
  EXPECT_TRUE(Gestures(ed.delegate.mCalls).empty());
}

TEST(ControlsTest, TextEntryCommitsATypedValue)
{
  HeadlessEditor ed;
  const int p = ed.delegate.AddParam(std::make_unique<FakeParam>("Time", 0, 1000, 100));
  auto* knob = new IVKnobControl({0, 0, 80, 100}, p, "", DEFAULT_STYLE, true);
  ed.g().AttachControl(knob);
  ed.g().OnMouseDown(40, 95, IMouseMod(true)); // on the value text
  ed.g().OnMouseUp(40, 95, IMouseMod(true));
  ASSERT_TRUE(ed.g().IsTextEntryOpen());
  // Empties the entry first, so that the typed 250 stands alone.
  for (int i = 0; i < 6; ++i)
    ed.g().OnKeyDown(0, 0, {"", IKeyPress::kBackspace});
  ed.g().OnKeyDown(0, 0, {"250", IKeyPress::kNone});
  // Enter commits and closes. 250 in a range of 0 to 1000 is 0.25, sent as one complete gesture.
  ed.g().OnKeyDown(0, 0, {"", IKeyPress::kEnter});
  EXPECT_FALSE(ed.g().IsTextEntryOpen());
  EXPECT_NEAR(knob->GetValue(), 0.25, 1e-9);
  EXPECT_EQ(Gestures(ed.delegate.mCalls), (Calls{"begin 0", "value 0 0.25", "end 0"}));
}

TEST(ControlsTest, HoverDisabledHiddenCaptureAndUnattachedControls)
{
  HeadlessEditor ed;
  int actions = 0;
  auto* button = new IVButtonControl(
      {0, 0, 40, 20}, [&](IControl*) { ++actions; }, "OK");
  ed.g().AttachControl(button);
  ed.g().EnableMouseOver(true);
  ed.g().OnMouseOver(10, 10, IMouseMod());
  EXPECT_TRUE(button->GetMouseIsOver());
  ed.g().OnMouseOver(100, 100, IMouseMod());
  EXPECT_FALSE(button->GetMouseIsOver());

  // Disabled and hidden are tried one at a time, each undone before the next, so that either state
  // alone is shown to block the press.
  button->SetDisabled(true);
  ed.g().OnMouseDown(10, 10, IMouseMod(true));
  EXPECT_EQ(actions, 0);
  button->SetDisabled(false);
  button->Hide(true);
  ed.g().OnMouseDown(10, 10, IMouseMod(true));
  EXPECT_EQ(actions, 0);
  button->Hide(false);
  ed.g().OnMouseDown(10, 10, IMouseMod(true));
  // The action runs on the press, before any release. The button holds the capture until then, and
  // its value is back at 0 after the release.
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(ed.g().GetCapturedControl(), button);
  ed.g().OnMouseUp(10, 10, IMouseMod(true));
  EXPECT_EQ(button->GetValue(), 0.0);
  ed.g().OnMouseDblClick(10, 10, IMouseMod(true)); // a quick second press
  EXPECT_EQ(actions, 2);
  ed.g().OnMouseUp(10, 10, IMouseMod(true));

  // Not attached: no context, nothing sent, the action still runs.
  IVKnobControl loose({0, 0, 50, 50}, 0);
  loose.SetActionFunction([&](IControl*) { ++actions; });
  loose.OnMouseDown(5, 5, IMouseMod(true));
  loose.OnMouseDrag(5, 0, 0, -10, IMouseMod(true));
  loose.SetValueToDefault();
  loose.PromptUserInput();
  loose.Hide(true);
  // The count was 2 before, so the calls on the loose knob ran the action twice in all.
  EXPECT_EQ(actions, 4);
  EXPECT_EQ(loose.GetParam(), nullptr);
}

TEST(ControlsTest, AnimationsRunOnTheFrameClockUntilTheyEnd)
{
  HeadlessEditor ed;
  // Draws nothing, since this test looks only at values and never at pixels.
  struct Drawn : ISliderControlBase
  {
    using ISliderControlBase::ISliderControlBase;
    void Draw(IGraphics&) override {}
  };
  auto* wheel = new Drawn({0, 0, 20, 100});
  ed.g().AttachControl(wheel);
  ed.g().OnMouseDown(10, 0, IMouseMod(true)); // top: 1
  EXPECT_EQ(wheel->GetValue(), 1.0);
  ed.g().OnMouseUp(10, 0, IMouseMod(true));

  const double from = wheel->GetValue();
  int steps = 0;
  // Captures locals by reference, so it must not run after this test returns. The duration is 50
  // ms.
  wheel->SetAnimation(
      [&](IControl* c)
      {
        ++steps;
        const double t = c->GetAnimationProgress();
        // Past the end, the function has to end the animation itself. It returns without setting a
        // value, so progress above 1 never overshoots the target.
        if (t > 1.0)
        {
          c->OnEndAnimation();
          return;
        }
        // Straight line from 1 to 0.5: at 25 of 50 ms the progress is 0.5, giving 1 - 0.5 * 0.5 =
        // 0.75.
        c->SetValue(from + (0.5 - from) * t);
      },
      50.0);
  ed.nowMs = 25.0;
  ed.window->Frame();
  EXPECT_NEAR(wheel->GetValue(), 0.75, 1e-9);
  // 60 of 50 ms is a progress of 1.2, so this frame takes the ending branch. The further frame
  // must not call the function again, which leaves two steps.
  ed.nowMs = 60.0;
  ed.window->Frame();
  EXPECT_FALSE(wheel->GetAnimationFunction());
  ed.window->Frame();
  EXPECT_EQ(steps, 2);
}

const char kOnSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
<rect width="10" height="10" fill="#00ff00"/></svg>)";

TEST(ControlsTest, HeadlessRenderOfSeveralControlsWritesTheExpectedPixels)
{
  HeadlessEditor ed(120, 80, 2.f); // device pixels are twice the editor's
  const int p = ed.delegate.AddParam(std::make_unique<FakeParam>(
      "On", 0, 1, 1, 1, std::vector<std::string>{"off", "on"}, IParamInfo::kKindBool));
  ed.g().AttachPanelBackground(
      IPattern::CreateLinearGradient(0, 0, 0, 80, {{COLOR_BLACK, 0.f}, {COLOR_WHITE, 1.f}}));
  ed.g().AttachControl(new IPanelControl({0, 0, 40, 20}, COLOR_RED));
  // sizeof counts the array's closing NUL, which is not part of the SVG, hence the - 1.
  const ISVG on = SVGCache::LoadFromBytes("test_on.svg", kOnSvg, sizeof kOnSvg - 1);
  auto* sw = new ISVGSwitchControl({50, 0, 70, 20}, {ISVG(), on}, p);
  ed.g().AttachControl(sw);
  sw->SetValueFromDelegate(1.0);
  // Without shadows, frame or label, nothing but the plain face colour lies at the sampled point.
  const IVStyle style =
      IVStyle(false, false, {COLOR_BLUE, COLOR_YELLOW}).WithDrawShadows(false).WithDrawFrame(false);
  ed.g().AttachControl(new IVButtonControl({80, 0, 120, 20}, nullptr, "", style));

  ed.window->RenderAll();
  const std::string path = testing::TempDir() + "toolkit_render.png";
  ASSERT_TRUE(ed.window->WritePNG(path));

  // The file holds the same pixels as the surface.
  cairo_surface_t* file = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(file), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(file), 240);
  // Device pixel (120, 20) is editor point (60, 10), the middle of the switch. Rows are stepped by
  // cairo's stride, which may be larger than width times four.
  const unsigned char* px =
      cairo_image_surface_get_data(file) + 20 * cairo_image_surface_get_stride(file) + 120 * 4;
  EXPECT_EQ(px[1], 255); // green of the switch image (BGRA in memory)
  EXPECT_EQ(px[2], 0);
  // Only after the last read through px, which points into this surface's memory.
  cairo_surface_destroy(file);
  std::remove(path.c_str());

  EXPECT_EQ(ed.window->DeviceWidth(), 240);
  EXPECT_EQ(ed.window->GetPixel(20, 20), COLOR_RED);     // panel at (10, 10)
  EXPECT_EQ(ed.window->GetPixel(120, 20), COLOR_GREEN);  // switch image for state 1
  EXPECT_EQ(ed.window->GetPixel(200, 20), COLOR_YELLOW); // button face: the foreground colour
  // Both samples lie below the panel, where only the background is painted. The lower one should
  // be near 75 / 80 * 255 = 239.
  const IColor top = ed.window->GetPixel(20, 60);        // gradient at y = 30 of 80
  const IColor bottom = ed.window->GetPixel(20, 150);    // y = 75
  EXPECT_LT(top.R, bottom.R);
  EXPECT_NEAR(bottom.R, 239, 3);

  sw->SetValueFromDelegate(0.0); // an invalid image draws nothing: the gradient shows
  ed.window->Frame();
  EXPECT_NE(ed.window->GetPixel(120, 20), COLOR_GREEN);
}

TEST(ControlsTest, LabelAndKnobDrawTheirParts)
{
  HeadlessEditor ed(100, 100);
  const IVStyle style =
      IVStyle(true, false, {COLOR_TRANSPARENT, COLOR_RED, COLOR_WHITE, COLOR_BLUE}).WithDrawShadows(false);
  const int p = ed.delegate.AddParam(std::make_unique<FakeParam>("Amount", 0, 1, 1));
  auto* knob = new IVKnobControl({0, 0, 100, 100}, p, "", style, false, false, -135, 135, -135,
                                 EDirection::Vertical, DEFAULT_GEARING, 6.f);
  ed.g().AttachControl(knob);
  knob->SetValueFromDelegate(1.0);
  ed.window->RenderAll();
  // Full value: the arc passes 12 o'clock and 3 o'clock at radius 50 - 6 = 44.
  EXPECT_EQ(ed.window->GetPixel(50, 6), COLOR_RED);
  EXPECT_EQ(ed.window->GetPixel(94, 50), COLOR_RED);
  // The arc is anchored at -135 degrees, where value 0 also lies, so it has no length left.
  knob->SetValueFromDelegate(0.0);
  ed.window->Frame();
  EXPECT_NE(ed.window->GetPixel(50, 6), COLOR_RED); // only the kX1 track is left
}

} // namespace

namespace
{

// Caches a red band in a layer and shows part of it shifted by a source offset.
class LayerBox : public iplug::igraphics::IControl
{
public:
  explicit LayerBox(const IRECT& r) : IControl(r) {}
  void Draw(IGraphics& g) override
  {
    // Fails while no layer has been built, and again once the screen scale has changed; otherwise
    // the cached drawing is reused.
    if (!g.CheckLayer(mLayer))
    {
      ++mBuilds;
      // Twice as high as the control in the test below, so that one half is out of view at a time.
      g.StartLayer(this, IRECT(0, 0, 10, 40));
      g.FillRect(COLOR_RED, IRECT(0, 20, 10, 40)); // lower half only
      mLayer = g.EndLayer();
    }
    g.DrawLayer(mLayer, GetRECT(), 0.f, mOffset);
  }
  ILayerPtr mLayer;
  // Vertical shift into the layer: 0 shows the empty upper half, 20 the red lower half.
  float mOffset = 0.f;
  // Counts the rebuilds, so that a test can tell reuse from redrawing.
  int mBuilds = 0;
};

TEST(ControlsTest, LayersAreDrawnWithASourceOffsetAndRebuiltOnScaleChange)
{
  HeadlessEditor ed(20, 20);
  auto* box = new LayerBox({0, 0, 10, 20});
  ed.g().AttachControl(box);
  ed.window->RenderAll();
  EXPECT_EQ(ed.window->GetPixel(5, 10), COLOR_TRANSPARENT); // the layer's empty upper half
  // Point (5, 10) now reads the layer at (5, 30), inside the red band. Setting the field alone
  // tells the editor nothing, so SetDirty has to ask for the repaint.
  box->mOffset = 20.f;
  box->SetDirty(false);
  ed.window->Frame();
  EXPECT_EQ(ed.window->GetPixel(5, 10), COLOR_RED);
  EXPECT_EQ(ed.window->GetPixel(15, 10), COLOR_TRANSPARENT); // outside the destination
  // A new offset alone must not rebuild the layer.
  EXPECT_EQ(box->mBuilds, 1);

  ed.g().SetScreenScale(2.f);
  ed.window->Frame();
  EXPECT_EQ(box->mBuilds, 2);
  // At scale 2 this is editor point (5, 10) again, still red because the offset is still 20.
  EXPECT_EQ(ed.window->GetPixel(10, 20), COLOR_RED);
}

} // namespace
