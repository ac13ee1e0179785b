// The drawing calls of IGraphics, on cairo.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "toolkit/DrawableText.h"
#include "toolkit/FontFace.h"
#include "toolkit/IControl.h"
#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Degrees with 0 at 12 o'clock, clockwise, to cairo's radians from 3 o'clock.
double ToCairoAngle(float degrees)
{
  // Cairo measures from 3 o'clock and, with y pointing down, turns clockwise too, so only the zero
  // point moves: 0 becomes -pi/2 (straight up) and 90 becomes 0 (to the right).
  return (static_cast<double>(degrees) - 90.0) * kPi / 180.0;
}

cairo_operator_t ToCairoOperator(const IBlend* blend)
{
  if (!blend) return CAIRO_OPERATOR_OVER;
  switch (blend->mMethod)
  {
  case EBlend::Add:
    return CAIRO_OPERATOR_ADD;
  case EBlend::Multiply:
    return CAIRO_OPERATOR_MULTIPLY;
  // Every method without a case of its own is drawn as plain OVER, the same as a null blend.
  default:
    return CAIRO_OPERATOR_OVER;
  }
}

cairo_extend_t ToCairoExtend(EPatternExtend e)
{
  switch (e)
  {
  case EPatternExtend::None:
    return CAIRO_EXTEND_NONE;
  case EPatternExtend::Reflect:
    return CAIRO_EXTEND_REFLECT;
  case EPatternExtend::Repeat:
    return CAIRO_EXTEND_REPEAT;
  // Padding continues the end stops' colours beyond the gradient, where None would leave those
  // places transparent.
  default:
    return CAIRO_EXTEND_PAD;
  }
}
} // namespace

// Operator and source stay set in the cairo context until changed, so both are set here on each
// call; otherwise an Add blend from one shape would carry over to the next. The blend's weight
// only scales the alpha.
void IGraphics::SetColor(const IColor& color, const IBlend* blend) const
{
  cairo_set_operator(mCr, ToCairoOperator(blend));
  cairo_set_source_rgba(mCr, color.Rf(), color.Gf(), color.Bf(), color.Af() * BlendWeight(blend));
}

void IGraphics::SetSource(const IPattern& pattern, const IBlend* blend) const
{
  if (pattern.mType == EPatternType::Solid)
  {
    SetColor(pattern.GetStartColor(), blend);
    return;
  }
  // Whatever is neither solid nor linear is built as a radial gradient, growing from radius 0 at
  // (mX1, mY1) to mRadius; mX2 and mY2 play no part in it.
  cairo_pattern_t* p = pattern.mType == EPatternType::Linear
                           ? cairo_pattern_create_linear(pattern.mX1, pattern.mY1, pattern.mX2, pattern.mY2)
                           : cairo_pattern_create_radial(pattern.mX1, pattern.mY1, 0.0, pattern.mX1,
                                                         pattern.mY1, pattern.mRadius);
  const double weight = BlendWeight(blend);
  // The weight goes into each stop, so the whole gradient fades evenly: a stop with alpha 0.8 at
  // weight 0.5 is added with 0.4.
  for (const IColorStop& s : pattern.mStops)
    cairo_pattern_add_color_stop_rgba(p, s.mOffset, s.mColor.Rf(), s.mColor.Gf(), s.mColor.Bf(),
                                      s.mColor.Af() * weight);
  cairo_pattern_set_extend(p, ToCairoExtend(pattern.mExtend));
  cairo_set_operator(mCr, ToCairoOperator(blend));
  cairo_set_source(mCr, p);
  // The context took its own reference in cairo_set_source, so this releases only the one from
  // creation; without it each gradient drawn would leak.
  cairo_pattern_destroy(p);
}

// Shared end of the solid fills. cairo_fill also clears the path, so nothing is left over for the
// next shape.
void IGraphics::FillCurrentPath(const IColor& color, const IBlend* blend)
{
  SetColor(color, blend);
  cairo_fill(mCr);
}

void IGraphics::StrokeCurrentPath(const IColor& color, const IBlend* blend, float thickness)
{
  SetColor(color, blend);
  cairo_set_line_width(mCr, thickness);
  // A dash pattern is context state; clearing it here keeps these outlines solid whatever was
  // stroked before.
  cairo_set_dash(mCr, nullptr, 0, 0.0);
  cairo_stroke(mCr);
}

