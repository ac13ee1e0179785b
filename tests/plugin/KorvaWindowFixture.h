#pragma once
// Korva with its editor in a real X window under Xvfb, in-process over the test host and a data
// folder of its own: the editor opened at the scale of its settings, XTest input at editor points,
// and values from the host. Include after every other header (it brings in Xlib).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "tests/host/InputEvents.h"
#include "tests/plugin/KorvaLayoutFixture.h"
#include "toolkit/IGraphics.h"

// Last: Xlib's macros must not meet the headers above.
#include "tests/framework/PluginWindowFixture.h"

namespace layout_test
{

namespace fs = std::filesystem;

class KorvaWindowFixture : public framework_test::PluginWindowFixture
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

  // The plug-in over settings of this scale and keyboard, its editor open in the parent window.
  void Start(const std::string& settings = "")
  {
    if (!settings.empty()) std::ofstream(mDataFolder / "settings.ini") << settings;
    PluginWindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(mXTest.Usable()) << "libXtst.so.6 is missing";
    XResizeWindow(mDisplay, mParent, 2150, 1550);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(6, false)); // at the scale of its settings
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

} // namespace layout_test
