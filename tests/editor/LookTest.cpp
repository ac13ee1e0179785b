/*
 * Pins the editor's appearance: palette colours, envelope colours, text styles, font names and
 * control styles. Each test lists the expected look as a table of literals or of palette constants
 * and compares it field by field with the real style objects. The palette test fixes the colours
 * as numbers, which lets the later tables refer to them by name. The control style test builds its
 * nine-colour sets from a few base arrays and small lambdas, and hands text comparison to
 * ExpectTextEq.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/ControlStyles.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"

using iplug::igraphics::EAlign;
using iplug::igraphics::EVAlign;

namespace
{
// The first number is alpha, followed by red, green and blue.
constexpr IColor White(255, 255, 255, 255);
constexpr IColor Black(255, 0, 0, 0);

TEST(Look, PaletteAndEnvelopeColours)
{
  struct Row
  {
    const char* name;
    IColor actual;
    IColor expected;
  };
  // Colours are compared exactly, alpha included: the accent's shadow has alpha 80 while the
  // operators' shadows have 81, so the two cannot be interchanged.
  const Row rows[] = {
      {"BG_GRADIENT_TOP", COLOR_BG_GRADIENT_TOP, {255, 102, 105, 105}},
      {"BG_GRADIENT_BOTTOM", COLOR_BG_GRADIENT_BOTTOM, {255, 75, 75, 75}},
      {"HEADER_BG", COLOR_HEADER_BG, {255, 35, 35, 35}},
      {"ACCENT", COLOR_ACCENT, {255, 138, 217, 255}},
      {"ACCENT_SHADOW", COLOR_ACCENT_SHADOW, {80, 138, 217, 255}},
      {"TEXT", COLOR_TEXT, {255, 221, 221, 221}},
      {"FRAME_TITLE", COLOR_FRAME_TITLE, {255, 15, 15, 15}},
      {"FRAME_BODY", COLOR_FRAME_BODY, {255, 50, 50, 50}},
      {"CONTROL_BG", COLOR_CONTROL_BG, {255, 30, 30, 30}},
      {"WAVEFORM_FILL", COLOR_WAVEFORM_FILL, {70, 102, 102, 102}},
      {"OP_A", COLOR_OP_A, {255, 250, 255, 175}},
      {"OP_B", COLOR_OP_B, {255, 230, 200, 255}},
      {"OP_C", COLOR_OP_C, {255, 200, 255, 200}},
      {"OP_D", COLOR_OP_D, {255, 255, 165, 187}},
      {"OP_A_SHADOW", COLOR_OP_A_SHADOW, {81, 250, 255, 175}},
      {"OP_B_SHADOW", COLOR_OP_B_SHADOW, {81, 230, 200, 255}},
      {"OP_C_SHADOW", COLOR_OP_C_SHADOW, {81, 200, 255, 200}},
      {"OP_D_SHADOW", COLOR_OP_D_SHADOW, {81, 255, 165, 187}},
      {"FIELD_BG", COLOR_FIELD_BG, {255, 20, 20, 20}},
      {"CAPTION_BG", COLOR_CAPTION_BG, {255, 25, 25, 25}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.actual, r.expected) << r.name;

  // One curve colour per envelope: indices 0 to 3 are the operators in their own colours, 4 and 5
  // the modulation envelopes, which share the accent.
  const IColor curves[] = {COLOR_OP_A, COLOR_OP_B, COLOR_OP_C, COLOR_OP_D, COLOR_ACCENT, COLOR_ACCENT};
  for (int k = 0; k < 6; ++k)
  {
    const EnvelopeEditorColors& c = ENVELOPE_EDITOR_COLORS[k];
    EXPECT_EQ(c.curve, curves[k]) << k;
    // The value readout takes the colour of its curve; the remaining colours below are the same
    // for all six envelopes.
    EXPECT_EQ(c.valueText, curves[k]) << k;
    EXPECT_EQ(c.valueBackground, IColor(255, 25, 25, 25));
    EXPECT_EQ(c.labelText, IColor(180, 221, 221, 221));
    EXPECT_EQ(c.labelBackground, IColor(255, 20, 20, 20));
    EXPECT_EQ(c.background, IColor(255, 30, 30, 30));
    EXPECT_EQ(c.grid, IColor(255, 102, 102, 102));
    EXPECT_EQ(c.sustainFrame, IColor(180, 255, 255, 255));
  }
}

TEST(Look, TextStyles)
{
  struct Row
  {
    const char* name;
    // A reference, so the comparison reads the style object itself; the other fields hold the
    // expected values.
    const IText& style;
    std::string font;
    float size;
    IColor colour, entryBG, entryFG;
    EAlign align;
  };
  const std::string cond = "RobotoCondensed-Light", roboto = "Roboto-Regular", icons = "ForkAwesome";
  // Entry colours are those of the text box opened for typing. The VALUE style and the fourth
  // display line keep the accent there on the caption ground, the other label styles use the
  // normal text colour, and buttons and icons have black on white.
  const Row rows[] = {
      {"FRAME_LABEL", TEXT_FRAME_LABEL, cond, 20, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT, EAlign::Center},
      {"LABEL", TEXT_LABEL, cond, 14, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT, EAlign::Center},
      {"LABEL_LEFT", TEXT_LABEL_LEFT, cond, 14, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT, EAlign::Near},
      {"VALUE", TEXT_VALUE, roboto, 17, COLOR_ACCENT, COLOR_CAPTION_BG, COLOR_ACCENT, EAlign::Center},
      {"DROPDOWN", TEXT_DROPDOWN, cond, 15, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT, EAlign::Center},
      {"PRESET_NAME", TEXT_PRESET_NAME, cond, 20, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT, EAlign::Near},
      {"MESSAGE", TEXT_MESSAGE, cond, 16, COLOR_TEXT, COLOR_CAPTION_BG, COLOR_TEXT, EAlign::Center},
      {"BUTTON", TEXT_BUTTON, cond, 20, COLOR_ACCENT, White, Black, EAlign::Center},
      {"ICON", TEXT_ICON, icons, 18, COLOR_TEXT, White, Black, EAlign::Center},
      {"ICON_SMALL", TEXT_ICON_SMALL, icons, 14, COLOR_TEXT, White, Black, EAlign::Center},
      {"ICON_LARGE", TEXT_ICON_LARGE, icons, 36, COLOR_TEXT, White, Black, EAlign::Near},
      {"PARAM_DISPLAY 1", TEXT_PARAM_DISPLAY[0], cond, 30, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT,
       EAlign::Near},
      {"PARAM_DISPLAY 2", TEXT_PARAM_DISPLAY[1], cond, 16, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT,
       EAlign::Near},
      {"PARAM_DISPLAY 3", TEXT_PARAM_DISPLAY[2], cond, 24, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT,
       EAlign::Near},
      {"PARAM_DISPLAY 4", TEXT_PARAM_DISPLAY[3], roboto, 30, COLOR_ACCENT, COLOR_CAPTION_BG, COLOR_ACCENT,
       EAlign::Near},
  };
  for (const Row& r : rows)
  {
    EXPECT_EQ(r.style.mFont, r.font) << r.name;
    EXPECT_EQ(r.style.mSize, r.size) << r.name;
    EXPECT_EQ(r.style.mFGColor, r.colour) << r.name;
    EXPECT_EQ(r.style.mTextEntryBGColor, r.entryBG) << r.name;
    EXPECT_EQ(r.style.mTextEntryFGColor, r.entryFG) << r.name;
    // Angle and vertical alignment are not columns of the table because every style listed has the
    // same: unrotated and centred in height.
    EXPECT_EQ(r.style.mAngle, 0.f) << r.name;
    EXPECT_EQ(r.style.mAlign, r.align) << r.name;
    EXPECT_EQ(r.style.mVAlign, EVAlign::Middle) << r.name;
  }
  const char* files[] = {"Roboto-Regular.ttf", "RobotoMono-Regular.ttf", "RobotoCondensed-Light.ttf",
                         "forkawesome-webfont.ttf"};
  // Styles name a font by its id, not by its file. The two can differ in more than the extension:
  // "Roboto Mono" stands for RobotoMono-Regular.ttf, so a style using the file's name would not
  // match the id.
  const char* ids[] = {"Roboto-Regular", "Roboto Mono", "RobotoCondensed-Light", "ForkAwesome"};
  for (int i = 0; i < 4; ++i)
  {
    // STREQ compares the characters; EXPECT_EQ on these pointers would compare addresses.
    EXPECT_STREQ(EDITOR_FONTS[i].id, ids[i]);
    EXPECT_STREQ(EDITOR_FONTS[i].file, files[i]);
  }
}

// Compares font, size, colours and alignment one by one, so a failure names the differing field;
// what adds the row and whether it was the label or the value text. The angle is not among the
// compared fields.
void ExpectTextEq(const IText& a, const IText& b, const std::string& what)
{
  EXPECT_EQ(a.mFont, b.mFont) << what;
  EXPECT_EQ(a.mSize, b.mSize) << what;
  EXPECT_EQ(a.mFGColor, b.mFGColor) << what;
  EXPECT_EQ(a.mTextEntryBGColor, b.mTextEntryBGColor) << what;
  EXPECT_EQ(a.mTextEntryFGColor, b.mTextEntryFGColor) << what;
  EXPECT_EQ(a.mAlign, b.mAlign) << what;
  EXPECT_EQ(a.mVAlign, b.mVAlign) << what;
}

TEST(Look, ControlStyles)
{
  using C = IColor;
  const C knobBG(255, 25, 25, 25), pr(255, 240, 240, 240), knobHL(255, 68, 68, 68), x1(255, 17, 17, 17),
      x2(255, 102, 102, 102), x3(255, 136, 136, 136);
  // The position in these arrays is the index into colorSpec.mColors, so the order must not
  // change. Index 1 is the foreground and index 5 the shadow, the two that opKnob replaces.
  const std::array<C, 9> knob = {knobBG, COLOR_ACCENT, pr, COLOR_TEXT, knobHL, COLOR_ACCENT_SHADOW,
                                 x1,     x2,           x3};
  const std::array<C, 9> field = {C(255, 30, 30, 40), C(255, 255, 255, 255), pr,
                                  C(255, 50, 50, 50), C(255, 102, 102, 102), C(255, 10, 10, 10),
                                  COLOR_ACCENT,       C(255, 51, 51, 51),    C(255, 80, 80, 80)};
  // Only five values are given; the other four elements are left default-built and are never read,
  // because withTail takes just indices 0 to 4.
  const std::array<C, 9> defaults = {C(10, 0, 0, 0), C(60, 0, 0, 0), C(255, 0, 0, 0), C(255, 0, 255, 0),
                                     C(255, 0, 0, 255)};
  // Builds a set from four chosen colours and fills the last five places with the defaults:
  // defaults[0] lands at index 4 and defaults[4] at index 8.
  auto withTail = [&](C bg, C fg, C p, C fr) {
    return std::array<C, 9>{bg, fg, p, fr, defaults[0], defaults[1], defaults[2], defaults[3], defaults[4]};
  };
  auto opKnob = [&](int op)
  {
    // Works on a copy, so the shared knob set stays as it is for the other rows.
    auto c = knob;
    c[1] = OPERATOR_COLORS[op];
    c[5] = OPERATOR_SHADOW_COLORS[op];
    return c;
  };
  auto opDigits = [](int op)
  {
    const C& c = OPERATOR_COLORS[op];
    // Same size and entry ground as TEXT_VALUE, but in the fixed-width font and aligned to the far
    // side, with the operator's colour for both the shown and the typed digits.
    return IText(17, c, "Roboto Mono", EAlign::Far, EVAlign::Middle, 0.f, COLOR_CAPTION_BG, c);
  };
  // The modulation amount knob differs from the plain knob in its colours only at the shadow,
  // which is a faint black here instead of the accent's shadow.
  auto modAmount = knob;
  modAmount[5] = C(60, 0, 0, 0);

  struct Row
  {
    const char* name;
    const IVStyle& style;
    bool label, value, frame, shadows;
    std::array<C, 9> colours;
    // Held by value, because opDigits makes a new text for its row while the other rows copy a
    // shared style.
    IText labelText, valueText;
  };
  const Row rows[] = {
      {"KNOB", STYLE_KNOB, true, false, true, true, knob, TEXT_LABEL, TEXT_VALUE},
      {"OP_KNOB_A", STYLE_OP_KNOB_A, true, false, true, true, opKnob(0), TEXT_LABEL, TEXT_VALUE},
      {"OP_KNOB_B", STYLE_OP_KNOB_B, true, false, true, true, opKnob(1), TEXT_LABEL, TEXT_VALUE},
      {"OP_KNOB_C", STYLE_OP_KNOB_C, true, false, true, true, opKnob(2), TEXT_LABEL, TEXT_VALUE},
      {"OP_KNOB_D", STYLE_OP_KNOB_D, true, false, true, true, opKnob(3), TEXT_LABEL, TEXT_VALUE},
      {"MOD_AMOUNT", STYLE_MOD_AMOUNT, false, false, true, true, modAmount, TEXT_LABEL, TEXT_VALUE},
      {"VALUE_FIELD", STYLE_VALUE_FIELD, true, true, true, true, field, TEXT_LABEL, TEXT_VALUE},
      {"OP_VALUE_FIELD_A", STYLE_OP_VALUE_FIELD_A, true, true, true, true, field, TEXT_LABEL, opDigits(0)},
      {"OP_VALUE_FIELD_B", STYLE_OP_VALUE_FIELD_B, true, true, true, true, field, TEXT_LABEL, opDigits(1)},
      {"OP_VALUE_FIELD_C", STYLE_OP_VALUE_FIELD_C, true, true, true, true, field, TEXT_LABEL, opDigits(2)},
      {"OP_VALUE_FIELD_D", STYLE_OP_VALUE_FIELD_D, true, true, true, true, field, TEXT_LABEL, opDigits(3)},
      {"ENVELOPE_LABEL", STYLE_ENVELOPE_LABEL, true, false, false, false,
       withTail(C(255, 0, 0, 0), COLOR_TEXT, pr, C(255, 70, 70, 70)), TEXT_LABEL, TEXT_LABEL},
      {"MESSAGEBOX_BUTTON", STYLE_MESSAGEBOX_BUTTON, true, false, true, false,
       withTail(COLOR_ACCENT, C(255, 34, 34, 34), C(255, 34, 34, 34), C(255, 15, 15, 15)), TEXT_BUTTON,
       TEXT_BUTTON},
  };
  for (const Row& r : rows)
  {
    const IVStyle& s = r.style;
    EXPECT_EQ(s.showLabel, r.label) << r.name;
    EXPECT_EQ(s.showValue, r.value) << r.name;
    EXPECT_EQ(s.drawFrame, r.frame) << r.name;
    EXPECT_EQ(s.drawShadows, r.shadows) << r.name;
    // From here to the angle the expected values are common to all the control styles in the
    // table: square corners, a frame one unit thick, no embossing.
    EXPECT_TRUE(s.hideCursor) << r.name;
    EXPECT_FALSE(s.emboss) << r.name;
    EXPECT_EQ(s.roundness, 0.f) << r.name;
    EXPECT_EQ(s.frameThickness, 1.f) << r.name;
    EXPECT_EQ(s.shadowOffset, 3.f) << r.name;
    EXPECT_EQ(s.widgetFrac, 1.f) << r.name;
    EXPECT_EQ(s.angle, 0.f) << r.name;
    // The index is part of the message, since the colours of a set are otherwise hard to tell
    // apart in a failure.
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(s.colorSpec.mColors[static_cast<size_t>(i)], r.colours[static_cast<size_t>(i)])
          << r.name << " colour " << i;
    ExpectTextEq(s.labelText, r.labelText, std::string(r.name) + " label");
    ExpectTextEq(s.valueText, r.valueText, std::string(r.name) + " value");
  }
}
} // namespace