// Like the other Fill and Draw shape calls, this starts by clearing the current path, so a path
// being built with the Path calls is lost if one of them is used in between. Outside Paint and
// layers mCr is null and nothing happens.
void IGraphics::FillRect(const IColor& color, const IRECT& r, const IBlend* blend)
{
  if (!mCr) return;
  PathClear();
  PathRect(r);
  FillCurrentPath(color, blend);
}

void IGraphics::DrawRect(const IColor& color, const IRECT& r, const IBlend* blend, float thickness)
{
  if (!mCr) return;
  PathClear();
  // Inset by half the line so that a one-pixel frame stays inside the rectangle on whole pixels.
  const float h = 0.5f * thickness;
  // For a rectangle of 10 by 6 at the origin and thickness 1, the path starts at (0.5, 0.5) and
  // measures 9 by 5, so the stroke covers exactly 0 to 10 and 0 to 6.
  cairo_rectangle(mCr, r.L + h, r.T + h, r.W() - thickness, r.H() - thickness);
  StrokeCurrentPath(color, blend, thickness);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& r, float cornerRadius, const IBlend* blend)
{
  if (!mCr) return;
  PathClear();
  PathRoundRect(r, cornerRadius);
  FillCurrentPath(color, blend);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& r, float cornerRadius, const IBlend* blend,
                              float thickness)
{
  if (!mCr) return;
  PathClear();
  // The path is pulled in by half the line, as in DrawRect. The radius applies to the middle of
  // the line, so the outer edge curves slightly wider than cornerRadius.
  PathRoundRect(r.GetPadded(-0.5f * thickness), cornerRadius);
  StrokeCurrentPath(color, blend, thickness);
}

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend)
{
  if (!mCr) return;
  PathClear();
  PathCircle(cx, cy, r);
  FillCurrentPath(color, blend);
}

void IGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend,
                           float thickness)
{
  if (!mCr) return;
  PathClear();
  PathCircle(cx, cy, r);
  StrokeCurrentPath(color, blend, thickness);
}

void IGraphics::FillEllipse(const IColor& color, const IRECT& r, const IBlend* blend)
{
  // An empty rectangle must stop here: scaling by zero below would put the cairo context into an
  // error state, and every later call on it would do nothing.
  if (!mCr || !r.HasArea()) return;
  PathClear();
  // A unit circle is stretched to the rectangle: 40 by 20 gives scales of 20 and 10. The path is
  // not part of the saved state, so it survives the restore, which only takes back the transform.
  cairo_save(mCr);
  cairo_translate(mCr, r.MW(), r.MH());
  cairo_scale(mCr, 0.5 * r.W(), 0.5 * r.H());
  cairo_arc(mCr, 0.0, 0.0, 1.0, 0.0, 2.0 * kPi);
  cairo_restore(mCr);
  FillCurrentPath(color, blend);
}

void IGraphics::FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
                        const IBlend* blend)
{
  if (!mCr) return;
  PathClear();
  // Starting at the centre makes cairo_arc add the first radius by itself; closing the path adds
  // the second. When a2 is below a1, cairo adds full turns to the end, so 270 to 90 fills the
  // upper half through 12 o'clock.
  cairo_move_to(mCr, cx, cy);
  cairo_arc(mCr, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
  cairo_close_path(mCr);
  FillCurrentPath(color, blend);
}

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
                        const IBlend* blend, float thickness)
{
  // Without this test a reversed range would wrap round: 10 to 9 degrees would draw almost a full
  // circle instead of nothing.
  if (!mCr || a2 <= a1) return;
  PathClear();
  cairo_arc(mCr, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
  StrokeCurrentPath(color, blend, thickness);
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                             const IBlend* blend)
{
  if (!mCr) return;
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathLineTo(x3, y3);
  PathClose();
  FillCurrentPath(color, blend);
}

void IGraphics::DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                             const IBlend* blend, float thickness)
{
  if (!mCr) return;
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathLineTo(x3, y3);
  // Closing, rather than drawing a line back to the start, gives the first corner a proper join
  // like the other two.
  PathClose();
  StrokeCurrentPath(color, blend, thickness);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                         float thickness)
{
  if (!mCr) return;
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  StrokeCurrentPath(color, blend, thickness);
}

