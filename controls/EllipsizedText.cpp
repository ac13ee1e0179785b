/*
 * Shortens a string from its end, one whole UTF-8 character per round, and measures again after
 * each cut until the rest fits together with the ellipsis.
 */
#include "controls/EllipsizedText.h"

namespace iplug::igraphics
{

namespace
{
constexpr const char* kEllipsis = "\xE2\x80\xA6"; // U+2026

bool FitsWidth(const IGraphics& g, const IText& style, const std::string& text, float width)
{
  IRECT bounds;
  return g.MeasureText(style, text.c_str(), bounds) <= width;
}
} // namespace

std::string EllipsizedText(const IGraphics& g, const IText& style, const std::string& text, float width)
{
  if (FitsWidth(g, style, text, width)) return text;
  std::string kept = text;
  while (!kept.empty())
  {
    // Drop the last whole character: its continuation bytes, then its lead byte.
    while (kept.size() > 1 && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80)
      kept.pop_back();
    kept.pop_back();
    // Spaces left at the cut go in the same round: "Ab cd" is tried as "Ab c" and then as "Ab",
    // each with the ellipsis.
    while (!kept.empty() && kept.back() == ' ')
      kept.pop_back();
    if (FitsWidth(g, style, kept + kEllipsis, width)) return kept + kEllipsis;
  }
  return FitsWidth(g, style, kEllipsis, width) ? kEllipsis : "";
}

} // namespace iplug::igraphics
