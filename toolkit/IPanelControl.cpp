/*
 * Paints the panel in two passes, the pattern first and the optional frame over it, so the fill
 * cannot cover the frame.
 */
#include "toolkit/IPanelControl.h"

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

IPanelControl::IPanelControl(const IRECT& bounds, const IPattern& pattern, bool drawFrame,
                             const IColor& frameColor)
    : IControl(bounds), mPattern(pattern), mDrawFrame(drawFrame), mFrameColor(frameColor)
{
}

void IPanelControl::Draw(IGraphics& g)
{
  g.PathClear();
  g.PathRect(GetRECT());
  g.PathFill(mPattern);
  if (mDrawFrame) g.DrawRect(mFrameColor, GetRECT());
}

} // namespace iplug::igraphics
