/*
 * Holds the look of the vector controls as plain values: a colour set indexed by EVColor, kept
 * inside a style with flags, numbers and two text styles. A style is varied by copying: each With
 * method returns a changed copy and leaves its source alone, so calls can be chained starting from
 * DEFAULT_STYLE. The defaults build on one another, colours into IVColorSpec, then the two texts
 * into IVStyle, then all of it into DEFAULT_STYLE, so their order here matters.
 */
#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>

#include "toolkit/IColor.h"
#include "toolkit/IText.h"

namespace iplug::igraphics
{

// The nine colour slots of a vector control's colour set.
enum EVColor
{
  kBG = 0, // background
  kFG,     // foreground (value arcs, the "on" parts)
  kPR,     // pressed
  kFR,     // frame
  kHL,     // highlight (mouse over)
  kSH,     // shadow
  kX1,     // extra 1
  kX2,     // extra 2
  kX3,     // extra 3
  // The count, not a slot: it sizes the colour arrays. A new slot goes above it and needs an entry
  // at the same position in DEFAULT_VCOLORS.
  kNumVColors
};

// Entries are found by the enumerator's value, so changing the order here or in EVColor alone
// would silently swap colours.
inline constexpr std::array<IColor, kNumVColors> DEFAULT_VCOLORS = {COLOR_TRANSPARENT,       // kBG
                                                                    COLOR_MID_GRAY,          // kFG
                                                                    COLOR_LIGHT_GRAY,        // kPR
                                                                    COLOR_DARK_GRAY,         // kFR
                                                                    COLOR_TRANSLUCENT,       // kHL
                                                                    IColor(60, 0, 0, 0),     // kSH
                                                                    COLOR_BLACK,             // kX1
                                                                    IColor(255, 0, 255, 0),  // kX2
                                                                    IColor(255, 0, 0, 255)}; // kX3

// A colour set in EVColor order. Given fewer than nine colours, the rest are the defaults.
struct IVColorSpec
{
  std::array<IColor, kNumVColors> mColors = DEFAULT_VCOLORS;

  IVColorSpec() = default;
  // Overwrites the defaults from the front, so a slot is reached only by giving those before it:
  // {a, b} sets kBG and kFG and leaves kPR to kX3 as they were.
  IVColorSpec(std::initializer_list<IColor> colors)
  {
    int i = 0;
    for (const IColor& c : colors)
    {
      // A tenth colour is dropped instead of being written past the end of the array.
      if (i >= kNumVColors) break;
      mColors[static_cast<size_t>(i++)] = c;
    }
  }
  // The reference points into this set and lasts only as long as it does. The index is not
  // checked: kNumVColors is not a valid argument.
  const IColor& GetColor(EVColor c) const { return mColors[static_cast<size_t>(c)]; }
  void SetColor(EVColor c, const IColor& color) { mColors[static_cast<size_t>(c)] = color; }
};

inline const IText DEFAULT_LABEL_TEXT{DEFAULT_TEXT_SIZE, COLOR_BLACK, nullptr, EAlign::Center, EVAlign::Top};
inline const IText DEFAULT_VALUE_TEXT{DEFAULT_TEXT_SIZE, COLOR_BLACK, nullptr, EAlign::Center,
                                      EVAlign::Bottom};

// The look of a vector control: flags, numbers, a colour set and the label and value text styles.
struct IVStyle
{
  bool hideCursor = true;
  bool showLabel = true;
  bool showValue = true;
  bool drawFrame = true;
  bool drawShadows = true;
  bool emboss = false;
  // A fraction of half the shorter side: at 1, a 40 x 20 button gets a corner radius of 10; at 0
  // the corners are square.
  float roundness = 0.f;
  float frameThickness = 1.f;
  // Distance to the right and down. A pressable face shrinks by this much to leave its shadow room
  // inside the bounds.
  float shadowOffset = 3.f;
  // Scales the widget area in MakeRects, where only values strictly between 0 and 1 have an
  // effect.
  float widgetFrac = 1.f;
  float angle = 0.f;
  IVColorSpec colorSpec;
  IText labelText = DEFAULT_LABEL_TEXT;
  IText valueText = DEFAULT_VALUE_TEXT;

  IVStyle() = default;
  // The parameters do not follow the member order: the two show flags come first and hideCursor
  // comes after the texts. Bools and floats convert to each other silently, so a misplaced
  // argument still compiles.
  IVStyle(bool showLabel_, bool showValue_, const IVColorSpec& colors = {},
          const IText& labelText_ = DEFAULT_LABEL_TEXT, const IText& valueText_ = DEFAULT_VALUE_TEXT,
          bool hideCursor_ = true, bool drawFrame_ = true, bool drawShadows_ = true, bool emboss_ = false,
          float roundness_ = 0.f, float frameThickness_ = 1.f, float shadowOffset_ = 3.f,
          float widgetFrac_ = 1.f, float angle_ = 0.f)
      : hideCursor(hideCursor_), showLabel(showLabel_), showValue(showValue_), drawFrame(drawFrame_),
        drawShadows(drawShadows_), emboss(emboss_), roundness(roundness_), frameThickness(frameThickness_),
        shadowOffset(shadowOffset_), widgetFrac(widgetFrac_), angle(angle_), colorSpec(colors),
        labelText(labelText_), valueText(valueText_)
  {
  }

  // Changes one slot and keeps the other eight, whereas WithColors replaces them all.
  IVStyle WithColor(EVColor slot, const IColor& c) const
  {
    IVStyle s = *this;
    s.colorSpec.SetColor(slot, c);
    return s;
  }
  // Slots that a short spec leaves out become the defaults, not this style's present colours.
  IVStyle WithColors(const IVColorSpec& spec) const
  {
    IVStyle s = *this;
    s.colorSpec = spec;
    return s;
  }
  IVStyle WithShowLabel(bool v) const
  {
    IVStyle s = *this;
    s.showLabel = v;
    return s;
  }
  IVStyle WithShowValue(bool v) const
  {
    IVStyle s = *this;
    s.showValue = v;
    return s;
  }
  IVStyle WithDrawFrame(bool v) const
  {
    IVStyle s = *this;
    s.drawFrame = v;
    return s;
  }
  IVStyle WithDrawShadows(bool v) const
  {
    IVStyle s = *this;
    s.drawShadows = v;
    return s;
  }
  IVStyle WithHideCursor(bool v) const
  {
    IVStyle s = *this;
    s.hideCursor = v;
    return s;
  }
  IVStyle WithRoundness(float v) const
  {
    IVStyle s = *this;
    s.roundness = v;
    return s;
  }
  IVStyle WithFrameThickness(float v) const
  {
    IVStyle s = *this;
    s.frameThickness = v;
    return s;
  }
  // The text's size also decides the height of the label strip in MakeRects: size 14 gives a strip
  // of 18.
  IVStyle WithLabelText(const IText& t) const
  {
    IVStyle s = *this;
    s.labelText = t;
    return s;
  }
  IVStyle WithValueText(const IText& t) const
  {
    IVStyle s = *this;
    s.valueText = t;
    return s;
  }
};

inline const IVStyle DEFAULT_STYLE{};

} // namespace iplug::igraphics
