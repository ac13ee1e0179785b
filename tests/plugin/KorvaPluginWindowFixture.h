#pragma once
// The plug-in class with its editor in a real X window under Xvfb, in-process, over a data folder of
// its own: the server (large enough for the editor at 200 %), the parent window, the plug-in over
// settings of a scale, XTest input at editor points, host values, and captures of the window. Include
// after every other header (it brings in Xlib).
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "tests/host/InputEvents.h"
#include "tests/plugin/KorvaLayoutFixture.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IPopupMenu.h"
#include "toolkit/PopupMenuOverlay.h"

// Last: Xlib's macros must not meet the headers above.
#include "tests/framework/PluginWindowFixture.h"

namespace plugin_window_test
{

namespace fs = std::filesystem;

// A captured window; pixels are read at editor points of the capture's scale.
class Capture
{
public:
  Capture(cairo_surface_t* image, double scale) : mImage(image, cairo_surface_destroy), mScale(scale) {}
  bool Valid() const { return cairo_surface_status(mImage.get()) == CAIRO_STATUS_SUCCESS; }
  uint32_t DevicePixel(int x, int y) const { return xvfb_test::PngPixel(mImage.get(), x, y); }
  int DeviceWidth() const { return cairo_image_surface_get_width(mImage.get()); }
  int DeviceHeight() const { return cairo_image_surface_get_height(mImage.get()); }
  double Scale() const { return mScale; }

