#pragma once
// The envelope plot's time labels as a picture shows them: runs of the grid's grey at full strength
// along the plot's middle. Glyphs of one label stand closer than five editor pixels.
#include <cstdint>
#include <vector>

namespace grid_label_ink
{

struct Run
{
  float left, right; // editor pixels
};

// The grid's grey (102) drawn over the background's grey: the grid lines stay below 70, and where
// the curve's colour mixes in, the grey is not pure.
inline bool IsLabelInk(uint32_t rgb)
{
  const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > 80 && r == g && g == b;
}

// pixel(x, y) gives a device pixel as 0xRRGGBB; the bounds are editor pixels inside the plot's frame.
template <class Pixel>
std::vector<Run> LabelRuns(Pixel pixel, float left, float right, float middle, float scale)
{
  constexpr float kGlyphGap = 5.f;
  std::vector<Run> runs;
  const int x0 = static_cast<int>(left * scale), x1 = static_cast<int>(right * scale);
  const int y0 = static_cast<int>((middle - 7.f) * scale), y1 = static_cast<int>((middle + 7.f) * scale);
  int start = -1, last = -1;
  auto close = [&] { runs.push_back({start / scale, (last + 1) / scale}); };
  for (int x = x0; x < x1; ++x)
  {
    bool ink = false;
    for (int y = y0; y <= y1 && !ink; ++y)
      ink = IsLabelInk(pixel(x, y));
    if (!ink) continue;
    if (start >= 0 && static_cast<float>(x - last - 1) > kGlyphGap * scale)
    {
      close();
      start = -1;
    }
    if (start < 0) start = x;
    last = x;
  }
  if (start >= 0) close();
  return runs;
}

// What every picture of the labels must show: each label alone (no run wider than a label of seven
// characters) and apart from the next by more than a glyph.
constexpr float kMaxLabelWidth = 55.f;
constexpr float kMinLabelGap = 8.f;

} // namespace grid_label_ink
