// The product's knob: its drawing read back from headless renders at scales 1 and 2, its
// modulation display, and its gestures as the plug-in receives them.
#include <gtest/gtest.h>

#include "tests/controls/KnobRig.h"

using namespace knob_test;

namespace
{

const IRECT kKnob(28, 10, 92, 90); // widget square (33, 10, 87, 64), label bar (28, 70, 92, 90)
constexpr float kCx = 60.f, kCy = 37.f, kR = 27.f;
constexpr float kArcMid = 0.72f * kR + 3.f;         // middle of the value arc's stroke
constexpr float kModMid = (kR + 3.f) * 0.76f + 3.f; // middle of the modulation arc's stroke
const IColor kHL(255, 68, 68, 68);

struct KnobRig : Rig
{
  explicit KnobRig(float scale, double value = 0.5, double max = 1.0, double step = 0.0) : Rig(scale)
  {
    param = AddParam(std::make_unique<FakeParam>("Amount", 0.0, max, 0.25 * max, step));
    Param(param).mValue = value * max;
  }
  IVTWKnobControl* Knob(bool bipolar = false, int flags = 0)
  {
    knob = Attach(StandardKnob(kKnob, param, bipolar, flags));
    return knob;
  }
  IColor Polar(float angle, float radius) const { return AtPolar(kCx, kCy, angle, radius); }
  bool IsGround(float angle, float radius) const { return Near(Polar(angle, radius), kGround); }
  // Runs of tick-bright pixels around the knob's rim.
  int CountTicks() const
  {
    int runs = 0;
    bool inTick = false;
    for (float a = -180.f; a < 180.f; a += 0.5f)
    {
      int brightest = 0;
      for (float rr : {0.945f, 0.96f, 0.975f, 0.99f})
        brightest = std::max(brightest, Polar(a, rr * kR).R);
      const bool tick = brightest > 110;
      runs += tick && !inTick;
      inTick = tick;
    }
    return runs;
  }

