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
  // Text sizes are line heights (ascender to descender), the measure the editor's geometry is laid
  // out in; cairo takes em sizes. An em size is a text size times this factor.
  double GetEmPerLineHeight() const { return mEmPerLineHeight; }

private:
  FontFace() = default;
  cairo_font_face_t* mCairoFace = nullptr;
  double mEmPerLineHeight = 1.0;
};

} // namespace iplug::igraphics
