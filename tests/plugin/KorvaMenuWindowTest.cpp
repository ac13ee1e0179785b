// The editor's menus in a real X window under Xvfb, driven through XTest as a user does: value menus
// show their parameter's name as title, and a preset menu of 20,000 presets, far more than the
// editor can show, lets every preset be reached by the wheel, the scroll bar and the keys.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/patch/KorvaParameters.h"
#include "storage/PresetFile.h"
#include "tests/plugin/KorvaLayoutFixture.h"
#include "toolkit/IGraphics.h"
#include "toolkit/PopupMenuOverlay.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/plugin/KorvaPluginWindowFixture.h"

#include <X11/keysym.h>

namespace fs = std::filesystem;
using iplug::igraphics::PopupMenuOverlay;

namespace
{

constexpr uint32_t kFrame = 0x0F0F0F;  // the menu panel's frame
constexpr uint32_t kGround = 0x282828; // and its ground

class KorvaMenuWindow : public plugin_window_test::KorvaPluginWindow
{
protected:
  // Wheel notches at the point: positive away from the user (X button 4), negative towards.
  void Wheel(float x, float y, int notches)
  {
    MoveTo(x, y);
    for (int i = 0; i < std::abs(notches); ++i)
    {
      const unsigned button = notches > 0 ? 4 : 5;
      mXTest.button(mDisplay, button, True, CurrentTime);
      mXTest.button(mDisplay, button, False, CurrentTime);
    }
    Pump(3);
  }
  void Key(KeySym sym)
  {
    const KeyCode code = XKeysymToKeycode(mDisplay, sym);
    mXTest.key(mDisplay, code, True, CurrentTime);
    mXTest.key(mDisplay, code, False, CurrentTime);
    Pump(2);
  }
};

// The menu panel that opened below an anchor whose bottom edge is at anchorBottom (editor pixels):
// its left edge, top and height in device pixels, found from its frame and ground.
struct PanelBox
{
  int left = -1, top = -1, height = 0;
};
PanelBox FindPanelBelow(const plugin_window_test::Capture& image, float anchorBottom)
{
  PanelBox box;
  const double scale = image.Scale();
  const int s = static_cast<int>(scale);
  const int w = image.DeviceWidth();
  const int h = image.DeviceHeight();
  const int top = static_cast<int>(std::lround(anchorBottom * scale));
  const int row = top + s; // inside the top padding, below the frame
  for (int x = 0; x + s < w && box.left < 0; ++x)
    if (image.DevicePixel(x, row) == kFrame && image.DevicePixel(x + s, row) == kGround) box.left = x;
  if (box.left < 0 || image.DevicePixel(box.left + 2 * s, top) != kFrame) return box;
  box.top = top;
  for (int y = row; y < h; ++y)
    if (image.DevicePixel(box.left + 2 * s, y) == kFrame)
    {
      box.height = y + s - top;
      break;
    }
  return box;
}

// Pixels of the title's blue-grey ink (not the items' grey) in the rectangle, in device pixels.
int TitleInk(const plugin_window_test::Capture& image, int l, int t, int r, int b)
{
  int n = 0;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x)
    {
      const uint32_t p = image.DevicePixel(x, y);
      const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
      n += blue > 110 && blue - red > 20 && green > red;
    }
  return n;
}

TEST_F(KorvaMenuWindow, ValueMenusShowTheirParameterNameAsTitleAboveTheirItems)
{
  struct Menu
  {
    const char* name;
    int param;
    float clickX, clickY; // where the user clicks to open it
    float anchorBottom;   // the bottom of the rectangle the menu opens below
    int items;
  };
  // Operator A's waveform dropdown opens below its box (28, 91, 112, 110), the filter type caption
  // below itself (933, 43, 997, 62).
  const Menu menus[] = {{"op-a-waveform", kParamOpAWaveform, 24, 140, 110, 15},
                        {"filter-type", kParamFilterType, 950, 52, 62, 11}};
  AtBothScales(
      [&]
      {
        const double scale = mScale;
        for (const Menu& m : menus)
        {
          FromHost(m.param, 2);
          ClickAt(m.clickX, m.clickY);
          ASSERT_TRUE(mKorva->GetUI()->IsPopupMenuOpen()) << m.name;
          const std::string picture = std::string("menu-title-") + m.name + ScaleSuffix();
          const plugin_window_test::Capture image = Shoot(picture);
          ASSERT_TRUE(image.Valid());
          const PanelBox box = FindPanelBelow(image, m.anchorBottom);
          ASSERT_GE(box.left, 0) << m.name;
          const int s = static_cast<int>(scale);
          // A title row above the items: one row more than the items.
          EXPECT_EQ(box.height, static_cast<int>((m.items + 1) * PopupMenuOverlay::kItemHeight +
                                                 2 * PopupMenuOverlay::kPadding) *
                                    s)
              << m.name << " at " << scale;
          const int titleTop = box.top + static_cast<int>(PopupMenuOverlay::kPadding) * s;
          const int titleBottom = titleTop + static_cast<int>(PopupMenuOverlay::kItemHeight) * s;
          const int ink = TitleInk(image, box.left, titleTop, box.left + 200 * s, titleBottom);
          EXPECT_GT(ink, 25 * s * s) << m.name << " at " << scale << ": the title's ink";
          EXPECT_EQ(TitleInk(image, box.left, titleBottom, box.left + 200 * s, titleBottom + 20 * s), 0)
              << m.name << ": the items are not drawn as titles";

          // The title is no item: a click on it chooses nothing; the row below it is the first value.
          const float panelL = static_cast<float>(box.left) / static_cast<float>(scale);
          const float titleY = static_cast<float>(titleTop) / static_cast<float>(scale) + 10.f;
          ClickAt(panelL + 40.f, titleY);
          EXPECT_TRUE(mKorva->GetUI()->IsPopupMenuOpen()) << m.name;
          EXPECT_EQ(mKorva->GetParam(m.param)->Value(), 2.0) << m.name;
          ClickAt(panelL + 40.f, titleY + PopupMenuOverlay::kItemHeight);
          EXPECT_FALSE(mKorva->GetUI()->IsPopupMenuOpen()) << m.name;
          EXPECT_EQ(mKorva->GetParam(m.param)->Value(), 0.0) << m.name;
        }
      });
}

