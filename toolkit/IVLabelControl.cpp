/*
 * Draws a text label whose font, colours, shadow and frame come from a vector style. The string
 * itself is kept by the text control base.
 */
#include "toolkit/IVLabelControl.h"

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

IVLabelControl::IVLabelControl(const IRECT& bounds, const char* label, const IVStyle& style)
    : ITextControl(bounds, label, style.labelText, style.colorSpec.GetColor(kBG)), IVectorBase(style)
{
  AttachIControl(this, label);
}

void IVLabelControl::Draw(IGraphics& g)
{
  const IRECT& r = GetRECT();
  if (GetColor(kBG).A > 0) g.FillRect(GetColor(kBG), r);
  if (!mStr.empty())
  {
    // The shadow is the same text shifted right and down for a positive offset, drawn first so the
    // real text covers it.
    if (mStyle.drawShadows)
      g.DrawText(mStyle.labelText.WithFGColor(GetColor(kSH)), mStr.c_str(),
                 r.GetTranslated(mStyle.shadowOffset, mStyle.shadowOffset));
    g.DrawText(mStyle.labelText, mStr.c_str(), r);
  }
  if (mStyle.drawFrame) g.DrawRect(GetColor(kFR), r, nullptr, mStyle.frameThickness);
}

} // namespace iplug::igraphics
