// The tab strip: which pages show after clicks, SelectTab and hiding, and its pictures at two scales.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/ITabStripControl2.h"
#include "toolkit/IPanelControl.h"

using namespace controls_test;

namespace
{

constexpr IColor kOn(255, 0, 200, 0);
constexpr IColor kOff(255, 60, 60, 60);

// Three tabs of 40 x 20 with 10 pixels between them, each page holding two panels.
struct StripFixture
{
  // The panels of all three pages cover the same area, so only their hidden flags tell the pages
  // apart. The change function is set before SelectTab(0), so a notification from that call would
  // show up in changes.
  explicit StripFixture(float scale = 1.f) : ce(300, 200, scale)
  {
    strip = new ITabStripControl2(IRECT(10, 10, 200, 30));
    for (int i = 0; i < 3; ++i)
    {
      auto* page = new TabPage();
      for (int k = 0; k < 2; ++k)
      {
        IControl* c =
            ce.g().AttachControl(new IPanelControl(IRECT(10, 40 + 20 * k, 100, 60 + 20 * k), COLOR_RED));
        page->Add(c);
        controls[i].push_back(c);
      }
      strip->AddTab(page, SolidPicture("tab_on.svg", kOn, 40, 20), SolidPicture("tab_off.svg", kOff, 40, 20),
                    IRECT(10 + 50 * i, 10, 50 + 50 * i, 30));
    }
    strip->SetTabChangeFunction([this](int tab) { changes.push_back(tab); });
    strip->SelectTab(0);
    ce.g().AttachControl(strip);
  }

  // Which pages have every control shown (1) or every control hidden (0); -1 for a mixed page.
  std::vector<int> Shown() const
  {
    std::vector<int> out;
    for (const auto& page : controls)
    {
      int shown = 0;
      for (IControl* c : page)
        shown += !c->IsHidden();
      // Each page holds two panels, so a count of 1 means the strip switched only part of a page.
      out.push_back(shown == 2 ? 1 : shown == 0 ? 0 : -1);
    }
    return out;
  }

  ControlEditor ce;
  ITabStripControl2* strip = nullptr;
  std::vector<IControl*> controls[3];
  std::vector<int> changes;
};

TEST(TabStrip, ClickShowsThatTabsPageAndTellsTheChange)
{
  StripFixture f;
  EXPECT_EQ(f.strip->GetCurrentTab(), 0);
  EXPECT_EQ(f.Shown(), (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(f.changes.empty()) << "SelectTab does not call the tab-change function";

  // The tabs span x 10 to 50, 60 to 100 and 110 to 150, so x = 120 is the third tab, index 2.
  f.ce.Click(120, 20);
  EXPECT_EQ(f.strip->GetCurrentTab(), 2);
  EXPECT_EQ(f.Shown(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(f.changes, std::vector<int>{2});
  EXPECT_TRUE(f.strip->GetPage(2)->mHidden == false && f.strip->GetPage(0)->mHidden);
  EXPECT_TRUE(f.ce.Sent().empty());

  // Edges: a tab's left and top edges belong to it, its right edge does not.
  f.ce.Click(60, 10);
  EXPECT_EQ(f.strip->GetCurrentTab(), 1);
  // x = 50 is the first tab's right edge and so already in the gap. Had tab 0 taken it, changes
  // would end in 0.
  f.ce.Click(50, 20);
  EXPECT_EQ(f.strip->GetCurrentTab(), 1);
  EXPECT_EQ(f.changes, (std::vector<int>{2, 1}));
}

TEST(TabStrip, ClicksOnTheShownTabOrBesideTheTabsChangeNothing)
{
  StripFixture f;
  // This frame uses up the initial drawing. Without it the last check could not tell a redraw
  // caused by a click from the first one.
  f.ce.ed.window->Frame();
  // In turn: the shown tab, the gap after it, the strip's free space right of the last tab, and
  // the shown tab's bottom half pixel.
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{30, 20}, {55, 20}, {175, 20}, {30, 29.5f}})
  {
    f.ce.Click(x, y);
    EXPECT_EQ(f.strip->GetCurrentTab(), 0) << x << "," << y;
  }
  EXPECT_TRUE(f.changes.empty());
  EXPECT_EQ(f.Shown(), (std::vector<int>{1, 0, 0}));
  EXPECT_FALSE(f.ce.ed.window->Frame()) << "nothing to redraw";
}

TEST(TabStrip, SelectTabClampsToTheLastTabAndAnEmptyStripStaysEmpty)
{
  StripFixture f;
  f.strip->SelectTab(7);
  EXPECT_EQ(f.strip->GetCurrentTab(), 2);
  EXPECT_EQ(f.Shown(), (std::vector<int>{0, 0, 1}));

  // With no tabs there is no last tab to clamp to, so the index stays at -1. This strip is never
  // attached, and the press goes to it directly.
  ITabStripControl2 empty(IRECT(0, 0, 10, 10));
  empty.SelectTab(0);
  EXPECT_EQ(empty.GetCurrentTab(), -1);
  empty.OnMouseDown(5, 5, IMouseMod(true));
  EXPECT_EQ(empty.GetCurrentTab(), -1);
}

TEST(TabStrip, HidingTheStripHidesEveryPageAndShowingBringsBackOnlyTheCurrent)
{
  StripFixture f;
  // Picks the middle tab, so that showing the strip again must restore the remembered page and not
  // just the first.
  f.ce.Click(70, 20);
  f.strip->Hide(true);
  EXPECT_TRUE(f.strip->IsHidden());
  EXPECT_EQ(f.Shown(), (std::vector<int>{0, 0, 0}));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(f.strip->GetPage(i)->mHidden);
  f.strip->Hide(false);
  EXPECT_EQ(f.Shown(), (std::vector<int>{0, 1, 0}));
  EXPECT_FALSE(f.strip->GetPage(1)->mHidden);
}

TEST_P(Scaled, TabStripDrawsTheShownTabsOnPictureAndTheOthersOff)
{
  StripFixture f(GetParam());
  f.ce.Click(70, 20);
  f.ce.ed.window->RenderAll();
  // Whole tab rectangles in one colour each, edges included: nothing else is drawn.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(f.ce.CountDiffering(f.strip->GetTabRect(i), i == 1 ? kOn : kOff), 0) << "tab " << i;
  EXPECT_EQ(f.ce.At(55, 20).A, 0) << "the gap between tabs is not painted";
}

// googletest ties this to the suite, not to the file. In one test program it also runs the Scaled
// tests of TextButtonAndFrameTest.cpp, which has no instantiation of its own.
INSTANTIATE_TEST_SUITE_P(Scales, Scaled, ::testing::Values(1.f, 2.f));

} // namespace
