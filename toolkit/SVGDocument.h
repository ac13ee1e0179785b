#pragma once
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _RsvgHandle RsvgHandle;

namespace iplug::igraphics
{

// One parsed SVG image (librsvg). Immutable once loaded: it is shared by every context of the process.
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

private:
  SVGDocument(RsvgHandle* handle, float w, float h) : mHandle(handle), mWidth(w), mHeight(h) {}

  RsvgHandle* mHandle;
  float mWidth;
  float mHeight;
};

} // namespace iplug::igraphics
