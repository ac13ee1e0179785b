#pragma once

namespace iplug::igraphics
{

// A rectangle in editor pixels: left, top, right, bottom. Geometry helpers return new rectangles and
// never change this one; the ones without "Get" change it in place.
struct IRECT
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  IRECT() = default;
  IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}
  static IRECT MakeXYWH(float x, float y, float w, float h) { return IRECT(x, y, x + w, y + h); }

  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }
  float Area() const { return W() * H(); }
  // All four sides zero: the "no rectangle" value.
  bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }
  bool HasArea() const { return W() > 0.f && H() > 0.f; }

  bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  bool operator!=(const IRECT& o) const { return !(*this == o); }

  // Half-open: the right and bottom edges are outside.
  bool Contains(float x, float y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }
  // Closed: every edge is inside.
  bool ContainsEdge(float x, float y) const { return x >= L && x <= R && y >= T && y <= B; }
  bool Contains(const IRECT& r) const { return r.L >= L && r.R <= R && r.T >= T && r.B <= B; }
  bool Intersects(const IRECT& r) const { return L < r.R && r.L < R && T < r.B && r.T < B; }
  // The common part; the empty rectangle when they do not overlap.
  IRECT Intersect(const IRECT& r) const;
  // The smallest rectangle holding both; an empty rectangle does not count.
  IRECT Union(const IRECT& r) const;

  // Positive padding grows, negative shrinks.
  IRECT GetPadded(float p) const { return IRECT(L - p, T - p, R + p, B + p); }
  IRECT GetPadded(float l, float t, float r, float b) const { return IRECT(L + l, T + t, R + r, B + b); }
  IRECT GetHPadded(float p) const { return IRECT(L - p, T, R + p, B); }
  IRECT GetVPadded(float p) const { return IRECT(L, T - p, R, B + p); }
  // A band of the given height (or width) centred on the middle.
  IRECT GetMidHPadded(float p) const { return IRECT(MW() - p, T, MW() + p, B); }
  IRECT GetMidVPadded(float p) const { return IRECT(L, MH() - p, R, MH() + p); }

  IRECT GetFromTop(float h) const { return IRECT(L, T, R, T + h); }
  IRECT GetFromBottom(float h) const { return IRECT(L, B - h, R, B); }
  IRECT GetFromLeft(float w) const { return IRECT(L, T, L + w, B); }
  IRECT GetFromRight(float w) const { return IRECT(R - w, T, R, B); }
  IRECT GetReducedFromTop(float h) const { return IRECT(L, T + h, R, B); }
  IRECT GetReducedFromBottom(float h) const { return IRECT(L, T, R, B - h); }
  IRECT GetReducedFromLeft(float w) const { return IRECT(L + w, T, R, B); }
  IRECT GetReducedFromRight(float w) const { return IRECT(L, T, R - w, B); }

  // Cell (row, col) of an nRows x nCols grid; cellIndex counts row by row.
  IRECT GetGridCell(int row, int col, int nRows, int nCols) const;
  IRECT GetGridCell(int cellIndex, int nRows, int nCols) const;
  // Slice i of n equal slices, stacked top to bottom (vertical) or left to right (horizontal).
  IRECT SubRectVertical(int n, int i) const;
  IRECT SubRectHorizontal(int n, int i) const;

  IRECT GetCentredInside(float w, float h) const;
  IRECT GetCentredInside(float size) const { return GetCentredInside(size, size); }
  // The other rectangle's size, centred on this one.
  IRECT GetCentredInside(const IRECT& r) const { return GetCentredInside(r.W(), r.H()); }

  IRECT GetTranslated(float x, float y) const { return IRECT(L + x, T + y, R + x, B + y); }
  IRECT GetHShifted(float x) const { return GetTranslated(x, 0.f); }
  IRECT GetVShifted(float y) const { return GetTranslated(0.f, y); }
  // Every side multiplied, as when editor pixels become device pixels.
  IRECT GetScaled(float s) const { return IRECT(L * s, T * s, R * s, B * s); }
  // Scaled about the centre.
  IRECT GetScaledAboutCentre(float s) const;
  // Outward to whole pixels, so that a redraw covers every touched pixel.
  IRECT GetPixelAligned() const;

  void Pad(float p) { *this = GetPadded(p); }
  void Translate(float x, float y) { *this = GetTranslated(x, y); }
  void Scale(float s) { *this = GetScaled(s); }
  // Clamps a point into the rectangle.
  void Constrain(float& x, float& y) const;
};

} // namespace iplug::igraphics
