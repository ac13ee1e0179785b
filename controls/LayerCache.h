#pragma once
#include <cmath>
#include <cstdint>

#include "toolkit/IControl.h"
#include "toolkit/IGraphics.h"
#include "toolkit/ILayer.h"

// A part of a control's drawing that stays the same from frame to frame (a knob's body and ticks, a
// label bar), kept as an offscreen layer at the context's scale. The layer is drawn again only when
// it is missing, was made at another scale, for another area or control size, or for another key
// (what the caller's drawing depends on: disabled state, texts). Its area is widened to whole
// device pixels, so that drawing it back copies pixels one to one and stays as sharp as drawing
// directly.
class LayerCache
{
public:
  template <typename Paint>
  void Draw(iplug::igraphics::IGraphics& g, const iplug::igraphics::IControl& owner,
            const iplug::igraphics::IRECT& area, uint64_t key, Paint&& paint)
  {
    Draw(
        g, owner, key, [&area] { return area; }, paint);
  }

  // As above, with the area found by area() only when the key changes (a text's measured extent).
  template <typename Area, typename Paint>
  void Draw(iplug::igraphics::IGraphics& g, const iplug::igraphics::IControl& owner, uint64_t key,
            Area&& area, Paint&& paint)
  {
    if (!mHasArea || key != mKey)
    {
      mArea = area();
      mKey = key;
      mHasArea = true;
      mLayer.reset();
    }
    const iplug::igraphics::IRECT device = DeviceAligned(mArea, g.GetTotalScale());
    if (!device.HasArea()) return;
    if (!mLayer || device != mLayer->Bounds() || !g.CheckLayer(mLayer))
    {
      g.StartLayer(&owner, device);
      paint(g);
      mLayer = g.EndLayer();
    }
    g.DrawLayer(mLayer);
  }

  void Invalidate()
  {
    mLayer.reset();
    mHasArea = false;
  }

  // Keys: what a cached drawing depends on, mixed into one number.
  static uint64_t Mix(uint64_t key, uint64_t value)
  {
    return (key ^ value) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
  }
  static uint64_t Mix(uint64_t key, const iplug::igraphics::IColor& c)
  {
    return Mix(key, static_cast<uint64_t>(static_cast<uint32_t>(c.A << 24 | c.R << 16 | c.G << 8 | c.B)));
  }

private:
  static iplug::igraphics::IRECT DeviceAligned(const iplug::igraphics::IRECT& r, float scale)
  {
    if (!(scale > 0.f)) return r;
    return iplug::igraphics::IRECT(std::floor(r.L * scale) / scale, std::floor(r.T * scale) / scale,
                                   std::ceil(r.R * scale) / scale, std::ceil(r.B * scale) / scale);
  }

  iplug::igraphics::ILayerPtr mLayer;
  iplug::igraphics::IRECT mArea;
  uint64_t mKey = 0;
  bool mHasArea = false;
};
