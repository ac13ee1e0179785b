/*
 * Draws a string over an optional background and can fit its own bounds to that string. Fitting
 * needs the graphics context, so it runs from OnInit and again when the text changes.
 */
#include "toolkit/ITextControl.h"

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

ITextControl::ITextControl(const IRECT& bounds, const char* str, const IText& text, const IColor& bgColor,
                           bool setBoundsBasedOnStr)
    : IControl(bounds), mStr(str ? str : ""), mBGColor(bgColor), mSetBoundsBasedOnStr(setBoundsBasedOnStr)
{
  mText = text;
  SetIgnoreMouse(true);
}

void ITextControl::OnInit()
{
  if (mSetBoundsBasedOnStr) SetBoundsBasedOnStr();
}

void ITextControl::Draw(IGraphics& g)
{
  // A fully transparent background skips the fill.
  if (mBGColor.A > 0) g.FillRect(mBGColor, GetRECT());
  if (!mStr.empty()) g.DrawText(mText, mStr.c_str(), GetRECT());
}

void ITextControl::SetStr(const char* str)
{
  const std::string s = str ? str : "";
  // Unchanged text costs neither a new measurement nor a redraw.
  if (s == mStr) return;
  mStr = s;
  if (mSetBoundsBasedOnStr) SetBoundsBasedOnStr();
  SetDirty(false);
}

void ITextControl::SetBoundsBasedOnStr()
{
  if (!GetUI()) return;
  IRECT r = GetRECT();
  // r goes in as the current bounds and is updated in place by the measurement.
  GetUI()->MeasureText(mText, mStr.c_str(), r);
  SetTargetAndDrawRECTs(r);
}

} // namespace iplug::igraphics
