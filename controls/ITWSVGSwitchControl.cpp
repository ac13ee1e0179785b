/*
 * Narrows the toolkit's switch to presses inside its target rectangle and reports the parameter
 * under the mouse; everything else is left to the base class.
 */
#include "controls/ITWSVGSwitchControl.h"

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

ITWSVGSwitchControl::ITWSVGSwitchControl(const IRECT& bounds, const std::vector<ISVG>& svgs, int paramIdx,
                                         IParamHoverFunction hoverFunc, IActionFunction action)
    : ISVGSwitchControl(bounds, svgs, paramIdx, std::move(action)), mHoverFunc(std::move(hoverFunc))
{
}

ITWSVGSwitchControl::~ITWSVGSwitchControl() = default;

void ITWSVGSwitchControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // The base handler must not run here, or the press would step the state. Giving up the capture
  // also ends the gesture for this control.
  if (!GetTargetRECT().Contains(x, y))
  {
    if (IGraphics* g = GetUI()) g->ReleaseMouseCapture();
    return;
  }
  ISVGSwitchControl::OnMouseDown(x, y, mod);
}

void ITWSVGSwitchControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  ISVGSwitchControl::OnMouseOver(x, y, mod);
  if (mHoverFunc) mHoverFunc(GetParamIdx());
}

} // namespace iplug::igraphics
