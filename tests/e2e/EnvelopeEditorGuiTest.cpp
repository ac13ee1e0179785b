// The envelope editor in a real X server: an XTest drag of operator A's first point lengthens the
// attack, and a note played through the host afterwards rises with the edited envelope.
#include <cairo.h>

#include <cmath>
#include <filesystem>

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/e2e/KorvaWindowFixture.h"

#include <X11/extensions/XTest.h>

namespace
{
using namespace xvfb_test;

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 480; // 10 ms

class EnvelopeEditorGui : public e2e::KorvaWindowFixture
{
protected:
  // RMS of channel 0 over each 10 ms block of a note held for `blocks` blocks, then silence after it.
  std::vector<double> PlayNote(int blocks)
  {
    std::vector<double> rms;
    for (int b = 0; b < blocks; ++b)
    {
      testhost::InputEvents events;
      if (b == 0) events.NoteOn(0, 0, 69, 1.0);
      const testhost::ProcessResult result = mInstance->Process(kBlock, events);
      double sum = 0.0;
      for (const double s : result.outputs[0])
        sum += s * s;
      rms.push_back(std::sqrt(sum / kBlock));
    }
    testhost::InputEvents off;
    off.NoteOff(0, 0, 69);
    for (int b = 0; b < 60; ++b)
      mInstance->Process(kBlock, b == 0 ? off : testhost::InputEvents());
    return rms;
  }
};
} // namespace

TEST_F(EnvelopeEditorGui, DraggedAttackPointShapesTheNextNote)
{
  KORVA_REQUIRE_MODULE();
  KORVA_REQUIRE_XVFB();
  ASSERT_NO_FATAL_FAILURE(OpenParent(1011, 718));
  Display* d = mDisplay;
  const Window parent = mParent;
  ASSERT_NO_FATAL_FAILURE(LoadInstance());
  ASSERT_TRUE(mInstance->Activate(kRate, 1, kBlock));

  // The default attack: full level within the first 10 ms.
  const std::vector<double> before = PlayNote(20);
  ASSERT_GT(before[5], 0.02);
  EXPECT_GT(before[1] / before[15], 0.8);

  const clap_plugin* plugin = mInstance->Plugin();
  const clap_plugin_gui* gui = mInstance->Extensions().gui;
  ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
  ASSERT_TRUE(SetParent(gui, parent));
  ASSERT_TRUE(gui->show(plugin));
  Pump(10);
  const std::vector<Window> children = ChildrenOf(d, parent);
  ASSERT_EQ(children.size(), 1u);

  // Fitted at the first opening: the default envelope (2.27 + 300 + 4.54 ms at 48 kHz) spans 95 % of
  // the 413.5 pixel plot, so point 1 (level 1) stands near x = 24.5 + 2.27 x 1.28, y = 202.5.
  const double zoom = 413.5 * 0.95 / (100.0 / 44.1 + 300.0 + 200.0 / 44.1);
  const int pointX = static_cast<int>(std::lround(24.5 + 100.0 / 44.1 * zoom));
  const int pointY = 203;
  int rootX = 0, rootY = 0;
  Window ignored = 0;
  XTranslateCoordinates(d, children[0], DefaultRootWindow(d), pointX, pointY, &rootX, &rootY, &ignored);
  XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  Pump(2);
  // 200 pixels to the right in steps, as a hand moves: about 156 ms more attack.
  for (int step = 1; step <= 20; ++step)
  {
    XTestFakeMotionEvent(d, -1, rootX + 10 * step, rootY, CurrentTime);
    XSync(d, False);
    Pump(1);
  }
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  Pump(5);

  const std::string png =
      (std::filesystem::path(e2e::ModulePath()).parent_path() / "envelope-editor-drag.png").string();
  ASSERT_TRUE(CaptureToPng(d, parent, 1011, 718, png));
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  // The selected point's square, filled with operator A's colour, now stands at its new place.
  EXPECT_EQ(PngPixel(image, pointX + 200, pointY + 1), 0xFAFFAFu);
  cairo_surface_destroy(image);

  // The next note rises over the longer attack: quiet at first, full after it.
  const std::vector<double> after = PlayNote(20);
  EXPECT_LT(after[1] / after[18], 0.25) << after[1] << " vs " << after[18];
  EXPECT_GT(after[18], 0.5 * before[18]);

  gui->destroy(plugin);
  EXPECT_TRUE(mHost->Violations().empty());
  mInstance.reset();
  XDestroyWindow(d, parent);
}
