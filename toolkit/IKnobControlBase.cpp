/*
 * Turns drags and wheel movement into normalised values, both ending in ApplyUserValue, which
 * clamps, snaps and reports a change. A press must come before a drag, since it seeds the running
 * position that drag movements add to. Double clicks take a separate path through the default
 * value.
 */
#include "toolkit/IKnobControlBase.h"

#include <algorithm>

#include "toolkit/IGraphics.h"
#include "toolkit/IParamInfo.h"

namespace iplug::igraphics
{

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
    : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing > 0.0 ? gearing : DEFAULT_GEARING)
{
}

double IKnobControlBase::SnapToParam(double normalized) const
{
  const IParamInfo* param = GetParam();
  if (!param || !param->GetStepped()) return normalized;
  return param->ToNormalized(param->FromNormalized(normalized));
}

void IKnobControlBase::ApplyUserValue(double normalized)
{
  const double v = SnapToParam(std::clamp(normalized, 0.0, 1.0));
  // Movement within one step snaps to the current value and ends here, so the action is not run
  // again.
  if (v == GetValue()) return;
  SetValue(v);
  SetDirty(true, 0);
}

void IKnobControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  mMouseDown = true;
  mMouseDragValue = GetValue();
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(true);
  SetDirty(false);
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  // Only a release that follows a press shows the cursor again.
  if (mMouseDown && mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(false);
  mMouseDown = false;
  SetDirty(false);
}

double IKnobControlBase::DragLength() const
{
  return mDirection == EDirection::Vertical ? GetRECT().H() : GetRECT().W();
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  const double gearing = mod.Fine() ? mGearing * 10.0 : mGearing;
  const bool vertical = mDirection == EDirection::Vertical;
  const double length = DragLength();
  // Also rejects NaN, and keeps the division below from a zero length.
  if (!(length > 0.0)) return;
  const double delta = vertical ? -dY : dX;
  // Accumulates unsnapped, so small moves add up to a step. At length 100 and gearing 4, 10 pixels
  // add 0.025, or 0.0025 when fine.
  mMouseDragValue = std::clamp(mMouseDragValue + delta / length / gearing, 0.0, 1.0);
  ApplyUserValue(mMouseDragValue);
}

void IKnobControlBase::OnMouseDblClick(float, float, const IMouseMod&)
{
  SetValueToDefault(0);
  // A drag held on from this press starts at the default.
  mMouseDragValue = GetValue();
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float delta)
{
  // A stepped parameter moves a whole step per wheel unit; a smaller move would snap back.
  const IParamInfo* param = GetParam();
  double step = mod.Fine() ? 0.001 : 0.01;
  // A range of 0 to 10 with step 1 gives 0.1 per unit, fine or not; an empty range keeps the plain
  // step.
  if (param && param->GetStepped() && param->GetMax() > param->GetMin())
    step = param->GetStep() / (param->GetMax() - param->GetMin());
  ApplyUserValue(GetValue() + step * delta);
}

} // namespace iplug::igraphics
