#pragma once
#include "controls/IWheelControl.h"
#include "toolkit/ILayer.h"

namespace iplug::igraphics
{

// The wheel's colours, the layout's by default.
struct WheelColors
{
  IColor body{60, 0, 0, 0};           // rounded body behind the wheel
  IColor shade{255, 0, 0, 0};         // dark ends of the shading, base of the position band
  IColor light{255, 200, 200, 200};   // light middle of the shading
  IColor rib{128, 0, 0, 0};           // the ribs
  IColor frame{255, 0, 0, 0};         // frame and band edges
};

// The wheel's look: a shaded cylinder in a rounded body, ribs that roll with the value (drawn once
// into a layer) and a band that marks the position.
class IVTWWheelControl : public IWheelControl
{
public:
  using Colors = WheelColors;

  IVTWWheelControl(const IRECT& bounds, int cc = kPitchBend, const Colors& colors = Colors());

  void Draw(IGraphics& g) override;

  // The inner rectangle the cylinder fills.
  IRECT InnerRect() const { return GetRECT().GetPadded(-2.f); }
  // The position band (top and bottom) for a value.
  void BandSpan(double value, float& top, float& bottom) const;

private:
  Colors mColors;
  ILayerPtr mRibLayer;
};

} // namespace iplug::igraphics
