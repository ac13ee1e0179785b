// The envelope editors in a real X server, driven with XTest as a hand does: a drag of operator A's
// first point lengthens the attack the next note plays; clicks on the buttons beside a zoomed plot;
// the time readout in its row; the plots as they were left when the editor opens again.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "storage/StateChunk.h"
#include "tests/controls/GridLabelInk.h"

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
  ASSERT_NO_FATAL_FAILURE(ShowEditor(gui, 10));

  // Fitted at the first opening: the default envelope (2.27 + 300 + 4.54 ms at 48 kHz) spans 95 % of
  // the 413.5 pixel plot, so point 1 (level 1) stands near x = 24.5 + 2.27 x 1.28, y = 202.5.
  const double zoom = 413.5 * 0.95 / (100.0 / 44.1 + 300.0 + 200.0 / 44.1);
  const int pointX = static_cast<int>(std::lround(24.5 + 100.0 / 44.1 * zoom));
  const int pointY = 203;
  int rootX = 0, rootY = 0;
  Window ignored = 0;
  XTranslateCoordinates(d, mChild, DefaultRootWindow(d), pointX, pointY, &rootX, &rootY, &ignored);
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

namespace
{

using Png = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Operator A's editor and modulation envelope 1's, as the layout places them, in editor pixels.
struct EditorPlace
{
  float left, top, right, bottom;
  float PlotLeft() const { return left + 4.5f; }
  float PlotTop() const { return top + 4.5f; }
  float PlotRight() const { return right - 45.f; }
  float PlotBottom() const { return bottom - 4.5f; }
};
constexpr EditorPlace kEditorA{20, 198, 483, 316};
constexpr EditorPlace kEditorMod1{511, 200, 991, 317};

// The editor at a scale, opened, closed and driven in editor pixels; the host's state read back.
class EnvelopeEditorWindow : public e2e::KorvaWindowFixture, public ::testing::WithParamInterface<double>
{
protected:
  void SetUp() override
  {
    mServer.mScreen = "2100x1500x24"; // the editor at scale 2
    KORVA_REQUIRE_XVFB();
    mScale = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenParent(Device(1011), Device(718)));
    ASSERT_NO_FATAL_FAILURE(LoadInstance());
  }

  int Device(float editorPixels) const { return static_cast<int>(std::lround(editorPixels * mScale)); }

