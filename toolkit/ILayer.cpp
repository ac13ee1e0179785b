/*
 * Ties a cairo surface to the layer's lifetime: the constructor takes over the caller's reference
 * and the destructor drops it.
 */
#include "toolkit/ILayer.h"

#include <cairo.h>

#include "toolkit/IControl.h"

namespace iplug::igraphics
{

ILayer::ILayer(cairo_surface_t* surface, const IRECT& bounds, float scale, float scaleFactor,
               const IControl* control)
    : mSurface(surface), mBounds(bounds), mScale(scale), mScaleFactor(scaleFactor), mControl(control)
{
  // Without a control the remembered size stays 0 by 0.
  if (control)
  {
    mControlW = control->GetRECT().W();
    mControlH = control->GetRECT().H();
  }
}

ILayer::~ILayer()
{
  cairo_surface_destroy(mSurface);
}

} // namespace iplug::igraphics
