// What a host may ask about the editor's size, at every scale it may set. The editor's window is an X
// window: no side above 32767 pixels and none below 1, so every size get_size reports is one that
// set_parent can open.
#include "tests/e2e/KorvaFixture.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "storage/DataFolders.h"

// Last: Xlib's macros must not meet the headers above.
#include "tests/e2e/KorvaWindowFixture.h"

namespace
{

constexpr uint32_t kMaxWindowSide = 32767;

struct ScaleCase
{
  const char* name;
  double scale;
  bool accepted;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
  *os << c.name;
}

class GuiScale : public e2e::KorvaTest, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(GuiScale, AcceptedScalesGiveSizesAWindowCanHaveAndTheAnswersAgree)
{
  const ScaleCase& c = GetParam();
  const clap_plugin* plugin = mInstance->Plugin();
  const clap_plugin_gui* gui = mInstance->Extensions().gui;
  ASSERT_NE(gui, nullptr);
  ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));

  EXPECT_EQ(gui->set_scale(plugin, c.scale), c.accepted);
  const double scale = c.accepted ? c.scale : 1.0;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(gui->get_size(plugin, &w, &h));
  EXPECT_EQ(w, static_cast<uint32_t>(std::lround(1011 * scale)));
  EXPECT_EQ(h, static_cast<uint32_t>(std::lround(718 * scale)));
  EXPECT_GE(w, 1u);
  EXPECT_GE(h, 1u);
  EXPECT_LE(w, kMaxWindowSide);
  EXPECT_LE(h, kMaxWindowSide);

  // The size it reports is one it keeps when asked to adjust it.
  uint32_t aw = w, ah = h;
  ASSERT_TRUE(gui->adjust_size(plugin, &aw, &ah));
  EXPECT_EQ(aw, w);
  EXPECT_EQ(ah, h);
  // Whatever the host proposes, the answer still makes a window.
  aw = ah = std::numeric_limits<uint32_t>::max();
  ASSERT_TRUE(gui->adjust_size(plugin, &aw, &ah));
  EXPECT_LE(aw, kMaxWindowSide);
  EXPECT_LE(ah, kMaxWindowSide);
  EXPECT_FALSE(gui->set_size(plugin, kMaxWindowSide + 1, h)) << "a size no window can have";

  // The resize hints agree with can_resize.
  const bool canResize = gui->can_resize(plugin);
  clap_gui_resize_hints hints{};
  hints.can_resize_horizontally = hints.can_resize_vertically = !canResize;
  ASSERT_TRUE(gui->get_resize_hints(plugin, &hints)) << "hosts log a failure on every editor opening";
  EXPECT_EQ(hints.can_resize_horizontally, canResize);
  EXPECT_EQ(hints.can_resize_vertically, canResize);
  gui->destroy(plugin);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, GuiScale,
    ::testing::Values(ScaleCase{"Half", 0.5, true}, ScaleCase{"One", 1.0, true},
                      ScaleCase{"OneAndAQuarter", 1.25, true}, ScaleCase{"Two", 2.0, true},
                      ScaleCase{"Sixteen", 16.0, true}, ScaleCase{"Seventeen", 17.0, false},
                      ScaleCase{"Huge", 1e30, false}, ScaleCase{"Tiny", 1e-30, false},
                      ScaleCase{"BeyondSinglePrecision", 1e300, false},
                      ScaleCase{"Infinite", std::numeric_limits<double>::infinity(), false},
                      ScaleCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), false},
                      ScaleCase{"Zero", 0.0, false}, ScaleCase{"Negative", -2.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// In a real X server: at scales that do not divide the editor's size evenly, set_parent opens a window of
// exactly the size get_size reported.
using GuiWindowSize = e2e::KorvaTest;

TEST_F(GuiWindowSize, IsTheReportedSizeAtFractionalScales)
{
  xvfb_test::XvfbServer server;
  if (!xvfb_test::StartForTest(server))
  {
    if (HasFailure()) return;
    GTEST_SKIP() << "Xvfb is not installed";
  }
  xvfb_test::ScopedDisplayVariable display(server.Name());
  Display* d = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(d, nullptr);
  const Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 3200, 2400, 0, 0, 0xFFFFFF);
  XMapWindow(d, parent);
  XSync(d, False);

  const clap_plugin* plugin = mInstance->Plugin();
  const clap_plugin_gui* gui = mInstance->Extensions().gui;
  for (double scale : {0.5, 1.25, 1.5, 2.75})
  {
    ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->set_scale(plugin, scale)) << scale;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui->get_size(plugin, &w, &h));
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    ASSERT_TRUE(gui->set_parent(plugin, &window)) << scale;
    XSync(d, False);
    const std::vector<Window> children = xvfb_test::ChildrenOf(d, parent);
    ASSERT_EQ(children.size(), 1u) << scale;
    XWindowAttributes attrs{};
    ASSERT_TRUE(XGetWindowAttributes(d, children[0], &attrs));
    EXPECT_EQ(attrs.width, static_cast<int>(w)) << scale;
    EXPECT_EQ(attrs.height, static_cast<int>(h)) << scale;
    gui->destroy(plugin);
  }
  XDestroyWindow(d, parent);
  XCloseDisplay(d);
}

