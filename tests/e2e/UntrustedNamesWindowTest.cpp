// Names that are not valid UTF-8 (file names, a state's name field) in the editor of Korva.clap, in a
// real X server: the editor, its preset, main and envelope menus look exactly as they do for the same
// names with U+FFFD in place of every invalid byte.
#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/EnvelopeFile.h"
#include "storage/PresetFile.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/e2e/KorvaWindowFixture.h"

#include <X11/extensions/XTest.h>

namespace
{
namespace fs = std::filesystem;
using namespace xvfb_test;

constexpr int kWidth = 1011;
constexpr int kHeight = 718;

// One set of names: a preset, an envelope file and a state's preset name.
struct Names
{
  std::string tag;
  std::string preset;
  std::string envelope;
  std::string state;
};

EnvelopeDesc SmallEnvelope()
{
  EnvelopeDesc e;
  e.mStages = {{0.0, 1.0, 10.0}, {1.0, 0.5, 100.0}, {0.5, 0.0, 200.0}};
  return e;
}

// A data folder with the preset (and a second one after it) and the envelope file.
void WriteDataFolder(const fs::path& home, const Names& names)
{
  const fs::path data = home / "Tallowick" / "Korva";
  fs::create_directories(data / "Presets");
  fs::create_directories(data / "Envelopes");
  storage::PresetFileData preset;
  preset.mOpEnvelopes.assign(4, SmallEnvelope());
  preset.mModEnvelopes.assign(2, SmallEnvelope());
  preset.mName = "x";
  ASSERT_TRUE(storage::WritePresetFile(data / "Presets" / (names.preset + ".preset"), preset));
  ASSERT_TRUE(storage::WritePresetFile(data / "Presets" / "zz.preset", preset));
  storage::EnvelopeFileData envelope;
  envelope.mEnvelope = SmallEnvelope();
  ASSERT_TRUE(storage::WriteEnvelopeFile(data / "Envelopes" / (names.envelope + ".envelope"), envelope));
}

// The width of the menu panel crossing the row: from its left frame to its right frame (the frame
// 0x0F0F0F around the ground 0x282828); 0 when there is none.
int MenuWidthOnRow(const std::vector<uint32_t>& pixels, int y)
{
  const auto at = [&](int x) { return pixels[static_cast<size_t>(y * kWidth + x)]; };
  int left = -1, right = -1;
  for (int x = 0; x + 1 < kWidth; ++x)
  {
    if (left < 0 && at(x) == 0x0F0F0F && at(x + 1) == 0x282828) left = x;
    if (left >= 0 && at(x) == 0x282828 && at(x + 1) == 0x0F0F0F) right = x + 1;
  }
  return left >= 0 && right > left ? right - left + 1 : 0;
}

class UntrustedNamesWindow : public e2e::KorvaWindowFixture
{
protected:
  void TearDown() override
  {
    KorvaWindowFixture::TearDown();
    std::error_code ignored;
    for (const fs::path& home : mHomes)
      fs::remove_all(home, ignored);
  }