// The end points are found by plain trigonometry: angle 90 with radii 10 and 20 runs from cx + 10
// to cx + 20 at height cy. The check for a missing context is left to DrawLine.
void IGraphics::DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                               const IBlend* blend, float thickness)
{
  const double a = ToCairoAngle(angle);
  const float c = static_cast<float>(std::cos(a));
  const float s = static_cast<float>(std::sin(a));
  DrawLine(color, cx + rMin * c, cy + rMin * s, cx + rMax * c, cy + rMax * s, blend, thickness);
}

void IGraphics::DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2,
                               const IBlend* blend, float thickness, float dashLen)
{
  if (!mCr) return;
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  SetColor(color, blend);
  cairo_set_line_width(mCr, thickness);
  // Cairo takes a negative dash, or a pattern of only zeros, as an error that disables the
  // context, so such lengths fall back to 2. A single entry serves for both the drawn and the
  // empty stretches.
  const double dash = dashLen > 0.f ? dashLen : 2.0;
  cairo_set_dash(mCr, &dash, 1, 0.0);
  cairo_stroke(mCr);
  cairo_set_dash(mCr, nullptr, 0, 0.0);
}

// Four separate lines, clockwise from the top-left corner, so the dash pattern starts afresh at
// each corner. The lines are centred on the edges.
void IGraphics::DrawDottedRect(const IColor& color, const IRECT& r, const IBlend* blend, float thickness,
                               float dashLen)
{
  DrawDottedLine(color, r.L, r.T, r.R, r.T, blend, thickness, dashLen);
  DrawDottedLine(color, r.R, r.T, r.R, r.B, blend, thickness, dashLen);
  DrawDottedLine(color, r.R, r.B, r.L, r.B, blend, thickness, dashLen);
  DrawDottedLine(color, r.L, r.B, r.L, r.T, blend, thickness, dashLen);
}

void IGraphics::PathClipRegion(const IRECT& r)
{
  if (!mCr) return;
  // Any path in progress is dropped first, as it would otherwise become part of the clip.
  // cairo_clip intersects with the clip already in force, so repeated calls can only narrow the
  // area.
  cairo_new_path(mCr);
  cairo_rectangle(mCr, r.L, r.T, r.W(), r.H());
  cairo_clip(mCr);
}

void IGraphics::PathClear()
{
  if (mCr) cairo_new_path(mCr);
}

void IGraphics::PathMoveTo(float x, float y)
{
  if (mCr) cairo_move_to(mCr, x, y);
}

void IGraphics::PathLineTo(float x, float y)
{
  if (mCr) cairo_line_to(mCr, x, y);
}

void IGraphics::PathClose()
{
  if (mCr) cairo_close_path(mCr);
}

// When the path already has a current point, cairo joins it to the start of the arc with a
// straight line. An a2 below a1 wraps round clockwise.
void IGraphics::PathArc(float cx, float cy, float r, float a1, float a2)
{
  if (mCr) cairo_arc(mCr, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
}

void IGraphics::PathRect(const IRECT& r)
{
  if (mCr) cairo_rectangle(mCr, r.L, r.T, r.W(), r.H());
}

void IGraphics::PathRoundRect(const IRECT& r, float cornerRadius)
{
  if (!mCr) return;
  // The radius is held between 0 and half the shorter side, so opposite corners cannot overlap: 8
  // on a rectangle of 40 by 10 becomes 5. A result of 0 or less, as from an empty rectangle, takes
  // the plain rectangle below.
  const float rad = std::fmin(std::fmax(cornerRadius, 0.f), 0.5f * std::fmin(r.W(), r.H()));
  if (rad <= 0.f)
  {
    PathRect(r);
    return;
  }
  // A new sub-path keeps the first arc from being joined to an earlier current point. The corners
  // follow clockwise from the top right; cairo adds the straight sides between the arcs, and
  // closing adds the top edge.
  cairo_new_sub_path(mCr);
  cairo_arc(mCr, r.R - rad, r.T + rad, rad, -0.5 * kPi, 0.0);
  cairo_arc(mCr, r.R - rad, r.B - rad, rad, 0.0, 0.5 * kPi);
  cairo_arc(mCr, r.L + rad, r.B - rad, rad, 0.5 * kPi, kPi);
  cairo_arc(mCr, r.L + rad, r.T + rad, rad, kPi, 1.5 * kPi);
  cairo_close_path(mCr);
}

void IGraphics::PathCircle(float cx, float cy, float r)
{
  if (!mCr) return;
  // As in PathRoundRect, this prevents a stray line from the previous point to the circle's 3
  // o'clock position.
  cairo_new_sub_path(mCr);
  cairo_arc(mCr, cx, cy, r, 0.0, 2.0 * kPi);
  cairo_close_path(mCr);
}

void IGraphics::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend)
{
  if (!mCr) return;
  cairo_set_fill_rule(mCr, options.mFillRule == EFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                   : CAIRO_FILL_RULE_WINDING);
  SetSource(pattern, blend);
  // Preserving lets one path be filled and then stroked; otherwise the path is empty after this
  // call.
  if (options.mPreserve)
    cairo_fill_preserve(mCr);
  else
    cairo_fill(mCr);
}

