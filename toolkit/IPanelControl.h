#pragma once
#include "toolkit/IControl.h"
#include "toolkit/IPattern.h"

namespace iplug::igraphics
{

// A rectangle filled with a colour or a gradient, optionally framed.
class IPanelControl : public IControl
{
public:
  IPanelControl(const IRECT& bounds, const IPattern& pattern, bool drawFrame = false,
                const IColor& frameColor = COLOR_BLACK);

  void Draw(IGraphics& g) override;
  const IPattern& GetPattern() const { return mPattern; }
  void SetPattern(const IPattern& pattern)
  {
    mPattern = pattern;
    SetDirty(false);
  }

private:
  IPattern mPattern;
  bool mDrawFrame;
  IColor mFrameColor;
};

} // namespace iplug::igraphics