  int param = 0;
  IVTWKnobControl* knob = nullptr;
};

class KnobLook : public ::testing::TestWithParam<float>
{
};

TEST_P(KnobLook, ValueArcRunsFromTheAnchorOrFromTheTop)
{
  struct Case
  {
    bool bipolar;
    double value;
    std::vector<float> lit;  // angles on the arc
    std::vector<float> dark; // angles off it
  };
  const Case cases[] = {
      {false, 0.0, {}, {-130.f, -90.f, 0.f, 90.f, 130.f}}, // from -135 to -135: nothing
      {false, 0.5, {-130.f, -60.f, -5.f}, {5.f, 60.f, 130.f}},
      {false, 1.0, {-130.f, -60.f, 0.f, 60.f, 130.f}, {180.f}}, // 270 degrees, the bottom open
      {true, 0.5, {}, {-60.f, -5.f, 5.f, 60.f}},                // bipolar at the centre: nothing
      {true, 0.25, {-60.f, -10.f}, {-80.f, 10.f, 60.f}},        // from -67.5 to 0
      {true, 1.0, {10.f, 130.f}, {-10.f, -130.f}},
  };
  for (const Case& c : cases)
  {
    KnobRig rig(GetParam(), c.value);
    rig.Knob(c.bipolar);
    rig.Render();
    for (float a : c.lit)
      EXPECT_TRUE(Near(rig.Polar(a, kArcMid), COLOR_ACCENT)) << c.bipolar << " " << c.value << " at " << a;
    for (float a : c.dark)
      EXPECT_TRUE(rig.IsGround(a, kArcMid)) << c.bipolar << " " << c.value << " at " << a;
  }
}

TEST_P(KnobLook, BodyIsDiscsAndGradientsUnderThePointer)
{
  KnobRig rig(GetParam(), 0.5);
  rig.Knob();
  rig.Render();
  EXPECT_TRUE(Near(rig.Polar(0.f, 0.f), kHL)) << "the centre disc";
  // The outer disc is 1.35 pixels wide: whole device pixels of it only at scale 2.
  EXPECT_TRUE(Near(rig.Polar(90.f, 0.675f * kR), IColor(255, 25, 25, 25), GetParam() > 1.f ? 2 : 12))
      << "the outer disc";
  // The upper gradient runs from kX2 (102) at the widget's top to kX1 (17) at 0.99 of its height.
  const float topT = (0.4f * kR) / (2.f * kR * 0.99f);
  const int top = static_cast<int>(std::lround(102 - 85 * topT));
  const int bottom = static_cast<int>(std::lround(102 - 85 * ((1.6f * kR) / (2.f * kR * 0.99f))));
  EXPECT_NEAR(rig.Polar(0.f, 0.6f * kR).R, top, 3);
  EXPECT_NEAR(rig.Polar(180.f, 0.6f * kR).R, bottom, 3);
  // The lower gradient shows as the thin ring between 0.48 r and 0.52 r, lighter (kX3 136) at the top.
  EXPECT_GT(rig.Polar(0.f, 0.5f * kR).R, rig.Polar(0.f, 0.6f * kR).R);
  // The pointer at 12 o'clock from 0.15 r to 0.49 r, in the frame colour.
  EXPECT_TRUE(Near(rig.Polar(0.f, 0.3f * kR), COLOR_TEXT, 3));
  EXPECT_TRUE(Near(rig.Polar(90.f, 0.3f * kR), kHL));
  // The label bar in the label style's entry colour, with the label's text in it.
  EXPECT_TRUE(Near(rig.At(29.f, 71.f), COLOR_FIELD_BG));
  int lit = 0;
  for (float x = 30.f; x < 90.f; x += 0.5f)
    lit += rig.At(x, 80.f).R > 120;
  EXPECT_GT(lit, 10) << "label text";
}

TEST_P(KnobLook, TicksAtTheEndsAndTheTopOrOnePerStep)
{
  KnobRig plain(GetParam());
  plain.Knob();
  plain.Render();
  EXPECT_EQ(plain.CountTicks(), 3);

  KnobRig stepped(GetParam(), 0.0, 10.0, 1.0); // n = 10
  stepped.Knob(false, IVTWKnobControl::kDisplayStepped);
  stepped.Render();
  EXPECT_EQ(stepped.CountTicks(), 11);
  EXPECT_FALSE(stepped.IsGround(-135.f + 27.f, 0.97f * kR));

  KnobRig one(GetParam(), 0.0, 1.0, 1.0); // n = 1: only the ends
  one.Knob(false, IVTWKnobControl::kDisplayStepped);
  one.Render();
  EXPECT_EQ(one.CountTicks(), 2);
}

TEST_P(KnobLook, SteppedDisplaySnapsThePointerToTheSteps)
{
  KnobRig rig(GetParam(), 0.0, 10.0);
  IVTWKnobControl* knob = rig.Knob(false, IVTWKnobControl::kDisplayStepped);
  knob->SetValueFromDelegate(0.44); // 4.4 of 10 steps shows step 4
  EXPECT_FLOAT_EQ(knob->GetDisplayAngle(), -135.f + 4 * 27.f);
  knob->SetValueFromDelegate(0.45); // halves away from zero
  EXPECT_FLOAT_EQ(knob->GetDisplayAngle(), -135.f + 5 * 27.f);
  rig.Render();
  EXPECT_TRUE(Near(rig.Polar(0.f, 0.3f * kR), COLOR_TEXT, 3)) << "pointer on step 5 at 12 o'clock";
}

TEST_P(KnobLook, DisabledKnobDrawsNoArcNoPointerAndItsBodyAndLabelFaint)
{
  KnobRig rig(GetParam(), 1.0);
  rig.Knob()->SetDisabled(true);
  rig.Render();
  EXPECT_TRUE(rig.IsGround(-90.f, kArcMid));
  EXPECT_TRUE(rig.IsGround(90.f, kArcMid));
  // Each disc at half weight over the one below (not the body as one picture at half weight).
  IColor c = Over(IColor(255, 25, 25, 25), kGround, 0.5f);
  const float t = 0.5f / 0.99f;
  c = Over(IColor(255, static_cast<int>(std::lround(102 - 85 * t)), 0, 0), c, 0.5f);
  c = Over(IColor(255, static_cast<int>(std::lround(136 - 119 * t)), 0, 0), c, 0.5f);
  c = Over(kHL, c, 0.5f);
  EXPECT_NEAR(rig.Polar(0.f, 0.f).R, c.R, 2);
  EXPECT_TRUE(Near(rig.Polar(135.f, 0.3f * kR), rig.Polar(-135.f, 0.3f * kR))) << "no pointer";
  EXPECT_TRUE(Near(rig.At(29.f, 71.f), Over(COLOR_FIELD_BG, kGround, 0.25f)));
  EXPECT_FALSE(rig.IsGround(-135.f, 0.97f * kR)) << "ticks stay";

  // Enabled again: exactly the pixels of a knob that was never disabled.
  rig.knob->SetDisabled(false);
  rig.Render();
  KnobRig fresh(GetParam(), 1.0);
  fresh.Knob();
  fresh.Render();
  for (float y = 10.f; y < 90.f; y += 1.f)
    for (float x = 28.f; x < 92.f; x += 1.f)
      ASSERT_EQ(rig.At(x, y), fresh.At(x, y)) << x << ", " << y;
}

TEST_P(KnobLook, ModulationArcShowsTheSummedRangeClippedToTheTravel)
{
  const IColor shadow = Over(COLOR_ACCENT_SHADOW, kGround);
  {
    KnobRig rig(GetParam(), 0.5);
    IVTWKnobControl* knob = rig.Knob();
    knob->SetNumModSlots(8);
    knob->SetModRange(0, -0.2f, 0.1f);
    knob->SetModRange(3, -0.1f, 0.f); // lo 0.2 (-81 degrees), hi 0.6 (27 degrees)
    rig.Render();
    EXPECT_TRUE(Near(rig.Polar(-70.f, kModMid), shadow, 3));
    EXPECT_TRUE(Near(rig.Polar(20.f, kModMid), shadow, 3));
    EXPECT_TRUE(rig.IsGround(-90.f, kModMid));
    EXPECT_TRUE(rig.IsGround(35.f, kModMid));
  }
  {
    // Far past both ends: the arc ends at -135 and 135, the bottom stays open.
    KnobRig rig(GetParam(), 0.5);
    IVTWKnobControl* knob = rig.Knob();
    knob->SetNumModSlots(8);
    knob->SetModRange(7, -0.9f, 0.9f);
    knob->SetDisabled(true); // drawn while disabled too
    rig.Render();
    EXPECT_TRUE(Near(rig.Polar(-125.f, kModMid), shadow, 3));
    EXPECT_TRUE(Near(rig.Polar(125.f, kModMid), shadow, 3));
    EXPECT_TRUE(rig.IsGround(180.f, kModMid));
    EXPECT_TRUE(rig.IsGround(-150.f, kModMid));
  }
  {
    // All offsets 0: the arc shrinks to the value angle; before SetNumModSlots: no arc at all.
    KnobRig rig(GetParam(), 0.5);
    IVTWKnobControl* knob = rig.Knob();
    float from, to;
    EXPECT_FALSE(knob->GetModArc(from, to));
    knob->SetModRange(0, -0.5f, 0.5f); // no slots yet: ignored
    knob->SetNumModSlots(8);
    EXPECT_FALSE(knob->GetModArc(from, to));
    rig.Render();
    for (float a : {-10.f, 0.f, 10.f})
      EXPECT_FALSE(Near(rig.Polar(a, kModMid), shadow, 3)) << a;
  }
}

TEST_P(KnobLook, CachedBodyAndLabelFollowAScaleChange)
{
  // Drawn at scale 1, then resized to this scale: the same pixels as an editor opened at it.
  KnobRig rig(1.f, 0.3);
  rig.Knob();
  rig.Render();
  rig.g().Resize(220, 120, GetParam());
  rig.scale = GetParam();
  rig.Render();
  KnobRig fresh(GetParam(), 0.3);
  fresh.Knob();
  fresh.Render();
  for (float y = 10.f; y < 90.f; y += 0.5f)
    for (float x = 28.f; x < 92.f; x += 0.5f)
      ASSERT_EQ(rig.At(x, y), fresh.At(x, y)) << x << ", " << y;
}

TEST_P(KnobLook, StyleChangeRedrawsTheCachedBodyAndLabel)
{
  KnobRig rig(GetParam(), 0.5);
  rig.Knob();
  rig.Render();
  IVStyle style = STYLE_KNOB.WithColor(EVColor::kHL, IColor(255, 90, 0, 0))
                      .WithColor(EVColor::kX2, IColor(255, 0, 120, 0));
  style.labelText.mTextEntryBGColor = IColor(255, 0, 0, 90);
  rig.knob->SetStyle(style);
  rig.knob->SetDirty(false);
  rig.ed.window->Frame();
  EXPECT_TRUE(Near(rig.Polar(90.f, 0.2f * kR), IColor(255, 90, 0, 0)));
  EXPECT_GT(rig.Polar(0.f, 0.6f * kR).G, rig.Polar(0.f, 0.6f * kR).R + 20) << "the upper gradient's new top";
  EXPECT_TRUE(Near(rig.At(29.f, 71.f), IColor(255, 0, 0, 90)));
}

INSTANTIATE_TEST_SUITE_P(Scales, KnobLook, ::testing::Values(1.f, 2.f));

TEST(ModControl, SlotsKeepTheirOffsetsAndOutOfRangeSlotsChangeNothing)
{
  IVTWKnobControl knob(kKnob, 0.f, 20.f, 20.f, 4.f, -1, "", STYLE_KNOB, nullptr, false, false, false, false,
                       -135.f, 135.f, -135.f, EDirection::Vertical, 0, 4.0, 3.f, true);
  EXPECT_FALSE(knob.IsModEnabled());
  knob.SetNumModSlots(8);
  EXPECT_TRUE(knob.IsModEnabled());
  knob.SetModRange(2, -0.25f, 0.5f);
  knob.SetModRange(5, -0.25f, 0.125f);
  for (int slot : {8, -1, 100})
    knob.SetModRange(slot, -1.f, 1.f);
  knob.SetModRange(1, std::nanf(""), 1.f);
  EXPECT_FLOAT_EQ(knob.GetModMinSum(), -0.5f);
  EXPECT_FLOAT_EQ(knob.GetModMaxSum(), 0.625f);
  knob.SetModRange(2, 0.f, 0.f); // a slot set again replaces its offsets
  EXPECT_FLOAT_EQ(knob.GetModMinSum(), -0.25f);
  EXPECT_FLOAT_EQ(knob.GetModMaxSum(), 0.125f);
  knob.SetNumModSlots(4); // slot 5 goes; the sums stay until the next range
  EXPECT_EQ(knob.NumModSlots(), 4);
  EXPECT_FLOAT_EQ(knob.GetModMaxSum(), 0.125f);
  knob.SetModRange(0, 0.f, 0.f);
  EXPECT_FLOAT_EQ(knob.GetModMaxSum(), 0.f);
}

TEST(KnobLayout, LabelBelowTheWidgetAboveTheValueOrOnTop)
{
  IVStyle withValue = STYLE_KNOB.WithShowValue(true);
  struct Case
  {
    const IVStyle* style;
    bool labelOnTop;
    IRECT widget, label, value;
  };
  const Case cases[] = {
      {&STYLE_KNOB, false, IRECT(33, 10, 87, 64), IRECT(28, 70, 92, 90), IRECT()},
      {&withValue, false, IRECT(33, 10, 87, 64), IRECT(28, 46, 92, 66), IRECT(28, 70, 92, 90)},
      {&STYLE_KNOB, true, IRECT(33, 30, 87, 84), IRECT(28, 10, 92, 30), IRECT()},
      {&STYLE_MOD_AMOUNT, false, IRECT(33, 10, 87, 64), IRECT(), IRECT()},
  };
  for (const Case& c : cases)
  {
    IVTWKnobControl knob(kKnob, 27.f, 20.f, 20.f, 4.f, -1, "L", *c.style, nullptr, false, false, false,
                         c.labelOnTop, -135.f, 135.f, -135.f, EDirection::Vertical, 0, 4.0, 3.f, true);
    knob.OnResize();
    EXPECT_EQ(knob.GetWidgetBounds(), c.widget);
    EXPECT_EQ(knob.GetLabelBounds(), c.label);
    EXPECT_EQ(knob.GetValueBounds(), c.value);
  }
}

TEST(KnobGestures, DragWheelAndDoubleClickReachThePluginAsGestures)
{
  KnobRig rig(1.f, 0.5);
  int hovered = -1;
  IVTWKnobControl* knob =
      rig.Attach(StandardKnob(kKnob, rig.param, false, 0, STYLE_KNOB, [&](int p) { hovered = p; }));
  IGraphics& g = rig.g();
  g.EnableMouseOver(true);
  g.OnMouseOver(kCx, kCy, {});
  EXPECT_EQ(hovered, rig.param);

  // 10 pixels up over a knob 80 high at gearing 4: 10 / 80 / 4; with Shift ten times finer.
  g.OnMouseDown(kCx, kCy, IMouseMod(true));
  g.OnMouseDrag(kCx, kCy - 10.f, IMouseMod(true));
  g.OnMouseDrag(kCx, kCy - 20.f, IMouseMod(true, false, true));
  g.OnMouseUp(kCx, kCy - 20.f, IMouseMod(true));
  EXPECT_EQ(rig.Calls(),
            (std::vector<std::string>{"begin 0", "value 0 0.53125", "value 0 0.534375", "end 0"}));
  rig.Calls().clear();

  g.OnMouseWheel(kCx, kCy, {}, 1.f);
  g.OnMouseWheel(kCx, kCy, IMouseMod(false, false, false, true), -1.f);
  EXPECT_EQ(rig.Calls(), (std::vector<std::string>{"begin 0", "value 0 0.544375", "end 0", "begin 0",
                                                   "value 0 0.543375", "end 0"}));
  rig.Calls().clear();

  g.OnMouseDblClick(kCx, kCy, IMouseMod(true));
  g.OnMouseUp(kCx, kCy, IMouseMod(true));
  EXPECT_EQ(rig.Calls(), (std::vector<std::string>{"begin 0", "value 0 0.25", "end 0"}));
  rig.Calls().clear();

  // A right click belongs to the parameter's context menu, which is empty: nothing happens.
  g.OnMouseDown(kCx, kCy, IMouseMod(false, true));
  g.OnMouseUp(kCx, kCy, IMouseMod(false, true));
  EXPECT_TRUE(rig.Calls().empty());
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.25);
}

