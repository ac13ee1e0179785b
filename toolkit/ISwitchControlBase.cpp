/*
 * Steps the control's value through evenly spaced states, one per press. The state index is
 * computed from the value on demand, so the value is the only record of the state.
 */
#include "toolkit/ISwitchControlBase.h"

#include <algorithm>
#include <cmath>

#include "toolkit/IParamInfo.h"

namespace iplug::igraphics
{

ISwitchControlBase::ISwitchControlBase(const IRECT& bounds, int paramIdx, IActionFunction action,
                                       int numStates)
    : IControl(bounds, paramIdx, std::move(action)), mNumStates(numStates > 1 ? numStates : 2)
{
  // Two quick clicks step twice: a double click means nothing else to a switch.
  SetMouseDblAsSingleClick(true);
}

void ISwitchControlBase::OnInit()
{
  const IParamInfo* param = GetParam();
  if (param && param->IsDiscrete())
    SetNumStates(static_cast<int>(std::lround(param->GetMax() - param->GetMin())) + 1);
}

int ISwitchControlBase::GetSelectedIdx() const
{
  // Adding 0.5 rounds to the nearest state: with 4 states 0.667 gives 2.501, index 2.
  return std::clamp(static_cast<int>(0.5 + GetValue() * (mNumStates - 1)), 0, mNumStates - 1);
}

void ISwitchControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  if (mNumStates == 2)
    SetValue(GetValue() < 0.5 ? 1.0 : 0.0);
  else
  {
    const double next = GetValue() + 1.0 / (mNumStates - 1);
    // The tolerance keeps rounding errors in the sum from skipping the last state.
    SetValue(next > 1.0 + 1e-9 ? 0.0 : next);
  }
  mMouseDown = true;
  SetDirty(true);
}

void ISwitchControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  SetDirty(false);
}

} // namespace iplug::igraphics
