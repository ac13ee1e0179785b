// The editor in a real X server: Xvfb started by the test, a parent window made with Xlib, the
// plug-in's child window driven through the host's timer and descriptor calls, a click through
// XTest and a capture written as PNG.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Last: it brings in Xlib, whose macros (None, Status, True, ...) must not meet the headers above.
#include "tests/e2e/KorvaWindowFixture.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{

using namespace xvfb_test;

// Points of the editor's layout: the header bar, a section frame's body, and the background
// gradient's bottom at both lower corners.
struct EditorPoint
{
  int x, y;
  unsigned long colour;
};
constexpr EditorPoint kEditorPoints[] = {
    {1, 1, 0x232323}, {505, 359, 0x323232}, {1009, 716, 0x4B4B4B}, {2, 715, 0x4B4B4B}};

void IgnoreLostConnection(Display*, void*) {}
int ReportLostConnection(Display*)
{
  return 0;
}

class GuiSmoke : public e2e::KorvaWindowFixture {};

TEST_F(GuiSmoke, EditorOpensAsAChildWindowTakesAClickAndPaintsItsLayout)
{
  KORVA_REQUIRE_MODULE();
  KORVA_REQUIRE_XVFB();
  ASSERT_NO_FATAL_FAILURE(OpenParent(1200, 900));
  Display* d = mDisplay;
  const Window parent = mParent;

  // A host that learns the plug-in's timer and descriptor support only after init, as the CLAP
  // reference host does: the editor must still get its timer and its watched connection.
  testhost::HostOptions options;
  options.pluginExtensionsAfterInit = true;
  ASSERT_NO_FATAL_FAILURE(LoadInstance(options));
  const clap_plugin* plugin = mInstance->Plugin();
  const clap_plugin_gui* gui = mInstance->Extensions().gui;
  ASSERT_NE(gui, nullptr);
  ASSERT_NE(mInstance->Extensions().posixFdSupport, nullptr);

  ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
  ASSERT_TRUE(SetParent(gui, parent));
  EXPECT_TRUE(gui->show(plugin));
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(gui->get_size(plugin, &w, &h));
  EXPECT_EQ(w, 1011u);
  EXPECT_EQ(h, 718u);
  ASSERT_EQ(mHost->Fds().size(), 1u);
  EXPECT_EQ(mHost->Fds().begin()->second, static_cast<uint32_t>(CLAP_POSIX_FD_READ));
  Pump(10);

  const std::vector<Window> children = ChildrenOf(d, parent);
  ASSERT_EQ(children.size(), 1u);
  const Window child = children[0];
  XWindowAttributes attrs{};
  ASSERT_TRUE(XGetWindowAttributes(d, child, &attrs));
  EXPECT_EQ(attrs.width, static_cast<int>(w));
  EXPECT_EQ(attrs.height, static_cast<int>(h));
  EXPECT_EQ(attrs.map_state, IsViewable);

  // A click in the middle: the editor takes the keyboard focus when it handles a press.
  int rootX = 0, rootY = 0;
  Window ignored = 0;
  XTranslateCoordinates(d, child, DefaultRootWindow(d), attrs.width / 2, attrs.height / 2, &rootX, &rootY,
                        &ignored);
  XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  Pump(10);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  EXPECT_EQ(focus, child);

  // Covered and uncovered again: the server leaves what the cover showed (the child has no
  // background of its own) until the editor repaints the exposed area.
  const Window cover = XCreateSimpleWindow(d, parent, 0, 0, 1200, 900, 0, 0, kParentColour);
  XMapRaised(d, cover);
  XSync(d, False);
  Pump(3);
  XDestroyWindow(d, cover);
  XSync(d, False);
  Pump(5);

  const std::string png = (std::filesystem::path(e2e::ModulePath()).parent_path() / "gui-smoke.png").string();
  ASSERT_TRUE(CaptureToPng(d, parent, 1200, 900, png));
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(image), 1200);
  for (const EditorPoint& p : kEditorPoints)
    EXPECT_EQ(PngPixel(image, p.x, p.y), p.colour) << "editor pixel " << p.x << "," << p.y;
  EXPECT_EQ(PngPixel(image, 1100, 850), kParentColour); // the host's window around the editor
  EXPECT_EQ(PngPixel(image, 1012, 100), kParentColour);
  cairo_surface_destroy(image);

  // Hidden: the window and the host's watch of its connection are gone; show brings both back.
  EXPECT_TRUE(gui->hide(plugin));
  EXPECT_TRUE(mHost->Fds().empty());
  XSync(d, False);
  EXPECT_TRUE(ChildrenOf(d, parent).empty());
  EXPECT_TRUE(gui->show(plugin));
  EXPECT_EQ(mHost->Fds().size(), 1u);
  XSync(d, False);
  EXPECT_EQ(ChildrenOf(d, parent).size(), 1u);
  gui->destroy(plugin);
  EXPECT_TRUE(mHost->Fds().empty());
  EXPECT_TRUE(mHost->Violations().empty());

  mInstance.reset();
  XDestroyWindow(d, parent);
}

