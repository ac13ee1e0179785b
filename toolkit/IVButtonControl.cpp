/*
 * Turns a press into value 1 and a release into 0, and draws the face from that value, so there is
 * no separate pressed flag. OnResize has to lay out the label, value and widget areas before Draw
 * uses them.
 */
#include "toolkit/IVButtonControl.h"

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

IVButtonControl::IVButtonControl(const IRECT& bounds, IActionFunction action, const char* label,
                                 const IVStyle& style, bool labelInButton, bool valueInButton)
    : IControl(bounds, kNoParameter, std::move(action)), IVectorBase(style, labelInButton, valueInButton)
{
  AttachIControl(this, label);
  SetMouseDblAsSingleClick(true); // two quick presses, two actions
}

void IVButtonControl::OnMouseDown(float, float, const IMouseMod&)
{
  SetValue(1.0);
  SetDirty(true);
}

void IVButtonControl::OnMouseUp(float, float, const IMouseMod&)
{
  SetValue(0.0);
  SetDirty(false);
}

void IVButtonControl::OnResize()
{
  MakeRects(GetRECT());
  SetDirty(false);
}

void IVButtonControl::Draw(IGraphics& g)
{
  DrawBackground(g, GetRECT());
  DrawWidget(g);
  DrawLabel(g);
  DrawValue(g, false);
}

void IVButtonControl::DrawWidget(IGraphics& g)
{
  // 0.5 lies between the two values the mouse handlers set.
  DrawPressableRectangle(g, mWidgetBounds, GetValue() > 0.5, GetMouseIsOver(), IsDisabled());
}

} // namespace iplug::igraphics
