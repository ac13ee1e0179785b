// The text button's clicks and look, and the frame label's body, border, title bar and title.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/ICyclePanelControl.h"
#include "controls/IDropdownPanelControl.h"
#include "controls/IFrameLabelControl.h"
#include "controls/ITWCaptionControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/ITextActionControl.h"

using namespace controls_test;

namespace
{

// The three colours differ, so a single pixel tells title bar or border, body and text apart.
constexpr IColor kTitleBar(255, 15, 15, 15);
constexpr IColor kBody(255, 50, 50, 50);
constexpr IColor kInk(255, 221, 221, 221);

TEST(TextButton, EveryClickRunsTheActionADoubleClickTwice)
{
  ControlEditor ce;
  int runs = 0;
  IControl* seen = nullptr;
  auto* button = ce.Attach(new ITextActionControl(IRECT(10, 10, 60, 30), "Save",
                                                  [&](IControl* c)
                                                  {
                                                    ++runs;
                                                    seen = c;
                                                  }));
  ce.Click(20, 20);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, button);
  // The window reports the second press of a quick pair as a double click.
  ce.g().OnMouseDown(20, 20, IMouseMod(true));
  ce.g().OnMouseUp(20, 20, IMouseMod(true));
  ce.g().OnMouseDblClick(20, 20, IMouseMod(true));
  ce.g().OnMouseUp(20, 20, IMouseMod(true));
  EXPECT_EQ(runs, 3);
  ce.Click(20, 20, true); // any button
  EXPECT_EQ(runs, 4);
  EXPECT_TRUE(ce.Sent().empty());

  button->SetDisabled(true);
  ce.Click(20, 20);
  EXPECT_EQ(runs, 4);
}

TEST_P(Scaled, TextButtonFillsItsGroundAndDrawsItsTextInside)
{
  const float s = GetParam();
  ControlEditor ce(200, 100, s);
  // Without the font the checks for ink below would have nothing to find, so the test is skipped
  // rather than failed.
  if (!ce.hasFont) GTEST_SKIP() << "DejaVu Sans is not installed";
  const IRECT r(20, 20, 100, 50);
  auto* button = ce.Attach(new ITextActionControl(r, "OK", nullptr, IText(16, kInk), kBody));
  ce.ed.window->RenderAll();
  EXPECT_EQ(ce.At(r.L, r.T), kBody);
  // Right and bottom edges are exclusive, so the last painted spot is just inside them. At scale 2
  // half an editor pixel is one device pixel.
  EXPECT_EQ(ce.At(r.R - 0.5f, r.B - 0.5f), kBody);
  EXPECT_EQ(ce.At(r.L - 1, r.T - 1).A, 0);
  // The centred text: ink in the middle third, none near the sides.
  const IRECT middle(r.L + 27, r.T, r.R - 27, r.B);
  // The count is in device pixels, so the limit grows with the square of the scale: 20 at scale 1,
  // 80 at scale 2.
  EXPECT_GT(ce.CountDiffering(middle, kBody), 20 * s * s);
  EXPECT_EQ(ce.CountDiffering(IRECT(r.L, r.T, r.L + 15, r.B), kBody), 0);
  EXPECT_EQ(ce.CountDiffering(IRECT(r.R - 15, r.T, r.R, r.B), kBody), 0);

  // A new text must mark the button for redrawing by itself, which Frame reports. The longer label
  // then reaches the left strip that was free of ink before.
  button->SetStr("A much longer label");
  EXPECT_TRUE(ce.ed.window->Frame());
  EXPECT_GT(ce.CountDiffering(IRECT(r.L, r.T, r.L + 15, r.B), kBody), 0);
}