void IGraphics::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                           const IBlend* blend)
{
  if (!mCr) return;
  // Both tables are indexed by the enum's value, so their order must follow the declarations of
  // ELineCap and ELineJoin; a new enumerator needs an entry here at the same place.
  static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                              CAIRO_LINE_CAP_SQUARE};
  static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                CAIRO_LINE_JOIN_BEVEL};
  cairo_set_line_width(mCr, thickness);
  cairo_set_miter_limit(mCr, options.mMiterLimit);
  cairo_set_line_cap(mCr, caps[static_cast<int>(options.mCapOption)]);
  cairo_set_line_join(mCr, joins[static_cast<int>(options.mJoinOption)]);
  // Cairo wants doubles, hence the copy. An empty list passes a count of 0, which means a solid
  // line.
  std::vector<double> dash(options.mDash.begin(), options.mDash.end());
  cairo_set_dash(mCr, dash.empty() ? nullptr : dash.data(), static_cast<int>(dash.size()), 0.0);
  SetSource(pattern, blend);
  if (options.mPreserve)
    cairo_stroke_preserve(mCr);
  else
    cairo_stroke(mCr);
  // Back to the defaults, because StrokeCurrentPath sets neither cap nor join: a round cap left
  // here would show up in every later DrawLine.
  cairo_set_dash(mCr, nullptr, 0, 0.0);
  cairo_set_line_cap(mCr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(mCr, CAIRO_LINE_JOIN_MITER);
}

// Text.

cairo_t* IGraphics::TextContext() const
{
  // During Paint or inside a layer, text is measured on the context that will draw it, so both use
  // the same transform and font settings.
  if (mCr) return mCr;
  // A context in an error state draws and measures nothing ever after: it is replaced.
  if (!mScratchCr || cairo_status(mScratchCr) != CAIRO_STATUS_SUCCESS) MakeScratchContext();
  return mScratchCr;
}

// Changes the font of cr and leaves it changed, so callers wrap it in save and restore. The text's
// size counts as a line height and is converted to cairo's em size by the font's own ratio: 20
// with a ratio of 0.8 selects 16.
bool IGraphics::SelectFont(cairo_t* cr, const IText& text) const
{
  // Only loaded fonts: a text whose font failed to load is not drawn (and measures 0), rather than
  // drawn in whatever the system offers.
  auto it = mFonts.find(text.mFont);
  if (it == mFonts.end()) return false;
  cairo_set_font_face(cr, it->second->GetCairoFace());
  const double size = text.mSize > 0.f ? text.mSize : DEFAULT_TEXT_SIZE;
  cairo_set_font_size(cr, size * it->second->GetEmPerLineHeight());
  return true;
}

namespace
{
// Where the text's box (advance width by ascent + descent) sits inside the bounds.
IRECT AlignTextBox(const IText& text, const IRECT& bounds, float w, float h)
{
  // Text 30 wide in bounds from 0 to 100 sits at 0 for near, 35 for centre and 70 for far. Nothing
  // is clamped: centred text 120 wide runs from -10 to 110.
  float x = bounds.L;
  if (text.mAlign == EAlign::Center)
    x = bounds.MW() - 0.5f * w;
  else if (text.mAlign == EAlign::Far)
    x = bounds.R - w;
  float y = bounds.T;
  if (text.mVAlign == EVAlign::Middle)
    y = bounds.MH() - 0.5f * h;
  else if (text.mVAlign == EVAlign::Bottom)
    y = bounds.B - h;
  return IRECT(x, y, x + w, y + h);
}
} // namespace

