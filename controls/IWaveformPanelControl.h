#pragma once
#include "toolkit/IControl.h"

namespace iplug::igraphics
{

// Draws the preview's buffer as a filled curve on a centre cross: 1 at the top, -1 at the bottom,
// one point per pixel from the left edge. It only reads the buffer, whose owner outlives the editor.
class IWaveformPanelControl : public IControl
{
public:
  IWaveformPanelControl(const IRECT& bounds, const IColor& backgroundColor, const IColor& frameColor,
                        const IColor& centreLineColor, const IColor& curveColor, const double* pBuffer,
                        int count, float fillOpacity);

  void OnResize() override;
  void Draw(IGraphics& g) override;

  // The vertex of point i.
  float PointY(int i) const;

private:
  IColor mBackgroundColor;
  IColor mFrameColor;
  IColor mCentreLineColor;
  IColor mCurveColor;
  const double* mBuffer;
  float mCentreY = 0.f;
  float mScale = 0.f; // minus half the height
  int mCount;
  float mFillOpacity;
};

} // namespace iplug::igraphics
