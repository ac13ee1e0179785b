#pragma once
// Korva.clap loaded through the test host with its editor in a private Xvfb: the server, DISPLAY
// pointed at it, the host's connection and parent window, the instance, the host's loop, the editor
// shown in the parent window and the pointer moved over it.
// Include after every other header (it brings in Xlib).
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/e2e/KorvaFixture.h"
#include "tests/e2e/PresetFolder.h"

// Last: Xlib's macros must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "tests/e2e/XvfbServer.h"

// Skips the test without Xvfb (on CI that fails instead, as StartForTest says); else the fixture's
// server runs and DISPLAY names it. For TEST_F bodies and SetUp of a KorvaWindowFixture.
#define KORVA_REQUIRE_XVFB()                                                                                 \
  do                                                                                                         \
  {                                                                                                          \
    if (!StartServer())                                                                                      \
    {                                                                                                        \
      if (HasFailure()) return;                                                                              \
      GTEST_SKIP() << "Xvfb is not installed";                                                               \
    }                                                                                                        \
  } while (false)

namespace e2e
{

class KorvaWindowFixture : public ::testing::Test
{
protected:
  static constexpr unsigned long kParentColour = 0xFFFFFF;

  void TearDown() override
  {
    if (mInstance)
    {
      if (mInstance->Processing()) mInstance->StopProcessing();
      mInstance.reset();
    }
    if (mDisplay) XCloseDisplay(mDisplay);
    mHome.reset();
  }

  // False when the test cannot run; KORVA_REQUIRE_XVFB turns that into a skip or a failure.
  bool StartServer()
  {
    if (!xvfb_test::StartForTest(mServer)) return false;
    mDisplayVariable = std::make_unique<xvfb_test::ScopedDisplayVariable>(mServer.Name());
    return true;
  }

  // The host's own connection and a mapped parent window of that size; the fixture closes the
  // connection after the instance has gone.
  void OpenParent(int width, int height)
  {
    mDisplay = XOpenDisplay(mServer.Name().c_str());
    ASSERT_NE(mDisplay, nullptr);
    mParent = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, 0, kParentColour);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);
  }

  // Korva.clap loaded, a host made with these options, and the plug-in created and initialised.
  void LoadInstance(const testhost::HostOptions& options = {})
  {
    mModule = LoadModule();
    ASSERT_TRUE(mModule);
    mHost = std::make_unique<testhost::Host>(options);
    mInstance = CreateInstance(*mModule, *mHost);
    ASSERT_TRUE(mInstance);
  }

  // Korva.clap loaded and a data folder of the test's own made (mHome), for the test to fill before
  // CreateOwnInstance.
  void LoadModuleWithOwnHome()
  {
    mModule = LoadModule();
    ASSERT_TRUE(mModule);
    mHome = std::make_unique<OwnDataHome>();
    ASSERT_TRUE(mHome->Ready());
  }
  void CreateOwnInstance()
  {
    mHost = std::make_unique<testhost::Host>();
    mInstance = CreateInstance(*mModule, *mHost);
    ASSERT_TRUE(mInstance);
  }

  // The editor made and opened in the parent window; its own X window, or 0 when none opened.
  Window OpenEditor(const clap_plugin_gui* gui)
  {
    if (!gui->create(mInstance->Plugin(), CLAP_WINDOW_API_X11, false) || !SetParent(gui, mParent)) return 0;
    Pump(3);
    const std::vector<Window> children = xvfb_test::ChildrenOf(mDisplay, mParent);
    return children.size() == 1 ? children[0] : 0;
  }

  // A left click at (x, y) of the editor's window through XTest, then two rounds of the host's loop.
  void Click(Window editor, int x, int y)
  {
    int rootX = 0, rootY = 0;
    Window ignored = 0;
    XTranslateCoordinates(mDisplay, editor, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY, &ignored);
    XTestFakeMotionEvent(mDisplay, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    XSync(mDisplay, False);
    Pump(2);
  }

  // The editor's window into the host's parent window.
  bool SetParent(const clap_plugin_gui* gui, Window parent)
  {
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    return gui->set_parent(mInstance->Plugin(), &window);
  }

  // The host's loop: once what the test sent the server has reached it, the descriptors it watches,
  // then its timers, every 20 ms.
  void Pump(int rounds)
  {
    if (mDisplay) XSync(mDisplay, False);
    const auto* fdSupport = mInstance->Extensions().posixFdSupport;
    for (int i = 0; i < rounds; ++i)
    {
      for (const auto& [fd, flags] : mHost->Fds())
        fdSupport->on_fd(mInstance->Plugin(), fd, CLAP_POSIX_FD_READ);
      mInstance->PumpTimers();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // The editor made, put into the parent window and shown, the host's loop run; mChild is its window.
  void ShowEditor(const clap_plugin_gui* gui, int rounds)
  {
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->create(mInstance->Plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(SetParent(gui, mParent));
    ASSERT_TRUE(gui->show(mInstance->Plugin()));
    Pump(rounds);
    const std::vector<Window> children = xvfb_test::ChildrenOf(mDisplay, mParent);
    ASSERT_EQ(children.size(), 1u);
    mChild = children[0];
  }

  // The pointer to a point of the editor's window (editor pixels at 100 %), through XTest; the next
  // Pump delivers it.
  void MoveTo(float x, float y)
  {
    int rootX = 0, rootY = 0;
    Window ignored = 0;
    XTranslateCoordinates(mDisplay, mChild, DefaultRootWindow(mDisplay), static_cast<int>(x),
                          static_cast<int>(y), &rootX, &rootY, &ignored);
    XTestFakeMotionEvent(mDisplay, -1, rootX, rootY, CurrentTime);
  }

  xvfb_test::XvfbServer mServer;
  std::unique_ptr<xvfb_test::ScopedDisplayVariable> mDisplayVariable;
  Display* mDisplay = nullptr;
  Window mParent = 0;
  Window mChild = 0; // the editor's window, once shown
  std::unique_ptr<testhost::Module> mModule;
  std::unique_ptr<testhost::Host> mHost;
  std::unique_ptr<testhost::Instance> mInstance;
  std::unique_ptr<OwnDataHome> mHome; // after the instance, before the data home goes
};

} // namespace e2e
