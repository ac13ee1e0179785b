/*
 * Draws a rotary knob with label and value text, and adds value editing and hover tracking to the
 * inherited knob behaviour. Resizing computes the areas that mouse handling and drawing both rely
 * on. Each draw first refreshes the value text from the parameter, then paints background, widget,
 * label and value in that order.
 */
#include "toolkit/IVKnobControl.h"

#include <algorithm>

#include "toolkit/IGraphics.h"
#include "toolkit/IParamInfo.h"

namespace iplug::igraphics
{

IVKnobControl::IVKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                             bool valueIsEditable, bool valueInWidget, float a1, float a2, float aAnchor,
                             EDirection direction, double gearing, float trackSize)
    : IKnobControlBase(bounds, paramIdx, direction, gearing), IVectorBase(style, false, valueInWidget),
      mAngle1(a1), mAngle2(a2), mAnchorAngle(aAnchor), mTrackSize(trackSize),
      mValueIsEditable(valueIsEditable)
{
  AttachIControl(this, label);
  SetHideCursorOnDrag(style.hideCursor);
}

void IVKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (mValueIsEditable && mStyle.showValue && mValueBounds.Contains(x, y) && !GetPromptsDisabled())
  {
    // Returning here keeps a click on the value text from also starting a knob drag.
    PromptUserInput(mValueBounds);
    return;
  }
  IKnobControlBase::OnMouseDown(x, y, mod);
}

void IVKnobControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  const bool overValue = mStyle.showValue && mValueBounds.Contains(x, y);
  // Redraws only when the pointer enters or leaves the value text, not on every move.
  if (overValue != mValueMouseOver)
  {
    mValueMouseOver = overValue;
    SetDirty(false);
  }
  IKnobControlBase::OnMouseOver(x, y, mod);
}

void IVKnobControl::OnMouseOut()
{
  mValueMouseOver = false;
  IKnobControlBase::OnMouseOut();
}

void IVKnobControl::OnResize()
{
  MakeRects(GetRECT());
  SetDirty(false);
}

void IVKnobControl::UpdateValueStr()
{
  const IParamInfo* param = GetParam();
  // Without a parameter the existing value text stays as it is.
  if (!param) return;
  std::string display;
  param->GetDisplay(GetValue(), true, display);
  const char* label = param->GetLabel();
  // The unit is optional; display "440" with label "Hz" becomes "440 Hz".
  if (label && *label)
  {
    display += " ";
    display += label;
  }
  mValueStr = display;
}

void IVKnobControl::Draw(IGraphics& g)
{
  UpdateValueStr();
  DrawBackground(g, GetRECT());
  DrawWidget(g);
  DrawLabel(g);
  DrawValue(g, mValueMouseOver);
}

void IVKnobControl::DrawWidget(IGraphics& g)
{
  const IRECT& w = mWidgetBounds;
  const float cx = w.MW();
  const float cy = w.MH();
  // Leaves room for the track inside the widget: 100 x 80 with track size 2 gives 40 - 2 = 38. The
  // minimum of 1 keeps tiny widgets from a negative radius.
  const float r = std::max(1.f, 0.5f * std::min(w.W(), w.H()) - mTrackSize);
  const IBlend* blend = DisabledBlend();
  // With the default angles, value 0.75 gives -135 + 270 * 0.75 = 67.5 degrees.
  const float angle = ValueToAngle(GetValue());

  g.DrawArc(GetColor(kX1), cx, cy, r, mAngle1, mAngle2, blend, mTrackSize);
  // The value may lie on either side of the anchor, so the ends are sorted: anchor 0 and angle -90
  // draw from -90 to 0.
  g.DrawArc(GetColor(kFG), cx, cy, r, std::min(angle, mAnchorAngle), std::max(angle, mAnchorAngle), blend,
            mTrackSize);
  const float body = 0.7f * r;
  g.FillCircle(GetMouseDown() ? GetColor(kPR) : GetColor(kBG), cx, cy, body, blend);
  // Painted over the body but before frame and pointer, so those stay on top.
  if (GetMouseIsOver()) g.FillCircle(GetColor(kHL), cx, cy, body, blend);
  if (mStyle.drawFrame) g.DrawCircle(GetColor(kFR), cx, cy, body, blend, mStyle.frameThickness);
  g.DrawRadialLine(GetColor(kFR), cx, cy, angle, 0.f, body, blend, 2.f);
}

} // namespace iplug::igraphics
