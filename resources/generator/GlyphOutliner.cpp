/*
 * Turns characters into SVG path commands by loading them one at a time with FreeType and walking
 * their outlines. In PathData, LoadGlyph fills the face's glyph slot, then FreeType calls the
 * callbacks, which append to an OutlineSink. Open has to succeed first: without a face Measure
 * gives 0, PathData an empty string and CapHeight an estimate. The const methods still overwrite
 * that one slot, so a glyph must be read before the next load.
 */
#include "resources/generator/GlyphOutliner.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "resources/generator/SvgImage.h"

namespace
{
struct OutlineSink
{
  std::string d;
  float originX;
  float baseline;
  float scaleX;

  // FreeType counts 64 units to a pixel with y upwards, SVG has y downwards, hence the division
  // and the subtraction. With originX 3 and scaleX 0.5, an x of 640 becomes 3 + 0.5 * 10 = 8.
  std::string Pt(const FT_Vector* v) const
  {
    return SvgImage::Num(originX + scaleX * static_cast<float>(v->x) / 64.f) + " " +
           SvgImage::Num(baseline - static_cast<float>(v->y) / 64.f);
  }
};

int MoveTo(const FT_Vector* to, void* user)
{
  auto* s = static_cast<OutlineSink*>(user);
  // FreeType does not report the end of a contour, so the start of the next one closes it;
  // PathData closes the last.
  if (!s->d.empty()) s->d += "Z";
  s->d += 'M';
  s->d += s->Pt(to);
  return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
  auto* s = static_cast<OutlineSink*>(user);
  s->d += 'L';
  s->d += s->Pt(to);
  return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
  auto* s = static_cast<OutlineSink*>(user);
  s->d += 'Q';
  s->d += s->Pt(control) + " " + s->Pt(to);
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
  auto* s = static_cast<OutlineSink*>(user);
  s->d += 'C';
  s->d += s->Pt(c1) + " " + s->Pt(c2) + " " + s->Pt(to);
  return 0;
}
} // namespace

GlyphOutliner::~GlyphOutliner()
{
  // The face goes before the library, which would otherwise free it and leave mFace dangling.
  if (mFace) FT_Done_Face(mFace);
  if (mLibrary) FT_Done_FreeType(mLibrary);
}

bool GlyphOutliner::Open(const std::string& fontPath)
{
  if (!mLibrary && FT_Init_FreeType(&mLibrary) != 0) return false;
  if (mFace)
  {
    FT_Done_Face(mFace);
    mFace = nullptr;
  }
  return FT_New_Face(mLibrary, fontPath.c_str(), 0, &mFace) == 0;
}

bool GlyphOutliner::LoadGlyph(char c, float size) const
{
  if (!mFace) return false;
  // At 72 dpi a point is a pixel, so size is the em size in pixels.
  if (FT_Set_Char_Size(mFace, 0, static_cast<FT_F26Dot6>(size * 64.f + 0.5f), 72, 72) != 0) return false;
  // A character the font lacks gives index 0, so the font's placeholder glyph is measured and
  // drawn.
  const FT_UInt index = FT_Get_Char_Index(mFace, static_cast<unsigned char>(c));
  return FT_Load_Glyph(mFace, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
}

float GlyphOutliner::Measure(const std::string& text, float size) const
{
  float w = 0.f;
  for (char c : text)
    if (LoadGlyph(c, size)) w += static_cast<float>(mFace->glyph->linearHoriAdvance) / 65536.f;
  return w;
}

float GlyphOutliner::CapHeight(float size) const
{
  if (!LoadGlyph('H', size)) return size * 0.7f;
  FT_BBox box;
  FT_Outline_Get_CBox(&mFace->glyph->outline, &box);
  return static_cast<float>(box.yMax) / 64.f;
}

std::string GlyphOutliner::PathData(const std::string& text, float size, float x, float baseline,
                                    float scaleX) const
{
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  std::string d;
  float pen = x;
  for (char c : text)
  {
    if (!LoadGlyph(c, size)) continue;
    OutlineSink sink{"", pen, baseline, scaleX};
    FT_Outline_Decompose(&mFace->glyph->outline, &funcs, &sink);
    // A space has no contours and adds no path, but still moves the pen.
    if (!sink.d.empty()) d += sink.d + "Z";
    pen += scaleX * static_cast<float>(mFace->glyph->linearHoriAdvance) / 65536.f;
  }
  return d;
}
