#include "toolkit/SVGDocument.h"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

namespace iplug::igraphics
{

namespace
{
// The first handle registers librsvg's GObject types, and GLib never forgets a type. Should the host
// unload the plug-in, librsvg would go with it, and the next load would register the types again:
// librsvg aborts the host's process then. So librsvg stays loaded once it has been used.
void KeepLibrsvgLoaded()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&rsvg_handle_new_from_data), &info) == 0 || !info.dli_fname) return;
  // Already loaded: this only takes a reference that is never given back.
  dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Width and height in pixels: the absolute size when the document gives one, else its view box.
bool IntrinsicSize(RsvgHandle* handle, double& w, double& h)
{
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0.0 && h > 0.0) return true;
  gboolean hasViewBox = FALSE;
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
  if (!hasViewBox || viewBox.width <= 0.0 || viewBox.height <= 0.0) return false;
  w = viewBox.width;
  h = viewBox.height;
  return true;
}
} // namespace

std::shared_ptr<SVGDocument> SVGDocument::FromBytes(const void* data, size_t size, float dpi)
{
  if (!data || size == 0) return nullptr;
  static const bool kept = (KeepLibrsvgLoaded(), true);
  (void)kept;
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(static_cast<const guint8*>(data), size, &error);
  if (!handle)
  {
    if (error) g_error_free(error);
    return nullptr;
  }
  rsvg_handle_set_dpi(handle, dpi > 0.f ? dpi : 72.0);
  double w = 0.0, h = 0.0;
  if (!IntrinsicSize(handle, w, h))
  {
    g_object_unref(handle);
    return nullptr;
  }
  return std::shared_ptr<SVGDocument>(new SVGDocument(handle, static_cast<float>(w), static_cast<float>(h)));
}

SVGDocument::~SVGDocument()
{
  for (auto& entry : mRasters)
    cairo_surface_destroy(entry.second);
  g_object_unref(mHandle);
}

cairo_surface_t* SVGDocument::GetRaster(int w, int h) const
{
  if (w < 1 || h < 1 || w > 8192 || h > 8192) return nullptr;
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mRasters.find({w, h});
  if (it == mRasters.end())
  {
    if (mRasters.size() >= kMaxRasters)
    {
      cairo_surface_destroy(mRasters.begin()->second);
      mRasters.erase(mRasters.begin());
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, w / mWidth, h / mHeight);
    const RsvgRectangle viewport{0.0, 0.0, mWidth, mHeight};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(mHandle, cr, &viewport, &error) && error) g_error_free(error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    it = mRasters.emplace(std::make_pair(w, h), surface).first;
  }
  return cairo_surface_reference(it->second);
}

void SVGDocument::Render(cairo_t* cr, float sx, float sy) const
{
  std::lock_guard<std::mutex> lock(mMutex);
  cairo_save(cr);
  cairo_scale(cr, sx, sy);
  const RsvgRectangle viewport{0.0, 0.0, mWidth, mHeight};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(mHandle, cr, &viewport, &error) && error) g_error_free(error);
  cairo_restore(cr);
}

} // namespace iplug::igraphics
