/*
 * Draws a bordered panel with two text lines hung from its top edge and two stacked on its bottom
 * edge. Each Draw works out the line rectangles and the shortened preset name anew, so a changed
 * text needs nothing but a redraw. The other three texts are drawn at full length.
 */
#include "controls/IParamDisplayControl.h"

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

IParamDisplayControl::IParamDisplayControl(const IRECT& bounds, const std::array<IText, 4>& styles,
                                           const IColor& borderColor, const IColor& bodyColor, float inset)
    : IControl(bounds), mStyles(styles), mBorderColor(borderColor), mBodyColor(bodyColor), mInset(inset)
{
  SetIgnoreMouse(true);
}

std::array<IRECT, 4> IParamDisplayControl::LineRects() const
{
  const IRECT& b = GetRECT();
  const float i = mInset;
  // The text sizes serve as line heights. With top 0, inset 4 and sizes 16 and 12, the first line
  // spans 4 to 16 and the second 20 to 32.
  const float s1 = mStyles[0].mSize, s2 = mStyles[1].mSize, s3 = mStyles[2].mSize, s4 = mStyles[3].mSize;
  return {IRECT(b.L + i, b.T + i, b.R - i, b.T + s1), IRECT(b.L + i, b.T + s1 + i, b.R - i, b.T + s1 + i + s2),
          IRECT(b.L + i, b.B - s4 - s3, b.R - i, b.B - s4), IRECT(b.L + i, b.B - s4, b.R - i, b.B - i)};
}

std::string IParamDisplayControl::ShortenedPresetName(const IGraphics& g) const
{
  const float lineWidth = GetRECT().W() - 2.f * mInset;
  std::string name = mPresetName;
  IRECT r;
  // The empty check ends the loop when the panel is too narrow for even one character.
  while (!name.empty() && static_cast<int>(g.MeasureText(mStyles[0], name.c_str(), r)) >= lineWidth)
  {
    // Drop the last whole UTF-8 character: continuation bytes first, then their lead byte.
    while (name.size() > 1 && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
      name.pop_back();
    name.pop_back();
  }
  return name;
}

void IParamDisplayControl::Draw(IGraphics& g)
{
  g.FillRect(mBodyColor, GetRECT());
  g.DrawRect(mBorderColor, GetRECT());
  const std::array<IRECT, 4> lines = LineRects();
  const std::string name = ShortenedPresetName(g);
  // These are pointers, so the shortened copy must live until the loop below ends.
  const std::string* texts[4] = {&name, &mPresetFolder, &mParamName, &mParamValue};
  for (size_t k = 0; k < lines.size(); ++k)
    if (!texts[k]->empty()) g.DrawText(mStyles[k], texts[k]->c_str(), lines[k]);
}

} // namespace iplug::igraphics
