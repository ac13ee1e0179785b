// The on-screen keyboard and the wheels in a real X window: XTest presses, drags and releases reach
// the plug-in as MIDI, which it plays and echoes to the host's MIDI output; the host hiding its
// window mid-drag and closing the editor while a key is held each end the note; every press holds a
// wheel, also a double click's second, and a wheel sends only what changes.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/e2e/KorvaWindowFixture.h"

#include <X11/extensions/XTest.h>

namespace
{

using namespace xvfb_test;

constexpr float kKeyWidth = 553.f / 36.f;
// Centres of white keys (editor pixels): C3 is the 22nd white key from the left edge at 88.
float WhiteKeyCentre(int whiteIndex)
{
  return 88.f + whiteIndex * kKeyWidth + kKeyWidth / 2;
}

struct Midi
{
  int status, data1, data2;
  bool operator==(const Midi&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Midi& m)
{
  return os << std::hex << "{0x" << m.status << std::dec << ", " << m.data1 << ", " << m.data2 << "}";
}

// The pitch wheel (12, 631, 32, 706): the value a press at y gives, rounded to 0.001 as a slider does,
// and the bend of a value.
constexpr float kWheelBottom = 706.f, kWheelHeight = 75.f;
double PressValue(float y)
{
  return std::round((kWheelBottom - y) / kWheelHeight * 1000.0) / 1000.0;
}
Midi Bend(double value)
{
  const int b = std::min(std::max(static_cast<int>((value * 2.0 - 1.0) * 8192.0), -8192) + 8192, 16383);
  return {0xE0, b & 0x7F, b >> 7};
}

class KeyboardWindow : public e2e::KorvaWindowFixture
{
protected:
  void SetUp() override
  {
    KORVA_REQUIRE_MODULE();
    KORVA_REQUIRE_XVFB();
    ASSERT_NO_FATAL_FAILURE(OpenParent(1100, 800));
    ASSERT_NO_FATAL_FAILURE(LoadInstance());
    ASSERT_TRUE(mInstance->Activate(48000, 1, 512));
    ASSERT_TRUE(mInstance->StartProcessing());
    mGui = mInstance->Extensions().gui;
    ASSERT_NO_FATAL_FAILURE(ShowEditor(mGui, 5));
  }

  void Button(bool down) { XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime); }

  // One block: the MIDI the plug-in echoed to the host (notes come as CLAP note events, written
  // here as their MIDI bytes), and the block's loudest sample.
  std::vector<Midi> Block(double* peak = nullptr)
  {
    const testhost::ProcessResult r = mInstance->Process(512);
    std::vector<Midi> midi;
    for (const testhost::RecordedEvent& e : r.events)
    {
      if (const auto* m = e.As<clap_event_midi>(); m && e.IsCore(CLAP_EVENT_MIDI))
        midi.push_back({m->data[0], m->data[1], m->data[2]});
      const auto* n = e.As<clap_event_note>();
      if (n && e.IsCore(CLAP_EVENT_NOTE_ON))
        midi.push_back({0x90 | n->channel, n->key, static_cast<int>(std::lround(n->velocity * 127))});
      if (n && e.IsCore(CLAP_EVENT_NOTE_OFF))
        midi.push_back({0x80 | n->channel, n->key, static_cast<int>(std::lround(n->velocity * 127))});
    }
    if (peak)
    {
      *peak = 0;
      for (const auto& channel : r.outputs)
        for (double s : channel)
          *peak = std::max(*peak, std::abs(s));
    }
    return midi;
  }

