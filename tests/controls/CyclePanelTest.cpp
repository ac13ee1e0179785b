// The cycle panel: its arrow buttons step through the values and wrap at both ends, host values are
// followed without an echo, and it draws its ground, picture and glyphs at two scales.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/ICyclePanelControl.h"
#include "controls/ITextActionControl.h"

using namespace controls_test;

namespace
{

constexpr IColor kGround(255, 30, 30, 30);
constexpr IColor kInk(255, 221, 221, 221);
const IRECT kPanel(20, 20, 160, 80);
constexpr int kValues = 16;

// Red climbs from 10 to 235 and green falls from 250 to 25 over indices 0 to 15, so the channels
// stay within a byte and no two values share a colour; index 5 gives (85, 175, 128).
IColor PictureColour(int i)
{
  return IColor(255, 10 + 15 * i, 250 - 15 * i, 128);
}

struct CycleFixture
{
  explicit CycleFixture(float scale = 1.f) : ce(300, 200, scale)
  {
    std::vector<std::string> names;
    std::vector<ISVG> pictures;
    // Pictures are cached under their name, so the index in the name keeps the sixteen apart.
    for (int i = 0; i < kValues; ++i)
    {
      names.push_back(std::to_string(i + 1));
      // Wider than the picture area: drawn uniformly scaled, anchored top-left.
      pictures.push_back(SolidPicture("cycle_" + std::to_string(i) + ".svg", PictureColour(i), 52, 25));
    }
    param = ce.AddParam(EnumParam("Algorithm", names, 0));
    // The hover callback captures this fixture's address, so the fixture must stay where it was
    // built.
    panel = ce.Attach(new ICyclePanelControl(
        kPanel, param, pictures, [this](int p) { hovered.push_back(p); }, IText(15, kInk), 18, kGround, "<",
        ">"));
  }

  // Half of the 18-wide arrow strip, so the clicks land mid-button at (29, 50) and (151, 50).
  void Prev() { ce.Click(kPanel.L + 9, kPanel.MH()); }
  void Next() { ce.Click(kPanel.R - 9, kPanel.MH()); }
  double Value() { return ce.Param(param).mValue; }

  ControlEditor ce;
  int param = -1;
  ICyclePanelControl* panel = nullptr;
  std::vector<int> hovered;
};

TEST(CyclePanel, ArrowsStepAndWrapAtBothEnds)
{
  CycleFixture f;
  ASSERT_NE(f.panel->GetPrevButton(), nullptr);
  EXPECT_EQ(f.ce.g().GetMouseControl(kPanel.L + 9, kPanel.MH()), f.panel->GetPrevButton())
      << "buttons on top";
  EXPECT_EQ(f.panel->GetLastIndex(), kValues - 1);

  f.Prev();
  EXPECT_EQ(f.Value(), 15.0) << "back from the first is the last";
  // Each step is one value, with no gesture: the clicked button has no parameter.
  EXPECT_EQ(f.ce.Sent(), Calls{"value 0 1"});
  f.ce.ClearSent();
  f.Next();
  EXPECT_EQ(f.Value(), 0.0) << "forward from the last is the first";
  EXPECT_EQ(f.ce.Sent(), Calls{"value 0 0"});
  f.Next();
  f.Next();
  EXPECT_EQ(f.Value(), 2.0);
  f.Prev();
  EXPECT_EQ(f.Value(), 1.0);

  // A click on the picture changes nothing and sends nothing, not even an empty gesture.
  f.ce.ClearSent();
  f.ce.Click(kPanel.MW(), kPanel.MH());
  EXPECT_EQ(f.Value(), 1.0);
  EXPECT_TRUE(f.ce.Sent().empty());
}

TEST(CyclePanel, StepsStartFromAHostValueNotYetDrawnAndHostValuesAreNotEchoed)
{
  CycleFixture f;
  f.panel->SetValueFromDelegate(9.0 / 15.0);
  EXPECT_TRUE(f.ce.Sent().empty());
  // No frame has run since the host value arrived; 10 can only follow from 9, as a step from the
  // initial 0 would give 1.
  f.Next();
  EXPECT_EQ(f.Value(), 10.0);
  f.panel->SetValueFromDelegate(1.0);
  f.ce.ed.window->Frame();
  EXPECT_EQ(f.panel->GetCurrentIndex(), 15);
  f.Next();
  EXPECT_EQ(f.Value(), 0.0);
}

TEST(CyclePanel, HidingThePanelHidesItsButtonsAndHoverReportsEveryMove)
{
  CycleFixture f;
  f.panel->Hide(true);
  EXPECT_TRUE(f.panel->GetPrevButton()->IsHidden() && f.panel->GetNextButton()->IsHidden());
  // Clicks where the hidden button lies; a button that still took the mouse would move the value
  // to 1.
  f.Next();
  EXPECT_EQ(f.Value(), 0.0);
  f.panel->Hide(false);

  f.ce.g().EnableMouseOver(true);
  for (float x : {60.f, 61.f, 62.f})
    f.ce.g().OnMouseOver(x, 50, IMouseMod());
  // One entry for each move, not just for entering the panel; the entries are the parameter's
  // index.
  EXPECT_EQ(f.hovered, (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(f.panel->GetMouseIsOver()) << "the panel keeps no mouse-over state";
}

TEST_P(Scaled, CyclePanelDrawsGroundPictureAndGlyphs)
{
  const float s = GetParam();
  CycleFixture f(s);
  if (!f.ce.hasFont) GTEST_SKIP() << "DejaVu Sans is not installed";
  f.panel->SetValueFromDelegate(5.0 / 15.0);
  f.ce.ed.window->RenderAll();
  // The area leaves 18 for the arrows at either side, 8 above and 2 below, so the two ground
  // samples further down fall just outside it.
  const IRECT pic = f.panel->GetPictureRECT();
  EXPECT_FLOAT_EQ(pic.L, 38.f);
  EXPECT_FLOAT_EQ(pic.T, 28.f);
  EXPECT_FLOAT_EQ(pic.R, 142.f);
  EXPECT_FLOAT_EQ(pic.B, 78.f);
  // 52 x 25 scaled by 2 to fit the 104 x 50 area.
  EXPECT_EQ(f.ce.CountDiffering(pic, PictureColour(5)), 0);
  EXPECT_EQ(f.ce.At(kPanel.L + 20, kPanel.T + 2), kGround);
  EXPECT_EQ(f.ce.At(kPanel.MW(), kPanel.B - 1), kGround);
  // The count is in device pixels, so the threshold grows with the square of the scale: 5 at scale
  // 1, 20 at scale 2.
  EXPECT_GT(f.ce.CountDiffering(f.panel->GetPrevRECT(), kGround), 5 * s * s) << "previous glyph";
  EXPECT_GT(f.ce.CountDiffering(f.panel->GetNextRECT(), kGround), 5 * s * s) << "next glyph";

  f.Prev();
  EXPECT_TRUE(f.ce.ed.window->Frame());
  EXPECT_EQ(f.ce.CountDiffering(pic, PictureColour(4)), 0);
}

} // namespace
