// The caption menu control: the menu it builds, what choosing and dismissing send, host values,
// names and labels in its box, hovering, and its look at two scales.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/ITWCaptionControl.h"

using namespace controls_test;

namespace
{

// The four colours differ clearly, so a sampled pixel tells ground, text and the two arrow states
// apart.
constexpr IColor kGround(255, 25, 25, 25);
constexpr IColor kInk(255, 221, 221, 221);
constexpr IColor kArrow(255, 138, 217, 255);
constexpr IColor kArrowOver(255, 255, 255, 255);
// Its centre, where the tests click, is (60, 20).
const IRECT kBox(10, 10, 110, 30);

// An editor with one caption on a five-value parameter that starts at index 1, "LP 12dB". Five
// values lie 0.25 apart in the normalized range, which the host values below rely on.
struct CaptionFixture
{
  explicit CaptionFixture(std::vector<std::string> names = {}, bool showLabel = false, float scale = 1.f)
      : ce(300, 200, scale)
  {
    param = ce.AddParam(EnumParam("Filter Type", {"LP 6dB", "LP 12dB", "HP", "BP", "Formant A"}, 1));
    // The callback keeps a pointer to this fixture, so the fixture must stay where it was built.
    caption = ce.Attach(new ITWCaptionControl(
        kBox, param, [this](int p) { hovered.push_back(p); }, IText(14, kInk), kGround, showLabel,
        std::move(names), kArrow, kArrowOver));
  }

  ControlEditor ce;
  int param = -1;
  ITWCaptionControl* caption = nullptr;
  // The parameter index from each hover report, in order of arrival.
  std::vector<int> hovered;
};

TEST(CaptionMenu, MenuListsEveryDisplayTextWithTheCurrentCheckedUnderTheParametersName)
{
  // These box names differ from the display texts in all five places, so a menu filled from the
  // wrong list fails at once.
  CaptionFixture f({"6", "12", "HP", "BP", "A"});
  f.ce.Click(kBox.MW(), kBox.MH());
  const IPopupMenu* menu = f.ce.g().GetOpenPopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->GetRootTitle(), "Filter Type");
  ASSERT_EQ(menu->NItems(), 5);
  const char* texts[] = {"LP 6dB", "LP 12dB", "HP", "BP", "Formant A"};
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_STREQ(menu->GetItemText(i), texts[i]) << "the parameter's own texts, not the box's names";
    EXPECT_EQ(menu->GetItem(i)->GetTag(), i);
    EXPECT_EQ(menu->IsItemChecked(i), i == 1) << i;
  }
  EXPECT_TRUE(f.ce.Sent().empty()) << "opening the menu tells the host nothing";

  // Reopened after a host change: refilled, the new value checked alone.
  f.ce.g().OnKeyDown(0, 0, {"", IKeyPress::kEscape});
  // 0.75 of the four steps between five values is index 3, "BP".
  f.caption->SetValueFromDelegate(0.75);
  f.ce.Click(kBox.MW(), kBox.MH());
  // Fetched again, because the earlier pointer belongs to the menu that was closed.
  menu = f.ce.g().GetOpenPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->NItems(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(menu->IsItemChecked(i), i == 3) << i;
}

