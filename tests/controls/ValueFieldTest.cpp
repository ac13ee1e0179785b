// The value-drag fields: digit picking, click steps and drags of the digit field, the plain field's
// drag, and both fields' drawing at scales 1 and 2.
#include <gtest/gtest.h>

#include "controls/IFloatValueMouseDragControl.h"
#include "controls/IValueMouseDragControl.h"
#include "tests/controls/KnobRig.h"

using namespace knob_test;

namespace
{

// The operator panel's RATIO and OFFSET: value text from x = 130, cells 9 wide, box 71 .. 91.
const IRECT kField(128, 71, 195, 110);
constexpr float kTextLeft = 130.f;
constexpr float kUpper = 75.f, kLower = 88.f;
const IRECT kTranspose(10, 20, 74, 58);

float CellX(int k, float into = 4.5f)
{
  return kTextLeft + 9.f * k + into;
}

struct FieldRig : Rig
{
  explicit FieldRig(bool ratio = true, double value = 1.0, float scale = 1.f) : Rig(scale)
  {
    param = ratio ? AddParam(std::make_unique<FakeParam>("Ratio", 0.0, 32.0, 1.0, 0.0001))
                  : AddParam(std::make_unique<FakeParam>("Offset", 0.0, 9999.0, 0.0, 0.01));
    Param(param).mValue = value;
    field = Attach(new IFloatValueMouseDragControl(
        kField, 20.f, ratio ? "RATIO" : "OFFSET", param, 2.f, true, true, 9.f, STYLE_OP_VALUE_FIELD_A,
        nullptr, EDirection::Vertical, ratio ? 100.0 : 1000.0, ratio ? 2 : 4, ratio ? 4 : 2));
  }
  double Plain() const { return field->GetParam()->FromNormalized(field->GetValue()); }
  void Click(float x, float y, IMouseMod mod = IMouseMod(true))
  {
    g().OnMouseDown(x, y, mod);
    g().OnMouseUp(x, y, mod);
  }
  void Drag(float x, float y, float dy, IMouseMod mod = IMouseMod(true))
  {
    g().OnMouseDown(x, y, mod);
    g().OnMouseDrag(x, y + dy, mod);
    g().OnMouseUp(x, y + dy, mod);
  }

