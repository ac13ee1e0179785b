#pragma once

#include <array>

#include "toolkit/IColor.h"

// The editor's colours (A, R, G, B). Constant for the life of the process and shared by every
// editor opening.
using iplug::igraphics::IColor;

inline constexpr IColor COLOR_BG_GRADIENT_TOP(255, 102, 105, 105);
inline constexpr IColor COLOR_BG_GRADIENT_BOTTOM(255, 75, 75, 75);
inline constexpr IColor COLOR_HEADER_BG(255, 35, 35, 35);
inline constexpr IColor COLOR_ACCENT(255, 138, 217, 255);
inline constexpr IColor COLOR_ACCENT_SHADOW(80, 138, 217, 255);
inline constexpr IColor COLOR_TEXT(255, 221, 221, 221);
inline constexpr IColor COLOR_FRAME_TITLE(255, 15, 15, 15);
inline constexpr IColor COLOR_FRAME_BODY(255, 50, 50, 50);
inline constexpr IColor COLOR_CONTROL_BG(255, 30, 30, 30);
inline constexpr IColor COLOR_WAVEFORM_FILL(70, 102, 102, 102);
inline constexpr IColor COLOR_OP_A(255, 250, 255, 175); // yellow
inline constexpr IColor COLOR_OP_B(255, 230, 200, 255); // lilac
inline constexpr IColor COLOR_OP_C(255, 200, 255, 200); // green
inline constexpr IColor COLOR_OP_D(255, 255, 165, 187); // pink
inline constexpr IColor COLOR_OP_A_SHADOW(81, 250, 255, 175);
inline constexpr IColor COLOR_OP_B_SHADOW(81, 230, 200, 255);
inline constexpr IColor COLOR_OP_C_SHADOW(81, 200, 255, 200);
inline constexpr IColor COLOR_OP_D_SHADOW(81, 255, 165, 187);
inline constexpr IColor COLOR_FIELD_BG(255, 20, 20, 20);
inline constexpr IColor COLOR_CAPTION_BG(255, 25, 25, 25);

// Operator colours by operator index (A to D), and the words the image names use for them.
inline constexpr std::array<IColor, 4> OPERATOR_COLORS = {COLOR_OP_A, COLOR_OP_B, COLOR_OP_C, COLOR_OP_D};
inline constexpr std::array<IColor, 4> OPERATOR_SHADOW_COLORS = {COLOR_OP_A_SHADOW, COLOR_OP_B_SHADOW,
                                                                 COLOR_OP_C_SHADOW, COLOR_OP_D_SHADOW};
inline constexpr std::array<const char*, 4> OPERATOR_COLOR_WORDS = {"yellow", "lilac", "green", "pink"};

// The eight colours of an envelope editor, in the constructor's argument order.
struct EnvelopeEditorColors
{
  IColor curve;
  IColor valueText;
  IColor valueBackground;
  IColor labelText;
  IColor labelBackground;
  IColor background;
  IColor grid;
  IColor sustainFrame;
};

namespace envelope_editor_colors
{
constexpr EnvelopeEditorColors With(const IColor& curve)
{
  return {curve,
          curve,
          IColor(255, 25, 25, 25),
          IColor(180, 221, 221, 221),
          IColor(255, 20, 20, 20),
          IColor(255, 30, 30, 30),
          IColor(255, 102, 102, 102),
          IColor(180, 255, 255, 255)};
}
} // namespace envelope_editor_colors

// By envelope: operators A to D in their colours, then the two modulation envelopes in the accent.
inline constexpr std::array<EnvelopeEditorColors, 6> ENVELOPE_EDITOR_COLORS = {
    envelope_editor_colors::With(COLOR_OP_A),   envelope_editor_colors::With(COLOR_OP_B),
    envelope_editor_colors::With(COLOR_OP_C),   envelope_editor_colors::With(COLOR_OP_D),
    envelope_editor_colors::With(COLOR_ACCENT), envelope_editor_colors::With(COLOR_ACCENT)};
