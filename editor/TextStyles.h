/*
 * Defines the editor's fonts and the ready-made text styles its controls draw with. A style passes
 * a font id, size, colours and horizontal alignment to text_styles::Make, which fills in the
 * settings that all of them share. The same id constants appear in EDITOR_FONTS, which pairs each
 * id with its font file, so a style and its font stay matched as long as both go through the
 * constant. Every style is an inline constant, so all source files that include the header share
 * one object.
 */
#pragma once

#include <array>

#include "editor/Palette.h"
#include "toolkit/IText.h"

// The editor's text styles, built from the palette once when the library loads.
using iplug::igraphics::IText;

// An id is matched by its text and need not resemble the file name: "Roboto Mono" has a space, its
// file does not.
inline constexpr const char* FONT_ROBOTO = "Roboto-Regular";
inline constexpr const char* FONT_ROBOTO_MONO = "Roboto Mono";
inline constexpr const char* FONT_ROBOTO_CONDENSED = "RobotoCondensed-Light";
inline constexpr const char* FONT_ICONS = "ForkAwesome";

// Font ids with the embedded files they are loaded from, in the layout's loading order.
struct EditorFont
{
  const char* id;
  const char* file;
};
// The outer braces are the array's, the next pair its inner storage. Change the count along with
// the entries: one entry too many fails to compile, one too few leaves a pair of null pointers at
// the end.
inline constexpr std::array<EditorFont, 4> EDITOR_FONTS = {
    {{FONT_ROBOTO, "Roboto-Regular.ttf"},
     {FONT_ROBOTO_MONO, "RobotoMono-Regular.ttf"},
     {FONT_ROBOTO_CONDENSED, "RobotoCondensed-Light.ttf"},
     {FONT_ICONS, "forkawesome-webfont.ttf"}}};

namespace text_styles
{
using iplug::igraphics::COLOR_BLACK;
using iplug::igraphics::COLOR_WHITE;
using iplug::igraphics::EAlign;
using iplug::igraphics::EVAlign;

// entryBG and entryFG colour the box that opens for typing; color is for the drawn text. The font
// comes first here but third in IText's constructor.
inline IText Make(const char* font, float size, const IColor& color, const IColor& entryBG,
                  const IColor& entryFG, EAlign align)
{
  // Vertical centring and an angle of 0 are fixed here, so a style that needs others has to call
  // IText directly.
  return IText(size, color, font, align, EVAlign::Middle, 0.f, entryBG, entryFG);
}
} // namespace text_styles

inline const IText TEXT_FRAME_LABEL = text_styles::Make(FONT_ROBOTO_CONDENSED, 20, COLOR_TEXT, COLOR_FIELD_BG,
                                                        COLOR_TEXT, iplug::igraphics::EAlign::Center);
inline const IText TEXT_LABEL = text_styles::Make(FONT_ROBOTO_CONDENSED, 14, COLOR_TEXT, COLOR_FIELD_BG,
                                                  COLOR_TEXT, iplug::igraphics::EAlign::Center);
// Differs from TEXT_LABEL in its alignment alone, so change the two together.
inline const IText TEXT_LABEL_LEFT = text_styles::Make(FONT_ROBOTO_CONDENSED, 14, COLOR_TEXT, COLOR_FIELD_BG,
                                                       COLOR_TEXT, iplug::igraphics::EAlign::Near);
// The entry foreground repeats the accent colour, so a value keeps its colour while it is being
// typed.
inline const IText TEXT_VALUE = text_styles::Make(FONT_ROBOTO, 17, COLOR_ACCENT, COLOR_CAPTION_BG,
                                                  COLOR_ACCENT, iplug::igraphics::EAlign::Center);
inline const IText TEXT_DROPDOWN = text_styles::Make(FONT_ROBOTO_CONDENSED, 15, COLOR_TEXT, COLOR_FIELD_BG,
                                                     COLOR_TEXT, iplug::igraphics::EAlign::Center);
inline const IText TEXT_PRESET_NAME = text_styles::Make(FONT_ROBOTO_CONDENSED, 20, COLOR_TEXT, COLOR_FIELD_BG,
                                                        COLOR_TEXT, iplug::igraphics::EAlign::Near);
inline const IText TEXT_MESSAGE = text_styles::Make(FONT_ROBOTO_CONDENSED, 16, COLOR_TEXT, COLOR_CAPTION_BG,
                                                    COLOR_TEXT, iplug::igraphics::EAlign::Center);
// Button and icon styles take plain white and black as entry colours instead of palette ones.
inline const IText TEXT_BUTTON =
    text_styles::Make(FONT_ROBOTO_CONDENSED, 20, COLOR_ACCENT, text_styles::COLOR_WHITE,
                      text_styles::COLOR_BLACK, iplug::igraphics::EAlign::Center);
inline const IText TEXT_ICON = text_styles::Make(FONT_ICONS, 18, COLOR_TEXT, text_styles::COLOR_WHITE,
                                                 text_styles::COLOR_BLACK, iplug::igraphics::EAlign::Center);
inline const IText TEXT_ICON_SMALL =
    text_styles::Make(FONT_ICONS, 14, COLOR_TEXT, text_styles::COLOR_WHITE, text_styles::COLOR_BLACK,
                      iplug::igraphics::EAlign::Center);
inline const IText TEXT_ICON_LARGE =
    text_styles::Make(FONT_ICONS, 36, COLOR_TEXT, text_styles::COLOR_WHITE, text_styles::COLOR_BLACK,
                      iplug::igraphics::EAlign::Near);

// The parameter display's four lines: preset name, preset folder, parameter name, parameter value.
inline const std::array<IText, 4> TEXT_PARAM_DISPLAY = {
    text_styles::Make(FONT_ROBOTO_CONDENSED, 30, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT,
                      iplug::igraphics::EAlign::Near),
    text_styles::Make(FONT_ROBOTO_CONDENSED, 16, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT,
                      iplug::igraphics::EAlign::Near),
    text_styles::Make(FONT_ROBOTO_CONDENSED, 24, COLOR_TEXT, COLOR_FIELD_BG, COLOR_TEXT,
                      iplug::igraphics::EAlign::Near),
    text_styles::Make(FONT_ROBOTO, 30, COLOR_ACCENT, COLOR_CAPTION_BG, COLOR_ACCENT,
                      iplug::igraphics::EAlign::Near)};
