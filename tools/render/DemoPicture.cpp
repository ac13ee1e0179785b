/*
 * Turns rendered stereo audio into a spectrogram image. The channels are averaged into one signal,
 * and for each pixel column a windowed FFT gives levels in decibels, which the pixel rows read
 * over their own frequency bands and map to colours. These pixels go straight into the cairo
 * surface's memory; the grid, labels and section marks are drawn over them afterwards.
 */
#include "tools/render/DemoPicture.h"

#include "editor/EditorResources.h"
#include "engine/tables/Fft.h"
#include "toolkit/FontFace.h"
#include "toolkit/ResourceRegistry.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>

namespace render
{
namespace
{

constexpr int kFftSize = 4096; // 11.7 Hz bins, 85 ms windows at 48 kHz
constexpr int kPlotWidth = 1500;
constexpr int kPlotHeight = 480;
constexpr int kLeft = 64, kRight = 24, kTop = 44, kBottom = 40;
constexpr double kLowHz = 30.0, kHighHz = 20000.0;
// Levels at or below the floor take the darkest colour, those at or above the ceiling the palest.
constexpr double kFloorDb = -110.0, kCeilingDb = -10.0;

struct Rgb
{
  double r, g, b;
};

// Dark violet through red and orange to pale yellow, as level rises.
Rgb Colour(double t)
{
  static constexpr Rgb kStops[] = {
      {0.00, 0.00, 0.02}, {0.23, 0.06, 0.44}, {0.71, 0.21, 0.48}, {0.99, 0.55, 0.24}, {0.99, 0.99, 0.75}};
  constexpr int kLast = static_cast<int>(std::size(kStops)) - 1;
  t = std::clamp(t, 0.0, 1.0) * kLast;
  // The cap keeps i + 1 inside the table: a full level gives t = 4, i = 3 and u = 1, which is the
  // last stop.
  const int i = std::min(static_cast<int>(t), kLast - 1);
  const double u = t - i;
  const Rgb& a = kStops[i];
  const Rgb& b = kStops[i + 1];
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u};
}

// Equal steps in row are equal frequency ratios: row 240, halfway up, is about 775 Hz, the
// geometric mean of the two limits.
double HzAtRow(double row) // row 0 at the bottom of the plot
{
  return kLowHz * std::pow(kHighHz / kLowHz, row / kPlotHeight);
}

// Inverse of HzAtRow, so grid lines meet the rows that show their frequency: 30 Hz gives 0 and 20
// kHz gives 480.
double RowAtHz(double hz)
{
  return std::log(hz / kLowHz) / std::log(kHighHz / kLowHz) * kPlotHeight;
}

// Level in dBFS of every bin of the window centred on frame `centre` (a full-scale sine reads 0).
std::vector<double> SpectrumDb(const std::vector<double>& mid, const std::vector<double>& window, long centre)
{
  std::vector<std::complex<double>> data(kFftSize);
  const long first = centre - kFftSize / 2;
  for (int n = 0; n < kFftSize; ++n)
  {
    // Frames outside the signal count as zero, so columns near either end still get a full-length
    // window.
    const long i = first + n;
    const double x = i >= 0 && i < static_cast<long>(mid.size()) ? mid[static_cast<size_t>(i)] : 0.0;
    data[static_cast<size_t>(n)] = x * window[static_cast<size_t>(n)];
  }
  Fft(data);
  double windowSum = 0.0;
  for (double w : window)
    windowSum += w;
  // The input is real, so the upper half of the bins mirrors the lower half and is left out.
  std::vector<double> db(kFftSize / 2);
  // A sine's amplitude is split between two mirrored bins, hence the factor 2, and dividing by the
  // window's sum undoes the window's gain. The 1e-12 turns silence into -240 dB instead of minus
  // infinity.
  for (size_t k = 0; k < db.size(); ++k)
    db[k] = 20.0 * std::log10(2.0 * std::abs(data[k]) / windowSum + 1e-12);
  return db;
}

// The level a pixel row shows: the strongest bin inside the row's band, or between the two
// nearest bins where the band is narrower than a bin.
double RowDb(const std::vector<double>& db, int row, double binHz)
{
  // At 48 kHz, row 0 spans bins 2.56 to 2.60 and is interpolated between bins 2 and 3; from about
  // 860 Hz upwards a row is at least one bin wide and takes the maximum.
  const double k0 = HzAtRow(row) / binHz, k1 = HzAtRow(row + 1) / binHz;
  const auto bin = [&db](long k) { return db[static_cast<size_t>(std::clamp<long>(k, 0, static_cast<long>(db.size()) - 1))]; };
  if (k1 - k0 < 1.0)
  {
    const double k = 0.5 * (k0 + k1);
    const long j = static_cast<long>(k);
    return bin(j) + (bin(j + 1) - bin(j)) * (k - static_cast<double>(j));
  }
  // Starting at the floor loses nothing visible, since Colour draws lower levels the same. A band
  // at least one bin wide contains a whole bin number, so the loop runs at least once.
  double best = kFloorDb;
  for (long k = static_cast<long>(std::ceil(k0)); k <= static_cast<long>(k1); ++k)
    best = std::max(best, bin(k));
  return best;
}

void DrawAxes(cairo_t* cr, const Demo& demo, double seconds)
{
  cairo_set_line_width(cr, 1.0);
  cairo_set_font_size(cr, 12.0);
  const double plotBottom = kTop + kPlotHeight;
  for (double hz : {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0})
  {
    const double y = plotBottom - RowAtHz(hz);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_move_to(cr, kLeft, y + 0.5);
    cairo_line_to(cr, kLeft + kPlotWidth, y + 0.5);
    cairo_stroke(cr);
    char label[16];
    std::snprintf(label, sizeof label, hz >= 1000 ? "%.0fk" : "%.0f", hz >= 1000 ? hz / 1000 : hz);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, label, &ext);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    // Subtracting the text's advance right-aligns the labels, 8 pixels left of the plot.
    cairo_move_to(cr, kLeft - 8 - ext.x_advance, y + 4);
    cairo_show_text(cr, label);
  }
  cairo_move_to(cr, 8, kTop - 8);
  cairo_show_text(cr, "Hz");
  for (int s = 0; s <= static_cast<int>(seconds); s += 5)
  {
    const double x = kLeft + s / seconds * kPlotWidth;
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, x + 0.5, plotBottom);
    cairo_line_to(cr, x + 0.5, plotBottom + 5);
    cairo_stroke(cr);
    char label[16];
    std::snprintf(label, sizeof label, "%d s", s);
    cairo_move_to(cr, x - 8, plotBottom + 20);
    cairo_show_text(cr, label);
  }
  // Each patch's start, named above the plot.
  cairo_set_font_size(cr, 14.0);
  // A 12 s demo at 48 kHz has 384 frames to a pixel.
  const double framesPerPixel = seconds * kDemoSampleRate / kPlotWidth;
  for (const DemoSection& s : demo.sections)
  {
    // Rounding down to a whole column and adding half a pixel centres the one-pixel line in that
    // column; on the column's edge it would blur over two.
    const double x = kLeft + std::floor(static_cast<double>(s.start) / framesPerPixel) + 0.5;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_move_to(cr, x, kTop - 16);
    cairo_line_to(cr, x, plotBottom);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, x + 5, kTop - 20);
    cairo_show_text(cr, s.name.c_str());
  }
}

} // namespace

