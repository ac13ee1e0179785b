// The dropdown panel: its geometry, its look at two scales (title bar, box text, arrow, the value's
// picture, the inverted pictures), the value menu with what it sends, host values and hovering.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/IDropdownPanelControl.h"

using namespace controls_test;

namespace
{

constexpr IColor kTitleColour(255, 20, 20, 20);
constexpr IColor kBodyColour(255, 30, 30, 30);
constexpr IColor kInk(255, 221, 221, 221);
const IRECT kPanel(20, 20, 120, 100);
const std::vector<std::string> kWaves = {"Sine", "Saw", "Square"};

IColor PictureColour(int i)
{
  return IColor(255, 30 + 40 * i, 200 - 30 * i, 90);
}

struct DropdownFixture
{
  explicit DropdownFixture(float scale = 1.f, const char* title = "WAVEFORM") : ce(300, 200, scale)
  {
    param = ce.AddParam(EnumParam("Op A Waveform", kWaves, 1));
    dropdown = new IDropdownPanelControl(
        kPanel, param, [this](int p) { hovered.push_back(p); }, IText(14, kInk), title, 20, kTitleColour,
        IText(15, kInk), kBodyColour, 80, 30, 8);
    // Three drawings, then the same three inverted.
    for (int i = 0; i < 6; ++i)
      dropdown->AddPicture(SolidPicture("dropdown_picture_" + std::to_string(i) + ".svg", PictureColour(i)));
    ce.Attach(dropdown);
  }

