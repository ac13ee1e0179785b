/*
 * Draws a parameter's value as text and turns a click into a prompt for a new one. Draw rebuilds
 * the string from the slot's value each time, so a change needs only a redraw; the prompt's answer
 * comes back through the IControl hooks. The arrow is laid out in OnResize, which needs the
 * parameter and so finds it only once attached.
 */
#include "toolkit/ICaptionControl.h"

#include "toolkit/IGraphics.h"
#include "toolkit/IParamInfo.h"

namespace iplug::igraphics
{

ICaptionControl::ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& bgColor,
                                 bool showParamLabel)
    : ITextControl(bounds, "", text, bgColor), mShowParamLabel(showParamLabel)
{
  SetParamIdx(paramIdx);
  SetIgnoreMouse(false);
  SetMouseDblAsSingleClick(true);
}

void ICaptionControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  if (mod.L || mod.R) PromptUserInput(GetRECT());
}

void ICaptionControl::OnResize()
{
  const IParamInfo* param = GetParam();
  if (!param || param->Kind() != IParamInfo::kKindEnum)
  {
    // An empty triangle makes DrawArrow draw nothing.
    mTri = IRECT();
    return;
  }
  const IRECT& r = GetRECT();
  const float s = mText.mSize;
  const IRECT band = mText.mAlign == EAlign::Far ? r.GetFromLeft(s) : r.GetFromRight(s);
  // Text size 12 asks for an arrow of 6 by 3.96.
  mTri = band.GetCentredInside(s * 0.5f, s * 0.33f);
}

std::string ICaptionControl::MakeCaption() const
{
  const IParamInfo* param = GetParam();
  if (!param) return std::string();
  std::string text;
  param->GetDisplay(GetValue(), true, text);
  if (mShowParamLabel)
  {
    text += " ";
    text += param->GetLabel();
  }
  return text;
}

void ICaptionControl::DrawArrow(IGraphics& g)
{
  if (!mTri.HasArea()) return;
  if (GetMouseIsOver())
    g.FillTriangle(mTriangleMouseOverColor, mTri.L, mTri.T, mTri.R, mTri.T, mTri.MW(), mTri.B);
  else
    g.FillTriangle(mTriangleColor, mTri.L, mTri.T, mTri.R, mTri.T, mTri.MW(), mTri.B, &mArrowBlend);
}

void ICaptionControl::Draw(IGraphics& g)
{
  // Without a parameter index the string already in mStr is drawn.
  if (GetParamIdx() >= 0) mStr = MakeCaption();
  ITextControl::Draw(g);
  DrawArrow(g);
}

} // namespace iplug::igraphics
