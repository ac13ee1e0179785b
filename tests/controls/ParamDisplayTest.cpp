/*
 * Checks a four-line text panel in three ways: the geometry of its lines, the shortening of its
 * preset name and the pixels of a full render. The geometry is read from a bare control, while
 * shortening measures text and so needs an editor's graphics. One helper builds every panel with
 * the same styles and colours, so the tests differ only in bounds and texts.
 */
#include <gtest/gtest.h>

#include "controls/IParamDisplayControl.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "tests/controls/ControlsFixture.h"

using namespace controls_test;

namespace
{

IParamDisplayControl* MakeDisplay(const IRECT& r = IRECT(722, 502, 999, 619))
{
  return new IParamDisplayControl(r, TEXT_PARAM_DISPLAY, COLOR_FRAME_TITLE, COLOR_FRAME_BODY, 8.f);
}

TEST(ParamDisplay, FourLinesSitWhereTheEditorPanelPutsThem)
{
  // Never attached to an editor, so the test itself owns the control.
  std::unique_ptr<IParamDisplayControl> display(MakeDisplay());
  const float centres[] = {521, 548, 577, 600};
  const std::array<IRECT, 4> lines = display->LineRects();
  for (int k = 0; k < 4; ++k)
  {
    EXPECT_FLOAT_EQ(lines[k].MH(), centres[k]) << k;
    // The sides are inset by 8: 722 + 8 = 730 and 999 - 8 = 991.
    EXPECT_FLOAT_EQ(lines[k].L, 730);
    EXPECT_FLOAT_EQ(lines[k].R, 991);
  }
  EXPECT_TRUE(display->GetIgnoreMouse());
}

TEST(ParamDisplay, ALongPresetNameIsShortenedFromItsEndByWholeCharacters)
{
  ControlsEditor ed(1011, 718);
  auto* display = static_cast<IParamDisplayControl*>(ed.g().AttachControl(MakeDisplay()));
  display->mPresetName = "Init";
  EXPECT_EQ(display->ShortenedPresetName(ed.g()), "Init");
  const std::string longName = "A very long preset name that cannot fit \xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6";
  display->mPresetName = longName;
  const std::string shown = display->ShortenedPresetName(ed.g());
  ASSERT_LT(shown.size(), longName.size());
  EXPECT_EQ(longName.compare(0, shown.size(), shown), 0);
  IRECT r;
  // 261 is the width between the insets, 991 - 730.
  EXPECT_LT(ed.g().MeasureText(TEXT_PARAM_DISPLAY[0], shown.c_str(), r), 261.f);
  // One more byte must reach the limit, so the cut is as late as possible. That byte is a whole
  // character only if the cut falls before the two-byte umlauts.
  const std::string oneMore = longName.substr(0, shown.size() + 1);
  EXPECT_GE(ed.g().MeasureText(TEXT_PARAM_DISPLAY[0], oneMore.c_str(), r), 261.f);
  // A panel without room shows nothing, and the shortening ends.
  auto* narrow = static_cast<IParamDisplayControl*>(ed.g().AttachControl(MakeDisplay(IRECT(0, 0, 10, 117))));
  // 10 less two insets of 8 is -6, so not even the first character fits.
  narrow->mPresetName = "\xC3\xA4" "bc";
  EXPECT_EQ(narrow->ShortenedPresetName(ed.g()), "");
}

TEST(ParamDisplay, DrawsItsFourTextsAtBothScales)
{
  for (float scale : {1.f, 2.f})
  {
    ControlsEditor ed(297, 137, scale);
    ed.g().AttachPanelBackground(COLOR_BG_GRADIENT_BOTTOM);
    auto* display = static_cast<IParamDisplayControl*>(ed.g().AttachControl(MakeDisplay(IRECT(10, 10, 287, 127))));
    display->mPresetName = "Electric Piano With A Very Long Name";
    display->mPresetFolder = "DX21 Bank A";
    display->mParamName = "Operator B Ratio";
    display->mParamValue = "1.414";
    ed.window->RenderAll();
    const int s = static_cast<int>(scale);
    EXPECT_EQ(ed.window->GetPixel(12 * s, 12 * s), COLOR_FRAME_BODY);
    // x = 10 is the panel's left edge, so this reads the border.
    EXPECT_EQ(ed.window->GetPixel(10 * s, 60 * s), COLOR_FRAME_TITLE);
    ed.window->WritePNG(PicturePath("param-display-x" + std::to_string(s) + ".png"));
  }
}

} // namespace