struct PhysicalSize
{
  uint32_t width, height;
};

// The editor in a real window, sized and scaled by the host.
class GuiHostSizes : public e2e::KorvaWindowFixture
{
protected:
  void SetUp() override
  {
    KORVA_REQUIRE_MODULE();
    KORVA_REQUIRE_XVFB();
    ASSERT_NO_FATAL_FAILURE(OpenParent(1200, 900));
    ASSERT_NO_FATAL_FAILURE(LoadModuleWithOwnHome());
  }

  // The instance, after the settings the editor starts with were written.
  void CreateInstance(float uiScale)
  {
    ASSERT_TRUE(
        storage::WriteSettings(mHome->Path() / "Tallowick" / "Korva" / "settings.ini", {uiScale, true}));
    ASSERT_NO_FATAL_FAILURE(CreateOwnInstance());
    mGui = mInstance->Extensions().gui;
    ASSERT_NE(mGui, nullptr);
  }

  void Open() { ASSERT_NE(OpenEditor(mGui), 0u); }

  const clap_plugin* Plugin() const { return mInstance->Plugin(); }

  // The size get_size reports, and that it is the editor window's own.
  PhysicalSize Size()
  {
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(mGui->get_size(Plugin(), &w, &h));
    XSync(mDisplay, False);
    const std::vector<Window> children = xvfb_test::ChildrenOf(mDisplay, mParent);
    EXPECT_EQ(children.size(), 1u);
    XWindowAttributes attrs{};
    if (children.size() == 1 && XGetWindowAttributes(mDisplay, children[0], &attrs))
    {
      EXPECT_EQ(attrs.width, static_cast<int>(w));
      EXPECT_EQ(attrs.height, static_cast<int>(h));
    }
    return {w, h};
  }

  const clap_plugin_gui* mGui = nullptr;
};

struct SetSizeCase
{
  uint32_t width, height;
  bool accepted;
};

TEST_F(GuiHostSizes, SetSizeAcceptsExactlyWhatAdjustSizeGivesBackUnchanged)
{
  ASSERT_NO_FATAL_FAILURE(CreateInstance(1.0f));
  ASSERT_NO_FATAL_FAILURE(Open());
  const SetSizeCase cases[] = {
      {32767, 32767, false},    {3034, 2154, false}, {3033, 2155, false}, {3033, 2154, true},
      {UINT32_MAX, 718, false}, {336, 239, false},   {337, 238, false},   {337, 239, true},
      {100, 50, false},         {0, 0, false},       {1500, 1000, true},  {1011, 718, true},
  };
  for (const SetSizeCase& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const PhysicalSize before = Size();
    uint32_t w = c.width, h = c.height;
    ASSERT_TRUE(mGui->adjust_size(Plugin(), &w, &h));
    EXPECT_EQ(w == c.width && h == c.height, c.accepted) << "adjust_size gives " << w << " x " << h;
    EXPECT_EQ(mGui->set_size(Plugin(), c.width, c.height), c.accepted);
    const PhysicalSize after = Size();
    EXPECT_EQ(after.width, c.accepted ? c.width : before.width);
    EXPECT_EQ(after.height, c.accepted ? c.height : before.height);
  }
  mGui->destroy(Plugin());
}

TEST_F(GuiHostSizes, ScaleIsAcceptedOnlyWhereTheEditorsOwnSizesFit)
{
  // The host shrank the editor, then asks for a scale its own size cannot take: refused, and the next
  // opening is at the scale in force.
  ASSERT_NO_FATAL_FAILURE(CreateInstance(1.0f));
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(mGui->set_size(Plugin(), 337, 239));
  EXPECT_FALSE(mGui->set_scale(Plugin(), 40.0)) << "1011 x 718 at 40 is no window";
  EXPECT_FALSE(mGui->set_scale(Plugin(), 33.0));
  mGui->destroy(Plugin());
  ASSERT_NO_FATAL_FAILURE(Open());
  PhysicalSize size = Size();
  EXPECT_EQ(size.width, 1011u);
  EXPECT_EQ(size.height, 718u);
  ASSERT_TRUE(mGui->set_scale(Plugin(), 2.0));
  mGui->destroy(Plugin());
  ASSERT_NO_FATAL_FAILURE(Open());
  size = Size();
  EXPECT_EQ(size.width, 2022u);
  EXPECT_EQ(size.height, 1436u);
  mGui->destroy(Plugin());
  mInstance.reset();

  // At the UI size 200 % the editor's own size is 2022 x 1436 before it ever opened.
  ASSERT_NO_FATAL_FAILURE(CreateInstance(2.0f));
  EXPECT_FALSE(mGui->set_scale(Plugin(), 17.0)) << "2022 at 17 is no window";
  EXPECT_TRUE(mGui->set_scale(Plugin(), 16.0));
  EXPECT_TRUE(mGui->set_scale(Plugin(), 1.5));
  ASSERT_NO_FATAL_FAILURE(Open());
  size = Size();
  EXPECT_EQ(size.width, 3033u);
  EXPECT_EQ(size.height, 2154u);
  mGui->destroy(Plugin());
}

} // namespace
