// A small editor of stock controls, headless: what it paints at two scales, and what presses, drags
// and menus send to the plug-in.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>

#include "TestLayout.h"
#include "TestSupport.h"
#include "toolkit/IPopupMenu.h"
#include "toolkit/PopupMenuOverlay.h"

using namespace toolkit_test;

namespace
{

using Calls = std::vector<std::string>;

// A caption that notes its selection hook, and the parameter value it saw there, in the call list.
class NotingCaption : public ICaptionControl
{
public:
  NotingCaption(const IRECT& r, int param, Calls& calls) : ICaptionControl(r, param), mCalls(calls) {}
  void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override
  {
    mCalls.push_back(menu ? std::string("hook ") + menu->GetChosenItem()->GetText() : "hook none");
    ICaptionControl::OnPopupMenuSelection(menu, valIdx);
  }

private:
  Calls& mCalls;
};

class LayoutEditor
{
public:
  explicit LayoutEditor(float scale) : ed(kLayoutWidth, kLayoutHeight, scale)
  {
    auto& d = ed.delegate;
    p.knobA = d.AddParam(std::make_unique<FakeParam>("Cutoff", 0, 100, 50));
    p.knobB = d.AddParam(std::make_unique<FakeParam>("Res", 0, 1, 0.25));
    p.wave = d.AddParam(std::make_unique<FakeParam>(
        "Wave", 0, 1, 1, 1, std::vector<std::string>{"Sine", "Saw"}, IParamInfo::kKindEnum));
    p.filter = d.AddParam(std::make_unique<FakeParam>(
        "Filter", 0, 2, 0, 1, std::vector<std::string>{"LP", "HP", "BP"}, IParamInfo::kKindEnum));
    hasFont = LoadSystemTestFont(ed.g());
    AttachTestLayout(ed.g(), p);
    // As the plug-in does when the editor opens: every control takes its parameter's value.
    ed.g().ForAllControls(
        [](IControl& c)
        {
          if (const IParamInfo* param = c.GetParam())
            c.SetValueFromDelegate(param->ToNormalized(param->Value()));
        });
    ed.delegate.mCalls.clear();
  }

  IControl& ControlAt(const IRECT& r) { return *ed.g().GetMouseControl(r.MW(), r.MH()); }
  void Click(float x, float y)
  {
    ed.g().OnMouseDown(x, y, IMouseMod(true));
    ed.g().OnMouseUp(x, y, IMouseMod(true));
  }
  // Only the gesture and value lines, and the hooks noted.
  Calls Sent() const
  {
    Calls out;
    for (const std::string& c : ed.delegate.mCalls)
      if (c.rfind("begin", 0) == 0 || c.rfind("end", 0) == 0 || c.rfind("value", 0) == 0 ||
          c.rfind("hook", 0) == 0)
        out.push_back(c);
    return out;
  }

