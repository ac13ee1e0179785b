// X errors on the editor's own connection, as a host that destroys its window first causes them: they
// never end the host, and errors on the host's own connection still reach the host's handler.

// Last: it brings in Xlib, whose macros must not meet other headers.
#include "tests/e2e/KorvaWindowFixture.h"

namespace
{

int gHostErrors = 0;
int CountHostError(Display*, XErrorEvent*)
{
  ++gHostErrors;
  return 0;
}

class GuiXErrors : public e2e::KorvaWindowFixture
{
protected:
  void SetUp() override
  {
    KORVA_REQUIRE_MODULE();
    KORVA_REQUIRE_XVFB();
    ASSERT_NO_FATAL_FAILURE(OpenParent(1200, 900));
    ASSERT_NO_FATAL_FAILURE(LoadInstance());
    mGui = mInstance->Extensions().gui;
    ASSERT_NE(mGui, nullptr);
  }

  void OpenEditor()
  {
    ASSERT_TRUE(mGui->create(Plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(SetParent(mGui, mParent));
    mGui->show(Plugin());
    Pump(3);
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
