/*
 * Picks the image for the switch's current state and draws it into the bounds.
 */
#include "toolkit/ISVGSwitchControl.h"

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

ISVGSwitchControl::ISVGSwitchControl(const IRECT& bounds, const std::vector<ISVG>& svgs, int paramIdx,
                                     IActionFunction action)
    : ISwitchControlBase(bounds, paramIdx, std::move(action), static_cast<int>(svgs.size())), mSVGs(svgs)
{
}

void ISVGSwitchControl::OnInit()
{
  // With a parameter, the base class may replace the image count by the parameter's value count.
  if (GetParamIdx() >= 0)
    ISwitchControlBase::OnInit();
  else
    SetNumStates(static_cast<int>(mSVGs.size()));
}

void ISVGSwitchControl::Draw(IGraphics& g)
{
  const int idx = GetSelectedIdx();
  // States can outnumber images; those without one draw nothing.
  if (idx >= 0 && idx < static_cast<int>(mSVGs.size())) g.DrawSVG(mSVGs[static_cast<size_t>(idx)], GetRECT());
}

} // namespace iplug::igraphics
