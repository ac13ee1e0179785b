/*
 * Builds the shared looks of knobs, value fields, envelope labels and message box buttons as
 * constants. Make holds the settings common to them all and takes the ones that differ; the
 * operator helpers add a colour picked from the palette by operator index. The constants are
 * inline variables, so the whole program shares one instance of each. They are initialised in the
 * order written here, so whatever a style copies has to be defined above it.
 */
#pragma once

#include <array>

#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "toolkit/IVStyle.h"

// The styles of the toolkit's vector controls, built after the palette and the text styles (they
// copy both) once when the library loads.
using iplug::igraphics::IVColorSpec;
using iplug::igraphics::IVStyle;

namespace control_styles
{
// Every style: roundness 0, frame thickness 1, shadow offset 3, widget fraction 1, angle 0, no emboss,
// cursor hidden while dragging.
inline IVStyle Make(bool showLabel, bool showValue, bool drawFrame, bool drawShadows,
                    const IVColorSpec& colors, const IText& label, const IText& value)
{
  // The bare arguments follow the toolkit's constructor: true hides the cursor, the false after
  // the shadow flag turns emboss off, and the numbers are roundness, frame thickness, shadow
  // offset, widget fraction and angle.
  return IVStyle(showLabel, showValue, colors, label, value, true, drawFrame, drawShadows, false, 0.f, 1.f,
                 3.f, 1.f, 0.f);
}

inline IVColorSpec KnobColors(const IColor& fg, const IColor& shadow)
{
  // The entries go by position in the toolkit's order: background, foreground, pressed, frame,
  // highlight, shadow, then three extra colours. The two parameters fill the second and sixth
  // places.
  return {IColor(255, 25, 25, 25),   fg,     IColor(255, 240, 240, 240), COLOR_TEXT,
          IColor(255, 68, 68, 68),   shadow, IColor(255, 17, 17, 17),    IColor(255, 102, 102, 102),
          IColor(255, 136, 136, 136)};
}

// Must stay above the STYLE_ constants, which copy it during their own initialisation at load.
inline const IVColorSpec VALUE_FIELD_COLORS = {IColor(255, 30, 30, 40),
                                               IColor(255, 255, 255, 255),
                                               IColor(255, 240, 240, 240),
                                               IColor(255, 50, 50, 50),
                                               IColor(255, 102, 102, 102),
                                               IColor(255, 10, 10, 10),
                                               COLOR_ACCENT,
                                               IColor(255, 51, 51, 51),
                                               IColor(255, 80, 80, 80)};

inline IVStyle OperatorKnob(int op)
{
  // op indexes the palette arrays without a check; the callers below pass 0 to 3.
  return Make(true, false, true, true, KnobColors(OPERATOR_COLORS[op], OPERATOR_SHADOW_COLORS[op]),
              TEXT_LABEL, TEXT_VALUE);
}

// RATIO and OFFSET digits: Roboto Mono 17 in the operator's colour, right-aligned.
inline IVStyle OperatorValueField(int op)
{
  const IColor& c = OPERATOR_COLORS[op];
  // The last two arguments colour the text entry box, so a number being typed keeps the operator's
  // colour, on the caption background.
  const IText digits(17, c, FONT_ROBOTO_MONO, iplug::igraphics::EAlign::Far,
                     iplug::igraphics::EVAlign::Middle, 0.f, COLOR_CAPTION_BG, c);
  return Make(true, true, true, true, VALUE_FIELD_COLORS, TEXT_LABEL, digits);
}
} // namespace control_styles

// The four flags are label, value, frame and shadows: this knob shows its label but not its value.
inline const IVStyle STYLE_KNOB = control_styles::Make(
    true, false, true, true, control_styles::KnobColors(COLOR_ACCENT, COLOR_ACCENT_SHADOW), TEXT_LABEL,
    TEXT_VALUE);
inline const IVStyle STYLE_OP_KNOB_A = control_styles::OperatorKnob(0);
inline const IVStyle STYLE_OP_KNOB_B = control_styles::OperatorKnob(1);
inline const IVStyle STYLE_OP_KNOB_C = control_styles::OperatorKnob(2);
inline const IVStyle STYLE_OP_KNOB_D = control_styles::OperatorKnob(3);
// Neither label nor value is drawn. The shadow is black at alpha 60 of 255, about 24 percent,
// instead of the accent's shadow colour.
inline const IVStyle STYLE_MOD_AMOUNT = control_styles::Make(
    false, false, true, true, control_styles::KnobColors(COLOR_ACCENT, IColor(60, 0, 0, 0)), TEXT_LABEL,
    TEXT_VALUE);
// Unlike the knobs, a value field draws its value as well as its label.
inline const IVStyle STYLE_VALUE_FIELD =
    control_styles::Make(true, true, true, true, control_styles::VALUE_FIELD_COLORS, TEXT_LABEL, TEXT_VALUE);
inline const IVStyle STYLE_OP_VALUE_FIELD_A = control_styles::OperatorValueField(0);
inline const IVStyle STYLE_OP_VALUE_FIELD_B = control_styles::OperatorValueField(1);
inline const IVStyle STYLE_OP_VALUE_FIELD_C = control_styles::OperatorValueField(2);
inline const IVStyle STYLE_OP_VALUE_FIELD_D = control_styles::OperatorValueField(3);
// Only the first four colours are given; the rest are the toolkit's defaults.
inline const IVStyle STYLE_ENVELOPE_LABEL = control_styles::Make(
    true, false, false, false,
    {IColor(255, 0, 0, 0), COLOR_TEXT, IColor(255, 240, 240, 240), IColor(255, 70, 70, 70)}, TEXT_LABEL,
    TEXT_LABEL);
// Framed but without a shadow. As with the envelope label, the colours after the fourth are the
// toolkit's defaults; the first, the background, is the accent colour.
inline const IVStyle STYLE_MESSAGEBOX_BUTTON = control_styles::Make(
    true, false, true, false,
    {COLOR_ACCENT, IColor(255, 34, 34, 34), IColor(255, 34, 34, 34), IColor(255, 15, 15, 15)}, TEXT_BUTTON,
    TEXT_BUTTON);

// By operator index, for the operator panel builder.
inline const std::array<const IVStyle*, 4> STYLE_OP_KNOBS = {&STYLE_OP_KNOB_A, &STYLE_OP_KNOB_B,
                                                             &STYLE_OP_KNOB_C, &STYLE_OP_KNOB_D};
// These arrays hold addresses, not copies, so a style must keep its name and place in the order A
// to D. Read through them only once the styles have been initialised.
inline const std::array<const IVStyle*, 4> STYLE_OP_VALUE_FIELDS = {
    &STYLE_OP_VALUE_FIELD_A, &STYLE_OP_VALUE_FIELD_B, &STYLE_OP_VALUE_FIELD_C, &STYLE_OP_VALUE_FIELD_D};
