#pragma once
#include <memory>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace iplug::igraphics
{

// A TrueType or OpenType font read by FreeType from bytes in memory, usable by cairo.
class FontFace
{
public:
  // Null when FreeType cannot read the bytes. The bytes are copied.
  static std::shared_ptr<FontFace> FromBytes(const void* data, size_t size);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  cairo_font_face_t* GetCairoFace() const { return mCairoFace; }

private:
  FontFace() = default;
  cairo_font_face_t* mCairoFace = nullptr;
};

} // namespace iplug::igraphics
