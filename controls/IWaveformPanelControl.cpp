/*
 * Plots a caller's sample buffer as a filled and outlined curve over a centre cross. OnResize
 * derives the centre and scale that PointY uses, and the constructor calls it so that they are
 * valid before the first draw.
 */
#include "controls/IWaveformPanelControl.h"

#include <algorithm>

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

// A null buffer or a negative count gives mCount = 0; the buffer is then not read and the curve is
// a flat centre line.
IWaveformPanelControl::IWaveformPanelControl(const IRECT& bounds, const IColor& backgroundColor,
                                             const IColor& frameColor, const IColor& centreLineColor,
                                             const IColor& curveColor, const double* pBuffer, int count,
                                             float fillOpacity)
    : IControl(bounds), mBackgroundColor(backgroundColor), mFrameColor(frameColor),
      mCentreLineColor(centreLineColor), mCurveColor(curveColor), mBuffer(pBuffer),
      mCount(pBuffer ? std::max(0, count) : 0), mFillOpacity(fillOpacity)
{
  OnResize();
}

void IWaveformPanelControl::OnResize()
{
  const IRECT& r = GetRECT();
  mCentreY = r.T + r.H() * 0.5f;
  // Negative because y grows downwards: with top 0 and height 100, a sample of 0.5 lands at 50 -
  // 25 = 25.
  mScale = r.H() * -0.5f;
}

float IWaveformPanelControl::PointY(int i) const
{
  return mCentreY + mScale * static_cast<float>(mBuffer[i]);
}

void IWaveformPanelControl::Draw(IGraphics& g)
{
  const IRECT& r = GetRECT();
  const float m = mCentreY;
  g.FillRect(mBackgroundColor, r);
  g.DrawLine(mCentreLineColor, r.L, m, r.R, m);
  g.DrawLine(mCentreLineColor, r.MW(), r.T, r.MW(), r.B);
  g.DrawRect(mFrameColor, r);

  // Starting and ending on the centre line makes the fill cover the area between it and the curve.
  // The path is built twice, once for the fill and once for the outline.
  auto path = [&]
  {
    g.PathMoveTo(r.L, m);
    for (int i = 0; i < mCount; ++i)
      g.PathLineTo(r.L + static_cast<float>(i), PointY(i));
    g.PathLineTo(r.R, m);
  };
  path();
  g.PathClose();
  const int alpha = static_cast<int>(std::clamp(mFillOpacity, 0.f, 1.f) * 255.f);
  g.PathFill(mCurveColor.WithAlpha(alpha));
  path();
  g.PathStroke(mCurveColor, 1.5f);
}

} // namespace iplug::igraphics