// 20,000 presets named P00000 to P19999: the preset menu's items, in this order.
void WriteManyPresets(const fs::path& folder, int count)
{
  EnvelopeDesc e;
  e.mStages = {{0.0, 1.0, 10.0}, {1.0, 0.5, 100.0}, {0.5, 0.0, 200.0}};
  storage::PresetFileData data;
  data.mOpEnvelopes.assign(4, e);
  data.mModEnvelopes.assign(2, e);
  const std::string text = storage::PresetFileText(data).value();
  char name[32];
  for (int i = 0; i < count; ++i)
  {
    std::snprintf(name, sizeof name, "P%05d.preset", i);
    std::ofstream(folder / name, std::ios::binary) << text;
  }
}

std::string PresetName(int i)
{
  char name[16];
  std::snprintf(name, sizeof name, "P%05d", i);
  return name;
}

TEST_F(KorvaMenuWindow, EveryPresetOfAMenuTallerThanTheEditorIsReachedByWheelScrollBarAndKeys)
{
  constexpr int kPresets = 20000;
  WriteManyPresets(mDataFolder / "Presets", kPresets);
  // The preset bar's name button (379, 3, 631, 27) opens the menu below itself, keeping the bar in
  // view: 34 rows fit between the bar and the editor's bottom edge.
  constexpr int kRows = 34;
  const float panelTop = 27.f;
  const auto rowY = [&](int row)
  {
    return panelTop + PopupMenuOverlay::kPadding +
           (static_cast<float>(row) + 0.5f) * PopupMenuOverlay::kItemHeight;
  };
  const float itemX = 420.f;
  AtBothScales(
      [&]
      {
        const double scale = mScale;
        ASSERT_EQ(mKorva->GetPresetName(), PresetName(0));
        const auto open = [&]
        {
          ClickAt(500, 15);
          ASSERT_TRUE(mKorva->GetUI()->IsPopupMenuOpen());
        };
        const auto chosen = [&](int expected, const char* how)
        {
          EXPECT_FALSE(mKorva->GetUI()->IsPopupMenuOpen()) << how;
          EXPECT_EQ(mKorva->GetPresetName(), PresetName(expected)) << how << " at " << scale;
          EXPECT_EQ(mKorva->GetPresetIndex(), expected) << how << " at " << scale;
          if (mKorva->GetUI()->IsPopupMenuOpen()) Key(XK_Escape);
        };

        // The wheel: ten notches towards the user scroll by 30 rows, three back by 9.
        ASSERT_NO_FATAL_FAILURE(open());
        Wheel(itemX, rowY(5), -10);
        Wheel(itemX, rowY(5), 3);
        Shoot("menu-scrolled" + ScaleSuffix());
        ClickAt(itemX, rowY(0));
        chosen(21, "row 0 after 7 notches");

        // The keys: End and Enter choose the last preset, Home and Down twice the third.
        ASSERT_NO_FATAL_FAILURE(open());
        Key(XK_End);
        Key(XK_Return);
        chosen(kPresets - 1, "End, Enter");
        ASSERT_NO_FATAL_FAILURE(open());
        Key(XK_Home);
        Key(XK_Down);
        Key(XK_Down);
        Key(XK_Return);
        chosen(2, "Home, Down, Down, Enter");
        ASSERT_NO_FATAL_FAILURE(open());
        Key(XK_Next);
        Key(XK_Next);
        Key(XK_Up);
        Key(XK_KP_Enter);
        chosen(2 * (kRows - 1) - 1, "Page Down twice from none, Up, Enter");

        // The scroll bar at the panel's right edge: a press below the thumb turns a page, a thumb
        // dragged to the bottom shows the last presets.
        ASSERT_NO_FATAL_FAILURE(open());
        // The panel's right edge, from its pixels: the frame in the middle of its height.
        const plugin_window_test::Capture image = Shoot("menu-long" + ScaleSuffix());
        int right = -1;
        const int midY = static_cast<int>(std::lround(rowY(17) * scale));
        for (int x = static_cast<int>(std::lround(379 * scale)) + 4; x < image.DeviceWidth(); ++x)
          if (image.DevicePixel(x, midY) == kFrame)
          {
            right = x;
            break;
          }
        ASSERT_GT(right, 0);
        const float barX =
            static_cast<float>(right) / static_cast<float>(scale) - 5.f; // in the bar, left of the frame
        ClickAt(barX, rowY(30));
        ClickAt(itemX, rowY(0));
        chosen(kRows, "row 0 after a page");

        ASSERT_NO_FATAL_FAILURE(open());
        MoveTo(barX, rowY(0));
        Button(true);
        for (int step = 1; step <= 10; ++step)
          MoveTo(barX, rowY(0) + 75.f * static_cast<float>(step));
        Button(false);
        Pump(1);
        ASSERT_TRUE(mKorva->GetUI()->IsPopupMenuOpen()) << "the drag chose nothing";
        ClickAt(itemX, rowY(kRows - 1));
        chosen(kPresets - 1, "last row after the thumb went to the bottom");
      });
}

} // namespace
