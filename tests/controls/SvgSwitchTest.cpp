/*
 * Drives two image switches with presses through a headless editor and reads back their values.
 * One sits on a bool parameter and must report to the delegate; the other has no parameter and
 * takes its number of states from its images. A press moves a switch one state on, and the last
 * state wraps to the first.
 */
#include <gtest/gtest.h>

#include "controls/ITWSVGSwitchControl.h"
#include "tests/toolkit/TestSupport.h"
#include "toolkit/SVGCache.h"

using namespace toolkit_test;

namespace
{
ISVG Square(const char* name, const char* colour)
{
  // This buffer dies on return, so the returned picture must not depend on its bytes.
  const std::string svg =
      std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect )") +
      R"(width="10" height="10" fill=")" + colour + R"("/></svg>)";
  return SVGCache::LoadFromBytes(name, svg.data(), svg.size());
}
} // namespace

TEST(SvgSwitch, StepsAndWrapsOnEveryPress)
{
  HeadlessEditor ed;
  const int onOff = ed.delegate.AddParam(
      std::make_unique<FakeParam>("Inverse", 0, 1, 0, 1, std::vector<std::string>{}, IParamInfo::kKindBool));
  std::vector<int> hovered;
  int actions = 0;
  auto* two = new ITWSVGSwitchControl(
      {10, 10, 30, 24}, {Square("sw_off", "#000"), Square("sw_on", "#fff")}, onOff,
      [&](int p) { hovered.push_back(p); }, [&](IControl*) { ++actions; });
  // Four states from the images alone: no parameter behind it.
  auto* four = new ITWSVGSwitchControl(
      {40, 10, 60, 30},
      {Square("s0", "#f00"), Square("s1", "#0f0"), Square("s2", "#00f"), Square("s3", "#ff0")}, kNoParameter,
      nullptr);
  ed.g().AttachControl(two);
  ed.g().AttachControl(four);

  const std::vector<double> expectedTwo = {1, 0, 1};
  for (double v : expectedTwo)
  {
    ed.g().OnMouseDown(20, 17, IMouseMod(true));
    ed.g().OnMouseUp(20, 17, IMouseMod(true));
    EXPECT_EQ(two->GetValue(), v);
  }
  // Three presses and three releases gave three actions: the release does not run it.
  EXPECT_EQ(actions, 3);
  EXPECT_NE(std::find(ed.delegate.mCalls.begin(), ed.delegate.mCalls.end(), "value 0 1"),
            ed.delegate.mCalls.end());

  // Four images spread evenly over 0 to 1, a third apart. The fourth press wraps from 1 to 0 and
  // the fifth starts again.
  for (double v : {1.0 / 3, 2.0 / 3, 1.0, 0.0, 1.0 / 3})
  {
    ed.g().OnMouseDown(50, 20, IMouseMod(true));
    ed.g().OnMouseUp(50, 20, IMouseMod(true));
    EXPECT_NEAR(four->GetValue(), v, 1e-9);
  }

  // A press that arrives outside the target releases the capture and changes nothing.
  four->OnMouseDown(5, 5, IMouseMod(true));
  EXPECT_NEAR(four->GetValue(), 1.0 / 3, 1e-9);
  EXPECT_EQ(ed.g().GetCapturedControl(), nullptr);

  ed.g().EnableMouseOver(true);
  // The hover callback receives the parameter's index, not the control.
  ed.g().OnMouseOver(15, 15, IMouseMod());
  EXPECT_TRUE(two->GetMouseIsOver());
  ASSERT_FALSE(hovered.empty());
  EXPECT_EQ(hovered.back(), onOff);
}