  // An instance over a data folder of its own holding these names.
  void CreateOver(const Names& names)
  {
    std::string pattern = (fs::temp_directory_path() / "korva-names-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mHomes.emplace_back(pattern);
    ASSERT_NO_FATAL_FAILURE(WriteDataFolder(pattern, names));
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string previous = old ? old : "";
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    mHost = std::make_unique<testhost::Host>();
    mInstance = e2e::CreateInstance(*mModule, *mHost);
    setenv("XDG_DATA_HOME", previous.c_str(), 1);
    ASSERT_TRUE(mInstance);
  }

  void ClickAt(int x, int y)
  {
    MoveTo(x, y);
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    Pump(4);
  }
  void MoveTo(int x, int y)
  {
    KorvaWindowFixture::MoveTo(static_cast<float>(x), static_cast<float>(y));
    Pump(3);
  }

  // The editor's pixels now, also written as a picture beside the module.
  std::vector<uint32_t> Capture(const std::string& name)
  {
    const std::string png =
        (fs::path(e2e::ModulePath()).parent_path() / ("untrusted-names-" + name + ".png")).string();
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(CaptureToPng(mDisplay, mChild, kWidth, kHeight, png));
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          pixels.push_back(PngPixel(image, x, y));
    cairo_surface_destroy(image);
    return pixels;
  }

  // Every view the test compares, in order: the editor, the preset menu, the main menu (opened after
  // the preset menu measured the name), the envelope menu with its file list, the editor after a
  // state with the name was loaded.
  std::vector<std::vector<uint32_t>> Views(const Names& names)
  {
    std::vector<std::vector<uint32_t>> views;
    CreateOver(names);
    if (HasFatalFailure()) return views;
    const clap_plugin* plugin = mInstance->Plugin();
    const clap_plugin_gui* gui = mInstance->Extensions().gui;
    ShowEditor(gui, 8);
    if (HasFatalFailure()) return views;
    MoveTo(1005, 5); // nothing hovered
    views.push_back(Capture(names.tag + "-editor"));

    ClickAt(500, 15); // the preset bar's name
    views.push_back(Capture(names.tag + "-preset-menu"));
    ClickAt(1005, 5); // outside: dismissed
    ClickAt(988, 15); // the cog
    MoveTo(1005, 712);
    views.push_back(Capture(names.tag + "-main-menu"));
    ClickAt(1005, 712);
    ClickAt(30, 180); // operator A's envelope menu button
    MoveTo(60, 200);  // "Envelope Presets": its file list opens beside it
    views.push_back(Capture(names.tag + "-envelope-menu"));
    ClickAt(1005, 712);

    std::optional<std::vector<uint8_t>> state = mInstance->SaveState();
    EXPECT_TRUE(state && state->size() > 256);
    if (!state || state->size() <= 256) return views;
    std::fill(state->begin(), state->begin() + 256, 0);
    std::memcpy(state->data(), names.state.data(), names.state.size());
    EXPECT_TRUE(mInstance->LoadState(*state));
    Pump(4);
    MoveTo(1005, 5);
    views.push_back(Capture(names.tag + "-state"));
    gui->destroy(plugin);
    mInstance.reset();
    return views;
  }

  std::vector<fs::path> mHomes;
};

TEST_F(UntrustedNamesWindow, InvalidBytesAreDrawnAsReplacementCharactersAndSpoilNothingElse)
{
  KORVA_REQUIRE_MODULE();
  KORVA_REQUIRE_XVFB();
  ASSERT_NO_FATAL_FAILURE(OpenParent(kWidth, kHeight));
  mModule = e2e::LoadModule();
  ASSERT_TRUE(mModule);

  const std::string fffd = "\xEF\xBF\xBD";
  const Names bad{"bad", "bad \xFF\xFE utf-8", "cut \xE2\x82", "state \xC0\xAF\xEF\xBF\xBE name"};
  const Names clean{"clean", "bad " + fffd + fffd + " utf-8", "cut " + fffd + fffd,
                    "state " + fffd + fffd + fffd + " name"};
  const std::vector<std::vector<uint32_t>> got = Views(bad);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::vector<uint32_t>> expected = Views(clean);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(got.size(), 5u);
  ASSERT_EQ(expected.size(), got.size());
  const char* view[] = {"editor", "preset menu", "main menu", "envelope menu", "editor after the state"};
  for (size_t v = 0; v < got.size(); ++v)
  {
    ASSERT_EQ(got[v].size(), expected[v].size()) << view[v];
    size_t differing = 0;
    for (size_t i = 0; i < got[v].size(); ++i)
      differing += got[v][i] != expected[v][i];
    EXPECT_EQ(differing, 0u) << view[v] << ": " << differing << " of " << got[v].size() << " pixels differ";
  }
  // The clean views are what a user sees: the menus are open in them.
  size_t menuPixels = 0;
  for (size_t i = 0; i < expected[0].size(); ++i)
    menuPixels += expected[1][i] != expected[0][i];
  EXPECT_GT(menuPixels, 2000u) << "the preset menu is open";
  // The main menu, opened after the preset menu measured the name, keeps its own width.
  const int gotWidth = MenuWidthOnRow(got[2], 32), expectedWidth = MenuWidthOnRow(expected[2], 32);
  EXPECT_EQ(gotWidth, expectedWidth);
  EXPECT_GT(expectedWidth, 100);
  mHost.reset();
  XDestroyWindow(mDisplay, mParent);
}

} // namespace