  const clap_plugin_gui* mGui = nullptr;
};

TEST_F(KeyboardWindow, KeysAndWheelsPlayThroughThePluginAndClosingReleasesTheHeldKey)
{
  Block();
  // Press C3 near the bottom of the key: a loud note that sounds.
  const float c3 = WhiteKeyCentre(21), d3 = WhiteKeyCentre(22);
  MoveTo(c3, 700);
  Button(true);
  Pump(3);
  double peak = 0;
  const std::vector<Midi> pressed = Block(&peak);
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].status, 0x90);
  EXPECT_EQ(pressed[0].data1, 60);
  EXPECT_EQ(pressed[0].data2, static_cast<int>((700.f - 631.f) / (75.f * 0.95f) * 127.f));
  Block(&peak);
  EXPECT_GT(peak, 0.01);

  // The held key is lit in the window.
  const std::string png =
      (std::filesystem::path(e2e::ModulePath()).parent_path() / "keyboard-window.png").string();
  ASSERT_TRUE(CaptureToPng(mDisplay, mParent, 1100, 800, png));
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const uint32_t lit = PngPixel(image, static_cast<int>(c3), 690);
  const uint32_t unlit = PngPixel(image, static_cast<int>(d3), 690);
  cairo_surface_destroy(image);
  EXPECT_EQ(unlit, 0xDFDFDFu);
  EXPECT_NE(lit, unlit);
  EXPECT_GT(lit & 0xFF, (lit >> 16) & 0xFF); // the accent's blue over the white key

  // Glissando to D3: the new note first, then the old one ends; the release ends D3.
  MoveTo(d3, 700);
  Pump(3);
  EXPECT_EQ(Block(), (std::vector<Midi>{{0x90, 62, pressed[0].data2}, {0x80, 60, 0}}));
  Button(false);
  Pump(3);
  EXPECT_EQ(Block(), (std::vector<Midi>{{0x80, 62, 0}}));

  // The pitch wheel pressed at its top bends up; released, it springs back and sends the centre.
  MoveTo(22, 631);
  Button(true);
  Pump(3);
  EXPECT_EQ(Block(), (std::vector<Midi>{{0xE0, 127, 127}}));
  Button(false);
  Pump(8);
  EXPECT_EQ(Block(), (std::vector<Midi>{{0xE0, 0, 64}}));
  // The modulation wheel at its middle.
  MoveTo(50, 668.5f);
  Button(true);
  Button(false);
  Pump(3);
  const std::vector<Midi> mod = Block();
  ASSERT_EQ(mod.size(), 1u);
  EXPECT_EQ(mod[0].status, 0xB0);
  EXPECT_EQ(mod[0].data1, 1);
  EXPECT_NEAR(mod[0].data2, 63, 1);

  // A key held when the host hides its window without telling the editor: the server ends the
  // drag, the release never comes to the editor, and the note ends with the drag.
  MoveTo(WhiteKeyCentre(23), 690);
  Button(true);
  Pump(3);
  ASSERT_EQ(Block(),
            (std::vector<Midi>{{0x90, 64, static_cast<int>((690.f - 631.f) / (75.f * 0.95f) * 127.f)}}));
  XUnmapWindow(mDisplay, mParent);
  Pump(3);
  EXPECT_EQ(Block(), (std::vector<Midi>{{0x80, 64, 0}}));
  Button(false);
  XMapWindow(mDisplay, mParent);
  Pump(3);
  EXPECT_TRUE(Block().empty());

  // A key held while the host closes the editor: the note ends.
  MoveTo(c3, 650);
  Button(true);
  Pump(3);
  ASSERT_EQ(Block().size(), 1u);
  mGui->destroy(mInstance->Plugin());
  Button(false);
  XSync(mDisplay, False);
  EXPECT_EQ(Block(), (std::vector<Midi>{{0x80, 60, 0}}));
  EXPECT_TRUE(mHost->Violations().empty());
}

// A quick second press on the pitch wheel is a press like the first: the bend follows the pointer,
// and the wheel springs back only once the button is up.
TEST_F(KeyboardWindow, TheSecondPressOfADoubleClickHoldsThePitchWheel)
{
  Block();
  MoveTo(22, 650);
  Pump(1);
  Button(true);
  Pump(1);
  Button(false);
  Pump(1);
  // Within the double-click time and distance: the window reports a double click.
  MoveTo(22, 653);
  Button(true);
  Pump(8); // longer than the 50 ms spring-back
  const double held = PressValue(653);
  EXPECT_EQ(Block(), (std::vector<Midi>{Bend(PressValue(650)), Bend(held)}));
  MoveTo(22, 663);
  Pump(3);
  EXPECT_EQ(Block(), (std::vector<Midi>{Bend(held - 10.0 / kWheelHeight / 4.0)}));
  Button(false);
  Pump(8);
  EXPECT_EQ(Block(), (std::vector<Midi>{{0xE0, 0, 64}}));
}

// Dragged on past the end of their travel, the wheels send nothing more until the value changes.
TEST_F(KeyboardWindow, WheelsSendOnlyChanges)
{
  struct Case
  {
    const char* name;
    float x, pressY, step;
    std::vector<Midi> whilePressed; // the press, then four drag steps past the end
    Midi back;                      // one step back from the end
  };
  const Case cases[] = {
      {"pitch wheel at its bottom",
       22,
       705,
       10,
       {Bend(PressValue(705)), Bend(0.0)},
       Bend(10.0 / kWheelHeight / 4.0)},
      {"modulation wheel at its top", 50, 631, -10, {{0xB0, 1, 127}}, {0xB0, 1, 122}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Block();
    MoveTo(c.x, c.pressY);
    Pump(1);
    Button(true);
    for (int i = 1; i <= 4; ++i)
    {
      Pump(1);
      MoveTo(c.x, c.pressY + c.step * i);
    }
    Pump(2);
    EXPECT_EQ(Block(), c.whilePressed);
    MoveTo(c.x, c.pressY + c.step * 3);
    Pump(2);
    EXPECT_EQ(Block(), (std::vector<Midi>{c.back}));
    Button(false);
    Pump(8);
    Block();
  }
}

} // namespace
