#pragma once
#include "toolkit/IGraphics.h"

// A bar behind a text, as the knobs and value fields draw their labels and values: the rectangle
// filled with the style's text-entry background colour, then the text in the style, both with the
// blend.
inline void DrawTextBar(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& bounds,
                        const iplug::igraphics::IText& style, const char* text,
                        const iplug::igraphics::IBlend* blend = nullptr)
{
  g.FillRect(style.mTextEntryBGColor, bounds, blend);
  if (text && *text) g.DrawText(style, text, bounds, blend);
}

// What DrawTextBar covers: the bar, and the text where it runs past the bar's ends.
inline iplug::igraphics::IRECT TextBarArea(const iplug::igraphics::IGraphics& g,
                                           const iplug::igraphics::IRECT& bounds,
                                           const iplug::igraphics::IText& style, const char* text)
{
  if (!text || !*text) return bounds;
  iplug::igraphics::IRECT box = bounds;
  g.MeasureText(style, text, box);
  return bounds.Union(box.GetPadded(1.f)); // antialiased glyph edges
}
