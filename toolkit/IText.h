/*
 * Defines the text style that controls pass around, with its alignments and defaults. A style is a
 * plain value: the With methods copy it, change the copy and return it, so a shared style such as
 * DEFAULT_TEXT stays untouched. Calls can be chained, each step starting from the result of the
 * one before.
 */
#pragma once
#include <string>

#include "toolkit/IColor.h"

namespace iplug::igraphics
{

// Horizontal placement. As scoped enums, this and EVAlign do not convert into each other, so
// swapped constructor arguments fail to compile.
enum class EAlign
{
  Near,
  Center,
  Far
};

enum class EVAlign
{
  Top,
  Middle,
  Bottom
};

inline constexpr const char* DEFAULT_FONT = "Roboto-Regular";
inline constexpr float DEFAULT_TEXT_SIZE = 14.f;
inline constexpr IColor DEFAULT_TEXT_FGCOLOR = COLOR_BLACK;
inline constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
inline constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;

// A text style: font id, size in editor pixels (the em size), colour, the two colours of the text
// entry (also used by some controls as the fill behind their texts), angle in degrees and alignments.
struct IText
{
  std::string mFont = DEFAULT_FONT;
  float mSize = DEFAULT_TEXT_SIZE;
  IColor mFGColor = DEFAULT_TEXT_FGCOLOR;
  IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;
  float mAngle = 0.f;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;

  IText() = default;
  // Only the size is required and the constructor is not explicit, so a bare number such as 20.f
  // converts to a style with defaults elsewhere.
  IText(float size, const IColor& color = DEFAULT_TEXT_FGCOLOR, const char* font = nullptr,
        EAlign align = EAlign::Center, EVAlign valign = EVAlign::Middle, float angle = 0.f,
        const IColor& textEntryBG = DEFAULT_TEXTENTRY_BGCOLOR,
        const IColor& textEntryFG = DEFAULT_TEXTENTRY_FGCOLOR)
      : mFont(font ? font : DEFAULT_FONT), mSize(size), mFGColor(color), mTextEntryBGColor(textEntryBG),
        mTextEntryFGColor(textEntryFG), mAngle(angle), mAlign(align), mVAlign(valign)
  {
  }

  // Leaves the text entry colours alone; WithTEColors sets those.
  IText WithFGColor(const IColor& c) const
  {
    IText t = *this;
    t.mFGColor = c;
    return t;
  }
  IText WithSize(float s) const
  {
    IText t = *this;
    t.mSize = s;
    return t;
  }
  IText WithFont(const char* f) const
  {
    IText t = *this;
    // Null selects the default font, as in the constructor; a std::string must not be assigned a
    // null pointer.
    t.mFont = f ? f : DEFAULT_FONT;
    return t;
  }
  IText WithAlign(EAlign a) const
  {
    IText t = *this;
    t.mAlign = a;
    return t;
  }
  IText WithVAlign(EVAlign a) const
  {
    IText t = *this;
    t.mVAlign = a;
    return t;
  }
  IText WithAngle(float a) const
  {
    IText t = *this;
    t.mAngle = a;
    return t;
  }
  // Sets both entry colours together, background first.
  IText WithTEColors(const IColor& bg, const IColor& fg) const
  {
    IText t = *this;
    t.mTextEntryBGColor = bg;
    t.mTextEntryFGColor = fg;
    return t;
  }
};

inline const IText DEFAULT_TEXT{};

} // namespace iplug::igraphics
