#pragma once
#include "toolkit/IBlend.h"
#include "toolkit/ITextControl.h"

namespace iplug::igraphics
{

// Shows a parameter's display text (and unit label when asked) on a background; a click prompts for
// the value. Enumerated parameters get a small downward arrow at the right edge (the left edge for
// right-aligned text). Double clicks count as clicks.
class ICaptionControl : public ITextControl
{
public:
  ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text = DEFAULT_TEXT,
                  const IColor& bgColor = DEFAULT_BGCOLOR, bool showParamLabel = true);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnResize() override;
  void Draw(IGraphics& g) override;

  void SetArrowColors(const IColor& color, const IColor& mouseOverColor)
  {
    mTriangleColor = color;
    mTriangleMouseOverColor = mouseOverColor;
  }

protected:
  // The display text of the current value, with " " and the unit label when shown.
  std::string MakeCaption() const;
  void DrawArrow(IGraphics& g);

  IRECT mTri;
  IColor mTriangleColor = COLOR_BLACK;
  IColor mTriangleMouseOverColor = COLOR_WHITE;
  bool mShowParamLabel;
  IBlend mArrowBlend{EBlend::Default, 0.5f};
};

} // namespace iplug::igraphics
