// The knob and a digit field in a real X server, inside a plug-in: XTest drags (with and without
// Shift), the wheel, a double click and a click step reach the host through params flush as begin,
// values, end; a value the host sets moves the knob and comes back to the host as nothing.
#include <gtest/gtest.h>

#include "controls/IFloatValueMouseDragControl.h"
#include "controls/IVTWKnobControl.h"
#include "editor/ControlStyles.h"
#include "editor/EditorResources.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "framework/IPlugCLAP.h"
#include "framework/PlugDescriptor.h"
#include "tests/framework/HostGestures.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/framework/PluginWindowFixture.h"

#include <X11/keysym.h>

using namespace iplug;
using namespace xvfb_test;
using framework_test::Describe;
using framework_test::Gesture;
using framework_test::GesturesIn;

namespace
{

constexpr double kScale = 2.0;
constexpr int kWidth = 220;
constexpr int kHeight = 130;
constexpr int kKnobTag = 1;
constexpr int kFieldTag = 2;
const igraphics::IRECT kKnob(20, 20, 84, 100);   // widget centre (52, 47)
const igraphics::IRECT kField(120, 30, 187, 69); // value text from x = 122, cells 9 wide

Config WindowConfig()
{
  Config config = framework_test::WindowPlugConfig(2, kWidth, kHeight);
  config.plugMinWidth = 100;
  config.plugMaxWidth = 900;
  config.plugMinHeight = 60;
  config.plugMaxHeight = 600;
  return config;
}

class KnobPlug final : public IPlugCLAP
{
public:
  explicit KnobPlug(const clap_host* host)
      : IPlugCLAP(WindowConfig(), InstanceInfo{&PluginDescriptor(), host})
  {
    GetParam(0)->InitDouble("Level", 0.25, 0.0, 1.0, 0.0);
    GetParam(1)->InitDouble("Ratio", 1.0, 0.0, 32.0, 0.0001);
    SetMakeGraphicsFunction([this] { return new igraphics::IGraphics(*this, kWidth, kHeight); });
    SetLayoutFunction(
        [](igraphics::IGraphics* g)
        {
          using namespace igraphics;
          EditorResources::Register();
          for (const EditorFont& font : EDITOR_FONTS)
            g->LoadFont(font.id, font.file);
          g->AttachPanelBackground(COLOR_FRAME_BODY);
          g->AttachControl(new IVTWKnobControl(kKnob, 27.f, 20.f, 20.f, 4.f, 0, "LEVEL", STYLE_KNOB, nullptr,
                                               false, false, false, false, -135.f, 135.f, -135.f,
                                               EDirection::Vertical, 0, 4.0, 3.f, true),
                           kKnobTag);
          g->AttachControl(new IFloatValueMouseDragControl(kField, 20.f, "RATIO", 1, 2.f, true, true, 9.f,
                                                           STYLE_OP_VALUE_FIELD_A, nullptr,
                                                           EDirection::Vertical, 100.0, 2, 4),
                           kFieldTag);
        });
  }
  void ProcessBlock(double**, double**, int) override {}
};

class KnobWindow : public framework_test::PluginWindowFixture
{
protected:
  IPlugCLAP* MakePlug(const clap_host* host) override { return mKnobPlug = new KnobPlug(host); }

  void SetUp() override
  {
    mScale = kScale;
    mPumpSleepMs = 10;
    PluginWindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(mXTest.Usable()) << "libXtst.so.6 is missing";
    ASSERT_NO_FATAL_FAILURE(OpenEditor(8));
  }

  void TearDown() override
  {
    if (mPlugin && mGui) mGui->destroy(mPlugin);
    PluginWindowFixture::TearDown();
  }

  // Moves the pointer to an editor point (logical pixels).
  void MoveTo(float x, float y)
  {
    int rx = 0, ry = 0;
    ToRoot(mChild, x, y, rx, ry);
    mXTest.motion(mDisplay, -1, rx, ry, CurrentTime);
    Pump(2);
  }
  void Button(unsigned button, bool press)
  {
    mXTest.button(mDisplay, button, press ? True : False, CurrentTime);
    Pump(2);
  }
  void Shift(bool press)
  {
    mXTest.key(mDisplay, XKeysymToKeycode(mDisplay, XK_Shift_L), press ? True : False, CurrentTime);
    Pump(1);
  }
  void Drag(float x, float y, float dy, int moves)
  {
    MoveTo(x, y);
    Button(1, true);
    for (int i = 1; i <= moves; ++i)
      MoveTo(x, y + dy * i / moves);
    Button(1, false);
  }

  igraphics::IControl& Control(int tag) { return *mKnobPlug->GetUI()->GetControlWithTag(tag); }

