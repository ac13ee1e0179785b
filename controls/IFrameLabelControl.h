#pragma once
#include <string>

#include "toolkit/IControl.h"

namespace iplug::igraphics
{

// The framed panel an editor section sits on: a body fill, a one-pixel border in the title bar's
// colour and, when shown, a title bar across the top with the centred title. Takes the bounds, the
// title (may be empty), its style, the title bar's height in editor pixels, the title bar colour,
// the body colour and whether the title bar is drawn. No parameter; ignores the mouse.
class IFrameLabelControl : public IControl
{
public:
  IFrameLabelControl(const IRECT& bounds, const char* title, const IText& titleStyle, float titleBarHeight,
                     const IColor& titleBarColor, const IColor& bodyColor, bool showTitleBar);

  void Draw(IGraphics& g) override;

  const char* GetTitle() const { return mTitle.c_str(); }
  IRECT GetTitleBar() const;

private:
  float mTitleBarHeight;
  std::string mTitle;
  IColor mTitleBarColor;
  IColor mBodyColor;
  bool mShowTitleBar;
};

} // namespace iplug::igraphics