TEST_F(GuiSmoke, ServerGoingAwayLeavesTheHostRunning)
{
  KORVA_REQUIRE_MODULE();
#if defined(__SANITIZE_THREAD__)
  // libX11 itself releases its display lock twice on the lost-connection path (once before the
  // exit handler, once in the caller), which ThreadSanitizer reports; the other builds run this.
  GTEST_SKIP() << "libX11's lost-connection path is reported by ThreadSanitizer";
#endif
  KORVA_REQUIRE_XVFB();
  // The test's own connection dies with the server too; that must not end the test.
  const XIOErrorHandler previous = XSetIOErrorHandler(ReportLostConnection);
  Display* d = XOpenDisplay(mServer.Name().c_str());
  ASSERT_NE(d, nullptr);
  XSetIOErrorExitHandler(d, IgnoreLostConnection, nullptr);
  const Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1200, 900, 0, 0, kParentColour);
  XMapWindow(d, parent);
  XSync(d, False);

  ASSERT_NO_FATAL_FAILURE(LoadInstance());
  const clap_plugin_gui* gui = mInstance->Extensions().gui;
  ASSERT_TRUE(gui->create(mInstance->Plugin(), CLAP_WINDOW_API_X11, false));
  ASSERT_TRUE(SetParent(gui, parent));
  Pump(3);
  ASSERT_EQ(mHost->Fds().size(), 1u);

  mServer.Stop();
  Pump(3); // the process goes on, and the host stops watching the dead connection
  EXPECT_TRUE(mHost->Fds().empty());
  gui->destroy(mInstance->Plugin());
  mInstance.reset();
  XCloseDisplay(d);
  XSetIOErrorHandler(previous);
}

TEST_F(GuiSmoke, WithoutADisplayTheEditorDoesNotClaimToBeOpen)
{
  KORVA_REQUIRE_MODULE();
  ScopedDisplayVariable display(":9999"); // no server there
  ASSERT_NO_FATAL_FAILURE(LoadInstance());
  const clap_plugin_gui* gui = mInstance->Extensions().gui;
  ASSERT_NE(gui, nullptr);
  ASSERT_TRUE(gui->create(mInstance->Plugin(), CLAP_WINDOW_API_X11, false));
  clap_window window{};
  window.api = CLAP_WINDOW_API_X11;
  window.x11 = 0x400001;
  EXPECT_FALSE(gui->set_parent(mInstance->Plugin(), &window));
  EXPECT_FALSE(gui->show(mInstance->Plugin()));
  EXPECT_TRUE(mHost->Fds().empty());
  gui->destroy(mInstance->Plugin());
}

// Hosts unload a plug-in and load it again in one process (a scan first, then the session). Each time its
// editor opens and paints; librsvg aborts the process when a reloaded module registers its types again.
TEST_F(GuiSmoke, ModuleLoadedAgainInTheSameProcessOpensItsEditorAgain)
{
  KORVA_REQUIRE_MODULE();
  KORVA_REQUIRE_XVFB();
  ASSERT_NO_FATAL_FAILURE(OpenParent(1200, 900));
  Display* d = mDisplay;
  const Window parent = mParent;
  for (int round = 0; round < 3; ++round)
  {
    ASSERT_NO_FATAL_FAILURE(LoadInstance());
    const clap_plugin_gui* gui = mInstance->Extensions().gui;
    ASSERT_TRUE(gui->create(mInstance->Plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(SetParent(gui, parent)) << "round " << round;
    Pump(3);
    gui->destroy(mInstance->Plugin());
    mInstance.reset();
    mHost.reset();
    mModule.reset(); // dlclose, as the host unloads it
  }
  XDestroyWindow(d, parent);
}

} // namespace
