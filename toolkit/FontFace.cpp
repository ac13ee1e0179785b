#include "toolkit/FontFace.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <mutex>

namespace iplug::igraphics
{

namespace
{
// FreeType wants creation and destruction of faces on one library serialised. The library lives while
// faces do: made for the first, freed with the last, so a plug-in unloaded by its host leaves none behind.
struct FreeType
{
  std::mutex mutex;
  FT_Library library = nullptr;
  int faces = 0;
};

FreeType& TheFreeType()
{
  static FreeType freeType;
  return freeType;
}

// Under the mutex.
FT_Library AcquireLibrary(FreeType& ft)
{
  if (!ft.library && FT_Init_FreeType(&ft.library) != 0) ft.library = nullptr;
  return ft.library;
}

// Under the mutex.
void DropLibraryWhenUnused(FreeType& ft)
{
  if (ft.faces > 0 || !ft.library) return;
  FT_Done_FreeType(ft.library);
  ft.library = nullptr;
}

// Under the mutex.
void DoneFace(FreeType& ft, FT_Face face)
{
  FT_Done_Face(face);
  --ft.faces;
  DropLibraryWhenUnused(ft);
}

// Kept alive by cairo until its font face dies: the face and the bytes it reads from.
struct FaceData
{
  FT_Face face = nullptr;
  std::vector<unsigned char> bytes;
};

void ReleaseFaceData(void* p)
{
  auto* data = static_cast<FaceData*>(p);
  {
    FreeType& ft = TheFreeType();
    std::lock_guard<std::mutex> lock(ft.mutex);
    DoneFace(ft, data->face);
  }
  delete data;
}

const cairo_user_data_key_t kFaceKey{};
} // namespace

std::shared_ptr<FontFace> FontFace::FromBytes(const void* bytes, size_t size)
{
  if (!bytes || size == 0) return nullptr;
  auto data = std::make_unique<FaceData>();
  data->bytes.assign(static_cast<const unsigned char*>(bytes),
                     static_cast<const unsigned char*>(bytes) + size);
  FreeType& ft = TheFreeType();
  {
    std::lock_guard<std::mutex> lock(ft.mutex);
    FT_Library lib = AcquireLibrary(ft);
    if (!lib || FT_New_Memory_Face(lib, data->bytes.data(), static_cast<FT_Long>(data->bytes.size()), 0,
                                   &data->face) != 0)
    {
      DropLibraryWhenUnused(ft);
      return nullptr;
    }
    ++ft.faces;
  }
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(data->face, 0);
  if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(cairoFace, &kFaceKey, data.get(), ReleaseFaceData) !=
          CAIRO_STATUS_SUCCESS)
  {
    cairo_font_face_destroy(cairoFace);
    std::lock_guard<std::mutex> lock(ft.mutex);
    DoneFace(ft, data->face);
    return nullptr;
  }
  const FT_Face face = data->face;
  const long lineHeight = static_cast<long>(face->ascender) - static_cast<long>(face->descender);
  data.release(); // owned by the cairo face now
  std::shared_ptr<FontFace> font(new FontFace());
  font->mCairoFace = cairoFace;
  // Faces without usable vertical metrics (bitmap-only, damaged) keep em sizes.
  if (face->units_per_EM > 0 && lineHeight > 0)
    font->mEmPerLineHeight = static_cast<double>(face->units_per_EM) / static_cast<double>(lineHeight);
  return font;
}

FontFace::~FontFace()
{
  cairo_font_face_destroy(mCairoFace);
}

} // namespace iplug::igraphics