float IGraphics::MeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  const DrawableText drawable(str);
  // From here str points into drawable, which therefore has to live until the last use of str.
  str = drawable.c_str();
  cairo_t* cr = TextContext();
  cairo_save(cr);
  if (!SelectFont(cr, text))
  {
    cairo_restore(cr);
    // With no font the box has no size, but it still lies at the aligned position, for example at
    // the middle of the bounds.
    bounds = AlignTextBox(text, bounds, 0.f, 0.f);
    return 0.f;
  }
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Zeroed because an empty string skips the measuring: its width is then 0 while the box keeps
  // the font's full line height.
  cairo_text_extents_t te{};
  if (*str) cairo_text_extents(cr, str, &te);
  cairo_restore(cr);
  const float w = static_cast<float>(te.x_advance);
  bounds = AlignTextBox(text, bounds, w, static_cast<float>(fe.ascent + fe.descent));
  return w;
}

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend)
{
  if (!mCr || !str || !*str) return;
  const DrawableText drawable(str);
  str = drawable.c_str();
  cairo_save(mCr);
  if (!SelectFont(mCr, text))
  {
    cairo_restore(mCr);
    return;
  }
  cairo_font_extents_t fe;
  cairo_font_extents(mCr, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(mCr, str, &te);
  const IRECT box = AlignTextBox(text, bounds, static_cast<float>(te.x_advance),
                                 static_cast<float>(fe.ascent + fe.descent));
  if (text.mAngle != 0.f)
  {
    // Turns about the centre of the bounds, clockwise for positive angles. The box was aligned
    // before the turn, so text aligned to an edge swings round that centre with it.
    cairo_translate(mCr, bounds.MW(), bounds.MH());
    cairo_rotate(mCr, text.mAngle * kPi / 180.0);
    cairo_translate(mCr, -bounds.MW(), -bounds.MH());
  }
  SetColor(text.mFGColor, blend);
  // Cairo places text by its baseline, which lies one ascent below the top of the box.
  cairo_move_to(mCr, box.L, box.T + fe.ascent);
  cairo_show_text(mCr, str);
  // Showing text leaves a current point behind it, and the restore does not remove it; a following
  // PathLineTo would otherwise start from the end of the text.
  cairo_new_path(mCr);
  cairo_restore(mCr);
}

void IGraphics::DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* blend)
{
  if (!mCr || !svg.IsValid() || svg.W() <= 0.f || svg.H() <= 0.f || !bounds.HasArea()) return;
  // The smaller ratio wins: an image of 100 by 50 in a square of 60 gets scale 0.6 and covers 60
  // by 30, leaving the lower part free.
  const float scale = std::fmin(bounds.W() / svg.W(), bounds.H() / svg.H());
  const double w = svg.W() * scale;
  const double h = svg.H() * scale;
  double dw = w, dh = h;
  // Converts the size to device pixels under the current transform, so the raster suits the screen
  // scale as well as a layer with its own scale factor.
  cairo_user_to_device_distance(mCr, &dw, &dh);
  const int pw = static_cast<int>(std::lround(std::fabs(dw)));
  const int ph = static_cast<int>(std::lround(std::fabs(dh)));
  cairo_save(mCr);
  cairo_translate(mCr, bounds.L, bounds.T);
  // Drawn from the document's raster at this device size when there is one: editors redraw the
  // same images at the same sizes again and again.
  if (cairo_surface_t* raster = svg.mDoc->GetRaster(pw, ph))
  {
    // The raster has whole pixels, so it is fitted to the exact size: 60.3 units at 1.5 pixels
    // each are 90.45, rounded to 90, and each raster pixel is drawn 0.67 units wide.
    cairo_scale(mCr, w / pw, h / ph);
    cairo_set_operator(mCr, ToCairoOperator(blend));
    cairo_set_source_surface(mCr, raster, 0.0, 0.0);
    cairo_paint_with_alpha(mCr, BlendWeight(blend));
    cairo_surface_destroy(raster);
  }
  else
  {
    const float weight = BlendWeight(blend);
    // A faded image is first rendered whole into a group. Fading its shapes one by one would let
    // the lower ones show through where they overlap.
    if (weight < 1.f) cairo_push_group(mCr);
    svg.mDoc->Render(mCr, scale, scale);
    if (weight < 1.f)
    {
      cairo_pop_group_to_source(mCr);
      cairo_paint_with_alpha(mCr, weight);
    }
  }
  cairo_restore(mCr);
}

} // namespace iplug::igraphics