TEST(KnobGestures, SteppedKnobJumpsFromStepToStepWhileDragging)
{
  KnobRig rig(1.f, 0.0, 10.0, 1.0);
  rig.Knob(false, IVTWKnobControl::kDisplayStepped);
  IGraphics& g = rig.g();
  g.OnMouseDown(kCx, kCy, IMouseMod(true));
  for (int i = 1; i <= 8; ++i)
    g.OnMouseDrag(kCx, kCy - 4.f * i, IMouseMod(true)); // 32 pixels: 0.1 of the travel
  g.OnMouseUp(kCx, kCy - 32.f, IMouseMod(true));
  // 8 pixels are 0.025: every fourth drag crosses a step of 0.1 halfway.
  EXPECT_EQ(rig.Calls(), (std::vector<std::string>{"begin 0", "value 0 0.1", "end 0"}));
}

TEST(KnobHost, ValuesFromThePluginMoveTheKnobWithoutAnEcho)
{
  KnobRig rig(1.f, 0.0);
  IVTWKnobControl* knob = rig.Knob();
  rig.ed.window->Frame();
  EXPECT_FALSE(rig.ed.window->Frame()) << "nothing left to draw";
  knob->SetValueFromDelegate(1.0);
  EXPECT_TRUE(rig.ed.window->Frame());
  EXPECT_TRUE(Near(rig.Polar(90.f, kArcMid), COLOR_ACCENT));
  knob->SetModRange(0, 0.f, 0.f);
  EXPECT_TRUE(rig.Calls().empty());
}

} // namespace