  HeadlessEditor ed;
  TestLayoutParams p;
  bool hasFont = false;
};

// A PNG's colour at a pixel, for opaque pixels (the file is premultiplied like the surface).
IColor PngColor(cairo_surface_t* png, int x, int y)
{
  const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
  const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
  return IColor(static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

// Pixels of the device rectangle (editor rectangle times scale) that differ from the colour.
int PixelsDifferingFrom(cairo_surface_t* png, const IRECT& r, float scale, const IColor& colour)
{
  int n = 0;
  for (int y = static_cast<int>(r.T * scale); y < static_cast<int>(r.B * scale); ++y)
    for (int x = static_cast<int>(r.L * scale); x < static_cast<int>(r.R * scale); ++x)
      n += PngColor(png, x, y) != colour;
  return n;
}

class EditorLayoutRender : public ::testing::TestWithParam<float>
{
};

TEST_P(EditorLayoutRender, PngHoldsEachControlsColoursAtScaledPoints)
{
  const float s = GetParam();
  LayoutEditor le(s);
  if (!le.hasFont) GTEST_SKIP() << "DejaVu Sans is not installed";
  le.ed.window->RenderAll();
  const std::string path = testing::TempDir() + "layout_" + std::to_string(static_cast<int>(s)) + ".png";
  ASSERT_TRUE(le.ed.window->WritePNG(path));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  std::remove(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), static_cast<int>(kLayoutWidth * s));
  EXPECT_EQ(cairo_image_surface_get_height(png), static_cast<int>(kLayoutHeight * s));

  struct Point
  {
    const char* what;
    float x, y;
    IColor colour;
  };
  float ax, ay, bx, by, cx, cy, dx, dy;
  KnobArcPoint(kKnobARect, -90.f, ax, ay);  // value 0.5 reaches 0 degrees from -135
  KnobArcPoint(kKnobARect, 90.f, bx, by);   // track only
  KnobArcPoint(kKnobBRect, -100.f, cx, cy); // value 0.25 reaches -67.5 degrees
  KnobArcPoint(kKnobBRect, 0.f, dx, dy);
  const Point points[] = {
      {"knob A value arc", ax, ay, COLOR_RED},
      {"knob A track", bx, by, COLOR_BLACK},
      {"knob B value arc", cx, cy, COLOR_RED},
      {"knob B track", dx, dy, COLOR_BLACK},
      {"switch image left half", kSwitchRect.L + 5, kSwitchRect.MH(), COLOR_GREEN},
      {"switch image right half", kSwitchRect.R - 5, kSwitchRect.MH(), COLOR_BLUE},
      {"caption ground", kCaptionRect.R - 30, kCaptionRect.T + 2, COLOR_WHITE},
      {"editor ground", 120, 140, kLayoutGround},
  };
  for (const Point& pt : points)
  {
    const int x = static_cast<int>(pt.x * s);
    const int y = static_cast<int>(pt.y * s);
    EXPECT_EQ(PngColor(png, x, y), pt.colour) << pt.what << " at device " << x << "," << y;
    EXPECT_EQ(le.ed.window->GetPixel(x, y), pt.colour) << pt.what;
  }
  // Texts leave marks in their rectangles.
  EXPECT_GT(PixelsDifferingFrom(png, kTextRect, s, kLayoutGround), 20 * s * s);
  EXPECT_GT(PixelsDifferingFrom(png, kCaptionRect, s, COLOR_WHITE), 10 * s * s);
  cairo_surface_destroy(png);
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorLayoutRender, ::testing::Values(1.f, 2.f));

TEST(EditorLayout, EachPressIsOneGestureAndMovesItsParameter)
{
  LayoutEditor le(1.f);
  auto& g = le.ed.g();
  const float x = kKnobARect.MW(), y = kKnobARect.MH();
  g.OnMouseDown(x, y, IMouseMod(true));
  for (int i = 1; i <= 4; ++i)
    g.OnMouseDrag(x, y - 5.f * i, IMouseMod(true));
  g.OnMouseUp(x, y - 20.f, IMouseMod(true));
  const Calls knob = le.Sent();
  ASSERT_EQ(knob.size(), 6u);
  EXPECT_EQ(knob.front(), "begin 0");
  EXPECT_EQ(knob.back(), "end 0");
  for (size_t i = 1; i + 1 < knob.size(); ++i)
    EXPECT_EQ(knob[i].rfind("value 0 ", 0), 0u) << knob[i];
  // 20 pixels up over a 100 pixel knob at gearing 4.
  EXPECT_NEAR(le.ed.delegate.mParams[0]->mValue, 55.0, 1e-6);

  le.ed.delegate.mCalls.clear();
  le.Click(kSwitchRect.MW(), kSwitchRect.MH()); // state 1 wraps to 0
  EXPECT_EQ(le.Sent(), (Calls{"begin 2", "value 2 0", "end 2"}));
  EXPECT_EQ(le.ed.delegate.mParams[2]->mValue, 0.0);
  EXPECT_TRUE(le.ed.window->Frame());
  EXPECT_EQ(le.ed.window->GetPixel(static_cast<int>(kSwitchRect.L) + 5, static_cast<int>(kSwitchRect.MH())),
            COLOR_YELLOW);

  // A second press on the other knob is a gesture of its own.
  le.ed.delegate.mCalls.clear();
  g.OnMouseDown(kKnobBRect.MW(), kKnobBRect.MH(), IMouseMod(true));
  g.OnMouseDrag(kKnobBRect.MW(), kKnobBRect.MH() + 10.f, IMouseMod(true));
  g.OnMouseUp(kKnobBRect.MW(), kKnobBRect.MH() + 10.f, IMouseMod(true));
  EXPECT_EQ(le.Sent(), (Calls{"begin 1", "value 1 0.225", "end 1"}));
}

TEST(EditorLayout, CaptionMenuItemChosenByItsTextThenTheHookThenTheValue)
{
  LayoutEditor le(1.f);
  auto& g = le.ed.g();
  // The layout's caption replaced by one that notes its hook.
  IControl& plain = le.ControlAt(kCaptionRect);
  plain.Hide(true);
  g.AttachControl(new NotingCaption(kCaptionRect, le.p.filter, le.ed.delegate.mCalls));

  le.Click(kCaptionRect.MW(), kCaptionRect.MH());
  ASSERT_TRUE(g.IsPopupMenuOpen());
  le.ed.window->Frame(); // the menu is painted over the editor

  // The value menu lists the parameter's texts; the overlay says where each one is drawn.
  const IParamInfo& filter = *le.ed.delegate.GetParamInfo(le.p.filter);
  IPopupMenu items;
  int bpIdx = -1;
  for (int i = 0; i < filter.NDisplayTexts(); ++i)
  {
    items.AddItem(filter.GetDisplayTextAtIdx(i), i);
    if (std::string(filter.GetDisplayTextAtIdx(i)) == "BP") bpIdx = i;
  }
  ASSERT_GE(bpIdx, 0);
  const IRECT bp = PopupMenuOverlay(g, items, kCaptionRect).GetItemRect(0, bpIdx);
  ASSERT_TRUE(g.GetBounds().Contains(bp.MW(), bp.MH()));
  le.Click(bp.MW(), bp.MH());

  EXPECT_FALSE(g.IsPopupMenuOpen());
  // The gesture's begin travels with its value, after the hook.
  EXPECT_EQ(le.Sent(), (Calls{"hook BP", "begin 3", "value 3 1", "end 3"}));
  EXPECT_EQ(le.ed.delegate.mParams[3]->mValue, 2.0);

  // Escape dismisses: the hook hears it, and the host hears nothing.
  le.ed.delegate.mCalls.clear();
  le.Click(kCaptionRect.MW(), kCaptionRect.MH());
  ASSERT_TRUE(g.IsPopupMenuOpen());
  EXPECT_TRUE(g.OnKeyDown(0, 0, {"", IKeyPress::kEscape}));
  EXPECT_FALSE(g.IsPopupMenuOpen());
  EXPECT_EQ(le.Sent(), (Calls{"hook none"}));
  EXPECT_EQ(le.ed.delegate.mParams[3]->mValue, 2.0);
}

TEST(EditorLayout, HiddenControlsGetNoEvents)
{
  LayoutEditor le(1.f);
  auto& g = le.ed.g();
  g.HideControl(le.p.knobA, true);
  g.HideControl(le.p.filter, true);
  const float x = kKnobARect.MW(), y = kKnobARect.MH();
  g.OnMouseDown(x, y, IMouseMod(true));
  g.OnMouseDrag(x, y - 10.f, IMouseMod(true));
  g.OnMouseUp(x, y - 10.f, IMouseMod(true));
  g.OnMouseDblClick(x, y, IMouseMod(true));
  g.OnMouseUp(x, y, IMouseMod(true));
  g.OnMouseWheel(x, y, IMouseMod(), 1.f);
  le.Click(kCaptionRect.MW(), kCaptionRect.MH());
  EXPECT_FALSE(g.IsPopupMenuOpen());
  EXPECT_TRUE(le.Sent().empty());
  EXPECT_EQ(le.ed.delegate.mParams[0]->mValue, 50.0);

  // The ground shows where the hidden knob was; the shown one still works.
  le.ed.window->Frame();
  float ax, ay;
  KnobArcPoint(kKnobARect, -90.f, ax, ay);
  EXPECT_EQ(le.ed.window->GetPixel(static_cast<int>(ax), static_cast<int>(ay)), kLayoutGround);
  g.OnMouseWheel(kKnobBRect.MW(), kKnobBRect.MH(), IMouseMod(), 1.f);
  const Calls sent = le.Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "begin 1");
  EXPECT_EQ(sent.back(), "end 1");
}

} // namespace
