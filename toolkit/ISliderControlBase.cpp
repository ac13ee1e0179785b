/*
 * Turns pointer presses and drags along a track into a value from 0 to 1. A press sets the value
 * from the position, and drags then add relative steps to it. Press and release also share
 * mMouseDown, which pairs hiding the cursor with showing it again.
 */
#include "toolkit/ISliderControlBase.h"

#include <algorithm>
#include <cmath>

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

ISliderControlBase::ISliderControlBase(const IRECT& bounds, int paramIdx, IActionFunction action,
                                       EDirection direction, double gearing)
    : IControl(bounds, paramIdx, std::move(action)), mDirection(direction),
      mGearing(gearing > 0.0 ? gearing : DEFAULT_GEARING), mTrackBounds(bounds)
{
}

void ISliderControlBase::OnMouseDown(float x, float y, const IMouseMod&)
{
  const bool vertical = mDirection == EDirection::Vertical;
  const double length = vertical ? mTrackBounds.H() : mTrackBounds.W();
  if (length > 0.0)
  {
    // y grows downwards, so height is measured from the bottom: 50 above B on a track of 200 gives
    // 0.25.
    const double v = vertical ? (mTrackBounds.B - y) / length : (x - mTrackBounds.L) / length;
    SetValue(std::round(std::clamp(v, 0.0, 1.0) * 1000.0) / 1000.0);
  }
  mMouseDown = true;
  if (GetUI()) GetUI()->HideMouseCursor(true);
  SetDirty(true);
}

void ISliderControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  if (mMouseDown && GetUI()) GetUI()->HideMouseCursor(false);
  mMouseDown = false;
  SetDirty(false);
}

void ISliderControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  const bool vertical = mDirection == EDirection::Vertical;
  const double length = vertical ? mTrackBounds.H() : mTrackBounds.W();
  // A track without length would divide by zero.
  if (length <= 0.0) return;
  const double gearing = mod.Fine() ? mGearing * 10.0 : mGearing;
  const double delta = vertical ? -dY : dX;
  // On a track of 200 with gearing 4, moving 20 up adds 20 / 200 / 4 = 0.025, or 0.0025 in fine
  // mode.
  SetValue(std::clamp(GetValue() + delta / length / gearing, 0.0, 1.0));
  SetDirty(true);
}

void ISliderControlBase::OnMouseDblClick(float, float, const IMouseMod&)
{
  SetDirty(true);
}

} // namespace iplug::igraphics