  int param = 0;
  IFloatValueMouseDragControl* field = nullptr;
};

TEST(DigitField, ClickStepsThePairUnderThePointerOnce)
{
  struct Case
  {
    bool ratio;
    double value;
    float x, y;
    double expected;
    double step;
  };
  const Case cases[] = {
      {true, 1.0, CellX(0), kUpper, 2.0, 1.0}, // the integer pair 01 steps by 1
      {true, 1.0, CellX(1), kLower, 0.0, 1.0},
      {true, 1.0, CellX(1, 8.5f), kUpper, 2.0, 1.0}, // the cell's right edge still picks it
      {true, 1.0, CellX(2), kUpper, 1.0, 0.01},      // the point: first decimal pair, no step
      {true, 1.0, CellX(3), kUpper, 1.01, 0.01},
      {true, 1.0, CellX(4), kLower, 0.99, 0.01},
      {true, 1.0, CellX(5, 0.5f), kUpper, 1.0001, 0.0001}, // third decimal pair
      {true, 1.0, CellX(6), kLower, 0.9999, 0.0001},
      {true, 1.0, 194.f, kUpper, 1.0001, 0.0001},  // past the last cell: the last pair
      {true, 1.0, 129.f, kUpper, 2.0, 1.0},        // left of the text: the first pair
      {true, 32.0, CellX(0), kUpper, 32.0, 1.0},   // at the top of the range
      {false, 50.0, CellX(0), kLower, 0.0, 100.0}, // OFFSET hundreds, not below the minimum
      {false, 50.0, CellX(1), kUpper, 150.0, 100.0},
      {false, 50.0, CellX(3), kUpper, 51.0, 1.0},
      {false, 50.0, CellX(6), kLower, 49.99, 0.01},
      {false, 50.0, CellX(4), kLower, 50.0, 0.01}, // OFFSET's point
  };
  for (const Case& c : cases)
  {
    FieldRig rig(c.ratio, c.value);
    rig.Click(c.x, c.y);
    EXPECT_NEAR(rig.Plain(), c.expected, 1e-9) << c.ratio << " at " << c.x << ", " << c.y;
    EXPECT_DOUBLE_EQ(rig.field->GetDragStep(), c.step) << c.x;
  }
}

TEST(DigitField, AClickIsOneGestureWithOneValue)
{
  FieldRig rig(true, 1.0);
  rig.Click(CellX(5), kUpper);
  ASSERT_EQ(rig.Calls().size(), 3u);
  EXPECT_EQ(rig.Calls()[0], "begin 0");
  EXPECT_EQ(rig.Calls()[1].rfind("value 0 ", 0), 0u);
  EXPECT_EQ(rig.Calls()[2], "end 0");
  EXPECT_NEAR(rig.Param(0).mValue, 1.0001, 1e-9) << "the plug-in got the stepped value";
}

TEST(DigitField, EveryPressStartsCountingAfresh)
{
  // 7 pixels up are left over from the last drag; the next click down is still exactly one step.
  FieldRig rig(true, 1.0);
  rig.Drag(CellX(2), kUpper, -7.f); // the point: picks 0.01 and does not step
  EXPECT_DOUBLE_EQ(rig.Plain(), 1.0);
  rig.Click(CellX(3), kLower);
  EXPECT_NEAR(rig.Plain(), 0.99, 1e-9);
}

TEST(DigitField, DragStepsEveryTenPixelsOrHundredWithShift)
{
  FieldRig rig(true, 1.0);
  IGraphics& g = rig.g();
  const IMouseMod left(true), shift(true, false, true);
  g.OnMouseDown(CellX(1), kUpper, left); // the units, one step up: 2
  g.OnMouseDrag(CellX(1), kUpper - 9.f, left);
  EXPECT_DOUBLE_EQ(rig.Plain(), 2.0);
  g.OnMouseDrag(CellX(1), kUpper - 10.f, left);
  EXPECT_DOUBLE_EQ(rig.Plain(), 3.0);
  g.OnMouseDrag(CellX(1), kUpper - 20.f, shift); // 10 pixels with Shift: kept, no step
  EXPECT_DOUBLE_EQ(rig.Plain(), 3.0);
  for (int i = 1; i <= 9; ++i)
    g.OnMouseDrag(CellX(1), kUpper - 20.f - 10.f * i, shift); // 100 in all
  EXPECT_DOUBLE_EQ(rig.Plain(), 4.0);
  g.OnMouseDrag(CellX(1), kUpper - 110.f + 30.f, left); // down again, 30 pixels: three steps at once
  EXPECT_DOUBLE_EQ(rig.Plain(), 1.0);
  g.OnMouseUp(CellX(1), kUpper - 80.f, left);
  // One gesture: begin, the five values, end.
  ASSERT_EQ(rig.Calls().size(), 6u);
  EXPECT_EQ(rig.Calls().front(), "begin 0");
  EXPECT_EQ(rig.Calls().back(), "end 0");
}

TEST(DigitField, DoubleClickStepsTwice)
{
  FieldRig rig(true, 1.0);
  rig.g().OnMouseDown(CellX(6), kUpper, IMouseMod(true));
  rig.g().OnMouseUp(CellX(6), kUpper, IMouseMod(true));
  rig.g().OnMouseDblClick(CellX(6), kUpper, IMouseMod(true));
  rig.g().OnMouseUp(CellX(6), kUpper, IMouseMod(true));
  EXPECT_NEAR(rig.Plain(), 1.0002, 1e-9);
  EXPECT_EQ(std::count(rig.Calls().begin(), rig.Calls().end(), "begin 0"), 2);
}

TEST(DigitField, DisabledFieldIgnoresPresses)
{
  FieldRig rig(true, 1.0);
  rig.field->SetDisabled(true);
  rig.field->OnMouseDown(CellX(0), kUpper, IMouseMod(true));
  rig.field->OnMouseDblClick(CellX(0), kUpper, IMouseMod(true));
  EXPECT_DOUBLE_EQ(rig.Plain(), 1.0);
  EXPECT_TRUE(rig.Calls().empty());
}

class FieldLook : public ::testing::TestWithParam<float>
{
};

TEST_P(FieldLook, DigitsSitCentredInTheirCellsWithMarksOverThePairs)
{
  FieldRig rig(true, 1.0, GetParam());
  EXPECT_STREQ(rig.field->GetFormat(), "%07.4f");
  EXPECT_EQ(rig.field->GetDigitText(), "01.0000");
  rig.Render();
  const IColor box = COLOR_CAPTION_BG;
  EXPECT_TRUE(Near(rig.At(128.5f, 72.f), box));
  // The digits: the bright pixels of each cell centre on the cell (the point low in its cell).
  for (int k = 0; k < 7; ++k)
  {
    float sum = 0.f;
    int n = 0;
    for (float y = 74.f; y < 89.f; y += 0.5f)
      for (float x = CellX(k, 0.f); x < CellX(k, 9.f); x += 0.5f)
        if (rig.At(x, y).G > 120)
        {
          sum += x;
          ++n;
        }
    ASSERT_GT(n, 0) << "cell " << k;
    EXPECT_NEAR(sum / n, CellX(k), 1.5f) << "cell " << k;
  }
  // Marks above the pairs 01, 00 and 00 (the operator's colour at 0.4), none above the point.
  const IColor mark = Over(COLOR_OP_A, box, 0.4f);
  for (int k : {0, 1, 3, 4, 5, 6})
  {
    EXPECT_TRUE(Near(rig.At(CellX(k), 74.f), mark, 3)) << "top mark over cell " << k;
    EXPECT_TRUE(Near(rig.At(CellX(k), 90.f), mark, 3)) << "bottom mark under cell " << k;
  }
  EXPECT_TRUE(Near(rig.At(CellX(2), 74.f), box)) << "the point has no mark";
  EXPECT_TRUE(Near(rig.At(CellX(1, 8.5f), 74.f), box)) << "a gap between pairs";
  // The label bar below in the label style's entry colour.
  EXPECT_TRUE(Near(rig.At(128.5f, 108.f), COLOR_FIELD_BG));
}

TEST_P(FieldLook, DisabledDigitsStayOpaqueAndPlainFieldsFade)
{
  FieldRig rig(true, 8.0, GetParam());
  rig.AddParam(std::make_unique<FakeParam>("Transpose", -24.0, 24.0, 0.0, 1.0));
  auto* transpose =
      rig.Attach(new IValueMouseDragControl(kTranspose, 20.f, "TRANSPOSE", 1, 2.f, false, true,
                                            STYLE_VALUE_FIELD, nullptr, EDirection::Vertical, 10.0));
  rig.Render();
  auto brightest = [&](const IRECT& r, int channel)
  {
    int best = 0;
    for (float y = r.T; y < r.B; y += 0.5f)
      for (float x = r.L; x < r.R; x += 0.5f)
      {
        const IColor c = rig.At(x, y);
        best = std::max(best, channel == 0 ? c.R : c.B);
      }
    return best;
  };
  const IRECT digits(CellX(1, 0.f), 74.f, CellX(1, 9.f), 89.f);
  const IRECT text(kTranspose.L, kTranspose.T, kTranspose.R, kTranspose.T + 20.f);
  const int digitsOn = brightest(digits, 0), textOn = brightest(text, 2);
  EXPECT_GT(textOn, 200) << "accent value text";
  rig.field->SetDisabled(true);
  transpose->SetDisabled(true);
  rig.Render();
  EXPECT_EQ(brightest(digits, 0), digitsOn);
  // Alpha 100 of 255 over the caption background.
  EXPECT_NEAR(brightest(text, 2), Over(IColor(100, 0, 0, COLOR_ACCENT.B), COLOR_CAPTION_BG).B, 6);
  EXPECT_TRUE(Near(rig.At(kTranspose.L + 0.5f, kTranspose.T + 1.f), COLOR_CAPTION_BG)) << "the box stays";
}

INSTANTIATE_TEST_SUITE_P(Scales, FieldLook, ::testing::Values(1.f, 2.f));

TEST(PlainField, DragsLikeAKnobAndIgnoresPressesWhileDisabled)
{
  Rig rig;
  const int p = rig.AddParam(std::make_unique<FakeParam>("Transpose", -24.0, 24.0, 0.0, 1.0));
  int hovered = -1;
  auto* field = rig.Attach(new IValueMouseDragControl(
      kTranspose, 20.f, "TRANSPOSE", p, 2.f, false, true, STYLE_VALUE_FIELD, [&](int i) { hovered = i; },
      EDirection::Vertical, 10.0));
  EXPECT_EQ(field->GetValueBox(), IRECT(10, 20, 74, 40));
  EXPECT_EQ(field->GetValueBounds(), IRECT(12, 20, 72, 40));
  EXPECT_EQ(field->GetLabelBounds(), IRECT(10, 38, 74, 58));
  IGraphics& g = rig.g();
  g.EnableMouseOver(true);
  g.OnMouseOver(40.f, 30.f, {});
  EXPECT_EQ(hovered, p);
  // 38 pixels high at gearing 10: 16 pixels are 16 / 380 of the travel, two semitones.
  g.OnMouseDown(40.f, 30.f, IMouseMod(true));
  g.OnMouseDrag(40.f, 14.f, IMouseMod(true));
  g.OnMouseUp(40.f, 14.f, IMouseMod(true));
  EXPECT_DOUBLE_EQ(rig.Param(p).mValue, 2.0);
  EXPECT_EQ(rig.Calls().front(), "begin 0");
  EXPECT_EQ(rig.Calls().back(), "end 0");
  rig.Calls().clear();
  g.OnMouseDblClick(40.f, 30.f, IMouseMod(true));
  g.OnMouseUp(40.f, 30.f, IMouseMod(true));
  EXPECT_DOUBLE_EQ(rig.Param(p).mValue, 0.0) << "double click: the default";

  field->SetDisabled(true);
  rig.Calls().clear();
  field->OnMouseDown(40.f, 30.f, IMouseMod(true));
  EXPECT_FALSE(field->GetMouseDown());
  EXPECT_TRUE(rig.Calls().empty());
}

} // namespace
