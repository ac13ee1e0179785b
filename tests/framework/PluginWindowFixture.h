#pragma once
// A plug-in's editor in a real X server, in-process: a private Xvfb, a parent window, the plug-in
// made by the test over the test host, its gui, params, timer and fd extensions, the host's loop,
// and XTest input at editor points. Include after every other header (it brings in Xlib).
#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <thread>

#include "framework/Config.h"
#include "framework/IPlugCLAP.h"
#include "tests/framework/HostGestures.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"

// Last: Xlib's macros must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "tests/e2e/XvfbServer.h"

namespace framework_test
{

// XTest, looked up at run time: the test programs are not linked with it.
struct XTest
{
  decltype(&XTestFakeMotionEvent) motion = nullptr;
  decltype(&XTestFakeButtonEvent) button = nullptr;
  decltype(&XTestFakeKeyEvent) key = nullptr;

  XTest()
  {
    if (void* lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL))
    {
      motion = reinterpret_cast<decltype(motion)>(dlsym(lib, "XTestFakeMotionEvent"));
      button = reinterpret_cast<decltype(button)>(dlsym(lib, "XTestFakeButtonEvent"));
      key = reinterpret_cast<decltype(key)>(dlsym(lib, "XTestFakeKeyEvent"));
    }
  }
  bool Usable() const { return motion && button && key; }
};

// A test plug-in's configuration: an instrument of these parameters with an editor of this size; the
// caller sets the limits a host may resize it within.
inline iplug::Config WindowPlugConfig(int nParams, int width, int height)
{
  iplug::Config config;
  config.nParams = nParams;
  config.nPresets = 1;
  config.channelIOStr = "0-2";
  config.plugType = 1;
  config.plugHasUI = true;
  config.plugWidth = width;
  config.plugHeight = height;
  return config;
}

class PluginWindowFixture : public ::testing::Test
{
protected:
  static constexpr unsigned long kParentColour = 0xFFFFFF;

  // The plug-in under test; the fixture destroys it through its CLAP handle.
  virtual iplug::IPlugCLAP* MakePlug(const clap_host* host) = 0;

  void SetUp() override
  {
    if (!xvfb_test::StartForTest(mServer))
    {
      if (HasFailure()) return;
      GTEST_SKIP() << "Xvfb is not installed";
    }
    mDisplayVariable = std::make_unique<xvfb_test::ScopedDisplayVariable>(mServer.Name());
    mDisplay = XOpenDisplay(mServer.Name().c_str());
    ASSERT_NE(mDisplay, nullptr);
    mParent = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 800, 600, 0, 0, kParentColour);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);

    ASSERT_NO_FATAL_FAILURE(CreatePlug());
    ASSERT_TRUE(mGui && mParams && mTimers && mFds);
  }

  // A new plug-in made and initialised, and its extensions.
  void CreatePlug()
  {
    mPlug = MakePlug(mHost.ClapHost());
    mPlugin = mPlug->clapPlugin();
    ASSERT_TRUE(mPlugin->init(mPlugin));
    mGui = Extension<clap_plugin_gui>(CLAP_EXT_GUI);
    mParams = Extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    mTimers = Extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
    mFds = Extension<clap_plugin_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT);
  }

  void TearDown() override
  {
    if (mPlugin) mPlugin->destroy(mPlugin);
    if (mDisplay) XCloseDisplay(mDisplay);
  }

  template <typename T> const T* Extension(const char* id)
  {
    return static_cast<const T*>(mPlugin->get_extension(mPlugin, id));
  }

  bool SetParent()
  {
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = mParent;
    return mGui->set_parent(mPlugin, &window);
  }

  // The editor made, put into the parent window (at the fixture's scale, or at the one the plug-in
  // keeps) and shown, the host's loop run; mChild is its window.
  void OpenEditor(int rounds, bool setScale = true)
  {
    ASSERT_TRUE(mGui->create(mPlugin, CLAP_WINDOW_API_X11, false));
    if (setScale)
    {
      ASSERT_TRUE(mGui->set_scale(mPlugin, mScale));
    }
    ASSERT_TRUE(SetParent());
    ASSERT_TRUE(mGui->show(mPlugin));
    Pump(rounds);
    const std::vector<Window> children = xvfb_test::ChildrenOf(mDisplay, mParent);
    ASSERT_EQ(children.size(), 1u);
    mChild = children[0];
  }

  // The gestures and values the plug-in has for the host now, after the host's own events.
  std::vector<Gesture> Flush(const testhost::InputEvents& in = {})
  {
    testhost::OutputEvents out;
    mParams->flush(mPlugin, in.List(), out.List());
    return GesturesIn(out);
  }

  // The host's loop: the descriptors it watches, then its timers.
  void Pump(int rounds)
  {
    XSync(mDisplay, False);
    for (int i = 0; i < rounds; ++i)
    {
      for (const auto& [fd, flags] : mHost.Fds())
        mFds->on_fd(mPlugin, fd, CLAP_POSIX_FD_READ);
      for (const testhost::TimerRecord& t : mHost.Timers())
        mTimers->on_timer(mPlugin, t.id);
      std::this_thread::sleep_for(std::chrono::milliseconds(mPumpSleepMs));
    }
  }

  // An editor point (logical pixels) on the screen.
  void ToRoot(Window child, float x, float y, int& rootX, int& rootY)
  {
    Window ignored = 0;
    XTranslateCoordinates(mDisplay, child, DefaultRootWindow(mDisplay), static_cast<int>(x * mScale),
                          static_cast<int>(y * mScale), &rootX, &rootY, &ignored);
  }

  // A left click at the editor point, the host's loop running between the events.
  void Click(const XTest& xtest, Window child, float x, float y)
  {
    int rx = 0, ry = 0;
    ToRoot(child, x, y, rx, ry);
    xtest.motion(mDisplay, -1, rx, ry, CurrentTime);
    Pump(2);
    xtest.button(mDisplay, 1, True, CurrentTime);
    Pump(1);
    xtest.button(mDisplay, 1, False, CurrentTime);
    Pump(3);
  }

  double mScale = 2.0;
  int mPumpSleepMs = 20; // per round of the host's loop
  xvfb_test::XvfbServer mServer;
  std::unique_ptr<xvfb_test::ScopedDisplayVariable> mDisplayVariable;
  Display* mDisplay = nullptr;
  Window mParent = 0;
  Window mChild = 0; // the editor's window, once open
  testhost::Host mHost;
  iplug::IPlugCLAP* mPlug = nullptr;
  const clap_plugin* mPlugin = nullptr;
  const clap_plugin_gui* mGui = nullptr;
  const clap_plugin_params* mParams = nullptr;
  const clap_plugin_timer_support* mTimers = nullptr;
  const clap_plugin_posix_fd_support* mFds = nullptr;
};

} // namespace framework_test