TEST(CaptionMenu, ChoosingSendsOneGestureDismissingOrReChoosingSendsNothing)
{
  CaptionFixture f;
  f.ce.Click(kBox.MW(), kBox.MH());
  f.ce.ChooseItem(kBox, 3);
  EXPECT_FALSE(f.ce.g().IsPopupMenuOpen());
  // The host gets the normalized value, 3 / 4 = 0.75, while the parameter below holds the plain 3.
  EXPECT_EQ(f.ce.Sent(), (Calls{"begin 0", "value 0 0.75", "end 0"}));
  EXPECT_EQ(f.ce.Param(f.param).mValue, 3.0);
  EXPECT_EQ(f.caption->MakeBoxText(), "BP");

  // One way to close an open menu without changing the value; what names it in failure messages.
  struct Case
  {
    const char* what;
    std::function<void()> finish;
  };
  // These run after "BP" was chosen above, so item 3 is the checked one.
  const Case cases[] = {
      {"the checked item again", [&] { f.ce.ChooseItem(kBox, 3); }},
      {"Escape",
       [&] {
         f.ce.g().OnKeyDown(0, 0, {"", IKeyPress::kEscape});
       }},
      {"a click outside the menu", [&] { f.ce.Click(290, 190); }},
  };
  for (const Case& c : cases)
  {
    // Cleared in each round, so calls left from an earlier gesture cannot fail this one.
    f.ce.ClearSent();
    f.ce.Click(kBox.MW(), kBox.MH());
    ASSERT_TRUE(f.ce.g().IsPopupMenuOpen()) << c.what;
    c.finish();
    EXPECT_FALSE(f.ce.g().IsPopupMenuOpen()) << c.what;
    EXPECT_TRUE(f.ce.Sent().empty()) << c.what;
    EXPECT_EQ(f.ce.Param(f.param).mValue, 3.0) << c.what;
  }

  // A right click opens nothing and sends nothing.
  f.ce.Click(kBox.MW(), kBox.MH(), true);
  EXPECT_FALSE(f.ce.g().IsPopupMenuOpen());
  EXPECT_TRUE(f.ce.Sent().empty());
}

TEST(CaptionMenu, HostValuesMoveTheCaptionWithoutAnEcho)
{
  CaptionFixture f;
  // Draws what attaching left pending, so the redraw expected below can come only from the new
  // value.
  f.ce.ed.window->Frame();
  f.caption->SetValueFromDelegate(1.0);
  EXPECT_EQ(f.caption->MakeBoxText(), "Formant A");
  EXPECT_TRUE(f.ce.ed.window->Frame()) << "redrawn";
  EXPECT_TRUE(f.ce.Sent().empty());
  // The same value once more: the previous Frame has already drawn it, so nothing is left to draw.
  f.caption->SetValueFromDelegate(1.0);
  EXPECT_FALSE(f.ce.ed.window->Frame()) << "an unchanged value draws nothing";
}

TEST(CaptionMenu, BoxShowsNamesOrDisplayTextsWithTheLabelWhenAsked)
{
  {
    CaptionFixture f({"6", "12", "HP", "BP", "A"});
    // Index 1 picks the second name.
    EXPECT_EQ(f.caption->MakeBoxText(), "12");
  }
  {
    // The modulation captions: a display text's label is empty, leaving one space.
    CaptionFixture f({}, true);
    // The box text is the display text, a space and the label; with an empty label the space
    // remains.
    EXPECT_EQ(f.caption->MakeBoxText(), "LP 12dB ");
  }
  {
    // A names list short of the value falls back to the display text.
    CaptionFixture f({"6"});
    // A list of one has no entry for index 1.
    EXPECT_EQ(f.caption->MakeBoxText(), "LP 12dB");
  }
  // Two values with the same text are both checked.
  ControlEditor ce;
  // Index 1 is current, yet item 2 carries the same text, which shows that the check mark follows
  // the text and not the index.
  const int p = ce.AddParam(EnumParam("Source", {"Off", "LFO", "LFO"}, 1));
  ce.Attach(new ITWCaptionControl(kBox, p, nullptr, IText(14, kInk), kGround, false, {}, kArrow, kArrowOver));
  ce.Click(kBox.MW(), kBox.MH());
  const IPopupMenu* menu = ce.g().GetOpenPopupMenu();
  ASSERT_NE(menu, nullptr);
  // Compared as one list, so a failure shows all three marks together.
  EXPECT_EQ((std::vector<bool>{menu->IsItemChecked(0), menu->IsItemChecked(1), menu->IsItemChecked(2)}),
            (std::vector<bool>{false, true, true}));
}

