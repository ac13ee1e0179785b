#pragma once

#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

// Turns text into SVG path data from a font's outlines, so that no image depends on the fonts
// installed where it is shown. ASCII text, no kerning.
class GlyphOutliner
{
public:
  GlyphOutliner() = default;
  ~GlyphOutliner();
  GlyphOutliner(const GlyphOutliner&) = delete;
  GlyphOutliner& operator=(const GlyphOutliner&) = delete;

  bool Open(const std::string& fontPath);

  // Advance width of the text in pixels at the size (em size in pixels).
  float Measure(const std::string& text, float size) const;
  // Height of the capitals above the baseline, in pixels at the size.
  float CapHeight(float size) const;
  // Path data of the text with its baseline starting at (x, baseline); scaleX squeezes it sideways.
  std::string PathData(const std::string& text, float size, float x, float baseline,
                       float scaleX = 1.f) const;

private:
  bool LoadGlyph(char c, float size) const;

  FT_Library mLibrary = nullptr;
  FT_Face mFace = nullptr;
};
