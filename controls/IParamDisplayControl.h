#pragma once
#include <array>
#include <string>

#include "toolkit/IControl.h"

namespace iplug::igraphics
{

// The information panel: the current preset's name and folder at the top, the name and value of the
// parameter last hovered or changed at the bottom. Its owner writes the four texts and redraws it;
// it never reacts to the mouse.
class IParamDisplayControl : public IControl
{
public:
  // styles: preset name, preset folder, parameter name, parameter value.
  IParamDisplayControl(const IRECT& bounds, const std::array<IText, 4>& styles, const IColor& borderColor,
                       const IColor& bodyColor, float inset);

  void Draw(IGraphics& g) override;

  // The four line rectangles, in the styles' order.
  std::array<IRECT, 4> LineRects() const;
  // The preset name as drawn: shortened from its end, whole characters at a time, until it is
  // narrower than the line.
  std::string ShortenedPresetName(const IGraphics& g) const;

  std::string mPresetName;
  std::string mPresetFolder;
  std::string mParamName;
  std::string mParamValue;

private:
  std::array<IText, 4> mStyles;
  IColor mBorderColor;
  IColor mBodyColor;
  float mInset;
};

} // namespace iplug::igraphics
