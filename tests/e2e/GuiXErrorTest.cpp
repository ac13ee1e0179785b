// X errors on the editor's own connection, as a host that destroys its window first causes them: they
// never end the host, and errors on the host's own connection still reach the host's handler.
#include "tests/e2e/KorvaFixture.h"

#include <chrono>
#include <thread>

// Last: Xlib's macros (None, Status, True, ...) must not meet the headers above.
#include <X11/Xlib.h>

#include "tests/e2e/XvfbServer.h"

namespace
{

using namespace xvfb_test;

int gHostErrors = 0;
int CountHostError(Display*, XErrorEvent*)
{
  ++gHostErrors;
  return 0;
}

class GuiXErrors : public ::testing::Test
{
protected:
  void SetUp() override
  {
    KORVA_REQUIRE_MODULE();
    if (!StartForTest(mServer))
    {
      if (HasFailure()) return;
      GTEST_SKIP() << "Xvfb is not installed";
    }
    mDisplayVariable = std::make_unique<ScopedDisplayVariable>(mServer.Name());
    mDisplay = XOpenDisplay(mServer.Name().c_str());
    ASSERT_NE(mDisplay, nullptr);
    mParent = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1200, 900, 0, 0, 0xFFFFFF);
    XMapWindow(mDisplay, mParent);
    XSync(mDisplay, False);

    mModule = e2e::LoadModule();
    ASSERT_TRUE(mModule);
    mHost = std::make_unique<testhost::Host>();
    mInstance = e2e::CreateInstance(*mModule, *mHost);
    ASSERT_TRUE(mInstance);
    mGui = mInstance->Extensions().gui;
    ASSERT_NE(mGui, nullptr);
  }

  void TearDown() override
  {
    mInstance.reset();
    if (mDisplay) XCloseDisplay(mDisplay);
  }

  void OpenEditor()
  {
    ASSERT_TRUE(mGui->create(Plugin(), CLAP_WINDOW_API_X11, false));
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = mParent;
    ASSERT_TRUE(mGui->set_parent(Plugin(), &window));
    mGui->show(Plugin());
    Pump(3);
  }

  // The host's loop: the descriptors it watches, then its timers.
  void Pump(int rounds)
  {
    for (int i = 0; i < rounds; ++i)
    {
      for (const auto& [fd, flags] : mHost->Fds())
        mInstance->Extensions().posixFdSupport->on_fd(Plugin(), fd, CLAP_POSIX_FD_READ);
      mInstance->PumpTimers();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Every gui call a host may still make after its window went away, before the editor has read
  // of it and after.
  void UseTheEditorEveryWay()
  {
    mGui->set_scale(Plugin(), 2.0);
    mGui->set_size(Plugin(), 2022, 1436);
    Pump(3);
    mGui->set_scale(Plugin(), 1.0);
    mGui->set_size(Plugin(), 1011, 718);
    Pump(2);
    mGui->hide(Plugin());
    mGui->show(Plugin());
    Pump(3);
    mGui->destroy(Plugin());
  }

  const clap_plugin* Plugin() const { return mInstance->Plugin(); }

  XvfbServer mServer;
  std::unique_ptr<ScopedDisplayVariable> mDisplayVariable;
  Display* mDisplay = nullptr;
  Window mParent = 0;
  std::unique_ptr<testhost::Module> mModule;
  std::unique_ptr<testhost::Host> mHost;
  std::unique_ptr<testhost::Instance> mInstance;
  const clap_plugin_gui* mGui = nullptr;
};

TEST_F(GuiXErrors, ParentDestroyedFirstNeverEndsTheHost)
{
  // Xlib's default handler stays in place for the host: an error on the editor's connection that
  // reached it would end this process.
  OpenEditor();
  XDestroyWindow(mDisplay, mParent);
  XSync(mDisplay, False);
  UseTheEditorEveryWay();
  EXPECT_TRUE(mHost->Violations().empty());
}

TEST_F(GuiXErrors, ErrorsOnTheHostsConnectionStillReachItsHandler)
{
  const XErrorHandler previous = XSetErrorHandler(CountHostError);
  gHostErrors = 0;
  OpenEditor();

  XMapWindow(mDisplay, 0x7FFFFF); // names no window
  XSync(mDisplay, False);
  EXPECT_EQ(gHostErrors, 1) << "the host's own error, while the editor is open";

  XDestroyWindow(mDisplay, mParent);
  XSync(mDisplay, False);
  UseTheEditorEveryWay();
  EXPECT_EQ(gHostErrors, 1) << "the editor's errors are its own";

  XMapWindow(mDisplay, 0x7FFFFF);
  XSync(mDisplay, False);
  EXPECT_EQ(gHostErrors, 2) << "the host's own error, after the editor closed";
  XSetErrorHandler(previous);
}

} // namespace