TEST(CaptionMenu, EveryMouseMoveReportsTheParameter)
{
  CaptionFixture f;
  // Switched on before the moves, which are passed to the graphics directly.
  f.ce.g().EnableMouseOver(true);
  f.ce.g().OnMouseOver(20, 20, IMouseMod());
  f.ce.g().OnMouseOver(21, 20, IMouseMod());
  f.ce.g().OnMouseOver(22, 21, IMouseMod());
  // Three moves inside the same box give three reports, not just one on entering; 0 is the index
  // of the editor's first parameter.
  EXPECT_EQ(f.hovered, (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(f.caption->GetMouseIsOver());
}

TEST_P(Scaled, CaptionDrawsGroundTextAndAnArrowDimmedUntilHovered)
{
  // Positions stay in unscaled units at each scale; pixel counts do not.
  const float s = GetParam();
  CaptionFixture f({}, false, s);
  if (!f.ce.hasFont) GTEST_SKIP() << "DejaVu Sans is not installed";
  f.ce.ed.window->RenderAll();
  const IRECT tri = f.caption->GetArrowRECT();
  ASSERT_TRUE(tri.HasArea());
  ASSERT_TRUE(kBox.Contains(tri));
  // The arrow points down: its top row is wider than its lower rows.
  const float midY = tri.T + 0.25f * tri.H();
  // A quarter of the way down the centre line lies well inside a triangle that points down.
  const IColor dim = f.ce.At(tri.MW(), midY);
  // Halfway between ground and arrow colour is about (82, 121, 140); the comparison leaves room
  // for rounding.
  EXPECT_TRUE(NearColour(dim, IColor::LinearInterpolateBetween(kGround, kArrow, 0.5f)))
      << "50 % over the ground";
  // The lower left corner of the arrow's rectangle lies outside the triangle, so the ground must
  // show there.
  EXPECT_EQ(f.ce.At(tri.L + 0.5f, tri.B - 0.5f), kGround) << "below the slope";
  EXPECT_EQ(f.ce.At(kBox.L + 1, kBox.T + 1), kGround);
  // The pixel count grows with the square of the scale: above 20 at scale 1, above 80 at scale 2.
  // The area ends left of the arrow, so arrow pixels cannot stand in for text.
  EXPECT_GT(f.ce.CountDiffering(IRECT(kBox.L, kBox.T, tri.L - 1, kBox.B), kGround), 20 * s * s) << "text";

  f.ce.g().EnableMouseOver(true);
  f.ce.g().OnMouseOver(kBox.MW(), kBox.MH(), IMouseMod());
  EXPECT_TRUE(f.ce.ed.window->Frame());
  // Compared exactly, as the hovered arrow is drawn without blending.
  EXPECT_EQ(f.ce.At(tri.MW(), midY), kArrowOver);
  f.ce.g().OnMouseOut();
  EXPECT_TRUE(f.ce.ed.window->Frame());
  // Checked against the first sample, so leaving must restore the very same colour.
  EXPECT_EQ(f.ce.At(tri.MW(), midY), dim) << "dimmed again";
}

TEST_P(Scaled, ALongTextStopsShortOfTheArrow)
{
  const float s = GetParam();
  ControlEditor ce(200, 100, s);
  if (!ce.hasFont) GTEST_SKIP() << "DejaVu Sans is not installed";
  const int p = ce.AddParam(EnumParam("Filter Type", {"Formant A"}));
  const IRECT box(10, 10, 110, 30);
  auto* caption = ce.Attach(
      new ITWCaptionControl(box, p, nullptr, IText(14, kInk), kGround, false, {}, kArrow, kArrowOver));
  ce.ed.window->RenderAll();
  const IRECT tri = caption->GetArrowRECT();
  // The strips above and below the arrow are checked apart from the arrow itself, whose own pixels
  // would count as ink.
  EXPECT_EQ(ce.CountDiffering(IRECT(tri.L - 1, box.T, box.R, tri.T - 1), kGround), 0)
      << "no ink above the arrow";
  EXPECT_EQ(ce.CountDiffering(IRECT(tri.L - 1, tri.B + 1, box.R, box.B), kGround), 0) << "none below it";
  // Without this, a caption that drew no text at all would pass the two checks above.
  EXPECT_GT(ce.CountDiffering(IRECT(box.L, box.T, tri.L - 1, box.B), kGround), 30 * s * s);
}

} // namespace
