/*
 * Paints a wheel from its current value in layers: body, shading, ribs, position band and frame.
 * The ribs come from a layer that is drawn once and then shifted with the value, while the rest is
 * painted on each draw. BandSpan and the rib offset use the same travel, so band and ribs move
 * together.
 */
#include "controls/IVTWWheelControl.h"

#include <cmath>

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

IVTWWheelControl::IVTWWheelControl(const IRECT& bounds, int cc, const Colors& colors)
    : IWheelControl(bounds, cc), mColors(colors)
{
}

void IVTWWheelControl::BandSpan(double v, float& top, float& bottom) const
{
  const IRECT r = InnerRect();
  const float h = r.H();
  // The band is a tenth of the height, leaving nine tenths to travel. For h = 100 and v = 0.5 it
  // lies between 55 and 45 above the bottom.
  const float travel = static_cast<float>((h - h / 10.f) * v);
  top = r.B - h / 10.f - travel;
  bottom = r.B - travel;
}

void IVTWWheelControl::Draw(IGraphics& g)
{
  const IRECT r = InnerRect();
  const float h = r.H();
  const double v = GetValue();
  g.FillRoundRect(mColors.body, GetRECT(), 5.f);

  if (!g.CheckLayer(mRibLayer))
  {
    const float mid = r.MH();
    // The strip is 2.2 times the wheel's height, because the ribs are shifted by up to 0.9 of it.
    const IRECT area(r.L, mid - 1.1f * h, r.R, mid + 1.1f * h);
    g.StartLayer(this, area, g.GetScreenScale() > 1.f ? 2.f : 1.f);
    for (float y = area.T; y <= area.B; y += 5.f)
      g.DrawLine(mColors.rib, area.L, y, area.R, y, nullptr, 2.f);
    mRibLayer = g.EndLayer();
  }

  const IRECT upper = r.GetFromTop(0.5f * h);
  // The extra hundredth overlaps the upper half, so no seam shows between them.
  const IRECT lower = r.GetFromBottom(0.51f * h);
  g.PathRect(upper);
  g.PathFill(IPattern::CreateLinearGradient(upper, EDirection::Vertical,
                                            {{mColors.shade, 0.f}, {mColors.light, 1.f}}));
  g.PathRect(lower);
  g.PathFill(IPattern::CreateLinearGradient(lower, EDirection::Vertical,
                                            {{mColors.light, 0.f}, {mColors.shade, 1.f}}));

  if (mRibLayer)
    g.DrawLayer(mRibLayer, r, 0.f, static_cast<float>(static_cast<int>((h - h / 10.f) * v)));

  float top = 0.f, bottom = 0.f;
  BandSpan(v, top, bottom);
  // d is 0 at the centre and 1 at either end, which moves the highlight from the band's bottom
  // edge to its top: 0 and 127 at v = 0.5, 63 and 63 at 0.75, 127 and 0 at 1.
  const double d = std::abs(v - 0.5) * 2.0;
  const IColor bandTop = mColors.shade.WithAddedBrightness(static_cast<int>(d * 0.5 * 255.0));
  const IColor bandBottom = mColors.shade.WithAddedBrightness(static_cast<int>((0.5 - 0.5 * d) * 255.0));
  const IRECT band(r.L, top, r.R, bottom);
  g.PathRect(band);
  g.PathFill(IPattern::CreateLinearGradient(band, EDirection::Vertical, {{bandTop, 0.f}, {bandBottom, 1.f}}));
  g.DrawLine(mColors.frame, r.L, top, r.L, bottom);
  g.DrawLine(mColors.frame, r.R, top, r.R, bottom);
  g.DrawRect(mColors.frame, r);
}

} // namespace iplug::igraphics