  void OpenEditor()
  {
    const clap_plugin* plugin = mInstance->Plugin();
    const clap_plugin_gui* gui = mInstance->Extensions().gui;
    ASSERT_TRUE(gui->create(plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->set_scale(plugin, mScale));
    ASSERT_TRUE(SetParent(gui, mParent));
    ASSERT_TRUE(gui->show(plugin));
    Pump(10);
    const std::vector<Window> children = xvfb_test::ChildrenOf(mDisplay, mParent);
    ASSERT_EQ(children.size(), 1u);
    mEditor = children[0];
  }
  // As qtractor closes the editor's window and clap-host recreates it.
  void CloseEditor()
  {
    mInstance->Extensions().gui->destroy(mInstance->Plugin());
    mEditor = 0;
    Pump(2);
  }

  void MoveTo(float x, float y)
  {
    int rootX = 0, rootY = 0;
    Window ignored = 0;
    XTranslateCoordinates(mDisplay, mEditor, DefaultRootWindow(mDisplay), Device(x), Device(y), &rootX,
                          &rootY, &ignored);
    XTestFakeMotionEvent(mDisplay, -1, rootX, rootY, CurrentTime);
    XSync(mDisplay, False);
    Pump(1);
  }
  void Button(unsigned button, bool down)
  {
    XTestFakeButtonEvent(mDisplay, button, down ? True : False, CurrentTime);
    XSync(mDisplay, False);
    Pump(1);
  }
  // A click as a hand makes it: the pointer slips by a pixel while the button is down. Far enough
  // from the last one in time that the two never make a double click.
  void Click(float x, float y)
  {
    MoveTo(x, y);
    Button(1, true);
    MoveTo(x, y + 1.f / static_cast<float>(mScale));
    Button(1, false);
    Pump(25);
  }
  void Wheel(float x, float y, int notches)
  {
    MoveTo(x, y);
    for (int i = 0; i < std::abs(notches); ++i)
    {
      Button(notches > 0 ? 4 : 5, true);
      Button(notches > 0 ? 4 : 5, false);
    }
  }
  void Drag(float x, float y, float dx, int steps)
  {
    MoveTo(x, y);
    Button(1, true);
    for (int i = 1; i <= steps; ++i)
      MoveTo(x + dx * static_cast<float>(i) / static_cast<float>(steps), y);
    Button(1, false);
  }

  // The editor's window as the screen shows it, also written beside the test for looking at it.
  Png Capture(const std::string& name)
  {
    Pump(3);
    const std::string path = (std::filesystem::path(e2e::ModulePath()).parent_path() /
                              (name + "-" + std::to_string(static_cast<int>(mScale)) + "x.png"))
                                 .string();
    EXPECT_TRUE(xvfb_test::CaptureToPng(mDisplay, mParent, Device(1011), Device(718), path));
    Png png(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
    EXPECT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    return png;
  }

  storage::PatchSnapshot State()
  {
    const std::optional<std::vector<uint8_t>> saved = mInstance->SaveState();
    EXPECT_TRUE(saved);
    iplug::IByteChunk chunk;
    if (saved) chunk.PutBytes(saved->data(), static_cast<int>(saved->size()));
    std::optional<storage::PatchSnapshot> snapshot = storage::ReadStateChunk(chunk, 0, nullptr);
    EXPECT_TRUE(snapshot);
    return snapshot ? *snapshot : storage::PatchSnapshot{};
  }
  void LoadState(const storage::PatchSnapshot& snapshot)
  {
    iplug::IByteChunk chunk;
    ASSERT_TRUE(storage::WriteStateChunk(snapshot, chunk));
    ASSERT_TRUE(mInstance->LoadState(std::vector<uint8_t>(chunk.GetData(), chunk.GetData() + chunk.Size())));
  }

  double mScale = 1.0;
  Window mEditor = 0;
};

// Text in an editor's curve colour (yellow for A, blue for the modulation envelopes), not the greys.
bool IsCurveInk(uint32_t rgb)
{
  const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  return std::max({r, g, b}) - std::min({r, g, b}) > 20;
}
} // namespace

// Zoomed in so far that points 2 and 3 lie beyond the plot, under the buttons: the clicks toggle
// sustain and loop, and the hidden points keep their levels and times.
TEST_P(EnvelopeEditorWindow, ButtonsBesideAZoomedPlotToggleAndMoveNoHiddenPoint)
{
  // The default envelope's times with a decay to 0.3 in place of the hold.
  storage::PatchSnapshot state = State();
  ASSERT_EQ(state.mEnvelopes[0].mStages.size(), 3u);
  state.mEnvelopes[0].mStages[1].mEnd = state.mEnvelopes[0].mStages[2].mStart = 0.3;
  ASSERT_NO_FATAL_FAILURE(LoadState(state));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  const EnvelopeDesc before = State().mEnvelopes[0];

  // Fitted (1.28 pixels per ms for the default 306.8 ms), then seven notches in: 1.455. Point 2 stands
  // near (464.4, 278.8) inside the SUS button (448..474, 273.5..287.5), point 3 near (471, 311.5)
  // reaching into the LOOP button's lower right corner (..474, ..307.5).
  Wheel(200, 240, 7);
  Click(461, 280);
  Click(470, 306.5);

  const EnvelopeDesc after = State().mEnvelopes[0];
  EXPECT_NE(after.mSustain, before.mSustain);
  EXPECT_NE(after.mLoop, before.mLoop);
  ASSERT_EQ(after.mStages.size(), before.mStages.size());
  for (size_t i = 0; i < after.mStages.size(); ++i)
  {
    EXPECT_DOUBLE_EQ(after.mStages[i].mEnd, before.mStages[i].mEnd) << i;
    EXPECT_DOUBLE_EQ(after.mStages[i].mTimeMs, before.mStages[i].mTimeMs) << i;
  }
  Capture("envelope-editor-buttons");
}

// Stages of 5000 and 1113 ms: the TIME readouts of both editors stay inside their 41 pixel rows.
TEST_P(EnvelopeEditorWindow, TimeReadoutsFitTheirRows)
{
  storage::PatchSnapshot state = State();
  state.mEnvelopes[0].mStages = {{0.0, 1.0, 5000.0}, {1.0, 0.5, 100.0}, {0.5, 0.0, 100.0}};
  state.mEnvelopes[4].mStages = {{0.0, 1.0, 1113.0}, {1.0, 0.5, 100.0}, {0.5, 0.0, 100.0}};
  ASSERT_NO_FATAL_FAILURE(LoadState(state));
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  const Png png = Capture("envelope-editor-time-readout");

  for (const EditorPlace& place : {kEditorA, kEditorMod1})
  {
    SCOPED_TRACE(place.left);
    // The fourth row of the info box: from plot right + 2 to right - 2, 52..66 below the plot's top.
    const float rowLeft = place.PlotRight() + 2.f, rowRight = place.right - 2.f;
    const float rowTop = place.PlotTop() + 52.f;
    int inkLeft = 1 << 20, inkRight = -1, ink = 0;
    for (int y = Device(rowTop) + 1; y < Device(rowTop + 14.f) - 1; ++y)
      for (int x = Device(rowLeft - 12.f); x < Device(place.right); ++x)
        if (IsCurveInk(xvfb_test::PngPixel(png.get(), x, y)))
        {
          inkLeft = std::min(inkLeft, x);
          inkRight = std::max(inkRight, x);
          ++ink;
        }
    EXPECT_GT(ink, 20) << "the readout is drawn";
    EXPECT_GE(inkLeft, Device(rowLeft));
    EXPECT_LT(inkRight, Device(rowRight));
  }
}

// Operator A zoomed out to about 20 pixels per 100 ms (labels up to 2000 ms) and scrolled; closed and
// opened again, both plots show what they showed, and no two grid labels meet.
TEST_P(EnvelopeEditorWindow, ReopenedEditorShowsThePlotsAsTheyWereLeft)
{
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  Wheel(300, 240, -43);
  Drag(300, 240, -30.f, 10);
  const Png before = Capture("envelope-editor-before-closing");
  ASSERT_NO_FATAL_FAILURE(CloseEditor());
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  const Png after = Capture("envelope-editor-reopened");

  for (const EditorPlace& place : {kEditorA, kEditorMod1})
  {
    SCOPED_TRACE(place.left);
    int differing = 0;
    for (int y = Device(place.top); y < Device(place.bottom); ++y)
      for (int x = Device(place.left); x < Device(place.right); ++x)
        differing += xvfb_test::PngPixel(before.get(), x, y) != xvfb_test::PngPixel(after.get(), x, y);
    EXPECT_EQ(differing, 0);
  }
  // Before: "1000ms1200ms1400ms..." every 41 pixels.
  const float middle = 0.5f * (kEditorA.PlotTop() + kEditorA.PlotBottom());
  const std::vector<grid_label_ink::Run> runs = grid_label_ink::LabelRuns(
      [&](int x, int y) { return xvfb_test::PngPixel(after.get(), x, y); }, kEditorA.PlotLeft() + 2.f,
      kEditorA.PlotRight() - 2.f, middle, static_cast<float>(mScale));
  ASSERT_GE(runs.size(), 2u);
  for (size_t i = 0; i < runs.size(); ++i)
  {
    EXPECT_LE(runs[i].right - runs[i].left, grid_label_ink::kMaxLabelWidth) << i;
    if (i > 0)
    {
      EXPECT_GE(runs[i].left - runs[i - 1].right, grid_label_ink::kMinLabelGap) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, EnvelopeEditorWindow, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param == 1.0 ? "One" : "Two"; });