// Returns false for an empty demo, before any division by its length, or when the PNG cannot be
// written. The error pointer may be null.
bool WriteDemoPicture(const Demo& demo, const std::string& path, std::string* error)
{
  const size_t frames = demo.audio.Frames();
  if (frames == 0)
  {
    if (error) *error = "the demo is empty";
    return false;
  }
  std::vector<double> mid(frames);
  for (size_t i = 0; i < frames; ++i)
    mid[i] = 0.5 * (demo.audio.left[i] + demo.audio.right[i]);
  // A Hann window with period kFftSize: 0 at n = 0 and 1 at n = 2048, the sample SpectrumDb places
  // on the centre frame.
  std::vector<double> window(kFftSize);
  for (int n = 0; n < kFftSize; ++n)
    window[static_cast<size_t>(n)] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kFftSize);

  const int width = kLeft + kPlotWidth + kRight, height = kTop + kPlotHeight + kBottom;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.09, 0.09, 0.11);
  cairo_paint(cr);

  // Cairo needs its pending drawing flushed before the pixel memory is touched directly, and
  // cairo_surface_mark_dirty afterwards, before it draws on the surface again.
  cairo_surface_flush(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const double binHz = kDemoSampleRate / kFftSize;
  for (int x = 0; x < kPlotWidth; ++x)
  {
    // The half pixel centres the window on the middle of the frames the column stands for, not on
    // their start.
    const long centre = static_cast<long>((x + 0.5) * static_cast<double>(frames) / kPlotWidth);
    const std::vector<double> db = SpectrumDb(mid, window, centre);
    for (int row = 0; row < kPlotHeight; ++row)
    {
      // A level of -60 dB lies halfway between floor and ceiling, so it gets 0.5, the middle
      // colour stop.
      const Rgb c = Colour((RowDb(db, row, binHz) - kFloorDb) / (kCeilingDb - kFloorDb));
      // Image rows run downwards, so row 0 lands on y = 523 and row 479 on y = 44. The stride is
      // in bytes and is applied before the cast; the column offset counts 32-bit pixels and comes
      // after it. RGB24 keeps red in bits 16 to 23, then green, then blue.
      uint32_t* px = reinterpret_cast<uint32_t*>(pixels + (kTop + kPlotHeight - 1 - row) * stride) + kLeft + x;
      *px = (static_cast<uint32_t>(c.r * 255.0 + 0.5) << 16) | (static_cast<uint32_t>(c.g * 255.0 + 0.5) << 8) |
            static_cast<uint32_t>(c.b * 255.0 + 0.5);
    }
  }
  cairo_surface_mark_dirty(surface);

  EditorResources::Register();
  const iplug::igraphics::ResourceRegistry::Bytes fontBytes =
      iplug::igraphics::ResourceRegistry::Find("Roboto-Regular.ttf");
  std::shared_ptr<iplug::igraphics::FontFace> font =
      fontBytes ? iplug::igraphics::FontFace::FromBytes(fontBytes.data, fontBytes.size) : nullptr;
  // Without the font, cairo's default face is used and the picture is still written.
  if (font) cairo_set_font_face(cr, font->GetCairoFace());
  DrawAxes(cr, demo, static_cast<double>(frames) / kDemoSampleRate);

  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
  {
    if (error) *error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

} // namespace render
