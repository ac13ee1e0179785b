/*
 * Paints a static framed backdrop with an optional title bar, whose rectangle is worked out from
 * the current bounds on each call and so needs no update after a resize.
 */
#include "controls/IFrameLabelControl.h"

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

IFrameLabelControl::IFrameLabelControl(const IRECT& bounds, const char* title, const IText& titleStyle,
                                       float titleBarHeight, const IColor& titleBarColor,
                                       const IColor& bodyColor, bool showTitleBar)
    : IControl(bounds), mTitleBarHeight(titleBarHeight), mTitle(title ? title : ""),
      mTitleBarColor(titleBarColor), mBodyColor(bodyColor), mShowTitleBar(showTitleBar)
{
  mText = titleStyle;
  // A backdrop: clicks go to what lies on it, or nowhere.
  SetIgnoreMouse(true);
}

IRECT IFrameLabelControl::GetTitleBar() const
{
  const IRECT& r = GetRECT();
  return IRECT(r.L, r.T, r.R, r.T + mTitleBarHeight);
}

void IFrameLabelControl::Draw(IGraphics& g)
{
  g.FillRect(mBodyColor, GetRECT());
  // The border comes after the fill, which would otherwise cover it; the bar then joins its top
  // edge in the same colour.
  g.DrawRect(mTitleBarColor, GetRECT());
  if (!mShowTitleBar) return;
  const IRECT bar = GetTitleBar();
  g.FillRect(mTitleBarColor, bar);
  if (!mTitle.empty()) g.DrawText(mText, mTitle.c_str(), bar);
}

} // namespace iplug::igraphics
