#pragma once
#include <string>
#include <vector>

#include "toolkit/ICaptionControl.h"
#include "toolkit/IPopupMenu.h"

namespace iplug::igraphics
{

// The current value of an enumerated parameter as a text with a small downward arrow; a click opens
// a menu of every value's display text with the current one checked and the parameter's name as its
// title. Takes the bounds, the parameter, the hover function (may be empty), the text style, the
// background colour, whether the unit label follows the value, the names shown in the box in place
// of the display texts (empty, or one per value in value order), and the arrow's colour and its
// colour under the mouse.
class ITWCaptionControl : public ICaptionControl
{
public:
  ITWCaptionControl(const IRECT& bounds, int paramIdx, IParamHoverFunction hoverFunc, const IText& text,
                    const IColor& bgColor, bool showParamLabel, std::vector<std::string> valueNames,
                    const IColor& arrowColor, const IColor& arrowMouseOverColor);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnPopupMenuSelection(IPopupMenu* pSelectedMenu, int valIdx) override;
  void Draw(IGraphics& g) override;

  // What the box shows for the current value.
  std::string MakeBoxText() const;
  const IRECT& GetArrowRECT() const { return mTri; }

private:
  static constexpr float kArrowGap = 2.f;
  // Where the box text is centred: the whole box, or the part beside the arrow for a long text.
  IRECT TextRECT(IGraphics& g) const;

  IPopupMenu mValueMenu;
  std::vector<std::string> mValueNames;
  IParamHoverFunction mHoverFunc;
};

} // namespace iplug::igraphics
