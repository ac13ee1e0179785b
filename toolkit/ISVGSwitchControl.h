#pragma once
#include <vector>

#include "toolkit/ISVG.h"
#include "toolkit/ISwitchControlBase.h"

namespace iplug::igraphics
{

// A switch drawn as one image per state, the current one scaled into the bounds. Without a
// parameter the number of states is the number of images.
class ISVGSwitchControl : public ISwitchControlBase
{
public:
  ISVGSwitchControl(const IRECT& bounds, const std::vector<ISVG>& svgs, int paramIdx = kNoParameter,
                    IActionFunction action = nullptr);

  void OnInit() override;
  void Draw(IGraphics& g) override;

  const std::vector<ISVG>& GetSVGs() const { return mSVGs; }

protected:
  std::vector<ISVG> mSVGs;
};

} // namespace iplug::igraphics
