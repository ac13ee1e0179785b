// Writes one PNG with every embedded editor image at its own size and at twice that size, each under
// its name, on the editor's frame colour. Usage: korva-contact-sheet <output.png>
#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorResources.h"
#include "editor/Palette.h"
#include "toolkit/FontFace.h"
#include "toolkit/ResourceRegistry.h"
#include "toolkit/SVGCache.h"

using namespace iplug::igraphics;

namespace
{
// The grid has fixed-width columns. A cell holds the image at its own size, a gap of 12 and the
// doubled image, so the pair fits while 3 * width + 12 is at most 280, which means images up to 89
// pixels wide.
constexpr int kColumns = 6;
constexpr int kCellWidth = 280;
constexpr int kLabelHeight = 16;
constexpr int kPad = 10;

struct Entry
{
  std::string name;
  ISVG svg;
};

void SetColour(cairo_t* cr, const IColor& c)
{
  cairo_set_source_rgba(cr, c.Rf(), c.Gf(), c.Bf(), c.Af());
}

void DrawImage(cairo_t* cr, const ISVG& svg, double x, double y, int scale)
{
  // The size is cut to whole pixels before it is scaled, as main does for the row heights, so the
  // doubled image matches the height reserved for it.
  const int w = static_cast<int>(svg.W()) * scale, h = static_cast<int>(svg.H()) * scale;
  cairo_surface_t* raster = svg.mDoc->GetRaster(w, h);
  if (!raster) return;
  // A faint outline of the image's box, so that sizes can be compared.
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
  // With a line width of 1 and whole coordinates, the half-pixel offset puts the stroke on the
  // pixels just outside the image: for x = 10 the left edge covers pixel 9.
  cairo_rectangle(cr, x - 0.5, y - 0.5, w + 1, h + 1);
  cairo_stroke(cr);
  cairo_set_source_surface(cr, raster, x, y);
  cairo_paint(cr);
  // Gives up the reference GetRaster returned; the context holds its own while the surface is its
  // source.
  cairo_surface_destroy(raster);
}
} // namespace

int main(int argc, char** argv)
{
  const std::string outPath = argc > 1 ? argv[1] : "contact-sheet.png";
  EditorResources::Register();

  std::vector<Entry> entries;
  for (const std::string& name : EditorResources::ImageNames())
  {
    ISVG svg = SVGCache::Load(name);
    // A single image that does not parse ends the run before any PNG is written.
    if (!svg)
    {
      std::fprintf(stderr, "image does not parse: %s\n", name.c_str());
      return 1;
    }
    entries.push_back({name, svg});
  }

  std::vector<int> rowHeights;
  for (size_t i = 0; i < entries.size(); i += kColumns)
  {
    int h = 0;
    // A row is as high as its tallest doubled image: 14 pixels give 16 + 28 + 10 = 54. The minimum
    // keeps a partly filled last row inside the list.
    for (size_t j = i; j < std::min(entries.size(), i + kColumns); ++j)
      h = std::max(h, static_cast<int>(entries[j].svg.H()) * 2);
    rowHeights.push_back(kLabelHeight + h + kPad);
  }
  int height = kPad;
  for (int h : rowHeights)
    height += h;
  const int width = kColumns * kCellWidth + kPad;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  SetColour(cr, COLOR_FRAME_BODY);
  cairo_paint(cr);

  const ResourceRegistry::Bytes fontBytes = ResourceRegistry::Find("Roboto-Regular.ttf");
  std::shared_ptr<FontFace> font = fontBytes ? FontFace::FromBytes(fontBytes.data, fontBytes.size) : nullptr;
  // Without a font the context keeps cairo's default face, so the names still appear.
  if (font) cairo_set_font_face(cr, font->GetCairoFace());
  cairo_set_font_size(cr, 11.0);

  double y = kPad;
  for (size_t row = 0; row < rowHeights.size(); ++row)
  {
    for (size_t col = 0; col < kColumns; ++col)
    {
      const size_t i = row * kColumns + col;
      // With 8 images, the second row stops at its third column.
      if (i >= entries.size()) break;
      const Entry& e = entries[i];
      const double x = kPad + static_cast<double>(col) * kCellWidth;
      SetColour(cr, COLOR_TEXT);
      cairo_move_to(cr, x, y + 11);
      cairo_show_text(cr, e.name.c_str());
      DrawImage(cr, e.svg, x, y + kLabelHeight, 1);
      DrawImage(cr, e.svg, x + e.svg.W() + 12, y + kLabelHeight, 2);
    }
    y += rowHeights[row];
  }
  cairo_destroy(cr);
  // Cairo surfaces carry their error status along, so a failed creation also shows up here as a
  // failed write.
  const bool ok = cairo_surface_write_to_png(surface, outPath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok)
  {
    std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
    return 1;
  }
  std::printf("%zu images written to %s\n", entries.size(), outPath.c_str());
  return 0;
}