  framework_test::XTest mXTest;
  KnobPlug* mKnobPlug = nullptr;
};

TEST_F(KnobWindow, DragsWheelAndDoubleClickReachTheHostAsGestures)
{
  const float x = kKnob.MW(), y = 47.f;
  // 10 pixels up over a knob 80 high at gearing 4, in four moves: one gesture of rising values.
  Drag(x, y, -10.f, 4);
  std::vector<Gesture> g = Flush();
  ASSERT_GE(g.size(), 3u) << Describe(g);
  EXPECT_EQ(g.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(g.back().type, CLAP_EVENT_PARAM_GESTURE_END);
  for (size_t i = 1; i + 1 < g.size(); ++i)
  {
    EXPECT_EQ(g[i].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(g[i].param, 0u);
    if (i > 1)
    {
      EXPECT_GT(g[i].value, g[i - 1].value);
    }
  }
  EXPECT_DOUBLE_EQ(g[g.size() - 2].value, 0.25 + 10.0 / 80.0 / 4.0);

  // With Shift held, ten times finer (pressed away from the last press: no double click).
  Shift(true);
  Drag(x, y + 6.f, -10.f, 2);
  Shift(false);
  g = Flush();
  ASSERT_GE(g.size(), 3u) << Describe(g);
  EXPECT_NEAR(g[g.size() - 2].value, 0.28125 + 10.0 / 80.0 / 40.0, 1e-12);

  // One wheel notch up: 0.01.
  MoveTo(x, y);
  Button(4, true);
  Button(4, false);
  g = Flush();
  ASSERT_EQ(g.size(), 3u) << Describe(g);
  EXPECT_NEAR(g[1].value, 0.284375 + 0.01, 1e-12);

  // A double click: the first press is a gesture without a value, the second returns to the default.
  Button(1, true);
  Button(1, false);
  Button(1, true);
  Button(1, false);
  g = Flush();
  EXPECT_EQ(Describe(g), "0:b 0:e 0:b 0:" + std::to_string(0.25) + " 0:e");
  EXPECT_DOUBLE_EQ(mPlug->GetParam(0)->GetNormalized(), 0.25);
}

// A drag held on from the second press of a double click starts at the default it returned to, not
// where the last drag ended.
TEST_F(KnobWindow, ADragAfterADoubleClickStartsFromTheDefault)
{
  const float x = kKnob.MW(), y = 47.f;
  Drag(x, y, -40.f, 4);
  Flush();
  ASSERT_DOUBLE_EQ(mPlug->GetParam(0)->GetNormalized(), 0.25 + 40.0 / 320.0);
  MoveTo(x, y + 20.f);
  Button(1, true);
  Button(1, false);
  Button(1, true);
  MoveTo(x, y + 10.f);
  Button(1, false);
  Flush();
  EXPECT_DOUBLE_EQ(mPlug->GetParam(0)->GetNormalized(), 0.25 + 10.0 / 320.0);
}

TEST_F(KnobWindow, DigitFieldClickStepsOnceAndDragStepsEveryTenPixels)
{
  // The units cell (x 131 .. 140), upper half of the box (30 .. 50): one step up from 1 to 2.
  const float x = 135.f, y = 35.f;
  MoveTo(x, y);
  Button(1, true);
  Button(1, false);
  std::vector<Gesture> g = Flush();
  EXPECT_EQ(Describe(g), "1:b 1:" + std::to_string(2.0 / 32.0) + " 1:e");
  EXPECT_DOUBLE_EQ(mPlug->GetParam(1)->Value(), 2.0);

  // A press in the upper half steps to 3, then 25 pixels up make two more steps (the last 5 kept).
  Drag(x, y, -25.f, 5);
  g = Flush();
  EXPECT_EQ(Describe(g), "1:b 1:" + std::to_string(3.0 / 32.0) + " 1:" + std::to_string(4.0 / 32.0) +
                             " 1:" + std::to_string(5.0 / 32.0) + " 1:e");
  EXPECT_DOUBLE_EQ(mPlug->GetParam(1)->Value(), 5.0);
}

TEST_F(KnobWindow, HostValuesMoveTheControlsWithoutAnEcho)
{
  testhost::InputEvents in;
  in.ParamValue(0, 0, 0.8).ParamValue(0, 1, 12.5 / 32.0);
  EXPECT_TRUE(Flush(in).empty());
  Pump(4);
  EXPECT_DOUBLE_EQ(Control(kKnobTag).GetValue(), 0.8);
  EXPECT_EQ(static_cast<igraphics::IFloatValueMouseDragControl&>(Control(kFieldTag)).GetDigitText(),
            "12.5000");
  EXPECT_TRUE(Flush().empty()) << "nothing goes back to the host";

  // The window shows the knob's new value: its arc reaches past 12 o'clock, to 81 degrees.
  const std::string png = testing::TempDir() + "knob-window.png";
  ASSERT_TRUE(CaptureToPng(mDisplay, mChild, static_cast<int>(kWidth * kScale),
                           static_cast<int>(kHeight * kScale), png));
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  std::remove(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const float r = 0.72f * 27.f + 3.f;
  auto at = [&](float angle)
  {
    const double a = angle * M_PI / 180.0;
    return PngPixel(image, static_cast<int>((52.f + r * std::sin(a)) * kScale),
                    static_cast<int>((47.f - r * std::cos(a)) * kScale));
  };
  const uint32_t accent = (138u << 16) | (217u << 8) | 255u;
  EXPECT_EQ(at(60.f), accent);
  EXPECT_EQ(at(100.f), (50u << 16) | (50u << 8) | 50u);
  cairo_surface_destroy(image);
}

} // namespace