  ControlEditor ce;
  int param = -1;
  IDropdownPanelControl* dropdown = nullptr;
  std::vector<int> hovered;
};

TEST(DropdownPanel, GeometryOfAHundredByEightyPanel)
{
  DropdownFixture f;
  const IDropdownPanelControl& d = *f.dropdown;
  struct Case
  {
    const char* what;
    IRECT got, want;
  };
  const Case cases[] = {
      {"title bar", d.GetTitleBar(), IRECT(20, 20, 120, 40)},
      {"body", d.GetBody(), IRECT(20, 40, 120, 100)},
      {"box: inset by the margin, text size + 4 high", d.GetBox(), IRECT(28, 40, 112, 59)},
      {"arrow: 9 x 5 at the box's right, centred on it", d.GetArrowRECT(), IRECT(103, 47, 112, 52)},
      {"picture: 80 x 30, 8 above the bottom", d.GetPictureRECT(), IRECT(30, 62, 110, 92)},
  };
  for (const Case& c : cases)
  {
    EXPECT_FLOAT_EQ(c.got.L, c.want.L) << c.what;
    EXPECT_FLOAT_EQ(c.got.T, c.want.T) << c.what;
    EXPECT_FLOAT_EQ(c.got.R, c.want.R) << c.what;
    EXPECT_FLOAT_EQ(c.got.B, c.want.B) << c.what;
  }
}

TEST_P(Scaled, DropdownDrawsTitleBarBodyTextArrowAndTheValuesPicture)
{
  const float s = GetParam();
  DropdownFixture f(s);
  if (!f.ce.hasFont) GTEST_SKIP() << "DejaVu Sans is not installed";
  f.ce.ed.window->RenderAll();
  const IDropdownPanelControl& d = *f.dropdown;
  const IRECT pic = d.GetPictureRECT();

  EXPECT_EQ(f.ce.At(kPanel.L, kPanel.T), kTitleColour);
  EXPECT_EQ(f.ce.At(kPanel.R - 1, kPanel.T + 19.5f), kTitleColour);
  EXPECT_EQ(f.ce.At(kPanel.L, kPanel.T + 20), kBodyColour);
  EXPECT_EQ(f.ce.At(kPanel.R - 0.5f, kPanel.B - 0.5f), kBodyColour);
  // Title and box text leave ink in their bands.
  EXPECT_GT(f.ce.CountDiffering(d.GetTitleBar(), kTitleColour), 20 * s * s);
  EXPECT_GT(f.ce.CountDiffering(IRECT(40, 40, 100, 59), kBodyColour), 20 * s * s);
  // The picture of value 1 fills exactly its rectangle.
  EXPECT_EQ(f.ce.CountDiffering(pic, PictureColour(1)), 0);
  EXPECT_EQ(f.ce.At(pic.L - 0.5f, pic.MH()), kBodyColour);
  EXPECT_EQ(f.ce.At(pic.MW(), pic.B), kBodyColour);
  // The arrow in the text colour at half strength.
  const IRECT tri = d.GetArrowRECT();
  const IColor dim = f.ce.At(tri.MW(), tri.T + 1);
  EXPECT_TRUE(NearColour(dim, IColor::LinearInterpolateBetween(kBodyColour, kInk, 0.5f)));
  EXPECT_EQ(f.ce.At(tri.L + 0.5f, tri.B - 0.5f), kBodyColour) << "a downward triangle";

  // Hovered: the arrow at full strength. The inverted drawings: the same value's other picture,
  // the box text unchanged.
  f.ce.g().EnableMouseOver(true);
  f.ce.g().OnMouseOver(60, 80, IMouseMod());
  f.ce.ed.window->Frame();
  EXPECT_EQ(f.ce.At(tri.MW(), tri.T + 1), kInk);
  const int inkBefore = f.ce.CountDiffering(d.GetBox(), kBodyColour);
  f.dropdown->SetPictureOffset(3);
  EXPECT_TRUE(f.ce.ed.window->Frame());
  EXPECT_EQ(f.ce.CountDiffering(pic, PictureColour(4)), 0);
  EXPECT_EQ(f.ce.CountDiffering(d.GetBox(), kBodyColour), inkBefore);
}

TEST(DropdownPanel, TitleBarClickOpensNothingABodyClickOpensTheValueMenu)
{
  DropdownFixture f;
  // The press on the title bar is still a touch of the parameter, but no value comes of it.
  f.ce.Click(70, 30);
  EXPECT_FALSE(f.ce.g().IsPopupMenuOpen());
  EXPECT_EQ(f.ce.Sent(), (Calls{"begin 0", "end 0"}));
  EXPECT_EQ(f.ce.Param(f.param).mValue, 1.0);
  f.ce.ClearSent();

  f.ce.Click(70, 90); // on the picture
  const IPopupMenu* menu = f.ce.g().GetOpenPopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->GetRootTitle(), "Op A Waveform");
  ASSERT_EQ(menu->NItems(), 3);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(menu->GetItemText(i), kWaves[static_cast<size_t>(i)]);
    EXPECT_EQ(menu->IsItemChecked(i), i == 1);
  }
  EXPECT_TRUE(f.ce.Sent().empty());

  f.ce.ChooseItem(f.dropdown->GetBox(), 2);
  EXPECT_EQ(f.ce.Sent(), (Calls{"begin 0", "value 0 1", "end 0"}));
  EXPECT_EQ(f.ce.Param(f.param).mValue, 2.0);
  EXPECT_EQ(f.dropdown->GetPictureIndex(), 2);

  f.ce.ClearSent();
  f.ce.Click(30, 45);
  ASSERT_TRUE(f.ce.g().IsPopupMenuOpen());
  f.ce.g().OnKeyDown(0, 0, {"", IKeyPress::kEscape});
  f.ce.Click(30, 45);
  f.ce.ChooseItem(f.dropdown->GetBox(), 2); // the checked one
  EXPECT_TRUE(f.ce.Sent().empty());
  EXPECT_EQ(f.ce.Param(f.param).mValue, 2.0);
}

TEST(DropdownPanel, HostValuesMoveThePictureWithoutAnEchoAndHoverReportsEveryMove)
{
  DropdownFixture f;
  f.dropdown->SetValueFromDelegate(0.0);
  EXPECT_EQ(f.dropdown->GetPictureIndex(), 0);
  f.dropdown->SetPictureOffset(3);
  EXPECT_EQ(f.dropdown->GetPictureIndex(), 3);
  EXPECT_TRUE(f.ce.Sent().empty());

  // A picture index past the list draws no picture rather than reading past it.
  f.dropdown->SetPictureOffset(4);
  f.dropdown->SetValueFromDelegate(1.0);
  EXPECT_EQ(f.dropdown->GetPictureIndex(), -1);
  f.ce.ed.window->RenderAll();

  f.ce.g().EnableMouseOver(true);
  for (float x : {30.f, 31.f, 32.f})
    f.ce.g().OnMouseOver(x, 25, IMouseMod());
  EXPECT_EQ(f.hovered, (std::vector<int>{0, 0, 0}));
}

} // namespace
