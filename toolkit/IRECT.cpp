/*
 * Computes rectangles from other rectangles: overlap, union, grid cells, slices, and centred or
 * pixel-rounded copies. Results come back as new values; Constrain instead rewrites the caller's
 * point. The indexed helpers check their counts but not the index, so an index past the end yields
 * a cell outside the rectangle.
 */
#include "toolkit/IRECT.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

IRECT IRECT::Intersect(const IRECT& r) const
{
  // Touching edges do not overlap: 0..10 against 10..20 gives the all-zero rectangle.
  if (!Intersects(r)) return IRECT();
  return IRECT(std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B));
}

IRECT IRECT::Union(const IRECT& r) const
{
  if (Empty()) return r;
  if (r.Empty()) return *this;
  return IRECT(std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B));
}

IRECT IRECT::GetGridCell(int row, int col, int nRows, int nCols) const
{
  if (nRows < 1 || nCols < 1) return *this;
  // Width 100 in 4 columns makes w 25, so column 2 spans L + 50 to L + 75.
  const float w = W() / static_cast<float>(nCols);
  const float h = H() / static_cast<float>(nRows);
  const float l = L + w * static_cast<float>(col);
  const float t = T + h * static_cast<float>(row);
  return IRECT(l, t, l + w, t + h);
}

IRECT IRECT::GetGridCell(int cellIndex, int nRows, int nCols) const
{
  if (nCols < 1) return *this;
  // Index 5 with 3 columns is row 1, column 2.
  return GetGridCell(cellIndex / nCols, cellIndex % nCols, nRows, nCols);
}

IRECT IRECT::SubRectVertical(int n, int i) const
{
  if (n < 1) return *this;
  const float h = H() / static_cast<float>(n);
  return IRECT(L, T + h * static_cast<float>(i), R, T + h * static_cast<float>(i + 1));
}

IRECT IRECT::SubRectHorizontal(int n, int i) const
{
  if (n < 1) return *this;
  const float w = W() / static_cast<float>(n);
  return IRECT(L + w * static_cast<float>(i), T, L + w * static_cast<float>(i + 1), B);
}

IRECT IRECT::GetCentredInside(float w, float h) const
{
  const float x = MW() - 0.5f * w;
  const float y = MH() - 0.5f * h;
  return IRECT(x, y, x + w, y + h);
}

IRECT IRECT::GetScaledAboutCentre(float s) const
{
  return GetCentredInside(W() * s, H() * s);
}

IRECT IRECT::GetPixelAligned() const
{
  return IRECT(std::floor(L), std::floor(T), std::ceil(R), std::ceil(B));
}

void IRECT::Constrain(float& x, float& y) const
{
  // std::clamp needs low <= high; for an inverted rectangle the max collapses the range to L.
  x = std::clamp(x, L, std::max(L, R));
  y = std::clamp(y, T, std::max(T, B));
}

} // namespace iplug::igraphics
