// Hosts unload a plug-in when its last instance goes and load it again later, in the same process.
// The editor must open again then: the image library's types stay registered in the process after
// an unload, so the library must stay too.
// Last: it brings in Xlib.
#include "tests/e2e/KorvaWindowFixture.h"

namespace
{

class ModuleReload : public e2e::KorvaWindowFixture {};

TEST_F(ModuleReload, EditorOpensAgainAfterTheModuleWasUnloadedAndLoadedAgain)
{
  KORVA_REQUIRE_MODULE();
  KORVA_REQUIRE_XVFB();
  ASSERT_NO_FATAL_FAILURE(OpenParent(1600, 1200));
  Display* d = mDisplay;
  const Window parent = mParent;

  for (int load = 0; load < 2; ++load)
  {
    SCOPED_TRACE(load == 0 ? "first load" : "second load");
    ASSERT_NO_FATAL_FAILURE(LoadInstance());
    const clap_plugin* plugin = mInstance->Plugin();
    const clap_plugin_gui* gui = mInstance->Extensions().gui;
    ASSERT_TRUE(gui);
    ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(SetParent(gui, parent));
    XSync(d, False);
    EXPECT_EQ(xvfb_test::ChildrenOf(d, parent).size(), 1u);
    gui->destroy(plugin);
    mInstance.reset();
    mHost.reset();
    mModule.reset(); // dlclose
  }
  XDestroyWindow(d, parent);
}

} // namespace