  // The device pixels of the editor rectangle that differ from those of the other capture.
  int DifferingPixels(const Capture& other, float l, float t, float r, float b) const
  {
    int n = 0;
    ForDevicePixels(l, t, r, b, [&](int x, int y) { n += DevicePixel(x, y) != other.DevicePixel(x, y); });
    return n;
  }
  // The device pixels of the editor rectangle whose colour is not this one.
  int PixelsOtherThan(uint32_t colour, float l, float t, float r, float b) const
  {
    int n = 0;
    ForDevicePixels(l, t, r, b, [&](int x, int y) { n += DevicePixel(x, y) != colour; });
    return n;
  }

private:
  template <class F> void ForDevicePixels(float l, float t, float r, float b, F f) const
  {
    const int x0 = static_cast<int>(l * mScale), x1 = std::min(static_cast<int>(r * mScale), DeviceWidth());
    const int y0 = static_cast<int>(t * mScale), y1 = std::min(static_cast<int>(b * mScale), DeviceHeight());
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        f(x, y);
  }

  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> mImage;
  double mScale;
};

class KorvaPluginWindow : public framework_test::PluginWindowFixture
{
protected:
  iplug::IPlugCLAP* MakePlug(const clap_host* host) override
  {
    return mKorva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), host});
  }

  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "korva-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mDataHome = pattern;
    setenv("XDG_DATA_HOME", mDataHome.c_str(), 1);
    mDataFolder = fs::path(mDataHome) / "Tallowick" / "Korva";
    fs::create_directories(mDataFolder / "Presets");
    fs::create_directories(mDataFolder / "Envelopes");
    mServer.mScreen = "2200x1600x24"; // the editor at 200 %
    mScale = 1.0;
    mPumpSleepMs = 5;
  }
  void TearDown() override
  {
    if (mPlugin && mGui) mGui->destroy(mPlugin);
    PluginWindowFixture::TearDown();
    mPlugin = nullptr;
    std::error_code ignored;
    fs::remove_all(mDataHome, ignored);
  }

  // The plug-in over settings of this scale, with or without the keyboard, its editor open in the
  // parent window.
  void Start(double scale = 1.0, bool keyboard = true)
  {
    WriteSettings(scale, keyboard);
    PluginWindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(mXTest.Usable()) << "libXtst.so.6 is missing";
    XResizeWindow(mDisplay, mParent, 2150, 1550);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(6, false)); // at the scale of its settings
  }
  // The host closes the editor and opens it again in the same instance.
  void Reopen()
  {
    mGui->destroy(mPlugin);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(6, false));
  }
  // The host ends the plug-in and makes a new one over the same data folder (a restart), over
  // settings of this scale, or over the settings the last one left.
  void Restart(double scale, bool keyboard = true)
  {
    WriteSettings(scale, keyboard);
    Restart();
  }
  void Restart()
  {
    mGui->destroy(mPlugin);
    mPlugin->destroy(mPlugin);
    mPlugin = nullptr;
    ASSERT_NO_FATAL_FAILURE(CreatePlug());
    ASSERT_NO_FATAL_FAILURE(OpenEditor(6, false));
  }

  // The body once at 100 % and once at 200 %, each in a new instance (started, then restarted).
  template <class Body> void AtBothScales(Body body)
  {
    Start(1.0);
    if (IsSkipped() || HasFatalFailure()) return;
    body();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(Restart(2.0));
    body();
  }

  void WriteSettings(double scale, bool keyboard)
  {
    std::ofstream(mDataFolder / "settings.ini")
        << "[settings]\nscale=" << scale << "\nshowkeyboard=" << (keyboard ? 1 : 0) << "\n";
    mScale = scale;
  }

  void MoveTo(float x, float y)
  {
    int rx = 0, ry = 0;
    ToRoot(mChild, x, y, rx, ry);
    mXTest.motion(mDisplay, -1, rx, ry, CurrentTime);
    Pump(1);
  }
  void Button(bool press)
  {
    mXTest.button(mDisplay, 1, press ? True : False, CurrentTime);
    Pump(1);
  }
  void ClickAt(float x, float y)
  {
    MoveTo(x, y);
    Button(true);
    Button(false);
    Pump(1);
  }
  // Opens the menu at the anchor the control gives it (a click on the control), then chooses the
  // item at this path: indexes of the root menu, then of each submenu the hover opens on the way.
  // With a picture name, the open menu is shot before the press.
  void ChooseInMenu(float controlX, float controlY, const iplug::igraphics::IRECT& anchor,
                    std::initializer_list<int> path, const std::string& picture = "")
  {
    ClickAt(controlX, controlY);
    iplug::igraphics::IGraphics& g = UI();
    auto* menu = const_cast<iplug::igraphics::IPopupMenu*>(g.GetOpenPopupMenu());
    ASSERT_NE(menu, nullptr) << "no menu opened at " << controlX << "," << controlY;
    // A probe over the same menu lays its panels out as the open one does.
    iplug::igraphics::PopupMenuOverlay probe(g, *menu, anchor);
    int panel = 0;
    for (const int& index : path)
    {
      const iplug::igraphics::IRECT r = probe.GetItemRect(panel, index);
      probe.OnMouseOver(r.MW(), r.MH());
      MoveTo(r.MW(), r.MH());
      ++panel;
    }
    if (!picture.empty()) Shoot(picture);
    Button(true);
    Button(false);
    Pump(2);
  }

  // The window as it shows now, kept as a PNG beside the test program (window-pictures/name).
  Capture Shoot(const std::string& name)
  {
    Pump(3);
    const fs::path folder = layout_test::TestProgramFolder() / "window-pictures";
    fs::create_directories(folder);
    const std::string path = (folder / name).string();
    const int w = static_cast<int>(std::lround(1011 * mScale));
    const int h = static_cast<int>(std::lround(718 * mScale));
    EXPECT_TRUE(xvfb_test::CaptureToPng(mDisplay, mChild, w, h, path)) << path;
    Capture capture(cairo_image_surface_create_from_png(path.c_str()), mScale);
    EXPECT_TRUE(capture.Valid()) << path;
    return capture;
  }
  std::string ScaleSuffix() const { return "-" + std::to_string(static_cast<int>(mScale * 100)) + ".png"; }

  // A value from the host, as its automation sends it (normalised for double parameters).
  void FromHost(int param, double plainValue)
  {
    const iplug::IParam* p = mKorva->GetParam(param);
    testhost::InputEvents in;
    in.ParamValue(0, static_cast<clap_id>(param),
                  p->Type() == iplug::kTypeDouble ? p->ToNormalized(plainValue) : plainValue);
    Flush(in);
    Pump(3);
  }
  iplug::igraphics::IGraphics& UI() { return *mKorva->GetUI(); }

  std::string mDataHome;
  fs::path mDataFolder;
  framework_test::XTest mXTest;
  Korva* mKorva = nullptr;
};

} // namespace plugin_window_test
