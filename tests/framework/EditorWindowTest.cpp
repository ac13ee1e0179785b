// The editor in a real X server, in-process: the host's gui calls open the layout in a child of the
// test's window, an XTest drag on a knob reaches the host as one gesture through params flush, and
// the window shows the layout.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/IPlugCLAP.h"
#include "framework/PlugDescriptor.h"
#include "tests/framework/HostGestures.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"
#include "tests/toolkit/TestLayout.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/framework/PluginWindowFixture.h"

using namespace iplug;
using namespace xvfb_test;
using framework_test::Gesture;
using framework_test::GesturesIn;
using framework_test::XTest;

namespace
{

constexpr double kScale = 2.0;

Config LayoutConfig()
{
  Config config = framework_test::WindowPlugConfig(4, toolkit_test::kLayoutWidth, toolkit_test::kLayoutHeight);
  config.plugMinWidth = 150;
  config.plugMaxWidth = 900;
  config.plugMinHeight = 100;
  config.plugMaxHeight = 600;
  return config;
}

// The test layout as a product's editor: the context comes without a window, so the delegate gives
// it the X11 child window.
class LayoutPlug final : public IPlugCLAP
{
public:
  explicit LayoutPlug(const clap_host* host)
      : IPlugCLAP(LayoutConfig(), InstanceInfo{&PluginDescriptor(), host})
  {
    GetParam(0)->InitDouble("Cutoff", 50.0, 0.0, 100.0, 0.01);
    GetParam(1)->InitDouble("Res", 0.25, 0.0, 1.0, 0.01);
    GetParam(2)->InitEnum("Wave", 1, {"Sine", "Saw"});
    GetParam(3)->InitEnum("Filter", 0, {"LP", "HP", "BP"});
    SetMakeGraphicsFunction(
        [this]
        { return new igraphics::IGraphics(*this, toolkit_test::kLayoutWidth, toolkit_test::kLayoutHeight); });
    SetLayoutFunction(
        [](igraphics::IGraphics* g)
        {
          toolkit_test::LoadSystemTestFont(*g);
          toolkit_test::AttachTestLayout(*g, {});
        });
  }
  void ProcessBlock(double**, double**, int) override {}
};

class EditorWindow : public framework_test::PluginWindowFixture
{
protected:
  IPlugCLAP* MakePlug(const clap_host* host) override { return new LayoutPlug(host); }
};

TEST_F(EditorWindow, KnobDragReachesTheHostAsOneGestureAndTheWindowShowsTheLayout)
{
  const XTest xtest;
  ASSERT_TRUE(xtest.Usable()) << "libXtst.so.6 is missing";

  ASSERT_TRUE(mGui->create(mPlugin, CLAP_WINDOW_API_X11, false));
  ASSERT_TRUE(mGui->set_scale(mPlugin, kScale));
  ASSERT_TRUE(SetParent());
  ASSERT_TRUE(mGui->show(mPlugin));
  ASSERT_TRUE(mGui->hide(mPlugin));
  ASSERT_TRUE(mGui->show(mPlugin));
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(mGui->get_size(mPlugin, &w, &h));
  EXPECT_EQ(w, static_cast<uint32_t>(toolkit_test::kLayoutWidth * kScale));
  EXPECT_EQ(h, static_cast<uint32_t>(toolkit_test::kLayoutHeight * kScale));
  uint32_t aw = 10000, ah = 1;
  EXPECT_TRUE(mGui->adjust_size(mPlugin, &aw, &ah));
  EXPECT_EQ(aw, static_cast<uint32_t>(900 * kScale));
  EXPECT_EQ(ah, static_cast<uint32_t>(100 * kScale));
  Pump(10);

  const std::vector<Window> children = ChildrenOf(mDisplay, mParent);
  ASSERT_EQ(children.size(), 1u);
  const Window child = children[0];

  // The capture shows the layout: the knob's value arc on the grey ground.
  const std::string png = testing::TempDir() + "editor-window.png";
  ASSERT_TRUE(CaptureToPng(mDisplay, child, static_cast<int>(w), static_cast<int>(h), png));
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  std::filesystem::remove(png);
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  float arcX, arcY;
  toolkit_test::KnobArcPoint(toolkit_test::kKnobARect, -90.f, arcX, arcY);
  const uint32_t ground = PngPixel(image, static_cast<int>(120 * kScale), static_cast<int>(140 * kScale));
  EXPECT_EQ(ground, 0x808080u);
  const uint32_t arc = PngPixel(image, static_cast<int>(arcX * kScale), static_cast<int>(arcY * kScale));
  EXPECT_EQ(arc, 0xFF0000u);
  EXPECT_NE(arc, ground);
  cairo_surface_destroy(image);

  // A drag up the first knob, the host's loop running between the events.
  const int flushRequests = mHost.ParamFlushRequests();
  const float x = toolkit_test::kKnobARect.MW(), y = toolkit_test::kKnobARect.MH();
  int rx = 0, ry = 0;
  ToRoot(child, x, y, rx, ry);
  xtest.motion(mDisplay, -1, rx, ry, CurrentTime);
  Pump(2);
  xtest.button(mDisplay, 1, True, CurrentTime);
  Pump(2);
  for (int i = 1; i <= 4; ++i)
  {
    ToRoot(child, x, y - 5.f * i, rx, ry);
    xtest.motion(mDisplay, -1, rx, ry, CurrentTime);
    Pump(2);
  }
  xtest.button(mDisplay, 1, False, CurrentTime);
  Pump(3);
  EXPECT_GT(mHost.ParamFlushRequests(), flushRequests) << "the plug-in asks for a flush while not processing";

  testhost::InputEvents in;
  testhost::OutputEvents out;
  mParams->flush(mPlugin, in.List(), out.List());
  const std::vector<Gesture> gestures = GesturesIn(out);
  ASSERT_GE(gestures.size(), 3u);
  EXPECT_EQ(gestures.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(gestures.back().type, CLAP_EVENT_PARAM_GESTURE_END);
  double last = 0.5;
  for (const Gesture& g : gestures)
  {
    EXPECT_EQ(g.param, 0u);
    if (&g == &gestures.front() || &g == &gestures.back()) continue;
    EXPECT_EQ(g.type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_GT(g.value, last); // upwards: each value above the one before
    last = g.value;
  }
  EXPECT_DOUBLE_EQ(mPlug->GetParam(0)->GetNormalized(), last);

  mGui->destroy(mPlugin);
  XSync(mDisplay, False);
  EXPECT_TRUE(ChildrenOf(mDisplay, mParent).empty());
  EXPECT_TRUE(mHost.Fds().empty());
}

TEST_F(EditorWindow, TwentyOpenCloseCyclesLeaveNothingBehind)
{
  for (int i = 0; i < 20; ++i)
  {
    ASSERT_TRUE(mGui->create(mPlugin, CLAP_WINDOW_API_X11, false)) << i;
    ASSERT_TRUE(SetParent()) << i;
    ASSERT_TRUE(mGui->show(mPlugin)) << i;
    Pump(1);
    ASSERT_EQ(ChildrenOf(mDisplay, mParent).size(), 1u) << i;
    mGui->destroy(mPlugin);
    XSync(mDisplay, False);
    ASSERT_TRUE(ChildrenOf(mDisplay, mParent).empty()) << i;
    ASSERT_TRUE(mHost.Fds().empty()) << i;
  }
  EXPECT_FALSE(mPlug->HasEditor());
  EXPECT_EQ(mHost.TimerRegistrations() - mHost.TimerUnregistrations(),
            static_cast<int>(mHost.Timers().size()));
}

} // namespace