TEST_P(Scaled, FrameLabelHasBodyBorderTitleBarAndCentredTitle)
{
  const float s = GetParam();
  ControlEditor ce(300, 200, s);
  if (!ce.hasFont) GTEST_SKIP() << "DejaVu Sans is not installed";
  const IText title(20, kInk);
  const IRECT r(10, 10, 210, 110);
  // Three variants: a title in a bar, no bar at all, and a bar with an empty title. The last must
  // still fill its bar, so the empty text alone does not remove it.
  ce.Attach(new IFrameLabelControl(r, "FILTER", title, 21, kTitleBar, kBody, true));
  const IRECT untitled(220, 10, 290, 60);
  ce.Attach(new IFrameLabelControl(untitled, "", title, 21, kTitleBar, kBody, false));
  const IRECT empty(220, 120, 290, 190);
  ce.Attach(new IFrameLabelControl(empty, "", title, 21, kTitleBar, kBody, true));
  ce.ed.window->RenderAll();

  // The border is one editor pixel wide on whole device pixels: s device pixels, then the body.
  const float px = 1.f / s;
  struct Probe
  {
    const char* what;
    float x, y;
    IColor colour;
  };
  // Probes come in pairs on both sides of an edge, so a border or bar one device pixel too thick
  // or too thin fails. At scale 2 the bar's last row is y = 30.5 and the body starts at 31.
  const Probe probes[] = {
      {"left border", r.L, 60, kTitleBar},
      {"left border, last device pixel", r.L + 1 - px, 60, kTitleBar},
      {"body right of the left border", r.L + 1, 60, kBody},
      {"right border", r.R - px, 60, kTitleBar},
      {"bottom border", 100, r.B - px, kTitleBar},
      {"body above the bottom border", 100, r.B - 1 - px, kBody},
      {"title bar, left end", r.L + 5, r.T + 10, kTitleBar},
      {"title bar's last row", r.L + 5, r.T + 21 - px, kTitleBar},
      {"body below the title bar", r.L + 5, r.T + 21, kBody},
      {"no title bar: body at the top", untitled.L + 5, untitled.T + 5, kBody},
      {"no title bar: border", untitled.L, untitled.T + 5, kTitleBar},
      {"empty title: bar still filled", empty.MW(), empty.T + 10, kTitleBar},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(ce.At(p.x, p.y), p.colour) << p.what;

  // The title is centred in its bar, and only there.
  const IRECT bar(r.L, r.T, r.R, r.T + 21);
  // Looks at the 60 pixels around the bar's centre, x 80 to 140. The limit scales with the area,
  // as for the button.
  EXPECT_GT(ce.CountDiffering(bar.GetMidHPadded(30), kTitleBar), 30 * s * s);
  EXPECT_EQ(ce.CountDiffering(IRECT(bar.L + 1, bar.T + 1, bar.L + 50, bar.B), kTitleBar), 0);
  EXPECT_EQ(ce.CountDiffering(IRECT(bar.R - 50, bar.T + 1, bar.R - 1, bar.B), kTitleBar), 0);
  // An empty title must leave no ink anywhere in its bar.
  EXPECT_EQ(ce.CountDiffering(IRECT(empty.L + 1, empty.T + 1, empty.R - 1, empty.T + 21), kTitleBar), 0);
  // The whole body inside the border is one colour, so the title does not spill below its bar.
  EXPECT_EQ(ce.CountDiffering(IRECT(r.L + 1, r.T + 21, r.R - 1, r.B - 1), kBody), 0);
}

} // namespace

namespace
{

// Controls made but never attached take events and host values without a context.
TEST(UnattachedControls, TakeEventsAndValuesWithoutAContext)
{
  using namespace iplug::igraphics;
  const IRECT r(0, 0, 100, 80);
  // The list owns the controls, since no editor takes them over here.
  std::vector<std::unique_ptr<IControl>> controls;
  controls.emplace_back(new ITextActionControl(r, "x", nullptr));
  controls.emplace_back(new IFrameLabelControl(r, "T", IText(), 21, kTitleBar, kBody, true));
  // Held by its own type until its tabs are added, then moved into the list as entry 2, the
  // position the last check relies on.
  auto strip = std::make_unique<ITabStripControl2>(r);
  strip->AddTab(new TabPage(), ISVG(), ISVG(), IRECT(0, 0, 50, 20));
  strip->AddTab(new TabPage(), ISVG(), ISVG(), IRECT(50, 0, 100, 20));
  strip->SelectTab(0);
  controls.push_back(std::move(strip));
  controls.emplace_back(new ITWCaptionControl(
      r, 0, [](int) {}, IText(), kBody, true, {"a"}, kInk, kInk));
  controls.emplace_back(new IDropdownPanelControl(
      r, 0, [](int) {}, IText(), "W", 20, kTitleBar, IText(), kBody, 80, 30, 8));
  // The plain pointer is kept for StepForward and StepBack, called after the loop. The list owns
  // the control, so it stays valid until the test ends.
  auto* cycle = new ICyclePanelControl(
      r, 0, {ISVG(), ISVG()}, [](int) {}, IText(), 18, kBody, "<", ">");
  controls.emplace_back(cycle);
  for (auto& c : controls)
  {
    // This press also reaches the text button, whose action is null. In the strip it falls in the
    // second tab, x 50 to 100.
    c->OnMouseDown(60, 10, IMouseMod(true));
    c->OnMouseOver(60, 50, IMouseMod());
    // y = 50 is below the tabs, which end at 20, so the strip keeps the second tab.
    c->OnMouseDown(5, 50, IMouseMod(true));
    c->OnPopupMenuSelection(nullptr, 0);
    c->SetValueFromDelegate(1.0);
    c->Hide(true);
    c->Hide(false);
  }
  cycle->StepForward();
  cycle->StepBack();
  // The first press still selected a tab without an editor: index 1. For the other controls,
  // getting through the loop is the check.
  EXPECT_EQ(static_cast<ITabStripControl2*>(controls[2].get())->GetCurrentTab(), 1);
}

} // namespace