namespace iplug::igraphics
{

void IGraphics::StartLayer(const IControl* control, const IRECT& r, float scaleFactor)
{
  // Zero, negative, infinite and NaN factors all count as 1, so the size computed below stays
  // usable.
  const float factor = scaleFactor > 0.f && std::isfinite(scaleFactor) ? scaleFactor : 1.f;
  const float scale = GetTotalScale() * factor;
  // Rounded up so that a fractional edge is not cut off, and at least one pixel: 33.5 units at
  // scale 1.5 are 50.25 and get 51 pixels.
  const int w = std::max(1, static_cast<int>(std::ceil(r.W() * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(r.H() * scale)));
  PendingLayer layer;
  // Remembers the context to return to, which is null when the layer is started outside Paint.
  // This is what lets layers nest.
  layer.outer = mCr;
  layer.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  layer.bounds = r;
  layer.scale = scale;
  layer.scaleFactor = factor;
  layer.control = control;
  mLayerStack.push_back(layer);
  mCr = cairo_create(layer.surface);
  cairo_scale(mCr, scale, scale);
  // Moves the rectangle's corner to pixel (0, 0), so drawing code keeps using editor coordinates:
  // with r.L at 10 and scale 2, x = 15 lands on pixel column 10.
  cairo_translate(mCr, -r.L, -r.T);
}

// Closes the layer started last, so calls must pair up in reverse order. Without an open layer it
// returns null and leaves the drawing context alone.
ILayerPtr IGraphics::EndLayer()
{
  if (mLayerStack.empty()) return nullptr;
  PendingLayer layer = mLayerStack.back();
  mLayerStack.pop_back();
  // A layer whose drawing broke its context is incomplete: invalid, so that it is drawn again.
  const bool broken = cairo_status(mCr) != CAIRO_STATUS_SUCCESS;
  // The status had to be read before this point. Destroying the context drops only its own
  // reference to the surface, which goes on into the ILayer.
  cairo_destroy(mCr);
  mCr = layer.outer;
  cairo_surface_flush(layer.surface);
  auto made =
      std::make_unique<ILayer>(layer.surface, layer.bounds, layer.scale, layer.scaleFactor, layer.control);
  if (broken) made->Invalidate();
  return made;
}

bool IGraphics::CheckLayer(const ILayerPtr& layer) const
{
  if (!layer || layer->IsInvalid()) return false;
  // The scale is worked out again from the current total scale and the layer's own factor, so a
  // change of draw or screen scale makes the layer stale. The tolerance absorbs float rounding.
  if (std::fabs(layer->Scale() - GetTotalScale() * layer->ScaleFactor()) > 1e-4f)
    return false; // made at a scale that no longer holds
  // The control is read through a plain pointer, so it must still exist. Only its size counts: a
  // control that merely moved keeps its layer, and a layer without a control passes at any size.
  const IControl* c = layer->Control();
  return !c || (c->GetRECT().W() == layer->ControlW() && c->GetRECT().H() == layer->ControlH());
}

void IGraphics::DrawLayer(const ILayerPtr& layer, const IBlend* blend)
{
  if (layer) DrawLayer(layer, layer->Bounds(), 0.f, 0.f, blend);
}

// Paints whatever the layer holds, even when invalidated, so CheckLayer has to be asked
// beforehand. A path in progress is lost.
void IGraphics::DrawLayer(const ILayerPtr& layer, const IRECT& dest, float srcX, float srcY,
                          const IBlend* blend)
{
  if (!mCr || !layer || !dest.HasArea()) return;
  cairo_save(mCr);
  cairo_new_path(mCr);
  cairo_rectangle(mCr, dest.L, dest.T, dest.W(), dest.H());
  cairo_clip(mCr);
  // With dest.L at 100 and srcX at 30 the layer's origin goes to 70, so its point 30 falls on 100;
  // the clip hides what lies to the left.
  cairo_translate(mCr, dest.L - srcX, dest.T - srcY);
  // Surface pixels are brought back to editor units, which undoes the scale applied in StartLayer.
  cairo_scale(mCr, 1.0 / layer->Scale(), 1.0 / layer->Scale());
  cairo_set_operator(mCr, ToCairoOperator(blend));
  cairo_set_source_surface(mCr, layer->Surface(), 0.0, 0.0);
  cairo_paint_with_alpha(mCr, BlendWeight(blend));
  cairo_restore(mCr);
}

} // namespace iplug::igraphics
