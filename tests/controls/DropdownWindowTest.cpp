// The dropdown panel in a real X11 window under Xvfb, driven by XTest clicks as a user would: the
// value menu opens from the body, a chosen item reaches the host as one gesture through the CLAP
// params flush and the window shows its picture; a dismissed menu sends the host nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "controls/IDropdownPanelControl.h"
#include "framework/IGEditorDelegate.h"
#include "framework/PlugDescriptor.h"
#include "tests/framework/HostGestures.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"
#include "tests/toolkit/TestLayout.h"
#include "toolkit/IPopupMenu.h"
#include "toolkit/PopupMenuOverlay.h"
#include "toolkit/SVGCache.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/framework/PluginWindowFixture.h"

using namespace iplug;
using namespace iplug::igraphics;
using framework_test::Gesture;
using framework_test::GesturesIn;
using framework_test::XTest;

namespace
{

constexpr int kWidth = 240;
constexpr int kHeight = 200;
const IRECT kPanel(20, 20, 120, 100);
constexpr uint32_t kPictureRGB[] = {0xC04020, 0x20C040, 0x2040C0};

ISVG Picture(int i)
{
  char svg[200];
  std::snprintf(svg, sizeof svg,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" height=\"30\">"
                "<rect width=\"80\" height=\"30\" fill=\"#%06x\"/></svg>",
                kPictureRGB[i]);
  return SVGCache::LoadFromBytes("window_wave_" + std::to_string(i) + ".svg", svg, std::strlen(svg));
}

Config DropdownConfig()
{
  Config config = framework_test::WindowPlugConfig(1, kWidth, kHeight);
  config.plugMinWidth = kWidth;
  config.plugMaxWidth = kWidth * 2;
  config.plugMinHeight = kHeight;
  config.plugMaxHeight = kHeight * 2;
  return config;
}

class DropdownPlug final : public IPlugCLAP
{
public:
  explicit DropdownPlug(const clap_host* host)
      : IPlugCLAP(DropdownConfig(), InstanceInfo{&PluginDescriptor(), host})
  {
    GetParam(0)->InitEnum("Op A Waveform", 0, {"Sine", "Saw", "Square"});
    SetMakeGraphicsFunction([this] { return new IGraphics(*this, kWidth, kHeight); });
    SetLayoutFunction(
        [](IGraphics* g)
        {
          toolkit_test::LoadSystemTestFont(*g);
          g->AttachPanelBackground(IColor(255, 50, 50, 50));
          auto* d = new IDropdownPanelControl(kPanel, 0, nullptr, IText(14, COLOR_WHITE), "WAVEFORM", 20,
                                              IColor(255, 20, 20, 20), IText(15, COLOR_WHITE),
                                              IColor(255, 30, 30, 30), 80, 30, 8);
          for (int i = 0; i < 3; ++i)
            d->AddPicture(Picture(i));
          g->AttachControl(d);
        });
  }
  void ProcessBlock(double**, double**, int) override {}
  IDropdownPanelControl* Dropdown() const
  {
    return GetUI() ? static_cast<IDropdownPanelControl*>(GetUI()->GetControl(1)) : nullptr;
  }
};

class DropdownWindow : public framework_test::PluginWindowFixture
{
protected:
  IPlugCLAP* MakePlug(const clap_host* host) override { return mDropdownPlug = new DropdownPlug(host); }

  // The colour at an editor point of a capture of the editor's window.
  uint32_t CapturedAt(Window child, float x, float y)
  {
    const std::string png = testing::TempDir() + "dropdown-window.png";
    EXPECT_TRUE(xvfb_test::CaptureToPng(mDisplay, child, static_cast<int>(kWidth * mScale),
                                        static_cast<int>(kHeight * mScale), png));
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    std::filesystem::remove(png);
    const uint32_t rgb =
        cairo_surface_status(image) == CAIRO_STATUS_SUCCESS
            ? xvfb_test::PngPixel(image, static_cast<int>(x * mScale), static_cast<int>(y * mScale))
            : 0xFFFFFFFFu;
    cairo_surface_destroy(image);
    return rgb;
  }

  DropdownPlug* mDropdownPlug = nullptr;
};

TEST_F(DropdownWindow, ChosenItemIsOneGestureDismissalSendsNothing)
{
  const XTest xtest;
  ASSERT_TRUE(xtest.Usable()) << "libXtst.so.6 is missing";
  ASSERT_NO_FATAL_FAILURE(OpenEditor(10));
  const Window child = mChild;
  IDropdownPanelControl* dropdown = mDropdownPlug->Dropdown();
  ASSERT_NE(dropdown, nullptr);
  IGraphics& g = *mDropdownPlug->GetUI();
  const IRECT picture = dropdown->GetPictureRECT();
  EXPECT_EQ(CapturedAt(child, picture.MW(), picture.MH()), kPictureRGB[0]);
  Flush();

  // The title bar opens nothing.
  Click(xtest, child, kPanel.MW(), kPanel.T + 10);
  EXPECT_FALSE(g.IsPopupMenuOpen());
  Flush();

  // The body opens the value menu; "Square" is chosen from it.
  Click(xtest, child, kPanel.MW(), kPanel.MH());
  ASSERT_TRUE(g.IsPopupMenuOpen());
  const IPopupMenu* menu = g.GetOpenPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->NItems(), 3);
  EXPECT_TRUE(menu->IsItemChecked(0));
  IPopupMenu copy(menu->GetRootTitle());
  for (int i = 0; i < menu->NItems(); ++i)
    copy.AddItem(menu->GetItemText(i), i);
  const IRECT square = PopupMenuOverlay(g, copy, dropdown->GetBox()).GetItemRect(0, 2);
  Click(xtest, child, square.MW(), square.MH());
  EXPECT_FALSE(g.IsPopupMenuOpen());
  std::vector<Gesture> sent = Flush();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(sent[1].type, CLAP_EVENT_PARAM_VALUE);
  EXPECT_EQ(sent[1].value, 2.0) << "enumerated values reach the host plain";
  EXPECT_EQ(sent[2].type, CLAP_EVENT_PARAM_GESTURE_END);
  for (const Gesture& e : sent)
    EXPECT_EQ(e.param, 0u);
  EXPECT_EQ(mPlug->GetParam(0)->Value(), 2.0);
  Pump(3);
  EXPECT_EQ(CapturedAt(child, picture.MW(), picture.MH()), kPictureRGB[2]);

  // Opened again and dismissed by a click beside the menu: nothing reaches the host.
  Click(xtest, child, kPanel.MW(), kPanel.MH());
  ASSERT_TRUE(g.IsPopupMenuOpen());
  Click(xtest, child, kWidth - 5, 10);
  EXPECT_FALSE(g.IsPopupMenuOpen());
  EXPECT_TRUE(Flush().empty());
  EXPECT_EQ(mPlug->GetParam(0)->Value(), 2.0);

  // A host value moves the picture and is not sent back.
  const double v = 1.0;
  testhost::InputEvents in;
  in.ParamValue(0, 0, v);
  testhost::OutputEvents out;
  mParams->flush(mPlugin, in.List(), out.List());
  EXPECT_TRUE(GesturesIn(out).empty());
  Pump(5);
  EXPECT_EQ(CapturedAt(child, picture.MW(), picture.MH()), kPictureRGB[1]);

  mGui->destroy(mPlugin);
}

} // namespace
