#pragma once
#include <memory>

#include "toolkit/IRECT.h"

typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics
{

class IControl;

// An offscreen drawing kept between frames (a cache of something costly to draw). It covers an area
// in editor pixels at a pixel scale, and remembers the size of the control it was made for, so that
// the control can tell when it must draw it again.
class ILayer
{
public:
  ILayer(cairo_surface_t* surface, const IRECT& bounds, float scale, float scaleFactor,
         const IControl* control);
  ~ILayer();
  ILayer(const ILayer&) = delete;
  ILayer& operator=(const ILayer&) = delete;

  const IRECT& Bounds() const { return mBounds; }
  // Device pixels per editor pixel of the surface.
  float Scale() const { return mScale; }
  // What the maker asked for on top of the context's total scale.
  float ScaleFactor() const { return mScaleFactor; }
  cairo_surface_t* Surface() const { return mSurface; }
  const IControl* Control() const { return mControl; }
  float ControlW() const { return mControlW; }
  float ControlH() const { return mControlH; }
  void Invalidate() { mInvalid = true; }
  bool IsInvalid() const { return mInvalid; }

private:
  cairo_surface_t* mSurface;
  IRECT mBounds;
  float mScale;
  float mScaleFactor;
  const IControl* mControl;
  float mControlW = 0.f;
  float mControlH = 0.f;
  bool mInvalid = false;
};

using ILayerPtr = std::unique_ptr<ILayer>;

} // namespace iplug::igraphics
