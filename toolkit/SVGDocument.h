#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

typedef struct _cairo cairo_t;
typedef struct _RsvgHandle RsvgHandle;
typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics
{

// One parsed SVG image (librsvg), shared by every context of the process; thread-safe.
class SVGDocument
{
public:
  // Null when the bytes are not a usable SVG image (no size or a parse error).
  static std::shared_ptr<SVGDocument> FromBytes(const void* data, size_t size, float dpi);
  ~SVGDocument();
  SVGDocument(const SVGDocument&) = delete;
  SVGDocument& operator=(const SVGDocument&) = delete;

  // The image's own size in pixels.
  float W() const { return mWidth; }
  float H() const { return mHeight; }
  // Draws the image with its top-left corner at the current origin, scaled by sx and sy.
  void Render(cairo_t* cr, float sx, float sy) const;
  // The whole image rendered at w x h device pixels, cached per size (a few sizes per image). The
  // caller owns the returned reference (cairo_surface_destroy); null for sizes out of range.
  cairo_surface_t* GetRaster(int w, int h) const;

private:
  SVGDocument(RsvgHandle* handle, float w, float h) : mHandle(handle), mWidth(w), mHeight(h) {}

  static constexpr size_t kMaxRasters = 6;

  RsvgHandle* mHandle;
  float mWidth;
  float mHeight;
  // Rendering and the raster cache are serialised: contexts of several instances share documents.
  mutable std::mutex mMutex;
  mutable std::map<std::pair<int, int>, cairo_surface_t*> mRasters;
};

} // namespace iplug::igraphics
