#pragma once
#include <vector>

#include "toolkit/IGraphicsTypes.h"
#include "toolkit/ISVGSwitchControl.h"

namespace iplug::igraphics
{

// The product's multi-state switch: one image per state, a step to the next state on each press
// (two states flip, more wrap to the first after the last), and the hovered parameter reported.
class ITWSVGSwitchControl : public ISVGSwitchControl
{
public:
  ITWSVGSwitchControl(const IRECT& bounds, const std::vector<ISVG>& svgs, int paramIdx,
                      IParamHoverFunction hoverFunc, IActionFunction action = nullptr);
  ~ITWSVGSwitchControl() override;

  // A press outside the target rectangle releases the mouse and changes nothing.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;

private:
  IParamHoverFunction mHoverFunc;
};

} // namespace iplug::igraphics
