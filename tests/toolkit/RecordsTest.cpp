/*
 * Checks the toolkit's small value types and its popup menu against numbers worked out by hand,
 * with no window or graphics context created. Rectangle helpers run through one table, while
 * colours, styles and gradients get separate expectations. The menu test is the stateful one: each
 * block works on the items that the block before it left behind.
 */
#include <gtest/gtest.h>

#include "toolkit/IColor.h"
#include "toolkit/IPattern.h"
#include "toolkit/IPopupMenu.h"
#include "toolkit/IRECT.h"
#include "toolkit/IVStyle.h"

using namespace iplug::igraphics;

namespace
{

// The name is printed on failure, because the cases share one expectation and its source line
// alone would not tell them apart.
struct RectCase
{
  const char* name;
  IRECT got;
  IRECT want;
};

TEST(IRECTTest, GeometryHelpersTable)
{
  const IRECT r(10, 20, 110, 70); // 100 x 50
  // Grid arguments are row then column, from zero: 2 rows of 4 give cells of 25 x 25, so row 1,
  // column 2 starts at x = 10 + 2 * 25 = 60 and y = 20 + 25 = 45. Index 5 counts along the rows
  // and lands on row 1, column 1. Uniting with an empty rectangle must return the other one, not
  // stretch it to the origin. Pixel alignment rounds outward on all four sides.
  const RectCase cases[] = {
      {"padded", r.GetPadded(5), {5, 15, 115, 75}},
      {"padded negative", r.GetPadded(-5), {15, 25, 105, 65}},
      {"padded sides", r.GetPadded(1, 2, -3, -4), {11, 22, 107, 66}},
      {"from top", r.GetFromTop(10), {10, 20, 110, 30}},
      {"from bottom", r.GetFromBottom(10), {10, 60, 110, 70}},
      {"from left", r.GetFromLeft(30), {10, 20, 40, 70}},
      {"from right", r.GetFromRight(30), {80, 20, 110, 70}},
      {"reduced top", r.GetReducedFromTop(10), {10, 30, 110, 70}},
      {"reduced bottom", r.GetReducedFromBottom(10), {10, 20, 110, 60}},
      {"reduced left", r.GetReducedFromLeft(30), {40, 20, 110, 70}},
      {"reduced right", r.GetReducedFromRight(30), {10, 20, 80, 70}},
      {"grid cell 1,2 of 2x4", r.GetGridCell(1, 2, 2, 4), {60, 45, 85, 70}},
      {"grid cell index 5 of 2x4", r.GetGridCell(5, 2, 4), {35, 45, 60, 70}},
      {"sub vertical 2 of 5", r.SubRectVertical(5, 2), {10, 40, 110, 50}},
      {"sub horizontal 3 of 4", r.SubRectHorizontal(4, 3), {85, 20, 110, 70}},
      {"centred inside", r.GetCentredInside(20, 10), {50, 40, 70, 50}},
      {"centred inside rect", r.GetCentredInside(IRECT(0, 0, 40, 40)), {40, 25, 80, 65}},
      {"scaled", r.GetScaled(2), {20, 40, 220, 140}},
      {"translated", r.GetTranslated(-10, 5), {0, 25, 100, 75}},
      {"intersect", r.Intersect({100, 60, 200, 200}), {100, 60, 110, 70}},
      {"intersect apart", r.Intersect({200, 200, 300, 300}), {}},
      {"union", r.Union({0, 0, 20, 30}), {0, 0, 110, 70}},
      {"union with empty", IRECT().Union(r), r},
      {"pixel aligned", IRECT(0.5f, 1.2f, 9.1f, 9.9f).GetPixelAligned(), {0, 1, 10, 10}},
  };
  for (const RectCase& c : cases)
    EXPECT_EQ(c.got, c.want) << c.name;

  EXPECT_FLOAT_EQ(r.W(), 100);
  EXPECT_FLOAT_EQ(r.H(), 50);
  EXPECT_FLOAT_EQ(r.MW(), 60);
  EXPECT_FLOAT_EQ(r.MH(), 45);
}

// Left and top edges are inside, right and bottom edges outside, so a point on an edge shared by
// two neighbours belongs to one of them only.
TEST(IRECTTest, ContainsIsHalfOpenAndEmptyContainsNothing)
{
  const IRECT r(0, 0, 10, 10);
  EXPECT_TRUE(r.Contains(0, 0));
  EXPECT_FALSE(r.Contains(10, 5));
  EXPECT_FALSE(r.Contains(5, 10));
  EXPECT_TRUE(r.ContainsEdge(10, 10));
  EXPECT_FALSE(IRECT().Contains(0, 0));
  EXPECT_TRUE(r.Intersects({9, 9, 20, 20}));
  EXPECT_FALSE(r.Intersects({10, 0, 20, 10})); // touching edges do not overlap
}

TEST(IColorTest, OpacityBrightnessAndInterpolation)
{
  const IColor c(255, 138, 217, 255);
  EXPECT_EQ(c.WithOpacity(0.2f), IColor(51, 138, 217, 255));
  // An opacity above 1 is limited to full alpha.
  EXPECT_EQ(c.WithOpacity(2.f).A, 255);
  EXPECT_EQ(c.WithAlpha(100), IColor(100, 138, 217, 255));
  // Each channel saturates separately: 250 + 127 stops at 255, while alpha keeps its 200.
  EXPECT_EQ(IColor(200, 0, 10, 250).WithAddedBrightness(127), IColor(200, 127, 137, 255));
  // Halfway between 0 and 255 is 127.5, which has to round up to 128.
  EXPECT_EQ(IColor::LinearInterpolateBetween(COLOR_BLACK, COLOR_WHITE, 0.5f), IColor(255, 128, 128, 128));
}

TEST(IVStyleTest, ShortColourSetTakesDefaultsForTheRest)
{
  const IVColorSpec spec{COLOR_RED, COLOR_GREEN};
  EXPECT_EQ(spec.GetColor(kBG), COLOR_RED);
  EXPECT_EQ(spec.GetColor(kFG), COLOR_GREEN);
  EXPECT_EQ(spec.GetColor(kHL), IColor(10, 0, 0, 0));
  EXPECT_EQ(spec.GetColor(kX3), IColor(255, 0, 0, 255));
  EXPECT_EQ(IVStyle().WithColor(kBG, COLOR_BLUE).colorSpec.GetColor(kBG), COLOR_BLUE);
}

TEST(IPatternTest, SolidAndLinearGradientStopsInOrder)
{
  const IPattern solid = COLOR_RED;
  EXPECT_EQ(solid.mType, EPatternType::Solid);
  EXPECT_EQ(solid.GetStartColor(), COLOR_RED);

  // The stops are passed out of order and the one added next lies beyond 1, so the checks cover
  // both sorting by offset and limiting 1.5 to 1.
  IPattern g = IPattern::CreateLinearGradient(5, 0, 5, 100, {{COLOR_BLACK, 0.3f}, {COLOR_WHITE, 0.f}});
  g.AddStop(COLOR_RED, 1.5f);
  EXPECT_EQ(g.mType, EPatternType::Linear);
  ASSERT_EQ(g.NStops(), 3);
  EXPECT_EQ(g.GetStop(0).mColor, COLOR_WHITE);
  EXPECT_FLOAT_EQ(g.GetStop(1).mOffset, 0.3f);
  EXPECT_FLOAT_EQ(g.GetStop(2).mOffset, 1.f);
  EXPECT_FLOAT_EQ(g.mY2, 100.f);
}

TEST(IPopupMenuTest, ItemsFlagsSubmenusAndInheritedFunction)
{
  int calls = 0;
  IPopupMenu root("Main");
  root.SetFunction([&](IPopupMenu*) { ++calls; });
  root.AddItem("One", 1, IPopupMenu::Item::kChecked);
  root.AddSeparator();
  auto* sub = new IPopupMenu("Sub");
  root.AddItem("More", sub);
  auto* own = new IPopupMenu("Own");
  int ownCalls = 0;
  own->SetFunction([&](IPopupMenu*) { ++ownCalls; });
  root.AddItem("Own", own);

  // Stops the test here on a wrong count, since the lines below dereference items by index.
  ASSERT_EQ(root.NItems(), 4);
  EXPECT_TRUE(root.IsItemChecked(0));
  EXPECT_TRUE(root.GetItem(1)->GetIsSeparator());
  EXPECT_EQ(root.GetItem(2)->GetSubmenu(), sub);
  EXPECT_EQ(root.GetItem(5), nullptr);
  // This submenu has no function, so the call must climb to the root's; the other one has its own,
  // which must run instead of the root's.
  sub->ExecFunction();
  own->ExecFunction();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ownCalls, 1);

  root.CheckItemAlone(3);
  EXPECT_FALSE(root.IsItemChecked(0));
  EXPECT_TRUE(root.IsItemChecked(3));

  sub->AddItem("x", 7, IPopupMenu::Item::kDisabled);
  root.RemoveEmptySubmenus(); // "More" holds only a disabled item, "Own" nothing
  // The plain item and the separator remain.
  EXPECT_EQ(root.NItems(), 2);

  // Choosing an item first makes the reset to -1 after clearing visible.
  root.SetChosenItemIdx(0);
  root.Clear();
  EXPECT_EQ(root.NItems(), 0);
  EXPECT_EQ(root.GetChosenItemIdx(), -1);
}

} // namespace
