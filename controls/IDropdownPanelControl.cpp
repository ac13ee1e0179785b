/*
 * Draws a parameter as a titled panel with a caption, an arrow and a picture, and opens the value
 * menu on a click. OnResize derives the rectangles from the bounds, the text size and the margin,
 * and both drawing and hit testing use them, so it has to run before either. The picture is looked
 * up anew at each Draw from the parameter's value plus mPictureOffset.
 */
#include "controls/IDropdownPanelControl.h"

#include <cmath>

#include "toolkit/IGraphics.h"
#include "toolkit/IParamInfo.h"

namespace iplug::igraphics
{

IDropdownPanelControl::IDropdownPanelControl(const IRECT& bounds, int paramIdx, IParamHoverFunction hoverFunc,
                                             const IText& titleStyle, const char* title, float titleHeight,
                                             const IColor& titleColor, const IText& boxTextStyle,
                                             const IColor& bodyColor, float pictureWidth, float pictureHeight,
                                             float margin)
    : ICaptionControl(bounds, paramIdx, boxTextStyle, COLOR_TRANSPARENT, true), mTitleStyle(titleStyle),
      mTitle(title ? title : ""), mTitleHeight(titleHeight), mTitleColor(titleColor), mBodyColor(bodyColor),
      mPictureWidth(pictureWidth), mPictureHeight(pictureHeight), mMargin(margin),
      mHoverFunc(std::move(hoverFunc))
{
  // The arrow is drawn in the box text's colour, dimmed unless the mouse is over the panel.
  SetArrowColors(boxTextStyle.mFGColor, boxTextStyle.mFGColor);
  OnResize();
}

void IDropdownPanelControl::OnResize()
{
  const IRECT& r = GetRECT();
  const float h = mTitleHeight;
  const float s = mText.mSize;
  const float m = mMargin;
  mTitleBar = IRECT(r.L, r.T, r.R, r.T + h);
  mBody = IRECT(r.L, r.T + h, r.R, r.B);
  mBox = IRECT(r.L + m, r.T + h, r.R - m, r.T + h + s + 4.f);
  // The arrow, 9 wide and 5 high, is centred on the box: with a top of 0, a title height of 20 and
  // a text size of 14 the box spans 20 to 38, cy is 29 and the arrow spans 26.5 to 31.5.
  const float cy = r.T + h + 0.5f * (s + 4.f);
  mTri = IRECT(r.R - m - 9.f, cy - 2.5f, r.R - m, cy + 2.5f);
  const float cx = r.MW();
  mPictureRect =
      IRECT(cx - 0.5f * mPictureWidth, r.B - m - mPictureHeight, cx + 0.5f * mPictureWidth, r.B - m);
}

void IDropdownPanelControl::SetPictureOffset(int offset)
{
  if (offset == mPictureOffset) return;
  mPictureOffset = offset;
  // False asks for a redraw only; the parameter's value has not changed.
  SetDirty(false);
}

int IDropdownPanelControl::GetPictureIndex() const
{
  const IParamInfo* param = GetParam();
  if (!param) return -1;
  const double plain = param->FromNormalized(GetValue());
  if (!std::isfinite(plain)) return -1;
  // With eight pictures and an offset of 4, value 2 shows picture 6, while value 5 gives 9 and so
  // -1, for which Draw leaves the picture out.
  const long idx = static_cast<long>(plain) + mPictureOffset;
  return idx >= 0 && idx < NPictures() ? static_cast<int>(idx) : -1;
}

void IDropdownPanelControl::Draw(IGraphics& g)
{
  // A title height of zero leaves out the bar together with its text.
  if (mTitleBar.H() > 0.f)
  {
    g.FillRect(mTitleColor, mTitleBar);
    g.DrawRect(mTitleColor, mTitleBar);
    if (!mTitle.empty()) g.DrawText(mTitleStyle, mTitle.c_str(), mTitleBar);
  }
  g.FillRect(mBodyColor, mBody);
  g.DrawRect(mBodyColor, mBody);
  if (GetParamIdx() >= 0)
  {
    mStr = MakeCaption();
    if (!mStr.empty()) g.DrawText(mText, mStr.c_str(), mBox);
  }
  DrawArrow(g);
  const int picture = GetPictureIndex();
  if (picture >= 0) g.DrawSVG(mPictures[static_cast<size_t>(picture)], mPictureRect);
}

void IDropdownPanelControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // The whole body reacts to the click, but the menu is placed at the box.
  if ((mod.L || mod.R) && mBody.Contains(x, y)) PromptUserInput(mBox, 0);
}

void IDropdownPanelControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  if (mHoverFunc) mHoverFunc(GetParamIdx());
}

} // namespace iplug::igraphics
