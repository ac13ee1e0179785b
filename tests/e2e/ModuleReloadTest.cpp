// Hosts unload a plug-in when its last instance goes and load it again later, in the same process.
// The editor must open again then: the image library's types stay registered in the process after
// an unload, so the library must stay too.
#include "tests/e2e/KorvaFixture.h"

// Last: Xlib's macros must not meet the headers above.
#include <X11/Xlib.h>

#include "tests/e2e/XvfbServer.h"

namespace
{

TEST(ModuleReload, EditorOpensAgainAfterTheModuleWasUnloadedAndLoadedAgain)
{
  KORVA_REQUIRE_MODULE();
  xvfb_test::XvfbServer server;
  if (!xvfb_test::StartForTest(server))
  {
    if (HasFailure()) return;
    GTEST_SKIP() << "Xvfb is not installed";
  }
  xvfb_test::ScopedDisplayVariable display(server.Name());
  Display* d = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(d, nullptr);
  const Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1600, 1200, 0, 0, 0xFFFFFF);
  XMapWindow(d, parent);
  XSync(d, False);

  for (int load = 0; load < 2; ++load)
  {
    SCOPED_TRACE(load == 0 ? "first load" : "second load");
    auto module = e2e::LoadModule();
    ASSERT_TRUE(module);
    testhost::Host host;
    auto instance = e2e::CreateInstance(*module, host);
    ASSERT_TRUE(instance);
    const clap_plugin* plugin = instance->Plugin();
    const clap_plugin_gui* gui = instance->Extensions().gui;
    ASSERT_TRUE(gui);
    ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    XSync(d, False);
    EXPECT_EQ(xvfb_test::ChildrenOf(d, parent).size(), 1u);
    gui->destroy(plugin);
    instance.reset();
    module.reset(); // dlclose
  }
  XDestroyWindow(d, parent);
  XCloseDisplay(d);
}

} // namespace
