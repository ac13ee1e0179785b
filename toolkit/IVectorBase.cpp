/*
 * Lays out and draws the common parts of a vector control from its style. MakeRects stores the
 * widget, label and value areas, and DrawLabel and DrawValue later draw into the stored ones, so
 * the layout must be made again when the bounds, the text sizes, the show flags or the presence of
 * a label change.
 */
#include "toolkit/IVectorBase.h"

#include <algorithm>

#include "toolkit/IControl.h"
#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

IVectorBase::IVectorBase(const IVStyle& style, bool labelInWidget, bool valueInWidget)
    : mStyle(style), mLabelInWidget(labelInWidget), mValueInWidget(valueInWidget)
{
}

IVectorBase::~IVectorBase() = default;

// The pointer is kept but not owned. Until this is called it is null, and DisabledBlend then
// treats the control as enabled.
void IVectorBase::AttachIControl(IControl* control, const char* label)
{
  mControl = control;
  SetLabelStr(label);
}

const IBlend* IVectorBase::DisabledBlend() const
{
  return mControl && mControl->IsDisabled() ? &mDisabledBlend : nullptr;
}

void IVectorBase::DrawLabel(IGraphics& g)
{
  if (mStyle.showLabel && mLabelBounds.H() > 0.f && !mLabelStr.empty())
    g.DrawText(mStyle.labelText, mLabelStr.c_str(), mLabelBounds, DisabledBlend());
}

void IVectorBase::DrawValue(IGraphics& g, bool mouseOver)
{
  if (!mStyle.showValue || mValueBounds.H() <= 0.f) return;
  // Drawn before the text so that it lies beneath it, and drawn even when the value string is
  // empty.
  if (mouseOver) g.FillRect(GetColor(kHL), mValueBounds);
  if (!mValueStr.empty()) g.DrawText(mStyle.valueText, mValueStr.c_str(), mValueBounds, DisabledBlend());
}

void IVectorBase::DrawBackground(IGraphics& g, const IRECT& r)
{
  g.FillRect(GetColor(kBG), r, DisabledBlend());
}

void IVectorBase::DrawPressableRectangle(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver,
                                         bool disabled)
{
  // Follows the caller's flag, not the attached control's state as DrawLabel and DrawBackground
  // do.
  const IBlend* blend = disabled ? &mDisabledBlend : nullptr;
  const float radius = mStyle.roundness * 0.5f * std::min(bounds.W(), bounds.H());
  IRECT face = bounds;
  if (mStyle.drawShadows)
  {
    // Face and shadow together fill the bounds: 100 x 30 with an offset of 3 gives a 97 x 27 face.
    // When pressed, the face moves to where the shadow was and no shadow is drawn, so the button
    // seems to sink.
    face = bounds.GetPadded(0.f, 0.f, -mStyle.shadowOffset, -mStyle.shadowOffset);
    if (pressed)
      face.Translate(mStyle.shadowOffset, mStyle.shadowOffset);
    else
      g.FillRoundRect(GetColor(kSH), face.GetTranslated(mStyle.shadowOffset, mStyle.shadowOffset), radius,
                      blend);
  }
  g.FillRoundRect(pressed ? GetColor(kPR) : GetColor(kFG), face, radius, blend);
  if (mouseOver) g.FillRoundRect(GetColor(kHL), face, radius, blend);
  if (mStyle.drawFrame) g.DrawRoundRect(GetColor(kFR), face, radius, blend, mStyle.frameThickness);
}

IRECT IVectorBase::MakeRects(const IRECT& parent)
{
  IRECT widget = parent;
  // Reset first, so that a label or value switched off since the last layout does not keep its old
  // area.
  mLabelBounds = IRECT();
  mValueBounds = IRECT();
  if (mStyle.showLabel && !mLabelStr.empty())
  {
    if (mLabelInWidget)
      mLabelBounds = parent;
    else
    {
      const float h = mStyle.labelText.mSize + 4.f;
      mLabelBounds = parent.GetFromTop(h);
      widget = widget.GetReducedFromTop(h);
    }
  }
  // Unlike the label, the value gets its strip even while its string is empty, so the widget does
  // not change size when a text arrives. With both text sizes 14 and a parent 100 high, the label
  // takes 0 to 18, the value 82 to 100 and the widget 18 to 82.
  if (mStyle.showValue)
  {
    if (mValueInWidget)
      mValueBounds = widget;
    else
    {
      const float h = mStyle.valueText.mSize + 4.f;
      mValueBounds = parent.GetFromBottom(h);
      widget = widget.GetReducedFromBottom(h);
    }
  }
  // Done last, so the label and value areas keep their full size.
  if (mStyle.widgetFrac > 0.f && mStyle.widgetFrac < 1.f)
    widget = widget.GetScaledAboutCentre(mStyle.widgetFrac);
  mWidgetBounds = widget;
  return widget;
}

} // namespace iplug::igraphics
